// fire_spread.cpp: slope, ignition and the spread between strata of the
// fuel-driven disturbances, and the fire coefficients that drive them.
#include "fire_spread.h"

#include <algorithm>
#include <cmath>

namespace zarn::kelvland {

namespace {

// The fuel probability of an amount; an amount without fuel never ignites.
double Chance(const FireCoefficients& fire, double amount) {
    return amount > 0 ? fire.FuelProbability(amount) : -1.0;
}

bool Marked(uint8_t marked, int s) { return (marked >> s) & 1; }

}  // namespace

double SlopeFactor(double fromElevation, double toElevation, double distance) {
    if (fromElevation == toElevation) return 1;
    const double h = toElevation - fromElevation;
    if (h > 0) {
        // Steep enough slopes all burn at once; the exponent stays within a double.
        const double ratio = h / distance;
        const double exponent = ratio > 1e5 ? 700.0 : std::min(700.0, 3.533 * std::pow(ratio, 1.2));
        return std::exp(exponent);
    }
    const double theta = std::atan(-h / distance);
    return (theta * theta * 2.458821956 + 1 - theta * 1.890760724) * distance / std::hypot(h, distance);
}

double IgnitionChance(const FireCoefficients& fire, int32_t fuel, int stratum, double slope, double windWeight) {
    return Chance(fire, fuel) * fire.ignition[size_t(stratum - 1)] * slope * windWeight;
}

void SpreadUpward(const FireCoefficients& fire, Random& rng, const StrataFuel& fuel, int from, uint8_t& marked) {
    for (int j = std::max(from, 1); j <= 3; ++j) {
        if (!Marked(marked, j) || fuel[size_t(j + 1)] == 0) continue;
        const double u = rng.Uniform();
        if (u < Chance(fire, (double(fuel[size_t(j)]) + fuel[size_t(j + 1)]) / 2) * fire.upward)
            marked |= uint8_t(1 << (j + 1));
    }
}

void SpreadDownward(const FireCoefficients& fire, Random& rng, const StrataFuel& fuel, uint8_t& marked) {
    for (int s = 2; s <= 4; ++s) {
        if (!Marked(marked, s) || Marked(marked, s - 1) || fuel[size_t(s - 1)] == 0) continue;
        const double u = rng.Uniform();
        if (u < Chance(fire, (double(fuel[size_t(s - 1)]) + fuel[size_t(s)]) / 2) * fire.downward)
            marked |= uint8_t(1 << (s - 1));
    }
}

int LowestFuelledStratum(const StrataFuel& fuel) {
    for (int s = 1; s <= 4; ++s)
        if (fuel[size_t(s)] != 0) return s;
    return 0;
}

void KeepMarkedFuel(StrataFuel& fuel, uint8_t marked) {
    for (int s = 0; s < 5; ++s)
        if (!Marked(marked, s)) fuel[size_t(s)] = 0;
}

}  // namespace zarn::kelvland
