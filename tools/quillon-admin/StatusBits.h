#pragma once
// Names for the status bits that people set: what each bit of PrinterStatus, SpoolerStatus and
// JobStatus reports.

#include <span>
#include <string>

#include "platform/base/Types.h"

namespace quillon::admin {

struct StatusBit {
    const char* item; // "PrinterStatus", "SpoolerStatus" or "JobStatus"
    int word;         // PrinterStatus: DWORD 1 or 2; 0 for the DWORD items
    DWORD mask;
    const char* name;
    const char* meaning;
};

std::span<const StatusBit> StatusBits();
const StatusBit* FindStatusBit(const std::string& item, const std::string& name);
// The names of the bits set in a word, separated by blanks ("" when none has a name).
std::string StatusBitNames(const std::string& item, int word, DWORD value);

} // namespace quillon::admin
