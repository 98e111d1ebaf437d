/*
 * Turns a printer name into its port, location and driver name, finds the model picture by that
 * driver, and writes the data-sheet page from the results.
 */
#include "webext/common/SpecPage.h"
#include "webext/status/Extension.h"
#include "webext/status/ModelPictures.h"

namespace quillon::webext {

namespace {

constexpr DWORD kSpecTemplate = 111;

} // namespace

BOOL GetPrinterSpecInfo(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver) {
    return ReadPrinterSpec(printerName, port, location, driver, BackslashRule::LoneDoubled);
}

void CVkmExtension::PrinterSpec(RequestContext* context, LPSTR printerName) {
    char port[kSpecTextSize];
    char location[kSpecTextSize];
    char driver[kSpecDriverSize];
    // The result is not checked: a printer the spooler does not list still gets a page.
    GetPrinterSpecInfo(printerName, port, location, driver);
    WriteSpecPage(this, context, kSpecTemplate, FindModelPicture(kLanternModelPictures, driver),
                  port, location);
}

} // namespace quillon::webext
