#include "webext/status/Extension.h"

#include "webext/common/DefaultPage.h"
#include "webext/common/ExtensionExports.h"

namespace quillon::webext {

namespace {

constexpr UINT kStringDescription = 102;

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

void CVkmExtension::SendingJob(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "SendingJob");
}

void CVkmExtension::StatusCookies(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "StatusCookies");
}

void CVkmExtension::PrinterList(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "PrinterList");
}

void CVkmExtension::PrinterSpec(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "PrinterSpec");
}

void CVkmExtension::LookoutInfo(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "LookoutInfo");
}

void CVkmExtension::HelmInfo(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "HelmInfo");
}

void CVkmExtension::PrinterConfiguration(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "PrinterConfiguration");
}

void CVkmExtension::CallHTML(RequestContext* context, LPSTR) {
    WriteNotYetBuiltPage(this, context, "CallHTML");
}

} // namespace quillon::webext

QUILLON_EXTENSION_EXPORTS
