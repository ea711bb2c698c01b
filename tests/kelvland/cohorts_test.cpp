// cohorts_test.cpp: adding, ageing and clipping cohort records.
#include <gtest/gtest.h>

#include "engine/cohorts.h"

namespace zarn::kelvland {
namespace {

struct AddCase {
    const char* what;
    CohortList before;
    int32_t from, to, n;
    CohortList after;
};

// Records read {first age, last age, plants per age}. Tracing "over a gap": adding 3 per age over
// 1..5 to {0,1,1},{5,6,1} splits age 0 off, makes ages 1 and 5 hold 1 + 3 = 4, and fills 2..4 with
// a record of 3 alone.
TEST(Cohorts, AddingSplitsMergesAndFillsGaps) {
    const AddCase cases[] = {
        {"into an empty list", {}, 2, 5, 7, {{2, 5, 7}}},
        {"below the first record, same count: extended", {{3, 6, 4}}, 0, 2, 4, {{0, 6, 4}}},
        {"below the first record, other count: a record of its own", {{3, 6, 4}}, 0, 2, 5, {{0, 2, 5}, {3, 6, 4}}},
        {"a gap below the first record is no merge", {{3, 6, 4}}, 0, 1, 4, {{0, 1, 4}, {3, 6, 4}}},
        {"inside one record: split in three", {{0, 9, 2}}, 3, 5, 1, {{0, 2, 2}, {3, 5, 3}, {6, 9, 2}}},
        {"over a gap between records", {{0, 1, 1}, {5, 6, 1}}, 1, 5, 3,
         {{0, 0, 1}, {1, 1, 4}, {2, 4, 3}, {5, 5, 4}, {6, 6, 1}}},
        {"beyond the last record", {{0, 1, 1}}, 4, 6, 2, {{0, 1, 1}, {4, 6, 2}}},
        {"covering everything and more", {{2, 3, 1}}, 0, 5, 1, {{0, 1, 1}, {2, 3, 2}, {4, 5, 1}}},
        {"an empty range adds nothing", {{2, 3, 1}}, 5, 4, 1, {{2, 3, 1}}},
        {"counts stop at the largest 32-bit count", {{0, 3, 2000000000}}, 1, 1, 2000000000,
         {{0, 0, 2000000000}, {1, 1, 2147483647}, {2, 3, 2000000000}}},
    };
    // Each case starts from its own copy, so one case's result never feeds the next.
    for (const AddCase& c : cases) {
        CohortList list = c.before;
        AddPlants(list, c.from, c.to, c.n);
        EXPECT_EQ(list, c.after) << c.what;
    }
}

TEST(Cohorts, AgeingStopsAtTheLifespan) {
    CohortList list{{0, 3, 5}, {9, 9, 2}};
    AgeCohorts(list, 10);  // [9, 9] of a lifespan of 10 would be 10: gone
    EXPECT_EQ(list, (CohortList{{1, 4, 5}}));
    CohortList older{{7, 9, 1}};
    AgeCohorts(older, 10);
    // Ages 7..9 move to 8..10; age 10 reaches the lifespan, so the record ends at 9 and keeps its
    // count.
    EXPECT_EQ(older, (CohortList{{8, 9, 1}}));
}

TEST(Cohorts, ClippingAndCounting) {
    CohortList list{{0, 2, 10}, {3, 8, 1}, {12, 14, 4}};
    // Counts are per age: ages 0..2 give 3 x 10 = 30, plus 1 at age 3, makes 31.
    EXPECT_EQ(PlantsBelow(list, 4), 31);
    EXPECT_EQ(PlantsFrom(list, 4), 5 + 12);
    ClipAges(list, 4, 12);  // immatures below 4 and matures above 12 die
    EXPECT_EQ(list, (CohortList{{4, 8, 1}, {12, 12, 4}}));
    // A lower bound above every remaining age empties the list.
    ClipAges(list, 20, 30);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace zarn::kelvland
