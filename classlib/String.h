#pragma once
// CString: a byte string in the ANSI code page (CP932), with value semantics. Positions and
// lengths count bytes, as the class library's multi-byte build does; searching, the case
// operations and the no-case comparison step over double-byte characters whole.

#include "platform/base/Types.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_data(text ? text : "") {}
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);

    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }

    char GetAt(int index) const { return m_data.at(static_cast<size_t>(index)); }
    void SetAt(int index, char ch) { m_data.at(static_cast<size_t>(index)) = ch; }
    char operator[](int index) const { return GetAt(index); }

    operator LPCSTR() const { return m_data.c_str(); }

    CString& operator=(LPCSTR text);
    CString& operator=(char ch);
    CString& operator+=(const CString& other);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);

    // Byte-wise, as strcmp; CompareNoCase folds ASCII letters only; Collate uses the locale.
    int Compare(LPCSTR other) const;
    int CompareNoCase(LPCSTR other) const;
    int Collate(LPCSTR other) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // -1 when not found.
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR text, int start = 0) const;
    int ReverseFind(char ch) const;

    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimRight();

    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);
    int Replace(LPCSTR from, LPCSTR to);

    // Checked as printf is: an object cannot travel through "...", so a CString argument is
    // passed as (LPCSTR).
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCSTR format, va_list args) __attribute__((format(printf, 2, 0)));

    // Loads a string resource of the current resource module; FALSE (and empty) when missing.
    BOOL LoadString(UINT id);

    // Direct access for platform calls that fill a buffer: the buffer holds at least
    // minLength bytes plus a terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
    LPSTR GetBuffer(int minLength);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    const std::string& Str() const { return m_data; }

private:
    std::string m_data;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);

inline bool operator==(const CString& a, const CString& b) {
    return a.Compare(b) == 0;
}
inline bool operator==(const CString& a, LPCSTR b) {
    return a.Compare(b) == 0;
}
inline bool operator==(LPCSTR a, const CString& b) {
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(const CString& a, LPCSTR b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(LPCSTR a, const CString& b) {
    return b.Compare(a) != 0;
}
inline bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
