// plugin_host.cpp: loading and releasing the one model plug-in of the process
// (dlopen/dlsym), the `library` steps and the report they print.
#include "library/plugin_host.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/messages.h"
#include "library/host_services.h"
#include "plugin/contract.h"

namespace zarn {

namespace {

// Room for ".so" in a file name.
constexpr size_t kMaxModelName = NAME_MAX - 3;

// The state of the one mapped plug-in: its handle, the file it came from, the interpreter it
// serves and its bound exports. Unload resets every field at once, so a null handle always means
// nothing is loaded. After ReleaseModelAtEnd, a refusing plug-in keeps its handle but has a null
// context.
struct LoadedModel {
    void* handle = nullptr;
    std::string fileName;  // name + ".so"
    std::string path;
    Context* context = nullptr;
    MsgInfoFn msgInfo = nullptr;
    RegFuncionesFn regFunciones = nullptr;
    DesRegFuncionesFn desRegFunciones = nullptr;
    SyncAppFn syncApp = nullptr;
    WriteIniDllFn writeIni = nullptr;
    ReadIniDllFn readIni = nullptr;
    LangLoadDllFn langLoad = nullptr;
    LangGetDllFn langGet = nullptr;
};

// The single loaded model of the process. filesLoaded only grows: Load adds each absolute path
// once and nothing here removes entries.
LoadedModel model;
std::vector<std::string> filesLoaded;
// Kept for as long as a plug-in may look at it.
HostApplication application;

// Looks up the message by number and fills in `param` as its one parameter. An unknown number
// gives an empty line in the report rather than a failure.
std::string Worded(const Context& ctx, int number, std::string_view param) {
    const std::string* text = ctx.messages.Find(number);
    return text ? FormatText(*text, {param}) : std::string();
}

// Handed to the plug-in's SyncApp as its callback. It goes through ServiceContext, so once
// BindServiceContext(nullptr) has run it does nothing.
void FocusConsole() {
    if (Context* ctx = ServiceContext()) ctx->ui().FocusConsole();
}

// dlsym also searches the library's dependencies: take only the plug-in's own symbols.
void* OwnSymbol(void* handle, const char* name) {
    // The symbol counts only when dladdr places it in the same file as the handle's own link map.
    // Any failure of dlinfo or dladdr is treated as not found, so Bind leaves the pointer null.
    void* sym = dlsym(handle, name);
    if (!sym) return nullptr;
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(sym, &info) || !info.dli_fname)
        return nullptr;
    return std::strcmp(info.dli_fname, map->l_name) == 0 ? sym : nullptr;
}

// Requires model.handle to be set. The pointer stays null when the plug-in does not export the
// name itself.
template <class Fn>
void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(OwnSymbol(model.handle, name));
}

// The plug-in's text is copied into a std::string at once. Both a missing MsgInfo export and a
// null return give an empty text.
std::string MsgInfoText(int32_t code) {
    if (!model.msgInfo) return {};
    const char* text = GuardedCall([&] { return model.msgInfo(code); });
    return text ? std::string(text) : std::string();
}

// Empty names, a leading dot, a slash, ".." and an embedded NUL are rejected, so name + ".so" can
// only name a file directly inside a plug-in folder. For example, "../x" and ".x" are rejected,
// and Load then reports the model as not found.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// The modification time as local "YYYY-MM-DD hh:mm:ss".
std::string FileDate(const std::string& path) {
    // Empty when stat, localtime_r or strftime fails. The 32 bytes hold the 19 characters of the
    // format.
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return {};
    std::tm local{};
    if (!localtime_r(&st.st_mtime, &local)) return {};
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : "";
}

// Reads the data export as text of at most 64 characters, so an export without a terminator is not
// read past that. Empty when the plug-in does not export it.
std::string VersionText() {
    const char* version = static_cast<const char*>(OwnSymbol(model.handle, kVersionExport));
    return version ? std::string(version, strnlen(version, 64)) : std::string();
}

// Asks the plug-in to let go: false when it refuses.
bool AskRelease() {
    // Only LoadModelLibrary and ReleaseModelAtEnd call this, and both only while a handle is set.
    // A handle stays set only after Bring found every required export, so desRegFunciones is bound
    // here.
    int32_t zero = 0;
    const char* text = nullptr;
    return GuardedCall([&] { return model.desRegFunciones(&zero, &text, &HostServices()); });
}

// Releases the library. Functions the plug-in left registered are removed
// first: they would call into unmapped code.
void Unload() {
    // Only a model that still has a context touches it. After ReleaseModelAtEnd has cut the
    // context, only the name list, the service binding and the handle are cleared. The functions
    // are unregistered before dlclose runs.
    if (Context* ctx = model.context) {
        for (const std::string& name : ModelFunctionNames()) ctx->functions->Unregister(name);
        ctx->model = ModelHooks();
        ctx->ui().SetModelLoaded("");
    }
    ModelFunctionNames().clear();
    BindServiceContext(nullptr);
    if (model.handle) dlclose(model.handle);
    // Resets every export pointer along with the handle, so IsModelLoaded turns false and each
    // Call* function returns early.
    model = LoadedModel();
}

