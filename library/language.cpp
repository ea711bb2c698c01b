// language.cpp: the language functions (language, language.load, language.get,
// langmodel, langmodel.get).
#include "interp/context.h"
#include "interp/language.h"
#include "library/builtins.h"

namespace zarn {

namespace {

// language, language.load
int Language(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& resultKind) {
    resultKind = Kind::Nothing;
    const std::string& code = slots[0].text;
    switch (LoadLanguage(ctx, code)) {
    case 0:
        return 0;
    case 2:
        ctx.params.Set(code);
        return kMsgCannotRead;
    default:
        return kMsgTranslationError;
    }
}

int LanguageGet(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& resultKind) {
    resultKind = Kind::Nothing;
    const std::string& path = slots[0].text;
    if (SaveLanguage(ctx, path)) return 0;
    ctx.params.Set(path);
    return kMsgCannotCreate;
}

int LangModel(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& resultKind) {
    resultKind = Kind::Nothing;
    switch (LoadModelLanguage(ctx, slots[0].text)) {
    case 0:
        return 0;
    case 2:
        return kMsgTranslationError;  // the model has set the parameters
    default:
        return kMsgNoModel;
    }
}

int LangModelGet(Context& ctx, Slots& slots, std::unique_ptr<TObject>&, Kind& resultKind) {
    resultKind = Kind::Nothing;
    if (!ctx.model.saveLanguage) return kMsgNoModel;
    const std::string& path = slots[0].text;
    if (ctx.model.saveLanguage(path)) return 0;
    ctx.params.Set(path);
    return kMsgCannotCreate;
}

}  // namespace

BuiltinTable LanguageFunctions() {
    return {
        {"language", Kind::Nothing, "Select language (\"en\"-english, \"es\"-spanish).",
         {Req("lang", kString)},
         Legacy(Language)},
        {"language.load", Kind::Nothing, "Load a language from a file.",
         {Req("fileread", kString)},
         Legacy(Language)},
        {"language.get", Kind::Nothing, "Save the chains from characters of the present language in a file.",
         {Req("fileget", kString)},
         Legacy(LanguageGet)},
        {"langmodel", Kind::Nothing, "Select the language (\"es\"-spanish, \"en\"-english)",
         {Req("lang", kString)},
         Legacy(LangModel)},
        {"langmodel.get", Kind::Nothing,
         "Save the chains from characters of the present language of the model in a file.",
         {Req("fileget", kString)},
         Legacy(LangModelGet)},
    };
}

}  // namespace zarn
