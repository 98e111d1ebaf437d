#pragma once
// The four known extensions, loaded from the install's library folder once at start.

#include <ostream>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "webext/common/HttpExtension.h"

namespace quillon::web {

struct Extension {
    std::string fileName; // as URLs name it: "lantern.dll"
    HMODULE module = nullptr;
    PFN_HTTPEXTENSIONPROC proc = nullptr;
};

class ExtensionSet {
public:
    // Loads every known extension, calls GetExtensionVersion once each and keeps those that
    // answer TRUE; failures are reported to log, one line each.
    void LoadAll(std::ostream& log);
    ~ExtensionSet();

    // The loaded extension of that file name (compared without case); NULL for none.
    const Extension* Find(std::string_view fileName) const;
    std::size_t Count() const { return m_extensions.size(); }

    static const std::vector<std::string>& KnownNames();

private:
    std::vector<Extension> m_extensions;
};

} // namespace quillon::web
