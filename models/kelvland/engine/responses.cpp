// responses.cpp: species responses to disturbances: derived per disturbance,
// applied to the plants and pools of a group, and the fuel of a group.
#include "responses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model.h"
#include "random.h"

namespace zarn::kelvland {

namespace {

// Pool state after a disturbance, by state (0..2) and `propkill` level.
constexpr uint8_t kPoolAfter[3][5] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {2, 2, 2, 1, 0}};
// Activation of the dormant pool, by its state (0..2) and `seedbroken` level.
constexpr uint8_t kDormantActivation[3][5] = {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 1, 2, 2, 2}};

// Stratum age limit of s, 0 for strata outside 0..4.
int32_t LimitOf(const Species& sp, int s) { return s >= 0 && s < kStrata ? sp.stratumAgeLimit[size_t(s)] : 0; }

// The range of an age: the first whose limit exceeds it (or holds it, with
// inclusive limits); -1 when no range covers it.
int RangeOf(const Response& r, int64_t age, bool inclusive) {
    for (size_t j = 0; j < r.ranges.size(); ++j)
        if (inclusive ? r.ranges[j].upperAge >= age : r.ranges[j].upperAge > age) return int(j);
    return -1;
}

// Walks a record in pieces within which the range of the ages, their stratum
// and (immature and mature strata equal) their side of the maturation time
// stay the same: visit(from, to, range or -1, stratum).
template <class Visit>
void ForEachPiece(const Cohort& c, const Response& r, const Species& sp, bool inclusive, Visit&& visit) {
    const int i = sp.immatureStratum, m = sp.matureStratum;
    for (int64_t a = c.youngest; a <= c.oldest;) {
        const int j = RangeOf(r, a, inclusive);
        int64_t end = c.oldest;
        if (j >= 0) end = std::min<int64_t>(end, r.ranges[size_t(j)].upperAge - (inclusive ? 0 : 1));
        const int s = sp.StratumOfAge(int32_t(a));
        if (s < m || (i == m && a <= LimitOf(sp, m))) end = std::min<int64_t>(end, LimitOf(sp, s));
        end = std::max(end, a);
        visit(int32_t(a), int32_t(end), j, s);
        a = end + 1;
    }
}

// The response on the plants (all strata, or those in `strata`) and the pools.
void Respond(Group& g, const Species& sp, const Response& r, bool allStrata, uint8_t strata) {
    thread_local std::vector<int64_t> resprouts;
    resprouts.assign(r.ranges.size(), 0);
    // Built in a buffer kept from call to call, then copied into the group's own storage.
    thread_local CohortList out;
    out.clear();
    for (const Cohort& c : g.cohorts) {
        const size_t recordStart = out.size();
        // The part at hand: ages of one range, all affected or all spared.
        int64_t from = -1, to = -1;
        int range = -1;
        bool affected = false;
        auto flush = [&] {
            if (from < 0) return;
            int64_t n = c.count;
            int unaffectedLevel = 4;
            if (affected) {
                const AgeRange& ar = r.ranges[size_t(range)];
                resprouts[size_t(range)] +=
                    int64_t(std::nearbyint(double(to - from + 1) * c.count * kLevelFraction[ar.resprout]));
                unaffectedLevel = ar.unaffected();
                // The response leaves no record without plants behind.
                if (unaffectedLevel == 0) return;
                n = int64_t(std::nearbyint(c.count * kLevelFraction[unaffectedLevel]));
                if (n == 0) return;
            }
            // A record is split only where the share of spared plants changes.
            if (out.size() > recordStart && out.back().oldest + 1 == from && out.back().count == n) {
                out.back().oldest = int32_t(to);
                return;
            }
            out.push_back({int32_t(from), int32_t(to), int32_t(n)});
        };
        ForEachPiece(c, r, sp, !allStrata, [&](int32_t a, int32_t b, int j, int s) {
            const bool hit = j >= 0 && r.ranges[size_t(j)].unaffected() != 4 && (allStrata || (strata >> s) & 1);
            if (from >= 0 && j == range && hit == affected && to + 1 == a) {
                to = b;
                return;
            }
            flush();
            from = a;
            to = b;
            range = j;
            affected = hit;
        });
        flush();
    }
    g.cohorts = out;
    for (size_t j = 0; j < r.ranges.size(); ++j)
        if (resprouts[j] > 0) {
            const int32_t age = r.ranges[j].resproutAge;
            AddPlants(g.cohorts, age, age, int32_t(std::min<int64_t>(resprouts[j], INT32_MAX)));
        }

    g.active.state = kPoolAfter[std::min<int>(g.active.state, 2)][r.propkill];
    if (!sp.innateDormancy) return;
    g.dormant.state = kPoolAfter[std::min<int>(g.dormant.state, 2)][r.propkill];
    const uint8_t t = kDormantActivation[g.dormant.state][r.seedbroken];
    if (t >= g.dormant.state) g.active.Reset(t);
    if (r.seedbroken == 4) g.dormant.Reset(0);
}

// The fuel fraction of a species raised to the exponent, kept finite.
double FuelPower(double fuel, double exponent) {
    if (!(fuel > 0)) return exponent == 0 ? 1 : 0;
    const double power = std::exp(std::clamp(exponent * std::log(fuel), -700.0, 700.0));
    return std::min(power, 1e12);
}

int64_t Trunc64(double x) { return TruncClamp(x, INT64_MIN / 2, INT64_MAX / 2); }

}  // namespace

