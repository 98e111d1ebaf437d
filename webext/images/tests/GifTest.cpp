// The GIF writer of the pictures, read back by the reader; and the reader's refusals.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "webext/images/art/Gif.h"

namespace quillon::art {
namespace {

// Builds a repeatable picture: the same seed gives the same pixels. With runs, each index repeats
// for 37 pixels before the next, which suits LZW; without, the pixels are noise. colours must be
// from 1 to 256, as it is used as a divisor and the index is a byte.
IndexedImage Image(int width, int height, int colours, unsigned seed, bool runs) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF);
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(
            static_cast<std::uint8_t>(runs ? (i / 37) % colours : random() % colours));
    return image;
}

TEST(Gif, WhatIsWrittenReadsBackPixelForPixel) {
    struct Case {
        const char* what;
        IndexedImage image;
    };
    IndexedImage see = Image(9, 5, 3, 7, false);
    see.transparent = 2;
    // Index 2 is the last of the three colours, so the noise can really use it.
    const Case cases[] = {
        {"one pixel, one colour", Image(1, 1, 1, 1, false)},
        {"two colours", Image(13, 7, 2, 2, false)},
        {"long runs fill the code table", Image(230, 48, 5, 3, true)},
        {"noise of 256 colours clears the table again and again", Image(300, 200, 256, 4, false)},
        {"a colour count that is no power of two", Image(84, 23, 17, 5, false)},
        {"a transparent index", see},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto gif = DecodeGif(EncodeGif(c.image), &why);
        // Stops the whole test, since the checks below dereference gif.
        ASSERT_TRUE(gif) << why;
        EXPECT_EQ(gif->version, "89a");
        EXPECT_EQ(gif->image.width, c.image.width);
        EXPECT_EQ(gif->image.height, c.image.height);
        EXPECT_EQ(gif->image.pixels, c.image.pixels);
        EXPECT_EQ(gif->image.transparent, c.image.transparent);
        // Runs over the written palette only, because a GIF colour table has a power of two
        // entries: 17 colours need a table of 32, and what follows the 17 is not compared.
        for (std::size_t i = 0; i < c.image.palette.size(); ++i)
            EXPECT_EQ(gif->image.palette[i], c.image.palette[i]);
    }
}

TEST(Gif, Gif87aHasNoExtensionsAndNoTransparency) {
    std::string bytes = EncodeGif(Image(16, 32, 4, 1, true), true);
    EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
    auto gif = DecodeGif(bytes);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->version, "87a");
    IndexedImage see = Image(2, 2, 2, 1, false);
    // The same call without the index succeeds above, so the throw comes from the transparency.
    see.transparent = 1;
    EXPECT_THROW(EncodeGif(see, true), std::invalid_argument);
}

TEST(Gif, ReaderRefusesWhatIsNotWellFormed) {
    std::string good = EncodeGif(Image(20, 10, 6, 9, false));
    IndexedImage see = Image(4, 4, 2, 1, false);
    see.transparent = 0;
    std::string withExtension = EncodeGif(see);
    std::string extensionIn87a = withExtension;
    // Turns the '9' of "GIF89a" into '7' and leaves the transparency extension in place, so only
    // the version contradicts the content.
    extensionIn87a[4] = '7';
    std::string noTrailer = good.substr(0, good.size() - 1);
    std::string afterTrailer = good + "x";
    std::string wrongSize = good;
    // Bytes 6 and 7 hold the screen width, low byte first. The high byte is already 0 for a width
    // of 20.
    wrongSize[6] = 21; // the screen says 21 wide, the image 20
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a GIF", "PNG89a" + good.substr(6)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"no trailer", noTrailer},
        {"bytes after the trailer", afterTrailer},
        {"an extension in GIF87a", extensionIn87a},
        {"image and screen differ", wrongSize},
    };
    // Each refusal must also give a reason, not just nullopt.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string why;
        EXPECT_FALSE(DecodeGif(bytes, &why));
        EXPECT_FALSE(why.empty());
    }
}

} // namespace
} // namespace quillon::art
