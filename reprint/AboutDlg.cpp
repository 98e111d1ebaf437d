/*
 * Fills a dialog from the version block of the running program's own file and centres it over the
 * main panel when there is one. The application object supplies the font, the panel, the cached
 * printer name and the print options. A click on the icon arrives through the message map,
 * compares the last two with fixed values and opens the message display only when they match.
 */
#include "reprint/AboutDlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/modules/Modules.h"
#include "platform/resources/Resources.h"
#include "platform/text/Text.h"
#include "reprint/MessageTable.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "shared/StatusItems.h"

using namespace quillon::reprint;

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_BN_CLICKED(IDC_ABOUT_ICON, OnIconClicked)
END_MESSAGE_MAP()

namespace {

// The cast is unchecked and relies on the application object being a CReprintApp. A null stays
// null, so callers test it.
CReprintApp* App() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

constexpr char kInternalNamePath[] = "\\StringFileInfo\\041104b0\\InternalName";
constexpr char kCopyrightPath[] = "\\StringFileInfo\\041104b0\\LegalCopyright";

// The version block's texts, from the program's own file: looked up by the path the program was
// started from, never by a bare file name some other module might answer to.
void ShowVersionBlock(CDialog* dialog) {
    char path[1024] = "";
    const DWORD length = GetModuleFileNameA(AfxGetInstanceHandle(), path, sizeof path);
    // A result as large as the buffer means that the path was cut, and a cut path could name
    // another file.
    if (length == 0 || length >= sizeof path)
        return;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    if (GetFileVersionInfoA(path, handle, size, block.data()) != TRUE)
        return;
    // The query returns pointers into `block`, so they need no freeing but are valid only while it
    // lives.
    LPVOID value = nullptr;
    UINT valueLength = 0;
    if (VerQueryValueA(block.data(), kInternalNamePath, &value, &valueLength) && valueLength > 0)
        dialog->SetDlgItemText(IDC_ABOUT_INTERNAL_NAME, static_cast<LPCSTR>(value));
    // The root path yields the fixed binary part, whose length is checked before the cast.
    if (VerQueryValueA(block.data(), "\\", &value, &valueLength) &&
        valueLength >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        char text[64];
        // The low word is divided by 100 without rounding: high word 2 and low word 250 give
        // "Version 2.2".
        wsprintfA(text, "Version %d.%d", static_cast<int>(HIWORD(fixed->dwProductVersionMS)),
                  static_cast<int>(LOWORD(fixed->dwProductVersionMS) / 100));
        dialog->SetDlgItemText(IDC_ABOUT_VERSION, text);
    }
    if (VerQueryValueA(block.data(), kCopyrightPath, &value, &valueLength) && valueLength > 0)
        dialog->SetDlgItemText(IDC_ABOUT_COPYRIGHT, static_cast<LPCSTR>(value));
}

} // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {
    // LoadIcon returns a shared icon, so the dialog must not destroy it.
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_VELLUM));
}

BOOL CAboutDlg::Create(LPCSTR, LPCSTR, DWORD, const RECT&, CWnd* pParentWnd, UINT,
                       CCreateContext*) {
    return CDialog::Create(IDD_ABOUTBOX, pParentWnd);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CReprintApp* app = App();
    CFont* font = app != nullptr ? app->GetNormalFont() : nullptr;
    // Without the application font the dialog keeps its template's font, size and icon.
    if (font != nullptr) {
        CReprintApp::SetDialogFont(this, font, TRUE);
        CReprintApp::FitDialog(this, 313, 137, TRUE);
        if (m_hIcon != nullptr)
            SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    }
    char title[96];
    wsprintfA(title, "%s%s", kProgramTitle, "のバージョン情報");
    SetWindowText(title);
    ShowVersionBlock(this);
    if (HWND panel = app != nullptr ? AfxHwndOf(app->GetMainDlg()) : nullptr) {
        RECT p{}, d{};
        ::GetWindowRect(panel, &p);
        GetWindowRect(&d);
        // A panel from 100 to 500 and a dialog 200 wide give 100 + 200 - 100 = 200 for x.
        const int x = p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2;
        const int y = p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2;
        SetWindowPos(&wndTop, x, y, 0, 0, SWP_NOSIZE);
        app->ClipOrCenterWindowToMonitor(m_hWnd, 2);
    }
    return TRUE;
}

BOOL CAboutDlg::ShowAllArmed() {
    CReprintApp* app = App();
    if (app == nullptr)
        return FALSE;
    DWORD size = 0;
    const BYTE* item = app->GetStatusClient().LookupByteItem(quillon::status::kPrinterName, &size);
    if (item == nullptr || size == 0)
        return FALSE;
    // The cached item is a fixed-size field; compare a terminated copy of it.
    char name[quillon::status::kPrinterNameSize + 1] = {};
    // The array has one zeroed byte more than is ever copied, so a completely filled field still
    // ends in NUL.
    std::memcpy(name, item, std::min<DWORD>(size, quillon::status::kPrinterNameSize));
    if (lstrcmpA(name, kShowAllTrigger) != 0)
        return FALSE;
    const PrintOptions* options = app->GetPrintOptions();
    return options->copies == kShowAllCopies && options->collate == 0 && options->jobSeparate == 0;
}

void CAboutDlg::OnIconClicked() {
    // The condition is tested at the click, not when the dialog opens. TRUE also implies that
    // App() is not null.
    if (ShowAllArmed())
        App()->ShowMessage(m_hWnd, kShowAllTrigger);
}
