/*
 * Ties the help commands to the member functions of CVkmExtension and hands the table to the
 * framework through GetCommandTable.
 */
#include "webext/common/CommandTable.h"
#include "webext/help/Extension.h"

namespace quillon::webext {

namespace {

// Default has two rows, one with kArgsNone and one with a null argument string, as in TestServer's
// table. The other commands take no arguments, so "Index?x" is answered with 400.
CommandRow g_rows[] = {
    {"Default", Handler<&CVkmExtension::Default>, kArgsNone, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, nullptr, nullptr},
    {"Index", Handler<&CVkmExtension::Index>, kArgsNone, nullptr},
    {"Title", Handler<&CVkmExtension::Title>, kArgsNone, nullptr},
    {"Topic", Handler<&CVkmExtension::Topic>, kArgsNone, nullptr},
    {"Intro", Handler<&CVkmExtension::Intro>, kArgsNone, nullptr},
    {"Lookout", Handler<&CVkmExtension::Lookout>, kArgsNone, nullptr},
    {"Helm", Handler<&CVkmExtension::Helm>, kArgsNone, nullptr},
    {"Useful", Handler<&CVkmExtension::Useful>, kArgsNone, nullptr},
    {"Trouble", Handler<&CVkmExtension::Trouble>, kArgsNone, nullptr},
};

// The size follows the array when a page is added.
const CommandTable g_table = {g_rows, sizeof g_rows / sizeof g_rows[0], EmptyCommandTable()};

} // namespace

const CommandTable* CVkmExtension::GetCommandTable() const {
    return &g_table;
}

} // namespace quillon::webext
