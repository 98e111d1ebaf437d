/*
 * Builds the opening of a FRAME tag from a template in one pass, copying only the command and the
 * values of known placeholders; other text behind the '?' is dropped, and the SRC quote is left
 * open for the caller.
 */
#include <cstring>

#include "webext/common/HtmlPages.h"
#include "webext/status/FrameTemplate.h"
#include "webext/status/PrinterModels.h"

namespace quillon::webext {

std::string ExpandFrameTemplate(LPCSTR frameTemplate, const std::string& library,
                                LPCSTR printerName) {
    std::string frame = "<FRAME SRC=\"" + library + "?";
    LPCSTR question = std::strchr(frameTemplate, '?');
    std::string command = question ? std::string(frameTemplate, question) : frameTemplate;
    frame += UrlEncoded(command.c_str());
    if (!question)
        return frame;
    // "Spec?%P&%D" with printer "A" and driver "B" gives "Spec?A&B". Stepping on by two stays
    // within the string, as p[1] is known to be 'P' or 'D'; anything else ends the loop.
    for (LPCSTR p = std::strchr(question + 1, '%'); p; p = std::strchr(p + 2, '%')) {
        std::string value;
        if (p[1] == 'P') {
            value = printerName;
        } else if (p[1] == 'D') {
            // A driver that cannot be found gives an empty value, not an old one.
            char driver[kNameSize];
            if (GetDriverName(printerName, driver, sizeof driver))
                value = driver;
        } else {
            break;
        }
        char before = p[-1];
        if (before == '?' || before == '&')
            frame += before + UrlEncoded(value.c_str());
    }
    return frame;
}

} // namespace quillon::webext
