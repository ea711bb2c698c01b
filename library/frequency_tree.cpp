// frequency_tree.cpp: the frequency tree: search, insertion with AVL rebalancing,
// numbering and the written table.
#include "library/frequency_tree.h"

#include <array>
#include <cmath>
#include <limits>

#include "library/builtins.h"
#include "library/stats.h"
#include "values/fault.h"

namespace zarn {

// An AVL tree of 2^31 nodes is at most about 45 levels deep.
static constexpr int kMaxDepth = 64;

FrequencyTree::FrequencyTree(double width, double origin)
    : mode_(width < 0 ? Mode::Text : width == 0 ? Mode::Value : Mode::Interval),
      width_(width), origin_(origin) {}

int FrequencyTree::Compare(double v, const Bin& bin) const {
    // NaN equals no number: all of it goes to one bin of its own, after every other.
    if (std::isnan(v) || std::isnan(bin.lower)) return int(std::isnan(v)) - int(std::isnan(bin.lower));
    if (v < bin.lower) return -1;
    // An infinity is a bin of its own in an interval tree too.
    if (mode_ == Mode::Value || std::isinf(v)) return v == bin.lower ? 0 : 1;
    return v < bin.upper ? 0 : 1;
}

FrequencyTree::Bin FrequencyTree::NewNumberBin(double v) {
    Bin b;
    if (mode_ == Mode::Value || !std::isfinite(v)) {
        b.lower = b.upper = v;
        return b;
    }
    double k = std::floor((v - origin_) / width_);
    b.lower = origin_ + k * width_;
    // The grid stays the same: later bins are counted from the lowered origin.
    if (v < origin_) origin_ = b.lower;
    b.upper = b.lower + width_;
    return b;
}

// Searches for the key; a match counts, otherwise a new bin hangs where the
// search ended and the path back to the root is rebalanced.
template <typename Cmp, typename Make>
bool FrequencyTree::Place(Cmp cmp, Make make) {
    std::array<int32_t, kMaxDepth> path;
    std::array<int8_t, kMaxDepth> side;
    int depth = 0;
    for (int32_t n = root_; n != kNone;) {
        Node& node = nodes_[size_t(n)];
        int d = cmp(node.bin);
        if (d == 0) {
            ++node.bin.count;
            return false;
        }
        path[size_t(depth)] = n;
        side[size_t(depth)] = int8_t(d);
        ++depth;
        n = node.child[d > 0];
    }
    if (nodes_.size() >= size_t(std::numeric_limits<int32_t>::max()))
        throw Fault("Too many classes in a frequency table");
    Node fresh;
    fresh.bin = make();
    fresh.bin.count = 1;
    int32_t child = int32_t(nodes_.size());
    nodes_.push_back(fresh);
    for (int i = depth - 1; i >= 0; --i) {
        Node& parent = nodes_[size_t(path[size_t(i)])];
        parent.child[side[size_t(i)] > 0] = child;
        child = Rebalance(path[size_t(i)]);
    }
    root_ = child;
    return true;
}

bool FrequencyTree::Insert(std::string_view text) {
    if (mode_ != Mode::Text) return false;
    text = text.substr(0, ShortName::kMax);
    return Place(
        [&](const Bin& b) {
            int c = text.compare(b.text.view());  // byte-wise, as unsigned chars
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        },
        [&] {
            Bin b;
            b.text.assign(text);
            return b;
        });
}

bool FrequencyTree::Insert(double v) {
    if (mode_ == Mode::Text) return false;
    return Place([&](const Bin& b) { return Compare(v, b); }, [&] { return NewNumberBin(v); });
}

void FrequencyTree::Update(int32_t n) {
    Node& node = nodes_[size_t(n)];
    node.height = int8_t(1 + std::max(Height(node.child[0]), Height(node.child[1])));
}

int32_t FrequencyTree::Rotate(int32_t n, int side) {
    int32_t up = nodes_[size_t(n)].child[side];
    nodes_[size_t(n)].child[side] = nodes_[size_t(up)].child[1 - side];
    nodes_[size_t(up)].child[1 - side] = n;
    Update(n);
    Update(up);
    return up;
}

int32_t FrequencyTree::Rebalance(int32_t n) {
    Update(n);
    Node& node = nodes_[size_t(n)];
    int balance = Height(node.child[0]) - Height(node.child[1]);
    if (balance >= -1 && balance <= 1) return n;
    int heavy = balance > 1 ? 0 : 1;
    const Node& c = nodes_[size_t(node.child[heavy])];
    // An inner-heavy child first turns outward: the double rotation.
    if (Height(c.child[heavy]) < Height(c.child[1 - heavy]))
        node.child[heavy] = Rotate(node.child[heavy], 1 - heavy);
    return Rotate(n, heavy);
}

// In-order walk with an explicit stack: the tree may hold millions of bins.
template <typename Visit>
void FrequencyTree::InOrder(Visit visit) const {
    std::array<int32_t, kMaxDepth> stack;
    int top = 0;
    int32_t n = root_;
    while (n != kNone || top > 0) {
        for (; n != kNone; n = nodes_[size_t(n)].child[0]) stack[size_t(top++)] = n;
        n = stack[size_t(--top)];
        visit(n);
        n = nodes_[size_t(n)].child[1];
    }
}

void FrequencyTree::Number() {
    int32_t next = 0;
    InOrder([&](int32_t n) { nodes_[size_t(n)].bin.ordinal = next++; });
}

bool FrequencyTree::FindOrdinal(double v, int32_t& ordinal) const {
    if (mode_ == Mode::Text) return false;
    for (int32_t n = root_; n != kNone;) {
        const Node& node = nodes_[size_t(n)];
        int d = Compare(v, node.bin);
        if (d == 0) {
            ordinal = node.bin.ordinal;
            return true;
        }
        n = node.child[d > 0];
    }
    return false;
}

std::vector<const FrequencyTree::Bin*> FrequencyTree::Bins() const {
    std::vector<const Bin*> bins;
    bins.reserve(nodes_.size());
    InOrder([&](int32_t n) { bins.push_back(&nodes_[size_t(n)].bin); });
    return bins;
}

std::string FrequencyTree::Label(const Bin& bin) const {
    if (mode_ == Mode::Text) return bin.text.str();
    if (std::isnan(bin.lower)) return "nan";
    if (mode_ == Mode::Value || std::isinf(bin.lower)) return CutName(FormatFixed(bin.lower));
    return CutName("[" + FormatFixed(bin.lower) + ", " + FormatFixed(bin.upper) + "[");
}

std::unique_ptr<Matrix> FrequencyTree::WriteTable() const {
    auto table = NewMatrix(1, size());
    int32_t col = 0;
    InOrder([&](int32_t n) {
        const Bin& bin = nodes_[size_t(n)].bin;
        ++col;
        table->at(1, col) = double(bin.count);
        table->SetColName(col, Label(bin));
    });
    return table;
}

}  // namespace zarn
