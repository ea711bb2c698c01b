// dialog_forms_test.cpp: the species and disturbance dialogs' fields without
// a display: numbers as typed, the keys fields take, the checks of OK, the
// lists built through the construction functions (on the host's own
// services) and read back, the limits' order and the dispersal preview.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "library/host_services.h"
#include "plugin/dialog_forms.h"
#include "plugin/dialog_texts.h"
#include "plugin/plugin_services.h"
#include "plugin/plugin_values.h"

using namespace zarn;
using namespace zarn::tamur;

namespace {

class DialogForms : public ::testing::Test {
protected:
    // Each test installs the host's services first, so plugin::NewList and the Host* builders used
    // below work.
    void SetUp() override { plugin::KeepServices(HostServices()); }
};

const MatrixBase* Field(const List& list, const char* name) {
    // FindField numbers fields from 1; a result of 0 or less means the name is absent.
    const int32_t at = list.FindField(name);
    return at > 0 ? list.GetField(at) : nullptr;
}

std::vector<std::string> FieldNames(const List& list) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= list.FieldCount(); ++i) names.push_back(list.GetFieldName(i));
    return names;
}

// The cells of a field row by row, numbers with up to three decimals.
std::string Cells(const List& list, const char* name) {
    // A missing field reads "(none)". Otherwise a rows x cols prefix is followed by each cell, row
    // by row: numbers through %g, text as it is.
    const MatrixBase* m = Field(list, name);
    if (!m) return "(none)";
    std::string s = std::to_string(m->rows()) + "x" + std::to_string(m->cols()) + ":";
    for (int32_t r = 1; r <= m->rows(); ++r)
        for (int32_t c = 1; c <= m->cols(); ++c)
            s += " " + (IsMatrix(m) ? Shown("%g", GetValue(m, r, c)) : GetText(m, r, c));
    return s;
}

std::string ColumnNames(const List& list, const char* name) {
    const MatrixBase* m = Field(list, name);
    std::string s;
    for (int32_t c = 1; m && c <= m->cols(); ++c) s += (c > 1 ? "," : "") + m->GetColName(c);
    return s;
}

// A refusal in one line: "info 20 [Name]" or "error 501 [wind] [(0 <= wind <= 100)]",
// then the field, its page and the cell selected.
std::string Describe(const Refusal& r) {
    // The second text is added only for errors, and the cell only when a grid cell was selected
    // (row 0 or more).
    std::string s = (r.info ? "info " : "error ") + std::to_string(r.number) + " [" + r.first + "]";
    if (!r.info) s += " [" + r.second + "]";
    s += " " + r.field + " page " + std::to_string(r.page);
    if (r.row >= 0) s += " cell " + std::to_string(r.row) + "," + std::to_string(r.column);
    return s;
}

SpeciesForm CompleteSpecies() {
    // These are the fewest fields CheckSpecies needs. The rest keep SpeciesForm's defaults, such
    // as the limits 10 and 100 that the built list shows.
    SpeciesForm f;
    f.name = "oak";
    f.fuel = "5";
    f.fuelCv = "20";
    f.seedlong = "10";
    f.maxage = "60";
    f.matureage = "12";
    f.matureageCv = "10.5";
    f.shadetol = 2;
    return f;
}

}  // namespace

// ParseDecimal accepts digits with at most one point, surrounding spaces and a trailing point. It
// refuses a comma, an exponent, inf, a lone point and empty text.
TEST_F(DialogForms, NumbersAreReadWithAPointWhateverTheLocale) {
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {{"12.5", true, 12.5}, {" 3 ", true, 3},   {"12.", true, 12},   {"0.25", true, 0.25},
                 {"", false, 0},       {"1,5", false, 0},  {"1.2.3", false, 0}, {"abc", false, 0},
                 {"1e3", false, 0},    {"inf", false, 0},  {".", false, 0}};
    for (const auto& c : cases) {
        double x = -1;
        EXPECT_EQ(ParseDecimal(c.text, x), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(x, c.value) << c.text;
        }
    }
    // StepDecimal moves by 0.1 and shows two decimals (2 becomes 2.10, 0 becomes -0.10). Text that
    // is no number becomes "0".
    EXPECT_EQ(StepDecimal("2", true), "2.10");
    EXPECT_EQ(StepDecimal("0", false), "-0.10");
    EXPECT_EQ(StepDecimal("x", true), "0");
    EXPECT_EQ(StepDecimal("", false), "0");
}

