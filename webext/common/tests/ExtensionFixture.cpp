/*
 * Loads an extension library, finds its entry points and fills the status store that its pages
 * read. The constructor opens the store before it loads the module, and AddPrinter opens it again
 * for each printer. Get then passes a request record straight to the entry point, and the answer
 * stays in that record.
 */
#include "webext/common/tests/ExtensionFixture.h"

#include <cstdio>

#include "platform/modules/Modules.h"
#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"

namespace quillon::webext::testing {

ExtensionFixture::ExtensionFixture(const char* moduleName) {
    statmon::StatusStore store;
    EXPECT_EQ(statmon::StatusStore::Open(&store, true), 0u);
    m_module = LoadLibraryA(moduleName);
    // Fatal assertions cannot be used in a constructor, so a failed load is only recorded and the
    // test runs on with m_proc null; Get answers HSE_STATUS_ERROR then.
    EXPECT_NE(m_module, nullptr) << moduleName << " did not load";
    if (m_module) {
        m_version = reinterpret_cast<PFN_GETEXTENSIONVERSION>(
            reinterpret_cast<void*>(GetProcAddress(m_module, kGetExtensionVersionName)));
        m_proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(
            reinterpret_cast<void*>(GetProcAddress(m_module, kHttpExtensionProcName)));
    }
    EXPECT_NE(m_proc, nullptr);
}

// The module is freed in the body, before the members, m_root among them, are destroyed.
ExtensionFixture::~ExtensionFixture() {
    if (m_module)
        FreeLibrary(m_module);
}

void ExtensionFixture::AddPrinter(const std::string& name, const status::PrinterStatusWords& words,
                                  DWORD spooler, DWORD job) {
    statmon::StatusStore store;
    ASSERT_EQ(statmon::StatusStore::Open(&store, true), 0u);
    ASSERT_EQ(store.AddPrinter(name), 0u);
    ASSERT_EQ(store.WriteItem(name, *statmon::FindItem(status::kPrinterStatus), "",
                              statmon::EncodeRecord(words)),
              0u);
    ASSERT_EQ(store.WriteItem(name, *statmon::FindItem(status::kSpoolerStatus), "",
                              statmon::EncodeRecord(spooler)),
              0u);
    ASSERT_EQ(store.WriteItem(name, *statmon::FindItem(status::kJobStatus), "",
                              statmon::EncodeRecord(job)),
              0u);
}

DWORD ExtensionFixture::Get(FakeRequest& request) {
    return m_proc ? m_proc(request.Ecb()) : HSE_STATUS_ERROR;
}

std::string QueryEncode(const std::string& text) {
    std::string out;
    // The unsigned type keeps bytes from 0x80 up positive, so 0x82 prints as "%82" and fits hex
    // with its terminator.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string GoldenPath(const char* folder, const std::string& name) {
    return std::string(folder) + "/" + name + ".html";
}

} // namespace quillon::webext::testing
