/*
 * Copies a page out of a module's resources and writes it to the response, or writes a short error
 * page if the module or resource cannot be found. Both checks come before any output, so an error
 * page never follows half a page.
 */
#include "webext/help/HelpPage.h"

#include <cstring>
#include <memory>

#include "platform/resources/Resources.h"
#include "webext/common/PageHelpers.h"

namespace quillon::webext {

void WriteHelpPage(ExtensionServer* server, RequestContext* context, HMODULE module, UINT number) {
    if (!module) {
        WriteHelpErrorPage(server, context, "hModule is NULL");
        return;
    }
    // The cast keeps the low 16 bits of number, so 65644 finds page 108.
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(number)), RT_HTML);
    if (!info) {
        WriteHelpErrorPage(server, context, "hResInfo is NULL");
        return;
    }
    DWORD size = SizeofResource(module, info);
    const void* data = LockResource(LoadResource(module, info));
    // Resource data has no terminator of its own, hence the extra byte. The array starts zeroed,
    // so if the data cannot be locked the page is an empty string.
    auto page = std::make_unique<char[]>(size + 1);
    if (data)
        std::memcpy(page.get(), data, size);
    page[size] = '\0';
    // Headers have to go in before the body. EndHtml is not called, since the stored page brings
    // its own closing tags.
    server->AppendHeader(context, kPragmaHeader);
    server->BeginHtml(context);
    context->Write(page.get());
}

void WriteHelpErrorPage(ExtensionServer* server, RequestContext* context, LPCSTR message) {
    server->BeginHtml(context);
    context->Write("<html><head><title>Error</title></head><body>");
    context->Write("<h1>");
    context->Write(message);
    context->Write("</h1>");
    server->EndHtml(context);
}

} // namespace quillon::webext
