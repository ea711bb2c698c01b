// reference_pages.h: the function reference pages of the manual, made from
// the function table's declarations. A page holds a generated part between
// two marks, then the hand-written prose and examples, which regeneration keeps.
#pragma once

#include <string>
#include <vector>

#include "interp/function_table.h"

namespace zarn::docgen {

enum class Language { English, Spanish };

inline constexpr const char* kBeginMark = "<!-- zarn-docgen: begin (generated from the function table) -->";
inline constexpr const char* kEndMark = "<!-- zarn-docgen: end (what follows is written by hand) -->";

// A built-in function as the reference shows it.
struct FunctionDoc {
    const FunctionEntry* entry;
    std::string description;  // UTF-8, in the page's language
};

// The generated part of a function's page, both marks included.
std::string GeneratedPart(const FunctionDoc& f, Language language);
// The index of the reference: every function with its description, by name.
std::string IndexPage(std::vector<FunctionDoc> functions, Language language);
// The page with its generated part replaced and its hand-written part kept;
// a page without marks keeps all of its text below the new generated part.
std::string MergePage(const std::string& existing, const std::string& generated);
// The file name of a function's page ("autocor.mg.md").
std::string PageFileName(const std::string& function);

}  // namespace zarn::docgen
