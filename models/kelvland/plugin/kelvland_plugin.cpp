// kelvland_plugin.cpp: the plug-in's definition tables and its eight entry
// points, forwarded to the common plug-in behaviour.
#include <iterator>

#include "kelvland.h"
#include "plugin/plugin_services.h"
#include "species_editor_texts.h"
#include "model_windows.h"

using namespace zarn;
using namespace zarn::plugin;

namespace zarn::kelvland {

namespace {

// Each constant is a bit for the value kinds a parameter accepts, and they are ORed to accept
// several. kNum | kMat, for example, takes a number or a numeric matrix.
constexpr uint16_t kNum = DefAccepts(Kind::Integer) | DefAccepts(Kind::Real);
constexpr uint16_t kName = DefAccepts(Kind::Name);
constexpr uint16_t kStr = DefAccepts(Kind::String);
constexpr uint16_t kBool = DefAccepts(Kind::Boolean);
constexpr uint16_t kMat = DefAccepts(Kind::Matrix);
constexpr uint16_t kStrMat = DefAccepts(Kind::MatrixString);
constexpr uint16_t kList = DefAccepts(Kind::List);
// Optional without a value: the argument arrives as nothing.
constexpr uint16_t kNull = kDefNullDefault;

// The entries must stay in the order of Function, because a function's number is its position here
// plus one. The last entry is listed with no function and no help text.
const FunctionDefinition kFunctions[] = {
    {"landscape", LandscapeFunction, "Generate a object with the characteristics of the landscape."},
    {"species", SpeciesFunction, "Generate a object with the characteristics of a species."},
    {"species.disturbance", SpeciesDisturbanceFunction, "Generate a object with the characteristics of a response."},
    {"distribution", DistributionFunction,
     "Modify the object generate by landscape by including the position of the species."},
    {"distribution.prop", DistributionPropFunction,
     "Modify the object generate by landscape by including the position of the propagules."},
    {"run", RunFunction, "Execute the simulation for t years."},
    {"run.load", RunLoadFunction, "Execute the simulation for t years."},
    {"species.edit", SpeciesEditFunction, "Generate a object with the characteristics of a species."},
    {"disturbance", DisturbanceFunction, "Generate a object with the characteristics of a disturbance."},
    {"fuelconf", FuelConfFunction, "Function of debug"},
    {"test", TestFunction, "Function of debug"},
    {"disturbance.edit", nullptr, ""},
};
// Checks only the count of entries against Function, not their order.
static_assert(std::size(kFunctions) == size_t(Function::Count));

// The 1-based function number stored in each parameter: F(Landscape) is 1 and F(Species) is 2.
// Number 0 marks a parameter that belongs to no function.
constexpr int F(Function f) { return int(f) + 1; }

// The parameters of each function must be contiguous, because Param adds its index to the position
// of the function's first parameter. For example, Species starts at 9 after Landscape's seven and
// the two switched-off entries, so Param(Species, 2) is matureage.
const ParameterDefinition kParams[] = {
    {F(Function::Landscape), "nr", kNum, false, 0, "", false},
    {F(Function::Landscape), "nc", kNum, false, 0, "", false},
    {F(Function::Landscape), "psize", kNum, true, 10, "", false},
    {F(Function::Landscape), "wd", kStr, true, 0, "n", false},
    {F(Function::Landscape), "wi", kStr, true, 0, "none", false},
    {F(Function::Landscape), "stratumh", kNum | kMat, true, 10, "", false},
    {F(Function::Landscape), "topo", kName | kMat | kNull, true, 0, "", false},
    // switched off: never registered
    {0, "maxcover", kNum, true, 100, "", false},
    {0, "cv", kNum, true, 0, "", false},

    {F(Function::Species), "name", kStr, false, 0, "", false},
    {F(Function::Species), "maxab", kNum, true, 3, "", false},
    {F(Function::Species), "matureage", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "agemax", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "size", kNum, true, 1, "", false},
    {F(Function::Species), "stratum", kNum | kMat, true, 1, "", false},
    {F(Function::Species), "proppool", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "germ", kNum | kMat, false, 0, "", false},
    {F(Function::Species), "survival", kNum | kMat, true, 1, "", false},
    {F(Function::Species), "distresp", kStr | kStrMat | kNull, true, 0, "", false},
    {F(Function::Species), "col", kNum | kMat, true, 255, "", false},
    {F(Function::Species), "sdisp", kStr, true, 0, "no", false},
    {F(Function::Species), "mdisp", kStr, true, 0, "no", false},
    {F(Function::Species), "ldisp", kStr, true, 0, "no", false},
    {F(Function::Species), "kdisp", kNum | kMat, true, 2, "", false},
    {F(Function::Species), "limits", kNum | kMat, true, 10, "", false},
    {F(Function::Species), "fecund", kNum | kMat, true, 5, "", false},
    {F(Function::Species), "fecundfire", kNum | kMat, true, 0, "", false},
    {F(Function::Species), "fecundmast", kNum | kMat, true, 0, "", false},
    {F(Function::Species), "wind", kNum, true, 0, "", false},
    {F(Function::Species), "rgrowth", kNum | kMat, true, 0, "", false},
    {F(Function::Species), "fuel", kNum, true, 50, "", false},
    {F(Function::Species), "canopy", kNum, true, 100, "", false},

    {F(Function::SpeciesDisturbance), "agelim", kNum | kMat, true, 0, "", false},
    {F(Function::SpeciesDisturbance), "seedbroken", kNum, true, 0, "", false},
    {F(Function::SpeciesDisturbance), "propkill", kNum, true, 4, "", false},
    {F(Function::SpeciesDisturbance), "killresp", kNum | kMat, false, 0, "", false},
    {F(Function::SpeciesDisturbance), "respage", kNum | kMat, false, 0, "", false},

    {F(Function::Distribution), "land", kList, false, 0, "", false},
    {F(Function::Distribution), "sp", kList, false, 0, "", false},
    {F(Function::Distribution), "matrix", kNum | kMat, false, 0, "", false},
    {F(Function::Distribution), "ages", kNum | kMat | kNull, true, 0, "", false},
    {F(Function::Distribution), "over", kStr, true, 0, "add", false},

    {F(Function::DistributionProp), "land", kList, false, 0, "", false},
    {F(Function::DistributionProp), "sp", kList, false, 0, "", false},
    {F(Function::DistributionProp), "matrix", kNum | kMat, false, 0, "", false},
    {F(Function::DistributionProp), "over", kStr, true, 0, "add", false},

    {F(Function::Run), "t", kNum, true, 0, "", false},
    {F(Function::Run), "land", kList, false, 0, "", false},
    {F(Function::Run), "sp", kStr | kStrMat | kList | kNull, true, 0, "", false},
    {F(Function::Run), "dist", kStr | kStrMat | kList | kNull, true, 0, "", false},
    {F(Function::Run), "tstep", kNum, true, 1, "", false},
    {F(Function::Run), "grid", kBool | kStr, true, 0, "FALSE", false},
    {F(Function::Run), "plot", kBool | kStr, true, 0, "FALSE", false},
    {F(Function::Run), "save", kStr | kStrMat, true, 0, "ctotal", false},
    {F(Function::Run), "save2", kStr | kStrMat, true, 0, "", false},
    {F(Function::Run), "savet", kNum | kMat, true, -1, "", false},
    {F(Function::Run), "savef", kBool | kStr, true, 0, "FALSE", false},

    {F(Function::RunLoad), "t", kNum, true, 0, "", false},
    {F(Function::RunLoad), "file", kStr, false, 0, "", false},
    {F(Function::RunLoad), "dist", kStr | kStrMat | kList | kNull, true, 0, "", false},
    {F(Function::RunLoad), "tstep", kNum, true, 1, "", false},
    {F(Function::RunLoad), "grid", kBool | kStr, true, 0, "FALSE", false},
    {F(Function::RunLoad), "plot", kBool | kStr, true, 0, "FALSE", false},
    {F(Function::RunLoad), "save", kStr | kStrMat, true, 0, "ctotal", false},
    {F(Function::RunLoad), "save2", kStr | kStrMat, true, 0, "", false},
    {F(Function::RunLoad), "savet", kNum | kMat, true, -1, "", false},
    {F(Function::RunLoad), "savef", kBool | kStr, true, 0, "FALSE", false},

    {F(Function::SpeciesEdit), "specie", kList | kNull, true, 0, "", false},

    {F(Function::Disturbance), "tpar", kNum | kMat, false, 0, "", false},
    {F(Function::Disturbance), "ttype", kStr, true, 0, "rand", false},
    {F(Function::Disturbance), "first", kNum | kMat, true, 1, "", false},
    {F(Function::Disturbance), "sn", kNum | kMat, true, 1, "", false},
    {F(Function::Disturbance), "stype", kStr, true, 0, "rand", false},
    {F(Function::Disturbance), "sscope", kMat | kNull, true, 0, "", false},
    {F(Function::Disturbance), "loc", kMat | kNull, true, 0, "", false},
    {F(Function::Disturbance), "around", kBool | kStr, true, 0, "TRUE", false},
    {F(Function::Disturbance), "ptype", kStr, true, 0, "fuel", false},
    {F(Function::Disturbance), "ppar", kNum | kMat | kStr, true, 100, "", false},
    {F(Function::Disturbance), "pscope", kMat | kNull, true, 0, "", false},
    {F(Function::Disturbance), "stratum", kNum | kMat, true, 1, "", false},

    {F(Function::FuelConf), "v", kNum | kMat, false, 0, "", false},

    {F(Function::DisturbanceEdit), "disturbance", kList, false, 0, "", false},
};

// Position of the first parameter of each function in kParams.
struct FirstParams {
    // first[k] is the kParams position of the first parameter of function k + 1, or -1 when it has
    // none.
    int first[int(Function::Count)];
    FirstParams() {
        for (int& f : first) f = -1;
        // The scan runs backward, so an earlier entry overwrites a later one and the lowest
        // position is kept.
        for (int i = int(std::size(kParams)) - 1; i >= 0; --i)
            if (kParams[i].function > 0) first[kParams[i].function - 1] = i;
    }
};

class KelvLandExtension : public ModelExtension {
public:
    // The model is freed only between plays.
    bool MayRelease() override {
        // A running or paused model blocks the release. Otherwise the model windows decide.
        if (State().model && (State().model->running || State().model->paused)) return false;
        return windows::MayClose();
    }
    void Release() override { FreeModel(); }
    void WritePlacements(const std::string& path) override { windows::WriteSettings(path); }
    void ExtractTexts(Catalogue& catalogue) override {
        EditorTexts().Save(catalogue);
        windows::SaveTexts(catalogue);
    }
    void LanguageLoaded(const Catalogue& catalogue) override {
        EditorTexts().Load(catalogue);
        windows::LoadTexts(catalogue);
    }
};

// The one extension, handed to the plug-in by address. It lives at file scope for as long as the
// plug-in.
KelvLandExtension extension;

}  // namespace

// Built on the first call, so the tables and extension are in place before any entry point uses
// them.
ModelPlugin& Plugin() {
    static ModelPlugin plugin({.functions = kFunctions,
                               .functionCount = int(std::size(kFunctions)),
                               .params = kParams,
                               .paramCount = int(std::size(kParams)),
                               .errorSection = "SKelvMsgError",
                               .infoSection = "SKelvMsgInfo",
                               .helpSection = "SKelvMsgFunc",
                               .infoLast = 133},
                              &extension);
    return plugin;
}

// The index must be below the function's parameter count, and the function must have parameters.
// Otherwise the position falls outside the function's group.
const ParameterDefinition& Param(Function f, int index) {
    static const FirstParams firsts;
    return kParams[firsts.first[int(f)] + index];
}

// One state, built on first use and shared by every function and window of the plug-in.
PluginState& State() {
    static PluginState state;
    return state;
}

}  // namespace zarn::kelvland