TEST_F(DialogForms, FieldsTakeOnlyTheirKeys) {
    const struct {
        KeySet keys;
        const char* accepted;
        const char* refused;
    } cases[] = {{KeySet::Digits, "0123456789\b\r", ".-,ae "},
                 {KeySet::Decimal, "0123456789.\b\r", "-,e "},
                 {KeySet::Any, "0a.-, \b", ""}};
    for (const auto& c : cases) {
        // Digits accepts digits, backspace and return; Decimal adds the point; Any accepts every
        // key listed.
        for (const char* k = c.accepted; *k; ++k) EXPECT_TRUE(KeyAccepted(c.keys, *k)) << int(c.keys) << " " << *k;
        for (const char* k = c.refused; *k; ++k) EXPECT_FALSE(KeyAccepted(c.keys, *k)) << int(c.keys) << " " << *k;
    }
    // The first time value takes a decimal point only as a probability.
    DisturbanceForm d;
    // time1 is a probability under the default time type and accepts a point; under Weibull it
    // takes digits only.
    EXPECT_EQ(DisturbanceKeys(d, &DisturbanceForm::time1), KeySet::Decimal);
    d.ttype = kTimeWeib;
    EXPECT_EQ(DisturbanceKeys(d, &DisturbanceForm::time1), KeySet::Digits);
    EXPECT_EQ(DisturbanceKeys(d, &DisturbanceForm::first), KeySet::Digits);
    EXPECT_EQ(DisturbanceKeys(d, &DisturbanceForm::maps), KeySet::Any);
    EXPECT_EQ(TableKeys(true, 2), KeySet::Decimal);
    EXPECT_EQ(TableKeys(true, 0), KeySet::Digits);
    EXPECT_EQ(TableKeys(false, 1), KeySet::Digits);
}

// Each case breaks CompleteSpecies in one way, and the refusal names the first faulty field in the
// check's order. So fuel comes before maxage, and page 0's shade tolerance before page 1's kdisp.
// info 20 marks an empty field; error 501 marks a value that is no number or lies out of range.
TEST_F(DialogForms, SpeciesOkRefusesTheFirstFaultyField) {
    using Change = std::function<void(SpeciesForm&)>;
    const struct {
        const char* what;
        Change change;
        const char* want;
    } cases[] = {
        {"no name", [](SpeciesForm& f) { f.name = " "; }, "info 20 [Name] EditName page 0"},
        {"no rgrowth CV", [](SpeciesForm& f) { f.rgrowthCv.clear(); }, "info 20 [Cv RGrowth] EditRGrowthCv page 0"},
        {"no fuel, no maxage", [](SpeciesForm& f) { f.fuel.clear(), f.maxage.clear(); }, "info 20 [fuel] EditFuel page 0"},
        {"no matureage CV", [](SpeciesForm& f) { f.matureageCv.clear(); }, "info 20 [CV] EditMatureAgeCv page 0"},
        {"no shade tolerance", [](SpeciesForm& f) { f.shadetol = -1, f.kdisp.clear(); }, "info 20 [ShadeTol] ComboBoxShadeTol page 0"},
        {"no kdisp", [](SpeciesForm& f) { f.kdisp.clear(); }, "info 20 [Kdisp] EditKdisp page 1"},
        {"no wind", [](SpeciesForm& f) { f.wind.clear(); }, "info 20 [Wind] EditWind page 1"},
        {"kdisp CV no number", [](SpeciesForm& f) { f.kdispCv = "a"; }, "error 501 [CV] [a number, with \".\" for decimals] EditKdispCv page 1"},
        {"pasted rgrowth", [](SpeciesForm& f) { f.rgrowth = "1.2.3"; }, "error 501 [RGrowth] [a number, with \".\" for decimals] EditRGrowth page 0"},
        {"empty limit", [](SpeciesForm& f) { f.l2.clear(); }, "error 501 [Limit 2] [a number, with \".\" for decimals] EditL2 page 1"},
        {"third limit no number", [](SpeciesForm& f) { f.noLimit3 = false, f.l3.clear(); }, "error 501 [Limit 3] [a number, with \".\" for decimals] EditL3 page 1"},
        {"mature after max age", [](SpeciesForm& f) { f.matureage = "50", f.maxage = "40"; }, "error 501 [matureage] [(matureage<= maxage)] EditMatureAge page 0"},
        {"wind above 100", [](SpeciesForm& f) { f.wind = "100.5"; }, "error 501 [wind] [(0 <= wind <= 100)] EditWind page 1"},
    };
    for (const auto& c : cases) {
        SpeciesForm f = CompleteSpecies();
        c.change(f);
        Refusal r;
        // CheckSpecies returns true when it refuses, filling the Refusal.
        ASSERT_TRUE(CheckSpecies(f, r)) << c.what;
        EXPECT_EQ(Describe(r), c.want) << c.what;
    }
    Refusal r;
    EXPECT_FALSE(CheckSpecies(CompleteSpecies(), r));
    SpeciesForm f = CompleteSpecies();
    // The boundaries themselves pass: matureage equal to maxage, and wind at exactly 100.
    f.matureage = f.maxage = "40";
    f.wind = "100";
    // With "No Limit 3" ticked the third limit is not read, whatever its box holds.
    f.l3 = "";
    EXPECT_FALSE(CheckSpecies(f, r));
}