// Each hook reads the global model when it is called, not when it is installed. loadLanguage keeps
// `ctx` by reference; Unload and ReleaseModelAtEnd replace ctx.model before the model leaves that
// context.
void SetHooks(Context& ctx) {
    // Wording a message must not fail: a model that throws here has no text.
    ctx.model.message = [](int number) -> std::optional<std::string> {
        // nullopt keeps "no model" apart from a model that gives an empty text.
        if (!model.handle) return std::nullopt;
        try {
            return MsgInfoText(number);
        } catch (...) {
            return std::nullopt;
        }
    };
    ctx.model.loadLanguage = [&ctx](const std::string& language) { return CallLangLoad(ctx, language); };
    ctx.model.saveLanguage = [](const std::string& path) { return CallLangGet(path); };
    ctx.model.release = [](Context& ending) { ReleaseModelAtEnd(ending); };
}

// Steps after the library is mapped: exports, SyncApp, registration, language, report.
int Bring(Context& ctx, const std::string& name, std::vector<std::string>& lines) {
    // The loaded line and the UI mark come before the export check. When an export is missing, the
    // line stays in the report while Unload clears the mark again.
    lines.push_back(Worded(ctx, kMsgModelLoaded, model.fileName));
    ctx.ui().SetModelLoaded(name);

    // The optional exports may stay null; CallWriteIni, CallReadIni, CallLangLoad and CallLangGet
    // check for that.
    Bind(model.writeIni, "WriteIniDll");
    Bind(model.readIni, "ReadIniDll");
    Bind(model.langLoad, "LangLoadDll");
    Bind(model.langGet, "LangGetDll");
    Bind(model.msgInfo, "MsgInfo");
    Bind(model.regFunciones, "RegFunciones");
    Bind(model.desRegFunciones, "DesRegFunciones");
    Bind(model.syncApp, "SyncApp");
    // The order must match kRequiredExports, since index i names the export. When several are
    // missing, the last one in this order is reported: with both MsgInfo and SyncApp missing,
    // SyncApp is named.
    const void* required[] = {reinterpret_cast<void*>(model.msgInfo), reinterpret_cast<void*>(model.regFunciones),
                              reinterpret_cast<void*>(model.desRegFunciones), reinterpret_cast<void*>(model.syncApp)};
    const char* missing = nullptr;
    for (size_t i = 0; i < std::size(required); ++i)
        if (!required[i]) missing = kRequiredExports[i];
    if (missing) {
        // The export's name becomes the message parameter, and the library is released before
        // returning, so no half-bound model stays.
        ctx.params.Set(missing);
        Unload();
        return kMsgExportMissing;
    }

    // Runs in this order: hooks, the display flag in the shared application object, SyncApp, then
    // RegFunciones.
    SetHooks(ctx);
    application.hasDisplay = ctx.ui().HasDisplay();
    GuardedCall([&] { model.syncApp(&application, FocusConsole); });
    int32_t zero = 0;
    const char* failed = nullptr;
    // A failed registration does not stop the load. It only adds a report line with the name the
    // plug-in left in `failed`, or an empty one.
    if (!GuardedCall([&] { return model.regFunciones(&zero, &failed, &HostServices()); }))
        lines.push_back(Worded(ctx, kMsgNotRegistered, failed ? std::string(failed) : std::string()));

    // Loads the interpreter's current language. Only Rejected turns into the translation error;
    // NoModel and Done give 0. The description, date and version lines are added in every case.
    const int code = CallLangLoad(ctx, ctx.language) == ModelLanguageLoad::Rejected ? kMsgTranslationError : 0;
    lines.push_back(MsgInfoText(kMsgInfoDescription));
    lines.push_back("  Date: " + FileDate(model.path));
    lines.push_back("  Version: " + VersionText());
    return code;
}

// The path is empty when the name is not plain or no plug-in folder has the file. In both cases,
// and when dlopen fails, the result is "model not found" with the file name as its parameter.
// RTLD_NOW resolves every symbol at this point, and RTLD_LOCAL keeps them out of the global scope.
int Load(Context& ctx, const std::string& name, std::vector<std::string>& lines) {
    const std::string fileName = name + ".so";
    const std::string path = IsPlainName(name) ? FindPluginFile(fileName) : std::string();
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ctx.params.Set(fileName);
        return kMsgModelNotFound;
    }
    model.handle = handle;
    model.fileName = fileName;
    model.path = path;
    // Absolute now: a later setwd must not change which file the name means.
    char* absolute = realpath(path.c_str(), nullptr);
    // Falls back to the path as found when realpath fails. std::free accepts the null pointer in
    // that case.
    const std::string loaded = absolute ? absolute : path;
    std::free(absolute);
    if (std::find(filesLoaded.begin(), filesLoaded.end(), loaded) == filesLoaded.end())
        filesLoaded.push_back(loaded);
    // The context is set before Bring, so that an Unload on any failure inside Bring reaches this
    // interpreter's functions and UI.
    model.context = &ctx;
    BindServiceContext(&ctx);
    try {
        return Bring(ctx, name, lines);
    } catch (...) {
        // A plug-in that fails half-way leaves nothing registered behind.
        Unload();
        throw;
    }
}

}  // namespace

