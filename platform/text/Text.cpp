#include "platform/text/Text.h"

#include <cstring>

#include "platform/text/Cp932.h"

namespace {

bool IsLead(char c) {
    return quillon::IsCp932LeadByte(static_cast<BYTE>(c));
}

// The width of the character at p: a lead byte followed by the terminator is a single byte, so
// that a scan never steps past the end.
int CharWidth(const char* p) {
    return (IsLead(p[0]) && p[1] != '\0') ? 2 : 1;
}

char FoldLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char FoldUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

template <char (*Fold)(char)> LPSTR ConvertCase(LPSTR text) {
    auto value = reinterpret_cast<ULONG_PTR>(text);
    if ((value >> 16) == 0) {
        return reinterpret_cast<LPSTR>(
            static_cast<ULONG_PTR>(static_cast<BYTE>(Fold(static_cast<char>(value & 0xFF)))));
    }
    for (char* p = text; *p != '\0';) {
        int width = CharWidth(p);
        if (width == 1) {
            *p = Fold(*p);
        }
        p += width;
    }
    return text;
}

} // namespace

BOOL IsDBCSLeadByte(BYTE testChar) {
    return quillon::IsCp932LeadByte(testChar) ? TRUE : FALSE;
}

int lstrlenA(LPCSTR string) {
    return string == nullptr ? 0 : static_cast<int>(std::strlen(string));
}

int lstrcmpA(LPCSTR string1, LPCSTR string2) {
    if (string1 == nullptr || string2 == nullptr) {
        return (string1 == string2) ? 0 : (string1 == nullptr ? -1 : 1);
    }
    int r = std::strcmp(string1, string2);
    return (r > 0) - (r < 0);
}

int lstrcmpiA(LPCSTR string1, LPCSTR string2) {
    if (string1 == nullptr || string2 == nullptr) {
        return (string1 == string2) ? 0 : (string1 == nullptr ? -1 : 1);
    }
    // Both strings are walked character by character; only single-byte characters are folded,
    // so a second byte that happens to be a letter ('A' in 0x82 0x41) keeps its case.
    const char* a = string1;
    const char* b = string2;
    for (;;) {
        int width = CharWidth(a);
        bool sameShape = CharWidth(b) == width;
        for (int i = 0; i < width; ++i) {
            BYTE ca = static_cast<BYTE>(width == 1 ? FoldLower(a[i]) : a[i]);
            BYTE cb = static_cast<BYTE>((sameShape && width == 2) ? b[i] : FoldLower(b[i]));
            if (ca != cb) {
                return ca < cb ? -1 : 1;
            }
            if (ca == 0) {
                return 0;
            }
        }
        if (!sameShape) {
            // Only a lead byte just before a's terminator gets here: a is the shorter.
            return -1;
        }
        a += width;
        b += width;
    }
}

LPSTR lstrcpyA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    std::memmove(destination, source, std::strlen(source) + 1);
    return destination;
}

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength) {
    if (destination == nullptr || maxLength <= 0) {
        return destination;
    }
    if (source == nullptr) {
        destination[0] = '\0';
        return destination;
    }
    int i = 0;
    for (; i < maxLength - 1 && source[i] != '\0'; ++i) {
        destination[i] = source[i];
    }
    destination[i] = '\0';
    return destination;
}

LPSTR lstrcatA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    std::memmove(destination + std::strlen(destination), source, std::strlen(source) + 1);
    return destination;
}

LPSTR CharLowerA(LPSTR text) {
    return text == nullptr ? nullptr : ConvertCase<FoldLower>(text);
}

LPSTR CharUpperA(LPSTR text) {
    return text == nullptr ? nullptr : ConvertCase<FoldUpper>(text);
}

LPSTR CharNextA(LPCSTR current) {
    if (current == nullptr) {
        return nullptr;
    }
    if (*current == '\0') {
        return const_cast<LPSTR>(current);
    }
    return const_cast<LPSTR>(current + CharWidth(current));
}
