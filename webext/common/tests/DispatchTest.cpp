// The road of a request through the framework: command lookup, binding, status answers and
// what leaves in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webext/common/tests/FakeRequest.h"
#include "webext/common/tests/TestServer.h"

namespace quillon::webext::testing {
namespace {

// One request with the answer it must get. The expected return code is not a column, because
// RunCases derives it from status and call.
struct Case {
    const char* method;
    const char* query;
    const char* body;
    const char* status;
    const char* call; // "" when no handler runs
};

// Joins the recorded calls with ';', so one string comparison checks their number, order and
// arguments together.
std::string Calls(const TestServer& server) {
    std::string all;
    for (const std::string& c : server.m_calls)
        all += (all.empty() ? "" : ";") + c;
    return all;
}

// Runs each case on a server of its own, so that calls recorded for one case cannot show up in the
// next.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " '" + c.query + "' body '" + c.body + "'");
        TestServer server;
        FakeRequest request(c.method, c.query, c.body);
        DWORD result = server.HttpExtensionProc(request.Ecb());
        EXPECT_EQ(request.Status(), c.status);
        EXPECT_EQ(Calls(server), c.call);
        // A 200 alone is not success: a PUT goes out as "200 OK" without a handler having run, and
        // the extension must still return HSE_STATUS_ERROR.
        bool ok = std::string(c.status) == "200 OK" && *c.call;
        EXPECT_EQ(result, ok ? HSE_STATUS_SUCCESS : HSE_STATUS_ERROR);
    }
}

// Covers command lookup without regard to case, the separators and argument decoding. Either '?'
// or '&' may end the command name, while a later '?' is plain text. Empty arguments between
// separators are dropped, and so are trailing blanks and line ends.
TEST(Dispatch, QueriesReachTheirHandlerWithDecodedArguments) {
    // Arguments are split before they are decoded, so "A%26B" stays one argument with an '&' in
    // it. In the last row 70000 is cut to 16 bits, 70000 - 65536 = 4464, and "x" reads as 0 rather
    // than being refused.
    RunCases({
        {"GET", "printerinfo?X", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "PrinterInfo&X", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "PRINTERINFO?X", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "", "", "200 OK", "Default()"},
        {"GET", "Default", "", "200 OK", "Default()"},
        {"GET", "PrinterInfo?A&", "", "200 OK", "PrinterInfo('A')"},
        {"GET", "PrinterInfo?&&A&&", "", "200 OK", "PrinterInfo('A')"},
        {"GET", "PrinterInfo?A%26B", "", "200 OK", "PrinterInfo('A&B')"},
        {"GET", "PrinterInfo?A+B", "", "200 OK", "PrinterInfo('A B')"},
        {"GET", "PrinterInfo?%4g", "", "200 OK", "PrinterInfo('?')"},
        {"GET", "PrinterInfo?%41%6a%6A", "", "200 OK", "PrinterInfo('Ajj')"},
        {"GET", "PrinterInfo?a%zz", "", "200 OK", "PrinterInfo('a?z')"},
        {"GET", "PrinterInfo?ab%", "", "200 OK", "PrinterInfo('ab?')"},
        {"GET", "PrinterInfo?ab%4", "", "200 OK", "PrinterInfo('ab?')"},
        {"GET", "PrinterInfo?a?b", "", "200 OK", "PrinterInfo('a?b')"},
        {"GET", "PrinterInfo?X  \r\n", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "MfcISAPICommand=PrinterInfo&X", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "mfcisapicommand=printerinfo&X", "", "200 OK", "PrinterInfo('X')"},
        {"get", "PrinterInfo?X", "", "200 OK", "PrinterInfo('X')"},
        {"GET", "Numbers?7&-8&1.5&2.25", "", "200 OK", "Numbers(7,-8,1.500000,2.250000)"},
        {"GET", "Numbers?70000&x&0&0", "", "200 OK", "Numbers(4464,0,0.000000,0.000000)"},
    });
}

