#pragma once
// Which printers the web pages show, and what a printer's model key says about them. Every call
// reads the spooler and the registry afresh.

#include <cstddef>

#include "platform/base/Types.h"

namespace quillon::webext {

// A registry string is read into this many bytes, so a longer value counts as missing.
inline constexpr std::size_t kModelValueSize = 256;
// Printer and driver names of up to 259 bytes.
inline constexpr std::size_t kNameSize = 260;

// Selectors of ReadModelValue.
inline constexpr int kWebLookoutValue = 0;
inline constexpr int kWebHelmValue = 1;
inline constexpr int kWvSpecValue = 10;
inline constexpr int kLookoutMainValue = 11;
inline constexpr int kHelmRootValue = 12;

// Icon kinds of IsIconEnabled.
inline constexpr int kStatusIcon = 0;
inline constexpr int kSetupIcon = 1;

BOOL IsIconEnabled(LPCSTR printerName, int kind);
BOOL HasStatusVariables(LPCSTR driverName);
BOOL IsWebQvEnabled(LPCSTR driverName);
// The printer's model value of the selector into output (kModelValueSize bytes).
BOOL ReadModelValue(LPCSTR printerName, LPSTR output, int selector);
// The printer's driver name as the spooler's driver information gives it, into output of
// outputSize bytes; FALSE when it cannot be found or does not fit.
BOOL GetDriverName(LPCSTR printerName, LPSTR output, std::size_t outputSize);
BOOL IsBuiltInModel(LPCSTR printerName);
BOOL IsKnownModel(LPCSTR printerName);

} // namespace quillon::webext
