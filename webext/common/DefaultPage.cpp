/*
 * Fills the response with a fixed page between the HTML header and the closing tags, so an
 * extension's default command has something to show.
 */
#include "webext/common/DefaultPage.h"

namespace quillon::webext {

void WriteDefaultPage(ExtensionServer* server, RequestContext* context) {
    server->BeginHtml(context);
    server->WriteDefaultTitle(context);
    context->Write("This default message was produced by the Internet");
    context->Write(" Server DLL Wizard. Edit your CVkmExtension::Default()");
    context->Write(" implementation to change it.\r\n");
    server->EndHtml(context);
}

} // namespace quillon::webext
