// near_patches.cpp: a tree of boxes over the cells of one class answers, patch by patch,
// "nearest other patch" and "every other patch within range" without keeping
// a table of patch pairs.
#include "analysis/near_patches.h"

#include <algorithm>
#include <bit>

#include "analysis/progress.h"

namespace zarn {

namespace {

constexpr int32_t kLeafSize = 8;

struct Node {
    int32_t begin = 0, end = 0;
    int32_t row0 = 0, row1 = 0, col0 = 0, col1 = 0;
    int32_t patch = -1;  // the patch of all its points, -1 when they are of several
    int32_t left = -1, right = -1;
};

// Interleaves a zero bit above every bit of x (bit i goes to bit 2i).
uint64_t Spread(uint32_t x) {
    uint64_t v = x;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    v = (v | v << 8) & 0x00FF00FF00FF00FFull;
    v = (v | v << 4) & 0x0F0F0F0F0F0F0F0Full;
    v = (v | v << 2) & 0x3333333333333333ull;
    v = (v | v << 1) & 0x5555555555555555ull;
    return v;
}

// The points sorted along the Z curve (a radix sort, linear), then split where
// the curve's leading bit changes: every node is a quadrant of the grid, so the
// tree costs linear time to build, and its boxes come from its children.
class EdgePointTree {
public:
    explicit EdgePointTree(std::span<EdgePoint> points) : points_(points) {
        SortAlongCurve();
        nodes_.reserve(points.size() / (kLeafSize / 2) + 1);
        Build(0, int32_t(points.size()));
    }
    const Node& node(int32_t i) const { return nodes_[size_t(i)]; }
    const EdgePoint& point(int32_t i) const { return points_[size_t(i)]; }

private:
    void SortAlongCurve() {
        const size_t n = points_.size();
        int32_t top = 0;
        for (const EdgePoint& p : points_) top = std::max({top, p.row, p.col});
        const int bits = 2 * int(std::bit_width(uint32_t(top)));
        keys_.resize(n);
        std::vector<EdgePoint> sorted(points_.begin(), points_.end()), spare(n);
        for (size_t i = 0; i < n; ++i)
            keys_[i] = Spread(uint32_t(sorted[i].row)) << 1 | Spread(uint32_t(sorted[i].col));
        std::vector<uint64_t> spareKeys(n);
        for (int shift = 0; shift < bits; shift += 8) {
            size_t count[257] = {};
            for (uint64_t k : keys_) ++count[(k >> shift & 255) + 1];
            for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
            for (size_t i = 0; i < n; ++i) {
                const size_t to = count[keys_[i] >> shift & 255]++;
                spareKeys[to] = keys_[i];
                spare[to] = sorted[i];
            }
            keys_.swap(spareKeys);
            sorted.swap(spare);
        }
        std::copy(sorted.begin(), sorted.end(), points_.begin());
    }

    int32_t Build(int32_t begin, int32_t end) {
        const int32_t index = int32_t(nodes_.size());
        nodes_.push_back({});
        Node n;
        n.begin = begin;
        n.end = end;
        const uint64_t diff = keys_[size_t(begin)] ^ keys_[size_t(end) - 1];
        if (end - begin <= kLeafSize || diff == 0) {
            const EdgePoint& first = points_[size_t(begin)];
            n.row0 = n.row1 = first.row;
            n.col0 = n.col1 = first.col;
            n.patch = first.patch;
            for (int32_t i = begin + 1; i < end; ++i) {
                const EdgePoint& p = points_[size_t(i)];
                n.row0 = std::min(n.row0, p.row);
                n.row1 = std::max(n.row1, p.row);
                n.col0 = std::min(n.col0, p.col);
                n.col1 = std::max(n.col1, p.col);
                if (p.patch != n.patch) n.patch = -1;
            }
        } else {
            const uint64_t bit = uint64_t(1) << (63 - std::countl_zero(diff));
            const auto split = std::partition_point(keys_.begin() + begin, keys_.begin() + end,
                                                    [bit](uint64_t k) { return !(k & bit); });
            const int32_t mid = int32_t(split - keys_.begin());
            n.left = Build(begin, mid);
            n.right = Build(mid, end);
            const Node &l = nodes_[size_t(n.left)], &r = nodes_[size_t(n.right)];
            n.row0 = std::min(l.row0, r.row0);
            n.row1 = std::max(l.row1, r.row1);
            n.col0 = std::min(l.col0, r.col0);
            n.col1 = std::max(l.col1, r.col1);
            n.patch = l.patch == r.patch ? l.patch : -1;
        }
        nodes_[size_t(index)] = n;
        return index;
    }

