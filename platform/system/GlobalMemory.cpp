/*
 * Global memory blocks on top of malloc, found through one process-wide table guarded by a mutex.
 * A fixed block's handle is its data pointer, while a moveable block's handle is the address of
 * its Block record, so the caller must go through GlobalLock to reach the data. Handles are looked
 * up before they are followed, so an unknown one gives an error.
 */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/system/System.h"

namespace {

inline constexpr DWORD kErrorNotLocked = 158;

struct Block {
    void* data;
    // The size asked for: 0 for an empty block, although one byte is allocated.
    SIZE_T size;
    bool moveable;
    // Stays 0 for a fixed block.
    unsigned locks;
};

struct Blocks {
    std::mutex lock;
    // Keyed by handle: the data pointer for a fixed block, a token of its own for a moveable one.
    std::unordered_map<HGLOBAL, Block*> byHandle;
};

Blocks& AllBlocks() {
    static Blocks* blocks = new Blocks;
    return *blocks;
}

// Runs use on a handle's block under the table's lock; an unknown handle gives invalid with
// ERROR_INVALID_HANDLE.
template <class Result, class Use> Result WithBlock(HGLOBAL memory, Result invalid, Use use) {
    Blocks& blocks = AllBlocks();
    // Held while use runs, so use must not call back into a function that takes this lock.
    std::lock_guard guard(blocks.lock);
    auto it = blocks.byHandle.find(memory);
    if (it == blocks.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return invalid;
    }
    return use(*it->second);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // A zero-size block still gets storage of its own, so that its pointer is unique.
    SIZE_T storage = bytes == 0 ? 1 : bytes;
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, storage) : std::malloc(storage);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* block = new Block{data, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
    HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : data;
    Blocks& blocks = AllBlocks();
    std::lock_guard guard(blocks.lock);
    blocks.byHandle[handle] = block;
    return handle;
}

// Takes the block out of the table first, so of two threads freeing one handle only one gets the
// block. The lock count is not consulted. Returns NULL on success and the handle itself on
// failure.
HGLOBAL GlobalFree(HGLOBAL memory) {
    Block* block = nullptr;
    {
        Blocks& blocks = AllBlocks();
        std::lock_guard guard(blocks.lock);
        auto it = blocks.byHandle.find(memory);
        if (it != blocks.byHandle.end()) {
            block = it->second;
            blocks.byHandle.erase(it);
        }
    }
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    std::free(block->data);
    delete block;
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL memory) {
    return WithBlock(memory, LPVOID{nullptr}, [](Block& block) {
        if (block.moveable) {
            ++block.locks;
        }
        return block.data;
    });
}

// FALSE has two meanings, told apart by the last error. After two locks of a moveable block, the
// first unlock gives TRUE (2 to 1), the second FALSE with NO_ERROR (1 to 0), and a third FALSE
// with kErrorNotLocked.
BOOL GlobalUnlock(HGLOBAL memory) {
    return WithBlock(memory, BOOL{FALSE}, [](Block& block) -> BOOL {
        if (!block.moveable) {
            SetLastError(NO_ERROR);
            return FALSE;
        }
        if (block.locks == 0) {
            SetLastError(kErrorNotLocked);
            return FALSE;
        }
        if (--block.locks == 0) {
            SetLastError(NO_ERROR);
            return FALSE;
        }
        return TRUE;
    });
}

// 0 can also be the true size; the last error is set only for an unknown handle.
SIZE_T GlobalSize(HGLOBAL memory) {
    return WithBlock(memory, SIZE_T{0}, [](Block& block) { return block.size; });
}
