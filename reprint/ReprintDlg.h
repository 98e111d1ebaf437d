#pragma once
// CReprintDlg: vellum's main window, a modeless dialog from template 130 laid out like a
// copier's control panel. The printer key and name, the option key, the mode keys and the
// document list above; the black display with the refresh key and the finishing functions
// below left; the keypad with Start, exit and help below right.
//
// The panel's work is spread over files by concern: ReprintDlg.cpp (construction, printer
// choice, feature keys, columns), PanelLayout.cpp (look and placement), PanelEvents.cpp (status
// events and window behaviour), PanelDocuments.cpp (the document list and its keys),
// PanelCommands.cpp (keypad, toggles, option menu, help, progress) and ReprintRequests.cpp (what
// Start and Delete send).

#include "classlib/Dialog.h"
#include "classlib/Gdi.h"
#include "classlib/Menu.h"
#include "reprint/AppSettings.h"
#include "reprint/DocListCtrl.h"
#include "reprint/PanelControls.h"
#include "reprint/PanelIds.h"
#include "reprint/PrintOrder.h"

class CPrinterList;
class CProgressDlg;
class CStatusClient;

class CReprintDlg : public CDialog {
public:
    explicit CReprintDlg(CWnd* pParent = nullptr);
    ~CReprintDlg() override;

    using CDialog::Create;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // FALSE when the constructor could not make the window (or the hidden frame).
    BOOL IsCreated() const { return m_bCreated; }

    // Accessors into the application object.
    AppSettings* GetSettings();
    PrintOptions* GetPrintOptions();
    PrinterCaps* GetCurrentCaps();
    FeatureFlags* GetFeatureFlags();
    CPrinterList* GetPrinterList();
    CStatusClient* GetStatusClient();

    // Construction and state.
    static int GetTextWidth(CDC* dc, CFont* font, LPCSTR text, int length);
    LPCSTR FitTextToControl(CWnd* control, LPCSTR text);
    void SelectPrinter(LPCSTR name);
    void ResetDocumentChoice(DWORD mode);
    void UpdateFeatureButtons();
    void RefreshPrinterCaps();
    void SetupColumns();
    void ConnectStatusManager();

    // Status events and window behaviour.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnStatusMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RequestRefresh(BOOL moveFocus);
    void UpdateRefreshButton();
    BOOL IsStatusLimited();
    void RefreshDocumentList();
    void FillDocumentList();
    void UpdateListButtons();
    void UpdateMoveKeys(DWORD id);
    void UpdateJobSeparateKey();
    void ClearDocumentInfo();
    void ShowModeKeys();
    void ShowFunctionKeys();
    void SetControlState(CWnd* control, BOOL enabled, BOOL shown, BOOL forced);
    void FocusControlOrNext(CWnd* control);
    void FocusNextControl(CWnd* control);
    void CloseMainPanel();

    // Keypad, toggles, option menu, help and progress.
    void ShowDocumentInfo();
    void ShowPrinterStatus();
    void UpdateSettingLamps();
    void EnterCopiesDigit(int digit);
    void ShowOptionMenu(const RECT& rect, BOOL fromKey);
    void ApplyAlwaysOnTop();
    void ShowProgress();
    void CloseProgress(BOOL success);
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // Reprint and delete requests (ReprintRequests.cpp).
    void StartReprint();
    void SendReprintRequests();
    void DeleteDocuments();

    // The Start refresh. StartReprint calls AwaitStartRefresh once statmon has accepted its
    // refresh request: the refresh key goes dark and the progress dialog starts its wait. Only
    // an answer to an awaited refresh sends anything; Escape in the progress dialog abandons it,
    // and a dropped or unanswered one ends the reprint with message #5 (EndStartRefresh).
    void AwaitStartRefresh();
    BOOL IsAwaitingStartRefresh() const { return m_bAwaitingStartRefresh; }
    void EndStartRefresh(BOOL report);

    // Read by tests and the progress dialog.
    int GetModeId() const { return m_nModeId; }
    int GetFunctionId() const { return m_nFunctionId; }
    CProgressDlg* GetProgressDlg() const { return m_pProgressDlg; }
    CDocListCtrl& GetDocumentList() { return m_listDocuments; }
    CPanelButton* GetKey(UINT id);

    // The cancel flag of the printer choice, one for the whole program.
    static BOOL s_bPrinterChoiceCancelled;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSetFont(CFont* pFont) override;
    void PostNcDestroy() override;
    void OnOK() override;
    void OnCancel() override;

    // Window messages.
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnClose();
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    int OnCreate(LPCREATESTRUCTA cs);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL ending);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnNcRButtonDown(UINT hitTest, CPoint point);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    LRESULT OnStartRefreshTimeout(WPARAM wParam, LPARAM lParam);
    void OnListClick(NMHDR* header, LRESULT* result);

    // Commands.
    void OnModeKey(UINT id);
    void OnFunctionKey(UINT id);
    void OnSelectKey(UINT id);
    void OnPrinterKey();
    void OnStartKey();
    void OnExitKey();
    void OnRefreshKey();
    void ShowPageRange();
    void ToggleCollate();
    void ToggleJobSeparation();
    void OnDigitKey(UINT id);
    void ResetPanel();
    void ReleaseAllDocuments();
    void MoveDocumentUp();
    void MoveDocumentDown();
    void OnOptionKey();
    void ToggleAlwaysOnTop();
    void ToggleDeleteAfterPrint();
    void OpenHelp();
    void OnVersionCommand();

