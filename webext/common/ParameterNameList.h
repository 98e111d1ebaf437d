#pragma once
// The names (and defaults) of a command's parameters, parsed once from its parameter-name row
// such as "wOffset=0 wImgID='a b'".

#include <string>
#include <vector>

#include "webext/common/CommandTable.h"
#include "webext/common/DispatchCode.h"

namespace quillon::webext {

struct ParameterName {
    std::string name;
    bool hasDefault = false;
    std::string defaultText; // kept for string parameters, which point into it
    Argument defaultValue;
};

class ParameterNameList {
public:
    // Parses the row's text against the command's type string; Ok or the dispatch code that the
    // row's fault gives (wrong parameter count, bad parameter, quoting error).
    DispatchCode Parse(LPCSTR rowText, LPCSTR argTypes);

    const std::vector<ParameterName>& Names() const { return m_names; }
    std::size_t RequiredCount() const { return m_required; }

private:
    std::vector<ParameterName> m_names;
    std::size_t m_required = 0;
};

} // namespace quillon::webext
