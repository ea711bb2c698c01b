// plugin_model.cpp: what every model does behind its entry points:
// registering its tables, wording its messages, switching and writing its
// language, and letting its windows keep their placement.
#include "plugin/plugin_model.h"

#include "plugin/plugin_services.h"
#include "text/text_format.h"

namespace zarn::plugin {

// A null hooks pointer is replaced by noHooks_, whose members do nothing and allow release, so
// every entry point calls hooks_ without a check. registered_ starts with one 0 flag per function,
// and info_ has infoLast + 1 slots, one for each information code from 0.
ModelPlugin::ModelPlugin(const ModelTables& tables, ModelExtension* hooks)
    : tables_(tables),
      hooks_(hooks ? hooks : &noHooks_),
      registered_(size_t(tables.functionCount), 0),
      info_(size_t(tables.infoLast + 1)) {}

// A null application counts as having no display. A null focus routine is kept as it is, and
// FocusConsole then does nothing.
void ModelPlugin::SyncApp(const HostApplication* application, FocusConsoleRoutine focusConsole) {
    hasDisplay_ = application && application->hasDisplay;
    focusConsole_ = focusConsole;
}

// The table is copied only when one is given; otherwise Host() keeps the last kept table, whose
// entries are all null before the first one. Each flag is reset before its function is tried, so a
// second call reflects only this attempt.
bool ModelPlugin::RegFunciones(const char** failedNames, const HostServiceTable* services) {
    if (services) KeepServices(*services);
    failedNames_.clear();
    const HostServiceTable& host = Host();
    for (int i = 0; i < tables_.functionCount; ++i) {
        const FunctionDefinition& f = tables_.functions[i];
        registered_[size_t(i)] = 0;
        // Entries without a function pointer stay unregistered and are not reported as failures.
        if (!f.function) continue;
        // When the host lacks RegisterFunction, every function with a pointer fails and is named.
        registered_[size_t(i)] = host.RegisterFunction && host.RegisterFunction(f.name, Kind::Integer, f.function, f.help);
        if (registered_[size_t(i)]) continue;
        // Failed names are joined with ", ": failing A then B gives "A, B".
        if (!failedNames_.empty()) failedNames_ += ", ";
        failedNames_ += f.name;
    }
    for (int i = 0; i < tables_.paramCount && host.RegisterParameter; ++i) {
        const ParameterDefinition& p = tables_.params[i];
        // p.function is 1-based, so 1 names functions[0]. Parameters of an out-of-range or
        // unregistered function are skipped, and none are registered when the host lacks
        // RegisterParameter.
        if (p.function < 1 || p.function > tables_.functionCount || !registered_[size_t(p.function - 1)])
            continue;
        host.RegisterParameter(tables_.functions[p.function - 1].name, p.name, p.mask, p.hasDefault,
                               p.defaultNumber, p.defaultText, p.repeating);
    }
    // The English built-in texts are loaded here so MsgInfo has words before any LangLoad.
    catalogue_.Clear();
    LoadBuiltInTexts();
    // The returned pointer lives in failedNames_ and stays valid until the next RegFunciones
    // clears it. The result is true only when no function failed.
    if (failedNames) *failedNames = failedNames_.c_str();
    return failedNames_.empty();
}

bool ModelPlugin::DesRegFunciones() {
    // A refusal leaves every function registered and the model untouched. Otherwise the model
    // releases its state before its functions are withdrawn. Flags are cleared even when the host
    // has no UnregisterFunction.
    if (!hooks_->MayRelease()) return false;
    hooks_->Release();
    const HostServiceTable& host = Host();
    for (int i = 0; i < tables_.functionCount; ++i) {
        if (!registered_[size_t(i)]) continue;
        if (host.UnregisterFunction) host.UnregisterFunction(tables_.functions[i].name);
        registered_[size_t(i)] = 0;
    }
    catalogue_.Clear();
    return true;
}

// The three fixed codes return the description and the two parameters as they are. A code in the
// error range is formatted with both parameters. Any other code, e.g. 9999, gets the first error
// text with "9999" as its only parameter.
const char* ModelPlugin::MsgInfo(int32_t code) {
    if (code == kMsgInfoDescription) return Keep(info_[0]);
    if (code == kMsgInfoFirstParam) return Keep(FirstParam());
    if (code == kMsgInfoSecondParam) return Keep(SecondParam());
    if (code >= kModelErrorFirst && code <= kModelErrorLast)
        return Keep(FormatText(ErrorText(code), {FirstParam(), SecondParam()}));
    return Keep(FormatText(ErrorText(kModelErrorFirst), {std::to_string(code)}));
}

bool ModelPlugin::WriteIni(const char* settingsPath) {
    // A null path skips the windows, yet the call still reports success; ReadIni follows the same
    // rule.
    if (settingsPath) hooks_->WritePlacements(settingsPath);
    return true;
}

bool ModelPlugin::ReadIni(const char* settingsPath) {
    if (settingsPath) hooks_->ReadPlacements(settingsPath);
    return true;
}

bool ModelPlugin::LangLoad(const char* language) {
    const std::string given = language ? language : "";
    std::string code = given;
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Only the two codes are compared in upper case: a file path keeps its case.
    bool loaded = code == "EN"   ? catalogue_.LoadBuiltIn(1)
                  : code == "ES" ? catalogue_.LoadBuiltIn(2)
                                 : catalogue_.LoadFile(given);
    // Any load that reports failure falls back to the English built-in catalogue.
    if (!loaded) catalogue_.LoadBuiltIn(1);

    // The flag is cleared first so it reports only what this load, its help texts and the windows'
    // hook find.
    catalogue_.ClearTranslationError();
    catalogue_.LoadMessages(errors_.data(), kModelErrorCount - 1, kModelErrorFirst, tables_.errorSection);
    catalogue_.LoadMessages(info_.data(), tables_.infoLast, 0, tables_.infoSection);
    const HostServiceTable& host = Host();
    for (int i = 0; i < tables_.functionCount; ++i) {
        // Only registered functions get help, and an empty translation leaves the host's current
        // help in place.
        if (!registered_[size_t(i)] || !host.SetFunctionHelp) continue;
        const std::string help = catalogue_.GetString(tables_.helpSection, tables_.functions[i].name, "");
        if (!help.empty()) host.SetFunctionHelp(tables_.functions[i].name, help.c_str());
    }
    hooks_->LanguageLoaded(catalogue_);
    const Catalogue::TranslationError& e = catalogue_.translationError();
    // On a translation error the original and translated text become the message parameters, and
    // the load reports false.
    if (e.flag) SetParams(e.original, e.translation);
    return !e.flag;
}

bool ModelPlugin::LangGet(const char* path) {
    // catalogue_ is emptied and refilled with the texts to translate. After a save it holds these
    // extracted texts, not the loaded language, until the next LangLoad.
    if (!path) return false;
    catalogue_.Clear();
    hooks_->ExtractTexts(catalogue_);
    catalogue_.SaveMessages(errors_.data(), kModelErrorCount - 1, kModelErrorFirst, tables_.errorSection);
    catalogue_.SaveMessages(info_.data(), tables_.infoLast, 0, tables_.infoSection);
    const HostServiceTable& host = Host();
    for (int i = 0; i < tables_.functionCount; ++i) {
        if (!registered_[size_t(i)] || !host.GetFunctionHelp) continue;
        // Room for kHelpMax characters plus a terminator, zeroed so a host that writes nothing
        // leaves an empty help.
        char help[HostServiceTable::kHelpMax + 1] = {};
        host.GetFunctionHelp(tables_.functions[i].name, help);
        catalogue_.SetString(tables_.helpSection, tables_.functions[i].name, help);
    }
    return catalogue_.SaveFile(path);
}

bool ModelPlugin::IsRegistered(int index) const {
    // Any index outside 0..functionCount - 1 gives false.
    return index >= 0 && index < tables_.functionCount && registered_[size_t(index)];
}

const std::string& ModelPlugin::Info(int i) const {
    // An out-of-range index returns this static empty string, so the returned reference stays
    // valid.
    static const std::string none;
    return i >= 0 && i <= tables_.infoLast ? info_[size_t(i)] : none;
}

// The English built-in catalogue is the one source of the texts until a
// language is loaded; its texts are never translation errors.
void ModelPlugin::LoadBuiltInTexts() {
    // A local catalogue is used, so catalogue_, just cleared by RegFunciones, stays empty.
    Catalogue english;
    english.LoadBuiltIn(1);
    for (std::string& s : errors_) s.clear();
    for (std::string& s : info_) s.clear();
    english.LoadMessages(errors_.data(), kModelErrorCount - 1, kModelErrorFirst, tables_.errorSection);
    english.LoadMessages(info_.data(), tables_.infoLast, 0, tables_.infoSection);
}

// One buffer serves all messages. Each call replaces the last text, so a pointer from MsgInfo is
// valid only until the next MsgInfo.
const char* ModelPlugin::Keep(std::string text) {
    msgBuffer_ = std::move(text);
    return msgBuffer_.c_str();
}

}  // namespace zarn::plugin
