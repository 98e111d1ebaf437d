#pragma once
// The local printers as the spooler lists them at level 2, for the pages that look one up.

#include <vector>

#include "platform/base/Types.h"
#include "platform/spooler/Spooler.h"

namespace quillon::webext {

// The size query, then the fill into a zero-filled buffer, asked again while printers installed
// in between leave the buffer short. FALSE when the spooler fails; TRUE with no records when
// there are no printers.
BOOL EnumerateLocalPrinters(std::vector<BYTE>& buffer, DWORD& returned);

// The record of the printer named exactly so (case-sensitive); NULL when none is.
const PRINTER_INFO_2A* FindLocalPrinter(const std::vector<BYTE>& buffer, DWORD returned,
                                        LPCSTR printerName);

} // namespace quillon::webext
