/*
 * Offers a Win32-shaped drawing interface as constants, plain records and free functions that work
 * on handles. A caller typically creates a context, selects objects into it and draws; the
 * selected font, for instance, is the one GetTextMetricsA and GetTextFaceA answer for. Because
 * selecting hands back the replaced object and a selected object cannot be deleted, the order is
 * select, draw, select the old object again, then delete. Values and field order follow the
 * platform: flags are combined with | and records are cast to one another, so renumbering or
 * reordering them breaks callers.
 */
#pragma once
// Drawing: device contexts, pens, brushes, fonts, bitmaps, icons, cursors, text output, the
// classic system colours and rectangle arithmetic. Every device context draws into an image in
// memory; callers see only handles.

#include "platform/base/Types.h"

// Declared without a body because CreateDCA takes no more than a pointer to it.
struct DEVMODEA;

// ---------------------------------------------------------------------------------------------
// Device contexts.

// GetDeviceCaps indices.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
// The two SIZE indices stand for millimetres, the two RES indices below for pixels.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
// Dots per inch, the figure callers use to turn points into a font height: 9 points at 96 per inch
// is 9 * 96 / 72 = 12 pixels, passed as -12.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int DT_RASDISPLAY = 1;

// A fresh memory context holds a one-pixel bitmap, so a bitmap of the wanted size has to be
// selected before drawing shows anything useful. Release the context with DeleteDC, not
// DeleteObject.
HDC CreateCompatibleDC(HDC dc);
// Only the "DISPLAY" driver is known; the answer is a screen-sized memory context.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
// Takes the level SaveDC answered or, by the platform's convention, a negative count back from the
// newest, so -1 undoes the latest SaveDC.
BOOL RestoreDC(HDC dc, int savedDC);

// ---------------------------------------------------------------------------------------------
// Objects.

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
// Brushes, pens and fonts share one number space, so a single index tells GetStockObject both the
// kind and the object: 0 to 5 are brushes, 6 to 8 pens, 10 and up fonts.
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// First of the font indices. StockFont uses it and DEFAULT_GUI_FONT as its bounds, so a new font
// index must lie between them or those bounds must change.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Selecting answers the object it replaced (NULL on failure). Deleting an object that is
// selected into a context is refused; deleting a stock object or a system colour brush answers
// TRUE and leaves it in place.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// The record expected in buffer depends on the kind of object: LOGFONTA for a font, BITMAP for a
// bitmap, LOGPEN for a pen, LOGBRUSH for a brush. size is the room in bytes.
int GetObjectA(HANDLE object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// type takes one of the OBJ_ values above, not a stock index.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---------------------------------------------------------------------------------------------
// Brushes and pens.

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// With BS_NULL the brush paints nothing, so the colour carries no meaning.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

struct LOGPEN {
    UINT lopnStyle;
    // A POINT by the platform's layout, of which x alone is the width.
    POINT lopnWidth;
    COLORREF lopnColor;
};

HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);

// ---------------------------------------------------------------------------------------------
// The classic system colours.

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
// Names such as this one are second names for the same index, so a switch over the colours can
// list just one of each pair.
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;

// Black is 0, so a zero answer cannot be told from a failure by its value.
DWORD GetSysColor(int index);
// A shared brush of the colour; DeleteObject leaves it in place.
HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------------------------
// Fonts.

