#pragma once
// National-language support: locale-aware comparison of CP932 strings, the Japanese short date
// and time formats, and the FILETIME and SYSTEMTIME conversions.

#include "platform/base/Types.h"

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_JAPANESE = 0x0411;

// CompareStringA flags.
inline constexpr DWORD NORM_IGNORECASE = 0x00000001;

inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// Accepted by the date and time formats; the built-in Japanese formats carry no user overrides.
inline constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;

inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// A length of -1 means the string ends at its terminator. Returns one of the CSTR_ values, or 0
// with the last error set.
int CompareStringA(LCID locale, DWORD flags, LPCSTR string1, int length1, LPCSTR string2,
                   int length2);

// A NULL date or time means now (local time); a NULL picture means the locale's format
// (short date yyyy/MM/dd, time H:mm:ss). With a buffer size of 0 the result is the size needed;
// otherwise the bytes written, terminator included; 0 on failure with the last error set.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer,
                   int bufferSize);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer,
                   int bufferSize);

// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* fileTime1, const FILETIME* fileTime2);
void GetSystemTimeAsFileTime(LPFILETIME fileTime);
void GetLocalTime(LPSYSTEMTIME systemTime);
void GetSystemTime(LPSYSTEMTIME systemTime);
