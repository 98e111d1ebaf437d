/*
 * Maps the command names of a query to member functions of the server object and states how the
 * arguments of each are parsed. The server gets the table through GetCommandTable and calls the
 * handler of the matching row. A name without a row is refused: "PrinterList?x" gives 400 here.
 */
#include "webext/common/CommandTable.h"
#include "webext/model/Extension.h"

namespace quillon::webext {

namespace {

// The nameless row belongs to PrinterSpec above it and must stay there. It names the argument and
// gives its default, so "PrinterSpec" alone asks for the printer "0".
CommandRow g_rows[] = {
    {"PrinterInfo", Handler<&CVkmExtension::PrinterInfo>, kArgsString, nullptr},
    {"SendingJob", Handler<&CVkmExtension::SendingJob>, kArgsString, nullptr},
    {"StatusCookies", Handler<&CVkmExtension::StatusCookies>, kArgsString, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, kArgsNone, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, nullptr, nullptr},
    {"PrinterConfiguration", Handler<&CVkmExtension::PrinterConfiguration>, kArgsString, nullptr},
    {"CallHTML", Handler<&CVkmExtension::CallHTML>, kArgsString, nullptr},
    {"PrinterSpec", Handler<&CVkmExtension::PrinterSpec>, kArgsString, nullptr},
    {nullptr, nullptr, "wImgID=0", nullptr},
    {"LoadImg", Handler<&CVkmExtension::LoadImg>, kArgsShort, nullptr},
    {"SpcImg", Handler<&CVkmExtension::SpcImg>, kArgsShort, nullptr},
};

const CommandTable g_table = {g_rows, sizeof g_rows / sizeof g_rows[0], EmptyCommandTable()};

} // namespace

const CommandTable* CVkmExtension::GetCommandTable() const {
    return &g_table;
}

} // namespace quillon::webext
