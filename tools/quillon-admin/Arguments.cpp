/*
 * Sorts a command's words into positionals, valued options and flags, and converts the texts and
 * numbers found in them. A command builds an Arguments from its words, checks the number of
 * positionals with Expect or ExpectAtLeast, and then reads the options by name. Bad input of any
 * of these kinds throws InputError, which RunAdmin turns into one line and exit code 2.
 */
#include <cerrno>
#include <cstdlib>

#include "platform/text/Cp932.h"
#include "tools/quillon-admin/Admin.h"

namespace quillon::admin {

// Options and positionals may be mixed freely. Words with a single dash or a plus, such as the
// -name and +name of "status bits", count as positionals, and after a bare "--" so does everything
// else.
Arguments::Arguments(const std::vector<std::string>& words,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            m_positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Splits at the first '=' only, so "--port=a=b" gives the value "a=b".
        if (size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (flags.count(name)) {
            if (value)
                throw InputError("--" + name + " takes no value");
            // A set, so a repeated flag does no harm, unlike a repeated option with a value.
            m_flags.insert(name);
        } else if (valueOptions.count(name)) {
            if (!value) {
                if (i + 1 >= words.size())
                    throw InputError("--" + name + " needs a value");
                // The next word is taken as it is, even if it starts with "--", and the increment
                // keeps the loop from reading it again.
                value = words[++i];
            }
            if (m_values.count(name))
                throw InputError("--" + name + " given twice");
            m_values[name] = *value;
        } else {
            throw InputError("unknown option --" + name);
        }
    }
}

void Arguments::Expect(size_t n, const char* usage) const {
    if (m_positionals.size() != n)
        throw InputError(std::string("usage: quillon-admin ") + usage);
}

void Arguments::ExpectAtLeast(size_t n, const char* usage) const {
    if (m_positionals.size() < n)
        throw InputError(std::string("usage: quillon-admin ") + usage);
}

std::optional<std::string> Arguments::Value(const std::string& option) const {
    auto found = m_values.find(option);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

// Asks that the option was given, not that it has text: "--name=" passes with an empty string.
std::string Arguments::Required(const std::string& option) const {
    auto value = Value(option);
    if (!value)
        throw InputError("--" + option + " is required");
    return *value;
}

// The limit counts bytes after conversion, not characters, so 255 bytes hold 127 double-byte
// characters.
std::string ToCp932(const std::string& utf8, size_t maxBytes, const std::string& what) {
    ConversionResult converted = Utf8ToCp932(utf8);
    if (!converted.ok)
        throw InputError(what + " has characters that Shift-JIS cannot hold");
    if (converted.text.size() > maxBytes)
        throw InputError(what + " is longer than " + std::to_string(maxBytes) +
                         " bytes in Shift-JIS");
    return converted.text;
}

// Does not fail, so listings can show damaged stored text. If the conversion is refused, the
// fallback works byte by byte over the whole text, and its valid double-byte characters come out
// as escapes too: byte 0x8A becomes \x8A.
std::string ToUtf8(const std::string& cp932) {
    ConversionResult converted = Cp932ToUtf8(cp932);
    if (converted.ok)
        return converted.text;
    // Show what can be shown; the rest as escapes.
    std::string text;
    for (unsigned char c : cp932) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            static const char kDigits[] = "0123456789ABCDEF";
            text += "\\x";
            text += kDigits[c >> 4];
            text += kDigits[c & 15];
        }
    }
    return text;
}

DWORD ParseNumber(const std::string& text, DWORD min, DWORD max, const std::string& what) {
    // strtoull would skip a leading space and accept a sign, turning "-1" into a huge value, so
    // these are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        throw InputError(what + " must be a number, not '" + text + "'");
    errno = 0;
    char* end = nullptr;
    // The base is chosen here, never by strtoull, so "010" is ten and not octal eight. "0x" alone
    // is too short for hexadecimal; read as decimal it stops at the x and is refused.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    // errno catches values too large for 64 bits, and the test of *end catches trailing
    // characters, as in "12k".
    if (errno != 0 || end == text.c_str() || *end != '\0')
        throw InputError(what + " must be a number, not '" + text + "'");
    if (value < min || value > max)
        throw InputError(what + " must be from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not " + text);
    // The cast loses nothing, because the value is at most max, itself a DWORD.
    return static_cast<DWORD>(value);
}

} // namespace quillon::admin
