/*
 * Implements CString on one std::string, m_data. Left, Right and Mid clamp their counts to the
 * string, and comparisons take null text as empty. Searches step from character to character with
 * CharLength, and Replace builds on Find. A caller that writes through GetBuffer must then call
 * ReleaseBuffer to set the length again.
 */
#include "classlib/String.h"

#include "platform/modules/Modules.h"
#include "platform/nls/Nls.h"
#include "platform/resources/Resources.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Copies exactly length bytes, so text needs no terminator and may hold NUL bytes. Null text or a
// length of 0 or less leaves the string empty.
CString::CString(LPCSTR text, int length) {
    if (text && length > 0)
        m_data.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0)
        m_data.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR text) {
    m_data = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    m_data.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_data += other.m_data;
    return *this;
}

CString& CString::operator+=(LPCSTR text) {
    if (text)
        m_data += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_data += ch;
    return *this;
}

int CString::Compare(LPCSTR other) const {
    return std::strcmp(m_data.c_str(), other ? other : "");
}

int CString::CompareNoCase(LPCSTR other) const {
    return lstrcmpiA(m_data.c_str(), other ? other : "");
}

int CString::Collate(LPCSTR other) const {
    int result = CompareStringA(LOCALE_USER_DEFAULT, 0, m_data.c_str(), -1, other ? other : "", -1);
    // CompareStringA answers 1, 2 or 3 for less, equal or greater, and subtracting CSTR_EQUAL (2)
    // gives -1, 0 or 1. Its 0 means failure, and the byte comparison then decides.
    return result == 0 ? Compare(other) : result - CSTR_EQUAL;
}

CString CString::Left(int count) const {
    if (count <= 0)
        return CString();
    return CString(m_data.data(), std::min(count, GetLength()));
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_data.data() + (GetLength() - count), count);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
    // substr cuts a count that runs past the end.
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return CString();
    std::string part = m_data.substr(static_cast<size_t>(first), static_cast<size_t>(count));
    return CString(part.data(), static_cast<int>(part.size()));
}

namespace {

// Bytes of the character at `at`: a lead byte takes the byte after it along, so that a trail
// byte (which may equal '\\' or a letter) is never matched on its own.
size_t CharLength(const std::string& text, size_t at) {
    // A lead byte that ends the string counts as one byte, so a step never passes the end.
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

} // namespace

int CString::Find(char ch, int start) const {
    if (start < 0)
        return -1;
    // start must be the first byte of a character, or the steps run out of phase with the text.
    for (size_t at = static_cast<size_t>(start); at < m_data.size(); at += CharLength(m_data, at))
        if (m_data[at] == ch && CharLength(m_data, at) == 1)
            return static_cast<int>(at);
    return -1;
}

int CString::Find(LPCSTR text, int start) const {
    // A start equal to the length is allowed, so an empty text is found there: Find("", 3) on
    // "abc" gives 3.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t length = std::strlen(text);
    for (size_t at = static_cast<size_t>(start); at + length <= m_data.size();
         at += CharLength(m_data, at))
        if (m_data.compare(at, length, text) == 0)
            return static_cast<int>(at);
    return -1;
}

int CString::ReverseFind(char ch) const {
    // Searches forwards and keeps the last hit, because a byte met from behind does not show
    // whether it is a trail byte.
    int found = -1;
    for (size_t at = 0; at < m_data.size(); at += CharLength(m_data, at))
        if (m_data[at] == ch && CharLength(m_data, at) == 1)
            found = static_cast<int>(at);
    return found;
}

void CString::MakeLower() {
    CharLowerA(m_data.data());
}

void CString::MakeUpper() {
    CharUpperA(m_data.data());
}

void CString::TrimLeft() {
    size_t first = m_data.find_first_not_of(" \t\r\n");
    m_data.erase(0, first == std::string::npos ? m_data.size() : first);
}

void CString::TrimRight() {
    size_t last = m_data.find_last_not_of(" \t\r\n");
    m_data.erase(last == std::string::npos ? 0 : last + 1);
}

int CString::Insert(int index, LPCSTR text) {
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    if (text)
        m_data.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0)
        m_data.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Replace(LPCSTR from, LPCSTR to) {
    if (!from || !*from)
        return 0;
    std::string with = to ? to : "";
    size_t fromLength = std::strlen(from);
    int replaced = 0;
    // Resumes after the inserted text, so that text is not searched again: replacing "a" by "aa"
    // in "aa" gives "aaaa" and a count of 2.
    for (int at = Find(from); at >= 0; at = Find(from, at + static_cast<int>(with.size()))) {
        m_data.replace(static_cast<size_t>(at), fromLength, with);
        ++replaced;
    }
    return replaced;
}

void CString::Format(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
    va_list measure;
    // The first vsnprintf uses up its va_list, so measuring works on a copy and args stays whole
    // for the second pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        m_data.clear();
        return;
    }
    // A separate string keeps m_data unchanged while formatting, so an argument may point into
    // this very string. The extra byte takes the terminator, which resize then drops.
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
    m_data = std::move(out);
}

BOOL CString::LoadString(UINT id) {
    // A string resource holds at most 4096 bytes in CP932.
    char buffer[4097];
    int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    m_data.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    return length > 0;
}

LPSTR CString::GetBuffer(int minLength) {
    // Grows with NUL bytes but never shrinks. Until ReleaseBuffer, GetLength counts the padding
    // too.
    if (minLength > GetLength())
        m_data.resize(static_cast<size_t>(minLength));
    return m_data.data();
}

LPSTR CString::GetBufferSetLength(int length) {
    m_data.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength) {
    size_t length = newLength < 0 ? std::strlen(m_data.c_str()) : static_cast<size_t>(newLength);
    // Can only shorten: after GetBuffer(10) on "abc" and writing "hello" with its terminator, -1
    // measures 5 and the size goes from 10 to 5.
    m_data.resize(std::min(length, m_data.size()));
}

CString operator+(const CString& a, const CString& b) {
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, LPCSTR b) {
    CString out(a);
    out += b;
    return out;
}

CString operator+(LPCSTR a, const CString& b) {
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, char b) {
    CString out(a);
    out += b;
    return out;
}
