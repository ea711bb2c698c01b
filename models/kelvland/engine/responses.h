// responses.h: how a species answers a disturbance: its response derived for
// the strata the disturbance reaches, what a response leaves of the plants and
// propagule pools of a group, whether a group can burn at all, and the fuel a
// group holds for a disturbance.
#pragma once

#include <array>
#include <cstdint>

#include "cohorts.h"
#include "landscape.h"
#include "species.h"

namespace zarn::kelvland {

// The response of a species that has no generic one: every plant and propagule dies.
Response KillingResponse();

// The response of a species to a disturbance named `name` that reaches the
// strata in `reached` (bit s: stratum s, 0..5), from its source response.
Response DeriveResponse(const Species& sp, const Response& source, uint8_t reached, std::string name);

// Whether some plant of the records is of an age the response affects.
bool Susceptible(const CohortList& cohorts, const Response& r);

// The response on every plant of a group (a range covers the ages below its
// limit), then on its pools.
void RespondAll(Group& g, const Species& sp, const Response& r);
// The response on the plants whose stratum is in `strata` (bit s: stratum s;
// an age equal to a range's limit belongs to that range), then on the pools.
void RespondInStrata(Group& g, const Species& sp, const Response& r, uint8_t strata);

// The fuel of a group for a disturbance, strata 0..4: its affected plants per
// stratum, weighted by the species' fuel and spread over the crown.
std::array<int64_t, kStrata> GroupFuel(const Group& g, const Species& sp, const Response& r,
                                       const std::array<int32_t, kStrata>& heights, double exponent);

}  // namespace zarn::kelvland