// An unknown command and a wrong number of arguments both answer 400 and run no handler. Only
// Throw gets as far as its handler, so its row has a call next to the 500.
TEST(Dispatch, FrameworkFaultsAnswerWithTheirStatus) {
    RunCases({
        {"GET", "NoSuchCommand?X", "", "400 Bad Request", ""},
        {"GET", "PrinterInfo", "", "400 Bad Request", ""},
        {"GET", "PrinterInfo?", "", "400 Bad Request", ""},
        {"GET", "PrinterInfo&", "", "400 Bad Request", ""},
        {"GET", "PrinterInfo?A&B", "", "400 Bad Request", ""},
        {"GET", "Default?x", "", "400 Bad Request", ""},
        {"GET", "a=b", "", "400 Bad Request", ""},
        {"GET", "MfcISAPICommand=Nope&X", "", "400 Bad Request", ""},
        {"GET", "Numbers?1&2&3", "", "400 Bad Request", ""},
        {"GET", "Numbers?1&2&3&4&5", "", "400 Bad Request", ""},
        {"GET", "Throw", "", "500 Internal Server Error", "Throw()"},
        // A refused method leaves the status at 0, which goes out as 200.
        {"PUT", "PrinterInfo?X", "", "200 OK", ""},
        {"HEAD", "PrinterInfo?X", "", "200 OK", ""},
    });
}

// The body is split and decoded like a query, including the trailing line end. An unknown command
// answers 501 here, not the 400 of a GET, unless the body names a known one with MfcISAPICommand.
// A body without any command in the query is refused, although an empty POST reaches the default
// page.
TEST(Dispatch, PostTakesTheCommandFromTheQueryAndArgumentsFromTheBody) {
    RunCases({
        {"POST", "PrinterInfo", "X", "200 OK", "PrinterInfo('X')"},
        {"POST", "printerinfo", "A+B\r\n", "200 OK", "PrinterInfo('A B')"},
        {"POST", "", "", "200 OK", "Default()"},
        {"POST", "PrinterInfo", "", "400 Bad Request", ""},
        {"POST", "", "X", "400 Bad Request", ""},
        {"POST", "Nope", "X", "501 Not Implemented", ""},
        {"POST", "Nope", "MfcISAPICommand=PrinterInfo&Y", "200 OK", "PrinterInfo('Y')"},
    });
}

// Named arguments take their own parameter and positional ones fill what is left, so
// "Load?wimgid=9&4" gives Load(4,9). Names match without regard to case.
TEST(Dispatch, ParameterNameRowsBindByNameAndPosition) {
    // An empty value falls back to the default where there is one, as in "Picture?wImgID=", but
    // stays empty for Required, which has none. A name used twice, an unknown name or a surplus
    // argument is refused. "Pair?second=Q" fails because first has no default, and in
    // "Pair?first=A&B" the B is not moved on to second.
    RunCases({
        {"GET", "Picture", "", "200 OK", "Picture('0')"},
        {"GET", "Picture?Laser", "", "200 OK", "Picture('Laser')"},
        {"GET", "Picture?wImgID=Laser", "", "200 OK", "Picture('Laser')"},
        {"GET", "Picture?WIMGID=La%20ser", "", "200 OK", "Picture('La ser')"},
        {"GET", "Picture?wImgID=", "", "200 OK", "Picture('0')"},
        {"GET", "Picture?A&B", "", "400 Bad Request", ""},
        {"GET", "Picture?other=1", "", "400 Bad Request", ""},
        {"GET", "Picture?wImgID=a&wImgID=b", "", "400 Bad Request", ""},
        {"GET", "Picture?A&wImgID=B", "", "400 Bad Request", ""},
        {"GET", "Load", "", "200 OK", "Load(0,0)"},
        {"GET", "Load?5&9", "", "200 OK", "Load(5,9)"},
        {"GET", "Load?wImgID=9", "", "200 OK", "Load(0,9)"},
        {"GET", "Load?wimgid=9&4", "", "200 OK", "Load(4,9)"},
        {"GET", "Load?wImgID=9&4&5", "", "400 Bad Request", ""},
        {"GET", "Load?1&2&3", "", "400 Bad Request", ""},
        {"GET", "Pair?A", "", "200 OK", "Pair('A','x y')"},
        {"GET", "Pair?A&B+C", "", "200 OK", "Pair('A','B C')"},
        {"GET", "Pair?second=Q&A", "", "200 OK", "Pair('A','Q')"},
        {"GET", "Pair?second=Q", "", "400 Bad Request", ""},
        {"GET", "Pair?first=A&B", "", "400 Bad Request", ""},
        {"GET", "Required", "", "400 Bad Request", ""},
        {"GET", "Required?Me", "", "200 OK", "Required('Me')"},
        {"GET", "Required?who=Me", "", "200 OK", "Required('Me')"},
        {"GET", "Required?who=", "", "200 OK", "Required('')"},
        {"GET", "BadCount?x", "", "400 Bad Request", ""},
        {"GET", "BadOrder?x", "", "400 Bad Request", ""},
        {"GET", "BadQuote?x", "", "500 Internal Server Error", ""},
    });
}

