// frequency_tree.h: FrequencyTree, the ordered frequency tree behind `table` and the
// value classes of the matrix image viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/matrix.h"

namespace zarn {

// A height-balanced search tree of bins. The mode is fixed at creation: text
// bins keyed by string, value bins by number, or half-open intervals of a fixed
// width on a grid whose origin moves down when a value below it arrives.
class FrequencyTree {
public:
    enum class Mode : uint8_t { Text, Value, Interval };

    struct Bin {
        ShortName text;                // text mode: the key and label
        double lower = 0, upper = 0; // value mode: both the value
        int64_t count = 0;
        int32_t ordinal = -1;        // set by Number()
    };

    // A negative width makes a text tree, 0 a value tree, a positive width an
    // interval tree with that width and origin.
    explicit FrequencyTree(double width = 0, double origin = 0);

    Mode mode() const { return mode_; }
    double width() const { return width_; }
    double origin() const { return origin_; }
    int32_t size() const { return int32_t(nodes_.size()); }
    // Levels of the tree: at most about 1.44 log2(size) while it stays balanced.
    int height() const { return Height(root_); }

    // Each returns true when a new bin was made. Numbers into a text tree and
    // strings into a numeric tree are ignored.
    bool Insert(std::string_view text);
    bool Insert(double v);

    // Ordinals 0, 1, 2 ... in ascending order.
    void Number();
    // Ordinal of the bin containing v (as numbered by the last Number()); false
    // when no bin holds it, and always in a text tree.
    bool FindOrdinal(double v, int32_t& ordinal) const;

    // The bins in ascending order.
    std::vector<const Bin*> Bins() const;
    // "%f" of the value, "[%f, %f[" of the bounds, or the text; at most 25 characters.
    std::string Label(const Bin& bin) const;
    // 1 x k: column j named by the j-th bin's label, holding its count.
    std::unique_ptr<Matrix> WriteTable() const;

private:
    static constexpr int32_t kNone = -1;
    // child[0] left (lower keys), child[1] right.
    struct Node {
        Bin bin;
        int32_t child[2] = {kNone, kNone};
        int8_t height = 1;
    };

    // Search direction for v at a bin: -1 left, 0 match, 1 right.
    int Compare(double v, const Bin& bin) const;
    template <typename Cmp, typename Make> bool Place(Cmp cmp, Make make);
    Bin NewNumberBin(double v);
    int Height(int32_t n) const { return n == kNone ? 0 : nodes_[size_t(n)].height; }
    void Update(int32_t n);
    // Lifts child[side] of n into its place; returns the new subtree root.
    int32_t Rotate(int32_t n, int side);
    int32_t Rebalance(int32_t n);
    template <typename Visit> void InOrder(Visit visit) const;

    Mode mode_;
    double width_, origin_;
    int32_t root_ = kNone;
    std::vector<Node> nodes_;  // arena: children are indices
};

}  // namespace zarn
