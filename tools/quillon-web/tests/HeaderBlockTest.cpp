// The checks the host makes on what an extension hands over.

#include <gtest/gtest.h>

#include "tools/quillon-web/HeaderBlock.h"

namespace quillon::web {
namespace {

TEST(HeaderBlock, AcceptsWellFormedLinesAndRefusesSmuggling) {
    // For a refused block only the refusal is checked; its field count and endsHeaders are
    // placeholders.
    struct Case {
        const char* name;
        std::string block;
        bool accepted;
        std::size_t fields;
        bool endsHeaders;
    };
    // Every line, the last included, has to end in CRLF, and a blank line may only come at the
    // very end, where it sets endsHeaders without counting as a field. So "A: 1\r\n\r\n" would be
    // one field with the headers ended, while anything after that blank line refuses the whole
    // block. Bytes above 0x7F are allowed in a value, control bytes are not.
    const Case cases[] = {
        {"empty", "", true, 0, false},
        {"two lines", "Content-Type: text/html\r\nPragma: no-cache\r\n", true, 2, false},
        {"closing blank line", "Pragma: no-cache\r\n\r\n", true, 1, true},
        {"only a blank line", "\r\n", true, 0, true},
        {"no final CRLF", "Pragma: no-cache", false, 0, false},
        {"stray LF inside a line", "Pragma: no\ncache\r\n", false, 0, false},
        {"stray CR inside a line", "Pragma: no\rcache\r\n", false, 0, false},
        {"LF line end", "Pragma: no-cache\n", false, 0, false},
        {"blank line then more", "A: 1\r\n\r\nB: 2\r\n", false, 0, false},
        {"blank line then a body", "A: 1\r\n\r\n<html>", false, 0, false},
        {"no colon", "Pragma no-cache\r\n", false, 0, false},
        {"empty name", ": x\r\n", false, 0, false},
        {"blank in name", "Bad Name: x\r\n", false, 0, false},
        {"control byte in value", std::string("A: x\x01y\r\n"), false, 0, false},
        {"Shift-JIS in a value", "Set-Cookie: n=\x83\x65\r\n", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HeaderBlock> parsed = ParseHeaderBlock(c.block);
        // Stops the test on a mismatch, so the fields are read only from a block that was meant to
        // parse.
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (parsed) {
            EXPECT_EQ(parsed->fields.size(), c.fields);
            EXPECT_EQ(parsed->endsHeaders, c.endsHeaders);
        }
    }
}

TEST(HeaderBlock, SplitsNameAndTrimmedValue) {
    // Two blanks before the value and one after it, so trimming is checked at both ends.
    auto parsed = ParseHeaderBlock("Content-Type:  text/html \r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->fields[0].first, "Content-Type");
    EXPECT_EQ(parsed->fields[0].second, "text/html");
}

TEST(StatusText, NumberAndReason) {
    struct Case {
        const char* text;
        bool ok;
        unsigned status;
        const char* reason;
    };
    // The number must be exactly three digits and come first: "20" and "2000" fail on length,
    // "099" has the length but lies below 100. The reason may be missing, as in "204". A line
    // break is refused because the text after it would become a header line of its own.
    const Case cases[] = {
        {"200 OK", true, 200, "OK"}, {"501 Not Implemented", true, 501, "Not Implemented"},
        {"204", true, 204, ""},      {"20 OK", false, 0, ""},
        {"2000 OK", false, 0, ""},   {"099 Low", false, 0, ""},
        {"OK 200", false, 0, ""},    {"200 OK\r\nX: y", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseStatusText(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (parsed) {
            EXPECT_EQ(parsed->first, c.status);
            EXPECT_EQ(parsed->second, c.reason);
        }
    }
}

TEST(DefaultCharset, AddedToHtmlThatNamesNone) {
    struct Case {
        const char* type;
        const char* result;
    };
    // The type and the charset parameter are matched without regard to case, and a type that gets
    // the addition keeps its own spelling and parameters. "text/htmlx" shows that a mere prefix
    // match is not enough.
    const Case cases[] = {
        {"text/html", "text/html; charset=Shift_JIS"},
        {"TEXT/HTML", "TEXT/HTML; charset=Shift_JIS"},
        {"text/html; level=1", "text/html; level=1; charset=Shift_JIS"},
        {"text/html; charset=UTF-8", "text/html; charset=UTF-8"},
        {"text/html;Charset=EUC-JP", "text/html;Charset=EUC-JP"},
        {"image/gif", "image/gif"},
        {"text/plain", "text/plain"},
        {"text/htmlx", "text/htmlx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(WithDefaultCharset(c.type), c.result);
    }
}

} // namespace
} // namespace quillon::web
