/*
 * Builds the printer's data-sheet page from its port, location and driver. The driver name serves
 * only to find the model picture; port and location go into the page template.
 */
#include <string>

#include "webext/common/SpecPage.h"
#include "webext/model/Extension.h"
#include "webext/model/ModelPictures.h"

namespace quillon::webext {

namespace {

// The same page number as the PRTSPEC row of the page table.
constexpr DWORD kSpecTemplate = 105;

} // namespace

// Works byte by byte, which suits CP932 text: '+' is 0x2B, and second bytes of double-byte
// characters start at 0x40. The text must not be null.
void ConvertPlusSpace(LPSTR text) {
    for (; *text; ++text) {
        if (*text == '+')
            *text = ' ';
    }
}

BOOL GetPrinterSpecInfo(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver) {
    return ReadPrinterSpec(printerName, port, location, driver, BackslashRule::AllDoubled);
}

void CVkmExtension::PrinterSpec(RequestContext* context, LPSTR printerName) {
    // The framework has decoded the name already; a '+' left in it came as "%2B".
    std::string printer = printerName ? printerName : "";
    // Changes the copy, so the caller's name stays as it was.
    ConvertPlusSpace(printer.data());
    char port[kSpecTextSize];
    char location[kSpecTextSize];
    char driver[kSpecDriverSize];
    GetPrinterSpecInfo(printer.c_str(), port, location, driver);
    WriteSpecPage(this, context, kSpecTemplate, FindModelPicture(kLanternxModelPictures, driver),
                  port, location);
}

} // namespace quillon::webext
