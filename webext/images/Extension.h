#pragma once
// lanternpix's server object: the pictures of every page.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

class CVkmExtension : public ExtensionServer {
public:
    CVkmExtension();
    ~CVkmExtension() override;

    BOOL GetExtensionVersion(HSE_VERSION_INFO* version) override;
    const CommandTable* GetCommandTable() const override;

    void Default(RequestContext* context);
    // Each family serves the picture numbered from its base; LoadImg any picture by number.
    void QvImg(RequestContext* context, SHORT number);
    void SpcImg(RequestContext* context, SHORT number);
    void LookoutImg(RequestContext* context, SHORT number);
    void HelmImg(RequestContext* context, SHORT number);
    void HlpImg(RequestContext* context, SHORT number);
    void LoadImg(RequestContext* context, SHORT offset, SHORT number);
};

} // namespace quillon::webext
