/*
 * Checks the parsers that turn raw dialog and menu resources into structures. Raw copies a
 * compiled resource out of the test program, and Data hands its bytes to a parser together with a
 * size. The first tests compare the parsed fields with the values expected from the compiled
 * resources; the later ones feed in shortened, extended, swapped and hand-built bytes, which the
 * parsers must refuse by returning false.
 */
#include "platform/resources/Templates.h"

#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "platform/resources/tests/TestText.h"

namespace {

using quillon::res::DialogTemplate;
using quillon::res::MenuItemTemplate;

// A failed lookup is reported here and gives an empty string. ASSERT cannot be used in a function
// that returns a value, so the early return keeps the null handle from being used.
std::string Raw(WORD id, LPCSTR type) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    EXPECT_NE(found, nullptr);
    if (!found)
        return std::string();
    return Bytes(LockResource(LoadResource(nullptr, found)), SizeofResource(nullptr, found));
}

// The pointer leads into the string itself, so the string must stay alive and unchanged while it
// is in use. Callers therefore hold the bytes in a named variable.
const BYTE* Data(const std::string& s) {
    return reinterpret_cast<const BYTE*>(s.data());
}

TEST(ParseDialogTemplate, ReadsTheCompiledAboutBox) {
    std::string raw = Raw(130, RT_DIALOG);
    DialogTemplate dialog;
    ASSERT_TRUE(ParseDialogTemplate(Data(raw), raw.size(), dialog));
    // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, and DS_SETFONT from the font line.
    EXPECT_EQ(dialog.style, 0x80C80080u | 0x40u);
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.cx, 313);
    EXPECT_EQ(dialog.cy, 137);
    EXPECT_EQ(dialog.title, Sjis("バージョン情報"));
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.faceName, Sjis("ＭＳ Ｐゴシック"));
    EXPECT_EQ(dialog.menu, "");

    // An item's text is either a string or a resource number. The first one, an icon, has number
    // 128 in textId and an empty text; the others have textId 0. The last row covers the edges of
    // the fields: an id of 0xFFFF and a negative x, which must come back as -5 and not as 65531.
    struct Item {
        const char* className;
        std::string text;
        WORD textId;
        WORD id;
        DWORD style;
        DWORD exStyle;
        short x, y, cx, cy;
    } expected[] = {
        {"STATIC", "", 128, 1088, 0x50000003, 0, 11, 17, 20, 20},
        {"STATIC", Sjis("Version 不明"), 0, 1070, 0x50000080, 0, 40, 10, 119, 8},
        {"BUTTON", "OK", 0, 1, 0x50010001, 0, 256, 7, 50, 14},
        {"msctls_updown32", "", 0, 1200, 0x50000006, 0x204, 1, 2, 3, 4},
        {"SysListView32", "", 0, 0xFFFF, 0x00800005, 0, -5, 0, 100, 50},
    };
    // The loop below indexes the parsed items by the expected count, so a different count has to
    // stop the test first.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& got = dialog.items[i];
        const Item& want = expected[i];
        EXPECT_EQ(got.className, want.className);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.textId, want.textId);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, want.exStyle);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
    }
}

// The tree is checked from the top down, with each size asserted before its children are indexed.
// The separator and the nested popup both carry id 0, so it is the flags that tell them apart.
TEST(ParseMenuTemplate, ReadsNestedPopupsSeparatorsAndFlags) {
    std::string raw = Raw(128, RT_MENU);
    std::vector<MenuItemTemplate> menu;
    ASSERT_TRUE(ParseMenuTemplate(Data(raw), raw.size(), menu));
    ASSERT_EQ(menu.size(), 2u);
    const auto& file = menu[0];
    EXPECT_EQ(file.text, Sjis("ファイル(&F)"));
    EXPECT_EQ(file.flags, quillon::res::kMenuPopup);
    ASSERT_EQ(file.children.size(), 4u);
    struct Case {
        std::string text;
        UINT id;
        UINT flags;
    } items[] = {
        {Sjis("開く(&O)..."), 100, 0},
        {Sjis("閉じる"), 101, quillon::res::kMenuGrayed},
        {"", 0, quillon::res::kMenuSeparator},
        {Sjis("その他"), 0, quillon::res::kMenuPopup},
    };
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.children[i].text, items[i].text);
        EXPECT_EQ(file.children[i].id, items[i].id);
        EXPECT_EQ(file.children[i].flags, items[i].flags);
    }
    // Child 3 is the nested popup. Its only item has two flags at once, which must come back
    // combined.
    ASSERT_EQ(file.children[3].children.size(), 1u);
    EXPECT_EQ(file.children[3].children[0].id, 102u);
    EXPECT_EQ(file.children[3].children[0].flags,
              quillon::res::kMenuChecked | quillon::res::kMenuGrayed);
    EXPECT_EQ(menu[1].text, Sjis("ヘルプ"));
    // An entry of the menu bar can be a plain command with an id of its own and no children.
    EXPECT_EQ(menu[1].id, 200u);
    EXPECT_TRUE(menu[1].children.empty());
}

// A template must fill its size exactly. The loops try each length from 0 up to one byte short,
// and one extra byte at the end is refused as well. Each parser also refuses the other's format,
// and a null pointer is refused even with a size of 100.
TEST(ParseTemplates, RejectEveryCutAndExtraBytes) {
    std::string dialogRaw = Raw(130, RT_DIALOG);
    std::string menuRaw = Raw(128, RT_MENU);
    DialogTemplate dialog;
    std::vector<MenuItemTemplate> menu;
    for (size_t size = 0; size < dialogRaw.size(); ++size)
        EXPECT_FALSE(ParseDialogTemplate(Data(dialogRaw), size, dialog)) << size;
    for (size_t size = 0; size < menuRaw.size(); ++size)
        EXPECT_FALSE(ParseMenuTemplate(Data(menuRaw), size, menu)) << size;
    std::string longer = dialogRaw + "x";
    EXPECT_FALSE(ParseDialogTemplate(Data(longer), longer.size(), dialog));
    EXPECT_FALSE(ParseMenuTemplate(Data(dialogRaw), dialogRaw.size(), menu));
    EXPECT_FALSE(ParseDialogTemplate(Data(menuRaw), menuRaw.size(), dialog));
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100, dialog));
}

// The bytes are cut to the right shape at each level, so that the depth of 40 is the reason for
// the refusal. Such a limit bounds how deep the parsing of nested input can go.
TEST(ParseMenuTemplate, RefusesMenusNestedBeyondTheLimit) {
    // Each level: flags MF_POPUP, id 0, empty text, one child.
    std::string raw = "QMNU";
    // The explicit length of 12 keeps the zero bytes, which would otherwise end the text after its
    // first byte.
    for (int level = 0; level < 40; ++level)
        raw += std::string("\x01\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    raw += std::string("\x00\x00", 2);
    std::vector<MenuItemTemplate> menu;
    EXPECT_FALSE(ParseMenuTemplate(Data(raw), raw.size(), menu));
}

} // namespace