private:
    // Look and layout (PanelLayout.cpp), in the order OnInitDialog runs them.
    void LoadPanelPictures();
    void ApplyColours();
    void ScaleToPanelSize();
    void PlaceWindow();
    void TrimSystemMenu();
    void SetWindowIcons();
    void SetPanelPictures();
    void LayOutFrameAndList();
    void LoadKeyPictures();
    void LayOutDisplay();
    void LayOutFinishingArea();
    void LayOutPrinterList();
    void LayOutRefreshKey();

    void RebuildForPrinter();
    void OnRenameNotice();
    void OnPrinterListNotice(UINT code);
    void PressOnFocus(CPanelButton& key, LPDRAWITEMSTRUCT dis, int currentId);
    void SetCollatePicture(LPDRAWITEMSTRUCT dis);
    void SetJobSeparationPicture(LPDRAWITEMSTRUCT dis);
    void MoveSelectedDocument(BOOL up);
    void SetFunctionKeyPictures();
    void SaveSettingsOnce();
    CWnd* Item(UINT id) const { return GetDlgItem(static_cast<int>(id)); }
    BOOL HasPrinter() const;
    BOOL IsJobCombine() const { return m_nModeId == static_cast<int>(IDC_MODE_JOB_COMBINE); }

public:
    // State, in this order.
    BOOL m_bFilling = FALSE;
    BOOL m_bCopiesFresh = FALSE;
    DWORD m_dwLastStamp = 0;
    PrintOptions m_reprintOptions{};
    PrinterCaps m_reprintCaps{};
    int m_nReprintModeId = 0;
    DWORD m_reprintOrder[PrintOrder::kSlots]{};
    DWORD m_nReprintCount = 0;
    BOOL m_bAllSeparable = FALSE;

protected:
    CMenu m_menuOption;
    CProgressDlg* m_pProgressDlg = nullptr;
    int m_nModeId = static_cast<int>(IDC_MODE_STANDARD);
    int m_nFunctionId = static_cast<int>(IDC_FUNCTION_COLLATE);
    int m_nSelectId = static_cast<int>(IDC_SELECT_3);
    BOOL m_bAwaitingStartRefresh = FALSE;
    BOOL m_bCreated = FALSE;

    // Panel pictures, loaded by the constructor; they live as long as the panel.
    HBITMAP m_hLowerPanel = nullptr;
    HBITMAP m_hDisplayFrame = nullptr;
    HBITMAP m_hSettingsWindow = nullptr;
    HBITMAP m_hFrameLeft = nullptr;
    HBITMAP m_hFrameTop = nullptr;
    HBITMAP m_hFrameRight = nullptr;
    HBITMAP m_hFrameBottom = nullptr;
    CBrush m_brushBack;
    HICON m_hIconSizes[8]{}; // icon 128 at 16, 18, 24, 25, 30, 32, 36 and 48 pixels
    HICON m_hIconDefault = nullptr;
    HICON m_hLamps[3]{};
    HICON m_hCaptions[4]{}; // icons 151, 152, 258 and 150

    // Member controls, in the order DoDataExchange binds them.
    CPanelButton m_keySelect[4]; // 1311 to 1314, never bound
    CStatic m_lampCollate;
    CStatic m_lampJobSeparate;
    CPanelButton m_toggleJobSeparate;
    CPanelButton m_toggleCollate;
    CButton m_buttonCancel;
    CPanelComboBox m_comboPrinters;
    CPanelButton m_keyJobSeparate;
    CPanelButton m_keyCollate;
    CPanelButton m_keyRefresh;
    CPanelButton m_keyReset;
    CPanelButton m_keyStart;
    CPanelButton m_keyExit;
    CColorStatic m_textCopyUnit;
    CColorStatic m_textCopy;
    CColorStatic m_textStatus;
    CColorStatic m_textDocPage;
    CColorStatic m_textDocNum;
    CColorStatic m_textDocName;
    CStatic m_captionHelp;
    CStatic m_captionStart;
    CStatic m_captionExit;
    CColorStatic m_textPrinterName;
    CStatic m_pictureSettings;
    CStatic m_pictureDisplay;
    CStatic m_pictureAnchor;
    CStatic m_frameLeft;
    CStatic m_frameTop;
    CStatic m_frameRight;
    CStatic m_frameBottom;
    CStatic m_pictureLower;
    CBackPanel m_backPanel;
    CPanelButton m_keyPrinter;
    CPanelButton m_keyOption;
    CPanelButton m_keyPageRange;
    CPanelButton m_keyMoveUp;
    CPanelButton m_keyMoveDown;
    CPanelButton m_keyRelease;
    CPanelButton m_keyDelete;
    CPanelButton m_keyStandard;
    CPanelButton m_keyJobCombine;
    CPanelButton m_keyDigits[11]; // 1101 to 1111
    CPanelButton m_keyHelp;
    CDocListCtrl m_listDocuments;

    char m_fitBuffer[260]{};
};

class CReprintApp;
// The application object, and its panel (NULL when there is none).
CReprintApp* PanelApp();
CReprintDlg* GetMainPanel();

// Posted by the close road when the frame will not end the panel itself.
inline constexpr UINT UM_DESTROY_PANEL = WM_USER + 25;
