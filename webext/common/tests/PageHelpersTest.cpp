// The small operations the page handlers share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "platform/testing/TempRoot.h"
#include "webext/common/HtmlEscape.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/UrlCoding.h"
#include "webext/common/tests/FakeRequest.h"
#include "webext/common/tests/TestServer.h"

namespace quillon::webext::testing {
namespace {

// Hexadecimal digits come out in lower case, and a space becomes %20 and not a plus sign. The
// encoder works on single bytes, so both halves of a double-byte character are encoded when they
// are not unreserved.
TEST(UrlEncode, KeepsOnlyUnreservedAsciiAndEncodesEveryOtherByte) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b", "a%20b"},
        {"%", "%25"},
        {"", ""},
        {"Az09-_.~", "Az09-_.~"},
        {"\"&+=?\\", "%22%26%2b%3d%3f%5c"},
        {"#</>'", "%23%3c%2f%3e%27"},
        {"\x83\x5c", "%83%5c"}, // a Shift-JIS character whose trail byte is '\'
        {"\x82\xa0\x82\xa2", "%82%a0%82%a2"},
        {"\t\r\n", "%09%0d%0a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A null buffer only measures. The length leaves out the terminator, so "a b" gives 5 and
        // the real call needs 6 bytes.
        int length = UrlEncode(c.text, nullptr);
        EXPECT_EQ(length, static_cast<int>(std::string(c.encoded).size()));
        std::vector<char> out(static_cast<std::size_t>(length) + 1, 'x');
        EXPECT_EQ(UrlEncode(c.text, out.data()), length);
        EXPECT_STREQ(out.data(), c.encoded);
    }
    // Null text counts as empty text.
    EXPECT_EQ(UrlEncode(nullptr, nullptr), 0);
}

// Shift-JIS trail bytes start at 0x40, above the codes of all four escaped characters. A quote or
// bracket after a lead byte is therefore a character of its own and must still be escaped.
TEST(HtmlEscape, ReplacesMarkupAndKeepsDoubleByteCharactersWhole) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"<a href=\"x\">&</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
        {"plain", "plain"},
        {"", ""},
        // A trail byte equal to '\\' or another ASCII value stays as it is.
        {"\x83\x5c\x82\xa0", "\x83\x5c\x82\xa0"},
        {"\x83\x40\x83\x7e", "\x83\x40\x83\x7e"},
        {"\x81\x40<", "\x81\x40&lt;"},
        // A lead byte before a byte that cannot follow it does not hide that byte.
        {"\x82<", "\x82&lt;"},
        {"\x82\"", "\x82&quot;"},
        {"\x82&", "\x82&amp;"},
        // A lead byte at the end is copied alone.
        {"ab\x82", "ab\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HtmlEscape(c.text), c.escaped);
    }
}

// The size includes the terminator. With 6 bytes the room is 5, which "a&lt;" fills exactly, so
// the b is dropped. With 4 bytes the room is 3, and the second double-byte character is left out
// whole instead of being split.
TEST(HtmlEscape, InPlaceCutsToTheBufferAtAWholeUnit) {
    struct Case {
        std::string text;
        std::size_t size;
        std::string result;
    };
    const Case cases[] = {
        {"a<b", 1300, "a&lt;b"}, {"a<b", 5, "a"}, // "&lt;" would end one byte past the room of 4
        {"a<b", 6, "a&lt;"},     {"\x82\xa0\x82\xa0", 4, "\x82\xa0"},
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.size));
        // The extra 8 bytes hold input longer than the size given, such as "abc" with a size of 1.
        // The last of them is a marker that must come through unchanged.
        std::vector<char> buffer(c.size + 8, '#');
        std::copy(c.text.begin(), c.text.end(), buffer.begin());
        buffer[c.text.size()] = '\0';
        HtmlEscape(buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.result);
        EXPECT_EQ(buffer[c.size + 7], '#');
    }
}

// The members are built in the order they are declared, and m_context takes its control block from
// m_request, so m_request must stay above it.
class PageHelpers : public ::testing::Test {
protected:
    std::string Written() const {
        return std::string(m_context.m_pResponse->Data(), m_context.m_pResponse->Size());
    }

    TestServer m_server;
    FakeRequest m_request{"GET", ""};
    RequestContext m_context{m_request.Ecb()};

    // The context starts each test with an empty response buffer; Written reads it back through
    // the same pointer.
    void SetUp() override { m_context.m_pResponse = std::make_unique<ResponseBuffer>(); }
};

