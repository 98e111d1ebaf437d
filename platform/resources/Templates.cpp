/*
 * Turns the bytes of dialog and menu resources into the structs of the header. Both parsers read
 * through a ByteReader in the field order that CompileDialog and CompileMenu write, and give up at
 * the first read that fails. The result is built in a local object and moved to out as the last
 * step, so a false return leaves the caller's out untouched.
 */
#include "platform/resources/Templates.h"

#include "platform/resources/ByteReader.h"
#include "platform/resources/ResourceFormat.h"

namespace quillon::res {

namespace {

bool ReadMenuItems(ByteReader& in, int depth, std::vector<MenuItemTemplate>& items) {
    WORD count = 0;
    // The top list is depth 0 and each popup adds one, so the limit, not the data, decides how far
    // the recursion can go.
    if (depth > kMaxMenuDepth || !in.Word(count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        MenuItemTemplate item;
        DWORD flags = 0, id = 0;
        if (!in.Dword(flags) || !in.Dword(id) || !in.String(item.text))
            return false;
        item.flags = flags;
        item.id = id;
        // A popup's children follow its own text directly, before the next sibling, and begin with
        // their own count.
        if ((flags & kMenuPopup) && !ReadMenuItems(in, depth + 1, item.children))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

} // namespace

bool ParseDialogTemplate(const BYTE* data, DWORD size, DialogTemplate& out) {
    ByteReader in(data, size);
    DialogTemplate dialog;
    WORD count = 0;
    if (!in.Magic(kDialogMagic) || !in.Dword(dialog.style) || !in.Dword(dialog.exStyle) ||
        !in.Short(dialog.x) || !in.Short(dialog.y) || !in.Short(dialog.cx) ||
        !in.Short(dialog.cy) || !in.String(dialog.menu) || !in.String(dialog.className) ||
        !in.String(dialog.title) || !in.Word(dialog.pointSize) || !in.String(dialog.faceName) ||
        !in.Word(count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!in.Dword(item.style) || !in.Dword(item.exStyle) || !in.Short(item.x) ||
            !in.Short(item.y) || !in.Short(item.cx) || !in.Short(item.cy) || !in.Word(item.id) ||
            !in.String(item.className) || !in.Word(item.textId) || !in.String(item.text))
            return false;
        dialog.items.push_back(std::move(item));
    }
    // Leftover bytes mean the counts and the data disagree, so the whole resource is refused.
    if (in.Remaining() != 0)
        return false;
    out = std::move(dialog);
    return true;
}

bool ParseMenuTemplate(const BYTE* data, DWORD size, std::vector<MenuItemTemplate>& out) {
    ByteReader in(data, size);
    std::vector<MenuItemTemplate> items;
    if (!in.Magic(kMenuMagic) || !ReadMenuItems(in, 0, items) || in.Remaining() != 0)
        return false;
    out = std::move(items);
    return true;
}

} // namespace quillon::res