// BuildSpecies returns 0 and a list with fields in a fixed order. Menu indices become words (recr
// 4 is all, lform 3 is pinus, shadetol 2 is high, fecund 0 is no). A value and its CV share a 1 by
// 2 field, and limits has a third column only when the third limit is kept.
TEST_F(DialogForms, SpeciesListIsWhatSpeciesBuildsWithTheThirdLimitKept) {
    SpeciesForm f = CompleteSpecies();
    f.recr = 4;
    f.lform = 3;
    f.sdisp = 3;
    f.fecund = 0;
    f.rgrowth = "1.5";
    f.kdisp = "2.25";
    f.kdispCv = "5";
    f.wind = "12.5";
    f.mature = {10, 20, 30};
    f.immature = {40, 50, 60};
    for (bool third : {false, true}) {
        f.noLimit3 = !third;
        f.l3 = third ? "150" : "0";
        std::unique_ptr<List> made;
        ASSERT_EQ(BuildSpecies(f, made), 0);
        ASSERT_TRUE(made);
        EXPECT_EQ(FieldNames(*made), (std::vector<std::string>{"name", "recr", "respr", "fuel", "seedlong", "maxage",
                                                                "matureage", "lform", "shadetol", "sdisp", "mdisp",
                                                                "ldisp", "kdisp", "limits", "fecund", "wind",
                                                                "rgrowth", "col"}));
        EXPECT_EQ(Cells(*made, "name"), "1x1: oak");
        EXPECT_EQ(Cells(*made, "recr"), "1x1: all");
        EXPECT_EQ(Cells(*made, "lform"), "1x1: pinus");
        EXPECT_EQ(Cells(*made, "shadetol"), "1x1: high");
        EXPECT_EQ(Cells(*made, "fecund"), "1x1: no");
        EXPECT_EQ(Cells(*made, "fuel"), "1x2: 5 20");
        EXPECT_EQ(Cells(*made, "matureage"), "1x2: 12 10.5");
        EXPECT_EQ(Cells(*made, "kdisp"), "1x2: 2.25 5");
        EXPECT_EQ(Cells(*made, "rgrowth"), "1x2: 1.5 0");
        EXPECT_EQ(Cells(*made, "wind"), "1x1: 12.5");
        EXPECT_EQ(Cells(*made, "limits"), third ? "1x3: 10 100 150" : "1x2: 10 100");
        // col is 3 by 2, each row pairing a mature entry with an immature one.
        EXPECT_EQ(Cells(*made, "col"), "3x2: 10 40 20 50 30 60");
        EXPECT_EQ(ColumnNames(*made, "col"), "Mature,Immature");

        // Read back, the list fills the same fields.
        SpeciesForm back;
        // Loading back writes CVs, kdisp and wind with three decimals, while whole values stay
        // bare. A two-column limits field sets noLimit3 and leaves l3 at "0".
        LoadSpecies(*made, back);
        EXPECT_EQ(back.name, "oak");
        EXPECT_EQ(back.recr, 4);
        EXPECT_EQ(back.lform, 3);
        EXPECT_EQ(back.shadetol, 2);
        EXPECT_EQ(back.fecund, 0);
        EXPECT_EQ(back.fuel + " " + back.fuelCv, "5 20.000");
        EXPECT_EQ(back.matureage + " " + back.matureageCv, "12 10.500");
        EXPECT_EQ(back.kdisp + " " + back.kdispCv + " " + back.wind, "2.250 5.000 12.500");
        EXPECT_EQ(back.noLimit3, !third);
        EXPECT_EQ(back.l1 + " " + back.l2 + " " + back.l3, third ? "10 100 150" : "10 100 0");
        EXPECT_EQ(back.mature, f.mature);
        EXPECT_EQ(back.immature, f.immature);
    }
    // What `species` itself refuses keeps its message.
    f.fuel = "12";
    std::unique_ptr<List> made;
    EXPECT_EQ(BuildSpecies(f, made), 501);
}

