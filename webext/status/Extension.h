#pragma once
// lantern's server object: the status, job, configuration, list, frame and printer data-sheet pages
// of every supported printer model.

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
    void PrinterList(RequestContext* context, LPSTR selection);
    void PrinterSpec(RequestContext* context, LPSTR printerName);
    void LookoutInfo(RequestContext* context, LPSTR printerName);
    void HelmInfo(RequestContext* context, LPSTR printerName);
    void PrinterConfiguration(RequestContext* context, LPSTR printerName);
    // Also the answer of the other handlers that end with a fixed page.
    void CallHTML(RequestContext* context, LPCSTR pageName);
};

// The port, location and driver of the printer for its data-sheet page; FALSE, with all
// three empty, when no local printer has that name.
BOOL GetPrinterSpecInfo(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver);

} // namespace quillon::webext
