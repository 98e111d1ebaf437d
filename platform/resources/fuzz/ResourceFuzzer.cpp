// The resource reader over any bytes: dialog templates, menus and version blocks. Each is read
// from a buffer of exactly the input's size; a version block's leading length is set to that
// size, as the block a caller holds always has the length GetFileVersionInfoSizeA gave.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/resources/Templates.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::size_t CountItems(const std::vector<quillon::res::MenuItemTemplate>& items) {
    std::size_t n = items.size();
    for (const auto& item : items)
        n += CountItems(item.children);
    return n;
}

void Version(std::vector<BYTE> block) {
    if (block.size() < 4)
        return;
    DWORD total = static_cast<DWORD>(block.size());
    std::memcpy(block.data(), &total, sizeof total);
    static const char* const kPaths[] = {"\\", "\\VarFileInfo\\Translation",
                                         "\\StringFileInfo\\041103A4\\FileDescription",
                                         "\\StringFileInfo\\041104b0\\ProductVersion",
                                         "\\stringfileinfo\\\\041103a4\\\\CompanyName\\"};
    for (const char* path : kPaths) {
        LPVOID value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), path, &value, &length)) {
            // What comes back lies inside the block.
            const BYTE* p = static_cast<const BYTE*>(value);
            Check(p >= block.data() && p + length <= block.data() + block.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    quillon::res::DialogTemplate dialog;
    if (quillon::res::ParseDialogTemplate(bytes.data(), static_cast<DWORD>(size), dialog))
        Check(dialog.items.size() <= size);
    std::vector<quillon::res::MenuItemTemplate> menu;
    if (quillon::res::ParseMenuTemplate(bytes.data(), static_cast<DWORD>(size), menu))
        Check(CountItems(menu) <= size);
    Version(std::move(bytes));
    return 0;
}
