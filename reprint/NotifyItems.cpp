/*
 * Pairs each watched item name with its own message number; the rows do not run in numeric order,
 * and 0x412 is absent.
 */
#include "reprint/NotifyItems.h"

namespace quillon::reprint {

const NotifyItem kNotifyItems[kNotifyItemCount] = {
    {0x40C, "LMStatus"},      {0x40D, "CompulsivePolling"}, {0x40E, "SpoolerStatus"},
    {0x410, "UserAuthority"}, {0x411, "RunningVault"},      {0x414, "PrinterName"},
    {0x413, "PrinterStatus"}, {0x415, "PrivateSpoolInfo"},  {0x40F, "PrinterExtStatus"},
    {0x416, "Port"},          {0x417, "RunningRelay"},
};

} // namespace quillon::reprint
