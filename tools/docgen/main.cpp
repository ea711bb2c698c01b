// main.cpp: zarn-docgen, which writes the function reference of the manual
// from the function table (docs/reference in English, docs/es/reference in
// Spanish), or checks that the pages on disk are what it would write.
//
//   zarn-docgen --write DOCS    make or update every page, keeping the hand-written parts
//   zarn-docgen --check DOCS    exit 1 when a page is missing, out of date or of no function
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interp/context.h"
#include "library/builtin_function.h"
#include "text/catalogue.h"
#include "text/text_encoding.h"
#include "tools/docgen/reference_pages.h"
#include "values/atomic_file.h"
#include "values/stream.h"

namespace fs = std::filesystem;
using namespace zarn;
using namespace zarn::docgen;

namespace {

// The whole file; empty when it does not exist. A page larger than any page
// could be is refused rather than read.
bool ReadPage(const fs::path& path, std::string& text) {
    text.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    FileStream in(path.string(), FileStream::Read);
    if (!in.ok() || in.remaining() > (16u << 20)) return false;
    text.resize(size_t(in.remaining()));
    return in.read(text.data(), text.size()) == text.size();
}

struct Run {
    bool write = false;
    int problems = 0;

    void Page(const fs::path& path, const std::string& wanted, const std::string& function) {
        std::string current;
        if (!ReadPage(path, current)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            ++problems;
            return;
        }
        if (current == wanted) return;
        if (!write) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(),
                         !current.empty()   ? "out of date"
                         : function.empty() ? "the index of the reference is missing"
                                            : ("no reference page for the function " + function).c_str());
            ++problems;
            return;
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (!WriteFileAtomically(path.string(), wanted)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++problems;
            return;
        }
        std::printf("wrote %s\n", path.c_str());
    }

    // Pages left from a function that is gone: reported, never deleted, since
    // they hold hand-written text.
    void Strays(const fs::path& folder, const std::map<std::string, bool>& pages) {
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(folder, ec)) {
            const std::string name = item.path().filename().string();
            if (item.path().extension() != ".md" || name == "README.md" || pages.count(name)) continue;
            std::fprintf(stderr, "%s: a page of no registered function\n", item.path().c_str());
            ++problems;
        }
    }

    void Reference(const fs::path& folder, const std::vector<FunctionDoc>& functions, Language language) {
        std::map<std::string, bool> pages;
        for (const FunctionDoc& f : functions) {
            const fs::path path = folder / PageFileName(f.entry->name);
            std::string current;
            ReadPage(path, current);
            Page(path, MergePage(current, GeneratedPart(f, language)), f.entry->name);
            pages[PageFileName(f.entry->name)] = true;
        }
        Page(folder / "README.md", IndexPage(functions, language), "");
        Strays(folder, pages);
    }
};

std::vector<FunctionDoc> Functions(const Context& ctx, int catalogueNumber) {
    Catalogue catalogue;
    catalogue.LoadBuiltIn(catalogueNumber);
    std::vector<FunctionDoc> docs;
    for (const FunctionEntry* e : ctx.functions->Entries()) {
        if (!e->internal) continue;
        // A catalogue that leaves a description empty falls back on the table's own.
        std::string text = catalogue.GetString("MsgFunc", e->name, e->description);
        if (text.empty()) text = e->description;
        docs.push_back({e, Latin1ToUtf8(text)});
    }
    return docs;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--write" && mode != "--check") {
        std::fprintf(stderr, "usage: zarn-docgen --write|--check DOCS-FOLDER\n");
        return 2;
    }
    Context ctx;
    RegisterBuiltins(ctx);
    const fs::path docs = argv[2];
    Run run{mode == "--write"};
    run.Reference(docs / "reference", Functions(ctx, 1), Language::English);
    run.Reference(docs / "es" / "reference", Functions(ctx, 2), Language::Spanish);
    if (run.problems && !run.write)
        std::fprintf(stderr, "to update the reference: zarn-docgen --write %s\n", docs.c_str());
    return run.problems ? 1 : 0;
}
