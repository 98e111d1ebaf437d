#pragma once
// One row of a status table: which status bits pick which title, advice, colour and picture.

#include <cstddef>

#include "platform/base/Types.h"

namespace quillon::webext {

// Which status word a rule's mask is tested against.
inline constexpr WORD kRuleNone = 0;
inline constexpr WORD kRulePrinterWord1 = 2;
inline constexpr WORD kRulePrinterWord2 = 3;
inline constexpr WORD kRuleSpooler = 4;
inline constexpr WORD kRuleJob = 6;

struct StatusRule {
    DWORD number;
    DWORD mask;
    WORD kind;
    WORD title; // string ids
    WORD advice;
    WORD colour;
    WORD picture; // argument of lanternpix's LookoutImg
};

// The status words a page is chosen from; the spooler and job words only where read.
struct StatusWords {
    DWORD printer1 = 0;
    DWORD printer2 = 0;
    DWORD spooler = 0;
    DWORD job = 0;
};

// The first rule whose mask shares a bit with its word, of the kinds tested; the last row (the
// defaults) when none does.
const StatusRule& SelectStatusRule(const StatusRule* rules, std::size_t count,
                                   const StatusWords& words, bool testSpoolerAndJob);

} // namespace quillon::webext