// One server takes all three requests, so a default that an earlier request had used up or changed
// would show in a later call. The middle request sends second with an empty value, which must give
// the same default.
TEST(Dispatch, NamedDefaultsAreFreshInEveryRequest) {
    TestServer server;
    for (int i = 0; i < 3; ++i) {
        FakeRequest request("GET", i == 1 ? "Pair?A&second=" : "Pair?A");
        server.HttpExtensionProc(request.Ecb());
    }
    EXPECT_EQ(Calls(server), "Pair('A','x y');Pair('A','x y');Pair('A','x y')");
}

TEST(Dispatch, PostBodyArrivesInSeveralReads) {
    TestServer server;
    // The first entry is the part that comes with the request itself. The other 3 + 3 bytes each
    // need a read, hence two read calls for three entries.
    FakeRequest request("POST", "PrinterInfo", "ABCDEFGH", {2, 3, 3});
    EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), HSE_STATUS_SUCCESS);
    EXPECT_EQ(Calls(server), "PrinterInfo('ABCDEFGH')");
    EXPECT_EQ(request.ReadCalls(), 2);
}

// A body that stops short must not be run as if it were complete: both cases hold 2 of 8 bytes
// when reading ends, once by a read that delivers nothing and once by a read that fails.
TEST(Dispatch, UnreadablePostBodyRunsNoCommand) {
    struct BodyCase {
        std::vector<DWORD> reads;
        bool readFails;
    };
    for (const BodyCase& c : std::vector<BodyCase>{{{2, 0}, false}, {{2, 3}, true}}) {
        SCOPED_TRACE(c.readFails ? "read fails" : "read delivers nothing");
        TestServer server;
        FakeRequest request("POST", "PrinterInfo", "ABCDEFGH", c.reads);
        request.m_readFails = c.readFails;
        EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), HSE_STATUS_ERROR);
        EXPECT_TRUE(server.m_calls.empty());
        // The status code is still 0 at this point and goes out as 200, so only the return value
        // tells the host of the failure. The single event is the header call, with no header lines
        // and no body after it.
        EXPECT_EQ(request.Status(), "200 OK");
        EXPECT_EQ(request.Headers(), "");
        EXPECT_EQ(request.Events().size(), 1u);
        EXPECT_EQ(request.Ecb()->dwHttpStatusCode, 0u);
    }
}

// Pins the order and the split of the output, which the failure cases of
// FailedSendsEndTheRequestAsServerError count on: write 0 is the blank line and write 1 the body.
TEST(Dispatch, HeadersThenBlankLineThenBodyInThreeCalls) {
    TestServer server;
    FakeRequest request("GET", "Page");
    EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), HSE_STATUS_SUCCESS);
    const auto& events = request.Events();
    // An ASSERT, because the lines below index the events and must not run on a shorter list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, FakeRequest::Event::Header);
    EXPECT_EQ(events[0].status, "200 OK");
    // The handler's own header comes before Content-Type, and the block ends with the last line's
    // break; the blank line that closes the headers is a write of its own.
    EXPECT_EQ(events[0].bytes, "X-One: 1\r\nContent-Type: text/html\r\n");
    EXPECT_EQ(events[1].kind, FakeRequest::Event::Write);
    EXPECT_EQ(events[1].bytes, "\r\n");
    EXPECT_EQ(events[2].bytes, "<p>body</p>");
    EXPECT_EQ(request.Ecb()->dwHttpStatusCode, 200u);
}

