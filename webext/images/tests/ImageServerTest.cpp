// lanternpix and lanternx serving their pictures through the built libraries.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/StatusPageCases.h"
#include "webext/images/art/Gif.h"

namespace quillon::webext::testing {
namespace {

constexpr char kPix[] = "LANTERNPIX.DLL";
constexpr char kModel[] = "LANTERNX.DLL";
// Compared as a whole, so the order of the two headers and their line ends count too.
constexpr char kImageHeaders[] = "Pragma: no-cache\r\nContent-Type: image/gif\r\n";

// Gives an empty string when the file cannot be opened, which the caller checks for. Binary mode
// keeps the bytes from newline translation, as they are compared one for one with the answer.
std::string ReadPicture(const char* folder, int resource) {
    std::ifstream in(std::string(folder) + "/" + std::to_string(resource) + ".gif",
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a request must get: the picture of that RCDATA number, an empty 200 (0), or a 400 (-1).
struct ImageCase {
    // Sent as it stands: the name of the picture family, then its arguments after the question
    // mark.
    const char* query;
    int resource;
};

// Runs the cases in order against one loaded extension, so anything an earlier request left behind
// would show up in a later one.
void ExpectAnswers(const char* library, const char* folder, const std::vector<ImageCase>& cases) {
    ExtensionFixture extension(library);
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.query);
        FakeRequest request("GET", c.query);
        extension.Get(request);
        if (c.resource < 0) {
            EXPECT_EQ(request.Status(), "400 Bad Request");
            continue;
        }
        EXPECT_EQ(request.Status(), "200 OK");
        // Zero can stand for the empty answer because no picture has that number.
        if (c.resource == 0) {
            // Nothing written at all: no header, no blank line, no body.
            EXPECT_EQ(request.Headers(), "");
            EXPECT_EQ(request.Events().size(), 1u);
            continue;
        }
        std::string expected = ReadPicture(folder, c.resource);
        // Tells a missing picture file apart from a wrong answer by the library. It leaves this
        // function at once, so the remaining cases are not run.
        ASSERT_FALSE(expected.empty()) << "no picture " << c.resource << " in " << folder;
        EXPECT_EQ(request.Headers(), kImageHeaders);
        // Compared inside EXPECT_TRUE so that a failure prints the picture's number and not two
        // binary strings.
        EXPECT_TRUE(request.Body() == expected) << "not the bytes of picture " << c.resource;
    }
}

TEST(LanternpixImages, FamiliesAndLoadImg) {
    // A family name adds its base, so QvImg?201 is 1000 + 201 = 1201, while LoadImg sums its
    // arguments with no base: 3000&500 is 3500. Text that is no number counts as 0, so SpcImg?abc
    // gets 2000. A sum without a picture, such as 1000 - 1000 = 0 or 3008, gets the empty 200.
    // QvImg answers 400 with no argument or with two, whereas HlpImg and LoadImg without one get
    // the empty 200.
    ExpectAnswers(kPix, QUILLON_PICTURES_DIR,
                  {
                      {"QvImg?201", 1201},
                      {"qvimg?0", 1000},
                      {"LoadImg?3500", 3500},
                      {"LoadImg?3000&500", 3500},
                      {"LoadImg?wImgID=3500", 3500},
                      {"LoadImg?wOffset=2000&wImgID=1", 2001},
                      {"HlpImg", 0},
                      {"HlpImg?901", 5901},
                      {"HlpImg?wImgID=907", 5907},
                      {"QvImg", -1},
                      {"QvImg?1&2", -1},
                      {"QvImg?-1000", 0},
                      {"SpcImg?abc", 2000},
                      {"SpcImg?509", 2509},
                      {"LookoutImg?901", 3901},
                      {"HelmImg?23", 4023},
                      {"LookoutImg?8", 0},
                      {"LoadImg", 0},
                      {"LoadImg?1000&200", 1200},
                  });
}

TEST(LanternxImages, ServesItsModelPictureOnly) {
    // No family base is added here: SpcImg?1000 is resource 1000, not 3000. Numbers that belong to
    // lanternpix, such as 503 of its SpcImg family, get the empty 200, and SpcImg without an
    // argument is still a 400.
    ExpectAnswers(kModel, QUILLON_MODEL_PICTURES_DIR,
                  {
                      {"SpcImg?1000", 1000},
                      {"LoadImg?1000", 1000},
                      {"SpcImg?503", 0},
                      {"LoadImg?3500", 0},
                      {"SpcImg", -1},
                  });
}

// Every picture the pages of the suite show, with the size its page gives it room for.
struct PagePicture {
    // Must be kPix or kModel itself and not an equal string, because the test picks the extension
    // by comparing the pointers.
    const char* library;
    const char* query;
    int width;
    int height;
};

// The sizes repeat those of the table in Pictures.cpp on purpose as plain numbers, so a size
// changed there fails here until the page's room for it has been considered. Rows such as 3001,
// 3101 and the pressed buttons 3200 to 3202 are not in this list; the test of all eighty-one loads
// them.
const PagePicture kPagePictures[] = {
    // The list page: title (maps 0,0,48,13 and 0,13,230,48), list header (map 0,0,20,16),
    // the four icons (maps 84 x 23 and 70 x 23).
    {kPix, "QvImg?0", 230, 48},
    {kPix, "QvImg?100", 130, 20},
    {kPix, "QvImg?200", 84, 23},
    {kPix, "QvImg?201", 84, 23},
    {kPix, "QvImg?202", 84, 23},
    {kPix, "QvImg?203", 70, 23},
    {kPix, "QvImg?500", 420, 170},
    // The data-sheet column, 160 wide, and its date header.
    {kPix, "SpcImg?0", 160, 20},
    {kPix, "SpcImg?1", 160, 18},
    {kPix, "SpcImg?2", 160, 18},
    {kPix, "SpcImg?500", 160, 200},
    {kPix, "SpcImg?501", 160, 200},
    {kPix, "SpcImg?502", 160, 200},
    {kPix, "SpcImg?503", 160, 200},
    {kPix, "SpcImg?504", 160, 200},
    {kPix, "SpcImg?505", 160, 200},
    {kPix, "SpcImg?506", 160, 200},
    {kPix, "SpcImg?507", 160, 200},
    {kPix, "SpcImg?508", 160, 200},
    {kPix, "SpcImg?509", 160, 200},
    {kPix, "SpcImg?600", 160, 200},
    {kPix, "SpcImg?601", 160, 200},
    {kPix, "SpcImg?602", 160, 200},
    {kModel, "SpcImg?1000", 160, 200},
    // The status window: headings, its rule in the 410-wide table, the status pictures in their
    // 150-wide cell, the two buttons (maps 0,0,99,23) and the bar behind them.
    {kPix, "LookoutImg?0", 240, 26},
    {kPix, "LookoutImg?2", 240, 26},
    {kPix, "LookoutImg?3", 240, 26},
    {kPix, "LookoutImg?4", 180, 22},
    {kPix, "LookoutImg?5", 180, 22},
    {kPix, "LookoutImg?6", 180, 22},
    {kPix, "LookoutImg?7", 180, 22},
    {kPix, "LookoutImg?900", 404, 6},
    {kPix, "LookoutImg?500", 140, 120},
    {kPix, "LookoutImg?501", 140, 120},
    {kPix, "LookoutImg?502", 140, 120},
    {kPix, "LookoutImg?503", 140, 120},
    {kPix, "LookoutImg?504", 140, 120},
    {kPix, "LookoutImg?505", 140, 120},
    {kPix, "LookoutImg?506", 140, 120},
    {kPix, "LookoutImg?100", 100, 24},
    {kPix, "LookoutImg?102", 100, 24},
    {kPix, "LookoutImg?901", 16, 32},
};

TEST(PagePictures, EachIsAWellFormedGifOfItsSize) {
    // Both libraries are loaded before the loop, and each row then goes to the one it names.
    ExtensionFixture pix(kPix);
    ExtensionFixture model(kModel);
    for (const PagePicture& p : kPagePictures) {
        SCOPED_TRACE(p.query);
        FakeRequest request("GET", p.query);
        (p.library == kPix ? pix : model).Get(request);
        std::string why;
        auto gif = art::DecodeGif(request.Body(), &why);
        ASSERT_TRUE(gif) << why;
        // Checking the image's size is enough, since the reader refuses a file whose screen and
        // image differ, as GifTest shows.
        EXPECT_EQ(gif->image.width, p.width);
        EXPECT_EQ(gif->image.height, p.height);
    }
}

// Asks for each picture of lanternpix by its full number and then for numbers that must have none.
// Removing or renumbering a row of the table makes this fail; a new row has to be added to the
// list by hand.
TEST(PagePictures, AllEightyOneArePresentAndOneIsGif87a) {
    std::vector<int> numbers = {1000, 1100, 1200, 1201, 1202, 1203, 1500};
    // Both ends are included: range(2500, 2509) adds ten numbers.
    auto range = [&](int from, int to) {
        for (int n = from; n <= to; ++n)
            numbers.push_back(n);
    };
    range(2000, 2003);
    range(2500, 2509);
    range(2600, 2602);
    range(3000, 3007);
    range(3100, 3102);
    range(3200, 3202);
    range(3500, 3506);
    range(3900, 3901);
    range(4001, 4023);
    range(4501, 4504);
    range(4601, 4602);
    for (int n : {5901, 5902, 5903, 5906, 5907})
        numbers.push_back(n);
    // Guards the list above against a slip of its own, before the library is asked for anything.
    ASSERT_EQ(numbers.size(), 81u);
    ExtensionFixture pix(kPix);
    int gif87a = 0;
    for (int n : numbers) {
        SCOPED_TRACE(n);
        // LoadImg is used because it adds no family base, so one query form reaches the whole
        // list.
        FakeRequest request("GET", "LoadImg?" + std::to_string(n));
        pix.Get(request);
        std::string why;
        auto gif = art::DecodeGif(request.Body(), &why);
        ASSERT_TRUE(gif) << why;
        // The comparison adds 1 for a GIF87a and 0 otherwise; the one expected is the tile 3901.
        gif87a += gif->version == "87a";
    }
    EXPECT_EQ(gif87a, 1);
    // These lie at the edges and in the gaps of the families: 1204 follows the last icon, 5904
    // falls between 5903 and 5906, and 4000 and 5000 are bases without a picture of their own. A
    // picture added at one of these numbers has to be taken off this list.
    for (int absent : {1001, 1204, 2004, 3008, 3507, 4000, 4024, 5000, 5904}) {
        SCOPED_TRACE(absent);
        FakeRequest request("GET", "LoadImg?" + std::to_string(absent));
        pix.Get(request);
        EXPECT_EQ(request.Body(), "");
    }
}

TEST(LanternpixExports, VersionAndDescription) {
    ExpectVersionAndDescription(kPix);
}

} // namespace
} // namespace quillon::webext::testing
