/*
 * Turns a parameter-name row into a list of names and defaults and a count of required parameters.
 * Parse scans the row from left to right, one parameter per pass of the loop, then checks the
 * number found against the type string and finally converts the defaults that are not strings. The
 * list is meant for use only after Ok: a fault leaves the entries parsed up to that point.
 */
#include "webext/common/ParameterNameList.h"

#include <cstring>

#include "webext/common/ArgumentConversion.h"

namespace quillon::webext {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t TypeCount(LPCSTR argTypes) {
    // A type string holding only kArgNone means no parameters, not one.
    if (!argTypes || (argTypes[0] == kArgNone && argTypes[1] == '\0'))
        return 0;
    return std::strlen(argTypes);
}

} // namespace

DispatchCode ParameterNameList::Parse(LPCSTR rowText, LPCSTR argTypes) {
    m_names.clear();
    m_required = 0;
    std::string text = rowText ? rowText : "";
    std::size_t i = 0;
    bool sawDefault = false;
    while (true) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        ParameterName p;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '=')
            p.name += text[i++];
        if (i < text.size() && text[i] == '=') {
            ++i;
            p.hasDefault = true;
            if (i < text.size() && text[i] == '\'') {
                // Quotes let a default contain blanks: wImgID='a b' gives the text a b. There is
                // no escape, so the next quote closes it, and only a blank or the row's end may
                // follow.
                std::size_t close = text.find('\'', i + 1);
                if (close == std::string::npos)
                    return DispatchCode::QuotingError;
                p.defaultText = text.substr(i + 1, close - i - 1);
                i = close + 1;
                if (i < text.size() && !IsBlank(text[i]))
                    return DispatchCode::QuotingError;
            } else {
                while (i < text.size() && !IsBlank(text[i])) {
                    if (text[i] == '\'')
                        return DispatchCode::QuotingError;
                    p.defaultText += text[i++];
                }
            }
        }
        // Catches a piece such as "=5", where no name precedes the sign.
        if (p.name.empty())
            return DispatchCode::BadParameter;
        // Parameters without a default must come first, so after Ok m_required is both their count
        // and the index of the first optional one.
        if (p.hasDefault)
            sawDefault = true;
        else if (sawDefault)
            return DispatchCode::BadParameter;
        else
            ++m_required;
        m_names.push_back(std::move(p));
    }
    std::size_t types = TypeCount(argTypes);
    if (m_names.size() != types)
        return DispatchCode::WrongParameterCount;
    // The sizes are equal here, so argTypes[k] exists for each name.
    for (std::size_t k = 0; k < m_names.size(); ++k) {
        ParameterName& p = m_names[k];
        if (!p.hasDefault)
            continue;
        // Strings are handed out as copies at binding time; numbers are converted here once.
        std::string scratch = p.defaultText;
        // The conversion works on the scratch copy, so defaultText stays as parsed.
        if (argTypes[k] != kArgString)
            ConvertArgument(argTypes[k], scratch.data(), p.defaultValue);
    }
    return DispatchCode::Ok;
}

} // namespace quillon::webext
