/*
 * Checks CString on text in code page 932, where a character takes one or two bytes and lengths
 * and positions count bytes. Several tests pick characters whose second byte looks like a letter
 * or a backslash, because code that went byte by byte would damage them.
 */
#include "classlib/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CString, FormatsCodePage932Text) {
    CString text;
    text.Format("%s: %d 部 (%02x)", "プリンタ", 12, 0x5c);
    EXPECT_EQ(text, "プリンタ: 12 部 (5c)");

    CString longText;
    longText.Format("%s%s", std::string(3000, 'x').c_str(), "ソ");
    // 3000 single bytes and one double-byte character make 3002.
    EXPECT_EQ(longText.GetLength(), 3002);
}

TEST(CString, CaseChangesLeaveDoubleByteCharactersWhole) {
    // ア is 0x83 0x41 and ソ is 0x83 0x5C: their trail bytes are 'A' and '\'.
    CString text("ABCアソ");
    text.MakeLower();
    EXPECT_EQ(text, "abcアソ");
    text.MakeUpper();
    EXPECT_EQ(text, "ABCアソ");
}

TEST(CString, NoCaseCompareFoldsAsciiOnly) {
    EXPECT_EQ(CString("Qor LP").CompareNoCase("qor lp"), 0);
    // 0x83 0x61 is what ア would become if its second byte were folded like a letter.
    EXPECT_NE(CString("ア").CompareNoCase("\x83\x61"), 0);
    EXPECT_NE(CString("abc").Compare("ABC"), 0);
}

TEST(CString, SubstringsAreBoundedByTheText) {
    struct Case {
        CString got;
        const char* expected;
    };
    CString text("Quillon");
    // Counts past the end are cut to the text. A negative start becomes 0 and the count stays, so
    // Mid(-3, 2) gives "Qu".
    const Case cases[] = {
        {text.Left(4), "Quil"},    {text.Left(0), ""},          {text.Left(99), "Quillon"},
        {text.Right(3), "lon"},    {text.Right(99), "Quillon"}, {text.Mid(4), "lon"},
        {text.Mid(2, 3), "ill"},   {text.Mid(7), ""},           {text.Mid(-3, 2), "Qu"},
        {text.Mid(3, 99), "llon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(CString, FindAndReplace) {
    CString text("a;b;c");
    EXPECT_EQ(text.Find(';'), 1);
    EXPECT_EQ(text.Find(';', 2), 3);
    EXPECT_EQ(text.Find(';', 9), -1);
    EXPECT_EQ(text.Find("b;c"), 2);
    EXPECT_EQ(text.ReverseFind(';'), 3);
    // The result counts replacements. Inserted text is not searched again, or ";;" would go on
    // growing.
    EXPECT_EQ(text.Replace(";", ";;"), 2);
    EXPECT_EQ(text, "a;;b;;c");
}

TEST(CString, SearchesNeverMatchTheSecondByteOfADoubleByteCharacter) {
    // "ソ" is 0x83 0x5C in code page 932: its second byte is a backslash.
    CString name("\\\\srv\\ソ");
    ASSERT_EQ(name.GetLength(), 8);
    // The bytes are two backslashes, "srv", a backslash at 5, then ソ at 6 and 7. Position 7 must
    // not match.
    EXPECT_EQ(name.ReverseFind('\\'), 5);
    EXPECT_EQ(name.Find('\\', 6), -1);
    EXPECT_EQ(name.Find("\\", 6), -1);
    EXPECT_EQ(name.Find("ソ"), 6);
    EXPECT_EQ(name.Replace("\\", "/"), 3);
    EXPECT_EQ(name, "//srv/ソ");
}

TEST(CString, BufferAccessTakesTheLengthUpToTheTerminator) {
    CString text;
    LPSTR buffer = text.GetBuffer(16);
    std::strcpy(buffer, "プリンタ");
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 8);
    EXPECT_EQ(text, "プリンタ");

    buffer = text.GetBuffer(0);
    // Cuts after two bytes, which is one whole character.
    buffer[2] = '\0';
    text.ReleaseBuffer();
    EXPECT_EQ(text, "プ");

    text.GetBufferSetLength(4);
    // An explicit length is taken as given, without looking for a terminator.
    text.ReleaseBuffer(3);
    EXPECT_EQ(text.GetLength(), 3);
}

TEST(CString, ConcatenationAndEditing) {
    // The first operand must be a CString, since two literals cannot be added.
    CString text = CString("Quillon") + " " + "リプリント" + '2';
    EXPECT_EQ(text, "Quillon リプリント2");
    text.Insert(0, "[");
    text += "]";
    EXPECT_EQ(text, "[Quillon リプリント2]");
    text.Delete(0);
    text.Delete(text.GetLength() - 1);
    EXPECT_EQ(text, "Quillon リプリント2");
    text.TrimLeft();
    CString padded("  x \r\n");
    padded.TrimLeft();
    padded.TrimRight();
    EXPECT_EQ(padded, "x");
}

} // namespace