TEST_F(DialogForms, SpeciesListFieldsThatAreMissingOrUnreadableKeepTheirContent) {
    auto list = plugin::NewList();
    plugin::ListAdd(*list, "name", plugin::HostText("elm"));
    plugin::ListAdd(*list, "lform", plugin::HostText("grass"));  // no entry of the list
    plugin::ListAdd(*list, "fuel", plugin::HostText("x"));       // text where a number belongs
    plugin::ListAdd(*list, "limits", plugin::HostMatrix(1, 3, {5, 50, 80}));
    SpeciesForm f;
    // LoadSpecies reads field by field. A text with no matching entry (grass as life form) or text
    // in a number field keeps the form's default, and absent fields are left alone.
    LoadSpecies(*list, f);
    const SpeciesForm defaults;
    EXPECT_EQ(f.name, "elm");
    EXPECT_EQ(f.lform, defaults.lform);
    EXPECT_EQ(f.fuel, defaults.fuel);
    EXPECT_EQ(f.kdisp, defaults.kdisp);
    EXPECT_EQ(f.mature, defaults.mature);
    // A three-column limits field clears noLimit3 and fills all three limits.
    EXPECT_FALSE(f.noLimit3);
    EXPECT_EQ(f.l1 + " " + f.l2 + " " + f.l3, "5 50 80");
}

// changed names the limit just edited (1 to 3). The others move to keep L1 ≤ L2 ≤ L3, except that
// an L3 of 0 is never moved and an L1 of 0 moves nothing.
TEST_F(DialogForms, LimitsStayInOrderWhileEdited) {
    const struct {
        int changed;
        const char *l1, *l2, *l3, *want;
    } cases[] = {
        {1, "150", "100", "120", "150 150 150"},  // raises L2 and a non-zero L3
        {1, "150", "100", "0", "150 150 0"},
        {1, "0", "100", "120", "0 100 120"},      // 0 changes nothing
        {2, "10", "5", "120", "5 5 120"},         // lowers L1
        {2, "10", "200", "120", "10 200 200"},    // raises a non-zero L3
        {2, "10", "200", "0", "10 200 0"},
        {3, "50", "100", "30", "30 30 30"},       // lowers both
        {3, "50", "100", "0", "50 100 0"},
    };
    for (const auto& c : cases) {
        std::string l1 = c.l1, l2 = c.l2, l3 = c.l3;
        KeepLimitsInOrder(c.changed, l1, l2, l3);
        EXPECT_EQ(l1 + " " + l2 + " " + l3, c.want) << c.changed << ": " << c.l1 << " " << c.l2 << " " << c.l3;
    }
}

