#pragma once
// A machine of the test's own with vellum's application object (fonts made, status client
// connected to one printer of stored documents) and a plain window to hold the part under test.

#include <memory>
#include <string>
#include <vector>

#include "classlib/Wnd.h"
#include "reprint/ReprintApp.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {

class PartsTest : public VellumTest {
protected:
    static constexpr char kPrinter[] = "Counter";

    void SetUp() override;
    void TearDown() override;

    // Publishes the stored documents and lets the status client read them.
    void Publish(const std::vector<SpoolInfoEntry>& documents);
    // Handles what the queue holds now.
    static void Pump();
    // Writes the window to a PNG file in the build tree.
    static void WritePng(HWND window, const std::string& name);

    std::unique_ptr<CReprintApp> m_app;
    CWnd m_host;
};

// Writes the base window with another top-level window over it, each where it stands on the
// screen, to a PNG file in the build tree.
void WriteStackPng(HWND base, HWND over, const std::string& name);

// A plain top-level window that counts what it receives, by message number; of the dialog
// class "#32770" when asked, as the main panel is.
HWND MakeRecordingWindow(const char* title, bool dialogClass = false);
int ReceivedCount(HWND window, UINT message);
// The WM_COMMAND notifications of one code it received.
int CommandCount(HWND window, WORD code);
void ForgetRecordingWindows();

} // namespace vellum::testing
