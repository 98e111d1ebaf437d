#pragma once
// lanternx's server object: the pages of the one printer model it is built for.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

class CVkmExtension : public ExtensionServer {
public:
    CVkmExtension();
    ~CVkmExtension() override;

    BOOL GetExtensionVersion(HSE_VERSION_INFO* version) override;
    const CommandTable* GetCommandTable() const override;

    void Default(RequestContext* context);
    void PrinterInfo(RequestContext* context, LPSTR printerName);
    void SendingJob(RequestContext* context, LPSTR printerName);
    void StatusCookies(RequestContext* context, LPSTR printerName);
    void PrinterConfiguration(RequestContext* context, LPSTR printerName);
    // Also the answer of the other handlers that end with a fixed page.
    void CallHTML(RequestContext* context, LPCSTR pageName);
    void PrinterSpec(RequestContext* context, LPSTR printerName);
    // Its own pictures (ImageCommands.cpp).
    void LoadImg(RequestContext* context, SHORT number);
    void SpcImg(RequestContext* context, SHORT number);
};

// Turns every '+' of the text into a blank, in place.
void ConvertPlusSpace(LPSTR text);

// The port, location and driver of the printer for its data-sheet page; FALSE, with all
// three empty, when no local printer has that name.
BOOL GetPrinterSpecInfo(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver);

} // namespace quillon::webext
