// vellum-art: draws every bitmap and icon of vellum's panel and writes them, with the resource
// manifest that lists them, into a folder of the build tree.
//
//   vellum-art <output folder> [<preview folder>]
//
// With a preview folder it also writes sheets of the pictures as vellum-art-*.png, enlarged, to
// be looked at.

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reprint/art/ArtFiles.h"
#include "reprint/art/Artwork.h"

using namespace vellum::art;

namespace {

// One .bmp to be made: main creates a Picture of width by height, runs paint on it once and writes
// the file under a name built from the id. The painters run only after Bitmaps has returned, so
// whatever they capture has to be held by value.
struct BitmapArt {
    int id;
    int width;
    int height;
    Rgb background; // what stands in for transparency in the .bmp
    std::function<void(Picture&)> paint;
    std::string sheet; // which preview sheet shows it
};

// One .ico with an image for each entry of sizes. main runs paint once per size on a Picture of
// that size, so one painter serves several sizes.
struct IconArt {
    int id;
    std::vector<std::pair<int, int>> sizes;
    std::function<void(Picture&)> paint;
};

// The four pictures of one key: normal, pressed, focused, disabled ids.
struct KeyIds {
    // The tables below fill this by position, and the numbers do not rise in this order: {162,
    // 161, 164, 165} means normal 162, pressed 161, focused 164, disabled 165.
    int normal, pressed, focused, disabled;
};

// Turns one painter that takes a state into a bitmap for each state, by binding the state into a
// closure. A key gets four bitmaps, or three when its pressed and focused ids are equal.
void AddKey(std::vector<BitmapArt>& out, const KeyIds& ids, int w, int h,
            const std::function<void(Picture&, KeyState)>& paint, const std::string& sheet) {
    // Pressed stands before Focused, and the loop skips Focused when the ids match, so a shared
    // picture is the pressed one: {252, 251, 251, 250} gives 252 normal, 251 pressed and 250
    // disabled.
    const std::pair<int, KeyState> states[] = {{ids.normal, KeyState::Normal},
                                               {ids.pressed, KeyState::Pressed},
                                               {ids.focused, KeyState::Focused},
                                               {ids.disabled, KeyState::Disabled}};
    for (auto [id, state] : states) {
        // Keys that are pressed by taking the focus share one picture for both.
        if (state == KeyState::Focused && id == ids.pressed)
            continue;
        // paint is copied into the closure because the reference parameter may be gone by the time
        // main draws.
        out.push_back({id, w, h, 0, [paint, state](Picture& p) { paint(p, state); }, sheet});
    }
}

// Builds the list in the order main writes it and lists it in the manifest; nothing is drawn here.
// Ids must be unique, since the file name comes from the id alone and a second entry would
// overwrite the first one's file.
std::vector<BitmapArt> Bitmaps() {
    std::vector<BitmapArt> art;
    const KeyLook upper{kSilver, 0xE4E6EA, 0x1A1E24, 12};
    // Differs from upper only in its first member, and danger differs from this one only in its
    // third.
    const KeyLook onFrame{kFrameFace, 0xE4E6EA, 0x1A1E24, 12};
    const KeyLook danger{kFrameFace, 0xE4E6EA, 0xB01E1E, 12};
    const KeyLook digit{kKeypadWell, 0xF2F2EC, 0x14181E, 16, true};
    const KeyLook clear{kKeypadWell, 0xC4C9D0, 0x14181E, 16, true};
    const KeyLook reset{kKeypadWell, 0xF2C450, 0x3A2A00, 13, false, 3, 0x1E5AD8};

    // Makes a painter for AddKey from a look and a caption. Both are copied: the caption arrives
    // as a temporary string that ends with the statement that adds the key.
    auto panelKey = [](const KeyLook& look, const std::string& caption) {
        return [look, caption](Picture& p, KeyState s) { PaintPanelKey(p, look, s, caption); };
    };
    AddKey(art, {162, 161, 164, 165}, 84, 18, panelKey(upper, "プリンタ"), "upper");
    AddKey(art, {168, 169, 167, 166}, 84, 18, panelKey(upper, "オプション"), "upper");

    // Mode keys: the normal picture changes with the mode; the lamp shows the current one.
    auto modeKey = [upper](const std::string& caption, Lamp lamp) {
        return [upper, caption, lamp](Picture& p, KeyState s) {
            // A pressed mode key shows its lamp lit whatever lamp it was given, so ジョブ結合, dark in
            // its normal picture 292, is lit in 290.
            Lamp shown = s == KeyState::Pressed ? Lamp::Lit : lamp;
            PaintPanelKey(p, upper, s, caption, shown);
        };
    };
    AddKey(art, {252, 251, 251, 250}, 84, 18, modeKey("標準", Lamp::Lit), "upper");
    // The second normal picture of the 標準 key, with the lamp dark: 252 is the lit one. Only the
    // normal state has a picture for either lamp, so it is added by hand next to the AddKey call.
    art.push_back(
        {253, 84, 18, 0,
         [upper](Picture& p) { PaintPanelKey(p, upper, KeyState::Normal, "標準", Lamp::Dark); },
         "upper"});
    // The reverse of the 標準 key: here AddKey makes the dark normal picture 292, and the lit one,
    // 291, is added by hand.
    AddKey(art, {292, 290, 290, 289}, 84, 18, modeKey("ジョブ結合", Lamp::Dark), "upper");
    art.push_back({291, 84, 18, 0,
                   [upper](Picture& p) {
                       PaintPanelKey(p, upper, KeyState::Normal, "ジョブ結合", Lamp::Lit);
                   },
                   "upper"});

    AddKey(art, {172, 173, 171, 170}, 84, 18, panelKey(onFrame, "ページ指定"), "upper");
    AddKey(art, {176, 177, 175, 174}, 42, 18, panelKey(onFrame, "▲前へ"), "upper");
    AddKey(art, {180, 181, 179, 178}, 42, 18, panelKey(onFrame, "▼後へ"), "upper");
    AddKey(art, {184, 185, 183, 182}, 84, 18, panelKey(onFrame, "選択解除"), "upper");
    AddKey(art, {188, 189, 187, 186}, 84, 18, panelKey(danger, "削除"), "upper");

    // Key 1 stands outside the loop because its ids, 190 to 193, do not join on to the run that
    // starts at 206 for key 2.
    AddKey(art, {192, 193, 191, 190}, 84, 24, panelKey(digit, "1"), "keypad");
    const char* keys[] = {"2", "3", "4", "5", "6", "7", "8", "9", "0", "C"};
    // Each key takes four ids in a row, from 206 + 4k: disabled, focused, normal, pressed. For k =
    // 0, key 2, that is 206, 207, 208, 209; for k = 9, key C, it is 242 to 245. The order of keys
    // therefore fixes the ids, and C has to stay last to get the clear look.
    for (int k = 0; k < 10; ++k)
        AddKey(art, {208 + 4 * k, 209 + 4 * k, 207 + 4 * k, 206 + 4 * k}, 84, 24,
               panelKey(k == 9 ? clear : digit, keys[k]), "keypad");
    AddKey(art, {273, 274, 272, 271}, 84, 24, panelKey(reset, "リセット"), "keypad");
    AddKey(
        art, {286, 288, 287, 263}, 50, 50, [](Picture& p, KeyState s) { PaintStartKey(p, s); },
        "round");
    AddKey(
        art, {278, 281, 280, 279}, 30, 30,
        [](Picture& p, KeyState s) { PaintRoundKey(p, s, RoundSymbol::Exit); }, "round");
    AddKey(
        art, {248, 249, 247, 246}, 30, 30,
        [](Picture& p, KeyState s) { PaintRoundKey(p, s, RoundSymbol::Help); }, "round");

    // Like panelKey, but with a selected flag that is fixed for the whole key and independent of
    // its state.
    auto screenKey = [](const std::string& caption, bool selected, double px) {
        return [caption, selected, px](Picture& p, KeyState s) {
            PaintScreenKey(p, s, selected, caption, px);
        };
    };
    AddKey(art, {297, 298, 296, 295}, 34, 18, screenKey("更新", false, 12), "display");
    // Function keys: the current function is drawn selected.
    AddKey(art, {302, 303, 303, 304}, 84, 18, screenKey("丁合い", false, 12), "display");
    // The selected form exists for the normal state only; 302 is the same key unselected, and 303
    // serves both pressed and focused.
    art.push_back({301, 84, 18, 0,
                   [](Picture& p) { PaintScreenKey(p, KeyState::Normal, true, "丁合い", 12); },
                   "display"});
    AddKey(art, {305, 306, 306, 308}, 84, 18, screenKey("ジョブセパレート", false, 12), "display");
    art.push_back(
        {307, 84, 18, 0,
         [](Picture& p) { PaintScreenKey(p, KeyState::Normal, true, "ジョブセパレート", 12); },
         "display"});

    // Settings toggles, on and off: focused, not focused, pressed, disabled.
    struct ToggleIds {
        // Focused comes first here, unlike in KeyIds, so a row of ids cannot be moved from one
        // kind of table to the other as it stands.
        int focused, plain, pressed, disabled;
    };
    // Adds four bitmaps in every case: unlike AddKey it does not merge equal ids. art may be
    // captured by reference because this lambda is called only while Bitmaps runs; the inner
    // painter outlives it and holds copies.
    auto addToggle = [&art](const ToggleIds& ids, bool on, const std::string& caption) {
        const std::pair<int, KeyState> states[] = {{ids.focused, KeyState::Focused},
                                                   {ids.plain, KeyState::Normal},
                                                   {ids.pressed, KeyState::Pressed},
                                                   {ids.disabled, KeyState::Disabled}};
        for (auto [id, state] : states)
            art.push_back({id, 96, 48, 0,
                           [state, on, caption](Picture& p) { PaintToggle(p, state, on, caption); },
                           "toggles"});
    };
    // The on and off sets interleave within 339 to 346, and those of the second toggle within 350
    // to 357, so the ids are spelled out rather than computed.
    addToggle({340, 342, 343, 345}, true, "丁合い");
    addToggle({341, 339, 346, 344}, false, "丁合い");
    addToggle({355, 356, 357, 350}, true, "ジョブセパレート");
    addToggle({351, 352, 354, 353}, false, "ジョブセパレート");

    art.push_back({136, 560, 184, 0, PaintLowerPanel, "panel"});
    art.push_back({139, 248, 163, 0, PaintDisplayFrame, "panel"});
    art.push_back({299, 137, 75, 0, PaintSettingsWindow, "panel"});
    // The frame pieces are cut from one drawing, so they agree where they overlap.
    auto framePiece = [](int x, int y) {
        // Draws the whole frame anew for each piece and copies out the part that starts at x, y.
        return [x, y](Picture& p) {
            Picture whole(552, 88);
            PaintListFrame(whole);
            CopyPart(whole, p, x, y);
        };
    };
    // Offsets and sizes have to agree with the 552 by 88 drawing: the right piece ends at 446 +
    // 106 = 552 and the bottom one at 82 + 6 = 88. Pieces 322 and 323 both hold the top left
    // corner, 9 by 6 pixels.
    art.push_back({322, 552, 6, 0, framePiece(0, 0), "panel"});
    art.push_back({323, 9, 88, 0, framePiece(0, 0), "panel"});
    art.push_back({324, 106, 88, 0, framePiece(446, 0), "panel"});
    art.push_back({325, 552, 6, 0, framePiece(0, 82), "panel"});
    // The one bitmap with a background other than 0.
    art.push_back({142, 28, 14, 0xFF0000, PaintCheckStates, "panel"});
    return art;
}

std::vector<IconArt> Icons() {
    std::vector<IconArt> icons;
    // Eight sizes in one file, so PaintProgramIcon runs eight times.
    icons.push_back(
        {128,
         {{16, 16}, {18, 18}, {24, 24}, {25, 25}, {30, 30}, {32, 32}, {36, 36}, {48, 48}},
         PaintProgramIcon});
    // 360 and 362 have the same colour and differ only in the last argument.
    icons.push_back({360, {{12, 16}}, [](Picture& p) { PaintLamp(p, 0x2CE04A, true); }});
    icons.push_back({361, {{12, 16}}, [](Picture& p) { PaintLamp(p, 0xFFA020, true); }});
    icons.push_back({362, {{12, 16}}, [](Picture& p) { PaintLamp(p, 0x2CE04A, false); }});
    icons.push_back({151, {{34, 11}}, [](Picture& p) { PaintCaption(p, "スタート"); }});
    icons.push_back({152, {{29, 11}}, [](Picture& p) { PaintCaption(p, "終了"); }});
    icons.push_back({258, {{28, 11}}, [](Picture& p) { PaintCaption(p, "ヘルプ"); }});
    icons.push_back({150, {{28, 23}}, PaintStartMark});
    return icons;
}

// A preview sheet: the pictures in rows of four, enlarged, on a neutral ground.
class Sheet {
public:
    explicit Sheet(int scale) : m_scale(scale) {}
    // Keeps the bare pointer and takes no reference, so the picture that owns the surface must
    // live until Write is done; main holds them all in keep.
    void Add(int id, cairo_surface_t* surface) { m_items.push_back({id, surface}); }
    // Finds the largest picture first, then lays all of them out in a grid of equal cells. perRow
    // must not be zero, as it is a divisor.
    bool Write(const std::string& path, int perRow) const {
        int cellW = 0, cellH = 0;
        for (const auto& item : m_items) {
            cellW = std::max(cellW, cairo_image_surface_get_width(item.second));
            cellH = std::max(cellH, cairo_image_surface_get_height(item.second));
        }
        const int gap = 8, label = 12;
        const int cols = std::min<int>(perRow, static_cast<int>(m_items.size()));
        // Rounds up: the icon sheet has 15 pictures, so four to a row make (15 + 3) / 4 = 4 rows.
        // With cells of 48 by 48 at scale 4 the sheet is 8 + 4 * 200 = 808 wide and 8 + 4 * 212 =
        // 856 high.
        const int rows = (static_cast<int>(m_items.size()) + perRow - 1) / perRow;
        const int W = gap + cols * (cellW * m_scale + gap);
        const int H = gap + rows * (cellH * m_scale + gap + label);
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.55, 0.58, 0.62);
        cairo_paint(cr);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const int x = gap + static_cast<int>(i % perRow) * (cellW * m_scale + gap);
            // Each row has a strip of label pixels above its pictures for the id. In the icon
            // sheet item 5 falls in column 1, row 1, at x = 208 and y = 220.
            const int y = gap + static_cast<int>(i / perRow) * (cellH * m_scale + gap + label);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 10);
            cairo_move_to(cr, x, y + 9);
            cairo_show_text(cr, std::to_string(m_items[i].first).c_str());
            cairo_save(cr);
            // Moves before it scales, so x and y count in sheet pixels; the other way round they
            // would be multiplied by the scale too. The save and restore around this keep one
            // item's transform from adding to the next.
            cairo_translate(cr, x, y + label);
            cairo_scale(cr, m_scale, m_scale);
            cairo_set_source_surface(cr, m_items[i].second, 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // surface becomes the source. Nearest keeps every enlarged pixel a sharp block.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        const bool ok = WritePng(sheet, path);
        cairo_surface_destroy(sheet);
        return ok;
    }

private:
    int m_scale;
    std::vector<std::pair<int, cairo_surface_t*>> m_items;
};

} // namespace

