#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/User.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"

namespace quillon::statmon::testing {

using namespace quillon::status;

// A fresh machine root with a created store and helpers to fill it.
class StatmonTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Puts back what a test may have changed for the whole process.
    void TearDown() override;

    void AddPrinter(const std::string& name);
    void SetItem(const std::string& printer, const char* item, const std::string& value,
                 const std::string& user = "");
    std::string Item(const std::string& printer, const char* item, const std::string& user = "");
    void SetDword(const std::string& printer, const char* item, DWORD value,
                  const std::string& user = "");
    void SetDocuments(const std::string& printer, const std::vector<SpoolInfoEntry>& documents);
    std::vector<SpoolInfoEntry> Documents(const std::string& printer);
    std::vector<JobEntry> Queue(const std::string& printer);
    void SetSettings(const std::string& printer, DWORD delayMs, bool answers);

    // A session on the printer; fails the test when it cannot be opened.
    DWORD Open(const std::string& printer, DWORD mode = 11);

    static SpoolInfoEntry Document(DWORD id, const std::string& name, const std::string& owner,
                                   DWORD pages = 10, DWORD flags = kDocumentListed);
    static JobEntry Job(DWORD id, const std::string& name, const std::string& owner);
    // The OS user of this process, as sessions see it.
    static std::string Me();

    quillon::testing::TempRoot m_root;
    StatusStore m_store;
};

// A window of the test thread that collects what is posted to it.
class MessageWindow {
public:
    MessageWindow();
    ~MessageWindow();
    HWND Handle() const { return m_window; }
    // Pumps until a message of that number arrives or the time is up; true when it arrived.
    bool WaitFor(UINT message, int timeoutMs);
    // Removes and counts the messages of that number now queued.
    int Drain(UINT message);

private:
    HWND m_window = nullptr;
};

// Runs the store-writer helper: each (item, hex value) pair is one write in a process of its
// own; returns the helper's exit code.
int RunWriter(const std::string& printer,
              const std::vector<std::pair<std::string, std::string>>& writes);
std::string Hex(const std::string& bytes);

ReprintRequest Request(DWORD documentId, DWORD code, DWORD copies = 1, DWORD first = 0,
                       DWORD last = 0);
DWORD Send(DWORD session, const ReprintRequest& request);

} // namespace quillon::statmon::testing
