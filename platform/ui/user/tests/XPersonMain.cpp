// The person at an X screen, from a shell: for looking at and poking windows by hand.
//   quillon_x11_person DISPLAY shot FILE.png | click X Y [BUTTON] | press X Y | release X Y |
//                      key KEYSYM (hex) | type TEXT | tree

#include <cstdio>
#include <cstdlib>
#include <string>

#include "XvfbServer.h"

// Runs one command against the display named in the first argument, then exits, so a longer
// gesture such as a drag is built from several runs. The connection is checked before the verb is
// looked at. A verb with too few arguments matches no branch and ends as an unknown command.
// Status 2 means bad usage, 1 a failed connection, capture or key.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DISPLAY shot FILE | click X Y [B] | key HEX | type TEXT\n",
                     argv[0]);
        return 2;
    }
    quillon::ui::tests::XPerson person(argv[1]);
    if (!person.Connected()) {
        std::fprintf(stderr, "cannot connect to %s\n", argv[1]);
        return 1;
    }
    const std::string verb = argv[2];
    if (verb == "shot" && argc == 4) {
        int width = 0, height = 0;
        auto pixels = person.Capture(person.Root(), &width, &height);
        return quillon::ui::tests::WritePixelsPng(pixels, width, height, argv[3]) ? 0 : 1;
    }
    if ((verb == "click" || verb == "press" || verb == "release" || verb == "move") && argc >= 5) {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const int button = argc > 5 ? std::atoi(argv[5]) : 1;
        // The pointer moves first so the button acts at X Y; "move" does nothing more.
        person.MoveTo(x, y);
        if (verb == "click") {
            person.Press(button);
            person.Release(button);
        } else if (verb == "press") {
            person.Press(button);
        } else if (verb == "release") {
            person.Release(button);
        }
        return 0;
    }
    if (verb == "tree") {
        for (xcb_window_t w : person.Stacking()) {
            int x = 0, y = 0, width = 0, height = 0;
            // Windows whose geometry can't be read are left out of the listing.
            if (person.Geometry(w, &x, &y, &width, &height)) {
                std::printf("0x%08x %dx%d+%d+%d\n", w, width, height, x, y);
            }
        }
        return 0;
    }
    if (verb == "key" && argc == 4) {
        // Base 16 takes the keysym with or without a prefix: ff0d and 0xff0d are both Return.
        return person.Type(static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16))) ? 0 : 1;
    }
    if (verb == "type" && argc == 4) {
        for (const char* c = argv[3]; *c != '\0'; ++c) {
            // Latin-1 keysyms equal their character codes; the cast stops bytes above 0x7f from
            // sign-extending where char is signed, so 0xe9 stays 0xe9.
            person.Type(static_cast<unsigned char>(*c));
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
