// System code is compiled so that its literals are Shift-JIS (code page 932) at run time.
#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct Case {
    const char* literal;
    std::string expected;
};

TEST(ExecCharset, LiteralsAreCodePage932Bytes) {
    const Case cases[] = {
        {"プリンタ", Bytes({0x83, 0x76, 0x83, 0x8A, 0x83, 0x93, 0x83, 0x5E})},
        {"ｷｬﾝｾﾙ", Bytes({0xB7, 0xAC, 0xDD, 0xBE, 0xD9})},
        // The three characters where Shift_JIS and code page 932 part ways.
        {"～", Bytes({0x81, 0x60})},
        {"－", Bytes({0x81, 0x7C})},
        {"￢", Bytes({0x81, 0xCA})},
        {"ソ", Bytes({0x83, 0x5C})},
        {"Quillon リプリント2 ",
         Bytes({'Q',  'u',  'i',  'l',  'l',  'o',  'n',  ' ',  0x83, 0x8A,
                0x83, 0x76, 0x83, 0x8A, 0x83, 0x93, 0x83, 0x67, '2',  ' '})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(std::string(c.literal), c.expected);
    }
}

} // namespace
