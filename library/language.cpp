// language.cpp: the language functions (language, language.load, language.get,
// langmodel, langmodel.get).
#include "interp/context.h"
#include "interp/language.h"
#include "library/builtins.h"

namespace zarn {

namespace {

// language, language.load: a built-in language's code, or a catalogue file.
void SelectLanguage(BuiltinCall& call, const std::string& code) {
    call.SetResultKind(Kind::Nothing);
    // Both language and language.load hand their string to LoadLanguage. Each refusing case relies
    // on Refuse not returning, since the cases have no break and Unreadable would otherwise fall
    // into Rejected.
    switch (LoadLanguage(call.ctx, code)) {
    case LanguageLoad::Done: return;
    // The code or path is quoted exactly as the user gave it.
    case LanguageLoad::Unreadable: Refuse(kMsgCannotRead, code);
    case LanguageLoad::Rejected: Refuse(kMsgTranslationError);  // the loader has set the parameters
    }
}

void Language(BuiltinCall& call) { SelectLanguage(call, call.Text("lang")); }

void LanguageFromFile(BuiltinCall& call) { SelectLanguage(call, call.Text("fileread")); }

void LanguageGet(BuiltinCall& call) {
    call.SetResultKind(Kind::Nothing);
    const std::string& path = call.Text("fileget");
    // A false return from SaveLanguage is reported with the path, like any file that cannot be
    // created.
    if (!SaveLanguage(call.ctx, path)) Refuse(kMsgCannotCreate, path);
}

void LangModel(BuiltinCall& call) {
    call.SetResultKind(Kind::Nothing);
    // Three outcomes come back from the model: done, rejected, or no model. The last two end the
    // call through Refuse.
    switch (LoadModelLanguage(call.ctx, call.Text("lang"))) {
    case ModelLanguageLoad::Done: return;
    case ModelLanguageLoad::Rejected: Refuse(kMsgTranslationError);  // the model has set the parameters
    case ModelLanguageLoad::NoModel: Refuse(kMsgNoModel);
    }
}

void LangModelGet(BuiltinCall& call) {
    call.SetResultKind(Kind::Nothing);
    // A model that has not set saveLanguage is refused with kMsgNoModel, the same message
    // langmodel gives for a missing model. This check keeps an empty callable from being invoked
    // on the next line.
    if (!call.ctx.model.saveLanguage) Refuse(kMsgNoModel);
    const std::string& path = call.Text("fileget");
    if (!call.ctx.model.saveLanguage(path)) Refuse(kMsgCannotCreate, path);
}

}  // namespace

BuiltinTable LanguageFunctions() {
    // Every entry takes one required string: "lang" selects, "fileread" reads a file and "fileget"
    // names the file to write.
    return {
        {"language", Kind::Nothing, "Select language (\"en\"-english, \"es\"-spanish).",
         {Req("lang", kString)},
         Language},
        {"language.load", Kind::Nothing, "Load a language from a file.",
         {Req("fileread", kString)},
         LanguageFromFile},
        {"language.get", Kind::Nothing, "Save the chains from characters of the present language in a file.",
         {Req("fileget", kString)},
         LanguageGet},
        {"langmodel", Kind::Nothing, "Select the language (\"es\"-spanish, \"en\"-english)",
         {Req("lang", kString)},
         LangModel},
        {"langmodel.get", Kind::Nothing,
         "Save the chains from characters of the present language of the model in a file.",
         {Req("fileget", kString)},
         LangModelGet},
    };
}

}  // namespace zarn
