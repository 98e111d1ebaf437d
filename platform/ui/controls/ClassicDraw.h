#pragma once
// The classic three-dimensional look the controls share: raised and sunken frames, arrow
// glyphs, check marks. Everything is drawn through the graphics layer's brushes and rectangles.

#include "platform/ui/gdi/Gdi.h"

namespace quillon::controls {

void FillSolid(HDC hdc, const RECT& rc, COLORREF colour);

// A one-pixel frame, the top and left edges in one colour and the bottom and right in another.
void DrawFrame(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight);

// A push button's face and frame; returns the rectangle left inside the frame.
RECT DrawButtonFace(HDC hdc, const RECT& rc, bool pressed, bool isDefault);

// The two-pixel sunken edge of list and edit fields; returns the rectangle inside it.
RECT DrawSunkenEdge(HDC hdc, const RECT& rc);

// The one-pixel sunken edge of a static; returns the rectangle inside it.
RECT DrawStaticEdge(HDC hdc, const RECT& rc);

enum class Arrow { Up, Down, Left, Right };
void DrawArrowGlyph(HDC hdc, const RECT& rc, Arrow direction, COLORREF colour);

void DrawCheckBox(HDC hdc, const RECT& box, bool checked, bool disabled);
void DrawRadioButton(HDC hdc, const RECT& box, bool checked, bool disabled);

// Text in a rectangle; disabled text is drawn grey with a light shadow, the classic way.
void DrawLabel(HDC hdc, const char* text, RECT rc, UINT format, COLORREF colour, bool disabled);

} // namespace quillon::controls