// With the default limits 10 and 100 and K of 2, the curve is flat at 0.75 up to 10 m and falls as
// 0.75·exp(-2(d-10)/100) up to 100 m. Beyond that it stays at 0.75·e^-1.8. There are 480 points
// 0.25 m apart, the last at 119.75.
TEST_F(DialogForms, DispersalPreviewFollowsTheSeedArrivalOfTheModel) {
    SpeciesForm f;
    f.sdisp = f.mdisp = f.ldisp = 3;
    const DispersalPreview p = PreviewDispersal(f);
    ASSERT_EQ(p.distance.size(), 480u);
    EXPECT_DOUBLE_EQ(p.distance.back(), 119.75);
    EXPECT_TRUE(p.wind.empty());
    EXPECT_EQ(p.low, p.high);  // no CV: one curve
    for (size_t i = 0; i < p.distance.size(); ++i) {
        const double d = p.distance[i];
        const double want = d <= 10 ? 0.75 : d <= 100 ? 0.75 * std::exp(-2 * (d - 10) / 100) : 0.75 * std::exp(-1.8);
        EXPECT_NEAR(p.low[i], want, 1e-12) << d;
    }
    // A CV spreads the curves, wind adds the third; a far third limit stays bounded.
    f.kdispCv = "50";
    f.wind = "10";
    f.landscapeWind = 2;
    f.noLimit3 = false;
    f.l3 = "999999999";
    // A third limit this far away coarsens the spacing so the points stay within
    // kMaxPreviewPoints. Beyond L2 each curve is 0.75·exp(-K·0.9), where 0.9 = (100-10)/100.
    const DispersalPreview q = PreviewDispersal(f);
    EXPECT_LE(q.distance.size(), size_t(kMaxPreviewPoints));
    EXPECT_EQ(q.wind.size(), q.distance.size());
    const size_t far = 1;  // every 500 000 m: the second point lies beyond L2
    EXPECT_NEAR(q.low[far], 0.75 * std::exp(-1.0 * 0.9), 1e-12);   // K = 2 - 1
    EXPECT_NEAR(q.high[far], 0.75 * std::exp(-3.0 * 0.9), 1e-12);  // K = 2 + 1
    EXPECT_NEAR(q.wind[far], 0.75 * std::exp(-1.0 * 0.9), 1e-12);  // K = 2 - 2 x 0.5
    // Texts that are no numbers count 0.
    f.kdisp = "x";
    f.l2 = "";
    f.noLimit3 = true;
    // kdisp and l2 both count as 0, and with no third limit no point is produced.
    EXPECT_TRUE(PreviewDispersal(f).distance.empty());
}

// RowsOfCount takes a positive whole number as the row count, capped at kMaxTableRows, and gives 1
// for anything else. The text is rewritten to the count it used.
TEST_F(DialogForms, CountFieldsGiveTheirRowsOrOne) {
    const struct {
        const char* count;
        int rows;
        const char* shown;
    } cases[] = {{"3", 3, "3"},     {"0", 1, "1"},  {"", 1, "1"},     {"2.5", 1, "1"},
                 {"abc", 1, "1"},   {"-2", 1, "1"}, {"99999999", kMaxTableRows, "10000"}};
    for (const auto& c : cases) {
        std::string count = c.count;
        EXPECT_EQ(RowsOfCount(count), c.rows) << c.count;
        EXPECT_EQ(count, c.shown) << c.count;
    }
    DisturbanceForm f;
    f.points = "4";
    FitLocations(f);  // only the "syst" space type has locations
    EXPECT_EQ(f.locations.size(), 1u);
    // Under the systematic space type, FitLocations resizes the location grid to the points count.
    f.stype = kSpaceSyst;
    FitLocations(f);
    EXPECT_EQ(f.locations.size(), 4u);
    f.ptype = kPropHier;
    // A level count of 0 is treated like any invalid count: one level, with the text rewritten to
    // "1".
    f.levelCount = "0";
    FitLevels(f);
    EXPECT_EQ(f.levels.size(), 1u);
    EXPECT_EQ(f.levelCount, "1");
}

