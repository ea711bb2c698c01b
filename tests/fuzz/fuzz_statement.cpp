// fuzz_statement.cpp: lines of the language run through the console, as typed.
// The input is split into lines at line feeds; each runs in order, in an
// interpreter whose files stay in a scratch folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "interp/console.h"
#include "interp/language.h"
#include "interp/variable_table.h"

using namespace zarn;

// One interpreter for the whole run (making one costs more than most inputs),
// brought back to its first state before each input: no variables, no user
// functions, English, the first random seed.
struct Interpreter {
    fuzz::ConfinedContext ctx;
    std::vector<std::string> builtins;
    Interpreter() {
        for (const FunctionEntry* e : ctx.functions->Entries()) builtins.push_back(e->name);
        std::sort(builtins.begin(), builtins.end());
    }
    void Reset() {
        ctx.globals->Clear();
        std::vector<std::string> added;
        for (const FunctionEntry* e : ctx.functions->Entries())
            if (!std::binary_search(builtins.begin(), builtins.end(), e->name)) added.push_back(e->name);
        for (const std::string& name : added) ctx.functions->Unregister(name);
        if (ctx.language != "EN") LoadLanguage(ctx, "EN");
        ctx.randSeed = 0;
        ctx.params.Clear();
    }
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Interpreter* interpreter = new Interpreter;
    fuzz::InScratchFolder scratch;
    interpreter->Reset();
    Console console(interpreter->ctx);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        console.ExecuteLine(text.substr(start, end - start), false);
        start = end + 1;
    }
    return 0;
}
