#pragma once
// Resources linked into a program or shared object by the resource compiler
// (quillon_resources() in CMake). Each object has its own table; a module handle picks it.
//
// Resource data as stored: RT_HTML, RT_RCDATA, RT_BITMAP (the whole .bmp file, file header
// included) and RT_GROUP_ICON (the whole .ico file) are the source file's bytes, HTML converted
// to CP932; RT_STRING holds blocks of 16 strings (block number id / 16 + 1), each string a WORD
// byte count and its CP932 bytes; RT_DIALOG and RT_MENU are read with the parsers in
// Templates.h; RT_VERSION is read with the version functions below.

#include "platform/base/Types.h"
#include "platform/modules/Modules.h"

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_HTML MAKEINTRESOURCEA(23)

using PUINT = UINT*;

// module NULL: the main program. name and type are numbers (MAKEINTRESOURCEA), "#123", or names
// compared without case. NULL with ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_NAME_NOT_FOUND
// (ERROR_INVALID_HANDLE for a handle that is no loaded module).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The data stays valid while the module stays loaded; it is read-only.
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData);

// Copies string id (CP932) into buffer, cut to bufferMax - 1 bytes without splitting a
// double-byte character, always terminated; returns the bytes copied. 0 for a missing string
// (buffer[0] set to 0 when there is room) or a bufferMax below 1.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// Fixed part of a version block.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The version block of a loaded module's file, named by its path as GetModuleFileNameA gives
// it or by its file name alone ("VELLUM.EXE"). 0 / FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND when
// the module has no version block, ERROR_FILE_NOT_FOUND when no loaded module has that name.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO; "\StringFileInfo\<lang+codepage>\<key>" a terminated CP932
// string (length in bytes including the terminator); "\VarFileInfo\Translation" the
// language/code-page WORD pairs. Hex digits and keys compare without case. The pointer is into
// block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

// Every object has its own, hidden, from the C runtime start files.
extern "C" [[gnu::visibility("hidden")]] void* __dso_handle;

namespace quillon {

// The module this code is linked into: the program, or the shared object calling it. Hidden so
// that each object keeps its own copy instead of sharing the first one the loader finds. Looked
// up once: the lookup takes the loader's lock, and pages ask for every string. The copy lives in
// the object itself, so it cannot outlive the load it was found in; a reload finds it anew.
[[gnu::visibility("hidden")]] inline HINSTANCE ThisModule() {
    static const HINSTANCE module = ModuleOfAddress(&__dso_handle);
    return module;
}

} // namespace quillon
