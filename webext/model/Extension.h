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
    // Commands whose pages come later; each answers with the not-yet-built page.
    void SendingJob(RequestContext* context, LPSTR printerName);
    void StatusCookies(RequestContext* context, LPSTR printerName);
    void PrinterConfiguration(RequestContext* context, LPSTR printerName);
    void CallHTML(RequestContext* context, LPSTR pageName);
    void PrinterSpec(RequestContext* context, LPSTR printerName);
    void LoadImg(RequestContext* context, SHORT number);
    void SpcImg(RequestContext* context, SHORT number);
};

} // namespace quillon::webext
