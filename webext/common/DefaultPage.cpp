#include "webext/common/DefaultPage.h"

#include "webext/common/HtmlEscape.h"
#include "webext/common/PageHelpers.h"

namespace quillon::webext {

void WriteDefaultPage(ExtensionServer* server, RequestContext* context) {
    server->BeginHtml(context);
    server->WriteDefaultTitle(context);
    context->Write("This default message was produced by the Internet");
    context->Write(" Server DLL Wizard. Edit your CVkmExtension::Default()");
    context->Write(" implementation to change it.\r\n");
    server->EndHtml(context);
}

void WriteNotYetBuiltPage(ExtensionServer* server, RequestContext* context, LPCSTR command) {
    server->AppendHeader(context, kPragmaHeader);
    server->BeginHtml(context);
    context->Write("<html><head><title>Not yet built</title></head><body>");
    context->Write("<h1>Not yet built</h1><p>The page of the command ");
    context->Write(HtmlEscape(command ? command : "").c_str());
    context->Write(" is not built yet in this version.</p>");
    server->EndHtml(context);
}

} // namespace quillon::webext
