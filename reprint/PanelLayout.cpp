// The look of the main panel: its pictures, colours, size and place on the screen, and where its
// controls stand once the pictures have given them their sizes. Runs once, inside OnInitDialog.

#include <algorithm>

#include "reprint/PanelPictures.h"
#include "reprint/PanelPlacement.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"

using namespace quillon::reprint;

namespace {

// Entry i is the size of m_hIconSizes[i]. The loops over both arrays count to a literal 8, so a
// change in length has to be made there too.
constexpr int kIconSizes[] = {16, 18, 24, 25, 30, 32, 36, 48};
// Counted from zero, so a size inserted before 32 shifts this index.
constexpr int kLargeIconIndex = 5; // 32 pixels

HINSTANCE Resources() {
    return AfxGetResourceHandle();
}

// Zero sizes without LR_DEFAULTSIZE keep the bitmap's stored size, which the layout later depends
// on. The result is null if loading fails.
HBITMAP LoadPanelBitmap(UINT id) {
    return static_cast<HBITMAP>(
        LoadImageA(Resources(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// An icon at the size asked for, or at its stored size.
HICON LoadPanelIcon(UINT id, int size = 0) {
    return static_cast<HICON>(
        LoadImageA(Resources(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// An icon at the system's default icon size.
HICON LoadDefaultSizeIcon(UINT id) {
    // LR_DEFAULTSIZE is what changes the meaning of the two zeros here, from the stored size to
    // the system's icon metrics.
    return static_cast<HICON>(
        LoadImageA(Resources(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

// A control's window rectangle in the client coordinates of its dialog.
RECT ChildRect(CWnd* dialog, CWnd* control) {
    // The result is a snapshot: after a control moves it has to be measured again, as the layout
    // methods do.
    RECT rect{};
    control->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    return rect;
}

void MoveTo(CWnd* control, int x, int y) {
    control->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Place(CWnd* control, const RECT& rect) {
    control->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The product is formed in 64 bits so it cannot overflow, and the division comes last to keep
// precision. The result is truncated toward zero, and from must not be zero.
LONG Scale(LONG value, int to, int from) {
    return static_cast<LONG>(static_cast<long long>(value) * to / from);
}

} // namespace

// Fills the handle members that SetWindowIcons, SetPanelPictures and LoadKeyPictures read, so it
// has to run before them.
void CReprintDlg::LoadPanelPictures() {
    m_hLowerPanel = LoadPanelBitmap(IDB_LOWER_PANEL);
    m_hDisplayFrame = LoadPanelBitmap(IDB_DISPLAY_FRAME);
    m_hSettingsWindow = LoadPanelBitmap(IDB_SETTINGS_WINDOW);
    m_hFrameLeft = LoadPanelBitmap(IDB_FRAME_LEFT);
    m_hFrameTop = LoadPanelBitmap(IDB_FRAME_TOP);
    m_hFrameRight = LoadPanelBitmap(IDB_FRAME_RIGHT);
    m_hFrameBottom = LoadPanelBitmap(IDB_FRAME_BOTTOM);
    for (int i = 0; i < 8; ++i)
        m_hIconSizes[i] = LoadPanelIcon(IDI_PROGRAM, kIconSizes[i]);
    m_hIconDefault = LoadDefaultSizeIcon(IDI_PROGRAM);
    const UINT lamps[] = {IDI_LAMP, IDI_LAMP_2, IDI_LAMP_3};
    for (int i = 0; i < 3; ++i)
        m_hLamps[i] = LoadPanelIcon(lamps[i]);
    const UINT captions[] = {IDI_CAPTION_START, IDI_CAPTION_EXIT, IDI_CAPTION_HELP,
                             IDI_CAPTION_SPARE};
    for (int i = 0; i < 4; ++i)
        m_hCaptions[i] = LoadPanelIcon(captions[i]);
}

void CReprintDlg::ApplyColours() {
    m_textPrinterName.SetColors(RGB(0, 0, 0), RGB(192, 192, 192));
    for (CColorStatic* text : {&m_textStatus, &m_textDocPage, &m_textDocNum, &m_textDocName,
                               &m_textCopy, &m_textCopyUnit})
        text->SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
}

// Stretches the template's controls to the fixed panel size. It has to run before PlaceWindow,
// which resizes the window and so removes the difference this method measures.
void CReprintDlg::ScaleToPanelSize() {
    RECT client{};
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The zero test also protects the divisions in Scale.
    if ((w == kPanelClientWidth && h == kPanelClientHeight) || w <= 0 || h <= 0)
        return;
    for (CWnd* child = GetWindow(GW_CHILD); child != nullptr;
         child = child->GetWindow(GW_HWNDNEXT)) {
        // Edges are scaled one by one, not as position and size, so controls that share an edge
        // still share it. In a client 282 wide the factor is 2, and a control from 10 to 60
        // becomes 20 to 120.
        RECT r = ChildRect(this, child);
        r.left = Scale(r.left, kPanelClientWidth, w);
        r.top = Scale(r.top, kPanelClientHeight, h);
        r.right = Scale(r.right, kPanelClientWidth, w);
        r.bottom = Scale(r.bottom, kPanelClientHeight, h);
        Place(child, r);
    }
}

// Sizes the window around the fixed client area, finds a place for it and records the outcome in
// the settings.
void CReprintDlg::PlaceWindow() {
    AppSettings* settings = GetSettings();
    const SIZE size{kPanelClientWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME),
                    kPanelClientHeight + GetSystemMetrics(SM_CYCAPTION) +
                        2 * GetSystemMetrics(SM_CYDLGFRAME)};
    settings->windowSize = size;
    const POINT at = PlacePanel(settings->currentPos, size, PanelApp()->GetOsVersion());
    MoveWindow(at.x, at.y, size.cx, size.cy);
    // With no stored position, centring replaces the point found above. The window already has its
    // final size by now, so the centre is right.
    if (!settings->storedPosition) {
        CenterWindow(CWnd::FromHandle(GetDesktopWindow()));
        settings->storedPosition = TRUE;
    }
    // Read back from the window because CenterWindow may have moved it since PlacePanel gave its
    // answer.
    RECT placed{};
    GetWindowRect(&placed);
    settings->currentPos = POINT{placed.left, placed.top};
    settings->placement = TRUE;
}

void CReprintDlg::TrimSystemMenu() {
    // FALSE asks for this window's own copy of the menu, so the changes below do not reach other
    // windows. A window without a system menu gives null.
    HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
    if (menu == nullptr)
        return;
    ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    ::EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_ENABLED);
}

void CReprintDlg::SetWindowIcons() {
    SetIcon(m_hIconSizes[kLargeIconIndex], TRUE);
    const int small = GetSystemMetrics(SM_CYSMICON);
    // The default icon stays in use when no stored size matches: a small icon height of 16 picks
    // entry 0, while 20 matches nothing.
    HICON icon = m_hIconDefault;
    for (int i = 0; i < 8; ++i)
        if (kIconSizes[i] == small)
            icon = m_hIconSizes[i];
    SetIcon(icon, FALSE);
}

// Has to run before LayOutFrameAndList, which measures these controls to join the frame's sides.
void CReprintDlg::SetPanelPictures() {
    m_pictureLower.SetBitmap(m_hLowerPanel);
    m_pictureAnchor.SetBitmap(nullptr);
    m_frameLeft.SetBitmap(m_hFrameLeft);
    m_frameTop.SetBitmap(m_hFrameTop);
    m_frameRight.SetBitmap(m_hFrameRight);
    m_frameBottom.SetBitmap(m_hFrameBottom);
    m_pictureDisplay.SetBitmap(m_hDisplayFrame);
    m_pictureSettings.SetBitmap(m_hSettingsWindow);
    m_backPanel.SetWindowText("");
}

// Builds the frame outward from one anchor point and fits the document list into the opening. If
// the anchor is at (5, 51), the sides are 4 thick and the top is 400 wide, the right side starts
// at 401 and the list runs from 9 to 401, starting at y = 55.
void CReprintDlg::LayOutFrameAndList() {
    MoveTo(&m_pictureLower, 2, 141);
    MoveTo(&m_pictureAnchor, 5, 51);
    // A hidden window keeps its rectangle, so the anchor can still be measured on the next line.
    m_pictureAnchor.ShowWindow(SW_HIDE);
    const RECT anchor = ChildRect(this, &m_pictureAnchor);
    MoveTo(&m_frameLeft, anchor.left, anchor.top);
    MoveTo(&m_frameTop, anchor.left, anchor.top);
    const RECT top = ChildRect(this, &m_frameTop);
    RECT right = ChildRect(this, &m_frameRight);
    // The right side ends flush with the top's right end; below, the bottom side ends flush with
    // the left side's lower end.
    MoveTo(&m_frameRight, top.right - (right.right - right.left), anchor.top);
    const RECT left = ChildRect(this, &m_frameLeft);
    RECT bottom = ChildRect(this, &m_frameBottom);
    MoveTo(&m_frameBottom, anchor.left, left.bottom - (bottom.bottom - bottom.top));
    // Both were measured before they moved, and the list needs their new edges.
    right = ChildRect(this, &m_frameRight);
    bottom = ChildRect(this, &m_frameBottom);
    Place(&m_listDocuments, RECT{left.right, top.bottom, right.left, bottom.top});
    // Grid measures the display from here on, so the later layout methods depend on this position.
    MoveTo(&m_pictureDisplay, 14, 153);
    // The pictures are the panel's face and everything else stands in front of them. Each goes
    // to the bottom in turn, so the last lies lowest: the settings window over the display, both
    // over the lower panel.
    CWnd* const pictures[] = {&m_pictureSettings, &m_pictureDisplay, &m_frameLeft,   &m_frameTop,
                              &m_frameRight,      &m_frameBottom,    &m_pictureLower};
    for (CWnd* picture : pictures)
        picture->SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CReprintDlg::LoadKeyPictures() {
    for (int i = 0; i < kKeyPictureCount; ++i) {
        const KeyPictures& p = kKeyPictures[i];
        CPanelButton* key = GetKey(p.key);
        // A table row whose number gives no key is skipped, and the rest still load.
        if (key == nullptr)
            continue;
        key->LoadBitmaps(p.normal, p.pressed, p.focused, p.disabled);
        // The size comes from the pictures just loaded, and LayOutFinishingArea later aligns keys
        // by it.
        key->SizeToContent();
    }
    // These two choices match the table's starting pictures: 252 and 301 are the current pictures
    // of standard and collate, while job combine and job separation start with their other ones,
    // 292 and 305.
    m_nModeId = static_cast<int>(IDC_MODE_STANDARD);
    m_nFunctionId = static_cast<int>(IDC_FUNCTION_COLLATE);
    m_lampCollate.SetIcon(m_hLamps[0]);
    m_lampJobSeparate.SetIcon(m_hLamps[0]);
    const RECT pageKey = ChildRect(this, &m_keyPageRange);
    MoveTo(&m_keyMoveUp, ChildRect(this, &m_keyMoveUp).left, pageKey.top);
    MoveTo(&m_keyMoveDown, ChildRect(this, &m_keyMoveDown).left, pageKey.top);
    m_captionStart.SetIcon(m_hCaptions[0]);
    m_captionExit.SetIcon(m_hCaptions[1]);
    m_captionHelp.SetIcon(m_hCaptions[2]);
}

namespace {

// The display's inner rectangle and its line height and column width.
struct DisplayGrid {
    RECT inner;
    int row;
    int column;
};

// Takes 10 pixels off each side of the display, then divides the rest into 8 rows and 3 columns,
// rounding down. A display of 320 by 180 at (14, 153) gives an inner rectangle from (24, 163) to
// (324, 323), rows of 20 and columns of 100.
DisplayGrid Grid(CWnd* dialog, CWnd* display) {
    DisplayGrid grid{};
    grid.inner = ChildRect(dialog, display);
    InflateRect(&grid.inner, -10, -10);
    grid.row = (grid.inner.bottom - grid.inner.top) / 8;
    grid.column = (grid.inner.right - grid.inner.left) / 3;
    return grid;
}

} // namespace

// Uses the upper four rows. In Grid's example the copy count spans x 224 to 299 and its unit 299
// to 324, both from y 203 to 243. Right edges come from I.right, so pixels lost in rounding the
// columns are not left as a gap.
void CReprintDlg::LayOutDisplay() {
    const DisplayGrid g = Grid(this, &m_pictureDisplay);
    const RECT& I = g.inner;
    const int R = g.row;
    const int C = g.column;
    Place(&m_textStatus, RECT{I.left, I.top, I.right, I.top + R});
    Place(&m_textDocName, RECT{I.left, I.top + R, I.right, I.top + 2 * R});
    Place(&m_textDocNum, RECT{I.left, I.top + 2 * R, I.left + 2 * C, I.top + 3 * R});
    Place(&m_textDocPage, RECT{I.left, I.top + 3 * R, I.left + 2 * C, I.top + 4 * R});
    Place(&m_textCopy, RECT{I.left + 2 * C, I.top + 2 * R, I.right - C / 4, I.top + 4 * R});
    Place(&m_textCopyUnit, RECT{I.right - C / 4, I.top + 2 * R, I.right, I.top + 4 * R});
}

void CReprintDlg::LayOutFinishingArea() {
    const DisplayGrid g = Grid(this, &m_pictureDisplay);
    const RECT& I = g.inner;
    // The left edge lies three fifths of the inner width from the right, 5 pixels below the four
    // text rows: (144, 248) in Grid's example.
    MoveTo(&m_pictureSettings, I.right - (3 * (I.right - I.left)) / 5, I.top + 4 * g.row + 5);
    const RECT settings = ChildRect(this, &m_pictureSettings);

    RECT collate = ChildRect(this, &m_keyCollate);
    // Adding 1 makes the key overlap the settings window by one pixel column.
    MoveTo(&m_keyCollate, settings.left + 1 - (collate.right - collate.left),
           settings.top + g.row / 2);
    // The job separation key is spaced from the collate key's new top, so the old rectangle will
    // not do.
    collate = ChildRect(this, &m_keyCollate);
    RECT separate = ChildRect(this, &m_keyJobSeparate);
    MoveTo(&m_keyJobSeparate, settings.left + 1 - (separate.right - separate.left),
           collate.top + g.row);
    separate = ChildRect(this, &m_keyJobSeparate);

    UpdateSettingLamps();
    RECT lamp = ChildRect(this, &m_lampCollate);
    MoveTo(&m_lampCollate, collate.left - (lamp.right - lamp.left), collate.top);
    lamp = ChildRect(this, &m_lampJobSeparate);
    MoveTo(&m_lampJobSeparate, separate.left - (lamp.right - lamp.left), separate.top);

    RECT client{};
    GetClientRect(&client);
    const POINT centre{(settings.left + settings.right) / 2, (settings.top + settings.bottom) / 2};
    for (CWnd* toggle :
         {static_cast<CWnd*>(&m_toggleCollate), static_cast<CWnd*>(&m_toggleJobSeparate)}) {
        const RECT r = ChildRect(this, toggle);
        const LONG w = r.right - r.left;
        const LONG h = r.bottom - r.top;
        // Centred on the settings window, then kept inside the client area. With a client 564
        // wide, a toggle 80 wide and a centre at 540, 500 is cut to 484. The inner max keeps the
        // upper bound from falling below 0, which clamp does not allow.
        const LONG x = std::clamp<LONG>(centre.x - w / 2, 0, std::max<LONG>(0, client.right - w));
        const LONG y = std::clamp<LONG>(centre.y - h / 2, 0, std::max<LONG>(0, client.bottom - h));
        MoveTo(toggle, x, y);
    }
}

void CReprintDlg::LayOutPrinterList() {
    // The list shares the printer name's rectangle, so it starts hidden and disabled to leave the
    // name visible.
    Place(&m_comboPrinters, ChildRect(this, &m_textPrinterName));
    m_comboPrinters.ShowWindow(SW_HIDE);
    m_comboPrinters.EnableWindow(FALSE);
}

void CReprintDlg::LayOutRefreshKey() {
    const DisplayGrid g = Grid(this, &m_pictureDisplay);
    const RECT status = ChildRect(this, &m_textStatus);
    const RECT key = ChildRect(this, &m_keyRefresh);
    const LONG keyLeftBefore = key.left;
    // The key sits in the status line's lower right corner, so LayOutDisplay must have placed that
    // line first.
    MoveTo(&m_keyRefresh, g.inner.right - (key.right - key.left),
           status.bottom - (key.bottom - key.top));
    m_textStatus.MoveWindow(status.left, status.top, keyLeftBefore - status.left,
                            status.bottom - status.top);
}
