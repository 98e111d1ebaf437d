#pragma once
// vellum's settings block: what outlives one dialog. Part of it is stored per user in the
// registry; the rest describes the next reprint and the current printer.

#include "platform/base/Types.h"

// The choices for the next reprint.
struct PrintOptions {
    DWORD documentId; // 0xFFFFFFFF = none
    DWORD firstPage;  // 0 with lastPage 0 = all pages
    DWORD lastPage;
    DWORD copies;
    BOOL collate;
    BOOL jobSeparate;
};

// The current printer's model values; the layout of a model's capability record.
struct PrinterCaps {
    DWORD modelFlags; // bit 0 known model, bit 1 "VaultSupport" read, bit 2 "VaultSupportCJ" read
    DWORD standardValue;   // "VaultSupport": bits 0-1 collate, bit 2 job separation
    DWORD jobCombineValue; // "VaultSupportCJ": the same bits in job-combine mode
    DWORD reserved1;
    DWORD reserved2;
};

// What the panel offers for the current printer and mode.
struct FeatureFlags {
    DWORD jobCombineOffered;
    DWORD collateOffered;
    DWORD jobSeparateOffered;
    DWORD reserved;
};

using PFN_HtmlHelpA = HWND (*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

struct AppSettings {
    DWORD fontFaces; // kFace* bits of the faces found and not yet failed
    DWORD fontFace;  // the face the application fonts were made from; 0 = none
    HMODULE htmlHelpModule;
    PFN_HtmlHelpA htmlHelpEntry;
    DWORD helpKind;      // kHelpKindHtml or kHelpKindWinHelp
    BOOL storedPosition; // a position was read, or the panel was centred once
    BOOL saved;          // SaveSettings has run
    BOOL placement;      // the move handler tracks the panel's position
    POINT storedPos;
    POINT currentPos;
    SIZE windowSize;
    BOOL alwaysOnTop;
    BOOL deleteFile;
    PrintOptions printOptions;
    PrinterCaps printerCaps;
    FeatureFlags featureFlags;
    char printerName[512];
    char helpPath[520];
};

inline constexpr DWORD kFaceUiGothic = 0x001;
inline constexpr DWORD kFacePGothic = 0x010;
inline constexpr DWORD kFaceGothic = 0x100;

inline constexpr DWORD kHelpKindWinHelp = 0;
inline constexpr DWORD kHelpKindHtml = 1;

inline constexpr DWORD kModeStandard = 0;
inline constexpr DWORD kModeJobCombine = 1;

inline constexpr DWORD kNoDocument = 0xFFFFFFFF;

namespace quillon::reprint {

// The operations the application object runs on its block.
void ZeroSettings(AppSettings& settings);
void ResetSettings(AppSettings& settings);
void ResetPrintOptions(AppSettings& settings, DWORD mode);
void ResetPrinterCaps(AppSettings& settings);
void DeriveFeatures(AppSettings& settings, DWORD mode);
void LoadSettings(AppSettings& settings);
void SaveSettings(AppSettings& settings);

// The capability value that decides collate and job separation in a mode.
DWORD ModeCapability(const AppSettings& settings, DWORD mode);

} // namespace quillon::reprint
