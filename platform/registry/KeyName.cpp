/*
 * Folds, splits and measures key names held as bytes in a possibly double-byte code page. All
 * three functions step over a lead byte together with its trail byte, since a trail byte can have
 * the value of a letter or a backslash.
 */
#include "platform/registry/KeyName.h"

#include "platform/text/Text.h"

namespace quillon::registry {

std::string FoldName(const std::string& name) {
    std::string folded(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(folded[i]);
        if (IsDBCSLeadByte(c)) {
            ++i;
            continue;
        }
        // Bytes outside a to z stay as they are, so accented letters still compare with case.
        if (c >= 'a' && c <= 'z')
            folded[i] = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

std::vector<std::string> SplitKeyPath(const char* path) {
    std::vector<std::string> parts;
    if (!path)
        return parts;
    std::string current;
    for (const char* p = path; *p; ++p) {
        // The p[1] test keeps a lead byte at the very end from carrying the loop past the
        // terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            current += p[0];
            current += p[1];
            ++p;
        } else if (*p == '\\') {
            if (!current.empty())
                parts.push_back(std::move(current));
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

// A lead byte with nothing after it counts as one character.
size_t CharacterCount(const std::string& name) {
    size_t count = 0;
    for (size_t i = 0; i < name.size(); ++i, ++count)
        if (IsDBCSLeadByte(static_cast<BYTE>(name[i])) && i + 1 < name.size())
            ++i;
    return count;
}

} // namespace quillon::registry
