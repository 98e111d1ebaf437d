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
        m_extensions.push_back({name, module, proc});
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
