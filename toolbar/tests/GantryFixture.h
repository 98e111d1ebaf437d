#pragma once
// A machine root, a desktop and a Pulse of the test's own, and gantry run whole in this thread
// with steps that run while its bar is open.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "toolbar/Gantry.h"

namespace gantry::testing {

class GantryTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs gantry from WinMain to its end; each step runs once the bar is open (again), the
    // next one after the messages the previous one caused.
    int RunGantry(std::vector<std::function<void()>> steps = {});

    // Settings and installer values.
    void SetUserDword(const char* name, DWORD value);
    bool UserDword(const char* name, DWORD* value);
    void SetMachineString(const char* key, const char* name, const std::string& value);

    // The Pulse of the test: its window answers with `m_list`; what reaches it is recorded.
    void StartPulse();
    void StopPulse();
    // Pulse handing gantry a new list on its own, as after a change of printers.
    void PushList(const std::vector<std::string>& entries);
    void PushBlock(const std::string& block);

    // Presses a bar button as its click would (WM_COMMAND from the button).
    void Press(int id);
    HWND BarItem(int id) const { return GetDlgItem(Bar->BarWindow, id); }
    RECT ClientRectOf(int id) const;

    quillon::testing::TempRoot m_root;
    HWND m_pulse = nullptr;
    std::vector<std::string> m_list{"LP-7000 (本社3F)"};
    std::vector<std::string> m_itemsSent;
    std::vector<std::pair<WPARAM, LPARAM>> m_suiteCommands;
    HWND m_itemSender = nullptr;
};

} // namespace gantry::testing