Response KillingResponse() {
    Response r;
    r.propkill = 4;
    r.seedbroken = 0;
    r.ranges.push_back(AgeRange{kNoLimit, 4, 0, 0});
    return r;
}

Response DeriveResponse(const Species& sp, const Response& source, uint8_t reached, std::string name) {
    Response out;
    out.name = std::move(name);
    out.propkill = source.propkill;
    out.seedbroken = source.seedbroken;
    for (const AgeRange& range : source.ranges) {
        // The stratum of the range's limit.
        const int32_t limit = range.upperAge;
        int t = sp.immatureStratum;
        while (t < 5 && LimitOf(sp, t) < limit && (limit <= LimitOf(sp, t + 1) || t <= sp.matureStratum)) ++t;
        if ((reached >> t) & 1) {
            out.ranges.push_back(range);
            continue;
        }
        const bool had = !out.ranges.empty();
        const int32_t lastBefore = had ? out.ranges.back().upperAge : 0;
        if (had) out.ranges.push_back(AgeRange{LimitOf(sp, t - 1), range.kill, range.resprout, range.resproutAge});
        if (!(had && lastBefore == LimitOf(sp, t))) out.ranges.push_back(AgeRange{LimitOf(sp, t), 0, 0, 0});
    }
    return out;
}

bool Susceptible(const CohortList& cohorts, const Response& r) {
    if (cohorts.empty()) return false;
    int64_t lo = 0, hi = 0;  // the band [lo, hi) of the first affected range above an age
    auto band = [&](int64_t age) {
        for (size_t j = 0; j < r.ranges.size(); ++j) {
            if (r.ranges[j].unaffected() == 4 || r.ranges[j].upperAge <= age) continue;
            lo = j == 0 ? 0 : r.ranges[j - 1].upperAge;
            hi = j + 1 == r.ranges.size() ? kNoLimit : r.ranges[j].upperAge;
            return true;
        }
        return false;
    };
    if (!band(cohorts.front().youngest)) return false;
    for (const Cohort& c : cohorts) {
        if (c.youngest >= hi && !band(c.youngest)) return false;
        if (lo <= c.oldest && c.youngest < hi) return true;
    }
    return false;
}

void RespondAll(Group& g, const Species& sp, const Response& r) { Respond(g, sp, r, true, 0); }

void RespondInStrata(Group& g, const Species& sp, const Response& r, uint8_t strata) {
    Respond(g, sp, r, false, strata);
}

std::array<int64_t, kStrata> GroupFuel(const Group& g, const Species& sp, const Response& r,
                                       const std::array<int32_t, kStrata>& heights, double exponent) {
    const int i = sp.immatureStratum, m = sp.matureStratum;
    const double l = sp.sizeFactor();
    std::array<int64_t, kStrata> amount{};
    int64_t young = 0;  // immature and mature strata equal: ages up to the maturation time
    for (const Cohort& c : g.cohorts)
        ForEachPiece(c, r, sp, true, [&](int32_t a, int32_t b, int j, int s) {
            if (j < 0) return;
            const double share = 1 - kLevelFraction[r.ranges[size_t(j)].unaffected()];
            const int64_t part = Trunc64(share * c.count * double(b - a + 1));
            (i == m && a <= LimitOf(sp, m) ? young : amount[size_t(s)]) += part;
        });
    const double power = FuelPower(sp.fuel, exponent);
    std::array<int64_t, kStrata> fuel{};
    if (i == m) {
        fuel[size_t(m)] = Trunc64(power * double(Trunc64(l * double(young)) + amount[size_t(m)]));
        return fuel;
    }
    for (int s = m; s >= i; --s) {
        const double factor = l + (s - i) * (1 - l) / (m - i);
        const double a = double(Trunc64(power * double(Trunc64(factor * double(amount[size_t(s)])))));
        if (a == 0) continue;
        // The crown share of the stratum, spread down over the strata it spans.
        const double crown = (s - i) * (sp.canopy - 1) / (m - i) + 1;
        double w = crown;
        for (int k = s; k >= 1 && w > 0; --k) {
            const double v = heights[size_t(s)] > 0
                                 ? double(heights[size_t(k)] - heights[size_t(k - 1)]) / heights[size_t(s)]
                                 : 0.0;
            if (w >= v) {
                fuel[size_t(k)] += Trunc64(a * v / crown);
                w -= v;
            } else {
                fuel[size_t(k)] += Trunc64(a * (k == s ? crown / v : w / crown));
                w = 0;
            }
        }
    }
    return fuel;
}

// --- the responses of every species to every disturbance ---

void Model::DeriveResponses() {
    const int n = disturbances.count();
    for (Species& sp : list.species) {
        sp.responsePerDisturbance.clear();
        if (n == 0) continue;
        if (sp.responses.empty()) sp.responses.emplace_back();
        if (sp.responses[0].ranges.empty()) sp.responses[0] = KillingResponse();
        for (int d = 0; d < n; ++d) {
            const std::string name = disturbances.names[size_t(d)].substr(0, 20);
            const Response* source = &sp.responses[0];
            for (size_t k = 1; k < sp.responses.size(); ++k)
                if (sp.responses[k].name == name) {
                    source = &sp.responses[k];
                    break;
                }
            sp.responsePerDisturbance.push_back(
                DeriveResponse(sp, *source, disturbances.items[size_t(d)].strataReached, name));
        }
    }
}

}  // namespace zarn::kelvland
