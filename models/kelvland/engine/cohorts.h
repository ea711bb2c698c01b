// cohorts.h: the plants of one species in one cell as age ranges with a count
// per year of age. A list is ordered by youngest age and its ranges never
// overlap, so a cell's vegetation stays a few records per species however
// abundant it is.
#pragma once

#include <cstdint>
#include <vector>

namespace zarn::kelvland {

// n plants of each age youngest..oldest (both inclusive).
struct Cohort {
    int32_t youngest = 0;
    int32_t oldest = 0;
    int32_t count = 0;
    int64_t plants() const { return int64_t(oldest - youngest + 1) * count; }
    bool operator==(const Cohort&) const = default;
};

using CohortList = std::vector<Cohort>;

// Adds n plants to every age from..to: records straddling a bound are split,
// uncovered ages get records of their own. A range ending one year below the
// first record with that record's count extends it instead.
void AddPlants(CohortList& list, int32_t from, int32_t to, int32_t n);
// One year older; no plant outlives lifespan - 1.
void AgeCohorts(CohortList& list, int32_t lifespan);
// Keeps only ages at least minAge and at most maxAge.
void ClipAges(CohortList& list, int32_t minAge, int32_t maxAge);
// Plants younger than age / of that age or older.
int64_t PlantsBelow(const CohortList& list, int32_t age);
int64_t PlantsFrom(const CohortList& list, int32_t age);

}  // namespace zarn::kelvland
