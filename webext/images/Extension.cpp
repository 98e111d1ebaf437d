/*
 * Answers picture requests as an ISAPI server object. The family commands pair the requested
 * number with a fixed base and pass both to the shared webext::LoadImg, which finds the resource
 * and writes it; the general command takes its offset from the request instead. The handlers keep
 * no state of their own.
 */
#include "webext/images/Extension.h"

#include "platform/resources/Resources.h"
#include "webext/common/DefaultPage.h"
#include "webext/common/ExtensionExports.h"
#include "webext/images/LoadImage.h"

namespace quillon::webext {

namespace {

constexpr UINT kStringDescription = 101;

// Each family's pictures are numbered from its base.
constexpr WORD kBaseQv = 1000;
constexpr WORD kBaseSpec = 2000;
constexpr WORD kBaseLookout = 3000;
constexpr WORD kBaseHelm = 4000;
constexpr WORD kBaseHelp = 5000;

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

// The signed number is reinterpreted as unsigned: -1 becomes 65535, and 1000 + 65535 wraps to id
// 999, one below the base.
void CVkmExtension::QvImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), kBaseQv, static_cast<WORD>(number));
}

void CVkmExtension::SpcImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), kBaseSpec, static_cast<WORD>(number));
}

void CVkmExtension::LookoutImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), kBaseLookout, static_cast<WORD>(number));
}

void CVkmExtension::HelmImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), kBaseHelm, static_cast<WORD>(number));
}

void CVkmExtension::HlpImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), kBaseHelp, static_cast<WORD>(number));
}

void CVkmExtension::LoadImg(RequestContext* context, SHORT offset, SHORT number) {
    // Inside the class a plain LoadImg would name this member, hence the qualified call. Offset
    // 1000 with number 5 gives id 1005, the same picture as QvImg with 5.
    webext::LoadImg(this, context, ThisModule(), static_cast<WORD>(offset),
                    static_cast<WORD>(number));
}

} // namespace quillon::webext

QUILLON_EXTENSION_EXPORTS
