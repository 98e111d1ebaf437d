/*
 * Checks how a status list block is parsed and how one entry becomes the text of a numbered item.
 * The blocks come from BuildStatusListBlock where a good one is wanted and from Dwords where the
 * header must be wrong in a chosen way. As the cases show, a block is a DWORD count, that many
 * DWORD offsets from the block's start, then NUL-terminated texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pulse/StatusListBlock.h"
#include "toolbar/Gantry.h"

namespace {

// Lays the values out low byte first whatever the host's byte order, so Dwords({1, 8}) gives 01 00
// 00 00 08 00 00 00.
std::string Dwords(std::initializer_list<DWORD> values) {
    std::string s;
    for (DWORD v : values) {
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    }
    return s;
}

TEST(StatusListBlock, OnlySoundBlocksAreTaken) {
    using quillon::pulse::BuildStatusListBlock;
    // With three entries the header is 16 bytes: the count at 0 and offsets at 4, 8 and 12. The
    // case that splices at 12 and 16 therefore replaces just the third offset.
    const std::string three = BuildStatusListBlock({"A", "プリンタB", "C"});
    struct Case {
        const char* what;
        std::string block;
        bool sound;
        std::vector<std::string> entries;
    };
    // In the wrapping case 0x40000001 offsets of 4 bytes come to 0x100000004, which is 4 in 32
    // bits, so a 32-bit size check would pass it. An offset of 0 points at the count itself, whose
    // bytes 01 00 read as a one-character text.
    const Case cases[] = {
        {"no bytes: the empty list", "", true, {}},
        {"one byte", std::string(1, '\0'), false, {}},
        {"two bytes", std::string(2, '\0'), false, {}},
        {"three bytes", std::string(3, '\0'), false, {}},
        {"a count of zero", Dwords({0}), true, {}},
        {"three entries", three, true, {"A", "プリンタB", "C"}},
        {"a huge count", Dwords({0xFFFFFFFF, 8}) + "A", false, {}},
        {"a count whose table wraps in 32 bits", Dwords({0x40000001, 8}) + "A", false, {}},
        {"the offset table longer than the block", Dwords({2, 12}) + "A", false, {}},
        {"the third offset past the end",
         three.substr(0, 12) + Dwords({400}) + three.substr(16),
         false,
         {}},
        {"an offset at the very end", Dwords({1, 9}) + "A", false, {}},
        {"a text without its NUL", Dwords({1, 8}) + "AB", false, {}},
        {"an offset into the table",
         Dwords({1, 0}) + std::string(1, '\0'),
         true,
         {std::string("\x01", 1)}},
        {"an empty entry", Dwords({1, 8}) + std::string(1, '\0'), true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusEntries list;
        // A marker from before the call shows whether a refused block touched the list and whether
        // a taken one replaced it.
        list.entries = {"kept"};
        const bool taken = ParseStatusListBlock(reinterpret_cast<const BYTE*>(c.block.data()),
                                                static_cast<DWORD>(c.block.size()), list);
        EXPECT_EQ(taken, c.sound);
        if (c.sound) {
            EXPECT_EQ(list.entries, c.entries);
        } else {
            EXPECT_EQ(list.entries, std::vector<std::string>{"kept"}) << "the old list stands";
        }
    }
}

TEST(StatusListBlock, ANullBlockWithALengthIsNotSound) {
    StatusEntries list;
    EXPECT_FALSE(ParseStatusListBlock(nullptr, 8, list));
}

// Indexes start at 0 and digits at 1, so index 8 gets 9; from index 9 on the digit stays 0.
TEST(StatusItemText, NumbersTheFirstNineThenZero) {
    EXPECT_EQ(StatusItemText(0, "LP-7000"), "&1 LP-7000");
    EXPECT_EQ(StatusItemText(8, "x"), "&9 x");
    EXPECT_EQ(StatusItemText(9, "x"), "&0 x");
    EXPECT_EQ(StatusItemText(11, "x"), "&0 x");
}

TEST(StatusItemText, AnAmpersandShowsAsItself) {
    EXPECT_EQ(StatusItemText(0, "R&D 5F"), "&1 R&&D 5F");
}

TEST(StatusItemText, ALongEntryIsCutAtACharacterBoundary) {
    // 131 double-byte characters: 262 bytes, more than fit behind "&1 " in 263.
    std::string entry;
    for (int i = 0; i < 131; ++i) {
        entry += "印";
    }
    const std::string text = StatusItemText(0, entry);
    EXPECT_LE(text.size() + 1, static_cast<size_t>(kStatusItemBuffer));
    EXPECT_EQ(text.size(), 3u + 260u) << "130 whole characters";
    EXPECT_EQ(text.substr(3), entry.substr(0, 260));
    // One byte less room: the 130th character no longer fits whole and is left out.
    const std::string shorter = StatusItemText(0, "x" + entry);
    EXPECT_EQ(shorter.size(), 3u + 1u + 258u) << "no character split";

    const std::string ampersands(300, '&');
    const std::string shown = StatusItemText(0, ampersands);
    EXPECT_LE(shown.size() + 1, static_cast<size_t>(kStatusItemBuffer));
    // The prefix is 3 bytes and a doubled '&' adds 2, so an even total would mean a pair was cut
    // in half.
    EXPECT_EQ(shown.size() % 2, 1u) << "every '&' doubled whole";
}

} // namespace
