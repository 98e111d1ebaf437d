// lanternguide's page writer over a module holding one page.

#include <gtest/gtest.h>

#include <string>

#include "platform/resources/Resources.h"
#include "webext/common/tests/FakeRequest.h"
#include "webext/help/HelpPage.h"

namespace quillon::webext {

// Needed for linking, as this test does not include the help library's Extension.cpp.
LPCSTR TitleLineOpening() {
    return "<html><head><title>";
}

namespace testing {
namespace {

// A response cut in two at the end of its headers.
struct Written {
    std::string headers;
    std::string body;
};

// Calls the page writer directly, without a command table or dispatch. That is why the response
// buffer, which the writer needs, is set up by hand first.
Written WritePage(HMODULE module, UINT number) {
    ExtensionServer server('&');
    FakeRequest request("GET", "");
    RequestContext context(request.Ecb());
    context.m_pResponse = std::make_unique<ResponseBuffer>();
    WriteHelpPage(&server, &context, module, number);
    // The length is passed explicitly, so the copy does not depend on a terminator.
    // m_dwEndOfHeaders is the offset of the first body byte.
    std::string all(context.m_pResponse->Data(), context.m_pResponse->Size());
    return {all.substr(0, context.m_dwEndOfHeaders), all.substr(context.m_dwEndOfHeaders)};
}

TEST(WriteHelpPage, SendsThePageWholeWithoutTitleOrEnd) {
    Written page = WritePage(ThisModule(), 108);
    EXPECT_EQ(page.headers, "Pragma: no-cache\r\nContent-Type: text/html\r\n");
    // The body equals the resource exactly, so no title line is put before it and no second end
    // tag after it.
    EXPECT_EQ(page.body, "<HTML><BODY>ページ</BODY></HTML>\n");
}

TEST(WriteHelpPage, NumberIsTakenAsSixteenBits) {
    // 65644 is cut to its low 16 bits, which gives 108 again.
    EXPECT_EQ(WritePage(ThisModule(), 65536 + 108).body, "<HTML><BODY>ページ</BODY></HTML>\n");
}

TEST(WriteHelpPage, MissingPageOrModuleGivesTheEnglishErrorPage) {
    struct Case {
        HMODULE module;
        UINT number;
        const char* heading;
    };
    // The test's module has neither page 109 nor page 0. In the last row the number is valid, but
    // the module is checked first, so the heading names the module.
    const Case cases[] = {
        {ThisModule(), 109, "hResInfo is NULL"},
        {ThisModule(), 0, "hResInfo is NULL"},
        {nullptr, 108, "hModule is NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        Written page = WritePage(c.module, c.number);
        EXPECT_EQ(page.headers, "Content-Type: text/html\r\n");
        EXPECT_EQ(page.body, std::string("<html><head><title>Error</title></head><body><h1>") +
                                 c.heading + "</h1></body></html>");
    }
}

} // namespace
} // namespace testing
} // namespace quillon::webext