inline constexpr int LF_FACESIZE = 32;
// Both sizes count bytes, terminator included. A face name thus has room for 31 bytes, or 15
// full-width characters of two bytes each.
inline constexpr int LF_FULLFACESIZE = 64;

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_REGULAR = FW_NORMAL;
inline constexpr int FW_MEDIUM = 500;
// The threshold for bold: the font code draws 600, 700 and 900 alike, and 300, 400 and 500 alike.
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
// The character set of each face in the font table. It does not steer the choice of family, which
// goes by face name and then pitch.
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE OEM_CHARSET = 255;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
// Quality values are kept with the font, but text is drawn without antialiasing whichever one is
// asked for, since the shared pango context fixes that.
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
// Pitch fills the low two bits and the FF_ values the high four, so one of each can be combined:
// FIXED_PITCH | FF_MODERN is 0x31.
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// Describes a wanted font, not the one found: FamilyOf resolves it again on each use, so a face
// removed later changes what an existing font draws with.
struct LOGFONTA {
    // Negative asks for the em height, positive for the whole cell, 0 for a 12-pixel em. For a
    // family whose cell is 1.2 em, -12 gives em 12 but 12 gives em 10.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // May be filled to the last byte with no terminator, so read it through FaceNameOf rather than
    // as a C string.
    CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTA = LOGFONTA*;

// tmPitchAndFamily bits.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
// The bit before this one works against its name: it is set for variable pitch, so a fixed face is
// recognised by the bit being clear.
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;

// tmHeight is ascent plus descent. Internal leading lies inside that height, while external
// leading is extra space between lines and not part of it.
struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;

// Must begin with exactly the fields of TEXTMETRICA, in the same order, because EnumFontFamiliesA
// passes it to the callback through a TEXTMETRICA pointer. New fields can go at the end alone.
struct NEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct ENUMLOGFONTA {
    // Has to stay first: the callback gets a pointer to this member and casts it back to the whole
    // record to reach the full name and style.
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
};

// EnumFontFamiliesA's font types.
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
// The type EnumFontFamiliesA reports for each face it lists.
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// The callback receives an ENUMLOGFONTA and a NEWTEXTMETRICA behind the two pointers; a zero
// answer ends the enumeration, and EnumFontFamiliesA answers the callback's last answer.
using FONTENUMPROCA = int (*)(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                              LPARAM lParam);

// Null on a null argument, with ERROR_INVALID_PARAMETER as the last error. A face that is not
// installed is no failure; the font then draws with a default family.
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// family NULL lists one entry per installed face; otherwise the styles of that face (none, and
// an answer of 1, when the face is not installed).
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA callback, LPARAM lParam);
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// count is the buffer's size in bytes with the terminator. Pass a null buffer first to learn how
// much is needed.
int GetTextFaceA(HDC dc, int count, LPSTR faceName);

// ---------------------------------------------------------------------------------------------
// Text.

inline constexpr int TRANSPARENT = 1;
// Decides whether the background colour is painted behind text; with TRANSPARENT what lies there
// shows between the strokes.
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
// Text then starts at the current position, in place of the x and y passed in, and moves that
// position along.
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Not a single bit: 6 includes TA_RIGHT's 2. Test with (align & 6) == 6 before testing for right,
// or centred text is taken for right-aligned.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// Likewise 24 includes TA_BOTTOM's 8, so compare the masked value for equality.
inline constexpr UINT TA_BASELINE = 24;

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Top and left are 0, the state without other flags, so & cannot detect them; they hold when
// neither the centre nor the far-edge flag is set.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
// Vertical placement by this flag or DT_BOTTOM goes together with DT_SINGLELINE on the platform.
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
// On the platform the tab width then travels in bits 8 to 15 of the format, the same bits as
// DT_NOCLIP up to DT_END_ELLIPSIS, so those flags cannot be combined with it.
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
// Without it "&" marks the next character for underlining and "&&" stands for one "&", so text
// from users or files usually needs this flag.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// As with the setters below, the previous value comes back, so a caller can restore it after
// drawing.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// Text is CP932; count -1 means up to the terminating zero where the platform allows it.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// dx gives the distance from each cell to the next in place of the font's own advances; null keeps
// the font's.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx);
// Answers the height of the text drawn (or measured, with DT_CALCRECT, which also sets the
// rectangle's right and bottom); 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// ---------------------------------------------------------------------------------------------
// Shapes.

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// The right and bottom edges lie outside the figure, as for a RECT: left 0 and right 10 cover the
// columns 0 to 9.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// The end point itself is not drawn but becomes the current position, so a line from (0, 0) to (5,
// 0) sets x 0 to 4 and a following line begins at 5.
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the image or the clip.
COLORREF GetPixel(HDC dc, int x, int y);
// Cannot be mistaken for a pixel, since a plain colour leaves its top byte 0.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// The dotted focus frame, drawn by inverting, so a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// Can shrink the clip but not grow it; to get a larger one back, bracket the call with SaveDC and
// RestoreDC. The answer is one of the region codes below.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
int GetClipBox(HDC dc, LPRECT rect);

// DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
// An edge is two nested lines, each raised or sunken. The EDGE_ values pick one of each: raised is
// 1 | 4 = 5, sunken 2 | 8 = 10, etched 2 | 4 = 6 and bump 1 | 8 = 9.
inline constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
inline constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
inline constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
// Asks for the rectangle to be shrunk to the area inside the edge, which is why DrawEdge takes it
// by non-const pointer.
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

