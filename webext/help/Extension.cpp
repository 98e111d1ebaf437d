/*
 * Implements the help server: each command handler picks a resource number and leaves the sending
 * to WriteHelpPage. Only Default differs, as it writes the page shared through DefaultPage.h. The
 * object has no data members of its own, so its handlers keep nothing from one request to the
 * next.
 */
#include "webext/help/Extension.h"

#include "platform/resources/Resources.h"
#include "webext/common/DefaultPage.h"
#include "webext/common/ExtensionExports.h"
#include "webext/help/HelpPage.h"

namespace quillon::webext {

namespace {

// String resource with the description that GetExtensionVersion reports; it must exist in this
// library's resources.
constexpr UINT kStringDescription = 101;

// The RT_HTML numbers of the pages.
constexpr UINT kPageIndex = 108;
// The numbers have gaps (109 and 112), so they must be taken from the resources and not counted
// on. A number without a resource gives the error page.
constexpr UINT kPageIntro = 110;
constexpr UINT kPageLookout = 111;
constexpr UINT kPageHelm = 113;
constexpr UINT kPageUseful = 114;
constexpr UINT kPageTitle = 115;
constexpr UINT kPageTopic = 116;
constexpr UINT kPageTrouble = 117;

// The library's single server object, constructed when the library is loaded.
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

// ThisModule makes the lookup use this library's own resources, not those of the process that
// loaded it.
void CVkmExtension::Index(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageIndex);
}

void CVkmExtension::Title(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageTitle);
}

void CVkmExtension::Topic(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageTopic);
}

void CVkmExtension::Intro(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageIntro);
}

void CVkmExtension::Lookout(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageLookout);
}

void CVkmExtension::Helm(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageHelm);
}

void CVkmExtension::Useful(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageUseful);
}

void CVkmExtension::Trouble(RequestContext* context) {
    WriteHelpPage(this, context, ThisModule(), kPageTrouble);
}

} // namespace quillon::webext

// Stands after the closing namespace so that it expands at global scope.
QUILLON_EXTENSION_EXPORTS
