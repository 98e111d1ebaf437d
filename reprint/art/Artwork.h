#pragma once
// vellum's pictures, drawn with cairo and pango in the look of a copier's control panel: light
// keys on a grey panel, a black display with screen keys, green Start, amber focus rings.

#include <cairo.h>

#include <string>

namespace vellum::art {

using Rgb = unsigned; // 0xRRGGBB

// Colours the pictures share, so that keys blend with what they sit on.
inline constexpr Rgb kSilver = 0xC0C0C0; // the panel window's background
inline constexpr Rgb kPanelFace = 0xA4AAB2;
// The recess of the lower panel that holds the numeric keys.
inline constexpr Rgb kKeypadWell = 0x979DA6;
inline constexpr Rgb kFrameFace = 0x686E78;
inline constexpr Rgb kBlack = 0x000000;

enum class KeyState { Normal, Pressed, Focused, Disabled };
enum class Lamp { None, Lit, Dark };

// An image surface with its drawing context; transparent at first.
class Picture {
public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_t* Cr() const { return m_cr; }
    cairo_surface_t* Surface() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

struct KeyLook {
    Rgb background; // what the key sits on
    Rgb face;
    Rgb text;
    double fontPx;
    bool bold = false;
    double radius = 3;
    Rgb focusRing = 0xFF9A00;
};

// A raised key of the panel, with an optional mode lamp on its left.
void PaintPanelKey(Picture& p, const KeyLook& look, KeyState state, const std::string& caption,
                   Lamp lamp = Lamp::None);
// A key drawn on the black display; selected is the current function.
void PaintScreenKey(Picture& p, KeyState state, bool selected, const std::string& caption,
                    double fontPx);
void PaintStartKey(Picture& p, KeyState state);
enum class RoundSymbol { Exit, Help };
void PaintRoundKey(Picture& p, KeyState state, RoundSymbol symbol);
// A settings toggle: its function's name over an ON/OFF switch.
void PaintToggle(Picture& p, KeyState state, bool on, const std::string& caption);

void PaintLowerPanel(Picture& p);
void PaintDisplayFrame(Picture& p);
void PaintSettingsWindow(Picture& p);
// The whole frame around the document list; the four frame pictures are cut from it.
void PaintListFrame(Picture& p);
// Two 14 x 14 state images, empty box and ticked box, on the transparent colour RGB(255,0,0).
void PaintCheckStates(Picture& p);
void PaintLamp(Picture& p, Rgb colour, bool lit);
void PaintCaption(Picture& p, const std::string& text);
void PaintStartMark(Picture& p);
void PaintProgramIcon(Picture& p);

// Copies a part of one picture into another at (0, 0).
void CopyPart(const Picture& from, Picture& to, int x, int y);

} // namespace vellum::art
