// year.cpp: one simulated year of a Tamur landscape: ageing and death,
// maturation and replacement by waiting seedlings, vegetative spread, seed
// dispersal, recruitment from the seed banks and regrowth of burnt cells.
// Every pass walks x outer, y inner, and a cell changed earlier in a pass is
// seen changed by the cells after it.
#include <algorithm>
#include <cmath>

#include "engine/landscape.h"

namespace zarn::tamur {

namespace {

// The whole part of a coordinate that lies in 0 .. limit - 1, else -1.
int32_t Target(double v, int32_t limit) { return v > -1 && v < limit ? int32_t(v) : -1; }

}  // namespace

// Ages every seed-only or vegetated cell first. Spread, recruitment and regrowth then run only
// when a normal draw around maxcover_ (sd maxcover_ * cv_ / 100) exceeds the present cover. Cover
// is recomputed and each disturbance gets its year either way. Example: maxcover_ 80 and cv_ 10
// give sd 8, so a cover of 85 is passed only by draws above 85.
void Landscape::YearStep() {
    ++year;
    burntThisYear = 0;
    for (Cell& c : cells_)
        if (c.status == Status::Seed || c.vegetated()) AgeCell(c);
    const double drawn = rng.Normal(maxcover_, maxcover_ * cv_ / 100);
    if (drawn > cover) {
        for (int32_t x = 0; x < nc_; ++x)
            for (int32_t y = 0; y < nr_; ++y)
                if (cell(x, y).vegetated()) ExpandPlant(x, y);
        // Recruitment runs after all spreading and dispersal, so seeds dropped this year are
        // already in the banks it draws from.
        for (int32_t x = 0; x < nc_; ++x)
            for (int32_t y = 0; y < nr_; ++y) {
                const Cell& c = cell(x, y);
                // Only Seed, vegetated and Burnt cells recruit; a cell of any other status does
                // not, whatever its bank holds.
                if (c.hasSeeds() && (c.status == Status::Seed || c.vegetated() || c.status == Status::Burnt))
                    RecruitSeeds(x, y);
            }
        // Regrowth runs last, so a burnt cell has already had its chance in the recruitment pass
        // to take a seedling from its bank.
        for (int32_t x = 0; x < nc_; ++x)
            for (int32_t y = 0; y < nr_; ++y)
                if (cell(x, y).status == Status::Burnt) RegrowAfterFire(x, y);
    }
    // Cover is recomputed after the passes, so next year's comparison sees this year's growth and
    // losses.
    RecomputeCover();
    for (Disturbance& d : disturbances_) DisturbanceYear(d);
}

// Puts the waiting seedling in place of the plant, with the seedling's age and species. The new
// limit is a death limit when it enters as Mature and a maturation limit otherwise. Its fire count
// is drawn uniformly from 0 to the smaller of its age and the old plant's count. Example: seedling
// age 3 and plantFires 7 give Below(4), one of 0..3. RemoveSeedling comes last because the fire
// draw still reads seedlingAge.
void Landscape::TakeOverBySeedling(Cell& c, Status status) {
    const Species& s = species(c.seedlingSpecies);
    c.status = status;
    c.age = c.seedlingAge;
    c.species = c.seedlingSpecies;
    c.ageLimit = status == Status::Mature ? DeathLimit(s) : MaturationLimit(s);
    c.plantFires = uint16_t(rng.Below(std::min(c.seedlingAge, c.plantFires) + 1));
    RemoveSeedling(c);
}

// Runs once a year for each seed-only or vegetated cell. The seedling may die, then the plant may
// die and be replaced by its seedling or leave only the bank. The seedling may then take over as
// Mature, an Immature plant past its limit matures, and ages grow by one. Finally each seed cohort
// either expires or ages.
void Landscape::AgeCell(Cell& c) {
    if (c.hasSeedling()) {
        const Species& s = species(c.seedlingSpecies);
        // The seedling dies when its age reaches a fresh draw around its species' maximum age; the
        // draw is made anew each year.
        if (c.seedlingAge >= rng.Normal(s.maxAge, s.maxAgeSd)) RemoveSeedling(c);
    }
    if (c.vegetated()) {
        const Species& s = species(c.species);
        // An Immature plant is judged against a fresh draw of its maximum age every year, a Mature
        // one against the death limit fixed when it matured.
        const double limit = c.status == Status::Immature ? rng.Normal(s.maxAge, s.maxAgeSd) : c.ageLimit;
        if (c.age >= limit) {
            if (c.hasSeedling()) {
                // The seedling replaces the dead plant as Immature and keeps its own age.
                TakeOverBySeedling(c, Status::Immature);
            } else {
                // With no seedling the plant is gone; the cell keeps only its bank, and is a Seed
                // cell when the bank holds cohorts.
                c.age = c.ageLimit = c.plantFires = 0;
                c.species = 0;
                c.status = c.hasSeeds() ? Status::Seed : Status::Empty;
            }
        }
        // Tested again because the death step may have emptied the cell.
        if (c.vegetated()) {
            if (c.hasSeedling()) {
                const Species& w = species(c.seedlingSpecies);
                // A seedling whose age reaches a draw of its maturation age overtakes the standing
                // plant and enters straight as Mature.
                if (c.seedlingAge >= rng.Normal(w.matureAge, w.matureAgeSd)) TakeOverBySeedling(c, Status::Mature);
            }
            // A plant that just entered as Mature fails this test, so it is not matured twice. An
            // Immature plant whose age meets its maturation limit gets a death limit.
            if (c.status == Status::Immature && c.age >= c.ageLimit) {
                c.status = Status::Mature;
                c.ageLimit = DeathLimit(species(c.species));
            }
            // Older stops at 65535, so ages never wrap.
            c.age = Older(c.age);
            if (c.hasSeedling()) c.seedlingAge = Older(c.seedlingAge);
        }
    }
    // Walks the bank through a pointer to the link being read. An expired cohort is unlinked by
    // rewriting that link, and the walk stays on it; a kept cohort moves the pointer to its own
    // next.
    for (int32_t* link = &c.seedBank; *link >= 0;) {
        SeedCohort& k = pool_[size_t(*link)];
        const Species& s = species(k.species);
        // Each cohort expires when its age reaches a fresh draw around the species' seed
        // longevity.
        if (k.age >= rng.Normal(s.seedLongevity, s.seedLongevitySd)) {
            const int32_t gone = *link;
            *link = k.next;
            FreeCohort(gone);
        } else {
            k.age = Older(k.age);
            link = &k.next;
        }
    }
    // A Seed cell whose last cohort just expired becomes Empty.
    if (c.status == Status::Seed && !c.hasSeeds()) {
        c.status = Status::Empty;
        c.species = c.fuel = 0;
        c.age = c.plantFires = 0;
    }
}

void Landscape::ExpandPlant(int32_t x, int32_t y) {
    Cell& c = cell(x, y);
    const Species& s = species(c.species);
    const double r = rng.Normal(s.radialGrowth, s.radialGrowthSd);
    if (psize_ <= r * c.age) SpreadToNeighbour(x, y);
    if (c.status == Status::Mature) DisperseSeeds(x, y);
}

// The challenger takes the place of the competitor: more shade tolerant, or
// as tolerant and of a taller life form. No competitor (code 0) is always beaten.
bool Landscape::Wins(int competitor, int challenger) const {
    if (competitor == 0) return true;
    const Species& a = species(challenger);
    const Species& b = species(competitor);
    if (a.shadeTolerance != b.shadeTolerance) return a.shadeTolerance > b.shadeTolerance;
    // Equal tolerance and equal rank leave the competitor in place; tree and pinus share rank 3.
    return kLifeFormRank[a.lifeForm] > kLifeFormRank[b.lifeForm];
}

void Landscape::SpreadToNeighbour(int32_t x, int32_t y) {
    // One of the eight neighbours is picked at random; an off-grid pick does nothing, but the draw
    // is spent.
    const int k = rng.Below(8);
    const int32_t nx = x + kNeighbourDx[k], ny = y + kNeighbourDy[k];
    if (!Exists(nx, ny)) return;
    const Cell& source = cell(x, y);
    Cell& n = cell(nx, ny);
    switch (n.status) {
    case Status::Empty:
    case Status::Seed:
        // An empty or seed-only neighbour is taken at once as a one-year-old Immature plant of the
        // source species; its seed bank is left as it is.
        n.status = Status::Immature;
        n.age = 1;
        n.species = source.species;
        n.ageLimit = MaturationLimit(species(source.species));
        n.plantFires = 0;
        break;
    case Status::Immature:
    case Status::Mature:
        // An occupied neighbour is not replaced. The source can only become its waiting seedling,
        // and must beat the present seedling if there is one, else the plant itself.
        if (Wins(n.hasSeedling() ? n.seedlingSpecies : n.species, source.species)) {
            n.seedlingSpecies = source.species;
            n.seedlingAge = 1;
        }
        break;
    // Burnt, Static and any other statuses are not entered.
    default: break;
    }
}

// A Mature plant tries kSeedsPerYear[fecundity] seeds a year. Each seed gets a whole distance
// below the reach and survives with the probability of that distance's band. It flies in a
// direction drawn uniformly when windless and around the wind direction otherwise.
void Landscape::DisperseSeeds(int32_t x, int32_t y) {
    const uint8_t code = cell(x, y).species;
    const Species& s = species(code);
    double K = rng.Normal(s.dispersalK, s.dispersalKSd);
    // Wind-dispersed species have their decay constant cut by the wind level's fraction, so their
    // seeds decay less with distance: level 2 halves K.
    if (s.windFraction != 0) K -= K * kWindReduction[wi_];
    const int n = kSeedsPerYear[s.fecundity];
    const double L1 = s.limit1, L2 = s.limit2;
    // Without a medium band (both limits 0) nothing decays between them.
    const double farDecay = L2 > 0 ? std::exp(-K * (L2 - L1) / L2) : 1.0;
    const double pFar = kDispersalProbability[s.longDispersal] * farDecay;
    // Without a third limit the seeds fly no farther than the second.
    const int32_t reach = s.limit3 >= 0 ? s.limit3 : (s.limit2 < 2147483647 ? s.limit2 + 1 : s.limit2);
    const bool windless = wi_ == 0 || s.windFraction == 0;
    for (int i = 0; i < n; ++i) {
        // d is a whole number of metres in 0..reach - 1.
        const double d = rng.Below(reach);
        double p;
        if (d <= L1)
            p = kDispersalProbability[s.shortDispersal];
        else if (d <= L2)
            p = kDispersalProbability[s.mediumDispersal] * std::exp(-K * (d - L1) / L2);
        else
            p = pFar;
        if (rng.Uniform() >= p) continue;
        // Angle 0 moves toward smaller y and pi/2 toward larger x, as the sin and cos below apply
        // it.
        const double a = windless ? rng.Uniform() * 2 * kPi : rng.Normal(0, kWindSpread[wi_]) + kWindAngle[wd_];
        const double cells = d / psize_;
        // Target cuts the offset plus 0.5 to a whole cell; a seed whose target lies off the grid
        // is lost.
        const int32_t tx = Target(x + std::sin(a) * cells + 0.5, nc_);
        const int32_t ty = Target(y - std::cos(a) * cells + 0.5, nr_);
        if (tx < 0 || ty < 0) continue;
        Cell& t = cell(tx, ty);
        // Static cells take no seeds.
        if (t.status != Status::Static) AddSeedCohort(t, code);
    }
}

bool Landscape::HasBurntNeighbour(int32_t x, int32_t y) const {
    for (int k = 0; k < 8; ++k) {
        const int32_t nx = x + kNeighbourDx[k], ny = y + kNeighbourDy[k];
        // Neighbours off the grid count as unburnt.
        if (Exists(nx, ny) && cell(nx, ny).status == Status::Burnt) return true;
    }
    return false;
}

// Picks one cohort of the bank by a weighted draw. If a second draw passes its weight and it beats
// the occupant, it becomes the plant of a Seed cell or the waiting seedling of an occupied or
// burnt cell, and it leaves the bank.
void Landscape::RecruitSeeds(int32_t x, int32_t y) {
    Cell& c = cell(x, y);
    const bool burntNear = HasBurntNeighbour(x, y);
    weights_.clear();
    cohortAt_.clear();
    double wmax = 0;
    for (int32_t i = c.seedBank; i >= 0; i = pool_[size_t(i)].next) {
        const SeedCohort& k = pool_[size_t(i)];
        const Species& s = species(k.species);
        // A species whose seeds live no year has no weight.
        const double w = s.seedLongevity > 0 ? std::exp(-2.3 * k.age / s.seedLongevity) : 0.0;
        weights_.push_back(w);
        cohortAt_.push_back(i);
        wmax = std::max(wmax, w);
    }
    double sum = 0;
    for (size_t j = 0; j < weights_.size(); ++j) {
        const Species& s = species(pool_[size_t(cohortAt_[j])].species);
        double& w = weights_[j];
        // Next to a burnt cell, a recruiter species gets full weight with its level's probability;
        // that uniform draw is made only there. Otherwise medium shade tolerance moves a weight
        // halfway to the bank's largest unadjusted weight, and high tolerance lifts it to that
        // largest.
        if (burntNear && rng.Uniform() < kLevelProbability[s.recruiter])
            w = 1;
        else if (s.shadeTolerance == 2)
            w += (wmax - w) / 2;
        else if (s.shadeTolerance == 3)
            w = wmax;
        sum += w;
    }
    // Roulette choice picks the first cohort whose running sum reaches the threshold. chosen
    // starts at the last index, which holds if rounding leaves the sum short. With all weights 0
    // the first cohort is chosen and the next test rejects it.
    const double threshold = rng.Uniform() * sum;
    size_t chosen = weights_.size() - 1;
    double running = 0;
    for (size_t j = 0; j < weights_.size(); ++j) {
        running += weights_[j];
        if (running >= threshold) {
            chosen = j;
            break;
        }
    }
    // The chosen cohort germinates only with a probability equal to its weight; a weight of 0
    // never does.
    if (!(rng.Uniform() < weights_[chosen])) return;
    const int32_t node = cohortAt_[chosen];
    const uint8_t code = pool_[size_t(node)].species;
    // On an occupied or burnt cell the cohort must beat the waiting seedling, or the plant when
    // there is none; a Seed cell takes it unopposed.
    if (c.status != Status::Seed && !Wins(c.hasSeedling() ? c.seedlingSpecies : c.species, code)) return;
    // Take the cohort out of the seed bank.
    for (int32_t* link = &c.seedBank; *link >= 0; link = &pool_[size_t(*link)].next)
        if (*link == node) {
            *link = pool_[size_t(node)].next;
            FreeCohort(node);
            break;
        }
    if (c.status == Status::Seed) {
        c.status = Status::Immature;
        c.species = code;
        c.age = 1;
        c.ageLimit = MaturationLimit(species(code));
        c.plantFires = 0;
    } else {
        // The occupant stays, and the cohort becomes its one-year-old seedling, replacing any
        // earlier one.
        c.seedlingSpecies = code;
        c.seedlingAge = 1;
    }
}

// Settles a burnt cell. The old plant resprouts if it can; else the seedling that survived takes
// its place; else the cell falls back to its seed bank.
void Landscape::RegrowAfterFire(int32_t x, int32_t y) {
    Cell& c = cell(x, y);
    int32_t fires = 0;
    if (c.hasSeedling()) {
        // The seedling's fire count is drawn in 0..min(age, plantFires), and each fire cuts its
        // survival by a factor exp(-0.1). Example: 3 fires and a high resprouter give 0.74 * 0.75,
        // about 0.56.
        fires = rng.Below(std::min(c.seedlingAge, c.plantFires) + 1);
        const double p = std::exp(-0.1 * fires) * kLevelProbability[species(c.seedlingSpecies).resprouter];
        if (!(p > rng.Uniform())) RemoveSeedling(c);
    }
    // A burnt cell without a plant has nothing to resprout, but the draw is made.
    const double resprout =
        c.species ? std::exp(-0.1 * c.plantFires) * kLevelProbability[species(c.species).resprouter] : 0.0;
    if (resprout > rng.Uniform()) {
        const Species& s = species(c.species);
        // A resprouting plant keeps its age and returns as Immature, with its limit pushed back by
        // 0.88 * matureAge^0.47, rounded. Example: matureAge 10 gives about 2.95 * 0.88 ≈ 2.6, so
        // the limit grows by 3.
        c.ageLimit = WholeAge(std::pow(double(s.matureAge), 0.47) * 0.88 + c.ageLimit + 0.5);
        c.status = Status::Immature;
    } else if (c.hasSeedling()) {
        const Species& s = species(c.seedlingSpecies);
        c.status = Status::Immature;
        c.age = c.seedlingAge;
        c.species = c.seedlingSpecies;
        // The seedling gets a fresh maturation limit with the same delay added, and keeps the fire
        // count drawn above.
        c.ageLimit = WholeAge(std::pow(double(s.matureAge), 0.47) * 0.88 + MaturationLimit(s) + 0.5);
        c.plantFires = uint16_t(fires);
        RemoveSeedling(c);
    } else {
        // With neither plant nor seedling left, the cell becomes Seed or Empty according to its
        // bank.
        c.age = c.ageLimit = 0;
        c.species = 0;
        c.status = c.hasSeeds() ? Status::Seed : Status::Empty;
    }
}

}  // namespace zarn::tamur
