// tamur_plugin.cpp: the plug-in's definition tables and its eight entry
// points, forwarded to the common plug-in behaviour.
#include <iterator>

#include "plugin/plugin_services.h"
#include "dialog_texts.h"
#include "tamur.h"

namespace zarn::tamur {

using namespace zarn::plugin;

namespace {

// Each mask marks one value kind a parameter accepts, and the parameter table ors them together,
// so kNum admits integers and reals alike and "fuel" (kNum | kMat) also takes a matrix.
constexpr uint16_t kInt = DefAccepts(Kind::Integer);
constexpr uint16_t kReal = DefAccepts(Kind::Real);
constexpr uint16_t kNum = kInt | kReal;
constexpr uint16_t kStr = DefAccepts(Kind::String);
constexpr uint16_t kBool = DefAccepts(Kind::Boolean);
constexpr uint16_t kMat = DefAccepts(Kind::Matrix);
constexpr uint16_t kStrMat = DefAccepts(Kind::MatrixString);
constexpr uint16_t kList = DefAccepts(Kind::List);
// These two are flags, not kinds, and are ored in the same way; "ppar" uses both, "agepar" and
// "dist" only kScalar.
constexpr uint16_t kNull = kDefNullDefault;
constexpr uint16_t kScalar = kDefScalarAsMatrix;

// The help texts until a language file is loaded.
const FunctionDefinition kFunctions[] = {
    {"distribution", DistributionFunction, "Mensaje de ayuda de distribution"},
    {"disturbance", DisturbanceFunction, "Mensaje de ayuda de Disturbance"},
    {"landscape", LandscapeFunction, "Mensaje de ayuda de landscape"},
    {"run", RunFunction, "Mensaje de ayuda de run"},
    {"species", SpeciesFunction, "Mensaje de ayuda de species"},
    {"species.edit", SpeciesEditFunction, "Mensaje de ayuda de species.edit"},
    {"disturbance.edit", DisturbanceEditFunction, "Mensaje de ayuda de disturbance.edit"},
    {"run.load", RunLoadFunction, "Mensaje de ayuda de run.load"},
};
// This keeps the table length equal to Function::Count, so adding an enum value without a table
// row, or a row without a value, fails to compile.
static_assert(std::size(kFunctions) == size_t(Function::Count));

// This turns an enum value into the 1-based function number stored in each parameter row. For
// example, F(Function::Run) = 3 + 1 = 4, matching "run", the fourth entry of kFunctions.
constexpr int F(Function f) { return int(f) + 1; }

// A parameter with a default but no value ("none") arrives without an object.
const ParameterDefinition kParams[] = {
    {F(Function::Species), "name", kStr, false, 0, "", false},
    {F(Function::Species), "recr", kStr, true, 0, "no", false},
    {F(Function::Species), "respr", kStr, true, 0, "no", false},
    {F(Function::Species), "fuel", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "seedlong", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "maxage", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "matureage", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "lform", kStr, true, 0, "shrub", false},
    {F(Function::Species), "shadetol", kStr, false, 0, "", false},
    {F(Function::Species), "sdisp", kStr, true, 0, "no", false},
    {F(Function::Species), "mdisp", kStr, true, 0, "no", false},
    {F(Function::Species), "ldisp", kStr, true, 0, "no", false},
    {F(Function::Species), "kdisp", kMat, true, 2, "", false},
    {F(Function::Species), "limits", kNum | kMat, true, 100, "", false},
    {F(Function::Species), "fecund", kStr, true, 0, "med", false},
    {F(Function::Species), "wind", kNum, true, 0, "", false},
    {F(Function::Species), "rgrowth", kInt | kMat, true, 0, "", false},
    {F(Function::Species), "col", kMat, true, 0, "", false},

    {F(Function::SpeciesEdit), "specie", kList, true, 0, "", false},

    {F(Function::Disturbance), "tpar", kNum | kMat, false, 0, "", false},
    {F(Function::Disturbance), "ttype", kStr, true, 0, "rand", false},
    {F(Function::Disturbance), "first", kNum, true, 1, "", false},
    {F(Function::Disturbance), "sn", kNum | kMat, true, 1, "", false},
    {F(Function::Disturbance), "stype", kStr, true, 0, "rand", false},
    {F(Function::Disturbance), "loc", kMat, true, 0, "", false},
    {F(Function::Disturbance), "around", kBool, true, 0, "TRUE", false},
    {F(Function::Disturbance), "ptype", kStr, true, 0, "fuel", false},
    {F(Function::Disturbance), "ppar", kReal | kStr | kMat | kStrMat | kNull | kScalar, true, 0, "rand", false},

    {F(Function::DisturbanceEdit), "disturbance", kList, true, 0, "", false},

    {F(Function::Landscape), "nr", kInt, false, 0, "", false},
    {F(Function::Landscape), "nc", kInt, false, 0, "", false},
    {F(Function::Landscape), "psize", kInt, true, 10, "", false},
    {F(Function::Landscape), "maxcover", kInt, true, 100, "", false},
    {F(Function::Landscape), "cv", kNum, true, 0, "", false},
    {F(Function::Landscape), "wd", kStr, true, 0, "n", false},
    {F(Function::Landscape), "wi", kStr, true, 0, "none", false},

    {F(Function::Distribution), "land", kList, false, 0, "", false},
    {F(Function::Distribution), "sp", kStr | kStrMat | kList, false, 0, "", false},
    {F(Function::Distribution), "matrix", kMat, true, 0, "", false},
    {F(Function::Distribution), "status", kStr, true, 0, "b", false},
    {F(Function::Distribution), "agepar", kMat | kScalar, true, 0, "", false},
    {F(Function::Distribution), "over", kBool, true, 0, "FALSE", false},

    {F(Function::Run), "t", kNum, true, 0, "", false},
    {F(Function::Run), "land", kList, false, 0, "", false},
    {F(Function::Run), "sp", kStr | kStrMat | kList, true, 0, "", false},
    {F(Function::Run), "dist", kStrMat | kList | kScalar, true, 0, "", false},
    {F(Function::Run), "tstep", kNum, true, 1, "", false},
    {F(Function::Run), "grid", kBool, true, 0, "FALSE", false},
    {F(Function::Run), "plot", kBool, true, 0, "FALSE", false},
    {F(Function::Run), "out", kStr, true, 0, "b", false},
    {F(Function::Run), "save", kStr | kStrMat, true, 0, "final", false},
    {F(Function::Run), "savet", kNum | kMat, true, -1, "", false},
    {F(Function::Run), "savef", kBool, true, 0, "FALSE", false},

    {F(Function::RunLoad), "t", kReal, true, 0, "", false},
    {F(Function::RunLoad), "file", kStr, false, 0, "", false},
    {F(Function::RunLoad), "dist", kStr | kStrMat | kList, true, 0, "", false},
    {F(Function::RunLoad), "tstep", kReal, true, 1, "", false},
    {F(Function::RunLoad), "grid", kBool, true, 0, "FALSE", false},
    {F(Function::RunLoad), "plot", kBool, true, 0, "FALSE", false},
    {F(Function::RunLoad), "out", kStr | kStrMat, true, 0, "b", false},
    {F(Function::RunLoad), "save2", kStr | kStrMat, true, 0, "", false},
    {F(Function::RunLoad), "savet", kNum | kMat, true, -1, "", false},
    {F(Function::RunLoad), "savef", kBool, true, 0, "FALSE", false},
};

// These are the hooks the common plug-in behaviour calls for model lifetime and language texts,
// all acting on the shared State() and the two dialogs' text sets.
class TamurExtension : public ModelExtension {
public:
    // The model is freed only between runs.
    bool MayRelease() override { return !State().land || !(State().land->running || State().land->paused); }
    // Only the landscape is dropped; outputs, summaryName and headlessNoticeShown in State() keep
    // their values.
    void Release() override { State().land.reset(); }
    // Both dialogs' texts go into the catalogue here, and LanguageLoaded reads them back in the
    // same order when a language file arrives.
    void ExtractTexts(Catalogue& catalogue) override {
        SpeciesDialogTexts().Save(catalogue);
        DisturbanceDialogTexts().Save(catalogue);
    }
    void LanguageLoaded(const Catalogue& catalogue) override {
        SpeciesDialogTexts().Load(catalogue);
        DisturbanceDialogTexts().Load(catalogue);
    }
};

// This is the one extension object; its address is handed to the plug-in in Plugin(), so it must
// outlive every call made through it.
TamurExtension extension;

}  // namespace

// The plug-in is a function-local static, built on the first call from the two tables and the
// extension, and then shared by every caller.
ModelPlugin& Plugin() {
    static ModelPlugin plugin({.functions = kFunctions,
                               .functionCount = int(std::size(kFunctions)),
                               .params = kParams,
                               .paramCount = int(std::size(kParams)),
                               .errorSection = "TamurMsgError",
                               .infoSection = "TamurMsgInfo",
                               .helpSection = "TamurMsgFunc",
                               .infoLast = 42},
                              &extension);
    return plugin;
}

// Only the rows of function f are counted, and the index-th of them is returned. For example,
// Param(Function::Landscape, 2) skips "nr" and "nc" and returns "psize". The index must stay below
// that function's row count, or the first row of the whole table comes back.
const ParameterDefinition& Param(Function f, int index) {
    int seen = 0;
    // The post-increment compares before counting, so the first matching row is index 0.
    for (const ParameterDefinition& p : kParams)
        if (p.function == F(f) && seen++ == index) return p;
    return kParams[0];
}

// There is one PluginState per process, created on first use; its landscape is null until one is
// built and again after Release().
PluginState& State() {
    static PluginState state;
    return state;
}

}  // namespace zarn::tamur

// The generated entry points receive the object from Plugin(), so they share its tables and
// extension.
ZARN_MODEL_ENTRY_POINTS(zarn::tamur::Plugin(), "1.0.0.12")