// Fails one send at a time and checks both how far the output got and what the host is told.
TEST(Dispatch, FailedSendsEndTheRequestAsServerError) {
    struct SendCase {
        const char* name;
        bool failHeader;
        DWORD headerError;
        int failWriteAt;
        DWORD result;
        std::size_t writes;
    };
    // A failWriteAt of -1 lets every write through. A header call that fails with WSAECONNRESET is
    // passed over: both writes follow and the request counts as a success, while another header
    // error ends it before the first write. With the body lost, the one recorded write is the
    // blank line.
    const SendCase cases[] = {
        {"header refused", true, ERROR_INVALID_PARAMETER, -1, HSE_STATUS_ERROR, 0},
        {"peer reset during header", true, WSAECONNRESET, -1, HSE_STATUS_SUCCESS, 2},
        {"blank line lost", false, 0, 0, HSE_STATUS_ERROR, 0},
        {"body lost", false, 0, 1, HSE_STATUS_ERROR, 1},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        FakeRequest request("GET", "Page");
        request.m_failHeader = c.failHeader;
        request.m_headerError = c.headerError;
        request.m_failWriteAt = c.failWriteAt;
        EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), c.result);
        std::size_t writes = 0;
        // Adds 1 for each write event and 0 for a header event.
        for (const auto& e : request.Events())
            writes += e.kind == FakeRequest::Event::Write;
        EXPECT_EQ(writes, c.writes);
        // The status code in the control block has to agree with the return value, even if a 200
        // header had already left before the failure.
        EXPECT_EQ(request.Ecb()->dwHttpStatusCode, c.result == HSE_STATUS_SUCCESS ? 200u : 500u);
    }
}

// The body is compared whole, so anything the handler had written before it threw would show in
// front of the error text.
TEST(Dispatch, HandlerExceptionDiscardsItsOutput) {
    TestServer server;
    FakeRequest request("GET", "Throw");
    EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), HSE_STATUS_ERROR);
    // Only the content type is left, so a header added by the handler would fail here too.
    EXPECT_EQ(request.Headers(), "Content-Type: text/html\r\n");
    EXPECT_EQ(request.Body(),
              "<HEAD><TITLE>HTTP Error 500</TITLE></HEAD><BODY><H1>SERVER ERROR</H1>The server "
              "encountered an internal error or misconfiguration and was unable to complete your "
              "request.</BODY>\r\n</body></html>");
    EXPECT_EQ(request.Ecb()->dwHttpStatusCode, 500u);
}

// Without a buffer the request ends before its command runs: the query is valid, yet no call is
// recorded and the header is the only event. The result is HSE_STATUS_ERROR although 204 is a
// success status.
TEST(Dispatch, NoResponseBufferAnswersNoContentWithoutBody) {
    TestServer server;
    server.m_noBuffer = true;
    FakeRequest request("GET", "PrinterInfo?X");
    EXPECT_EQ(server.HttpExtensionProc(request.Ecb()), HSE_STATUS_ERROR);
    EXPECT_EQ(request.Status(), "204 No Content");
    EXPECT_EQ(request.Events().size(), 1u);
    EXPECT_TRUE(server.m_calls.empty());
}

// An empty query reaches the framework's own default page. The text is compared byte for byte,
// including the line break before the closing tags.
TEST(Dispatch, DefaultPageBytes) {
    TestServer server;
    FakeRequest request("GET", "");
    server.HttpExtensionProc(request.Ecb());
    EXPECT_EQ(request.Headers(), "Content-Type: text/html\r\n");
    EXPECT_EQ(request.Body(),
              "<html><head><title>Default MFC Web Server Extension</title></head><body>This "
              "default message was produced by the Internet Server DLL Wizard. Edit your "
              "CVkmExtension::Default() implementation to change it.\r\n</body></html>");
}

TEST(Dispatch, VersionIsTwoZeroWithEmptyDescription) {
    TestServer server;
    HSE_VERSION_INFO version;
    // Filled with 'x' first, so that the empty description below can only come from the call and
    // not from memory that happened to be zero.
    std::fill(std::begin(version.lpszExtensionDesc), std::end(version.lpszExtensionDesc), 'x');
    EXPECT_TRUE(server.GetExtensionVersion(&version));
    // The major version is in the high word and the minor in the low one, so 2.0 is 0x00020000.
    EXPECT_EQ(version.dwExtensionVersion, 0x00020000u);
    EXPECT_EQ(version.lpszExtensionDesc[0], '\0');
}

// Status 302 keeps its older reason text, not "Found". Status 0 has no reason of its own, so the
// "200 OK" seen for requests that leave it at 0 is not taken from this table under 0.
TEST(Dispatch, StatusReasonsAndUnknownStatuses) {
    EXPECT_STREQ(StatusReason(302), "Moved Temporarily");
    EXPECT_STREQ(StatusReason(503), "Service Unavailable");
    EXPECT_EQ(StatusReason(0), nullptr);
    EXPECT_EQ(StatusReason(418), nullptr);
}

} // namespace
} // namespace quillon::webext::testing
