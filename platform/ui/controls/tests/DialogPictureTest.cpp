/*
 * Fills one window with sample controls, writes it to a PNG file and checks that the file carries
 * the PNG letters and the window's size. How the controls look is not compared, so a wrong drawing
 * does not fail the test; the picture is there to be looked at. The parent's answer paints the
 * owner-drawn key, so it is set before any control is added. The font, brush and bitmap are shared
 * with the window and must outlive it.
 */
#include "platform/ui/controls/tests/MessageLog.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace quillon::controls::testing {
namespace {

class DialogPictureTest : public ControlTest {};

// Pixels are stored as blue, green, red and an unused byte, while a COLORREF has red lowest, so
// the parts are placed one by one: RGB(200, 40, 40) becomes 40, 40, 200, 0. CreateBitmap copies
// the bits, so the vector may go; the caller has to delete the bitmap.
HBITMAP SolidBitmap(int cx, int cy, COLORREF colour) {
    std::vector<BYTE> bits(static_cast<size_t>(cx * cy * 4), 0);
    for (size_t i = 0; i < bits.size(); i += 4) {
        bits[i] = GetBValue(colour);
        bits[i + 1] = GetGValue(colour);
        bits[i + 2] = GetRValue(colour);
    }
    return CreateBitmap(cx, cy, 1, 32, bits.data());
}

// Inserts the row with its first column, then reuses the same item for the text of the second. A
// state image of 2 shows a ticked box and 1 an empty one.
void AddRow(HWND list, int i, const char* name, const char* pages, UINT stateImage) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<char*>(name);
    item.state = INDEXTOSTATEIMAGEMASK(stateImage);
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.lParam = i;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(pages);
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
}

// PNG keeps the image's width and height at bytes 16 to 23, big-endian.
bool PngSize(const char* path, int* width, int* height) {
    // A file that is absent or shorter than 24 bytes gives false and leaves both sizes untouched.
    // A width of 420 is stored as 0, 0, 1, 164, that is 256 + 164.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return false;
    }
    *width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    *height = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

TEST_F(DialogPictureTest, SmallDialogWithEveryControlIsWrittenAsPng) {
    Parent dialog(420, 300);
    HWND w = dialog.Window();
    SetWindowTextA(w, "Controls");
    // The minus sign makes 12 the height of the characters and not of the whole cell.
    HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "MS UI Gothic");
    // Each control is given the same font. WM_SETFONT does not pass ownership, so the font is
    // deleted only after the window is gone.
    auto add = [&](const char* cls, const char* text, DWORD style, int id, int x, int y, int cx,
                   int cy, DWORD ex = 0) {
        HWND c = dialog.AddControl(cls, text, style, id, x, y, cx, cy, ex);
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    // The owner-drawn key is drawn by its owner, as the panel's keys are.
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    dialog.SetAnswer([&](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (dis->CtlType == ODT_BUTTON) {
                FillRect(dis->hDC, &dis->rcItem, teal);
                // A copy, because DrawTextA takes a rectangle it may change and the drawing data
                // is const here.
                RECT text = dis->rcItem;
                SetBkMode(dis->hDC, TRANSPARENT);
                SetTextColor(dis->hDC, RGB(255, 255, 255));
                DrawTextA(dis->hDC, "KEY", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                result = TRUE;
                return true;
            }
        }
        return false;
    });

    add(WC_STATICA, "Printer:", SS_LEFT, -1, 10, 12, 60, 14);
    add(WC_STATICA, "\x83\x76\x83\x8a\x83\x93\x83\x5e A",
        SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX, 1012, 75, 10, 160, 18);
    HWND combo =
        add(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 1067, 245, 10, 160, 100);
    for (const char* name : {"Printer B", "Printer A"}) {
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The combo is sorted, so entry 0 is "Printer A" although it was added second.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);

    HWND list =
        add(WC_LISTVIEWA, "List1", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
            1037, 10, 40, 300, 90, WS_EX_CLIENTEDGE);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>("Document");
    column.cx = 200;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<char*>("Pages");
    column.cx = 80;
    column.iSubItem = 1;
    SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    // The first value is the mask of styles to change and the second their new setting, so other
    // extended styles stay as they are.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    AddRow(list, 0, "report.doc", "12", 2);
    AddRow(list, 1, "memo.txt", "3", 1);
    AddRow(list, 2, "invoice.xls", "1", 1);
    LVITEMA select{};
    // Only the state and its mask matter to this message. The row is given in wParam, so
    // "memo.txt" is selected.
    select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));

    add(WC_BUTTONA, "Pages", BS_GROUPBOX, -1, 320, 36, 90, 96);
    HWND all =
        add(WC_BUTTONA, "All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 1074, 330, 54, 70, 16);
    add(WC_BUTTONA, "Range", BS_AUTORADIOBUTTON, 1075, 330, 74, 70, 16);
    SendMessageA(all, BM_SETCHECK, BST_CHECKED, 0);
    HWND box = add(WC_BUTTONA, "Collate", BS_AUTOCHECKBOX | WS_TABSTOP, 1309, 330, 100, 75, 16);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);

    // Must come directly before the up-down control: UDS_AUTOBUDDY takes the preceding window as
    // its buddy, and UDS_SETBUDDYINT writes the position there.
    add(WC_EDITA, "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1069, 10, 145, 60, 20,
        WS_EX_CLIENTEDGE);
    add(UPDOWN_CLASSA, "Spin1", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
        1077, 0, 0, 16, 20);
    HWND spin = GetDlgItem(w, 1077);
    // The low word is the upper limit and the high word the lower, giving 1 to 99. The range is
    // set before the position of 12.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(99, 1));
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(12, 0));

    HWND picture = add(WC_STATICA, "", SS_BITMAP, 1003, 90, 145, 10, 10);
    HBITMAP bitmap = SolidBitmap(48, 20, RGB(200, 40, 40));
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    HWND icon = add(WC_STATICA, "", SS_ICON, 1082, 150, 145, 20, 20);
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_INFORMATION)),
                 0);

    add(WC_BUTTONA, "KEY", BS_OWNERDRAW | WS_TABSTOP, 1202, 190, 140, 60, 30);
    add(WC_BUTTONA, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 260, 235, 70, 24);
    HWND ok = add(WC_BUTTONA, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 340, 235, 70, 24);
    add(WC_BUTTONA, "Disabled", BS_PUSHBUTTON | WS_DISABLED, 1201, 180, 235, 70, 24);
    SetFocus(ok);
    Pump();

    const char* path = "controls_dialog.png";
    // Removes the picture of an earlier run, so that a failed write cannot pass on an old file.
    std::remove(path);
    ASSERT_TRUE(quillon::ui::WriteWindowPng(w, path));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PngSize(path, &width, &height));
    RECT rc;
    GetWindowRect(w, &rc);
    // The picture has to cover the whole window rectangle and not just the client area.
    EXPECT_EQ(width, rc.right - rc.left);
    EXPECT_EQ(height, rc.bottom - rc.top);

    // The window goes first, since its controls still use the font and bitmap and its answer the
    // brush.
    DestroyWindow(w);
    DeleteObject(teal);
    DeleteObject(bitmap);
    DeleteObject(font);
}

} // namespace
} // namespace quillon::controls::testing
