/*
 * Runs admin commands inside the test process through RunAdmin and collects the exit code and both
 * output streams. Tests call Run when they expect a failure and Ok when they need the output of a
 * success.
 */
#pragma once
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "tools/quillon-admin/Admin.h"

namespace quillon::admin::testing {

struct Outcome {
    // Not a success code, so an outcome that was never filled in cannot pass for one.
    int code = -1;
    std::string out;
    std::string err;
};

class AdminTest : public ::testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = RunAdmin(args, out, err);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
    // Runs a command that must succeed.
    std::string Ok(const std::vector<std::string>& args) {
        Outcome outcome = Run(args);
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        return outcome.out;
    }

    quillon::testing::TempRoot m_root;
};

} // namespace quillon::admin::testing
