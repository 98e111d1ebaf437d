/*
 * Runs the program from its single-instance check to the saving of its settings. The constructor
 * takes a named mutex or raises the instance that already holds it, and InitInstance goes on only
 * with that mutex. It then checks the system, loads the status client, settings and printer list,
 * picks a printer and creates the panel through the window hooks; the panel in turn calls
 * CreateHiddenFrame. ExitInstance unloads the client, saves the settings if they were read and
 * reports a failed start in the exit code.
 */
#include "reprint/ReprintApp.h"

#include <cstring>
#include <new>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/AboutDlg.h"
#include "reprint/MainPanelSeam.h"
#include "reprint/MessageTable.h"

using namespace quillon::reprint;

namespace {

UINT g_earlierToolTimeoutMs = 5000;

// A hung window must not hang start-up.
void CloseEarlierTool(HWND window) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, g_earlierToolTimeoutMs, &result);
}

} // namespace

// Only the hidden frame's menu carries the about command.
BEGIN_MESSAGE_MAP(CReprintApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, ShowAboutDialog)
END_MESSAGE_MAP()

void CReprintApp::ShowAboutDialog() {
    CAboutDlg dialog;
    dialog.DoModal();
}

void CReprintApp::SetEarlierToolTimeout(UINT milliseconds) {
    g_earlierToolTimeoutMs = milliseconds;
}

// m_printerList is handed m_version, which must stay declared before it to be constructed first.
CReprintApp::CReprintApp() : m_printerList(m_version) {
    CreateInstanceMutex();
    ZeroSettings(m_settings);
    m_pNormalFont = nullptr;
    m_pLargeFont = nullptr;
    m_pMainDlg = nullptr;
    m_pHiddenFrame = nullptr;
}

CReprintApp::~CReprintApp() {
    m_normalFont.DeleteObject();
    m_largeFont.DeleteObject();
    CloseInstanceMutex();
}

BOOL CReprintApp::CreateInstanceMutex() {
    m_hInstanceMutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    // Windows returns a valid handle even for an existing mutex; the last error alone tells, so
    // nothing may run in between. The second instance closes its handle so that the mutex ends
    // with the first one.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ActivatePreviousInstance();
        m_raisedFirstInstance = TRUE;
        if (m_hInstanceMutex != nullptr)
            CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = nullptr;
        return FALSE;
    }
    return m_hInstanceMutex != nullptr ? TRUE : FALSE;
}

