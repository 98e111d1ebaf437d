/*
 * Maps page names such as PRTERR, which handlers pass to CallHTML, to numbers; the "(NULL)" row
 * must stay last, as it ends the table.
 */
#include "webext/status/PageTable.h"

namespace quillon::webext {

const HtmlPageEntry kLanternPages[] = {
    {"WVTOP", 105},       {"WVTOP1", 106},  {"WVTOP2", 107},      {"WVDATE", 110},
    {"WVSPEC", 109},      {"PRTSPEC", 111}, {"LOOKOUTINFO", 113}, {"LOOKOUTINFO2", 114},
    {"LOOKOUTMAIN", 112}, {"PRTERR", 117},  {"PRTERR2", 121},     {"CFGERR", 116},
    {"WVNOT", 118},       {"WV_PORT", 119}, {"WHELM_PORT", 120},  {"(NULL)", 108},
};

} // namespace quillon::webext
