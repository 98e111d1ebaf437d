#pragma once
// Kernel odds and ends: critical sections, named mutexes shared between processes, handles,
// ticks, computer and user names, global memory, the open-existing file check, process start
// and the reported Windows version.

#include <string>

#include "platform/base/LastError.h"
#include "platform/base/Types.h"

// Recursive for the thread that holds it, as on the platform.
struct CRITICAL_SECTION {
    void* lockObject;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A named mutex is one object for every process of the machine root: a second CreateMutexA of
// the same name, here or in another process, returns a handle with the last error
// ERROR_ALREADY_EXISTS. The object lasts while any process holds a handle to it. A NULL name
// gives a mutex of this process only.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
// Mutexes and processes.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

DWORD GetTickCount();
void Sleep(DWORD milliseconds);

inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
// The host name up to its first dot, in upper case, at most 15 bytes. *size is the buffer size
// in; the length out (without terminator), or the size needed with ERROR_BUFFER_OVERFLOW.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
// The OS user of the process. *size is the buffer size in; out the length with the terminator,
// also when the buffer is too small (ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// NULL on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

// Opens an existing file (OPEN_EXISTING only) to learn that it is there and readable. The path is
// CP932 text, turned into the file system's UTF-8 (ERROR_INVALID_NAME when it is not CP932); a
// folder is refused with ERROR_ACCESS_DENIED as on the platform.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES attributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

inline constexpr DWORD STILL_ACTIVE = 259;

// Starts a program without a shell and without splitting anything: the program is
// applicationName when given, else the whole commandLine is the program's path. With both, the
// command line reaches the program as its single argument. A NULL environment and folder are
// this process's own. Paths and the command line are CP932, handed on as UTF-8 (bytes that are
// not CP932 pass unchanged). A missing program gives FALSE with ERROR_FILE_NOT_FOUND.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the process runs; a process ended by a signal reports 128 + the signal.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

// Low byte the major version, next byte the minor; the high word is the build, with its high
// bit set on the platforms outside the NT family.
DWORD GetVersion();
// dwOSVersionInfoSize must be sizeof(OSVERSIONINFOA) (148). On the 95 family the high word of
// dwBuildNumber holds the major and minor version, as there.
BOOL GetVersionExA(LPOSVERSIONINFOA versionInfo);

namespace quillon {

struct WindowsVersion {
    DWORD major = 5;
    DWORD minor = 0;
    DWORD build = 2195;
    DWORD platform = VER_PLATFORM_WIN32_NT;
    std::string csdVersion; // CP932, at most 127 bytes
};

enum class KnownWindows { Win32s, Win95, Win98, WinMe, Nt351, Nt4, Nt5 };

WindowsVersion KnownWindowsVersion(KnownWindows which);

// The version this machine root reports (NT 5.0 build 2195 unless set).
WindowsVersion CurrentWindowsVersion();

// Stores the version in the machine root for every process using it; false when it cannot be
// written or the service-pack text is too long.
bool SetWindowsVersion(const WindowsVersion& version);
bool SetWindowsVersion(KnownWindows which);

} // namespace quillon
