// plugin_model.h: the plug-in side of the contract every model carries:
// registration from its definition tables, its message tables and language
// catalogue, and the behaviour behind the eight entry points. A model defines
// the entry points itself (they must live in its own objects to be exported)
// and forwards each to one ModelPlugin.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/contract.h"
#include "text/catalogue.h"

namespace zarn::plugin {

// What a model adds to the common behaviour: its state and its windows.
class ModelExtension {
public:
    virtual ~ModelExtension() = default;
    // The close query of the open simulation windows; false keeps the plug-in loaded.
    virtual bool MayRelease() { return true; }
    // Releases the model state and every window.
    virtual void Release() {}
    // Every open window writes or reads its placement in the settings file.
    virtual void WritePlacements(const std::string& settingsPath) {}
    virtual void ReadPlacements(const std::string& settingsPath) {}
    // Writes the captions and hints of every window (dialogs created for the moment).
    virtual void ExtractTexts(Catalogue& catalogue) {}
    // A language was loaded: windows and dialogs take their texts from it.
    virtual void LanguageLoaded(const Catalogue& catalogue) {}
};

// The fixed description of a model.
struct ModelTables {
    const FunctionDefinition* functions = nullptr;
    int functionCount = 0;
    const ParameterDefinition* params = nullptr;
    int paramCount = 0;
    // Language-file sections: errors 500..522, information 0..infoLast, help by function name.
    const char* errorSection = "";
    const char* infoSection = "";
    const char* helpSection = "";
    int infoLast = 0;
};

class ModelPlugin {
public:
    explicit ModelPlugin(const ModelTables& tables, ModelExtension* hooks = nullptr);
    ModelPlugin(const ModelPlugin&) = delete;
    ModelPlugin& operator=(const ModelPlugin&) = delete;

    // --- the entry points ---
    void SyncApp(const HostApplication* application, FocusConsoleRoutine focusConsole);
    bool RegFunciones(const char** failedNames, const HostServiceTable* services);
    bool DesRegFunciones();
    const char* MsgInfo(int32_t code);
    bool WriteIni(const char* settingsPath);
    bool ReadIni(const char* settingsPath);
    bool LangLoad(const char* language);
    bool LangGet(const char* path);

    // --- for the model's own code ---
    bool HasDisplay() const { return hasDisplay_; }
    void FocusConsole() const {
        if (focusConsole_) focusConsole_();
    }
    // Function `index` (0-based in the FunctionDefinition table) was registered by this plug-in.
    bool IsRegistered(int index) const;
    // Parameter definition `index` (0-based in the ParameterDefinition table).
    const ParameterDefinition& Param(int index) const { return tables_.params[index]; }
    // Information text i (0..infoLast) in the current language, unformatted.
    const std::string& Info(int i) const;
    const std::string& ErrorText(int code) const { return errors_[code - kModelErrorFirst]; }
    Catalogue& catalogue() { return catalogue_; }

private:
    void LoadBuiltInTexts();
    const char* Keep(std::string text);

    ModelTables tables_;
    ModelExtension* hooks_;
    ModelExtension noHooks_;
    bool hasDisplay_ = false;
    FocusConsoleRoutine focusConsole_ = nullptr;
    std::vector<char> registered_;
    std::string failedNames_;
    std::array<std::string, kModelErrorCount> errors_;
    std::vector<std::string> info_;
    Catalogue catalogue_;
    std::string msgBuffer_;
};

}  // namespace zarn::plugin

// The exported text FileVersion and the eight entry points of a model, each
// forwarded to the model's ModelPlugin (`plugin` is an expression giving it).
// Written once in one source file of the model, outside any namespace.
#define ZARN_MODEL_ENTRY_POINTS(plugin, version)                                                              \
    ZARN_PLUGIN_EXPORT const char FileVersion[] = version;                                                    \
    ZARN_PLUGIN_EXPORT void SyncApp(const zarn::HostApplication* application,                                 \
                                    zarn::FocusConsoleRoutine focusConsole) {                                 \
        (plugin).SyncApp(application, focusConsole);                                                          \
    }                                                                                                         \
    ZARN_PLUGIN_EXPORT const char* MsgInfo(int32_t code) { return (plugin).MsgInfo(code); }                   \
    ZARN_PLUGIN_EXPORT bool RegFunciones(int32_t*, const char** failedNames,                                  \
                                         const zarn::HostServiceTable* services) {                            \
        return (plugin).RegFunciones(failedNames, services);                                                  \
    }                                                                                                         \
    ZARN_PLUGIN_EXPORT bool DesRegFunciones(int32_t*, const char**, const zarn::HostServiceTable*) {          \
        return (plugin).DesRegFunciones();                                                                    \
    }                                                                                                         \
    ZARN_PLUGIN_EXPORT bool WriteIniDll(const char* path) { return (plugin).WriteIni(path); }                 \
    ZARN_PLUGIN_EXPORT bool ReadIniDll(const char* path) { return (plugin).ReadIni(path); }                   \
    ZARN_PLUGIN_EXPORT bool LangLoadDll(const char* language) { return (plugin).LangLoad(language); }         \
    ZARN_PLUGIN_EXPORT bool LangGetDll(const char* path) { return (plugin).LangGet(path); }
