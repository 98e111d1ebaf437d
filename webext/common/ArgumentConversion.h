#pragma once
// Turning one parameter item of a query into the value its type code asks for.

#include "webext/common/CommandTable.h"

namespace quillon::webext {

// Converts item (a string item is URL-decoded in place and pointed at) by type; false for a type
// code that takes no value.
bool ConvertArgument(char type, LPSTR item, Argument& out);

} // namespace quillon::webext