// LayoutOf derives from the three type indices which controls show and which label each variable
// field takes. The default random time hides the second time field, and the fuel space type hides
// the around box.
TEST_F(DialogForms, DisturbanceTypesDecideWhatIsShown) {
    DisturbanceForm f;
    DisturbanceLayout l = LayoutOf(f);
    EXPECT_EQ(l.time1Label, 10);
    EXPECT_FALSE(l.time2);
    EXPECT_TRUE(l.pointsCv && l.around && !l.locations && !l.levels && !l.maps && l.valueLabel == 0);
    f.ttype = kTimeSyst;
    f.stype = kSpaceSyst;
    f.ptype = kPropProb;
    l = LayoutOf(f);
    EXPECT_EQ(l.time1Label, 13);
    EXPECT_STREQ(l.time2Label, "Cv:");
    EXPECT_TRUE(l.time2 && l.locations && l.around && !l.pointsCv);
    EXPECT_EQ(l.valueLabel, 10);
    f.ttype = kTimeWeib;
    f.stype = kSpaceFuel;
    f.ptype = kPropRadius;
    l = LayoutOf(f);
    EXPECT_EQ(l.time1Label, 14);
    EXPECT_STREQ(l.time2Label, "K:");
    EXPECT_TRUE(l.pointsCv && !l.around && !l.locations);
    EXPECT_EQ(l.valueLabel, 11);
    f.ptype = kPropHier;
    EXPECT_TRUE(LayoutOf(f).levels);
    // Under hierarchical propagation the level count shows and the single value field hides.
    EXPECT_TRUE(DisturbanceFieldShown(f, &DisturbanceForm::levelCount));
    EXPECT_FALSE(DisturbanceFieldShown(f, &DisturbanceForm::value));
    f.ptype = kPropMatrix;
    EXPECT_TRUE(LayoutOf(f).maps);
}

// Each case starts from probability 0.5 and breaks one field. info 1 marks an empty field and
// error 501 a bad value, and grid refusals add the cell as row,column counted from 0.
TEST_F(DialogForms, DisturbanceOkRefusesTheFirstFaultyField) {
    using Change = std::function<void(DisturbanceForm&)>;
    const struct {
        const char* what;
        Change change;
        const char* want;
    } cases[] = {
        {"no probability", [](DisturbanceForm& f) { f.time1.clear(); }, "info 1 [tpar] EditTime1 page 0"},
        {"probability above 1", [](DisturbanceForm& f) { f.time1 = "1.5"; }, "error 501 [prob] [(0<= prob <=1)] EditTime1 page 0"},
        {"no first year", [](DisturbanceForm& f) { f.first.clear(); }, "info 1 [first] EditFirst page 0"},
        {"systematic time needs its CV",
         [](DisturbanceForm& f) { f.ttype = kTimeSyst, f.time1 = "5", f.time2.clear(); }, "info 1 [tpar 2] EditTime2 page 0"},
        {"pasted CV", [](DisturbanceForm& f) { f.pointsCv = "1,5"; }, "error 501 [sn CV] [a number, with \".\" for decimals] EditPointsCv page 0"},
        {"propagation probability", [](DisturbanceForm& f) { f.ptype = kPropProb, f.value = "2"; }, "error 501 [prob] [(0<= prob <=1)] EditValue page 0"},
        {"no radius", [](DisturbanceForm& f) { f.ptype = kPropRadius; }, "info 1 [ppar] EditValue page 0"},
        {"no maps", [](DisturbanceForm& f) { f.ptype = kPropMatrix; }, "info 1 [Maps] EditMaps page 0"},
        {"empty location cell",
         [](DisturbanceForm& f) { f.stype = kSpaceSyst, f.points = "2", f.locations = {{"1", "2"}}; }, "info 1 [loc] GridLocations page 0 cell 1,0"},
        {"level probability",
         [](DisturbanceForm& f) { f.ptype = kPropHier, f.levels = {{"2", "2", "1.5"}}; }, "error 501 [prob] [(0<= prob <=1)] GridLevels page 0 cell 0,2"},
        {"empty level cell", [](DisturbanceForm& f) { f.ptype = kPropHier, f.levels = {{"2", "", "1"}}; }, "info 1 [ppar] GridLevels page 0 cell 0,1"},
    };
    for (const auto& c : cases) {
        DisturbanceForm f;
        f.time1 = "0.5";
        c.change(f);
        Refusal r;
        ASSERT_TRUE(CheckDisturbance(f, r)) << c.what;
        EXPECT_EQ(Describe(r), c.want) << c.what;
    }
    DisturbanceForm f;
    f.time1 = "0.5";
    f.pointsCv.clear();
    f.stype = kSpaceSyst;  // its CV is hidden
    f.locations = {{"3", "4"}};
    Refusal r;
    // The form passes although its points CV is empty.
    EXPECT_FALSE(CheckDisturbance(f, r));
}

