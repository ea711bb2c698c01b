// cell_properties.cpp: the properties trees, hint lines and cohort panel data.
#include "cell_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cell_edit.h"
#include "map_views.h"

namespace zarn::kelvland {

namespace {

// Level names indexed 0..4; CoverName reads only entries 0..3, while Level also reaches "All" at
// index 4.
constexpr const char* kLevelNames[5] = {"None", "Low", "Medium", "High", "All"};
constexpr const char* kResourceNames[3] = {"Low", "Medium", "High"};
// Entry 0 is empty, so a species whose immature size is 0 shows "Size of immatures: " with nothing
// after it.
constexpr const char* kSizeNames[5] = {"", "Few", "Half", "Most", "All"};

// Formats into a 512-byte stack buffer; snprintf truncates anything longer, so every text built
// here is at most 511 characters.
std::string Printf(const char* format, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A number with thousands separators and `decimals` decimals.
std::string Thousands(double value, int decimals) {
    // Non-finite values (NaN, infinity) print as "0" rather than as whatever snprintf would write
    // for them.
    if (!std::isfinite(value)) return "0";
    std::string digits = Printf("%.*f", decimals, std::fabs(value));
    const size_t point = digits.find('.');
    const size_t integerEnd = point == std::string::npos ? digits.size() : point;
    std::string out;
    // Commas go before each digit whose remaining count is a multiple of three: 1234567.891 with 2
    // decimals gives "1234567.89", integerEnd 7, commas before i = 1 and 4, so "1,234,567.89".
    for (size_t i = 0; i < integerEnd; ++i) {
        if (i > 0 && (integerEnd - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    out += digits.substr(integerEnd);
    // The sign is taken from the rounded digits, so -0.004 with 2 decimals prints "0.00" and not
    // "-0.00".
    const bool negative = value < 0 && std::stod(digits) != 0;
    return negative ? "-" + out : out;
}

// Any level outside 0..4 prints as an empty string.
const char* Level(int level) { return level >= 0 && level <= 4 ? kLevelNames[level] : ""; }
const char* YesNo(bool on) { return on ? "Yes" : "No"; }

TreeNode Node(std::string text, std::vector<TreeNode> children = {}) { return {std::move(text), std::move(children)}; }

// A pool shows its state through PoolStateName, its declining flag as Yes/No and its age as
// "DTime".
TreeNode PoolNode(const char* name, const Pool& pool) {
    return Node(name, {Node(Printf("Size: %s", PoolStateName(pool.state))),
                       Node(Printf("Declinig: %s", YesNo(pool.declining != 0))), Node(Printf("DTime: %d", pool.age))});
}

// Model is not const because each cohort's size category draws random numbers, which
// CohortSizeCategory hands back afterwards. Plants are split at the group's maturation age: ages
// below it count as immature, that age and older as mature.
TreeNode GroupNode(Model& model, const Group& g) {
    const Species& sp = model.list.species[g.species];
    const int64_t imm = PlantsBelow(g.cohorts, g.maturationAge), mat = PlantsFrom(g.cohorts, g.maturationAge);
    TreeNode cohorts = Node(Printf("Cohorts: %d", int(g.cohorts.size())));
    for (const Cohort& c : g.cohorts) {
        const int size = CohortSizeCategory(model, g, c.count);
        cohorts.children.push_back(Node(Printf("Csize: %s (%s), Ay: %d , Ao: %d ", CoverName(size),
                                               Thousands(c.count, 0).c_str(), c.youngest, c.oldest)));
    }
    return Node(" " + sp.name,
                {Node(Printf("nSpecies: %d", int(g.species))), Node(Printf("SeedInput: %s", PoolStateName(g.seedInput))),
                 Node(Printf("Immature: %s (%s)", CoverName(CoverCategory(imm)), Thousands(double(imm), 0).c_str())),
                 Node(Printf("Mature: %s (%s)", CoverName(CoverCategory(mat)), Thousands(double(mat), 0).c_str())),
                 std::move(cohorts), Node("Pools", {PoolNode("Dormant", g.dormant), PoolNode("Active", g.active)})});
}

// "Mean, CV": the coefficient of variation in percent (0 for a mean of 0).
double Cv(const Trait& t) { return t.mean != 0 ? t.sd * 100 / t.mean : 0; }

// Short names of the time types; a value outside the enum gives "".
const char* TimeName(TimeType t) {
    switch (t) {
    case TimeType::Random: return "rand";
    case TimeType::Systematic: return "syst";
    case TimeType::Weibull: return "weib";
    case TimeType::Specified: return "speci";
    }
    return "";
}

const char* SpaceName(SpaceType t) {
    switch (t) {
    case SpaceType::Random: return "rand";
    case SpaceType::Systematic: return "syst";
    case SpaceType::Fuel: return "fuel";
    }
    return "";
}

const char* PropagationName(PropagationType t) {
    switch (t) {
    case PropagationType::Fuel: return "fuel";
    case PropagationType::Probability: return "prob";
    case PropagationType::Radius: return "radius";
    case PropagationType::Matrix: return "matrix";
    case PropagationType::All: return "all";
    case PropagationType::Hierarchy: return "hier";
    }
    return "";
}

// %.15g drops trailing zeros, so year 12 prints "12" and 12.5 prints "12.5".
std::string Number(double v) {
    std::string s = Printf("%.15g", v);
    return s;
}

}  // namespace

// Shares kLevelNames but stops at 3, so "All" is never returned; other values give "".
const char* CoverName(int category) { return category >= 0 && category <= 3 ? kLevelNames[category] : ""; }

// Pool and seed-input states have three names only; any other value gives "".
const char* PoolStateName(int state) {
    static constexpr const char* kNames[3] = {"None", "Low", "High"};
    return state >= 0 && state <= 2 ? kNames[state] : "";
}

TreeNode CellTree(Model& model, int32_t row, int32_t col) {
    const Cell& cell = model.land.cell(row, col);
    // A static cell gets a single node with no children. Row and column are shown counting from 1.
    if (cell.isStatic) return Node(Printf("Cell [%d, %d] is Static", row + 1, col + 1));
    TreeNode root = Node(Printf("Cell [%d, %d]", row + 1, col + 1));
    root.children.push_back(Node("Cota: " + Thousands(cell.elevation, 2)));
    TreeNode fuel = Node("Fuel");
    for (int d = 0; d < model.disturbances.count(); ++d) {
        TreeNode item = Node(model.disturbances.names[size_t(d)]);
        // One fuel amount per stratum for this disturbance, printed without decimals.
        const auto f = model.CellFuel(cell, d);
        for (int s = 0; s < kStrata; ++s)
            item.children.push_back(Node(Printf("Strata %d: %s", s, Thousands(f[size_t(s)], 0).c_str())));
        fuel.children.push_back(std::move(item));
    }
    // With no disturbances the Fuel node still appears, holding this placeholder line.
    if (model.disturbances.count() == 0) fuel.children.push_back(Node("List of Disturbance is nil"));
    root.children.push_back(std::move(fuel));
    TreeNode resources = Node("Resources");
    const StratumLevels levels = model.ResourceLevels(cell);
    for (int s = 0; s < kStrata; ++s)
        resources.children.push_back(Node(Printf("Strata %d: %s", s, kResourceNames[std::min<int>(levels[size_t(s)], 2)])));
    root.children.push_back(std::move(resources));
    // One child per group, in the cell's group order; each may draw and hand back random numbers.
    for (const Group& g : cell.groups) root.children.push_back(GroupNode(model, g));
    return root;
}

TreeNode SpeciesTree(const Model& model) {
    TreeNode root = Node(Printf("Species :%d", model.list.count()));
    for (int k = 0; k < model.list.count(); ++k) {
        const Species& sp = model.list.species[size_t(k)];
        TreeNode n = Node("Name: " + sp.name);
        auto add = [&](std::string text) { n.children.push_back(Node(std::move(text))); };
        add(Printf("Maduration Time: %d, Cv: %1.2f", int(sp.matureage.mean), Cv(sp.matureage)));
        add(Printf("LifeSpan: %d, Cv: %1.2f", int(sp.agemax.mean), Cv(sp.agemax)));
        add(Printf("Size of immatures: %s", sp.size <= 4 ? kSizeNames[sp.size] : ""));
        // The dormant-propagule line appears only for species with innate dormancy; the active
        // line always appears.
        if (sp.innateDormancy) add(Printf("Dormant Prop.: %d, %1.3f", int(sp.dormantLife.mean), sp.dormantLife.sd));
        add(Printf("Active Prop.: %d, %1.3f", int(sp.activeLife.mean), sp.activeLife.sd));
        add(Printf("Max Abund: %s", CoverName(sp.maxab)));
        add(Printf("Strata Mature %d", int(sp.matureStratum)));
        add(Printf("Strata Immature %d", int(sp.immatureStratum)));
        add(Printf("Fuel: %.2f", sp.fuel * 100));
        add(Printf("Canopy: %.2f", sp.canopy * 100));
        TreeNode tolerance = Node("Tolerance", {Node("Resurce Level: LOW MEDIUM HIGH")});
        const char* stages[3] = {"Germinant", "Immature", "Mature"};
        for (int st = 0; st < 3; ++st) {
            // Stages map to survival entries 1..3 (entry 0 is not shown); within a stage, entries
            // 0..2 are the low, medium and high resource levels shown under the header line.
            const auto& sw = sp.survival[size_t(st + 1)];
            tolerance.children.push_back(
                Node(Printf("%11s  : %3s  %3s    %3s", stages[st], YesNo(sw[0]), YesNo(sw[1]), YesNo(sw[2]))));
        }
        n.children.push_back(std::move(tolerance));
        n.children.push_back(Node("Germination Rate", {Node("Resurce Level: LOW MEDIUM HIGH"),
                                                        Node(Printf("              %6s  %6s  %6s", Level(sp.germ[0]),
                                                                    Level(sp.germ[1]), Level(sp.germ[2])))}));
        n.children.push_back(Node(
            "Dispersal",
            {Node(Printf("Short %s", CoverName(sp.sdisp))), Node(Printf("Medium %s", CoverName(sp.mdisp))),
             Node(Printf("Long %s", CoverName(sp.ldisp))), Node(Printf("Limit 1: %d", sp.l1)),
             Node(Printf("Limit 2: %d", sp.l2)), Node(Printf("Limit 3: %d", sp.l3)), Node(Printf("Wind: %.2f", sp.wind)),
             Node(Printf("Kdisp: %.2f, %.2f", sp.kdisp.mean, sp.kdisp.sd)),
             Node(Printf("Fecund: %d, %.2f", int(sp.fecund.mean), sp.fecund.sd)),
             Node(Printf("Fecund Fire: %d, %.2f", int(sp.fecundfire.mean), sp.fecundfire.sd)),
             Node(Printf("Fecund Masting: %d, %.2f", int(sp.fecundmast.mean), sp.fecundmast.sd)),
             Node(Printf("Fecund Masting Interval: %d, %.2f", int(sp.mastInterval.mean), sp.mastInterval.sd)),
             Node(Printf("Fecund Masting Initial: %d", sp.mastStart)),
             Node(Printf("Years to fecund masting %d", sp.mastCounter)),
             Node(Printf("R. Growth: %.2f, %.2f", sp.rgrowth.mean, sp.rgrowth.sd))}));
        if (!sp.responsePerDisturbance.empty()) {
            TreeNode responses = Node("Respose to distrubance:");
            // Bounded by both the disturbance count and the species' response count, so only
            // disturbances that have a response are listed.
            for (int d = 0; d < model.disturbances.count() && size_t(d) < sp.responsePerDisturbance.size(); ++d) {
                const Response& r = sp.responsePerDisturbance[size_t(d)];
                TreeNode item = Node(model.disturbances.names[size_t(d)],
                                     {Node(Printf("Seed broken: %s", Level(r.seedbroken))),
                                      Node(Printf("Prop. kill: %s", Level(r.propkill)))});
                if (!r.ranges.empty()) {
                    item.children.push_back(Node("Age Kill Respr Unaff. Age Respr."));
                    for (size_t i = 0; i < r.ranges.size(); ++i) {
                        const AgeRange& a = r.ranges[i];
                        const bool last = i + 1 == r.ranges.size();
                        // Every range but the last prints "< its own upper age"; the last prints
                        // ">= the previous range's upper age", or ">= 0" when it is the only
                        // range. Upper ages 5, 20 and a last range give "< 5", "< 20", ">= 20".
                        const int32_t limit = last ? (i > 0 ? r.ranges[i - 1].upperAge : 0) : a.upperAge;
                        item.children.push_back(Node(Printf(last ? ">=%3d  %6s  %6s  %6s  %d" : "< %3d  %6s  %6s  %6s  %d",
                                                            limit, Level(a.kill), Level(a.resprout),
                                                            Level(a.unaffected()), a.resproutAge)));
                    }
                }
                responses.children.push_back(std::move(item));
            }
            n.children.push_back(std::move(responses));
        }
        root.children.push_back(std::move(n));
    }
    return root;
}

TreeNode DisturbanceTree(const Model& model) {
    TreeNode root = Node(Printf("Diturbance :%d", model.disturbances.count()));
    for (int d = 0; d < model.disturbances.count(); ++d) {
        const Disturbance& x = model.disturbances.items[size_t(d)];
        std::string timeParams;
        // Each time type shows only the parameters it uses; for Weibull, intervalSd holds the
        // shape k.
        switch (x.time) {
        case TimeType::Random: timeParams = Printf("Prob: %.2f", x.probability); break;
        case TimeType::Systematic: timeParams = Printf("Mean: %d, Cv: %.2f", x.meanInterval, x.intervalSd); break;
        case TimeType::Weibull: timeParams = Printf("Mean: %d, k: %.2f", x.meanInterval, x.intervalSd); break;
        case TimeType::Specified: {
            timeParams = "years: ";
            // Years are joined with ", " and closed with a period: {1, 10.5} gives "years: 1,
            // 10.5.".
            for (size_t i = 0; i < x.years.size(); ++i) timeParams += (i ? ", " : "") + Number(x.years[i]);
            timeParams += ".";
            break;
        }
        }
        TreeNode time = Node("Time parameters", {Node(Printf("Type: %s %s", TimeName(x.time), timeParams.c_str())),
                                                 Node(Printf("First: %d", x.first)),
                                                 Node(x.last == -1 ? "Last: None" : Printf("Last: %d", x.last))});
        TreeNode space = Node("Space parameters", {Node(Printf("Type: %s", SpaceName(x.space)))});
        if (x.space == SpaceType::Random) {
            space.children.push_back(Node(Printf("Number: %d, Cv: %.2f", x.pointsMean, x.pointsSd)));
            space.children.push_back(Node(Printf("Around: %s", YesNo(x.around))));
        }
        TreeNode propagation = Node("Propagation parameters", {Node(Printf("Type: %s", PropagationName(x.propagation)))});
        if (x.propagation == PropagationType::Fuel)
            propagation.children.push_back(Node(Printf("Max %s cells: %1.0f, Cv: %.2f", "%", x.value, x.valueSd)));
        else if (x.propagation == PropagationType::Probability)
            propagation.children.push_back(Node(Printf("Prob: %.2f", x.value)));
        else if (x.propagation == PropagationType::Radius)
            propagation.children.push_back(Node(Printf("Radius: %1.0f", x.value)));
        std::string strata = "Stratum :[";
        bool any = false;
        // Only strata 1..4 are listed, although Reaches also accepts 0 and 5.
        for (int k = 1; k <= 4; ++k)
            if (x.Reaches(k)) {
                strata += Printf(" %d,", k);
                any = true;
            }
        // The trailing comma becomes the closing bracket: strata 1 and 3 give "Stratum :[ 1, 3]",
        // and no stratum gives "Stratum :[]".
        if (any) strata.back() = ']';
        else strata += "]";
        propagation.children.push_back(Node(strata));
        root.children.push_back(Node("Name: " + model.disturbances.names[size_t(d)],
                                     {std::move(time), std::move(space), std::move(propagation)}));
    }
    return root;
}

std::string GroupHintLine(const Model& model, const Group& g, bool formatted) {
    const Species& sp = model.list.species[g.species];
    // With formatted set, the name and labels are wrapped in <b> tags for a rich-text hint;
    // otherwise the items are separated by plain spaces.
    std::string line = formatted ? "<b>" + sp.name + " -</b>" : sp.name;
    auto item = [&](const char* label, const char* value) {
        line += formatted ? std::string(" <b>") + label + "</b> " + value : std::string(" ") + label + " " + value;
    };
    const int64_t imm = PlantsBelow(g.cohorts, g.maturationAge), mat = PlantsFrom(g.cohorts, g.maturationAge);
    // "Imm: None" appears only when the group has mature plants but no immature ones; a group with
    // neither shows no Imm or Mat item.
    if (imm > 0) item("Imm:", CoverName(CoverCategory(imm)));
    else if (mat > 0) item("Imm:", "None");
    if (mat > 0) item("Mat:", CoverName(CoverCategory(mat)));
    // Pools in state 0 are left out of the line.
    if (g.dormant.state != 0) item("Dorm:", PoolStateName(g.dormant.state));
    if (g.active.state != 0) item("Act:", PoolStateName(g.active.state));
    return line;
}

CohortPanelData CohortPanel(Model& model, const Group& g) {
    const Species& sp = model.list.species[g.species];
    CohortPanelData p;
    // Axis length is ceil(mean + SD) of the lifespan, clamped to 1..1e6, or 1 when not finite:
    // mean 80 and SD 12.3 give 93.
    const double a = std::ceil(sp.agemax.mean + sp.agemax.sd);
    p.axisMaximum = std::isfinite(a) ? int(std::clamp(a, 1.0, 1e6)) : 1;
    p.maturationAge = g.maturationAge;
    p.immatureStratum = sp.immatureStratum;
    p.matureStratum = sp.matureStratum;
    // One limit for each stratum from the immature one up to the one below the mature one, never
    // past kStrata: immature 1 and mature 3 give the limits of strata 1 and 2; equal strata give
    // none.
    for (int s = sp.immatureStratum; s < sp.matureStratum && s < kStrata; ++s)
        p.stratumLimits.push_back(sp.stratumAgeLimit[size_t(s)]);
    // Bar sizes come from CohortSizeCategory, whose random draws are undone, so drawing the panel
    // leaves the run's sequence unchanged.
    for (const Cohort& c : g.cohorts) p.bars.push_back({c.youngest, c.oldest, CohortSizeCategory(model, g, c.count)});
    p.activeState = g.active.state;
    p.dormantState = g.dormant.state;
    p.activeAge = g.active.age;
    p.dormantAge = g.dormant.age;
    return p;
}

std::vector<ResponseBand> ResponseBands(const Model& model, int species, int d) {
    std::vector<ResponseBand> bands;
    // An unknown species or a disturbance without a response yields no bands.
    if (species < 0 || species >= model.list.count()) return bands;
    const Species& sp = model.list.species[size_t(species)];
    if (d < 0 || size_t(d) >= sp.responsePerDisturbance.size()) return bands;
    int32_t from = 0;
    for (const AgeRange& r : sp.responsePerDisturbance[size_t(d)].ranges) {
        // Each band starts where the previous one ended; an open band, with no upper limit, has to
        // equal to from. Upper ages 5, 20 and no limit give 0–5, 5–20 and an open band starting at
        // 20.
        const bool open = r.upperAge == kNoLimit;
        bands.push_back({from, open ? from : r.upperAge, open, r.unaffected()});
        from = r.upperAge;
    }
    return bands;
}

}  // namespace zarn::kelvland
