/*
 * Holds one snapshot of the Windows version, which DetectWindows fills and the questions and
 * getters only read. DetectWindows must run first, since the numbers start at 0.
 */
#pragma once
// The Windows version the program runs on, and the few questions the program asks of it.

#include "classlib/Object.h"
#include "platform/system/System.h"

class COsVersion : public CObject {
public:
    COsVersion();

    void DetectWindows();

    BOOL IsWin9x() const;
    BOOL IsWin98() const;
    BOOL IsNT351OrLater() const;
    BOOL IsNT4() const;
    BOOL IsNT5OrLater() const;
    BOOL IsSupportedWindows() const;

    DWORD GetPlatform() const { return m_platform; }
    DWORD GetMajor() const { return m_major; }
    DWORD GetMinor() const { return m_minor; }
    DWORD GetBuild() const { return m_build; }
    DWORD GetServicePack() const { return m_servicePack; }
    BOOL HasExtendedRead() const { return m_extendedRead; }
    DWORD GetRawVersion() const { return m_rawVersion; }

private:
    DWORD m_platform = 0;
    DWORD m_major = 0;
    DWORD m_minor = 0;
    DWORD m_build = 0;
    DWORD m_servicePack = 0;
    // TRUE once GetVersionExA has succeeded; otherwise the numbers come from the packed value
    // alone.
    BOOL m_extendedRead = FALSE;
    OSVERSIONINFOA m_versionInfo{};
    // GetVersion's result unchanged, even where GetVersionExA later replaced the other numbers.
    DWORD m_rawVersion = 0;
};