// Each call returns the position just after its marker, which becomes the template for the next
// call. The caller writes its own text in between and the last rest at the end, so the markers
// themselves never reach the page.
TEST_F(PageHelpers, SpliceAtMarkerWritesUpToTheMarkerAndReturnsTheRest) {
    const char* page = "<p>a</p><!--insert one--><p>b</p><!--insert two--><p>c</p>";
    LPCSTR rest = SpliceAtMarker(&m_context, page, "<!--insert one-->");
    m_context.Write("[1]");
    rest = SpliceAtMarker(&m_context, rest, "<!--insert two-->");
    m_context.Write("[2]");
    m_context.Write(rest);
    EXPECT_EQ(Written(), "<p>a</p>[1]<p>b</p>[2]<p>c</p>");
}

TEST_F(PageHelpers, SpliceAtMarkerWithoutTemplateMarkerOrMatch) {
    const char* page = "<p>a</p>";
    // Without a marker the page is handed back unwritten, so a later Write of the rest still sends
    // it once.
    EXPECT_EQ(SpliceAtMarker(&m_context, page, nullptr), page);
    EXPECT_EQ(SpliceAtMarker(&m_context, nullptr, "<!--insert x-->"), nullptr);
    EXPECT_EQ(Written(), "");
    // When the marker is not found the whole page has already been written, so the rest is an
    // empty string and not null. Writing it afterwards adds nothing.
    LPCSTR rest = SpliceAtMarker(&m_context, page, "<!--insert x-->");
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(Written(), "<p>a</p>");
}

TEST_F(PageHelpers, ErrorPageKeepsStatusAndSendsNoCacheHeaders) {
    WriteErrorPage(&m_context, "プリンタとの通信に失敗しました");
    EXPECT_EQ(Written(),
              "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\nPragma: no-cache\r\nContent-Type: "
              "text/html\r\n<html><head><title>Error</title></head><body><h1>"
              "プリンタとの通信に失敗しました</h1></body></html>");
    // The offset where the header block ends and the markup starts: the three lines take 40, 18
    // and 25 bytes with their line breaks. No blank line lies between the two in the buffer.
    EXPECT_EQ(m_context.m_dwEndOfHeaders, 83u);
}

TEST_F(PageHelpers, TitleWithoutText) {
    WriteHtmlTitle(&m_context, nullptr);
    EXPECT_EQ(Written(), "<html><head><title></title></head><body>");
}

// The first chunk of 5000 bytes and the 2 that follow must end up side by side. Size counts 5002,
// while Detach hands over 5003 because it adds a terminator, and it leaves the buffer empty.
TEST(ResponseBuffer, GrowsAndDetachesTerminated) {
    ResponseBuffer buffer;
    std::string chunk(5000, 'x');
    buffer.Append(chunk.data(), chunk.size());
    buffer.Append("yz", 2);
    EXPECT_EQ(buffer.Size(), 5002u);
    std::vector<char> bytes = buffer.Detach();
    // Fatal, because the lines below index up to 5002.
    ASSERT_EQ(bytes.size(), 5003u);
    EXPECT_EQ(bytes[5001], 'z');
    EXPECT_EQ(bytes[5002], '\0');
    EXPECT_EQ(buffer.Size(), 0u);
}

// A port counts as a network port when it starts with two backslashes; one backslash or LPT1: does
// not. A name that matches no printer gives FALSE, not an error.
TEST(IsNetworkPort, AnswersFromThePortOfTheNamedLocalPrinter) {
    // The temporary root has to exist before the printers are added, which keeps them to this
    // test.
    quillon::testing::TempRoot root;
    using quillon::spooler::AddPrinter;
    ASSERT_EQ(AddPrinter("Shared", "Driver A", "\\\\server\\queue", "WinPrint", ""),
              quillon::spooler::Result::Ok);
    ASSERT_EQ(AddPrinter("Local", "Driver A", "LPT1:", "WinPrint", ""),
              quillon::spooler::Result::Ok);
    ASSERT_EQ(AddPrinter("OneSlash", "Driver A", "\\server", "WinPrint", ""),
              quillon::spooler::Result::Ok);
    struct Case {
        const char* printer;
        BOOL network;
    };
    const Case cases[] = {
        {"Shared", TRUE},    {"Local", FALSE},
        {"OneSlash", FALSE}, {"shared", FALSE}, // names compare with case
        {"Nobody", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        EXPECT_EQ(IsNetworkPort(c.printer), c.network);
    }
}

TEST(IsNetworkPort, NoPrintersAtAll) {
    quillon::testing::TempRoot root;
    EXPECT_FALSE(IsNetworkPort("Any"));
}

} // namespace
} // namespace quillon::webext::testing
