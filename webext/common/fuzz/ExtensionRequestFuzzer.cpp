// One request through a built extension as the host hands it over: the query text and the POST
// body go through dispatch, binding and the command's handler. QUILLON_FUZZ_MODULE names the
// library; the machine root holds two printers known to the spooler and to statmon.
//
// Input: the first byte chooses GET or POST and how the body arrives; the bytes up to the first
// NUL are the query, the rest the body.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/FakeRequest.h"
#include "webext/common/tests/SuiteSetup.h"

// lanternx pauses a second before it asks statmon for a refresh; the pause changes nothing a
// request can reach, and would leave the fuzzer a run a second.
void Sleep(DWORD) {}

namespace {

quillon::webext::testing::ExtensionFixture* g_extension;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace quillon::webext::testing;
    // Lives as long as the process, so that its root and the loaded library do too.
    g_extension = new ExtensionFixture(QUILLON_FUZZ_MODULE);
    Check(g_extension->m_proc != nullptr);
    g_extension->AddPrinter("Demo Laser", {0, 0, 1});
    InstallPrinter("Demo Laser", "Qor Scribeline 742V");
    g_extension->AddPrinter("\x8c\x6f\x97\x9d\x95\x94 Scribeline 761N", {0x10, 0, 0}, 1, 1);
    InstallPrinter("\x8c\x6f\x97\x9d\x95\x94 Scribeline 761N", "Qor Scribeline 761N",
                   "\\\\server\\queue");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::uint8_t mode = data[0];
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t nul = rest.find('\0');
    std::string query = rest.substr(0, nul);
    std::string body = nul == std::string::npos ? "" : rest.substr(nul + 1);

    // Part of the body with the headers and the rest in small reads, as a slow client sends it.
    std::vector<DWORD> reads;
    if (mode & 2) {
        DWORD step = 1 + (mode >> 4);
        for (DWORD sent = 0; sent < body.size(); sent += step)
            reads.push_back(step);
    }
    quillon::webext::testing::FakeRequest request((mode & 1) ? "POST" : "GET", query, body, reads);
    DWORD result = g_extension->Get(request);
    Check(result == HSE_STATUS_SUCCESS || result == HSE_STATUS_SUCCESS_AND_KEEP_CONN ||
          result == HSE_STATUS_ERROR);
    return 0;
}
