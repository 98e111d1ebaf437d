// The bar's six layouts, fixed to the pixel, and the placing of its controls.

#include "toolbar/Gantry.h"

// Keeps the bar's geometry as data, one row for each pairing of line and form. A row's figures,
// passed through SetBarLayout, land in the shared Bar record, and PlaceBarControls reads them from
// there, not from the row. The record must therefore be filled, and its Horizontal and Vertical
// flags set, before the controls are placed. The table is built on the first call and lives until
// the process ends.
const std::vector<BarLayout>& BarLayouts() {
    // line, form, template; text, big, small; gripper; button; task-bar button; menu button;
    // client size.
    static const std::vector<BarLayout> rows = {
        {IDM_HORIZONTAL, IDM_TEXT_FORM, 129, 1, 0, 0, 0, 3, 17, 50, 49, 48, 18, 14, 18, 33, 236,
         53},
        {IDM_HORIZONTAL, IDM_BIG_FORM, 130, 0, 1, 0, 0, 2, 17, 50, 49, 48, 18, 14, 18, 33, 233, 51},
        {IDM_HORIZONTAL, IDM_SMALL_FORM, 131, 0, 0, 1, 0, 0, 15, 25, 26, 26, 16, 11, 16, 14, 138,
         26},
        {IDM_VERTICAL, IDM_TEXT_FORM, 238, 1, 0, 0, 5, 1, 50, 14, 48, 48, 18, 17, 29, 17, 59, 228},
        {IDM_VERTICAL, IDM_BIG_FORM, 236, 0, 1, 0, 2, 2, 50, 14, 49, 48, 18, 15, 30, 15, 53, 226},
        {IDM_VERTICAL, IDM_SMALL_FORM, 237, 0, 0, 1, 2, 2, 27, 14, 26, 26, 12, 14, 16, 14, 30, 138},
    };
    return rows;
}

// The result points into the static table, so it stays valid after the call and must not be freed.
const BarLayout* FindBarLayout(LONG currentLine, LONG currentBtn) {
    for (const BarLayout& row : BarLayouts()) {
        if (row.currentLine == currentLine && row.currentBtn == currentBtn) {
            return &row;
        }
    }
    return nullptr;
}

// Parameters follow a row's columns from the text flag onward. Twelve neighbouring ints share one
// type, so swapped arguments still compile and merely misplace controls.
void SetBarLayout(BYTE textFlag, BYTE bigFlag, BYTE smallFlag, int gripX, int gripY, int gripW,
                  int gripH, int buttonW, int buttonH, int taskbarBtnW, int taskbarBtnH,
                  int menuBtnW, int menuBtnH, int clientWidth, int clientHeight) {
    Bar->TextForm = textFlag;
    Bar->BigForm = bigFlag;
    Bar->SmallForm = smallFlag;
    Bar->GripX = gripX;
    Bar->GripY = gripY;
    Bar->GripW = gripW;
    Bar->GripH = gripH;
    Bar->ButtonW = buttonW;
    Bar->ButtonH = buttonH;
    Bar->TaskbarBtnW = taskbarBtnW;
    Bar->TaskbarBtnH = taskbarBtnH;
    Bar->MenuBtnW = menuBtnW;
    Bar->MenuBtnH = menuBtnH;
    Bar->BarWidth = clientWidth;
    Bar->BarHeight = clientHeight;
}

void PlaceBarControls(HWND dialog) {
    MoveWindow(GetDlgItem(dialog, IDC_GRIPPER), Bar->GripX, Bar->GripY, Bar->GripW, Bar->GripH,
               FALSE);
    const int mainButtons[] = {IDC_REPRINT, IDC_SETTINGS, IDC_STATUS, IDC_HELPBTN};
    // Exactly one of the two flags must be 1; otherwise only the gripper is moved.
    if (Bar->Horizontal == 1 && Bar->Vertical == 0) {
        int x = Bar->GripX + Bar->GripW;
        for (int id : mainButtons) {
            MoveWindow(GetDlgItem(dialog, id), x, Bar->GripY, Bar->ButtonW, Bar->ButtonH, FALSE);
            // x stays at the last button's left edge, so IDC_HELPBTN must remain last in the
            // array.
            if (id != IDC_HELPBTN) {
                x += Bar->ButtonW;
            }
        }
        // Steps over the last button and a 2-pixel gap. In the horizontal text row the buttons
        // start at 17, 66, 115 and 164, so x becomes 164 + 49 + 2 = 215.
        x += Bar->ButtonW + 2;
        MoveWindow(GetDlgItem(dialog, IDC_TOTASKBAR), x, Bar->GripY, Bar->TaskbarBtnW,
                   Bar->TaskbarBtnH, FALSE);
        MoveWindow(GetDlgItem(dialog, IDC_MENUBTN), x, Bar->GripY + Bar->TaskbarBtnH + 1,
                   Bar->MenuBtnW, Bar->MenuBtnH, FALSE);
    } else if (Bar->Vertical == 1 && Bar->Horizontal == 0) {
        int y = Bar->GripY + Bar->GripH;
        for (int id : mainButtons) {
            MoveWindow(GetDlgItem(dialog, id), Bar->GripX, y, Bar->ButtonW, Bar->ButtonH, FALSE);
            if (id != IDC_HELPBTN) {
                y += Bar->ButtonH;
            }
        }
        // The vertical text row gives 159 + 48 + 2 = 209; here the two small buttons sit side by
        // side instead of stacked.
        y += Bar->ButtonH + 2;
        MoveWindow(GetDlgItem(dialog, IDC_MENUBTN), Bar->GripX, y, Bar->MenuBtnW, Bar->MenuBtnH,
                   FALSE);
        MoveWindow(GetDlgItem(dialog, IDC_TOTASKBAR), Bar->GripX + Bar->MenuBtnW + 1, y,
                   Bar->TaskbarBtnW, Bar->TaskbarBtnH, FALSE);
    }
}
