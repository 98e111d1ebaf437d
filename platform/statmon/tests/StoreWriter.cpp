// Test helper: changes items of one printer from a process of its own.
// Usage: statmon_test_writer <printer> (<item> <hex value>)...

#include <cstdio>
#include <string>

#include "platform/statmon/StatusStore.h"

using namespace quillon::statmon;

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s printer (item hex)...\n", argv[0]);
        return 2;
    }
    StatusStore store;
    if (StatusStore::Open(&store) != 0)
        return 3;
    for (int i = 2; i + 1 < argc; i += 2) {
        const ItemInfo* item = FindItem(argv[i]);
        if (item == nullptr)
            return 4;
        std::string hex = argv[i + 1], value;
        for (size_t j = 0; j + 1 < hex.size(); j += 2)
            value += static_cast<char>(std::stoi(hex.substr(j, 2), nullptr, 16));
        if (store.WriteItem(argv[1], *item, "", value) != 0)
            return 5;
    }
    return 0;
}
