// The list records statmon holds for a printer ("SpoolerQueue", "PrinterBinConfig",
// "PrinterOptConfig", "PrinterFontInfo"), any bytes at all, read back by the job page, the
// status cookies and the configuration page of a built extension (QUILLON_FUZZ_MODULE).
//
// Input: the first byte picks the page; then each record in that order as a 16-bit length
// (little-endian, cut to what is left) and its bytes; a record the input does not reach is
// written empty.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"
#include "shared/StatusItems.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/FakeRequest.h"
#include "webext/common/tests/SuiteSetup.h"

// lanternx pauses a second before a refresh; nothing a request reaches depends on the pause.
void Sleep(DWORD) {}

namespace {

constexpr char kPrinter[] = "Demo Laser";
const char* const kRecords[] = {quillon::status::kSpoolerQueue, quillon::status::kPrinterBinConfig,
                                quillon::status::kPrinterOptConfig,
                                quillon::status::kPrinterFontInfo};
const char* const kPages[] = {"SendingJob?Demo+Laser", "StatusCookies?Demo+Laser",
                              "PrinterConfiguration?Demo+Laser", "PrinterInfo?Demo+Laser"};

// All live as long as the process.
quillon::webext::testing::ExtensionFixture* g_extension;
quillon::statmon::StatusStore* g_store;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace quillon::webext::testing;
    g_extension = new ExtensionFixture(QUILLON_FUZZ_MODULE);
    Check(g_extension->m_proc != nullptr);
    g_extension->AddPrinter(kPrinter, {0, 0, 1});
    InstallPrinter(kPrinter, "Qor Scribeline 742V");
    g_store = new quillon::statmon::StatusStore;
    Check(quillon::statmon::StatusStore::Open(g_store, true) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char* page = kPages[data[0] % std::size(kPages)];
    std::size_t at = 1;
    for (const char* name : kRecords) {
        const quillon::statmon::ItemInfo& item = *quillon::statmon::FindItem(name);
        std::size_t length = 0;
        if (at + 2 <= size) {
            length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            at += 2;
        }
        std::string value(reinterpret_cast<const char*>(data) + at, length);
        at += length;
        // The store may refuse a value; the page then reads what was there before.
        g_store->WriteItem(kPrinter, item, "", value);
    }
    quillon::webext::testing::FakeRequest request("GET", page);
    DWORD result = g_extension->Get(request);
    Check(result == HSE_STATUS_SUCCESS || result == HSE_STATUS_SUCCESS_AND_KEEP_CONN ||
          result == HSE_STATUS_ERROR);
    return 0;
}
