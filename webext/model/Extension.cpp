#include "webext/model/Extension.h"

#include "webext/common/DefaultPage.h"
#include "webext/common/ExtensionExports.h"

namespace quillon::webext {

namespace {

constexpr UINT kStringDescription = 102;

CVkmExtension g_extension;

} // namespace

// lanternx writes its title line's opening in two pieces, the head on a line of its own.
LPCSTR TitleLineOpening() {
    return "<html><head>\n<title>";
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
