#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"

namespace {

inline constexpr DWORD kErrorNoneMapped = 1332;

std::string LookUpOsUserName(uid_t uid) {
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return found->pw_name;
    }
    // A user without an entry in the user database (common in containers) is named by its
    // number; never by the environment, which the user controls and rights are checked on.
    return std::to_string(uid);
}

// The user database answers slowly, the conversion opens a converter, and the web extensions
// ask on every request; so the name is looked up and converted once per effective user.
// Callers keep the name as CP932 text; a name with no CP932 form is passed on unchanged.
std::string OsUserName() {
    static std::mutex mutex;
    static uid_t cachedUid = static_cast<uid_t>(-1);
    static std::string cachedName;
    uid_t uid = geteuid();
    std::lock_guard lock(mutex);
    if (uid != cachedUid || cachedName.empty()) {
        std::string name = LookUpOsUserName(uid);
        quillon::ConversionResult cp932 = quillon::Utf8ToCp932(name);
        cachedName = cp932.ok ? cp932.text : name;
        cachedUid = uid;
    }
    return cachedName;
}

} // namespace

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    std::string name(host, std::strcspn(host, "."));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) {
        name.resize(MAX_COMPUTERNAME_LENGTH);
    }
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (buffer == nullptr || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = OsUserName();
    if (name.empty()) {
        SetLastError(kErrorNoneMapped);
        return FALSE;
    }
    if (buffer == nullptr || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + 1);
    return TRUE;
}
