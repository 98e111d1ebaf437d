#pragma once
// Loadable modules. A module name such as "STATMON.DLL" or "HHCTRL.OCX" stands for the shared
// object statmon.so / hhctrl.so in quillon::LibraryDir(); nothing is ever looked up on the
// library search path or in the current folder.
//
// A module handle (HMODULE / HINSTANCE) is the object's link map, so the handle LoadLibraryA
// returns, the one GetModuleHandleA returns and the one quillon::ThisModule() gives inside the
// object are one and the same value, and the resource functions use it as well.

#include <string>

#include "platform/base/Types.h"

// NULL with ERROR_MOD_NOT_FOUND (126) for an unknown name, ERROR_INVALID_NAME for a name holding
// a path separator or "..".
HMODULE LoadLibraryA(LPCSTR fileName);
// Undoes one LoadLibraryA; FALSE with ERROR_INVALID_HANDLE for a handle it did not give.
BOOL FreeLibrary(HMODULE module);
// An entry point the module itself exports; NULL with ERROR_PROC_NOT_FOUND (127) otherwise.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// NULL: the main program. A name: an already loaded module of that name (same mapping as
// LoadLibraryA, which also lets "VELLUM.EXE" name the program "vellum"); no load happens.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The absolute path of the module's file (NULL: the main program). Returns the length copied;
// a short buffer gets a truncated, terminated path, the result nSize and
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

namespace quillon {

// The module that holds the given code or data address; NULL when none does.
HMODULE ModuleOfAddress(const void* address);

// The shared object file name a module name maps to ("HHCTRL.OCX" -> "hhctrl.so"); empty when
// the name is not a plain file name (separators, "..", empty, control characters).
std::string ModuleFileNameFor(const char* moduleName);

// True when module is a handle of a loaded object (the main program included).
bool IsLoadedModule(HMODULE module);

// The loaded module named by an absolute path, or by a file name alone compared without case and
// without its extension ("VELLUM.EXE" finds the program vellum); NULL when none is loaded.
HMODULE FindModuleByName(const char* name);

// The module's file path (NULL: the main program); empty for a handle that is no loaded module.
std::string ModulePath(HMODULE module);

} // namespace quillon
