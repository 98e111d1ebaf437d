#include "tools/quillon-web/ExtensionSet.h"

#include <strings.h>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/modules/Modules.h"

namespace quillon::web {

namespace {

template <typename T> T EntryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

namespace {

// What the host knows of the extensions' calls. lanternx asks the printer for fresh values, and
// waits for the answer, before the reads of its status, cookie and configuration pages; the
// other pages of lanternx and every page of the other three only read.
void SetBlockingRule(Extension& extension) {
    if (strcasecmp(extension.fileName.c_str(), "lanternx.dll") == 0) {
        extension.mayBlock = true;
        extension.quickCommands = {"",        "Default", "SendingJob", "CallHTML", "PrinterSpec",
                                   "LoadImg", "SpcImg"};
    }
}

} // namespace

bool MayBlock(const Extension& extension, std::string_view method, std::string_view query) {
    if (!extension.mayBlock)
        return false;
    // The command is the query's first word for a GET, the whole query for a POST; other
    // spellings ("MfcISAPICommand=...") are left to the pool.
    std::string_view command = query;
    if (method != "POST")
        command = query.substr(0, query.find_first_of("?&"));
    for (const std::string& quick : extension.quickCommands) {
        if (quick.size() == command.size() &&
            strncasecmp(quick.data(), command.data(), command.size()) == 0)
            return false;
    }
    return true;
}

const std::vector<std::string>& ExtensionSet::KnownNames() {
    static const std::vector<std::string> names = {"lantern.dll", "lanternx.dll",
                                                   "lanternguide.dll", "lanternpix.dll"};
    return names;
}

void ExtensionSet::LoadAll(std::ostream& log) {
    for (const std::string& name : KnownNames()) {
        HMODULE module = LoadLibraryA(name.c_str());
        if (!module) {
            log << "quillon-web: cannot load " << name << " from " << quillon::LibraryDir()
                << " (error " << GetLastError() << ")\n";
            continue;
        }
        auto version = EntryPoint<PFN_GETEXTENSIONVERSION>(module, kGetExtensionVersionName);
        auto proc = EntryPoint<PFN_HTTPEXTENSIONPROC>(module, kHttpExtensionProcName);
        HSE_VERSION_INFO info{};
        if (!version || !proc || !version(&info)) {
            log << "quillon-web: " << name << " refused to start; not served\n";
            FreeLibrary(module);
            continue;
        }
        Extension extension{name, module, proc};
        SetBlockingRule(extension);
        m_extensions.push_back(std::move(extension));
    }
}

ExtensionSet::~ExtensionSet() {
    for (Extension& e : m_extensions)
        FreeLibrary(e.module);
}

const Extension* ExtensionSet::Find(std::string_view fileName) const {
    for (const Extension& e : m_extensions)
        if (e.fileName.size() == fileName.size() &&
            strncasecmp(e.fileName.c_str(), fileName.data(), fileName.size()) == 0)
            return &e;
    return nullptr;
}

} // namespace quillon::web
