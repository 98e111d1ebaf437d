/*
 * Reads the Windows version, first from the packed GetVersion value and then from GetVersionExA,
 * and answers questions from the stored numbers. Until DetectWindows has run, every question
 * answers FALSE.
 */
#include "reprint/OsVersion.h"

#include "platform/registry/Registry.h"
#include "shared/RegistryNames.h"

COsVersion::COsVersion() {
    m_versionInfo.dwOSVersionInfoSize = sizeof m_versionInfo;
}

// The low byte is the major version and the next byte the minor one: 0x08930005 gives major 5,
// minor 0 and, from the high word, build 2195.
void COsVersion::DetectWindows() {
    m_rawVersion = GetVersion();
    m_major = m_rawVersion & 0xFF;
    m_minor = (m_rawVersion >> 8) & 0xFF;
    bool notNt = (m_rawVersion & 0x80000000u) != 0;
    if (!notNt) {
        m_platform = VER_PLATFORM_WIN32_NT;
        m_build = m_rawVersion >> 16;
    } else {
        m_platform = m_major >= 4 ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32s;
        m_build = (m_rawVersion >> 16) & 0x7FFF;
    }
    // Win32s keeps the numbers from the packed value, without the extended call.
    if (notNt && m_major < 4)
        return;

    m_versionInfo.dwOSVersionInfoSize = sizeof m_versionInfo;
    if (GetVersionExA(&m_versionInfo)) {
        m_extendedRead = TRUE;
        m_platform = m_versionInfo.dwPlatformId;
        m_major = m_versionInfo.dwMajorVersion;
        m_minor = m_versionInfo.dwMinorVersion;
        // On Windows 9x the high word repeats the version, so only the low word is the build.
        m_build = m_versionInfo.dwBuildNumber & 0xFFFF;
    }

    if (m_platform == VER_PLATFORM_WIN32_NT) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, quillon::names::kWindowsControlKey, 0,
                          KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            DWORD value = 0;
            DWORD size = sizeof value;
            DWORD type = 0;
            if (RegQueryValueExA(key, quillon::names::kCsdVersion, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS)
                m_servicePack = value & 0xFFFF;
            RegCloseKey(key);
        }
    }
}

BOOL COsVersion::IsWin9x() const {
    return m_platform == VER_PLATFORM_WIN32_WINDOWS;
}

// Windows 95 reports 4.0, so a minor version other than 0 means Windows 98 or Me.
BOOL COsVersion::IsWin98() const {
    return m_platform == VER_PLATFORM_WIN32_WINDOWS && m_minor != 0;
}

BOOL COsVersion::IsNT351OrLater() const {
    return m_platform == VER_PLATFORM_WIN32_NT && (m_major >= 4 || (m_major == 3 && m_minor > 5));
}

BOOL COsVersion::IsNT4() const {
    return m_platform == VER_PLATFORM_WIN32_NT && m_major == 4;
}

BOOL COsVersion::IsNT5OrLater() const {
    return m_platform == VER_PLATFORM_WIN32_NT && m_major >= 5;
}

BOOL COsVersion::IsSupportedWindows() const {
    return IsWin9x() || IsNT4() || IsNT5OrLater();
}
