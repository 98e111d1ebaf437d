#pragma once
// vellum's application object: the one running instance, start-up and shut-down, and what every
// window of the program shares (settings, status client, printer list, fonts, message boxes).

#include "classlib/Dialog.h"
#include "classlib/Gdi.h"
#include "classlib/WinApp.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"
#include "reprint/AppSettings.h"
#include "reprint/OsVersion.h"
#include "reprint/PrinterList.h"
#include "reprint/StatusClient.h"

class CReprintDlg;
class CMainFrame;

class CReprintApp : public CWinApp {
public:
    CReprintApp();
    ~CReprintApp() override;
    CReprintApp(const CReprintApp&) = delete;
    CReprintApp& operator=(const CReprintApp&) = delete;

    BOOL InitInstance() override;
    int ExitInstance() override;

    int ShowMessage(HWND owner, const char* text);

    BOOL CreateInstanceMutex();
    void ActivatePreviousInstance();
    void CloseInstanceMutex();

    void DetectFonts();
    void CreateFonts();
    BOOL CreateFaceFont(CFont* font, int tenths, DWORD face);

    static void SetFontRecursive(CWnd* window, CFont* font, BOOL redraw);
    static void SetDialogFont(CDialog* dialog, CFont* font, BOOL redraw);
    static void FitDialog(CDialog* dialog, int cx, int cy, BOOL caption);
    // The same on window handles, for windows without a class-library object.
    static void SetFontRecursive(HWND window, HFONT font, BOOL redraw);
    static void SetDialogFont(HWND dialog, HFONT font, BOOL redraw);
    static void FitDialog(HWND dialog, int cx, int cy, BOOL caption);
    void ClipOrCenterRectToMonitor(RECT* rect, UINT flags) const;
    void ClipOrCenterWindowToMonitor(HWND window, UINT flags) const;

    BOOL CreateHiddenFrame();
    // The frame's end: it deletes itself, the application forgets it.
    void ForgetHiddenFrame() { m_pHiddenFrame = nullptr; }
    // The version dialog, modal with no parent.
    void ShowAboutDialog();

    AppSettings* GetSettings() { return &m_settings; }
    PrintOptions* GetPrintOptions() { return &m_settings.printOptions; }
    PrinterCaps* GetCurrentCaps() { return &m_settings.printerCaps; }
    FeatureFlags* GetFeatureFlags() { return &m_settings.featureFlags; }

    CStatusClient& GetStatusClient() { return m_statusClient; }
    CPrinterList& GetPrinterList() { return m_printerList; }
    const COsVersion& GetOsVersion() const { return m_version; }
    CFont* GetNormalFont() const { return m_pNormalFont; }
    CFont* GetLargeFont() const { return m_pLargeFont; }
    HANDLE GetInstanceMutex() const { return m_hInstanceMutex; }
    BOOL SettingsWereRead() const { return m_settingsRead; }
    CReprintDlg* GetMainDlg() const { return m_pMainDlg; }
    // The panel registers itself while it is being built, before its constructor returns.
    void SetMainDlg(CReprintDlg* panel) { m_pMainDlg = panel; }
    HWND GetMainWindow() const { return m_mainWindow; }
    CMainFrame* GetHiddenFrame() const { return m_pHiddenFrame; }

    // How long start-up waits for the earlier reprint tool to take each WM_CLOSE.
    static void SetEarlierToolTimeout(UINT milliseconds);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFont* m_pNormalFont = nullptr;
    CFont* m_pLargeFont = nullptr;
    CFont m_normalFont;
    CFont m_largeFont;
    CReprintDlg* m_pMainDlg = nullptr;
    CMainFrame* m_pHiddenFrame = nullptr;
    COsVersion m_version;
    AppSettings m_settings;
    CStatusClient m_statusClient;
    CPrinterList m_printerList;
    HANDLE m_hInstanceMutex = nullptr;
    BOOL m_settingsRead = FALSE;
    HWND m_mainWindow = nullptr;
    BOOL m_started = FALSE;             // start-up reached the panel
    BOOL m_raisedFirstInstance = FALSE; // another instance runs and was brought to the front
};

// The exit status of a start-up that failed (the class library's own is 0 whatever happened).
inline constexpr int kStartFailedExitCode = 1;

inline constexpr char kInstanceMutexName[] = "VELLUM Instance";
inline constexpr char kFrameClassName[] = "VELLUMWndClass";
inline constexpr char kDialogClassName[] = "#32770";
inline constexpr char kProgramTitle[] = "Quillon リプリント2";
inline constexpr char kEarlierToolTitle[] = "Quillon リプリント";
