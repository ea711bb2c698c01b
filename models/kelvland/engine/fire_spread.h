// fire_spread.h: the physics of the fuel-driven spread: how slope and wind
// raise the chance that a burning cell ignites a stratum of its neighbour, and
// how fire climbs up and drops down between the strata of a cell.
#pragma once

#include <array>
#include <cstdint>

#include "disturbance.h"
#include "random.h"

namespace zarn::kelvland {

// Fuel of strata 0..4 of a cell.
using StrataFuel = std::array<int32_t, 5>;

// The slope factor of a spread from a cell at one elevation to a neighbour at
// another, `distance` metres apart: up a slope faster, down a slope slower.
double SlopeFactor(double fromElevation, double toElevation, double distance);

// The chance that stratum s (1..4) of a neighbour holding `fuel` there ignites.
double IgnitionChance(const FireCoefficients& fire, int32_t fuel, int stratum, double slope, double windWeight);

// Fire climbing from stratum `from` (marked strata in bit s): each marked
// stratum with fuel above it may ignite the next one up (one draw each).
void SpreadUpward(const FireCoefficients& fire, Random& rng, const StrataFuel& fuel, int from, uint8_t& marked);
// Fire dropping from each marked stratum 2..4 to an unmarked one below with fuel.
void SpreadDownward(const FireCoefficients& fire, Random& rng, const StrataFuel& fuel, uint8_t& marked);
// The lowest stratum 1..4 with fuel, 0 when none has any.
int LowestFuelledStratum(const StrataFuel& fuel);
// Zeroes the fuel of the strata not marked.
void KeepMarkedFuel(StrataFuel& fuel, uint8_t marked);

}  // namespace zarn::kelvland
