// memory.h: how the allocator treats the large blocks of matrices and engines.
#pragma once

#include <cstddef>

namespace zarn {

// Blocks from this size up count as large.
constexpr size_t kLargeBlockBytes = size_t(1) << 20;

// Sets the C allocator up for a session of statements on large matrices: a large
// block comes from the heap and stays there when freed, so the next statement
// reuses its pages instead of faulting fresh ones in (the default maps each large
// block anew and unmaps it on free). Call once at program start, before threads.
void TuneAllocator();

// After a large block is allocated: asks the system to back it with huge pages
// where it can, so that writing it first takes one fault per 2 MB instead of one
// per 4 kB (the faults, not the writing, are most of the cost of a fresh result).
void LargeBlockAllocated(void* block, size_t bytes);

// After a large block is freed: when the memory the process holds but does not
// use exceeds what it uses by far, the free part goes back to the system.
void LargeBlockFreed();

}  // namespace zarn