// In every case here the same nine fields are written, and unused ones hold placeholders (loc 1x1
// 0, ppar 0). Fuel space writes around as FALSE whatever the box holds. Levels carry the column
// names x,y,p, and map names split on commas and spaces into one text row.
TEST_F(DialogForms, DisturbanceListIsWhatDisturbanceBuilds) {
    using Change = std::function<void(DisturbanceForm&)>;
    const struct {
        const char* what;
        Change change;
        const char *tpar, *sn, *loc, *locNames, *around, *ppar, *pparNames;
    } cases[] = {
        {"defaults", [](DisturbanceForm&) {}, "1x1: 0.25", "1x2: 1 0", "1x1: 0", "", "1x1: TRUE", "1x1: 0", ""},
        {"fuel space never around", [](DisturbanceForm& f) { f.stype = kSpaceFuel, f.points = "3", f.pointsCv = "10"; },
         "1x1: 0.25", "1x2: 3 10", "1x1: 0", "", "1x1: FALSE", "1x1: 0", ""},
        {"systematic points", [](DisturbanceForm& f) {
             f.ttype = kTimeSyst, f.time1 = "5", f.time2 = "1.5", f.stype = kSpaceSyst, f.points = "2";
             f.locations = {{"1", "2"}, {"30", "40"}}, f.around = false;
         }, "1x2: 5 1.5", "1x2: 2 0", "2x2: 1 2 30 40", "x,y", "1x1: FALSE", "1x1: 0", ""},
        {"probability", [](DisturbanceForm& f) { f.ptype = kPropProb, f.value = "0.4"; },
         "1x1: 0.25", "1x2: 1 0", "1x1: 0", "", "1x1: TRUE", "1x1: 0.4", ""},
        {"levels", [](DisturbanceForm& f) { f.ptype = kPropHier, f.levelCount = "2", f.levels = {{"2", "3", "0.5"}, {"4", "4", "1"}}; },
         "1x1: 0.25", "1x2: 1 0", "1x1: 0", "", "1x1: TRUE", "2x3: 2 3 0.5 4 4 1", "x,y,p"},
        {"maps", [](DisturbanceForm& f) { f.ptype = kPropMatrix, f.maps = "m1, m2  m3"; },
         "1x1: 0.25", "1x2: 1 0", "1x1: 0", "", "1x1: TRUE", "1x3: m1 m2 m3", ",,"},
    };
    for (const auto& c : cases) {
        DisturbanceForm f;
        f.time1 = "0.25";
        c.change(f);
        Refusal r;
        ASSERT_FALSE(CheckDisturbance(f, r)) << c.what << ": " << r.field;
        std::unique_ptr<List> made;
        ASSERT_EQ(BuildDisturbance(f, made), 0) << c.what;
        EXPECT_EQ(FieldNames(*made), (std::vector<std::string>{"tpar", "ttype", "first", "sn", "stype", "loc", "around",
                                                                "ptype", "ppar"}))
            << c.what;
        EXPECT_EQ(Cells(*made, "tpar"), c.tpar) << c.what;
        EXPECT_EQ(Cells(*made, "sn"), c.sn) << c.what;
        EXPECT_EQ(Cells(*made, "loc"), c.loc) << c.what;
        EXPECT_EQ(ColumnNames(*made, "loc"), c.locNames) << c.what;
        EXPECT_EQ(Cells(*made, "around"), c.around) << c.what;
        EXPECT_EQ(Cells(*made, "ppar"), c.ppar) << c.what;
        EXPECT_EQ(ColumnNames(*made, "ppar"), c.pparNames) << c.what;

        // Read back, the list fills the same fields.
        DisturbanceForm back;
        // Reading back formats level probabilities with three decimals and a propagation
        // probability with two. Map names are joined with ", ", and under a systematic space
        // points is taken from the location count.
        ASSERT_TRUE(LoadDisturbance(*made, back)) << c.what;
        EXPECT_EQ(back.ttype, f.ttype);
        EXPECT_EQ(back.stype, f.stype);
        EXPECT_EQ(back.ptype, f.ptype);
        EXPECT_EQ(back.around, f.around && f.stype != kSpaceFuel) << c.what;
        EXPECT_EQ(back.points, f.stype == kSpaceSyst ? std::to_string(f.locations.size()) : f.points) << c.what;
        if (f.stype == kSpaceSyst) {
            EXPECT_EQ(back.locations[1][0], "30");
        }
        if (f.ptype == kPropHier) {
            EXPECT_EQ(back.levels[1][2], "1.000");
        }
        if (f.ptype == kPropMatrix) {
            EXPECT_EQ(back.maps, "m1, m2, m3");
        }
        if (f.ptype == kPropProb) {
            EXPECT_EQ(back.value, "0.40");
        }
    }
}

