// landscape_run_test.cpp: a larger run than the golden one, five species that
// disperse with and without the wind, mature into different strata, keep
// dormant seeds or not, over 40 years on 30 x 30 cells. The whole state at the
// end is folded into one number: any change in a draw's order or in a count
// shows here, so faster code can be checked to compute the very same run.
#include <gtest/gtest.h>

#include <memory>

#include "engine/model.h"
#include "five_trees.h"

namespace zarn::kelvland {
namespace {

struct Fold {
    uint64_t value = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= uint8_t(uint64_t(v) >> (8 * i));
            value *= 1099511628211ull;
        }
    }
};

TEST(LandscapeRun, FortyYearsOfFiveSpeciesComeOutTheSame) {
    constexpr int32_t kSide = 30;
    auto m = std::make_unique<Model>(kSide, kSide, 10);
    m->land.SetWind(2, 2);
    for (int i = 0; i < 5; ++i) m->list.species.push_back(FiveTreesSpecies(i));
    m->list.ResetStatistics();
    m->rng.set_state(20261213);
    for (int32_t r = 0; r < kSide; ++r)
        for (int32_t c = 0; c < kSide; ++c)
            if (const int32_t pick = m->rng.Below(25); pick < 5) m->PlacePlants(r, c, pick, 2, 0, 12);
    m->land.cell(15, 15).isStatic = true;
    m->nYears = 40;
    m->step = 10;
    m->SelectStatistics({true, true, false});
    m->Play(false, nullptr, nullptr);

    Fold fold;
    fold.Add(m->rng.state());
    for (double v : m->statisticsRows()) fold.Add(int64_t(v * 1000));
    int64_t groups = 0, records = 0;
    for (const Cell& cell : m->land.cells())
        for (const Group& g : cell.groups) {
            ++groups;
            for (int64_t v : {int64_t(g.species), int64_t(g.seedInput), int64_t(g.maturationAge),
                              int64_t(g.lifespan), int64_t(g.mastCounter), int64_t(g.dormant.state),
                              int64_t(g.dormant.age), int64_t(g.active.state), int64_t(g.active.age)})
                fold.Add(v);
            for (const Cohort& k : g.cohorts) {
                ++records;
                fold.Add(k.youngest);
                fold.Add(k.oldest);
                fold.Add(k.count);
            }
        }
    EXPECT_EQ(m->statisticsRowCount(), 4);
    EXPECT_EQ(groups, 3795);
    EXPECT_EQ(records, 16727);
    EXPECT_EQ(fold.value, 12094543240830751633ull);
}

}  // namespace
}  // namespace zarn::kelvland
