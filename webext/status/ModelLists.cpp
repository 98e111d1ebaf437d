/*
 * Holds two lists of driver names that are compared as exact strings, so case, spaces and suffixes
 * count.
 */
#include "webext/status/ModelLists.h"

namespace quillon::webext {

// Each name here also stands in kKnownModels; keep that when adding one. The number of names must
// match the header's count, as missing ones would leave null pointers for strcmp.
const char* const kBuiltInModels[kBuiltInModelCount] = {
    "Qor Scribeline 726V",  "Qor Scribeline 731V",  "Qor Scribeline 731V2", "Qor Scribeline 742V",
    "Qor Scribeline 742V2", "Qor Scribeline 742VR", "Qor Scribeline 753V",  "Qor QK-T508NV",
    "Qor Dotrunner 520JV",  "Qor Dotrunner 520VV",
};

const char* const kKnownModels[kKnownModelCount] = {
    "Qor Scribeline 726V",  "Qor Scribeline 731V",  "Qor Scribeline 731V2", "Qor Scribeline 742V",
    "Qor Scribeline 742V2", "Qor Scribeline 742VR", "Qor Scribeline 753V",  "Qor Scribeline 735",
    "Qor Scribeline 761",   "Qor Scribeline 745",   "Qor Scribeline 761R",  "Qor Scribeline 718",
    "Qor QK-T508NV",        "Qor Dotrunner 520JV",  "Qor Dotrunner 520VV",  "Qor Dotrunner 520LV",
    "Qor Scribeline 784",   "Qor Scribeline 784N",  "Qor Scribeline 796C",  "Qor Scribeline 796D",
};

} // namespace quillon::webext
