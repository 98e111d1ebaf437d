/*
 * Moves the program's settings between one plain struct and the registry. Loading takes the
 * per-user values together, falling back to defaults if one cannot be queried, and then reads the
 * help path from the machine-wide key and checks it. Saving builds missing keys level by level
 * before it writes. Print options and offered features are derived from the printer's capability
 * value for the mode, so the capabilities have to be in place first.
 */
#include "reprint/AppSettings.h"

#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/modules/Modules.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/RegistryKey.h"
#include "shared/RegistryNames.h"

namespace quillon::reprint {

namespace {

constexpr REGSAM kReadWrite = 0x2001F;

// A string value as QueryValue left it: 1, 2 and 4 bytes in the caller's slot, every other size
// in the key's buffer. Copied up to its first NUL, never past the value, cut to the buffer.
bool CopyStringValue(const CRegistryKey& key, DWORD small, DWORD size, char* buffer,
                     size_t bufferSize) {
    // The text "A" with its NUL is 2 bytes and arrives in the slot; "abcd" with its NUL is 5 bytes
    // and arrives in the buffer.
    const bool inSlot = size == 1 || size == 2 || size == 4;
    const char* bytes = nullptr;
    size_t available = 0;
    if (size == 0) {
        buffer[0] = '\0';
        return true;
    }
    if (inSlot) {
        bytes = reinterpret_cast<const char*>(&small);
        available = size;
    } else if (key.GetValueBuffer() != nullptr) {
        bytes = reinterpret_cast<const char*>(key.GetValueBuffer());
        available = key.GetValueBufferSize();
    } else {
        return false;
    }
    // Registry strings need not be terminated, so the length is bounded by the bytes available.
    Cp932CopyBounded(buffer, bufferSize, std::string_view(bytes, strnlen(bytes, available)));
    return true;
}

// Double-byte aware: a trail byte is never taken for the start of ".hlp".
bool ContainsHlp(const char* lowered) {
    static constexpr char kHlp[] = ".hlp";
    // A match anywhere counts, as in "a.hlp.txt". strncmp stops at the terminator, so the last
    // characters can be tested without reading past the end.
    for (const char* p = lowered; *p != '\0'; p = CharNextA(p))
        if (std::strncmp(p, kHlp, 4) == 0)
            return true;
    return false;
}

// Decides between the two help kinds by the path. An empty helpPath afterwards means that no help
// can be offered.
void CheckHelp(AppSettings& settings) {
    settings.htmlHelpModule = nullptr;
    settings.htmlHelpEntry = nullptr;
    settings.helpKind = kHelpKindWinHelp;
    if (settings.helpPath[0] == '\0')
        return;
    char lowered[sizeof settings.helpPath];
    // Only this copy is lowered; the path itself keeps its case.
    lstrcpynA(lowered, settings.helpPath, sizeof lowered);
    CharLowerA(lowered);
    if (ContainsHlp(lowered)) {
        settings.helpKind = kHelpKindWinHelp;
        // Opened just to learn whether the file can be read, then closed again.
        HANDLE file = CreateFileA(settings.helpPath, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE || file == nullptr)
            settings.helpPath[0] = '\0';
        else
            CloseHandle(file);
        return;
    }
    settings.helpKind = kHelpKindHtml;
    bool available = false;
    // Loaded only to see whether the entry point exists, and released at once, so the module and
    // entry fields stay null. The help file itself is not tested on this branch.
    if (HMODULE module = LoadLibraryA("HHCTRL.OCX")) {
        available = GetProcAddress(module, "HtmlHelpA") != nullptr;
        FreeLibrary(module);
    }
    if (!available)
        settings.helpPath[0] = '\0';
}

} // namespace

void ZeroSettings(AppSettings& settings) {
    // A byte fill is valid only while AppSettings holds plain data; a member such as std::string
    // would be corrupted by it.
    std::memset(&settings, 0, sizeof settings);
}

DWORD ModeCapability(const AppSettings& settings, DWORD mode) {
    return mode == kModeJobCombine ? settings.printerCaps.jobCombineValue
                                   : settings.printerCaps.standardValue;
}

void ResetSettings(AppSettings& settings) {
    settings.storedPos = {0, 0};
    settings.currentPos = {0, 0};
    settings.saved = FALSE;
    settings.printerName[0] = '\0';
    settings.alwaysOnTop = FALSE;
    settings.deleteFile = FALSE;
}

void ResetPrintOptions(AppSettings& settings, DWORD mode) {
    DWORD value = ModeCapability(settings, mode);
    PrintOptions& options = settings.printOptions;
    options.documentId = kNoDocument;
    options.firstPage = 0;
    options.lastPage = 0;
    options.copies = 1;
    // Either of the low two bits turns collate on: 5 & 3 is 1, so TRUE; 4 & 3 is 0, so FALSE.
    options.collate = (value & 0x3) != 0 ? TRUE : FALSE;
    options.jobSeparate = TRUE;
}

// With these defaults the standard value offers collate (1 & 3 is 1) but not job separation (1 & 4
// is 0), and the model flags do not offer job combine (1 & 6 is 0). jobCombineValue is left as it
// was.
void ResetPrinterCaps(AppSettings& settings) {
    PrinterCaps& caps = settings.printerCaps;
    caps.modelFlags = 1;
    caps.standardValue = 1;
    caps.reserved1 = 2;
    caps.reserved2 = 1;
}

void DeriveFeatures(AppSettings& settings, DWORD mode) {
    FeatureFlags& features = settings.featureFlags;
    features = FeatureFlags{};
    // Both bits are required: model flags 6 or 7 offer job combine, 2 or 4 alone do not.
    features.jobCombineOffered = (settings.printerCaps.modelFlags & 0x6) == 0x6 ? 1 : 0;
    DWORD value = ModeCapability(settings, mode);
    features.collateOffered = (value & 0x3) != 0 ? 1 : 0;
    features.jobSeparateOffered = (value & 0x4) != 0 ? 1 : 0;
}

void LoadSettings(AppSettings& settings) {
    CRegistryKey key;
    // Creates the program's subkey if its parent exists. The outcome is not needed here, because
    // the open below falls back to defaults when the key is absent.
    if (key.OpenKey(HKEY_CURRENT_USER, names::kQuillonKey, kReadWrite) == ERROR_SUCCESS)
        key.CreateKeyAndSetValue(names::kVellumSubkey, nullptr, kReadWrite, REG_NONE, nullptr, 0);
    key.CloseKey();

    // Becomes TRUE only when every per-user value was read, so it tells a real stored position
    // from the default 0, 0.
    settings.storedPosition = FALSE;
    if (key.OpenKey(HKEY_CURRENT_USER, names::kVellumKey, KEY_READ) != ERROR_SUCCESS) {
        ResetSettings(settings);
    } else {
        // Each value goes through a temporary, so a short or odd-sized value never writes past
        // its field.
        bool ok = true;
        DWORD value = 0;
        DWORD size = 0;
        // A failed query leaves the field alone and clears `ok`, which later resets the whole
        // group. The cast restores the sign for a signed 32-bit field: 0xFFFFFFF6 becomes -10.
        auto readDword = [&](const char* name, auto& field) {
            value = 0;
            if (key.QueryValue(name, REG_DWORD, &value, &size) != 0) {
                ok = false;
                return;
            }
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        };
        readDword(names::kWindowPosX, settings.storedPos.x);
        readDword(names::kWindowPosY, settings.storedPos.y);

        value = 0;
        // A missing name resets all the values, while one that is too long only empties the name
        // and keeps the others.
        if (key.QueryValue(names::kPrinterName, REG_SZ, &value, &size) != 0) {
            ok = false;
        } else if (size <= sizeof settings.printerName) {
            if (!CopyStringValue(key, value, size, settings.printerName,
                                 sizeof settings.printerName))
                settings.printerName[0] = '\0';
        } else {
            settings.printerName[0] = '\0';
        }
        readDword(names::kAlwaysOnTop, settings.alwaysOnTop);
        readDword(names::kDeleteFile, settings.deleteFile);

        if (!ok) {
            ResetSettings(settings);
        } else {
            settings.currentPos = settings.storedPos;
            settings.storedPosition = TRUE;
        }
    }
    key.CloseKey();

    // Cleared first, so a missing or oversized value leaves the path empty and CheckHelp stops
    // early.
    settings.helpPath[0] = '\0';
    if (key.OpenKey(HKEY_LOCAL_MACHINE, names::kVellumKey, KEY_READ) == ERROR_SUCCESS) {
        DWORD value = 0;
        DWORD size = 0;
        if (key.QueryValue(names::kVellumHelp, REG_SZ, &value, &size) == 0 &&
            size <= sizeof settings.helpPath)
            CopyStringValue(key, value, size, settings.helpPath, sizeof settings.helpPath);
    }
    key.CloseKey();
    CheckHelp(settings);
}

void SaveSettings(AppSettings& settings) {
    settings.saved = TRUE;
    settings.storedPos = settings.currentPos;

    CRegistryKey key;
    // The usual case is that the key exists. Otherwise Software, the Qor key and the Quillon key
    // are each made through their parent, and a failure at one level returns before a value is
    // written.
    if (key.OpenKey(HKEY_CURRENT_USER, names::kQuillonKey, kReadWrite) != ERROR_SUCCESS) {
        // A user root that has never been written lacks even "Software".
        if (key.OpenKey(HKEY_CURRENT_USER, names::kSoftwareKey, KEY_WRITE) != ERROR_SUCCESS &&
            (key.OpenKey(HKEY_CURRENT_USER, "", KEY_WRITE) != ERROR_SUCCESS ||
             key.CreateKeyAndSetValue(names::kSoftwareKey, nullptr, KEY_WRITE, REG_NONE, nullptr,
                                      0) != ERROR_SUCCESS))
            return;
        if (key.OpenKey(HKEY_CURRENT_USER, names::kSoftwareKey, KEY_WRITE) != ERROR_SUCCESS ||
            key.CreateKeyAndSetValue(names::kQorSubkey, nullptr, KEY_WRITE, REG_NONE, nullptr, 0) !=
                ERROR_SUCCESS)
            return;
        if (key.OpenKey(HKEY_CURRENT_USER, names::kQorKey, KEY_WRITE) != ERROR_SUCCESS ||
            key.CreateKeyAndSetValue(names::kQuillonSubkey, nullptr, KEY_WRITE, REG_NONE, nullptr,
                                     0) != ERROR_SUCCESS)
            return;
        if (key.OpenKey(HKEY_CURRENT_USER, names::kQuillonKey, kReadWrite) != ERROR_SUCCESS)
            return;
    }

    // The whole buffer is written; nothing after the name's terminator may carry old bytes.
    char name[sizeof settings.printerName] = {};
    Cp932CopyBounded(name, sizeof name,
                     std::string_view(settings.printerName,
                                      strnlen(settings.printerName, sizeof settings.printerName)));
    // The signed position is stored as its bit pattern, and LoadSettings casts it back.
    DWORD x = static_cast<DWORD>(settings.storedPos.x);
    DWORD y = static_cast<DWORD>(settings.storedPos.y);
    DWORD onTop = static_cast<DWORD>(settings.alwaysOnTop);
    DWORD deleteFile = static_cast<DWORD>(settings.deleteFile);
    const char* vellum = names::kVellumSubkey;
    key.CreateKeyAndSetValue(vellum, names::kWindowPosX, kReadWrite, REG_DWORD, &x, 4);
    key.CreateKeyAndSetValue(vellum, names::kWindowPosY, kReadWrite, REG_DWORD, &y, 4);
    // The full buffer size is written, which is exactly the largest size that LoadSettings accepts
    // for the name.
    key.CreateKeyAndSetValue(vellum, names::kPrinterName, kReadWrite, REG_SZ, name, sizeof name);
    key.CreateKeyAndSetValue(vellum, names::kAlwaysOnTop, kReadWrite, REG_DWORD, &onTop, 4);
    key.CreateKeyAndSetValue(vellum, names::kDeleteFile, kReadWrite, REG_DWORD, &deleteFile, 4);
    key.CloseKey();
}

} // namespace quillon::reprint
