// memory.cpp: allocator settings for large blocks and the rule that gives memory back.
#include "values/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <cstdio>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define ZARN_TUNED_MALLOC 1
#endif

namespace zarn {

#ifdef ZARN_TUNED_MALLOC

namespace {

// Free memory the process may keep beyond what it uses before it gives it back.
constexpr size_t kKeptFree = size_t(64) << 20;
// The heap top is given back by the allocator itself once this much of it is free.
constexpr size_t kTopTrim = size_t(512) << 20;

bool tuned = false;

// Resident bytes of the process, or 0 when unknown.
size_t ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &pages, &resident) == 2;
    std::fclose(f);
    return read ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

void TuneAllocator() {
    // No block is mapped on its own: each comes from the heap and is reused there.
    // The top of the heap shrinks only past kTopTrim; the rest is LargeBlockFreed's.
    tuned = mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, int(kTopTrim)) == 1;
}

void LargeBlockAllocated(void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only whole pages inside the block: the advice must not reach a neighbour's.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(block) + bytes) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // advice only
#else
    (void)block;
    (void)bytes;
#endif
}

void LargeBlockFreed() {
    if (!tuned) return;
    const struct mallinfo2 info = mallinfo2();
    const size_t used = info.uordblks + info.hblkhd;
    const size_t resident = ResidentBytes();
    if (resident > used && resident - used > used + kKeptFree) malloc_trim(0);
}

#else

void TuneAllocator() {}
void LargeBlockAllocated(void*, size_t) {}
void LargeBlockFreed() {}

#endif

}  // namespace zarn
