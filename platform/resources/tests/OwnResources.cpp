// A module that reads its own resources, built twice with different tables.
#include "platform/resources/Resources.h"

extern "C" const BYTE* OwnPage(DWORD* size) {
    HINSTANCE self = quillon::ThisModule();
    HRSRC page = FindResourceA(self, MAKEINTRESOURCEA(115), RT_HTML);
    if (!page)
        return nullptr;
    *size = SizeofResource(self, page);
    return static_cast<const BYTE*>(LockResource(LoadResource(self, page)));
}

extern "C" int OwnString(UINT id, char* buffer, int size) {
    return LoadStringA(quillon::ThisModule(), id, buffer, size);
}

extern "C" HINSTANCE OwnModule() {
    return quillon::ThisModule();
}
