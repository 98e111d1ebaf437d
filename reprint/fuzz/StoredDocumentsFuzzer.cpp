// The stored-document list statmon hands vellum ("PrivateSpoolInfo"), any bytes at all, read by
// the status client as its notices make it: the list with the user's authority, then a second
// list, with a print order of the first list's documents carried over. The status manager is the
// scripted stand-in of vellum's tests, which answers with exactly the bytes it is given.
//
// Input: UserAuthority (4 bytes, little-endian), one byte that moves the ordered documents up or
// down, the first list's length (16 bits, little-endian, cut to what is left), the first list,
// then the second list; what the input does not reach is empty.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/modules/Modules.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

namespace {

namespace status = quillon::status;

using SetItem = void (*)(const char*, const void*, DWORD);

// Both live as long as the process: one session, as vellum keeps one per printer.
CStatusClient* g_client;
SetItem g_setItem;

// Says which check failed: they stand for different faults.
void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "StoredDocumentsFuzzer.cpp:%d: check failed\n", line);
        std::abort();
    }
}

void Publish(const char* item, const std::uint8_t* data, std::size_t size) {
    g_setItem(item, data, static_cast<DWORD>(size));
}

std::vector<DWORD> DocumentIds() {
    std::vector<DWORD> ids;
    const CDocumentMap& map = g_client->GetDocumentMap();
    for (POSITION position = map.GetStartPosition(); position != nullptr;) {
        DWORD id = 0;
        CStoredDocument* document = nullptr;
        map.GetNextAssoc(position, id, document);
        Check(document != nullptr);
        ids.push_back(id);
    }
    return ids;
}

// What the panel shows of each document, and what it relies on of the map and the order.
void CheckDocuments() {
    // Every reader asks first; a map left from a list since dropped is emptied then.
    if (!g_client->HasDocuments())
        Check(g_client->GetDocumentMap().IsEmpty());
    const std::vector<DWORD> ids = DocumentIds();
    Check(ids.size() == static_cast<std::size_t>(g_client->GetDocumentMap().GetCount()));
    Check(std::set<DWORD>(ids.begin(), ids.end()).size() == ids.size());
    for (DWORD id : ids) {
        const CStoredDocument* document = g_client->GetDocumentMap().Lookup(id);
        Check(document != nullptr);
        if (id != 0 && id != 0xFFFFFFFF)
            Check(g_client->FindDocument(id) == document);
        DWORD held = 0;
        Check(document->GetDocumentId(&held) && held == id);
        status::SpoolInfoEntry entry{};
        Check(document->CopyToEntry(&entry));
        Check((entry.flags & status::kDocumentListed) != 0);
        // Both texts end inside their fields, as the list's text copies expect.
        Check(strnlen(entry.name, sizeof entry.name) < sizeof entry.name);
        Check(strnlen(entry.owner, sizeof entry.owner) < sizeof entry.owner);
        CString created;
        document->FormatCreationTime(created);
        Check(!created.IsEmpty());
    }
    DWORD order[PrintOrder::kSlots];
    Check(g_client->GetPrintOrder(order));
    const DWORD count = g_client->GetPrintOrderCount();
    Check(count <= PrintOrder::kMaxIds);
    std::set<DWORD> ordered;
    for (DWORD i = 0; i < count; ++i) {
        Check(ordered.insert(order[i]).second);
        Check(g_client->GetPrintOrderPosition(order[i]) == static_cast<int>(i + 1));
    }
    for (DWORD i = count; i < PrintOrder::kSlots; ++i)
        Check(order[i] == PrintOrder::kEmptySlot);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QUILLON_LIBDIR", VELLUM_FAKES_DIR "/scripted", 1);
    g_client = new CStatusClient;
    Check(g_client->LoadStatusManager());
    HMODULE module = quillon::FindModuleByName(VELLUM_FAKES_DIR "/scripted/statmon.so");
    Check(module != nullptr);
    g_setItem = reinterpret_cast<SetItem>(
        reinterpret_cast<void*>(GetProcAddress(module, "FakeSetItem")));
    Check(g_setItem != nullptr);
    Check(g_client->SetPrinterName("Demo Laser"));
    Check(g_client->Connect());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing of an earlier input stays: no list, no map, no order.
    g_client->FreeSpoolInfo();
    g_client->FreePreviousSpoolInfo();
    g_client->ClearDocumentMap();
    g_client->ClearPrintOrder();

    std::size_t at = 0;
    auto take = [&](std::size_t wanted) {
        std::size_t length = std::min(wanted, size - at);
        const std::uint8_t* start = data + at;
        at += length;
        return std::pair(start, length);
    };
    auto [authority, authoritySize] = take(4);
    auto [moves, movesSize] = take(1);
    auto [lengthBytes, lengthSize] = take(2);
    std::size_t firstLength = lengthSize == 2 ? (lengthBytes[0] | (lengthBytes[1] << 8)) : 0;
    auto [first, firstSize] = take(firstLength);
    auto [second, secondSize] = take(size - at);

    // UserAuthority changed: the client reads it, then the list.
    Publish(status::kUserAuthority, authority, authoritySize);
    Publish(status::kPrivateSpoolInfo, first, firstSize);
    Check(g_client->FilterStatusMessage(0x410, 0, 0));
    CheckDocuments();

    // The user checks every document into the order and moves them about.
    const std::vector<DWORD> ids = DocumentIds();
    for (DWORD id : ids)
        g_client->AddToPrintOrder(id);
    for (std::size_t i = 0; i < ids.size() && movesSize == 1; ++i) {
        if ((moves[0] >> (i % 8)) & 1)
            g_client->MoveUpInPrintOrder(ids[i]);
        else
            g_client->MoveDownInPrintOrder(ids[i]);
    }
    CheckDocuments();

    // PrivateSpoolInfo changed; the panel prunes the order before it fills the list again, and
    // the order then keeps only what the new map holds.
    Publish(status::kPrivateSpoolInfo, second, secondSize);
    g_client->FilterStatusMessage(0x415, 0, 0);
    CheckDocuments();
    g_client->PrunePrintOrder();
    const DWORD count = g_client->GetPrintOrderCount();
    DWORD order[PrintOrder::kSlots];
    g_client->GetPrintOrder(order);
    for (DWORD i = 0; i < count; ++i)
        Check(g_client->HasDocument(order[i]));
    return 0;
}