// Writes the pictures, then the manifest, then the preview sheets, and stops at the first failure
// with 1; wrong arguments give 2. The manifest comes after the pictures, so it is written only
// when every file it lists was written.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vellum-art <output folder> [<preview folder>]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string preview = argc == 3 ? argv[2] : "";
    std::string manifest = "# Generated by vellum-art; edit reprint/art instead.\n";
    // Owns every picture to the end of the run, because the sheets hold only surface pointers and
    // are written last.
    std::vector<std::unique_ptr<Picture>> keep;
    std::vector<std::pair<std::string, Sheet>> sheets;
    // Finds a sheet by name or makes it. The scale counts only on the first call for a name. The
    // reference points into the vector and a later new sheet may invalidate it, so callers use it
    // at once.
    auto sheetFor = [&sheets](const std::string& name, int scale) -> Sheet& {
        for (auto& [n, s] : sheets)
            if (n == name)
                return s;
        sheets.emplace_back(name, Sheet(scale));
        return sheets.back().second;
    };

    for (const BitmapArt& art : Bitmaps()) {
        auto picture = std::make_unique<Picture>(art.width, art.height);
        art.paint(*picture);
        const std::string file = "bitmap-" + std::to_string(art.id) + ".bmp";
        if (!WriteBmp(picture->Surface(), out + "/" + file, art.background)) {
            std::fprintf(stderr, "vellum-art: cannot write %s/%s\n", out.c_str(), file.c_str());
            return 1;
        }
        manifest += "BITMAP " + std::to_string(art.id) + " " + file + "\n";
        // The panel pictures, up to 560 pixels wide, are shown at their own size.
        sheetFor(art.sheet, art.sheet == "panel" ? 1 : 3).Add(art.id, picture->Surface());
        keep.push_back(std::move(picture));
    }
    for (const IconArt& icon : Icons()) {
        // The surfaces of this icon only, in the order of sizes; they go into one file.
        std::vector<cairo_surface_t*> images;
        for (auto [w, h] : icon.sizes) {
            auto picture = std::make_unique<Picture>(w, h);
            icon.paint(*picture);
            images.push_back(picture->Surface());
            sheetFor("icons", 4).Add(icon.id, picture->Surface());
            keep.push_back(std::move(picture));
        }
        const std::string file = "icon-" + std::to_string(icon.id) + ".ico";
        if (!WriteIco(images, out + "/" + file)) {
            std::fprintf(stderr, "vellum-art: cannot write %s/%s\n", out.c_str(), file.c_str());
            return 1;
        }
        manifest += "ICON " + std::to_string(icon.id) + " " + file + "\n";
    }

    FILE* list = std::fopen((out + "/art.manifest").c_str(), "wb");
    // fclose is checked as well, since buffered text may reach the disk only then and fail there.
    if (list == nullptr || std::fputs(manifest.c_str(), list) < 0 || std::fclose(list) != 0) {
        std::fprintf(stderr, "vellum-art: cannot write %s/art.manifest\n", out.c_str());
        return 1;
    }
    if (!preview.empty())
        for (const auto& [name, sheet] : sheets)
            if (!sheet.Write(preview + "/vellum-art-" + name + ".png", name == "panel" ? 2 : 4)) {
                std::fprintf(stderr, "vellum-art: cannot write the %s sheet\n", name.c_str());
                return 1;
            }
    return 0;
}
