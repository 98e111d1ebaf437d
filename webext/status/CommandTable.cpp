/*
 * Maps lantern's command names to its handlers and argument formats. The class has the same name
 * and namespace as lanternx's but other members, so the two must be built into separate libraries.
 * PrinterList, LookoutInfo and HelmInfo exist only here, while the picture commands are
 * lanternx's.
 */
#include "webext/common/CommandTable.h"
#include "webext/status/Extension.h"

namespace quillon::webext {

namespace {

// Default has two rows, one with the no-argument format and one with a null format. Unlike in
// lanternx, PrinterSpec has no row with a default printer name.
CommandRow g_rows[] = {
    {"PrinterInfo", Handler<&CVkmExtension::PrinterInfo>, kArgsString, nullptr},
    {"SendingJob", Handler<&CVkmExtension::SendingJob>, kArgsString, nullptr},
    {"StatusCookies", Handler<&CVkmExtension::StatusCookies>, kArgsString, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, kArgsNone, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, nullptr, nullptr},
    {"PrinterList", Handler<&CVkmExtension::PrinterList>, kArgsString, nullptr},
    {"PrinterSpec", Handler<&CVkmExtension::PrinterSpec>, kArgsString, nullptr},
    {"LookoutInfo", Handler<&CVkmExtension::LookoutInfo>, kArgsString, nullptr},
    {"HelmInfo", Handler<&CVkmExtension::HelmInfo>, kArgsString, nullptr},
    {"PrinterConfiguration", Handler<&CVkmExtension::PrinterConfiguration>, kArgsString, nullptr},
    {"CallHTML", Handler<&CVkmExtension::CallHTML>, kArgsString, nullptr},
};

const CommandTable g_table = {g_rows, sizeof g_rows / sizeof g_rows[0], EmptyCommandTable()};

} // namespace

const CommandTable* CVkmExtension::GetCommandTable() const {
    return &g_table;
}

} // namespace quillon::webext
