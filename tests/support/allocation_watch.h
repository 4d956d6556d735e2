// Watches the C++ allocations of one size that the calling thread makes and frees, to show that what the
// framework allocates for a window is freed exactly once. The test program's operator new and delete are ours.
// Everything of that size the thread allocates counts: keep the watched stretch to the call under test.
#pragma once

#include <stddef.h>

namespace AllocationWatch {
void Start(size_t size);  // from now on, allocations of this size on this thread are watched
void Stop();
int Live();         // watched allocations not freed yet
int DoubleFrees();  // frees of a watched allocation that had already been freed (the second free is skipped)

// While one lives, every C++ allocation of the constructing thread fails, as when the heap is exhausted: operator
// new throws std::bad_alloc and its nothrow form answers null. Other threads allocate as usual. Given a size, only
// allocations of exactly that size fail: one large object that the heap has no room for, while small ones still fit.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t onlyOfSize = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
}  // namespace AllocationWatch