void CReprintApp::ActivatePreviousInstance() {
    // The hidden frame has a class name of its own and leads to the panel: CreateHiddenFrame
    // passes the panel as its owner, which GetParent returns for a popup window. The search by
    // dialog class and title is the fallback.
    HWND frame = FindWindowA(kFrameClassName, kProgramTitle);
    HWND target = nullptr;
    if (frame != nullptr && IsWindow(frame)) {
        SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        target = GetParent(frame);
    }
    if (target == nullptr)
        target = FindWindowA(kDialogClassName, kProgramTitle);
    if (target == nullptr || !IsWindow(target))
        return;
    SetForegroundWindow(target);
    PostMessageA(target, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CReprintApp::CloseInstanceMutex() {
    if (m_hInstanceMutex != nullptr)
        CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = nullptr;
}

BOOL CReprintApp::InitInstance() {
    if (m_hInstanceMutex == nullptr)
        return FALSE;
    Enable3dControlsStatic();
    // Gives up the mutex at once, so that a new start is not turned away while this one is ending.
    auto fail = [this] {
        CloseInstanceMutex();
        return FALSE;
    };

    m_version.DetectWindows();
    if (!m_version.IsSupportedWindows()) {
        ShowMessage(nullptr, kMsgUnsupportedWindows);
        return fail();
    }

    // FindWindowA compares whole titles, and this program's own has an extra 2 at the end, so it
    // does not match. The earlier tool gets up to two WM_CLOSE, each waiting 5 seconds by default;
    // start-up goes on even if it stays open.
    if (HWND earlier = FindWindowA(nullptr, kEarlierToolTitle)) {
        ShowMessage(nullptr, kMsgEarlierToolRunning);
        CloseEarlierTool(earlier);
        if (HWND still = FindWindowA(nullptr, kEarlierToolTitle))
            CloseEarlierTool(still);
    }

    if (!m_statusClient.LoadStatusManager()) {
        ShowMessage(nullptr, kMsgStatusManagerMissing);
        return fail();
    }

    ZeroSettings(m_settings);
    LoadSettings(m_settings);
    // Lets ExitInstance save; before this point the settings are zeros and would overwrite the
    // stored ones.
    m_settingsRead = TRUE;
    ResetPrinterCaps(m_settings);
    DetectFonts();

    if (!m_printerList.LoadPrinterModels())
        return fail();
    if (!m_printerList.BuildPrinterList())
        return fail();

    CString name;
    try {
        name = m_settings.printerName;
        if (!m_printerList.ChoosePrinter(name))
            return fail();
    } catch (CException* error) {
        error->ReportError(MB_OK);
        error->Delete();
        return fail();
    } catch (const std::bad_alloc&) {
        CMemoryException error;
        error.ReportError(MB_OK);
        return fail();
    }
    // Takes over the name as ChoosePrinter left it, before the capabilities are asked for by that
    // name.
    quillon::Cp932CopyBounded(m_settings.printerName, sizeof m_settings.printerName, name.Str());
    m_printerList.GetPrinterCaps(m_settings.printerName, &m_settings.printerCaps);
    DeriveFeatures(m_settings, kModeStandard);
    ResetPrintOptions(m_settings, kModeStandard);
    CreateFonts();

    const WindowHooks& hooks = GetWindowHooks();
    if (m_pMainDlg == nullptr && hooks.createPanel)
        m_pMainDlg = hooks.createPanel();
    if (m_pMainDlg == nullptr)
        return FALSE;
    m_mainWindow = hooks.panelWindow ? hooks.panelWindow(m_pMainDlg) : nullptr;
    m_pMainWnd = m_mainWindow != nullptr ? CWnd::FromHandlePermanent(m_mainWindow) : nullptr;
    if (m_mainWindow != nullptr)
        ShowWindow(m_mainWindow, SW_SHOW);
    m_started = TRUE;
    return TRUE;
}

int CReprintApp::ExitInstance() {
    if (m_statusClient.IsLoaded())
        m_statusClient.UnloadStatusManager();
    if (m_settingsRead)
        SaveSettings(m_settings);
    CloseInstanceMutex();
    int code = CWinApp::ExitInstance();
    // A second start that raised the first did its job; any other start that ended early failed.
    return m_started || m_raisedFirstInstance ? code : kStartFailedExitCode;
}

int CReprintApp::ShowMessage(HWND owner, const char* text) {
    if (text == nullptr)
        return IDCANCEL;
    char caption[64] = {};
    wsprintfA(caption, "%s%s", kProgramTitle, kMessageTitleBlank);
    if (lstrcmpA(text, kShowAllTrigger) == 0) {
        for (int i = 0; i < kMessageCount; ++i)
            MessageBoxA(i <= 2 ? nullptr : owner, kMessageTable[i].text, caption,
                        kMessageTable[i].style);
        return IDCANCEL;
    }
    // The text doubles as the key: its row supplies the style. A text without a row shows nothing
    // and returns IDCANCEL, just like a pressed Cancel.
    for (const MessageRow& row : kMessageTable)
        if (lstrcmpA(row.text, text) == 0)
            return MessageBoxA(owner, row.text, caption, row.style);
    return IDCANCEL;
}

BOOL CReprintApp::CreateHiddenFrame() {
    const WindowHooks& hooks = GetWindowHooks();
    if (m_pHiddenFrame == nullptr) {
        m_pHiddenFrame = hooks.createFrame ? hooks.createFrame() : nullptr;
        if (m_pHiddenFrame == nullptr)
            return FALSE;
    }
    HWND owner =
        m_pMainDlg != nullptr && hooks.panelWindow ? hooks.panelWindow(m_pMainDlg) : nullptr;
    if (hooks.loadFrame)
        hooks.loadFrame(m_pHiddenFrame, owner);
    HWND frame = hooks.frameWindow ? hooks.frameWindow(m_pHiddenFrame) : nullptr;
    if (frame != nullptr)
        ShowWindow(frame, SW_HIDE);
    return TRUE;
}
