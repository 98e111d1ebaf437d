/*
 * Wraps GDI handles in objects that hold one handle each, and wraps device contexts likewise.
 * Creating or loading passes through Attach in most cases, while FromHandle lends a temporary
 * wrapper from per-thread maps. Those wrappers last only until DeleteTempMap clears them, so keep
 * the handle, not the pointer, for longer use. Window and paint DCs go back to the system in their
 * own destructors, which detach the handle so that the base destructor does not delete it as well.
 */
#include "classlib/Gdi.h"

#include "classlib/HandleMap.h"
#include "classlib/WinApp.h"
#include "classlib/Wnd.h"

#include <cstdlib>
#include <cstring>

namespace {

// Temporary wrappers of every kind, so that the idle clean-up reaches them all.
struct GdiTemporaries {
    quillon::classlib::HandleMap<HGDIOBJ, CGdiObject> objects;
    quillon::classlib::HandleMap<HPEN, CPen> pens;
    quillon::classlib::HandleMap<HBRUSH, CBrush> brushes;
    quillon::classlib::HandleMap<HFONT, CFont> fonts;
    quillon::classlib::HandleMap<HBITMAP, CBitmap> bitmaps;
    // Cleared by CDC::DeleteTempMap, apart from the maps above, which CGdiObject::DeleteTempMap
    // clears.
    quillon::classlib::HandleMap<HDC, CDC> dcs;
};

GdiTemporaries& Temporaries() {
    thread_local GdiTemporaries maps;
    return maps;
}

} // namespace

BOOL CGdiObject::Attach(HGDIOBJ handle) {
    // A null handle changes nothing, so a failed create or load that ends here returns FALSE and
    // keeps the old object.
    if (handle == nullptr)
        return FALSE;
    DeleteObject();
    m_hObject = handle;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    // The member is emptied before the system call, so it does not go on naming a deleted object.
    HGDIOBJ handle = Detach();
    return ::DeleteObject(handle);
}

BOOL CGdiObject::CreateStockObject(int index) {
    // Stock objects are never deleted, so the object only borrows it.
    DeleteObject();
    m_hObject = GetStockObject(index);
    return m_hObject != nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
    return Temporaries().objects.Temporary(handle, &CGdiObject::m_hObject);
}

void CGdiObject::DeleteTempMap() {
    GdiTemporaries& maps = Temporaries();
    maps.objects.DeleteTemporaries();
    maps.pens.DeleteTemporaries();
    maps.brushes.DeleteTemporaries();
    maps.fonts.DeleteTemporaries();
    maps.bitmaps.DeleteTemporaries();
}

CPen* CPen::FromHandle(HPEN handle) {
    return Temporaries().pens.Temporary(handle, &CGdiObject::m_hObject);
}

BOOL CBrush::CreateSysColorBrush(int index) {
    DeleteObject();
    m_hObject = GetSysColorBrush(index);
    return m_hObject != nullptr;
}

CBrush* CBrush::FromHandle(HBRUSH handle) {
    return Temporaries().brushes.Temporary(handle, &CGdiObject::m_hObject);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* logFont, CDC* dc) {
    if (logFont == nullptr)
        return FALSE;
    HDC device = dc ? dc->m_hDC : nullptr;
    // Taken only when the caller gave no usable DC, and so released below only in that case.
    // Without either, 96 dpi is assumed.
    HDC screen = device ? nullptr : GetDC(nullptr);
    HDC measure = device ? device : screen;
    int dpi = measure ? GetDeviceCaps(measure, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    if (dpi <= 0)
        dpi = 96;
    LOGFONTA font = *logFont;
    // tenths of a point -> pixels: height * dpi / 720, rounded half up.
    long tenths = std::labs(static_cast<long>(logFont->lfHeight));
    // For 110 (11 points) at 96 dpi: (10560 + 360) / 720 = 15 pixels, stored as -15. The minus
    // sign makes Windows match the height of the characters, not of the whole line cell.
    font.lfHeight = -static_cast<LONG>((tenths * dpi + 360) / 720);
    return CreateFontIndirect(&font);
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONTA font{};
    font.lfCharSet = DEFAULT_CHARSET;
    // In tenths of a point, so 90 means 9 points; the conversion to pixels happens in
    // CreatePointFontIndirect.
    font.lfHeight = pointSize;
    if (faceName)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&font, dc);
}

CFont* CFont::FromHandle(HFONT handle) {
    return Temporaries().fonts.Temporary(handle, &CGdiObject::m_hObject);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return LoadBitmap(MAKEINTRESOURCEA(id));
}

BOOL CBitmap::LoadBitmap(LPCSTR name) {
    return Attach(LoadBitmapA(AfxGetResourceHandle(), name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // The bitmap takes its colour format from what dc holds. A fresh memory DC holds a monochrome
    // bitmap, so pass the window's DC to get a colour one.
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CBitmap* CBitmap::FromHandle(HBITMAP handle) {
    return Temporaries().bitmaps.Temporary(handle, &CGdiObject::m_hObject);
}

CDC::~CDC() {
    // Runs after the destructors of derived classes. Those for window and paint DCs have emptied
    // m_hDC by then, so only DCs still held here are deleted.
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
    // Unlike CGdiObject::Attach, this refuses when a DC is already held instead of replacing it.
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
    return Temporaries().dcs.Temporary(dc, &CDC::m_hDC);
}

void CDC::DeleteTempMap() {
    Temporaries().dcs.DeleteTemporaries();
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (object == nullptr)
        return nullptr;
    // The result wraps the object selected before. Select it back before deleting the new one,
    // since GDI objects should not be deleted while selected in a DC.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}
CFont* CDC::SelectObject(CFont* font) {
    if (font == nullptr)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == nullptr)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}
CPen* CDC::SelectObject(CPen* pen) {
    if (pen == nullptr)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}
// A bitmap can be selected into only one DC at a time, and that must be a memory DC.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (bitmap == nullptr)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    // Stays 0 by 0 when the measurement fails. The count is in bytes of text, without a
    // terminator.
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_hDC, text, count, &size);
    return CSize(size);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    COLORREF previous = ::SetBkColor(m_hDC, colour);
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour, so no brush
    // has to be created. The former colour is put back afterwards.
    ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(AfxHwndOf(wnd)) {
    m_hDC = GetDC(m_hWnd);
}
CClientDC::~CClientDC() {
    // ReleaseDC needs the window the DC came from, which is why m_hWnd is kept.
    ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(AfxHwndOf(wnd)) {
    // Covers the whole window with its title bar and borders, and the origin is the window's upper
    // left corner, not that of the client area.
    m_hDC = GetWindowDC(m_hWnd);
}
CWindowDC::~CWindowDC() {
    ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(AfxHwndOf(wnd)) {
    // Also marks the update region as painted, so this class belongs in the handling of WM_PAINT
    // only.
    m_hDC = BeginPaint(m_hWnd, &m_ps);
}
CPaintDC::~CPaintDC() {
    // EndPaint gives the DC back, so the handle is dropped first and ~CDC finds nothing to delete.
    Detach();
    EndPaint(m_hWnd, &m_ps);
}
