#pragma once
// The main panel on a machine of the test's own: printers, models, statmon items and stored
// documents set up first, then vellum's real start-up opens the panel, and the test drives it
// through the message queue as a person would.

#include <functional>
#include <memory>
#include <string>

#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {

class PanelTest : public VellumTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A printer of model "LX" (VaultSupport 7, VaultSupportCJ 7) that statmon knows as ready,
    // with UserAuthority 7 so that every stored document is listed.
    void AddReadyPrinter(const std::string& name, DWORD vaultSupport = 7, DWORD vaultSupportCJ = 7);
    // The settings a former run left: this printer, the panel at its default place.
    void StoreSettings(const std::string& printer, LONG x = 227, LONG y = 209);
    // PrinterStatus with its third word (bit 0 clear: the printer reports an error).
    void SetPrinterStatus(const std::string& name, DWORD third);
    // Start-up as the program runs it; the panel, or NULL.
    CReprintDlg* Start();
    // Handles what the queue holds, as the program's loop would (dialog keys included), until
    // the condition holds or the time is up; true when it held.
    bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 3000);
    // Handles what arrives within the time.
    void PumpFor(int milliseconds);
    // Ends the panel through its close road and waits for its window to go.
    void ClosePanel();

    HWND Panel() const;
    HWND Control(UINT id) const;
    bool Visible(UINT id) const;
    bool Enabled(UINT id) const;
    std::string Text(UINT id) const;
    RECT ClientRectOf(UINT id) const;
    // A click in the middle of the control, handled before it returns.
    void ClickControl(UINT id);
    // The normal picture of a panel key.
    HBITMAP KeyPicture(UINT id) const;
    // The row count and the document id of each row of the list.
    std::vector<DWORD> ListIds() const;
    // Writes the whole panel window to a PNG file in the build tree.
    void WritePng(const std::string& name);

    std::unique_ptr<CReprintApp> m_app;
    CReprintDlg* m_panel = nullptr;
};

} // namespace vellum::testing
