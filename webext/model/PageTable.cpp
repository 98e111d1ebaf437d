/*
 * Lists the fixed pages; a name without a row gets the default page.
 */
#include "webext/model/PageTable.h"

namespace quillon::webext {

const HtmlPageEntry kLanternxPages[] = {
    {"PRTSPEC", 105}, {"LOOKOUTMAIN", 104}, {"LOOKOUTINFO", 107}, {"LOOKOUTINFO2", 108},
    {"WVSPEC", 109},  {"WVDATE", 110},      {"(NULL)", 106},
};

} // namespace quillon::webext
