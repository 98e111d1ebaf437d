/*
 * Keeps the reported Windows version in a small text file under the machine root and packs it into
 * the two platform calls. SetWindowsVersion replaces the file and CurrentWindowsVersion reads it
 * afresh at each call, so a change shows at the next question without any cached copy. GetVersion
 * and GetVersionExA both go through that reader and differ only in how they pack the fields.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/system/System.h"

namespace quillon {
namespace {

// One line "major minor build platform", then the service-pack text on a line of its own.
std::string VersionFile() {
    // An empty path means there is no place to store: the reader then answers the default and the
    // writer returns false.
    std::string root = MachineRoot();
    return root.empty() ? std::string() : root + "/windows-version";
}

// At most 127 bytes pass, which leaves room for the terminator in szCSDVersion. A line break would
// spill out of the text's single line in the file, and a NUL would cut it short for callers.
bool ValidCsd(const std::string& csd) {
    return csd.size() < sizeof(OSVERSIONINFOA{}.szCSDVersion) &&
           csd.find_first_of("\r\n") == std::string::npos && csd.find('\0') == std::string::npos;
}

} // namespace

WindowsVersion KnownWindowsVersion(KnownWindows which) {
    switch (which) {
    case KnownWindows::Win32s:
        return {3, 10, 0, VER_PLATFORM_WIN32s, ""};
    case KnownWindows::Win95:
        return {4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, ""};
    case KnownWindows::Win98:
        return {4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS, ""};
    case KnownWindows::WinMe:
        return {4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, ""};
    case KnownWindows::Nt351:
        return {3, 51, 1057, VER_PLATFORM_WIN32_NT, ""};
    case KnownWindows::Nt4:
        return {4, 0, 1381, VER_PLATFORM_WIN32_NT, ""};
    case KnownWindows::Nt5:
        break;
    }
    return {5, 0, 2195, VER_PLATFORM_WIN32_NT, ""};
}

WindowsVersion CurrentWindowsVersion() {
    WindowsVersion version = KnownWindowsVersion(KnownWindows::Nt5);
    std::string path = VersionFile();
    if (path.empty()) {
        return version;
    }
    std::ifstream in(path);
    std::string numbers;
    if (!in || !std::getline(in, numbers)) {
        return version;
    }
    std::istringstream fields(numbers);
    WindowsVersion read;
    if (!(fields >> read.major >> read.minor >> read.build >> read.platform)) {
        // A damaged file reports the default rather than half of what it held.
        return version;
    }
    std::getline(in, read.csdVersion);
    // The file may hold text SetWindowsVersion would refuse, so it is checked again; bad text is
    // dropped but the numbers stay. GetVersionExA relies on this length limit.
    if (!ValidCsd(read.csdVersion)) {
        read.csdVersion.clear();
    }
    return read;
}

bool SetWindowsVersion(const WindowsVersion& version) {
    if (!ValidCsd(version.csdVersion)) {
        return false;
    }
    std::string path = VersionFile();
    if (path.empty()) {
        return false;
    }
    // Written beside and renamed into place, so a reader never sees half a file.
    std::string temporary = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << version.major << ' ' << version.minor << ' ' << version.build << ' '
            << version.platform << '\n'
            << version.csdVersion << '\n';
        // Flushing here brings a write error to light while the old version file is still in
        // place.
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool SetWindowsVersion(KnownWindows which) {
    return SetWindowsVersion(KnownWindowsVersion(which));
}

} // namespace quillon

DWORD GetVersion() {
    quillon::WindowsVersion v = quillon::CurrentWindowsVersion();
    // NT 5.0 build 2195 gives 0x08930005. Windows 98 (4.10 build 1998) gives 0x87CE0A04, where
    // 0x07CE became 0x87CE through the high bit.
    DWORD low = (v.major & 0xFF) | ((v.minor & 0xFF) << 8);
    DWORD high = v.build & 0x7FFF;
    if (v.platform != VER_PLATFORM_WIN32_NT) {
        high |= 0x8000;
    }
    return low | (high << 16);
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    quillon::WindowsVersion v = quillon::CurrentWindowsVersion();
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwPlatformId = v.platform;
    // Windows 98 gives 0x040A07CE: major 4, minor 10, build 1998.
    info->dwBuildNumber =
        v.platform == VER_PLATFORM_WIN32_WINDOWS
            ? ((v.major & 0xFF) << 24) | ((v.minor & 0xFF) << 16) | (v.build & 0xFFFF)
            : v.build;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // The copy has no length check of its own: the reader returns at most 127 bytes, and the
    // memset before it supplies the terminator.
    std::memcpy(info->szCSDVersion, v.csdVersion.data(), v.csdVersion.size());
    return TRUE;
}
