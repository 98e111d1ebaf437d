// The owner-drawn buttons of the bar: which image each button shows for its form, arrangement,
// state and drawing action, and the two small routines that draw and press them.

#include <algorithm>

#include "toolbar/Gantry.h"

namespace {

// Paints the bar's owner-drawn buttons and turns a double click into a second press. DrawBarButton
// picks an image table by the form flags in Bar, then a set by control and arrangement, then one
// image by the item's state and action. The text form goes through icon drawing, the other two
// through DrawButtonBitmap. Images are loaded for each drawing and released straight after, so
// nothing is cached between calls.
struct ImageSet {
    int normal;
    int pressed;
    int focus;
    int disabled; // 0: the button has no disabled image
};

struct ButtonImages {
    ImageSet reprint, settings, statusOne, statusSeveral, help;
    ImageSet taskbarHorizontal, taskbarVertical, menuHorizontal, menuVertical;
};

// Rows are filled by position: the first line holds reprint, settings and statusOne, the second
// statusSeveral, help and taskbarHorizontal, the third the remaining three. Inside a set the order
// is normal, pressed, focus, disabled.
const ButtonImages kBigForm = {
    {174, 180, 181, 230}, {184, 182, 183, 0},   {284, 283, 285, 231},
    {187, 185, 186, 231}, {190, 188, 189, 232}, {195, 197, 198, 0},
    {195, 197, 198, 0},   {192, 193, 194, 0},   {245, 246, 247, 0},
};

// Both menu sets are the same here, while the task-bar button has its own images for each
// arrangement.
const ButtonImages kSmallForm = {
    {218, 219, 200, 233}, {220, 221, 201, 0},   {288, 286, 287, 234},
    {222, 223, 202, 234}, {225, 224, 214, 235}, {226, 227, 215, 0},
    {239, 241, 240, 0},   {228, 229, 217, 0},   {228, 229, 217, 0},
};

// The form with captions draws icons; each set is loaded at one size and drawn at another.
const ButtonImages kTextForm = {
    {134, 267, 266, 268}, {261, 133, 262, 0},   {282, 280, 281, 278},
    {140, 269, 270, 278}, {135, 275, 274, 276}, {155, 272, 273, 0},
    {291, 292, 293, 0},   {258, 259, 260, 0},   {263, 264, 265, 0},
};

struct IconSize {
    SIZE load;
    SIZE drawn;
};

// Only the two small buttons depend on the arrangement. The horizontal ones load 17 pixels wide
// and are stretched to 18, the button width in the horizontal text layout.
IconSize TextFormIconSize(int id, bool horizontal) {
    switch (id) {
    case IDC_TOTASKBAR:
        return horizontal ? IconSize{{17, 14}, {18, 14}} : IconSize{{18, 16}, {18, 16}};
    case IDC_MENUBTN:
        return horizontal ? IconSize{{17, 33}, {18, 33}} : IconSize{{28, 16}, {28, 16}};
    default:
        return IconSize{{48, 48}, {48, 48}};
    }
}

// Clears the item to the bar's silver, so that an image smaller than its button leaves no
// undefined pixels around it.
void FillBackground(const DRAWITEMSTRUCT* item) {
    HBRUSH brush =
        Bar->BackBrush != nullptr ? Bar->BackBrush : CreateSolidBrush(RGB(192, 192, 192));
    FillRect(item->hDC, &item->rcItem, brush);
    // Only a brush created here is deleted; the one in Bar is shared and must survive for later
    // drawings.
    if (brush != Bar->BackBrush) {
        DeleteObject(brush);
    }
}

// The icon is loaded without LR_SHARED, so this function owns it and has to destroy it. If loading
// fails, the button is left untouched, background included.
void DrawIconImage(int iconId, const DRAWITEMSTRUCT* item, const IconSize& size) {
    auto icon = static_cast<HICON>(LoadImageA(AppInstance, MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                              size.load.cx, size.load.cy, LR_DEFAULTCOLOR));
    if (icon == nullptr) {
        return;
    }
    FillBackground(item);
    DrawIconEx(item->hDC, 0, 0, icon, size.drawn.cx, size.drawn.cy, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
}

} // namespace

// Copies at the bitmap's natural size, without stretching, and clips to the button. A failed load
// draws nothing.
void DrawButtonBitmap(int bitmapId, const DRAWITEMSTRUCT* item) {
    HBITMAP bitmap = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(bitmapId));
    if (bitmap == nullptr) {
        return;
    }
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ previous = memory != nullptr ? SelectObject(memory, bitmap) : nullptr;
    // A null here means that either the memory DC or the selection failed; the copy is skipped,
    // but the cleanup below still runs.
    if (previous != nullptr) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        const int width = item->rcItem.right - item->rcItem.left;
        const int height = item->rcItem.bottom - item->rcItem.top;
        // Only the bitmap's own pixels are copied; the rest of the button keeps the background.
        if (info.bmWidth < width || info.bmHeight < height) {
            FillBackground(item);
        }
        BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, std::min<int>(width, info.bmWidth),
               std::min<int>(height, info.bmHeight), memory, 0, 0, SRCCOPY);
        // The bitmap has to be out of the DC before it is deleted, because GDI does not delete a
        // selected bitmap.
        SelectObject(memory, previous);
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

