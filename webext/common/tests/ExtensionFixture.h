#pragma once
// One of the built extensions, loaded as the host loads it, over a machine root of the test's
// own with printers known to statmon.

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"
#include "shared/StatusItems.h"
#include "webext/common/HttpExtension.h"
#include "webext/common/tests/FakeRequest.h"

namespace quillon::webext::testing {

class ExtensionFixture {
public:
    // moduleName as the host names it: "LANTERN.DLL".
    explicit ExtensionFixture(const char* moduleName);
    ~ExtensionFixture();

    void AddPrinter(const std::string& name, const status::PrinterStatusWords& words,
                    DWORD spooler = 0, DWORD job = 0);
    // Runs one GET; the request keeps what came back.
    DWORD Get(FakeRequest& request);

    quillon::testing::TempRoot m_root;
    HMODULE m_module = nullptr;
    PFN_GETEXTENSIONVERSION m_version = nullptr;
    PFN_HTTPEXTENSIONPROC m_proc = nullptr;
};

// A query argument as a browser sends it: every byte but letters and digits as %hh.
std::string QueryEncode(const std::string& text);

// The folder of the golden pages beside the test's sources.
std::string GoldenPath(const char* folder, const std::string& name);

} // namespace quillon::webext::testing
