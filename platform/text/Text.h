#pragma once
// String operations of the ANSI code page (932): byte strings in which a lead byte and the byte
// after it form one character.

#include <cstdarg>

#include "platform/base/Types.h"

BOOL IsDBCSLeadByte(BYTE testChar);

int lstrlenA(LPCSTR string);
int lstrcmpA(LPCSTR string1, LPCSTR string2);
// Folds ASCII letters only; a double-byte character compares as one unit.
int lstrcmpiA(LPCSTR string1, LPCSTR string2);
LPSTR lstrcpyA(LPSTR destination, LPCSTR source);
// Copies at most maxLength - 1 bytes and always terminates (when maxLength > 0).
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);
LPSTR lstrcatA(LPSTR destination, LPCSTR source);

// The output is cut at 1024 bytes including the terminator, as on the platform; the result is
// the number of bytes written, terminator not counted.
inline constexpr int WSPRINTF_LIMIT = 1024;
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments);

// A string pointer converts the string in place and returns it; a value whose high word is
// zero is a single character in the low byte and comes back converted.
LPSTR CharLowerA(LPSTR text);
LPSTR CharUpperA(LPSTR text);
// The next character: two bytes on past a lead byte (never past the terminator).
LPSTR CharNextA(LPCSTR current);
