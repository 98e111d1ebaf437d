#include "webext/help/Extension.h"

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

void CVkmExtension::Index(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Index");
}

void CVkmExtension::Title(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Title");
}

void CVkmExtension::Topic(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Topic");
}

void CVkmExtension::Intro(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Intro");
}

void CVkmExtension::Lookout(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Lookout");
}

void CVkmExtension::Helm(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Helm");
}

void CVkmExtension::Useful(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Useful");
}

void CVkmExtension::Trouble(RequestContext* context) {
    WriteNotYetBuiltPage(this, context, "Trouble");
}

} // namespace quillon::webext

QUILLON_EXTENSION_EXPORTS
