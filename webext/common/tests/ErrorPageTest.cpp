// The framework's own error pages and what they echo of the request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "webext/common/tests/FakeRequest.h"
#include "webext/common/tests/TestServer.h"

namespace quillon::webext::testing {
namespace {

// Ends right where the echoed text begins, so an expected page is this head, the escaped echo, a
// line break and kEnd.
const std::string kBadRequestHead =
    "<HEAD><TITLE>HTTP Error 400</TITLE></HEAD><BODY><H1>BAD REQUEST</H1><P>Your client sent a "
    "request that this server didn't understand.<br>Request: ";
const std::string kEnd = "</body></html>";

std::string PageFor(const char* method, const std::string& query, const std::string& body = "") {
    TestServer server;
    FakeRequest request(method, query, body);
    server.HttpExtensionProc(request.Ecb());
    EXPECT_EQ(request.Headers(), "Content-Type: text/html\r\n");
    return request.Body();
}

// The message line: what lies between the title line and the closing tags.
std::string MessageOf(const std::string& body) {
    // 7 is the length of "</HEAD>", so the message starts at "<BODY>". The page has to end with
    // kEnd, because its length is taken off the end without a look at the bytes there.
    std::size_t start = body.find("</HEAD>") + 7;
    return body.substr(start, body.size() - kEnd.size() - start);
}

// An unknown command is echoed with its arguments, while PrinterInfo?A&B comes back as PrinterInfo
// alone, cut at the question mark. Command names compare with case, so printerinfo lands here too.
// The POST case gets the 501 page, which echoes the request body and not the query.
TEST(ErrorPage, EchoesWhatDispatchLeftOfTheQuery) {
    struct Case {
        const char* method;
        std::string query;
        std::string body;
        std::string page;
    };
    const Case cases[] = {
        {"GET", "NoSuchCommand?X", "", kBadRequestHead + "NoSuchCommand?X\r\n" + kEnd},
        {"GET", "PrinterInfo?A&B", "", kBadRequestHead + "PrinterInfo\r\n" + kEnd},
        {"GET", "printerinfo", "", kBadRequestHead + "printerinfo\r\n" + kEnd},
        {"GET", "x?<a href=\"&\">", "",
         kBadRequestHead + "x?&lt;a href=&quot;&amp;&quot;&gt;\r\n" + kEnd},
        {"POST", "Nope", "a<b",
         "<HEAD><TITLE>HTTP Error 501</TITLE></HEAD><BODY><H1>NOT IMPLEMENTED</H1>The server is "
         "unable to perform the method <b>a&lt;b</b> at this time.</BODY>\r\n" +
             kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(PageFor(c.method, c.query, c.body), c.page);
    }
}

TEST(ErrorPage, LongEchoIsCutAtAWholeCharacterOrEntity) {
    struct Case {
        const char* name;
        std::string unit;                // what the query repeats
        std::vector<std::string> pieces; // how the unit's characters appear in the page
    };
    const Case cases[] = {
        {"entities", "<", {"&lt;"}},
        {"double-byte", "\x82\xa0", {"\x82\xa0"}},
        {"mixed", "\x82\xa0&", {"\x82\xa0", "&amp;"}},
        {"trail byte that is a quote", "\x82\x22", {"\x82", "&quot;"}},
    };
    const std::string head = kBadRequestHead.substr(kBadRequestHead.find("<BODY>"));
    // The limit of 255 covers the whole message, so the echo gets what the fixed text and the
    // final line break leave: 255 - 104 - 2 = 149 bytes.
    const std::size_t room = 255 - head.size() - 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string query = "Nope?";
        std::string expected = "Nope?";
        bool full = false;
        // After "Nope?" 144 bytes are left, which 36 "&lt;" or 72 double-byte characters fill
        // exactly. The mixed unit takes 7 bytes, so 20 units leave 4: one more double-byte
        // character fits, "&amp;" does not.
        for (int i = 0; i < 200; ++i) {
            query += c.unit;
            for (const std::string& piece : c.pieces) {
                // Once a piece does not fit, full stays set, so a shorter piece later in the query
                // cannot slip into the space that is left.
                if (full || expected.size() + piece.size() > room)
                    full = true;
                else
                    expected += piece;
            }
        }
        std::string message = MessageOf(PageFor("GET", query));
        EXPECT_LE(message.size(), 255u);
        EXPECT_EQ(message, head + expected + "\r\n");
    }
}

TEST(ErrorPage, NoQueryTextEchoesThePathInfo) {
    TestServer server;
    FakeRequest request("GET", "");
    // The constructor points this at an empty string, so null has to be set by hand to get the
    // case without a query.
    request.Ecb()->lpszQueryString = nullptr;
    request.SetPathInfo("/extra<");
    server.HttpExtensionProc(request.Ecb());
    EXPECT_EQ(request.Status(), "501 Not Implemented");
    EXPECT_NE(request.Body().find("<b>/extra&lt;</b>"), std::string::npos) << request.Body();
}

} // namespace
} // namespace quillon::webext::testing
