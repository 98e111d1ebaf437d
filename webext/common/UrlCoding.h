#pragma once
// URL text: decoding of arguments as they arrive, encoding of names written into URLs and
// script strings.

#include "platform/base/Types.h"

namespace quillon::webext {

// '+' becomes a blank, "%hh" the byte it names; a '%' that is not followed by two hexadecimal
// digits becomes '?' together with what it was followed by (never reading past the end).
void UrlDecodeInPlace(LPSTR text);

// Writes text with every byte that is not an ASCII letter, digit, '-', '_', '.' or '~' as "%hh"
// (lower-case hex) into output, NUL-terminated, when output is given; returns the encoded length
// without the terminator either way (0 for no text). The output must hold that length + 1.
int UrlEncode(LPCSTR text, LPSTR output);

} // namespace quillon::webext
