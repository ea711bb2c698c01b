// allocator_setup.cpp: the benchmarks run with the allocator set up as the programs set it.
#include "values/memory.h"

namespace {

[[maybe_unused]] const bool kTuned = (zarn::TuneAllocator(), true);

}  // namespace
