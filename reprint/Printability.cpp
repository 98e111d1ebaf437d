/*
 * Turns the cached status values into one verdict by walking a rule table; the matching row
 * supplies both the result and its text.
 */
#include "reprint/Printability.h"

namespace quillon::reprint {

// Row order is priority: when the rows above do not hold, status1 0x200 with status2 0 gives the
// unsupported text, not the printer error.
const PrintabilityRule kPrintabilityRules[kPrintabilityRuleCount] = {
    {[](const PrintabilityInputs& in) { return !in.session; }, FALSE, kPrintabilityNone},
    {[](const PrintabilityInputs& in) {
         return (in.portFlags & 0x08) != 0 && (in.runningRelay & 0x1) == 0;
     },
     FALSE, kPrintabilityNoInformation},
    {[](const PrintabilityInputs& in) {
         // Bit 0x1 must be set together with 0x2 or 0x4: 0x3 passes on, 0x1 alone stops here.
         return (in.printerExtStatus & 0x1) == 0 || (in.printerExtStatus & 0x6) == 0;
     },
     FALSE, kPrintabilityNoInformation},
    {[](const PrintabilityInputs& in) {
         // 0xFFFFFFFF has bit 0x1 set, so the first test alone would let it through.
         return (in.runningVault & 0x1) == 0 || in.runningVault == 0xFFFFFFFF;
     },
     FALSE, kPrintabilityNoInformation},
    {[](const PrintabilityInputs& in) { return (in.status1 & 0x200) != 0; }, FALSE,
     kPrintabilityUnsupported},
    {[](const PrintabilityInputs& in) { return (in.status1 & 0x000F1500) != 0; }, FALSE,
     kPrintabilityNoInformation},
    {[](const PrintabilityInputs& in) { return (in.status2 & 0x1) == 0; }, FALSE,
     kPrintabilityPrinterError},
    {[](const PrintabilityInputs&) { return true; }, TRUE, kPrintabilityReady},
};

const PrintabilityRule& JudgePrintability(const PrintabilityInputs& in) {
    for (const PrintabilityRule& rule : kPrintabilityRules)
        if (rule.holds(in))
            return rule;
    return kPrintabilityRules[kPrintabilityRuleCount - 1];
}

} // namespace quillon::reprint
