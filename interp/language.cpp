// language.cpp: loading a language into the message tables, the function
// descriptions and the open windows.
#include "interp/language.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "interp/catalogue.h"
#include "interp/context.h"
#include "library/functions.h"

namespace zarn {

int LoadLanguage(Context& ctx, const std::string& code) {
    std::string upper = code;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    TLangStrings& catalogue = *ctx.catalogue;
    std::string language;
    if (upper == "EN" || upper == "ES") {
        if (!catalogue.LoadBuiltIn(upper == "EN" ? 1 : 2)) return 1;
        language = upper;
    } else {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(code, ec)) return 2;
        if (!catalogue.LoadFile(code)) return 1;
        language = std::filesystem::absolute(code, ec).lexically_normal().string();
    }
    catalogue.ClearTranslationError();
    const bool accepted = LoadMessageTables(catalogue, ctx.messages);
    ctx.functions->TranslateDescriptions(catalogue);
    ctx.ui().ApplyToAllForms(catalogue);
    ctx.language = language;
    if (!accepted) {
        ctx.params.Set(catalogue.translationError().original, catalogue.translationError().translation);
        return 1;
    }
    return 0;
}

}  // namespace zarn
