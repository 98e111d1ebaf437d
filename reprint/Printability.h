#pragma once
// The texts of the printability verdict shown on the panel's status line.

namespace quillon::reprint {

inline constexpr char kPrintabilityNone[] = "";
inline constexpr char kPrintabilityNoInformation[] = "情報が取得できません";
inline constexpr char kPrintabilityUnsupported[] = "サポート外プリンタです";
inline constexpr char kPrintabilityPrinterError[] = "プリンタにエラーがあります";
inline constexpr char kPrintabilityReady[] = "印刷できます";

} // namespace quillon::reprint

#include "platform/base/Types.h"

namespace quillon::reprint {

// What the verdict is judged on: the cached items.
struct PrintabilityInputs {
    bool session = false;
    BYTE portFlags = 0;
    DWORD runningRelay = 0;
    DWORD printerExtStatus = 0;
    DWORD runningVault = 0;
    DWORD status1 = 0;
    DWORD status2 = 0;
};

struct PrintabilityRule {
    bool (*holds)(const PrintabilityInputs& in);
    BOOL result;
    const char* text;
};

// In order; the first rule that holds decides. The last always holds.
inline constexpr int kPrintabilityRuleCount = 8;
extern const PrintabilityRule kPrintabilityRules[kPrintabilityRuleCount];

const PrintabilityRule& JudgePrintability(const PrintabilityInputs& in);

} // namespace quillon::reprint
