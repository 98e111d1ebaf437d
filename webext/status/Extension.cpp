/*
 * Defines the global server object g_extension and its short members: the version answer takes its
 * description from string 102, Default hands the request to WriteDefaultPage, and the export macro
 * follows outside the namespace.
 */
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

} // namespace quillon::webext

QUILLON_EXTENSION_EXPORTS
