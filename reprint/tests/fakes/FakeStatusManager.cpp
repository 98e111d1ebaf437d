// A status manager that answers reads with bytes a test sets, for the shapes the real one never
// produces (malformed lists, unterminated names) and the refusals it never makes (a refresh or a
// single write refused); it keeps what is written to it and never posts a message. Built with
// FAKE_WITHOUT_RES_SET, a library that lacks one of its entry points.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/base/Types.h"

namespace {

std::map<std::string, std::string>& Items() {
    static std::map<std::string, std::string> items;
    return items;
}

std::string& Log() {
    static std::string log;
    return log;
}

// Every block written with UpdatePrinterStatusA, one after another.
std::string& Writes() {
    static std::string writes;
    return writes;
}

// Set with FakeSetItem, these make the next calls fail with the error they hold (a DWORD).
constexpr char kRefuseRefresh[] = "fake:RefuseRefresh";
constexpr char kRefuseWrite[] = "fake:RefuseWrite";

DWORD FakeError(const char* name) {
    auto found = Items().find(name);
    DWORD error = 0;
    if (found != Items().end())
        std::memcpy(&error, found->second.data(), std::min<size_t>(4, found->second.size()));
    return error;
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void FakeSetItem(const char* name, const void* data, DWORD size) {
    Items()[name] = std::string(static_cast<const char*>(data), size);
}

// Forgets every item, call and write.
FAKE_EXPORT void FakeReset() {
    Items().clear();
    Log().clear();
    Writes().clear();
}

FAKE_EXPORT const char* FakeWrites(DWORD* size) {
    *size = static_cast<DWORD>(Writes().size());
    return Writes().data();
}

// The calls that open, close and collect, in order: "open close res ...".
FAKE_EXPORT const char* FakeCallLog() {
    return Log().c_str();
}

FAKE_EXPORT DWORD OpenManagerExA(const char* printer, const char*, DWORD, DWORD* handle) {
    Log() += "open ";
    *handle = printer != nullptr && *printer != '\0' ? 7 : 0;
    return *handle != 0 ? 0 : 1801;
}

FAKE_EXPORT DWORD CloseManager(DWORD) {
    Log() += "close ";
    return 0;
}

FAKE_EXPORT DWORD GetPrinterStatusA(DWORD, const char* name, BYTE* buffer, DWORD size,
                                    DWORD* needed) {
    auto found = Items().find(name);
    if (found == Items().end()) {
        *needed = 0;
        return 2;
    }
    const std::string& value = found->second;
    *needed = static_cast<DWORD>(value.size());
    if (buffer == nullptr)
        return 122;
    if (size < value.size()) {
        // What a faulty library might do: fill the buffer and still fail.
        std::memcpy(buffer, value.data(), size);
        return 122;
    }
    std::memcpy(buffer, value.data(), value.size());
    return 0;
}

FAKE_EXPORT DWORD UpdatePrinterStatusA(DWORD, const char*, const BYTE* data, DWORD size) {
    if (DWORD error = FakeError(kRefuseWrite)) {
        // A second DWORD n refuses only the n-th write from when it was set (counting from 1).
        std::string& rule = Items()[kRefuseWrite];
        DWORD n = 0;
        if (rule.size() >= 8)
            std::memcpy(&n, rule.data() + 4, 4);
        if (n == 0 || n == 1) {
            if (n == 1)
                Items().erase(kRefuseWrite);
            return error;
        }
        --n;
        std::memcpy(rule.data() + 4, &n, 4);
    }
    Writes().append(reinterpret_cast<const char*>(data), size);
    return 0;
}

FAKE_EXPORT DWORD SetNotificationMsgA(DWORD, const char*, void*, WORD, DWORD* notification) {
    static DWORD next = 100;
    *notification = ++next;
    return 0;
}

FAKE_EXPORT DWORD KillNotificationMsg(DWORD, DWORD) {
    return 0;
}

FAKE_EXPORT DWORD SetReqPrinterStatusMsgA(DWORD, const char*, const char*, DWORD, void*, WORD,
                                          DWORD* request) {
    Log() += "request ";
    if (DWORD error = FakeError(kRefuseRefresh)) {
        *request = 0;
        return error;
    }
    *request = 55;
    return 0;
}

#ifndef FAKE_WITHOUT_RES_SET
FAKE_EXPORT DWORD ResSetPrinterStatus(DWORD, DWORD, DWORD* result) {
    Log() += "res ";
    *result = 0;
    return 0;
}
#endif
