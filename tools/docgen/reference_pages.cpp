// reference_pages.cpp: the words and layout of the generated reference pages.
#include "tools/docgen/reference_pages.h"

#include <algorithm>
#include <charconv>

namespace zarn::docgen {

namespace {

// The words of a page, in the page's language.
struct Words {
    // Fields are filled in declaration order by the aggregate initializers of kEnglish and
    // kSpanish, so a new field must go in the same place in both, or every later word shifts into
    // the wrong field.
    const char* parameter;
    const char* accepts;
    const char* defaultValue;
    const char* required;
    const char* anyNumber;    // a repeating parameter
    const char* anyName;      // a repeating parameter that takes any name
    const char* anyKind;      // repeating values that may differ in kind
    const char* singleValue;  // a number or text arriving as a 1 x 1 matrix
    const char* noParameters;
    const char* result;
    const char* index;
    const char* indexTitle;
    const char* indexIntro;
    const char* function;
    const char* description;
    const char* englishPage;  // Spanish pages only: where the examples are
    // Kinds, by Kind's value; null where a parameter never takes the kind.
    const char* kinds[9];
    // Indexed by the function's resultKind; an empty entry, as at index 9 in both languages, means
    // the page gets no Result line.
    const char* resultKinds[11];
};

// englishPage is null here, so GeneratedPart adds no link to an English page from an English page.
constexpr Words kEnglish = {
    "Parameter", "Accepts", "Default", "required", "any number of values", "any name = value",
    "values of any kind", "a single value counts as a 1 × 1 matrix", "This function takes no parameters.",
    "Result", "All functions", "Function reference",
    "Every built-in function, with its description. Each page shows how to call the function, its "
    "parameters and their defaults, and examples whose output is checked by the tests.",
    "Function", "Description", nullptr,
    {"number", "number", "name", "text", "TRUE/FALSE", "lines", "matrix", "text matrix", "list"},
    {"a number", "a number", "a name", "a text", "TRUE or FALSE", "lines of text, printed", "a matrix",
     "a text matrix", "a list", "", "nothing: it prints or acts"},
};

// The englishPage text must hold one %s, which GeneratedPart replaces with the page's file name;
// the link climbs from es/reference up to the English reference folder.
constexpr Words kSpanish = {
    "Parámetro", "Acepta", "Por defecto", "obligatorio", "cualquier número de valores",
    "cualquier nombre = valor", "valores de cualquier tipo", "un valor suelto cuenta como matriz 1 × 1",
    "Esta función no tiene parámetros.", "Resultado", "Todas las funciones", "Referencia de funciones",
    "Todas las funciones incluidas, con su descripción. Cada página muestra cómo llamar a la función, "
    "sus parámetros y sus valores por defecto.",
    "Función", "Descripción", "Ejemplos y notas: [página en inglés](../../reference/%s)",
    {"número", "número", "nombre", "texto", "TRUE/FALSE", "líneas", "matriz", "matriz de texto", "lista"},
    {"un número", "un número", "un nombre", "un texto", "TRUE o FALSE", "líneas de texto, impresas",
     "una matriz", "una matriz de texto", "una lista", "", "nada: imprime o actúa"},
};

// Any language other than Spanish gets the English words.
const Words& WordsOf(Language language) { return language == Language::Spanish ? kSpanish : kEnglish; }

bool Accepts(const ParamEntry& p, Kind k) { return p.mask & KindBit(k); }

// Numbers as users type them: "1", "0.05", "-1".
std::string NumberText(double v) {
    // to_chars without a format gives the shortest text that reads back as the same double, so
    // 0.05 prints as "0.05" and 1 as "1"; 32 characters hold any such text.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A default as it would be typed; TRUE/FALSE and a vector expression stay bare.
std::string DefaultValue(const ParamEntry& p) {
    // The order of the tests decides: a mixed-kind parameter shows null whatever else its mask
    // holds, and a numeric one shows defaultNumber even if it also takes text.
    if (p.mask & kMaskMixed) return "null";
    if (Accepts(p, Kind::Integer) || Accepts(p, Kind::Real)) return NumberText(p.defaultNumber);
    // A boolean's text and a c( expression go out unquoted; any other default is quoted as a
    // string, so a defaultText abc gives "abc".
    if (Accepts(p, Kind::Boolean) || p.defaultText.starts_with("c(")) return p.defaultText;
    return "\"" + p.defaultText + "\"";
}

std::string DefaultText(const ParamEntry& p, const Words& w) {
    // A repeating parameter has no single default, so it shows the any-number words, or the
    // any-name words for DEFINE; a defaulted one is shown as code in backticks.
    if (p.repeating) return p.name == "DEFINE" ? w.anyName : w.anyNumber;
    if (!p.hasDefault) return w.required;
    return "`" + DefaultValue(p) + "`";
}

std::string AcceptsText(const ParamEntry& p, const Words& w) {
    std::vector<std::string> kinds;
    // Kinds are walked in their numeric order, which is the order of kinds[] in Words; Real is
    // skipped when Integer is also accepted, since both read "number" and the word would show
    // twice.
    for (int k = 0; k <= int(Kind::List); ++k) {
        if (!(p.mask & KindBit(Kind(k)))) continue;
        if (k == int(Kind::Real) && Accepts(p, Kind::Integer)) continue;
        kinds.push_back(w.kinds[k]);
    }
    std::string text;
    for (size_t i = 0; i < kinds.size(); ++i) text += (i ? ", " : "") + kinds[i];
    // For example, a mask of Integer, Real and the scalar flag gives "number (a single value
    // counts as a 1 × 1 matrix)".
    if (p.mask & kMaskScalarAsMatrix) text += " (" + std::string(w.singleValue) + ")";
    if (p.repeating && (p.mask & kMaskMixed)) text += "; " + std::string(w.anyKind);
    return text;
}

// The call as typed: "seq(from, to, by = 1)".
std::string Usage(const FunctionEntry& f) {
    std::string s = f.name + "(";
    for (size_t i = 0; i < f.params.size(); ++i) {
        const ParamEntry& p = f.params[i];
        if (i) s += ", ";
        // Repeating parameters show as "name, ...", DEFINE as "name = value, ...", required ones
        // bare, and defaulted ones as "name = default".
        if (p.repeating) s += p.name == "DEFINE" ? "name = value, ..." : p.name + ", ...";
        else if (!p.hasDefault) s += p.name;
        else s += p.name + " = " + DefaultValue(p);
    }
    return s + ")";
}

// A table cell: "|" would end the cell.
std::string Cell(std::string text) {
    // After each replacement the search resumes two characters on, past the inserted backslash and
    // bar, so the same bar is not found again; "a|b" becomes "a\|b".
    for (size_t i = 0; (i = text.find('|', i)) != std::string::npos; i += 2) text.replace(i, 1, "\\|");
    return text;
}

}  // namespace

std::string PageFileName(const std::string& function) { return function + ".md"; }

std::string GeneratedPart(const FunctionDoc& f, Language language) {
    const Words& w = WordsOf(language);
    const FunctionEntry& e = *f.entry;
    // The part opens with kBeginMark and ends with kEndMark; MergePage looks for the exact end
    // mark to find where the hand-written text starts.
    std::string page = std::string(kBeginMark) + "\n# " + e.name + "\n\n";
    if (!f.description.empty()) page += Cell(f.description) + "\n\n";
    page += "```\n" + Usage(e) + "\n```\n\n";
    if (e.params.empty()) {
        page += std::string(w.noParameters) + "\n\n";
    } else {
        page += "| " + std::string(w.parameter) + " | " + w.accepts + " | " + w.defaultValue + " |\n";
        page += "|---|---|---|\n";
        for (const ParamEntry& p : e.params)
            page += "| `" + (p.name == "DEFINE" ? std::string("...") : p.name) + "` | " + Cell(AcceptsText(p, w)) +
                    " | " + Cell(DefaultText(p, w)) + " |\n";
        page += "\n";
    }
    const int result = int(e.resultKind);
    // The bounds check keeps an unexpected resultKind from reading past resultKinds, and an empty
    // word leaves the Result line out.
    if (result >= 0 && result < int(std::size(w.resultKinds)) && *w.resultKinds[result])
        page += "**" + std::string(w.result) + ":** " + w.resultKinds[result] + ".\n\n";
    if (w.englishPage) {
        std::string link = w.englishPage;
        // If englishPage had no %s, find would give npos and replace would throw, so a new
        // language's link text must keep the placeholder.
        link.replace(link.find("%s"), 2, PageFileName(e.name));
        page += link + "\n\n";
    }
    page += "[" + std::string(w.index) + "](README.md)\n" + kEndMark + "\n";
    return page;
}

std::string IndexPage(std::vector<FunctionDoc> functions, Language language) {
    const Words& w = WordsOf(language);
    // functions is taken by value, so sorting by name here leaves the caller's vector in table
    // order.
    std::sort(functions.begin(), functions.end(),
              [](const FunctionDoc& a, const FunctionDoc& b) { return a.entry->name < b.entry->name; });
    std::string page = std::string(kBeginMark) + "\n# " + w.indexTitle + "\n\n" + w.indexIntro + "\n\n";
    page += "| " + std::string(w.function) + " | " + w.description + " |\n|---|---|\n";
    for (const FunctionDoc& f : functions)
        page += "| [" + f.entry->name + "](" + PageFileName(f.entry->name) + ") | " + Cell(f.description) + " |\n";
    // main writes this page without MergePage, so the index keeps nothing after its end mark.
    return page + kEndMark + "\n";
}

std::string MergePage(const std::string& existing, const std::string& generated) {
    // Only the end mark matters: everything before it, begin mark included, is replaced by the
    // generated part.
    const size_t end = existing.find(kEndMark);
    if (end == std::string::npos) {
        if (existing.empty()) return generated;
        // A page without an end mark keeps all of its old text below the new part, after a blank
        // line, since generated already ends with a line break.
        return generated + "\n" + existing;
    }
    size_t handWritten = end + std::string(kEndMark).size();
    // One line break after the mark is skipped because generated ends with its own; without this
    // every run would add a blank line and --check would find every page out of date.
    if (handWritten < existing.size() && existing[handWritten] == '\n') ++handWritten;
    return generated + existing.substr(handWritten);
}

}  // namespace zarn::docgen
