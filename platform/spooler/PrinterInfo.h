#pragma once
// Printer records laid out in a caller's buffer: the array of records first, then the strings
// they point at.

#include <vector>

#include "platform/spooler/PrinterStore.h"

namespace quillon::spooler {

// True for the levels printers can be described at (2, 4, 5).
bool IsPrinterLevel(DWORD level);

// The bytes the records of these printers need at this level.
DWORD PrinterInfoSize(const std::vector<const Printer*>& printers, DWORD level);

// Writes the records into a buffer of at least PrinterInfoSize bytes.
void WritePrinterInfo(const std::vector<const Printer*>& printers, DWORD level, LPBYTE buffer);

// The same for driver records (level 1).
DWORD DriverInfoSize(const Printer& printer);
void WriteDriverInfo(const Printer& printer, LPBYTE buffer);

} // namespace quillon::spooler
