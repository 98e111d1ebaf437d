// How the host turns what an extension sends into an HTTP answer, with stand-in extensions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tools/quillon-web/ExtensionCall.h"

namespace quillon::web {
namespace {

// What the stand-in extension sends: a status text, a header block and body writes.
struct Script {
    // A null status makes the extension send no header at all; the header block is then not looked
    // at.
    const char* status;
    const char* headers;
    std::vector<std::string> writes;
    DWORD result;
};
// Carries the script into the callback, whose only parameter is the control block. It points at
// the caller's object, so the script has to outlive the call.
thread_local const Script* g_script = nullptr;
thread_local std::string g_seenQuery;
thread_local std::string g_seenBody;

DWORD ScriptedExtension(EXTENSION_CONTROL_BLOCK* ecb) {
    g_seenQuery = ecb->lpszQueryString;
    // The body is taken by its count, not up to a terminating zero.
    g_seenBody.assign(reinterpret_cast<const char*>(ecb->lpbData), ecb->cbAvailable);
    if (g_script->status) {
        // A refused header ends the extension here, before it makes any body write.
        if (!ecb->ServerSupportFunction(
                ecb->ConnID, HSE_REQ_SEND_RESPONSE_HEADER, const_cast<char*>(g_script->status),
                nullptr, reinterpret_cast<LPDWORD>(const_cast<char*>(g_script->headers))))
            return HSE_STATUS_ERROR;
    }
    for (const std::string& w : g_script->writes) {
        DWORD length = static_cast<DWORD>(w.size());
        // WriteClient takes the length through a pointer, hence the local copy for each write.
        ecb->WriteClient(ecb->ConnID, const_cast<char*>(w.data()), &length, 0);
    }
    return g_script->result;
}

// Runs one script through CallExtension with a fixed POST request. What the host logs goes to a
// local stream and is copied out only when the caller passes a string.
Reply Call(const Script& script, std::string* log = nullptr) {
    g_script = &script;
    Extension extension{"test.dll", nullptr, &ScriptedExtension};
    ExtensionRequest request{"POST", "Cmd?x%20y", "", "text/plain", "body"};
    std::ostringstream out;
    Reply reply = CallExtension(extension, request, out);
    if (log)
        *log = out.str();
    return reply;
}

TEST(ExtensionCall, PassesTheRequestAndCollectsTheAnswer) {
    // The first write is just the blank line that closes the headers, so the expected body starts
    // at the second write.
    Script script{"200 OK",
                  "Pragma: no-cache\r\nContent-Type: text/html\r\n",
                  {"\r\n", "<p>one</p>", "<p>two</p>"},
                  HSE_STATUS_SUCCESS};
    Reply reply = Call(script);
    EXPECT_EQ(g_seenQuery, "Cmd?x%20y");
    EXPECT_EQ(g_seenBody, "body");
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.reason, "OK");
    ASSERT_EQ(reply.headers.size(), 2u);
    // Fields keep the order they were sent in, so index 1 is Content-Type, here with the default
    // charset added.
    EXPECT_EQ(reply.headers[1].second, "text/html; charset=Shift_JIS");
    EXPECT_EQ(reply.body, "<p>one</p><p>two</p>");
    EXPECT_FALSE(reply.close);
}

TEST(ExtensionCall, ErrorResultKeepsTheAnswerAndTheConnection) {
    for (const char* status : {"400 Bad Request", "501 Not Implemented"}) {
        SCOPED_TRACE(status);
        Script script{status, "Content-Type: text/html\r\n", {"\r\n", "bad"}, HSE_STATUS_ERROR};
        Reply reply = Call(script);
        // atoi stops at the blank, so "400 Bad Request" gives 400.
        EXPECT_EQ(reply.status, static_cast<unsigned>(std::atoi(status)));
        EXPECT_EQ(reply.body, "bad");
        EXPECT_FALSE(reply.close);
    }
}

TEST(ExtensionCall, RefusedHeaderBlockBecomesServerErrorAndIsLogged) {
    // In turn: a bare LF between two fields, text after the closing blank line, and a last line
    // without CRLF.
    const char* blocks[] = {"X: a\r\nSet-Cookie: b\nEvil: 1\r\n", "X: a\r\n\r\n<script>", "X: a"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        Script script{"200 OK", block, {"\r\n", "page"}, HSE_STATUS_SUCCESS};
        std::string log;
        Reply reply = Call(script, &log);
        EXPECT_EQ(reply.status, 500u);
        EXPECT_TRUE(reply.close);
        EXPECT_EQ(reply.body.find("page"), std::string::npos);
        EXPECT_NE(log.find("refused"), std::string::npos);
    }
}

TEST(ExtensionCall, NoStatusLineBecomesServerError) {
    Script script{nullptr, "", {}, HSE_STATUS_ERROR};
    Reply reply = Call(script);
    EXPECT_EQ(reply.status, 500u);
    EXPECT_TRUE(reply.close);
}

TEST(ExtensionCall, HostKeepsFramingToItself) {
    Script script{"200 OK",
                  "Content-Length: 3\r\nConnection: keep-alive\r\nTransfer-Encoding: "
                  "chunked\r\nContent-Type: image/gif\r\n",
                  {"\r\n", "GIF89a"},
                  HSE_STATUS_SUCCESS};
    Reply reply = Call(script);
    // Of the four fields sent only Content-Type is left. Passing on the length of 3 would
    // contradict the six bytes of "GIF89a".
    ASSERT_EQ(reply.headers.size(), 1u);
    EXPECT_EQ(reply.headers[0].second, "image/gif");
    EXPECT_EQ(reply.body, "GIF89a");
}

TEST(ExtensionCall, BlockThatEndsTheHeadersLeavesTheWritesWhole) {
    // The block already holds the closing blank line, so the CRLF that opens the write belongs to
    // the body and must not be taken off.
    Script script{"200 OK", "A: 1\r\n\r\n", {"\r\nline"}, HSE_STATUS_SUCCESS};
    EXPECT_EQ(Call(script).body, "\r\nline");
}

} // namespace
} // namespace quillon::web
