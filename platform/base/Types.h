/*
 * Gives code written against the Windows API the names it needs on another host: integer and
 * handle types, error numbers, small structs and the helpers that pack and unpack words. It holds
 * no state, and its functions are pure bit arithmetic, so it can be included anywhere. The helpers
 * come in pairs that must agree on bit positions: what MAKELONG, MAKEWORD, RGB and
 * MAKEINTRESOURCEA put together, LOWORD, LOBYTE, GetRValue, IS_INTRESOURCE and their neighbours
 * take apart or test.
 */
#pragma once
// The basic types, handle types and error numbers that the Windows platform gives its callers.
// Sizes match the 32-bit platform where callers store them in records (DWORD is 32 bits); pointer
// sized integers follow the host.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using BOOLEAN = BYTE;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBOOL = BOOL*;

// Macros, as on the platform, so that other libraries' own TRUE/FALSE macros agree with them.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handle types: distinct pointer types, so that a window cannot be passed for a key.
#define QUILLON_DECLARE_HANDLE(name)                                                               \
    struct name##__ {                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    using name = name##__*

using HANDLE = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HGDIOBJ = void*;
// Each use makes its own struct, here HKEY__, and a pointer alias to it. Aliases of one handle,
// such as HMODULE for HINSTANCE, still mix freely, and any of these handles converts to the void*
// types HANDLE and HGDIOBJ without a cast, though not back.
QUILLON_DECLARE_HANDLE(HKEY);
QUILLON_DECLARE_HANDLE(HWND);
QUILLON_DECLARE_HANDLE(HINSTANCE);
QUILLON_DECLARE_HANDLE(HRSRC);
QUILLON_DECLARE_HANDLE(HMENU);
QUILLON_DECLARE_HANDLE(HDC);
QUILLON_DECLARE_HANDLE(HFONT);
QUILLON_DECLARE_HANDLE(HBRUSH);
QUILLON_DECLARE_HANDLE(HPEN);
QUILLON_DECLARE_HANDLE(HBITMAP);
QUILLON_DECLARE_HANDLE(HICON);
QUILLON_DECLARE_HANDLE(HMONITOR);
QUILLON_DECLARE_HANDLE(HRGN);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using PHKEY = HKEY*;

// All bits set; going through the pointer-sized LONG_PTR extends -1 to the full pointer width. It
// differs from null, so a null test does not catch it. A reinterpret_cast is not allowed in a
// constant expression, hence const and not constexpr.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

using FARPROC = LONG_PTR (*)();

// The platform's calling-convention markers mean nothing here.
#define WINAPI
#define CALLBACK
#define APIENTRY

// Error numbers, as documented for the platform; callers compare against them.
inline constexpr DWORD ERROR_SUCCESS = 0;
// The same value as ERROR_SUCCESS, so the two cannot both be case labels in one switch.
inline constexpr DWORD NO_ERROR = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
// A different number from ERROR_NOT_ENOUGH_MEMORY, so a test for one does not match the other.
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_INVALID_LEVEL = 124;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
inline constexpr DWORD ERROR_NOT_OWNER = 288;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
inline constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr DWORD ERROR_BADDB = 1009;
inline constexpr DWORD ERROR_CANTOPEN = 1011;
inline constexpr DWORD ERROR_CANTREAD = 1012;
inline constexpr DWORD ERROR_CANTWRITE = 1013;
inline constexpr DWORD ERROR_KEY_DELETED = 1018;
inline constexpr DWORD ERROR_UNKNOWN_PRINTER_DRIVER = 1797;
// Socket errors are numbered from 10000 up on the platform, which lets them share the last-error
// value with the system errors above.
inline constexpr DWORD WSAECONNRESET = 10054;

// Resource names: a number stands in the pointer's low word.
inline LPSTR MAKEINTRESOURCEA(WORD id) {
    // Widening to pointer size first leaves every bit above the low 16 at zero, which is what
    // IS_INTRESOURCE looks for. The result is a number in disguise and must not be read through.
    return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    // Looks at the pointer's value only and reads nothing through it. A null pointer also gives
    // true, so callers that treat null differently must test for it first.
    return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

inline constexpr WORD LOWORD(DWORD_PTR v) {
    return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(DWORD_PTR v) {
    // Bits 16 to 31 only, even where DWORD_PTR has 64 bits: 0x12345678 gives 0x1234.
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline constexpr BYTE LOBYTE(DWORD_PTR v) {
    return static_cast<BYTE>(v & 0xFF);
}
inline constexpr BYTE HIBYTE(DWORD_PTR v) {
    // Bits 8 to 15, whatever lies above them: 0x1234 gives 0x12.
    return static_cast<BYTE>((v >> 8) & 0xFF);
}
inline constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    // hi is widened before the shift, since a WORD would be promoted to signed int and 0x8000 or
    // more would reach the sign bit. MAKELONG(0x5678, 0x1234) is 0x12345678.
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
inline constexpr WORD MAKEWORD(BYTE lo, BYTE hi) {
    return static_cast<WORD>(lo | (static_cast<WORD>(hi) << 8));
}
// Red sits in the lowest byte and the top byte stays zero: RGB(1, 2, 3) is 0x030201, the reverse
// of the usual web notation.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// One 64-bit count of 100-nanosecond ticks since 1601-01-01, split in halves. The struct is only
// aligned for a DWORD, so join the halves by shifting rather than by casting its address to a
// 64-bit pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// wMonth runs from 1 to 12 and wDayOfWeek from 0 for Sunday; wYear is the full year, not an
// offset.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// By the platform's convention right and bottom lie just outside the area, so the width is right -
// left with no 1 added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;
using LPSYSTEMTIME = SYSTEMTIME*;
using LCID = DWORD;

// By the platform's convention the caller stores the size of this struct in nLength before passing
// it on.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
