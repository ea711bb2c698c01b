// cohorts.cpp: adding, ageing and clipping cohort records.
#include "cohorts.h"

#include <algorithm>
#include <cstdint>

namespace zarn::kelvland {

namespace {

void RemoveEmpty(CohortList& list) {
    list.erase_if([](const Cohort& c) { return c.oldest < c.youngest; });
}

}  // namespace

void AddPlants(CohortList& list, int32_t from, int32_t to, int32_t n) {
    if (to < from) return;
    // The usual case, a year's recruits below every record, touches one record.
    if (list.empty() || to < list.front().youngest) {
        if (!list.empty() && to == list.front().youngest - 1 && n == list.front().count)
            list.front().youngest = from;
        else
            list.push_front(Cohort{from, to, n});
        return;
    }
    // The new records are built in a buffer kept from call to call and copied
    // back into the list's own storage: no allocation once both have grown.
    thread_local CohortList out;
    out.clear();
    out.reserve(list.size() + 3);  // a record split in three adds two, a gap one more
    int32_t next = from;  // first age of the range not yet covered
    for (const Cohort& c : list) {
        if (c.oldest < from || c.youngest > to) {
            if (c.youngest > to && next <= to) {
                out.push_back({next, to, n});
                next = to + 1;
            }
            out.push_back(c);
            continue;
        }
        if (c.youngest < from) out.push_back({c.youngest, from - 1, c.count});
        if (next < c.youngest) out.push_back({next, c.youngest - 1, n});
        const int32_t lo = std::max(c.youngest, from), hi = std::min(c.oldest, to);
        // Counts stay within their 32 bits however often plants are placed on the same ages.
        out.push_back({lo, hi, int32_t(std::min<int64_t>(int64_t(c.count) + n, INT32_MAX))});
        if (c.oldest > to) out.push_back({to + 1, c.oldest, c.count});
        next = hi + 1;
    }
    if (next <= to) out.push_back({next, to, n});
    list = out;
}

void AgeCohorts(CohortList& list, int32_t lifespan) {
    bool emptied = false;
    for (Cohort& c : list) {
        c.youngest += 1;
        c.oldest = std::min(c.oldest + 1, lifespan - 1);
        emptied |= c.oldest < c.youngest;
    }
    if (emptied) RemoveEmpty(list);
}

void ClipAges(CohortList& list, int32_t minAge, int32_t maxAge) {
    for (Cohort& c : list) {
        c.youngest = std::max(c.youngest, minAge);
        c.oldest = std::min(c.oldest, maxAge);
    }
    RemoveEmpty(list);
}

int64_t PlantsBelow(const CohortList& list, int32_t age) {
    int64_t sum = 0;
    for (const Cohort& c : list) {
        if (c.youngest >= age) break;
        sum += int64_t(std::min(c.oldest, age - 1) - c.youngest + 1) * c.count;
    }
    return sum;
}

int64_t PlantsFrom(const CohortList& list, int32_t age) {
    int64_t sum = 0;
    for (const Cohort& c : list) {
        if (c.oldest < age) continue;
        sum += int64_t(c.oldest - std::max(c.youngest, age) + 1) * c.count;
    }
    return sum;
}

}  // namespace zarn::kelvland
