// near_patches.h: nearest-neighbour and proximity search among the patches of one
// class, by the gap between the facing sides of their cells.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zarn {

class ProgressMeter;

// A cell taking part in the search (0-based row and column) and its patch,
// numbered 0..patchCount-1 within the class.
struct EdgePoint {
    int32_t row = 0, col = 0, patch = 0;
};

// The squared gap, in cells, between two cells: sides or corners that touch
// are at 0, and each axis counts the whole cells between them.
inline int64_t GapSquared(int32_t dr, int32_t dc) {
    const int64_t r = dr < 0 ? -int64_t(dr) : dr, c = dc < 0 ? -int64_t(dc) : dc;
    const int64_t gr = r > 0 ? r - 1 : 0, gc = c > 0 ? c - 1 : 0;
    return gr * gr + gc * gc;
}

constexpr int64_t kNoNeighbour = INT64_MAX;

// For every patch: nearSq[p], the least squared gap between a cell of p and a
// cell of another patch (kNoNeighbour when there is none), and, when rangeSq
// >= 0, one call inRange(p, q, gapSq) for every other patch q whose least
// squared gap to p is at most rangeSq. Reorders points. Memory grows with the
// points and the patches, never with pairs of patches.
// With selves given, only those patches are searched; the others keep kNoNeighbour.
// A meter is told the patches searched, counted from searchedBefore.
void FindPatchNeighbours(std::span<EdgePoint> points, int32_t patchCount, int64_t rangeSq,
                         std::vector<int64_t>& nearSq,
                         const std::function<void(int32_t, int32_t, int64_t)>& inRange,
                         std::span<const int32_t> selves = {}, ProgressMeter* meter = nullptr,
                         int64_t searchedBefore = 0);

}  // namespace zarn
