#pragma once
// Expected texts are written in UTF-8 here and compared as the CP932 the resources hold.
#include <string>

#include "platform/text/Cp932.h"

inline std::string Sjis(const char* utf8) {
    return quillon::Utf8ToCp932(utf8).text;
}

inline std::string Bytes(const void* data, unsigned size) {
    return std::string(static_cast<const char*>(data), size);
}