using zarn::kelvland::Plugin;

ZARN_PLUGIN_EXPORT const char FileVersion[] = "1.0.0.37";

ZARN_PLUGIN_EXPORT void SyncApp(const HostApplication* application, FocusConsoleRoutine focusConsole) {
    Plugin().SyncApp(application, focusConsole);
}

ZARN_PLUGIN_EXPORT const char* MsgInfo(int32_t code) { return Plugin().MsgInfo(code); }

// The first argument is not used, and registration is left to the common plug-in.
ZARN_PLUGIN_EXPORT bool RegFunciones(int32_t*, const char** failedNames, const HostServiceTable* services) {
    return Plugin().RegFunciones(failedNames, services);
}

// Every argument is ignored.
ZARN_PLUGIN_EXPORT bool DesRegFunciones(int32_t*, const char**, const HostServiceTable*) {
    return Plugin().DesRegFunciones();
}

ZARN_PLUGIN_EXPORT bool WriteIniDll(const char* path) { return Plugin().WriteIni(path); }

ZARN_PLUGIN_EXPORT bool ReadIniDll(const char* path) { return Plugin().ReadIni(path); }

ZARN_PLUGIN_EXPORT bool LangLoadDll(const char* language) { return Plugin().LangLoad(language); }

ZARN_PLUGIN_EXPORT bool LangGetDll(const char* path) { return Plugin().LangGet(path); }
