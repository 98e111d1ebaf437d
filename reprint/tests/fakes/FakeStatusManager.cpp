// A status manager that answers reads with bytes a test sets, for the shapes the real one never
// produces (malformed lists, unterminated names), and, built with FAKE_WITHOUT_RES_SET, a library
// that lacks one of its entry points.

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

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void FakeSetItem(const char* name, const void* data, DWORD size) {
    Items()[name] = std::string(static_cast<const char*>(data), size);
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

FAKE_EXPORT DWORD UpdatePrinterStatusA(DWORD, const char*, const BYTE*, DWORD) {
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
