/*
 * Wraps the platform's drawing handles in C++ objects whose lifetime decides when a handle is
 * given back. Pens, brushes, fonts and bitmaps share CGdiObject, which holds one untyped handle;
 * their create functions pass a new platform handle to Attach, and typed conversions let the
 * object stand wherever the platform wants that kind of handle. CDC plays the same part for device
 * contexts and forwards drawing calls to the platform, so their results and failures are the
 * platform's own. The window-bound contexts at the end tie getting and releasing a context to
 * construction and destruction.
 */
#pragma once
// The graphics objects: device contexts, fonts, brushes, pens and bitmaps. Each object owns
// its handle and deletes it; FromHandle gives a temporary wrapper that does not.

#include "classlib/Geometry.h"
#include "classlib/Object.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

class CWnd;

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    // A wrapper whose handle is only borrowed must have had ReleaseBorrowedHandle called before it
    // gets here, or the destructor would delete an object that belongs to someone else.
    ~CGdiObject() override { DeleteObject(); }
    // A copy would hold the same handle, and both destructors would then delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    // Deletes the handle this object owns; FALSE when it holds none.
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const { return GetObjectA(m_hObject, size, buffer); }
    BOOL CreateStockObject(int index);

    static CGdiObject* FromHandle(HGDIOBJ handle);
    static void DeleteTempMap();
    // Forgets the handle without deleting it. HandleMap calls this on its wrappers before
    // destroying them; on an object that owns its handle it would leak the handle.
    void ReleaseBorrowedHandle() { m_hObject = nullptr; }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped here, so the caller has to test the handle afterwards to
    // learn of a failure.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour) {
        // The leading :: picks the platform function; without it the name would find this member.
        return Attach(::CreatePen(style, width, colour));
    }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN handle);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH handle);
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA* logFont) {
        return Attach(::CreateFontIndirectA(logFont));
    }
    // lfHeight is in tenths of a point; it becomes a pixel height for the device (the screen
    // when dc is NULL), rounded, negative so that it measures the characters.
    BOOL CreatePointFontIndirect(const LOGFONTA* logFont, class CDC* dc = nullptr);
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, class CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* logFont) const {
        return GetObjectA(m_hObject, sizeof(LOGFONTA), logFont);
    }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT handle);
};

class CBitmap : public CGdiObject {
public:
    // A bitmap resource of the program.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    // Gives the dimensions and format; bmBits is filled in just for DIB sections, so the pixels of
    // other bitmaps can't be reached through it.
    int GetBitmap(BITMAP* info) const { return GetObjectA(m_hObject, sizeof(BITMAP), info); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP handle);
};

class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC dc);
    static void DeleteTempMap();
    void ReleaseBorrowedHandle() { m_hDC = nullptr; }

    CGdiObject* SelectObject(CGdiObject* object);
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int index);
    int SaveDC() { return ::SaveDC(m_hDC); }
    // saved is a level returned by SaveDC, or a negative number that counts back, -1 being the
    // latest save. Levels saved after the restored one are discarded.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    BOOL TextOut(int x, int y, LPCSTR text, int count) {
        return TextOutA(m_hDC, x, y, text, count);
    }
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
        return DrawTextA(m_hDC, text, count, rect, format);
    }
    CSize GetTextExtent(LPCSTR text, int count) const;
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return GetTextMetricsA(m_hDC, metrics); }
    // brush is dereferenced for its handle and so must not be null. The right and bottom edges of
    // rect are not painted.
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) {
        return ::DrawEdge(m_hDC, rect, edge, flags);
    }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // A null source reaches the platform as a null context, which suits raster operations that
    // read no source, such as PATCOPY.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
    // The previous position is not asked for; the result tells only success or failure.
    BOOL MoveTo(int x, int y) { return MoveToEx(m_hDC, x, y, nullptr); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
};

// The client area of a window, released with the object.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // Kept because releasing a window's context takes the window as well as the context.
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};

// BeginPaint and EndPaint around the object's life, for WM_PAINT handlers.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    // EndPaint needs the structure that BeginPaint filled, so it lives as long as the object;
    // rcPaint in it bounds the area to redraw.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};
