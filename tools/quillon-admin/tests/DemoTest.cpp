/*
 * Runs the demo command, then reads what it made through the Win32 print calls and the status
 * session calls, the way a client program would. InstalledPrinters supplies the names,
 * OpenManagerExA turns a name into a session, and ReadList decodes list items from that session
 * until CloseManager ends it. Names and owners come back in CP932 while the command line speaks
 * UTF-8, so text is converted wherever the two meet.
 */
#include <map>
#include <set>

#include "platform/spooler/Spooler.h"
#include "platform/statmon/ItemValues.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"
#include "tools/quillon-admin/tests/AdminFixture.h"

namespace quillon::admin::testing {
namespace {

using namespace quillon::status;

struct Installed {
    std::string name;
    std::string driver;
    std::string port;
};

// The first call passes no buffer and only learns the size. With no printers that size is 0, and
// the list comes back empty, as it does when the second call fails.
std::vector<Installed> InstalledPrinters() {
    DWORD needed = 0, returned = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    std::vector<Installed> printers;
    if (needed == 0 ||
        !EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned))
        return printers;
    // The name pointers lead into buffer itself, so the strings are copied out before it is freed.
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
        printers.push_back({info[i].pPrinterName, info[i].pDriverName, info[i].pPortName});
    return printers;
}

// Asks for the size first, then fills a string of that size and decodes it. EXPECT is used because
// ASSERT cannot return from a function that has a result.
template <class Entry> std::vector<Entry> ReadList(DWORD session, const char* item) {
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterStatusA(session, item, nullptr, 0, &needed), 0u);
    std::string value(needed, '\0');
    EXPECT_EQ(
        GetPrinterStatusA(session, item, reinterpret_cast<BYTE*>(value.data()), needed, &needed),
        0u);
    return statmon::DecodeList<Entry>(value);
}

class DemoTest : public AdminTest {};

TEST_F(DemoTest, FillsAnEmptyRootThatStatmonThenServes) {
    std::string shown = Ok({"demo"});
    EXPECT_NE(shown.find("山田太郎"), std::string::npos) << shown;

    std::vector<Installed> printers = InstalledPrinters();
    ASSERT_EQ(printers.size(), 3u);
    std::set<std::string> drivers;
    int networkPorts = 0;
    std::map<std::string, int> owners;
    size_t queued = 0;
    std::set<DWORD> statuses;
    for (const Installed& printer : printers) {
        SCOPED_TRACE(Cp932ToUtf8(printer.name).text);
        drivers.insert(printer.driver);
        // Counts ports that begin with two backslashes: \\host\queue adds 1, LPT1: adds 0.
        networkPorts += printer.port.rfind("\\\\", 0) == 0;
        DWORD session = 0;
        ASSERT_EQ(OpenManagerExA(printer.name.c_str(), "demo", 10, &session), 0u);
        for (const SpoolInfoEntry& d : ReadList<SpoolInfoEntry>(session, kPrivateSpoolInfo))
            ++owners[d.owner];
        queued += ReadList<JobEntry>(session, kSpoolerQueue).size();
        EXPECT_FALSE(ReadList<FeedSlotEntry>(session, kPrinterBinConfig).empty());
        PrinterStatusWords words{};
        DWORD needed = 0;
        GetPrinterStatusA(session, kPrinterStatus, reinterpret_cast<BYTE*>(&words), 12, &needed);
        statuses.insert(words.word2);
        // Starts at zero, so a read that fills nothing fails the check below.
        DWORD memory = 0;
        GetPrinterStatusA(session, kPrinterMemory, reinterpret_cast<BYTE*>(&memory), 4, &needed);
        EXPECT_GT(memory, 0u);
        CloseManager(session);
    }
    EXPECT_EQ(drivers.size(), 3u);
    EXPECT_EQ(networkPorts, 1);
    // Checked before the lookups, since operator[] would insert a missing owner and change the
    // size.
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_GT(owners[Utf8ToCp932("山田太郎").text], 0);
    EXPECT_GT(owners[Utf8ToCp932("佐藤花子").text], 0);
    EXPECT_GT(queued, 0u);
    // Three printers and three distinct values: no two printers share a status word.
    EXPECT_EQ(statuses.size(), 3u);
    for (const std::string& driver : drivers) {
        // The driver name from its fifth character on must appear in the model list.
        std::string model = driver.substr(4);
        EXPECT_NE(Ok({"model", "list"}).find(model), std::string::npos);
    }
    // The default is an empty string, so a length above 0 means that a device entry is really set.
    char device[512] = {};
    EXPECT_GT(GetProfileStringA("windows", "device", "", device, sizeof device), 0u);
}

TEST_F(DemoTest, WhoeverRunsTheDemoMayReprintAnyDocument) {
    Ok({"demo"});
    std::string printer = InstalledPrinters().at(0).name;
    DWORD session = 0;
    ASSERT_EQ(OpenManagerExA(printer.c_str(), nullptr, 11, &session), 0u);
    auto documents = ReadList<SpoolInfoEntry>(session, kPrivateSpoolInfo);
    ASSERT_FALSE(documents.empty());
    // The demo queues jobs of its own, so the reprint is measured as one more than this count.
    size_t before = ReadList<JobEntry>(session, kSpoolerQueue).size();
    ReprintRequest request{};
    request.documentId = documents[0].id;
    request.code = kRequestReprint;
    request.copies = 1;
    ASSERT_EQ(UpdatePrinterStatusA(session, kVaultRequest, reinterpret_cast<BYTE*>(&request),
                                   sizeof request),
              0u);
    EXPECT_EQ(ReadList<JobEntry>(session, kSpoolerQueue).size(), before + 1);
    CloseManager(session);
    EXPECT_NE(Ok({"request", "list"}).find("reprint of document"), std::string::npos);
}

// One model and no printer is already enough for a refusal, and the refused run must leave no
// printer behind.
TEST_F(DemoTest, RefusesARootThatIsNotEmpty) {
    Ok({"model", "add", "Scribeline 726V"});
    Outcome outcome = Run({"demo"});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_NE(outcome.err.find("not empty"), std::string::npos);
    EXPECT_TRUE(InstalledPrinters().empty());
}

} // namespace
} // namespace quillon::admin::testing
