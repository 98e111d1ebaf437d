/*
 * Holds the table that says, for the pictures of the two libraries, which resource number each one
 * has, how large it is and what is to be drawn on it. The rows are plain data: nothing is drawn or
 * encoded here, and Render takes one row at a time. Two small helpers build the rows that share a
 * size and kind, the rest are written out in full, and AllPictures builds the table once and hands
 * out the same vector from then on. Library and resource together identify a row, since 1000 is
 * the list page's title in lanternpix and a printer model in lanternx.
 */
#include "webext/images/art/Pictures.h"

namespace quillon::art {

namespace {

// Family bases of lanternpix's numbering.
constexpr int kQv = 1000;
// The bases lie 1000 apart and a row's resource is base plus image number, so kSpec + 505 is 2505.
// An image number has to stay below 1000: kQv + 1000 would be the same resource as kSpec + 0.
constexpr int kSpec = 2000;
constexpr int kLookout = 3000;
// No row uses this bare base: the headings start at kHelm + 1, and ImageServerTest expects 4000 to
// answer with an empty body.
constexpr int kHelm = 4000;
constexpr int kHelp = 5000;

// Sizes the pages' image maps and tables imply.
constexpr int kIconW = 84, kIconH = 23;      // list page icons (map areas 0,0,84,23)
// Only the width differs from the other icons. The rows pair it with kIconH, so a change of kIconH
// resizes the help icons too.
constexpr int kHelpIconW = 70;               // the help icon (0,0,70,23)
// Here the map's far corner counts as the last pixel, so 99,23 makes a picture of 100 x 24. The
// icon maps are read the other way, with 84,23 being the size itself.
constexpr int kButtonW = 100, kButtonH = 24; // the status window's buttons (0,0,99,23)
constexpr int kHeadW = 240, kHeadH = 26;
constexpr int kSubW = 180, kSubH = 22;
// The LabelBar rows of the same column spell out their 160 themselves, so a new column width has
// to be set there as well.
constexpr int kModelW = 160, kModelH = 200; // the data-sheet column is 160 wide
constexpr int kStatusW = 140, kStatusH = 120;

// Fills Picture by position. Sign::None has to be spelled out because look comes after sign in the
// struct; gif87a keeps its default of false. The library is a parameter only for the one model
// that lanternx serves under its own number.
Picture Model(int resource, const char* name, ModelLook look, const char* library = "lanternpix") {
    return {library, resource, kModelW, kModelH, Kind::Model, name, Sign::None, look};
}

// Stops at the label, so sign, look and gif87a take the defaults of Picture. A heading is
// therefore a fixed 240 x 26 whatever the length of its text.
Picture Head(int resource, const char* label) {
    return {"lanternpix", resource, kHeadW, kHeadH, Kind::Heading, label};
}

// The labels are string literals, so the bare pointers kept in the rows stay valid for the life of
// the program. A label built at run time would need an owner elsewhere.
std::vector<Picture> MakeTable() {
    // ModelLook is filled in the order body, drawers, sorter, accent: this is a small laser
    // printer with one drawer and no sorter.
    const ModelLook laser = {ModelLook::Laser, 1, false, 0x3C5FB4};
    // Most rows are positional and leave off trailing fields that keep their defaults. The tile at
    // kLookout + 901 names its fields instead, so that it can set gif87a, the last one, without
    // spelling out sign and look. EncodeGif throws for a GIF87a with a transparent index, so a
    // picture written that way must have no see-through pixels.
    return {
        // List page and top page.
        {"lanternpix", kQv + 0, 230, 48, Kind::Title, "Web Quillon"},
        {"lanternpix", kQv + 100, 130, 20, Kind::ListHeader, "プリンタ選択"},
        {"lanternpix", kQv + 200, kIconW, kIconH, Kind::Icon, "表紙", Sign::Home},
        {"lanternpix", kQv + 201, kIconW, kIconH, Kind::Icon, "ステータス", Sign::Status},
        {"lanternpix", kQv + 202, kIconW, kIconH, Kind::Icon, "環境設定", Sign::Setup},
        {"lanternpix", kQv + 203, kHelpIconW, kIconH, Kind::Icon, "ヘルプ", Sign::Help},
        {"lanternpix", kQv + 500, 420, 170, Kind::TopPicture, ""},

        // Data-sheet column: the date header, the two labels, and the model pictures.
        {"lanternpix", kSpec + 0, 160, 20, Kind::LabelBar, "表示日時"},
        {"lanternpix", kSpec + 1, 160, 18, Kind::LabelBar, "接続ポート"},
        {"lanternpix", kSpec + 2, 160, 18, Kind::LabelBar, "設置場所"},
        {"lanternpix", kSpec + 3, 160, 18, Kind::LabelBar, "機種"},
        Model(kSpec + 500, "Scribeline 726V", laser),
        Model(kSpec + 501, "Scribeline 731V", {ModelLook::Laser, 1, false, 0x2E8B57}),
        Model(kSpec + 502, "Scribeline 731V2", {ModelLook::Laser, 2, false, 0x2E8B57}),
        Model(kSpec + 503, "Scribeline 742V", {ModelLook::Laser, 2, false, 0x3C5FB4}),
        Model(kSpec + 504, "Scribeline 742V2", {ModelLook::Laser, 3, false, 0x3C5FB4}),
        Model(kSpec + 505, "Scribeline 742VR", {ModelLook::Laser, 2, true, 0x3C5FB4}),
        Model(kSpec + 506, "Scribeline 753V", {ModelLook::LargeLaser, 3, false, 0x8B3A3A}),
        Model(kSpec + 507, "Scribeline 735", {ModelLook::Laser, 1, false, 0x6A5ACD}),
        Model(kSpec + 508, "Scribeline 761", {ModelLook::LargeLaser, 2, false, 0x6A5ACD}),
        Model(kSpec + 509, "Scribeline 745", {ModelLook::Laser, 2, false, 0xB8860B}),
        Model(kSpec + 600, "QK-T508NV", {ModelLook::Thermal, 0, false, 0x2E8B57}),
        Model(kSpec + 601, "Dotrunner 520JV", {ModelLook::DotMatrix, 0, false, 0x3C5FB4}),
        Model(kSpec + 602, "Dotrunner 520VV", {ModelLook::DotMatrix, 0, false, 0x8B3A3A}),

        // Status window: headings, buttons, status pictures, rule and button bar.
        Head(kLookout + 0, "ステータス"),
        Head(kLookout + 1, "プリンタ情報"),
        Head(kLookout + 2, "送信情報"),
        Head(kLookout + 3, "構成情報"),
        {"lanternpix", kLookout + 4, kSubW, kSubH, Kind::SubHeading, "給紙構成"},
        {"lanternpix", kLookout + 5, kSubW, kSubH, Kind::SubHeading, "メモリ"},
        {"lanternpix", kLookout + 6, kSubW, kSubH, Kind::SubHeading, "オプション"},
        {"lanternpix", kLookout + 7, kSubW, kSubH, Kind::SubHeading, "フォントカード"},
        {"lanternpix", kLookout + 100, kButtonW, kButtonH, Kind::Button, "構成情報"},
        {"lanternpix", kLookout + 101, kButtonW, kButtonH, Kind::Button, "ステータス"},
        {"lanternpix", kLookout + 102, kButtonW, kButtonH, Kind::Button, "送信情報"},
        {"lanternpix", kLookout + 200, kButtonW, kButtonH, Kind::PressedButton, "構成情報"},
        {"lanternpix", kLookout + 201, kButtonW, kButtonH, Kind::PressedButton, "ステータス"},
        {"lanternpix", kLookout + 202, kButtonW, kButtonH, Kind::PressedButton, "送信情報"},
        {"lanternpix", kLookout + 500, kStatusW, kStatusH, Kind::Status, "", Sign::Error},
        {"lanternpix", kLookout + 501, kStatusW, kStatusH, Kind::Status, "", Sign::Warning},
        {"lanternpix", kLookout + 502, kStatusW, kStatusH, Kind::Status, "", Sign::NoPaper},
        {"lanternpix", kLookout + 503, kStatusW, kStatusH, Kind::Status, "", Sign::Ready},
        {"lanternpix", kLookout + 504, kStatusW, kStatusH, Kind::Status, "", Sign::Printing},
        {"lanternpix", kLookout + 505, kStatusW, kStatusH, Kind::Status, "", Sign::PowerSave},
        {"lanternpix", kLookout + 506, kStatusW, kStatusH, Kind::Status, "", Sign::WarmingUp},
        {"lanternpix", kLookout + 900, 404, 6, Kind::Separator, ""},
        // The one GIF87a: a plain tile needs nothing of GIF89a.
        {.library = "lanternpix",
         .resource = kLookout + 901,
         .width = 16,
         .height = 32,
         .kind = Kind::Backdrop,
         .label = "",
         .gif87a = true},

        // Set-up pages (served for the set-up extension; no page of the suite shows them).
        Head(kHelm + 1, "環境設定"),
        Head(kHelm + 2, "給紙"),
        Head(kHelm + 3, "用紙"),
        Head(kHelm + 4, "印刷"),
        Head(kHelm + 5, "印刷品質"),
        Head(kHelm + 6, "レイアウト"),
        Head(kHelm + 7, "フォント"),
        Head(kHelm + 8, "エミュレーション"),
        Head(kHelm + 9, "インタフェース"),
        Head(kHelm + 10, "ネットワーク"),
        Head(kHelm + 11, "節電"),
        Head(kHelm + 12, "操作パネル"),
        Head(kHelm + 13, "メモリ"),
        Head(kHelm + 14, "ジョブ"),
        Head(kHelm + 15, "ソータ"),
        Head(kHelm + 16, "両面印刷"),
        Head(kHelm + 17, "トナー"),
        Head(kHelm + 18, "保守"),
        Head(kHelm + 19, "工場出荷値"),
        Head(kHelm + 20, "設定値"),
        Head(kHelm + 21, "機種情報"),
        Head(kHelm + 22, "パスワード"),
        Head(kHelm + 23, "システム"),
        {"lanternpix", kHelm + 501, kButtonW, kButtonH, Kind::Button, "書き込み"},
        {"lanternpix", kHelm + 502, kButtonW, kButtonH, Kind::Button, "読み込み"},
        {"lanternpix", kHelm + 503, kButtonW, kButtonH, Kind::Button, "元に戻す"},
        {"lanternpix", kHelm + 504, kButtonW, kButtonH, Kind::Button, "工場出荷値"},
        {"lanternpix", kHelm + 601, kIconW, kIconH, Kind::Icon, "設定", Sign::Setup},
        {"lanternpix", kHelm + 602, kIconW, kIconH, Kind::Icon, "パスワード"},

        // Help navigation (no page of the suite shows them).
        {"lanternpix", kHelp + 901, kHelpIconW, kIconH, Kind::Icon, "トピック", Sign::Topics},
        {"lanternpix", kHelp + 902, kHelpIconW, kIconH, Kind::Icon, "前へ", Sign::Back},
        {"lanternpix", kHelp + 903, kHelpIconW, kIconH, Kind::Icon, "次へ", Sign::Forward},
        {"lanternpix", kHelp + 906, kHelpIconW, kIconH, Kind::Icon, "トップへ", Sign::Up},
        {"lanternpix", kHelp + 907, kHelpIconW, kIconH, Kind::Icon, "閉じる", Sign::Close},

        // lanternx's own model.
        Model(1000, "Scribeline 761N", {ModelLook::LargeLaser, 3, true, 0x0B6E8A}, "lanternx"),
    };
}

} // namespace

// The reference stays good until the program's statics are destroyed, so callers may keep pointers
// to rows. The vector is const and does not grow after it is built.
const std::vector<Picture>& AllPictures() {
    // Built on the first call. The language guarantees that a local static is initialised once
    // even when several threads arrive together.
    static const std::vector<Picture> table = MakeTable();
    return table;
}

} // namespace quillon::art
