/*
 * Declares a server whose handlers leave a trace in m_calls instead of doing real work. The table
 * in TestServer.cpp binds them by member pointer, so a changed signature needs a matching change
 * to the argument string there.
 */
#pragma once
// A server object with a command table of every shape the framework binds, recording each call.

#include <string>
#include <vector>

#include "webext/common/ExtensionServer.h"

namespace quillon::webext::testing {

class TestServer : public ExtensionServer {
public:
    TestServer() : ExtensionServer('&') {}
    const CommandTable* GetCommandTable() const override;
    ResponseBuffer* CreateResponseBuffer() override;

    void Default(RequestContext* context);
    void PrinterInfo(RequestContext* context, LPSTR name);
    void Numbers(RequestContext* context, SHORT s, LONG l, float f, double d);
    void Picture(RequestContext* context, LPSTR name);
    void Load(RequestContext* context, SHORT offset, SHORT number);
    void Pair(RequestContext* context, LPSTR first, LPSTR second);
    void Required(RequestContext* context, LPSTR who);
    void BadCount(RequestContext* context, LPSTR a, SHORT b);
    void BadOrder(RequestContext* context, LPSTR a, LPSTR b);
    void BadQuote(RequestContext* context, LPSTR a);
    void Throw(RequestContext* context);
    void Page(RequestContext* context);

    // One entry for each handler call, oldest first. Nothing here clears it, so entries add up
    // over the requests sent to one server.
    std::vector<std::string> m_calls;
    // Must be set before the request whose buffer is to fail.
    bool m_noBuffer = false;
};

} // namespace quillon::webext::testing
