/*
 * Binds command names to handler methods and the argument signatures they take, and hands the
 * finished table out through GetCommandTable. The two nameless rows carry only parameter text with
 * default values and stand right behind HlpImg and LoadImg.
 */
#include "webext/common/CommandTable.h"
#include "webext/images/Extension.h"

namespace quillon::webext {

namespace {

CommandRow g_rows[] = {
    {"QvImg", Handler<&CVkmExtension::QvImg>, kArgsShort, nullptr},
    {"SpcImg", Handler<&CVkmExtension::SpcImg>, kArgsShort, nullptr},
    {"LookoutImg", Handler<&CVkmExtension::LookoutImg>, kArgsShort, nullptr},
    {"HelmImg", Handler<&CVkmExtension::HelmImg>, kArgsShort, nullptr},
    {"HlpImg", Handler<&CVkmExtension::HlpImg>, kArgsShort, nullptr},
    {nullptr, nullptr, "wImgID=0", nullptr},
    {"LoadImg", Handler<&CVkmExtension::LoadImg>, kArgsShortShort, nullptr},
    {nullptr, nullptr, "wOffset=0 wImgID=0", nullptr},
    {"Default", Handler<&CVkmExtension::Default>, kArgsNone, nullptr},
    {"Default", Handler<&CVkmExtension::Default>, nullptr, nullptr},
};

// The count comes from the array itself, so a new row needs no other change here.
const CommandTable g_table = {g_rows, sizeof g_rows / sizeof g_rows[0], EmptyCommandTable()};

} // namespace

const CommandTable* CVkmExtension::GetCommandTable() const {
    return &g_table;
}

} // namespace quillon::webext
