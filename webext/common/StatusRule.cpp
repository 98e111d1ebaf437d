/*
 * Walks a status table from the top and stops at the first match, so row order is priority and the
 * table needs at least one row.
 */
#include "webext/common/StatusRule.h"

namespace quillon::webext {

const StatusRule& SelectStatusRule(const StatusRule* rules, std::size_t count,
                                   const StatusWords& words, bool testSpoolerAndJob) {
    for (std::size_t i = 0; i < count; ++i) {
        const StatusRule& rule = rules[i];
        DWORD word = 0;
        switch (rule.kind) {
        case kRulePrinterWord1:
            word = words.printer1;
            break;
        case kRulePrinterWord2:
            word = words.printer2;
            break;
        case kRuleSpooler:
            // An untested kind gets the word 0, which shares no bit with any mask, so its row is
            // passed over.
            word = testSpoolerAndJob ? words.spooler : 0;
            break;
        case kRuleJob:
            word = testSpoolerAndJob ? words.job : 0;
            break;
        default:
            break;
        }
        // Any one shared bit is enough: mask 6 matches word 4.
        if (rule.mask & word)
            return rule;
    }
    return rules[count - 1];
}

} // namespace quillon::webext
