#pragma once
#include <vector>

#include "platform/base/Types.h"

// Reads the installed printers at one level into a zero-filled buffer: the size query, then the
// fill, asked again while printers installed in between leave the buffer short. FALSE when the
// spooler or memory fails; TRUE with an empty buffer when the size query finds no printers.
BOOL EnumerateInstalledPrinters(DWORD flags, DWORD level, std::vector<BYTE>& buffer,
                                DWORD& returned);
