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
    // Commands whose pages come later; each answers with the not-yet-built page.
    void SendingJob(RequestContext* context, LPSTR printerName);
    void StatusCookies(RequestContext* context, LPSTR printerName);
    void PrinterList(RequestContext* context, LPSTR selection);
    void PrinterSpec(RequestContext* context, LPSTR printerName);
    void LookoutInfo(RequestContext* context, LPSTR printerName);
    void HelmInfo(RequestContext* context, LPSTR printerName);
    void PrinterConfiguration(RequestContext* context, LPSTR printerName);
    void CallHTML(RequestContext* context, LPSTR pageName);
};

} // namespace quillon::webext
