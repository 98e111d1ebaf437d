// Compiled as system code: the literals below are CP932 bytes at run time.

#include <cstring>
#include <gtest/gtest.h>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"

TEST(SystemLiterals, FormatAndCompareJapaneseText) {
    char buffer[WSPRINTF_LIMIT];
    wsprintfA(buffer, " %d ページ", 12);
    EXPECT_STREQ(buffer, " 12 \x83\x79\x81\x5B\x83\x57");
    wsprintfA(buffer, "%s%s", "Quillon リプリント2", " ");
    EXPECT_EQ(std::strlen(buffer), 20u);
    EXPECT_STREQ("ソ", "\x83\x5C");
    EXPECT_EQ(lstrcmpiA("ソフトA", "ソフトa"), 0);
    EXPECT_NE(lstrcmpiA("ア", "ヂ"), 0);
    EXPECT_EQ(quillon::Cp932ToUtf8("～").text, "\xEF\xBD\x9E");
    EXPECT_EQ(quillon::Cp932ToUtf8("ｷｬﾝｾﾙ").text.size(), 15u);
}
