#pragma once
// Every picture of the web pages: what it shows, how large it is and which resource it becomes.
// To change one, edit its row in Pictures.cpp (label, size) or its drawing in Drawing.cpp and
// rebuild; `cmake --build <dir> --target picture-sheet` writes them all to one PNG to look at.

#include <cstdint>
#include <string>
#include <vector>

#include "webext/images/art/Gif.h"

namespace quillon::art {

enum class Kind {
    Title,      // the product title of the list page
    ListHeader, // the label in front of the printer list
    Icon,       // a navy button on a white page
    Button,     // a navy button on the grey bar of the status window
    PressedButton,
    Heading,    // a page heading
    SubHeading, // a section heading inside a page
    LabelBar,   // a navy bar with a white label, over a table's column
    Separator,  // a thin rule under a heading
    Backdrop,   // the grey tile behind the status window's buttons
    Model,      // the picture of a printer model
    Status,     // a printer with a sign of its state
    TopPicture, // the picture of the top page
};

// What a status picture or an icon shows beside its label.
enum class Sign {
    None,
    Home,
    Status,
    Setup,
    Help,
    Error,
    Warning,
    NoPaper,
    Ready,
    Printing,
    PowerSave,
    WarmingUp,
    Back,
    Forward,
    Up,
    Close,
    Topics
};

// The look of a printer model's picture.
struct ModelLook {
    enum Body { Laser, LargeLaser, DotMatrix, Thermal } body;
    int trays;   // paper drawers under the body
    bool sorter; // output bins at the side
    std::uint32_t accent;
};

struct Picture {
    const char* library; // "lanternpix" or "lanternx"
    int resource;        // RCDATA number: family base plus image number
    int width;
    int height;
    Kind kind;
    const char* label; // UTF-8; the model name for Kind::Model
    Sign sign = Sign::None;
    ModelLook look = {ModelLook::Laser, 1, false, 0};
    bool gif87a = false;
};

const std::vector<Picture>& AllPictures();

// The picture drawn and reduced to a GIF's palette.
IndexedImage Render(const Picture& picture);

} // namespace quillon::art