// ---------------------------------------------------------------------------------------------
// Bitmaps.

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included: at 24 bits a width of 3 needs 9 bytes and
    // takes 10 with padding to 16 bits.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// biSize holds the size of the header itself and must be set, as it tells a reader which form of
// header follows.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive means the bottom row is stored first, negative the top row first.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero stands for the full palette of the depth, so 16 entries at 4 bits and 256 at 8.
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Blue comes first, whereas a COLORREF keeps red in its lowest byte, so the two cannot be copied
// onto each other without swapping.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one entry, but the table runs on for as many colours as the header implies:
    // 256 colours take 40 + 256 * 4 = 1064 bytes in all.
    RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
// Matches the 14 bytes at the start of a bitmap file. With ordinary alignment bfSize would move
// from offset 2 to 4 and the record would grow to 16, so the packing must stay.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// The byte in bits 16 to 23 is a truth table built from pattern 0xF0, source 0xCC and destination
// 0xAA. Here 0xCC | 0xAA is 0xEE; SRCAND gives 0x88 and SRCINVERT 0x66.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
// 0xF0 is the pattern alone, so no source is involved. The same goes for PATINVERT, DSTINVERT,
// BLACKNESS and WHITENESS, which makes these the operations that suit PatBlt.
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// A bitmap with the context's colour depth (32 bits; a monochrome bitmap for a fresh memory
// context that holds its default one-pixel bitmap, as on the platform).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// bits are rows of the given depth (1, 24 or 32), each padded to 16 bits, top row first; NULL
// leaves the bitmap black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
// width and height serve both sides, so nothing is scaled; StretchBlt takes a separate source size
// for that.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---------------------------------------------------------------------------------------------
// Icons, cursors, images.

struct ICONINFO {
    // TRUE for an icon, FALSE for a cursor; the hotspot fields matter for the cursor.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// Predefined icons and cursors (instance NULL).
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCEA(32512);
// These are numbers carried in a pointer and must not be read as strings. They are const rather
// than constexpr because turning an integer into a pointer is no constant expression.
inline const LPCSTR IDI_HAND = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCEA(32516);
inline const LPCSTR IDI_WINLOGO = MAKEINTRESOURCEA(32517);
inline const LPCSTR IDI_ERROR = IDI_HAND;
inline const LPCSTR IDI_WARNING = IDI_EXCLAMATION;
inline const LPCSTR IDI_INFORMATION = IDI_ASTERISK;
// Shares its number with IDI_APPLICATION; whether LoadIconA or LoadCursorA is called decides which
// is meant.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCEA(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCEA(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCEA(32650);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
inline constexpr UINT LR_MONOCHROME = 0x00000001;
inline constexpr UINT LR_COPYRETURNORG = 0x00000004;
inline constexpr UINT LR_COPYDELETEORG = 0x00000008;
inline constexpr UINT LR_LOADFROMFILE = 0x00000010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x00000020;
inline constexpr UINT LR_DEFAULTSIZE = 0x00000040;
inline constexpr UINT LR_VGACOLOR = 0x00000080;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x00001000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
inline constexpr UINT LR_SHARED = 0x00008000;

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// Combines the mask, which clears the shape's area, with the image drawn over it.
inline constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// From the module's RT_GROUP_ICON / RT_ICON resources, the image nearest the system icon size
// (32 x 32).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// A bitmap, icon or cursor at the given size (0 with LR_DEFAULTSIZE: the system size; 0
// without it: the image's own size). LR_LOADFROMFILE takes name as a path.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HICON CreateIconIndirect(PICONINFO info);
// The copy is a separate icon and needs a DestroyIcon of its own.
HICON CopyIcon(HICON icon);
// The caller owns the two bitmaps it receives.
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);

// ---------------------------------------------------------------------------------------------
// Rectangles.

BOOL CopyRect(LPRECT dest, const RECT* source);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
// Moves both opposite edges, so the size changes by twice the amount: 10 to 20 inflated by 2
// becomes 8 to 22. Negative values shrink.
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// The left and top edges count as inside, the right and bottom do not, so adjoining rectangles
// never both claim a point.
BOOL PtInRect(const RECT* rect, POINT point);
// Empty rectangles (and no overlap) give an empty result and FALSE.
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
// An empty rectangle adds nothing to the result, wherever it lies.
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
// The result has to be one rectangle, so b cuts something off only where it spans a's full width
// or height; otherwise the result is a.
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
// Empty means no width or no height, so a rectangle with right at or left of its left edge counts
// too, not just all zeros.
BOOL IsRectEmpty(const RECT* rect);
