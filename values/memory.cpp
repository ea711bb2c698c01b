// memory.cpp: allocator settings for large blocks and the rule that gives memory back.
#include "values/memory.h"

#include <unistd.h>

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

void LargeBlockFreed() {
    if (!tuned) return;
    const struct mallinfo2 info = mallinfo2();
    const size_t used = info.uordblks + info.hblkhd;
    const size_t resident = ResidentBytes();
    if (resident > used && resident - used > used + kKeptFree) malloc_trim(0);
}

#else

void TuneAllocator() {}
void LargeBlockFreed() {}

#endif

}  // namespace zarn
