/*
 * Answers profile-string lookups, taking the default printer's entry from the registry and the
 * caller's default text otherwise.
 */
#include <cstring>
#include <string>

#include "platform/spooler/PrinterStore.h"
#include "platform/spooler/Spooler.h"
#include "platform/text/Text.h"

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultText, LPSTR returned,
                        DWORD size) {
    if (!returned || size == 0)
        return 0;
    std::string text = defaultText ? defaultText : "";
    // Only the default printer's entry is kept; every other entry reads as absent.
    if (appName && keyName && lstrcmpiA(appName, "windows") == 0 &&
        lstrcmpiA(keyName, "device") == 0) {
        if (auto entry = quillon::spooler::ReadDeviceEntry())
            text = *entry;
    }
    // One byte stays free for the terminator: with size 5, a text of 5 bytes is cut to 4.
    size_t copied = text.size() < size ? text.size() : size - 1;
    std::memcpy(returned, text.data(), copied);
    returned[copied] = '\0';
    return static_cast<DWORD>(copied);
}
