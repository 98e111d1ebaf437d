#pragma once
// What a parent window hears from its controls, recorded in order, and the tables the tests
// compare it with.

#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

#include <functional>
#include <string>
#include <vector>

namespace quillon::controls::testing {

// Posted by the tests themselves; every other message a parent records was sent to it.
inline constexpr UINT kPostedMarker = WM_APP + 1;

struct Heard {
    UINT message = 0;
    UINT code = 0;  // WM_COMMAND: notification; WM_NOTIFY: code; WM_DRAWITEM: action
    int id = 0;     // the control's id
    LONG_PTR a = 0; // WM_DRAWITEM: item state; NMLISTVIEW: item; NMUPDOWN: position
    LONG_PTR b = 0; // NMLISTVIEW: new state; NMUPDOWN: delta; NMLISTVIEW column click: sub-item
    LONG_PTR c = 0; // NMLISTVIEW: old state
    bool posted = false;
};

std::string Describe(const Heard& heard);

// One row of an expected sequence. Fields left at kAny are not compared.
inline constexpr LONG_PTR kAny = static_cast<LONG_PTR>(0x7EADBEEF);
struct Expect {
    UINT message;
    UINT code = 0;
    LONG_PTR a = kAny;
    LONG_PTR b = kAny;
    LONG_PTR c = kAny;
    bool posted = false;
    bool optional = false;
};

// A parent window of the test's own that records what arrives and can answer it.
class Parent {
public:
    Parent(int width = 400, int height = 300);
    ~Parent();
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    HWND Window() const { return m_hwnd; }
    HWND AddControl(const char* className, const char* text, DWORD style, int id, int x, int y,
                    int cx, int cy, DWORD exStyle = 0);

    const std::vector<Heard>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }
    // Only these messages are recorded (default: commands, notifications, owner drawing).
    void Listen(std::vector<UINT> messages) { m_listen = std::move(messages); }

    // Lets a test answer a message; a non-empty result stops the default answer.
    using Answer = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
    void SetAnswer(Answer answer) { m_answer = std::move(answer); }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hwnd = nullptr;
    std::vector<Heard> m_log;
    std::vector<UINT> m_listen;
    Answer m_answer;
};

// Handles everything the thread's queue holds.
void Pump();

// Compares a record with a table; reports the first difference with both sequences.
::testing::AssertionResult SequenceIs(const std::vector<Heard>& log,
                                      const std::vector<Expect>& expected);

// Only the records of one message kind (and code, when given).
std::vector<Heard> OnlyOf(const std::vector<Heard>& log, UINT message, UINT code = 0,
                          bool anyCode = true);

} // namespace quillon::controls::testing

namespace quillon::controls::testing {

// Every test gets a machine root of its own (windows register there).
class ControlTest : public ::testing::Test {
protected:
    quillon::testing::TempRoot m_root;
};

} // namespace quillon::controls::testing
