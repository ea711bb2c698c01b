// neighbour_rule.h: which cells of a grid count as neighbours.
#pragma once

#include <cstdint>

namespace zarn {

// Rook: the four sharing a side; bishop: the four sharing a corner only;
// queen: all eight.
enum class NeighbourRule : uint8_t { Rook = 0, Bishop = 1, Queen = 2 };

// The accepted `neighb` texts, three per rule in rule order (the bishop group
// lists "B" twice): the rule is the position divided by 3.
inline constexpr const char* kNeighbourWords[] = {"4", "r", "R", "b", "B", "B", "8", "q", "Q"};

}  // namespace zarn