// Each pass copies the built list without one of the six regime fields, and LoadDisturbance
// refuses every such list.
TEST_F(DialogForms, DisturbanceListWithoutItsRegimeCannotFillTheDialog) {
    DisturbanceForm f;
    f.time1 = "0.5";
    std::unique_ptr<List> made;
    ASSERT_EQ(BuildDisturbance(f, made), 0);
    for (const char* required : {"ttype", "tpar", "first", "stype", "sn", "ptype"}) {
        auto list = plugin::NewList();
        for (int32_t i = 1; i <= made->FieldCount(); ++i)
            if (made->GetFieldName(i) != required)
                plugin::ListAdd(*list, made->GetFieldName(i), plugin::HostCopy(*made->GetField(i)));
        DisturbanceForm g;
        EXPECT_FALSE(LoadDisturbance(*list, g)) << required;
    }
    // A rand disturbance keeps its number of points: its loc is a placeholder.
    f.points = "5";
    ASSERT_EQ(BuildDisturbance(f, made), 0);
    DisturbanceForm g;
    ASSERT_TRUE(LoadDisturbance(*made, g));
    EXPECT_EQ(g.points, "5");
}

// Load takes only the keys present in the catalogue's FormTamurEspecies section, under names
// ending in Caption or Hint; the rest keep English. Save writes every caption and hint, empty
// hints included, and loading an empty catalogue restores English.
TEST_F(DialogForms, CaptionsComeFromTheCatalogueAndAreWrittenBack) {
    DialogTexts& texts = SpeciesDialogTexts();
    Catalogue spanish;
    ASSERT_TRUE(spanish.LoadText("[FormTamurEspecies]\nCheckBoxNoL3Caption=Sin l\xEDmite 3\nDispersalCurveHint=Curva\n"));
    texts.Load(spanish);
    EXPECT_EQ(texts.Caption("CheckBoxNoL3"), "Sin l\xEDmite 3");
    EXPECT_EQ(texts.Hint("DispersalCurve"), "Curva");
    EXPECT_EQ(texts.Caption("TabDispersal"), "Dispersal");  // a key the file lacks keeps English
    Catalogue written;
    texts.Save(written);
    EXPECT_EQ(written.GetString("FormTamurEspecies", "CheckBoxNoL3Caption", "?"), "Sin l\xEDmite 3");
    EXPECT_EQ(written.GetString("FormTamurEspecies", "LabelEditFuelCaption", "?"), "&Fuel (0-9):");
    EXPECT_EQ(written.GetString("FormTamurEspecies", "BtOkHint", "?"), "");
    // A catalogue without the section brings English back.
    texts.Load(Catalogue());
    EXPECT_EQ(texts.Caption("CheckBoxNoL3"), "No Limit 3");
    // The disturbance dialog keeps its own set of texts, here still at their defaults.
    EXPECT_EQ(DisturbanceDialogTexts().Hint("ColumnPl"), "Probabilily");
}
