#include "webext/images/Extension.h"

#include "webext/common/DefaultPage.h"
#include "webext/common/ExtensionExports.h"

namespace quillon::webext {

namespace {

constexpr UINT kStringDescription = 101;

CVkmExtension g_extension;

} // namespace

LPCSTR TitleLineOpening() {
    return "<html><head><title>";
}

CVkmExtension::CVkmExtension() : ExtensionServer('&') {}

CVkmExtension::~CVkmExtension() = default;

BOOL CVkmExtension::GetExtensionVersion(HSE_VERSION_INFO* version) {
    return GetVersionWithDescription(version, kStringDescription);
}

void CVkmExtension::Default(RequestContext* context) {
    WriteDefaultPage(this, context);
}

void CVkmExtension::QvImg(RequestContext* context, SHORT) {
    WriteNotYetBuiltPage(this, context, "QvImg");
}

void CVkmExtension::SpcImg(RequestContext* context, SHORT) {
    WriteNotYetBuiltPage(this, context, "SpcImg");
}

void CVkmExtension::LookoutImg(RequestContext* context, SHORT) {
    WriteNotYetBuiltPage(this, context, "LookoutImg");
}

void CVkmExtension::HelmImg(RequestContext* context, SHORT) {
    WriteNotYetBuiltPage(this, context, "HelmImg");
}

void CVkmExtension::HlpImg(RequestContext* context, SHORT) {
    WriteNotYetBuiltPage(this, context, "HlpImg");
}

void CVkmExtension::LoadImg(RequestContext* context, SHORT, SHORT) {
    WriteNotYetBuiltPage(this, context, "LoadImg");
}

} // namespace quillon::webext

QUILLON_EXTENSION_EXPORTS
