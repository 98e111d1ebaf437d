#pragma once
// Item values as records: a value is the records' bytes, a list value a DWORD count first.

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::statmon {

template <class Record> std::string EncodeRecord(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Zeros where the value is shorter than the record.
template <class Record> Record DecodeRecord(std::string_view value) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record{};
    std::memcpy(&record, value.data(), std::min(value.size(), sizeof record));
    return record;
}

template <class Entry> std::string EncodeList(const std::vector<Entry>& entries) {
    static_assert(std::is_trivially_copyable_v<Entry>);
    DWORD count = static_cast<DWORD>(entries.size());
    std::string value(reinterpret_cast<const char*>(&count), sizeof count);
    if (!entries.empty())
        value.append(reinterpret_cast<const char*>(entries.data()), sizeof(Entry) * entries.size());
    return value;
}

// The entries the value holds; a count beyond the value's length is cut to what is there.
template <class Entry> std::vector<Entry> DecodeList(std::string_view value) {
    static_assert(std::is_trivially_copyable_v<Entry>);
    std::vector<Entry> entries;
    if (value.size() < 4)
        return entries;
    DWORD count = 0;
    std::memcpy(&count, value.data(), 4);
    size_t available = (value.size() - 4) / sizeof(Entry);
    entries.resize(std::min<size_t>(count, available));
    if (!entries.empty())
        std::memcpy(entries.data(), value.data() + 4, sizeof(Entry) * entries.size());
    return entries;
}

inline std::string EncodeDword(DWORD value) {
    return EncodeRecord(value);
}
inline DWORD DecodeDword(std::string_view value) {
    return DecodeRecord<DWORD>(value);
}

// The NUL-terminated text of a fixed field.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

} // namespace quillon::statmon