// FALSE is returned only when the form flags are inconsistent; a null item or an unknown control
// counts as handled and draws nothing.
BOOL DrawBarButton(const DRAWITEMSTRUCT* item) {
    if (item == nullptr) {
        return TRUE;
    }
    const ButtonImages* form = nullptr;
    // Each flag is reduced to 0 or 1 first, so the sum counts the forms that are set. With exactly
    // one set, the last branch below can only mean the text form.
    const int flags = (Bar->BigForm ? 1 : 0) + (Bar->SmallForm ? 1 : 0) + (Bar->TextForm ? 1 : 0);
    if (flags != 1) {
        return FALSE;
    }
    if (Bar->BigForm) {
        form = &kBigForm;
    } else if (Bar->SmallForm) {
        form = &kSmallForm;
    } else {
        form = &kTextForm;
    }
    const int id = static_cast<int>(item->CtlID);
    const bool horizontal = Bar->Horizontal != 0;
    // A missing list and an empty one both give 0; the status check further down tells them apart.
    const size_t entries = Bar->StatusList != nullptr ? Bar->StatusList->entries.size() : 0;
    const ImageSet* set = nullptr;
    switch (id) {
    case IDC_REPRINT:
        set = &form->reprint;
        break;
    case IDC_SETTINGS:
        set = &form->settings;
        break;
    case IDC_STATUS:
        set = entries >= 2 ? &form->statusSeveral : &form->statusOne;
        break;
    case IDC_HELPBTN:
        set = &form->help;
        break;
    case IDC_TOTASKBAR:
        set = horizontal ? &form->taskbarHorizontal : &form->taskbarVertical;
        break;
    case IDC_MENUBTN:
        set = horizontal ? &form->menuHorizontal : &form->menuVertical;
        break;
    default:
        return TRUE;
    }
    auto draw = [&](int image) {
        if (form == &kTextForm) {
            DrawIconImage(image, item, TextFormIconSize(id, horizontal));
        } else {
            DrawButtonBitmap(image, item);
        }
    };
    // Comes before the state checks, so a status button without entries shows its disabled image
    // even when pressed or focused. Only a missing list also disables the window; an empty list
    // leaves it as it was.
    if (id == IDC_STATUS && (Bar->StatusList == nullptr || entries == 0)) {
        if (Bar->StatusList == nullptr) {
            EnableWindow(item->hwndItem, FALSE);
        }
        draw(set->disabled);
        return TRUE;
    }
    // Sets whose disabled image is 0 fall through, so a disabled settings button, for example, is
    // still drawn by its selected and focus state.
    if (set->disabled != 0 && (item->itemState & ODS_DISABLED)) {
        draw(set->disabled);
        return TRUE;
    }
    const bool popupButton = id == IDC_SETTINGS || id == IDC_STATUS || id == IDC_MENUBTN;
    switch (item->itemAction) {
    case ODA_DRAWENTIRE:
    case ODA_SELECT:
        // Selection is tested before focus, since a button being pressed usually has both.
        if (item->itemState & ODS_SELECTED) {
            draw(set->pressed);
        } else if (item->itemState & ODS_FOCUS) {
            // While a pop-up is open, a focused button that belongs to popupButton keeps looking
            // pressed although the mouse no longer holds it down.
            draw(popupButton && Bar->PopupOpen == 1 ? set->pressed : set->focus);
        } else {
            draw(set->normal);
        }
        break;
    case ODA_FOCUS:
        // Gaining or losing the focus alike: the focus image stays until the next full drawing.
        draw(set->focus);
        break;
    default:
        break;
    }
    return TRUE;
}

// The second click of a quick pair reaches the parent as BN_DOUBLECLICKED rather than as a new
// press. Sending the button a mouse-down makes it react as to a single click; other notifications
// are ignored.
void PressOnDoubleClick(WPARAM wParam, HWND button) {
    if (HIWORD(wParam) != BN_DOUBLECLICKED) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // WM_LBUTTONDOWN carries client coordinates, whereas GetCursorPos reports screen ones.
    ScreenToClient(button, &cursor);
    // The casts keep the low 16 bits, so a coordinate of -3 travels as 65533 and reads as -3 again
    // when taken as a signed short.
    SendMessageA(button, WM_LBUTTONDOWN, 0,
                 MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
}
