#pragma once
// For X tests: a private Xvfb on a free display number, ended with the object, and a person in
// front of it who moves the pointer, clicks and types through XTEST and looks at the screen.

#include <xcb/xcb.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillon::ui::tests {

class XvfbServer {
public:
    // Starts Xvfb with one 24-bit screen; Running() tells whether it came up.
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The Xvfb program, "" when it is not installed.
    static std::string Program();
    bool Running() const { return m_pid > 0 && !m_name.empty(); }
    const std::string& Name() const { return m_name; } // ":N"
    // Ends the server now; its clients lose their connections.
    void Kill();

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A second client of the server that acts as the person at the screen.
class XPerson {
public:
    explicit XPerson(const std::string& display);
    ~XPerson();
    XPerson(const XPerson&) = delete;
    XPerson& operator=(const XPerson&) = delete;

    bool Connected() const { return m_c != nullptr; }
    xcb_connection_t* Connection() const { return m_c; }
    xcb_window_t Root() const { return m_root; }

    void MoveTo(int x, int y);
    void Press(int button);
    void Release(int button);
    void Click(int x, int y, int button = 1);
    // Presses and lets go of the key that gives `keysym` (shifted when it is on the second
    // column); false when no key gives it.
    bool Type(std::uint32_t keysym);
    void KeyDown(std::uint32_t keysym);
    void KeyUp(std::uint32_t keysym);
    // Waits until the server has handled everything sent so far.
    void Sync();

    // The screen where the window stands, as a person sees it (other windows over it
    // included), as 0x00RRGGBB words, rows top first; empty when it cannot be read.
    std::vector<std::uint32_t> Capture(xcb_window_t window, int* width, int* height);
    // Where the window stands on the screen, and its size.
    bool Geometry(xcb_window_t window, int* x, int* y, int* width, int* height);
    xcb_window_t Focus();
    std::vector<std::uint32_t> Property(xcb_window_t window, const char* name, xcb_atom_t type);
    void SetProperty(xcb_window_t window, const char* name, xcb_atom_t type,
                     const std::vector<std::uint32_t>& values);
    xcb_atom_t Atom(const char* name);
    // Our windows among the root's children, bottom first.
    std::vector<xcb_window_t> Stacking();
    bool Exists(xcb_window_t window);

private:
    void Fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
    bool KeyFor(std::uint32_t keysym, std::uint8_t* code, bool* shifted);

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

// Writes 0x00RRGGBB pixels as a PNG file, for a person to look at.
bool WritePixelsPng(const std::vector<std::uint32_t>& pixels, int width, int height,
                    const std::string& path);
// Reads a PNG written by WriteWindowPng as 0x00RRGGBB pixels.
std::vector<std::uint32_t> ReadPng(const std::string& path, int* width, int* height);

// Another program's window, mapped by the person's own connection, that notes the presses it
// is given.
class ForeignWindow {
public:
    ForeignWindow(XPerson& person, int x, int y, int width, int height,
                  xcb_cursor_t cursor = XCB_NONE)
        : m_person(person) {
        xcb_connection_t* c = person.Connection();
        m_id = xcb_generate_id(c);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS, cursor};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, person.Root(),
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
        xcb_map_window(c, m_id);
        person.Sync();
    }
    ~ForeignWindow() {
        xcb_destroy_window(m_person.Connection(), m_id);
        m_person.Sync();
    }
    // The presses it was given since the last call.
    int Presses() {
        m_person.Sync();
        int presses = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_person.Connection())) {
            presses += (e->response_type & 0x7F) == XCB_BUTTON_PRESS;
            std::free(e);
        }
        return presses;
    }

private:
    XPerson& m_person;
    xcb_window_t m_id = 0;
};

} // namespace quillon::ui::tests
