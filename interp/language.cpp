// language.cpp: loading a language into the message tables, the function
// descriptions, the open windows and the loaded model; writing it to a file.
#include "interp/language.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "interp/context.h"
#include "interp/function_table.h"
#include "text/catalogue.h"
#include "text/text_encoding.h"

namespace zarn {

namespace {

// A catalogue is some tens of kilobytes; anything far larger is not one and
// must not be read into memory whole.
constexpr std::uintmax_t kMaxCatalogueBytes = 16u << 20;

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The sections the message tables and the descriptions are written to.
bool IsMessageSection(const std::string& name) {
    const std::string upper = Upper(name);
    return upper == "MSGERROR" || upper == "MSGINFO" || upper == "MSGERRORFUNC" || upper == "MSGFUNC";
}

}  // namespace

ModelLanguageLoad LoadModelLanguage(Context& ctx, const std::string& code) {
    return ctx.model.loadLanguage ? ctx.model.loadLanguage(code) : ModelLanguageLoad::NoModel;
}

LanguageLoad LoadLanguage(Context& ctx, const std::string& code) {
    const std::string upper = Upper(code);
    Catalogue& catalogue = *ctx.catalogue;
    std::string language;
    if (upper == "EN" || upper == "ES") {
        if (!catalogue.LoadBuiltIn(upper == "EN" ? 1 : 2)) {
            ctx.params.Clear();
            return LanguageLoad::Rejected;
        }
        language = upper;
    } else {
        // Names are Latin-1 inside the program, UTF-8 on the file system.
        const std::filesystem::path path(Latin1ToUtf8(code));
        std::error_code ec;
        // file_size gives -1 on failure, beyond the limit too.
        if (!std::filesystem::is_regular_file(path, ec) ||
            std::filesystem::file_size(path, ec) > kMaxCatalogueBytes || !catalogue.LoadFile(path.string()))
            return LanguageLoad::Unreadable;
        language = ToLatin1(std::filesystem::absolute(path, ec).lexically_normal().string());
    }
    const bool accepted = LoadMessageTables(catalogue, ctx.messages);
    ctx.functions->TranslateDescriptions(catalogue);
    ctx.ui().ApplyToAllForms(catalogue);
    ctx.language = language;
    const ModelLanguageLoad model = LoadModelLanguage(ctx, language);
    if (!accepted) {
        // The host's own rejected text is reported before the model's.
        const Catalogue::TranslationError& error = catalogue.translationError();
        ctx.params.Set(error.original, error.translation);
        return LanguageLoad::Rejected;
    }
    return model == ModelLanguageLoad::Rejected ? LanguageLoad::Rejected : LanguageLoad::Done;
}

// Built aside so that the catalogue in memory keeps the window sections that
// windows opened later are translated from. The sections of windows that are
// not open are carried over, so that loading the file back changes nothing.
bool SaveLanguage(Context& ctx, const std::string& path) {
    Catalogue out;
    for (const Catalogue::Section& section : ctx.catalogue->sections()) {
        if (IsMessageSection(section.name)) continue;
        for (const Catalogue::Entry& e : section.entries) out.SetString(section.name, e.key, e.value);
    }
    ctx.ui().ExtractAllForms(out);
    SaveMessageTables(out, ctx.messages);
    ctx.functions->ExportDescriptions(out);
    return out.SaveFile(Latin1ToUtf8(path));
}

}  // namespace zarn
