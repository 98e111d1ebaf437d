/*
 * Starts a private X server as a child process and drives it through a second client connection,
 * so that X tests need no real screen. The server's constructor blocks until the child reports its
 * display number or the wait ends without one. Input methods queue XTEST requests through one
 * helper and then make a round trip, so the server has handled the event when they return. Queries
 * hand their replies to one owning wrapper that frees them. Captured pixels can be stored as PNG
 * files and read back through cairo.
 */
#include "XvfbServer.h"

#include <xcb/xtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

namespace quillon::ui::tests {

namespace {

// xcb replies come from malloc and belong to the caller; the wrapper frees them on each return
// path. The null that xcb gives for a failed request stays null, so callers test the pointer.
template <class T> std::unique_ptr<T, decltype(&std::free)> Take(T* reply) {
    return std::unique_ptr<T, decltype(&std::free)>(reply, &std::free);
}

} // namespace

std::string XvfbServer::Program() {
    for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return "";
}

XvfbServer::XvfbServer(int width, int height) {
    const std::string program = Program();
    // Each early return leaves m_name empty, which is enough for Running() to answer false.
    if (program.empty()) {
        return;
    }
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the server. The dup2 copy made below
    // does not inherit the flag, so descriptor 3 survives the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    // The server picks a free display number itself and writes it to the pipe when it is ready.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // 1024 by 768 gives "1024x768x24"; the last part is the depth, which Capture relies on for its
    // four bytes per pixel.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {program, "-displayfd", "3",   "-screen",  "0",
                                     screen,  "-nolisten",  "tcp", "-noreset", "-nocursor"};
    // These pointers lead into the strings of `args`, so `args` must stay unchanged until the
    // spawn has returned. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: otherwise a server that dies early would never cause
    // an end of file, and the loop below would wait its full ten seconds.
    close(fds[1]);
    if (spawned != 0) {
        // After a failed spawn the pid is unspecified; -1 keeps Kill() from signalling some other
        // process.
        m_pid = -1;
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        // Polling in slices of 100 ms lets the deadline be checked even when the server stays
        // silent. The number may arrive in pieces, so the loop runs until the newline.
        if (poll(&p, 1, 100) > 0) {
            char buffer[16];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            // Zero means that the server closed its end, a negative value that the read failed;
            // the newline test below handles both.
            if (n <= 0) {
                break;
            }
            number.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    // Without the newline the number may be cut short, such as "1" from "12", so it is not used
    // and the child is ended.
    if (number.find('\n') == std::string::npos) {
        Kill();
        return;
    }
    // The text "99" followed by a newline becomes ":99".
    m_name = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    Kill();
}

void XvfbServer::Kill() {
    // A pid of -1 given to kill() would address every process this user may signal. The test also
    // lets the destructor follow an explicit Kill() without effect.
    if (m_pid <= 0) {
        return;
    }
    // Asked first, so that it takes its socket and lock file with it; forced if it lingers.
    kill(m_pid, SIGTERM);
    bool reaped = false;
    // Up to 300 waits of 10 ms give the server about three seconds. waitpid returns 0 while the
    // child still runs; its pid or an error ends the loop.
    for (int i = 0; i < 300 && !reaped; ++i) {
        reaped = waitpid(m_pid, nullptr, WNOHANG) != 0;
        if (!reaped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (!reaped) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends soon and leaves no zombie behind.
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

// ---------------------------------------------------------------------------------------------

XPerson::XPerson(const std::string& display) {
    int screen = 0;
    m_c = xcb_connect(display.c_str(), &screen);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // released. Null in m_c afterwards is what Connected() and the destructor test.
    if (xcb_connection_has_error(m_c)) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
}

XPerson::~XPerson() {
    if (m_c != nullptr) {
        xcb_disconnect(m_c);
    }
}

// Only queues the request; the callers' Sync() sends it. `detail` is a keycode or a button, and 0
// makes a motion absolute. The coordinates matter for motion alone.
void XPerson::Fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
    xcb_test_fake_input(m_c, type, detail, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
}

// The server handles one client's requests in order, so a reply to this query proves that the
// earlier ones are done. It does not show that other clients have read their events yet.
void XPerson::Sync() {
    auto reply = Take(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

void XPerson::MoveTo(int x, int y) {
    Fake(XCB_MOTION_NOTIFY, 0, x, y);
    Sync();
}

void XPerson::Press(int button) {
    Fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button));
    Sync();
}

void XPerson::Release(int button) {
    Fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
    Sync();
}

void XPerson::Click(int x, int y, int button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

// Finds the key for a keysym in the server's current mapping, a flat table with `per` entries for
// each keycode. With min_keycode 8 and 7 entries per key, a match at index 211 is i 30, column 1:
// keycode 38 with Shift.
bool XPerson::KeyFor(std::uint32_t keysym, std::uint8_t* code, bool* shifted) {
    const xcb_setup_t* setup = xcb_get_setup(m_c);
    auto reply = Take(xcb_get_keyboard_mapping_reply(
        m_c,
        xcb_get_keyboard_mapping(
            m_c, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    if (!reply) {
        return false;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    const int per = reply->keysyms_per_keycode;
    // The unshifted column is searched in full first, so a keysym found in both columns is typed
    // without Shift.
    for (int column = 0; column < 2 && column < per; ++column) {
        for (int i = 0; i * per + column < count; ++i) {
            if (syms[i * per + column] == keysym) {
                *code = static_cast<std::uint8_t>(setup->min_keycode + i);
                *shifted = column == 1;
                return true;
            }
        }
    }
    return false;
}

// Sends the bare key: `shifted` is not acted on, so a caller that needs Shift presses it as a key
// of its own. A keysym without a key sends nothing.
void XPerson::KeyDown(std::uint32_t keysym) {
    std::uint8_t code = 0;
    bool shifted = false;
    if (KeyFor(keysym, &code, &shifted)) {
        Fake(XCB_KEY_PRESS, code);
        Sync();
    }
}

void XPerson::KeyUp(std::uint32_t keysym) {
    std::uint8_t code = 0;
    bool shifted = false;
    if (KeyFor(keysym, &code, &shifted)) {
        Fake(XCB_KEY_RELEASE, code);
        Sync();
    }
}

bool XPerson::Type(std::uint32_t keysym) {
    std::uint8_t code = 0, shift = 0;
    bool shifted = false, unused = false;
    // Both lookups come before the first event, so a failure leaves no key held down.
    if (!KeyFor(keysym, &code, &shifted) || (shifted && !KeyFor(0xFFE1, &shift, &unused))) {
        return false;
    }
    if (shifted) {
        Fake(XCB_KEY_PRESS, shift);
    }
    Fake(XCB_KEY_PRESS, code);
    Fake(XCB_KEY_RELEASE, code);
    // Shift goes up last, so it covers the whole stroke. One Sync() at the end serves all the
    // events, since they are handled in order.
    if (shifted) {
        Fake(XCB_KEY_RELEASE, shift);
    }
    Sync();
    return true;
}

// Reads the root window at the place of `window`, which is why windows above it show up. The X
// server refuses an area that reaches past the screen; the result is then empty although width and
// height are set.
std::vector<std::uint32_t> XPerson::Capture(xcb_window_t window, int* width, int* height) {
    int x = 0, y = 0;
    std::vector<std::uint32_t> pixels;
    if (!Geometry(window, &x, &y, width, height)) {
        return pixels;
    }
    auto reply = Take(xcb_get_image_reply(
        m_c,
        xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(*width),
                      static_cast<std::uint16_t>(*height), 0xFFFFFFFF),
        nullptr));
    // Checks for four bytes per pixel before the data is read as words: 100 by 50 needs 20000
    // bytes.
    if (!reply || xcb_get_image_data_length(reply.get()) < *width * *height * 4) {
        return pixels;
    }
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
    pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The top byte is padding at depth 24 and may hold anything, so it is cleared to make
        // pixels comparable.
        pixels[i] = data[i] & 0xFFFFFF;
    }
    return pixels;
}

bool XPerson::Geometry(xcb_window_t window, int* x, int* y, int* width, int* height) {
    auto geometry = Take(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    // The geometry reply gives a position relative to the parent, so the window's own origin is
    // translated to the root instead. The outputs are written only when both replies came.
    auto place = Take(xcb_translate_coordinates_reply(
        m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
    if (!geometry || !place) {
        return false;
    }
    *x = place->dst_x;
    *y = place->dst_y;
    *width = geometry->width;
    *height = geometry->height;
    return true;
}

xcb_window_t XPerson::Focus() {
    auto reply = Take(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    // 0 stands for a failed request as well as for X's None.
    return reply ? reply->focus : 0;
}

xcb_atom_t XPerson::Atom(const char* name) {
    // The 0 argument lets the server create an atom that does not exist yet, so an unused name
    // still gets a valid one.
    auto reply = Take(xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : 0;
}

std::vector<std::uint32_t> XPerson::Property(xcb_window_t window, const char* name,
                                             xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    auto reply = Take(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, Atom(name), type, 0, 1024), nullptr));
    // A missing property has format 0 and gives an empty list. The request reads at most 1024
    // words, and the reply's length is in bytes: 12 bytes are 3 values.
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

void XPerson::SetProperty(xcb_window_t window, const char* name, xcb_atom_t type,
                          const std::vector<std::uint32_t>& values) {
    // Here the length counts 32-bit items, not bytes, and the old value is replaced whole.
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, Atom(name), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    Sync();
}

std::vector<xcb_window_t> XPerson::Stacking() {
    std::vector<xcb_window_t> windows;
    // X lists the children bottom to top, and no filter is applied: windows of other clients are
    // included.
    auto reply = Take(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
    if (reply) {
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        windows.assign(children, children + xcb_query_tree_children_length(reply.get()));
    }
    return windows;
}

bool XPerson::Exists(xcb_window_t window) {
    // The server answers with an error for a destroyed window, which arrives here as a null reply.
    auto reply = Take(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    return reply != nullptr;
}

// `pixels` must hold at least width times height entries; this is not checked here.
bool WritePixelsPng(const std::vector<std::uint32_t>& pixels, int width, int height,
                    const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one by one because cairo's stride may be wider than width * 4. The RGB24
        // format has the same word layout as the pixels.
        std::memcpy(data + static_cast<ptrdiff_t>(y) * stride,
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<size_t>(width) * 4);
    }
    // Tells cairo that its memory was changed directly; it pairs with the flush before the access.
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// On failure the result is empty and width and height keep their old values.
std::vector<std::uint32_t> ReadPng(const std::string& path, int* width, int* height) {
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        *width = cairo_image_surface_get_width(surface);
        *height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
        for (int y = 0; y < *height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < *width; ++x) {
                pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) + x] =
                    row[x] & 0xFFFFFF;
            }
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

} // namespace quillon::ui::tests
