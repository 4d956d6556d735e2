/*
 * Replaces the global operator new and delete so that blocks of one size can be counted while
 * live, a second delete of one noticed, or allocations made to fail. Start empties both tables and
 * ties the watch to the calling thread. From then on new files each matching block as live, and
 * delete moves it to the freed table, where a repeated delete finds it. The state is plain globals
 * without a lock, as one thread at a time is watched.
 */
#include "support/allocation_watch.h"

#include <windows.h>

#include <stdlib.h>

#include <new>

namespace {

constexpr int slotCount = 64;

// Plain arrays: the watch must not allocate through the operators it replaces.
volatile DWORD watchingThread = 0;
size_t watchedSize = 0;
void* liveBlocks[slotCount];
void* freedBlocks[slotCount];
int doubleFrees = 0;
volatile DWORD failingThread = 0;
size_t failingSize = 0;  // 0: every size fails

bool Watching() {
    return watchingThread != 0 && watchingThread == GetCurrentThreadId();
}

bool Failing(size_t size) {
    return failingThread != 0 && failingThread == GetCurrentThreadId() && (failingSize == 0 || failingSize == size);
}

bool TakeFrom(void** blocks, void* block) {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (blocks[slot] == block) {
            blocks[slot] = nullptr;
            return true;
        }
    }
    return false;
}

// When all 64 slots are taken the block goes unrecorded: a 65th live block does not show in Live.
void PutInto(void** blocks, void* block) {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!blocks[slot]) {
            blocks[slot] = block;
            return;
        }
    }
}

}  // namespace

namespace AllocationWatch {

void Start(size_t size) {
    for (int slot = 0; slot < slotCount; ++slot) liveBlocks[slot] = freedBlocks[slot] = nullptr;
    doubleFrees = 0;
    watchedSize = size;
    watchingThread = GetCurrentThreadId();
}

void Stop() {
    watchingThread = 0;
}

int Live() {
    int live = 0;
    for (void* block : liveBlocks) live += block != nullptr;
    return live;
}

int DoubleFrees() {
    return doubleFrees;
}

FailingAllocations::FailingAllocations(size_t onlyOfSize) {
    failingSize = onlyOfSize;
    failingThread = GetCurrentThreadId();
}

FailingAllocations::~FailingAllocations() {
    failingThread = 0;
}

}  // namespace AllocationWatch

void* operator new(size_t size) {
    // Zero bytes are requested as one, because malloc(0) may answer null, which would pass for an
    // exhausted heap here.
    void* block = Failing(size) ? nullptr : malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (Watching() && size == watchedSize) {
        TakeFrom(freedBlocks, block);  // the heap gave a freed block out again
        PutInto(liveBlocks, block);
    }
    return block;
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept {
    if (block && Watching()) {
        if (TakeFrom(liveBlocks, block)) {
            PutInto(freedBlocks, block);
        } else if (TakeFrom(freedBlocks, block)) {
            // TakeFrom has just emptied the slot, so the address goes back in for a third delete
            // to be counted too.
            PutInto(freedBlocks, block);
            ++doubleFrees;
            return;
        }
    }
    free(block);
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}
