// Which requests the host answers itself and which go to which extension.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/testing/TempRoot.h"
#include "tools/quillon-web/Options.h"
#include "tools/quillon-web/Router.h"

namespace quillon::web {
namespace {

// Loads the extensions afresh for each test. m_extensions is declared after m_root, so it is
// destroyed first, while the root still exists.
class Router : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream log;
        m_extensions.LoadAll(log);
        // The tables below name four extensions, and a missing one would make their cases fail for
        // the wrong reason. The loader's log is shown only when the count is off.
        ASSERT_EQ(m_extensions.Count(), 4u) << log.str();
    }
    quillon::testing::TempRoot m_root;
    ExtensionSet m_extensions;
};

TEST_F(Router, RoutesByMethodAndPath) {
    // A row with a hostStatus uses only the first three fields; the others describe what an
    // extension is handed.
    struct Case {
        const char* method;
        const char* target;
        unsigned hostStatus; // 0: goes to the extension
        const char* extension;
        const char* query;
        const char* pathInfo;
        const char* extensionMethod;
    };
    // The first question mark ends the path and the rest is passed on undecoded, so
    // PrinterInfo?A%20B stays as it is. Extension names match in any letter case, and a path after
    // the name becomes pathInfo. The method is judged before the path: OPTIONS on * gives 405, not
    // 404. POST is refused for /quillon/ itself but allowed for an extension.
    const Case cases[] = {
        {"GET", "/quillon/lantern.dll?PrinterInfo?A%20B", 0, "lantern.dll", "PrinterInfo?A%20B", "",
         "GET"},
        {"GET", "/quillon/LANTERNX.DLL?PrinterInfo&A", 0, "lanternx.dll", "PrinterInfo&A", "",
         "GET"},
        {"HEAD", "/quillon/lanternguide.dll", 0, "lanternguide.dll", "", "", "GET"},
        {"POST", "/quillon/lanternpix.dll?LoadImg", 0, "lanternpix.dll", "LoadImg", "", "POST"},
        {"GET", "/quillon/lantern.dll/extra/path?Q", 0, "lantern.dll", "Q", "/extra/path", "GET"},
        {"GET", "/quillon/", 200, "", "", "", ""},
        {"HEAD", "/quillon/", 200, "", "", "", ""},
        {"POST", "/quillon/", 405, "", "", "", ""},
        {"PUT", "/quillon/lantern.dll?X", 405, "", "", "", ""},
        {"DELETE", "/quillon/", 405, "", "", "", ""},
        {"OPTIONS", "*", 405, "", "", "", ""},
        {"GET", "/quillon/statmon.dll?X", 404, "", "", "", ""},
        {"GET", "/quillon/../lib/lantern.dll", 404, "", "", "", ""},
        {"GET", "/quillon/lantern.so", 404, "", "", "", ""},
        {"GET", "/quillon", 404, "", "", "", ""},
        {"GET", "/", 404, "", "", "", ""},
        {"GET", "/other/lantern.dll?X", 404, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        // Every row is sent with a body, so that the check further down can show that only POST
        // passes it on.
        Route route = RouteRequest(m_extensions, c.method, c.target, "", "body");
        if (c.hostStatus) {
            // An ASSERT, because the next line dereferences the reply.
            ASSERT_TRUE(route.reply);
            EXPECT_EQ(route.reply->status, c.hostStatus);
            continue;
        }
        ASSERT_FALSE(route.reply);
        ASSERT_NE(route.extension, nullptr);
        EXPECT_EQ(route.extension->fileName, c.extension);
        EXPECT_EQ(route.request.query, c.query);
        EXPECT_EQ(route.request.pathInfo, c.pathInfo);
        EXPECT_EQ(route.request.method, c.extensionMethod);
        EXPECT_EQ(route.request.body, std::string(c.method) == "POST" ? "body" : "");
        // An extension sees HEAD as GET, and this flag is what keeps the difference.
        EXPECT_EQ(route.head, std::string(c.method) == "HEAD");
    }
}

TEST_F(Router, RefusedMethodNamesTheAllowedOnes) {
    Route route = RouteRequest(m_extensions, "PUT", "/quillon/lantern.dll", "", "");
    ASSERT_TRUE(route.reply);
    // Calling back() on an empty list is undefined, so this has to stop the test. The checks after
    // it expect Allow to be the last header.
    ASSERT_FALSE(route.reply->headers.empty());
    EXPECT_EQ(route.reply->headers.back().first, "Allow");
    EXPECT_EQ(route.reply->headers.back().second, "GET, HEAD, POST");
}

// Needs no extensions, so it does not use the fixture.
TEST(Options, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string address;
        unsigned port;
        unsigned threads; // 0: not checked
        std::string root;
    };
    const Case cases[] = {
        {{}, true, "127.0.0.1", 8080, 0, ""},
        {{"--listen", "0.0.0.0:9000"}, true, "0.0.0.0", 9000, 0, ""},
        {{"--listen=:0", "--threads", "3"}, true, "127.0.0.1", 0, 3, ""},
        {{"--listen", "[::1]:81"}, true, "::1", 81, 0, ""},
        {{"--root", "/tmp/r", "--threads=2"}, true, "127.0.0.1", 8080, 2, "/tmp/r"},
        {{"--listen", "127.0.0.1"}, false, "", 0, 0, ""},
        {{"--listen", "127.0.0.1:70000"}, false, "", 0, 0, ""},
        {{"--listen"}, false, "", 0, 0, ""},
        {{"--threads", "0"}, false, "", 0, 0, ""},
        {{"--threads", "-1"}, false, "", 0, 0, ""},
        {{"--root", ""}, false, "", 0, 0, ""},
        {{"--bogus"}, false, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        auto options = ParseOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!options) {
            // A refused command line must also say why.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->server.address, c.address);
        EXPECT_EQ(options->server.port, c.port);
        if (c.threads) {
            EXPECT_EQ(options->server.ioThreads, c.threads);
        }
        EXPECT_EQ(options->root, c.root);
    }
    std::string error;
    // Asking for help is a successful parse with a flag set, not an error.
    EXPECT_TRUE(ParseOptions({"--help"}, error)->help);
}

// The decision is made from the extension, method and query alone; no command is run here.
TEST_F(Router, OnlyCallsThatMayWaitForAPrinterLeaveTheNetworkThread) {
    struct Case {
        const char* extension;
        const char* method;
        const char* query;
        bool mayBlock;
    };
    // Only lanternx has calls that may block, and there the command word decides, in any letter
    // case and ended by either ? or &. An unknown command counts as blocking: a needless trip to
    // the pool costs little, while a wait on the network thread would hold up other connections.
    const Case cases[] = {
        {"lantern.dll", "GET", "PrinterInfo?A", false},
        {"lantern.dll", "POST", "PrinterConfiguration", false},
        {"lanternguide.dll", "GET", "", false},
        {"lanternpix.dll", "GET", "QvImg?3", false},
        // lanternx refreshes before these pages, and the refresh waits for the printer.
        {"lanternx.dll", "GET", "PrinterInfo?A", true},
        {"lanternx.dll", "GET", "printerinfo&A", true},
        {"lanternx.dll", "GET", "StatusCookies?A", true},
        {"lanternx.dll", "POST", "PrinterConfiguration", true},
        // A spelling the host does not take apart goes to the pool, to be safe.
        {"lanternx.dll", "GET", "MfcISAPICommand=SendingJob&A", true},
        {"lanternx.dll", "GET", "NoSuchCommand?A", true},
        {"lanternx.dll", "GET", "SendingJob?A", false},
        {"lanternx.dll", "GET", "callhtml?A", false},
        {"lanternx.dll", "GET", "SpcImg?2", false},
        {"lanternx.dll", "GET", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.method + " " + c.query);
        const Extension* extension = m_extensions.Find(c.extension);
        ASSERT_NE(extension, nullptr);
        EXPECT_EQ(MayBlock(*extension, c.method, c.query), c.mayBlock);
    }
}

} // namespace
} // namespace quillon::web