    std::span<EdgePoint> points_;
    std::vector<uint64_t> keys_;
    std::vector<Node> nodes_;
};

// A run of a patch's own cells searched together: consecutive in row order,
// so close together, and bounded by their box.
constexpr int32_t kChunkSize = 16;

struct Box {
    int32_t row0, row1, col0, col1;
};

// The least squared gap between two boxes of cells.
[[gnu::always_inline]] inline int64_t GapBetween(const Box& a, int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
    const int32_t dr = a.row1 < row0 ? row0 - a.row1 : row1 < a.row0 ? a.row0 - row1 : 0;
    const int32_t dc = a.col1 < col0 ? col0 - a.col1 : col1 < a.col0 ? a.col0 - col1 : 0;
    return GapSquared(dr, dc);
}

}  // namespace

void FindPatchNeighbours(std::span<EdgePoint> points, int32_t patchCount, int64_t rangeSq,
                         std::vector<int64_t>& nearSq,
                         const std::function<void(int32_t, int32_t, int64_t)>& inRange,
                         std::span<const int32_t> selves, ProgressMeter* meter, int64_t searchedBefore) {
    nearSq.assign(size_t(patchCount), kNoNeighbour);
    if (points.empty() || patchCount < 2) return;

    // Each patch's own cells, grouped, before the tree reorders the points.
    std::vector<int32_t> start(size_t(patchCount) + 1, 0);
    for (const EdgePoint& p : points) ++start[size_t(p.patch) + 1];
    for (int32_t i = 0; i < patchCount; ++i) start[size_t(i) + 1] += start[size_t(i)];
    std::vector<EdgePoint> own(points.size());
    {
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (const EdgePoint& p : points) own[size_t(next[size_t(p.patch)]++)] = p;
    }

    const EdgePointTree tree(points);
    const bool ranged = rangeSq >= 0;
    std::vector<int64_t> gapTo(ranged ? size_t(patchCount) : 0, kNoNeighbour);
    std::vector<int32_t> touched;
    struct Pending {
        int32_t node;
        int64_t bound;
    };
    // Depth-first with the nearer child on top: at most two entries per level
    // of a tree no deeper than the 64 bits of its keys.
    Pending stack[2 * 66];

    const size_t searches = selves.empty() ? size_t(patchCount) : selves.size();
    for (size_t s = 0; s < searches; ++s) {
        const int32_t self = selves.empty() ? int32_t(s) : selves[s];
        if (meter) meter->At(searchedBefore + int64_t(s));
        int64_t best = kNoNeighbour;
        // Worth opening: it may hold a nearer cell, or a cell in range of a
        // patch not yet known to be that close.
        const auto worth = [&](int32_t patch, int64_t bound) {
            if (patch == self) return false;
            if (bound < best) return true;
            return ranged && bound <= rangeSq && (patch < 0 || bound < gapTo[size_t(patch)]);
        };
        for (int32_t k = start[size_t(self)]; k < start[size_t(self) + 1]; k += kChunkSize) {
            if (!ranged && best == 0) break;
            const EdgePoint* chunk = &own[size_t(k)];
            const int32_t count = std::min(kChunkSize, start[size_t(self) + 1] - k);
            Box box{chunk[0].row, chunk[0].row, chunk[0].col, chunk[0].col};
            for (int32_t i = 1; i < count; ++i) {
                box.row0 = std::min(box.row0, chunk[i].row);
                box.row1 = std::max(box.row1, chunk[i].row);
                box.col0 = std::min(box.col0, chunk[i].col);
                box.col1 = std::max(box.col1, chunk[i].col);
            }
            const auto boundOf = [&](int32_t i) {
                const Node& n = tree.node(i);
                return GapBetween(box, n.row0, n.row1, n.col0, n.col1);
            };
            int top = 0;
            stack[top++] = {0, boundOf(0)};
            while (top > 0) {
                const Pending p = stack[--top];
                const Node& n = tree.node(p.node);
                if (!worth(n.patch, p.bound)) continue;
                if (n.left >= 0) {
                    const int64_t gl = boundOf(n.left), gr = boundOf(n.right);
                    if (gl <= gr) {
                        stack[top++] = {n.right, gr};
                        stack[top++] = {n.left, gl};
                    } else {
                        stack[top++] = {n.left, gl};
                        stack[top++] = {n.right, gr};
                    }
                    continue;
                }
                for (int32_t j = n.begin; j < n.end; ++j) {
                    const EdgePoint& b = tree.point(j);
                    if (!worth(b.patch, GapBetween(box, b.row, b.row, b.col, b.col))) continue;
                    int64_t g = kNoNeighbour;
                    for (int32_t i = 0; i < count; ++i)
                        g = std::min(g, GapSquared(b.row - chunk[i].row, b.col - chunk[i].col));
                    if (g < best) best = g;
                    if (ranged && g <= rangeSq && g < gapTo[size_t(b.patch)]) {
                        if (gapTo[size_t(b.patch)] == kNoNeighbour) touched.push_back(b.patch);
                        gapTo[size_t(b.patch)] = g;
                    }
                }
            }
        }
        nearSq[size_t(self)] = best;
        for (int32_t q : touched) {
            inRange(self, q, gapTo[size_t(q)]);
            gapTo[size_t(q)] = kNoNeighbour;
        }
        touched.clear();
    }
}

}  // namespace zarn