int LoadModelLibrary(Context& ctx, const std::string& name, std::vector<std::string>& lines) {
    // The length is checked before the loaded model is asked to let go, so a refused name leaves
    // the current model as it is.
    if (!model.handle && name.empty()) return kMsgNoModel;
    // Refused, never cut: a cut name would lose ".so" and could name another file.
    if (name.size() > kMaxModelName) {
        ctx.params.Set(name, "length(name) <= " + std::to_string(kMaxModelName));
        return kMsgValueRefused;
    }
    // A model that refuses release blocks the new name, which is then never tried.
    if (model.handle) {
        if (!AskRelease()) return kMsgLibraryInUse;
        lines.push_back(Worded(ctx, kMsgModelClosed, model.fileName));
        Unload();
    }
    // library() with a model loaded only releases it: 0, with the "closed" line in the report.
    if (name.empty()) return 0;
    return Load(ctx, name, lines);
}

bool IsModelLoaded() { return model.handle != nullptr; }

std::string LoadedModelFile() { return model.fileName; }

const std::vector<std::string>& PluginFilesLoaded() { return filesLoaded; }

// Acts only for the interpreter that loaded the model; others ending leave it alone. An exception
// from the plug-in counts as a refusal.
void ReleaseModelAtEnd(Context& ctx) {
    if (!model.handle || model.context != &ctx) return;
    bool released = false;
    try {
        released = AskRelease();
    } catch (...) {
    }
    if (released) {
        Unload();
        return;
    }
    // Its windows may still run its code: keep it mapped, but cut it off from
    // the interpreter that is going away.
    for (const std::string& name : ModelFunctionNames()) ctx.functions->Unregister(name);
    ModelFunctionNames().clear();
    ctx.model = ModelHooks();
    BindServiceContext(nullptr);
    model.context = nullptr;
}

// Does nothing without a model or without the export, and the plug-in's answer is dropped. The
// same holds for CallReadIni.
void CallWriteIni(const std::string& settingsPath) {
    if (model.handle && model.writeIni) GuardedCall([&] { return model.writeIni(settingsPath.c_str()); });
}

void CallReadIni(const std::string& settingsPath) {
    if (model.handle && model.readIni) GuardedCall([&] { return model.readIni(settingsPath.c_str()); });
}

// Rejected only when the plug-in answers false. The message parameters then come from the
// plug-in's own two texts.
ModelLanguageLoad CallLangLoad(Context& ctx, const std::string& language) {
    if (!model.handle || !model.langLoad) return ModelLanguageLoad::NoModel;
    if (GuardedCall([&] { return model.langLoad(language.c_str()); })) return ModelLanguageLoad::Done;
    ctx.params.Set(MsgInfoText(kMsgInfoFirstParam), MsgInfoText(kMsgInfoSecondParam));
    return ModelLanguageLoad::Rejected;
}

bool CallLangGet(const std::string& path) {
    if (!model.handle || !model.langGet) return false;
    return GuardedCall([&] { return model.langGet(path.c_str()); });
}

// With a model loaded, its text for the code, possibly empty. Without one, message 0 of the error
// table, filled with the code and the current parameters.
std::string WordCode(Context& ctx, int code) {
    if (model.handle) return MsgInfoText(code);
    return FormatText(ctx.messages.error[0], {std::to_string(code), ctx.params.first, ctx.params.second});
}

// Splits on ':' and skips empty entries: "a::b:" gives "a" and "b". The program's folder is then
// added from /proc/self/exe. readlink does not add a terminator, so its length n is used; "/prog"
// gives "/". A failed readlink adds nothing.
std::vector<std::string> PluginFolders() {
    std::vector<std::string> folders;
    if (const char* list = std::getenv("ZARN_PLUGIN_PATH")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) folders.emplace_back(folder);
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
    }
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string self(exe, size_t(n));
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos) folders.push_back(slash == 0 ? "/" : self.substr(0, slash));
    }
    return folders;
}

std::string FindPluginFile(const std::string& fileName) {
    for (const std::string& folder : PluginFolders()) {
        // No folder is ever empty, so back() is valid. stat follows links, only regular files
        // count, and the first folder in order wins.
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + fileName;
        struct stat st{};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

}  // namespace zarn
