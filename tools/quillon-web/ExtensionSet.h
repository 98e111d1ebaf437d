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
    // Calls of this extension that may wait (for a printer's answer): all of them, or only
    // those whose command is not among quickCommands.
    bool mayBlock = false;
    std::vector<std::string> quickCommands;
};

// Whether a call with that method and query may wait; such calls run on the blocking pool,
// the others on the network thread that read the request. A command the host does not know to
// be quick counts as one that may wait.
bool MayBlock(const Extension& extension, std::string_view method, std::string_view query);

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
