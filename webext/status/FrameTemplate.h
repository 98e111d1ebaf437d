#pragma once

#include <string>

#include "platform/base/Types.h"

namespace quillon::webext {

// The opening of a FRAME element whose source a model's frame URL template gives: the library,
// the template's command and its placeholders ('%P' the printer, '%D' its driver name), each
// value URL-encoded behind the '?' or '&' that stands before it. A template without '?' is a
// command without arguments.
std::string ExpandFrameTemplate(LPCSTR frameTemplate, const std::string& library,
                                LPCSTR printerName);

} // namespace quillon::webext
