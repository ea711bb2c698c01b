// fuzz_support.h: what the fuzz targets share: a scratch folder that every
// file goes to, a front end that swallows the output, and an interpreter whose
// functions cannot reach beyond that folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "interp/builtin_call.h"
#include "interp/function_table.h"
#include "interp/messages.h"
#include "text/text_encoding.h"
#include "tests/test_context.h"
#include "values/matrix.h"

namespace zarn::fuzz {

// Prints nothing, but still turns each line into what a terminal would show.
class QuietFrontend : public Frontend {
public:
    void PrintLine(const std::string& text, TextColour) override { shown_ += ShowControls(text).size(); }

private:
    size_t shown_ = 0;
};

// A fresh scratch folder, made once per process, becomes the home of the
// settings. Each input runs inside it (InScratchFolder), emptied first, so that
// no input sees the files of another; the fuzzer's own paths stay as given.
inline const std::string& ScratchFolder() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/zarn-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) abort();
        setenv("HOME", made, 1);
        setenv("XDG_CONFIG_HOME", made, 1);
        // A matrix of a few million cells is as telling as one of billions, and quicker.
        LimitMatrixMemory(uint64_t(64) << 20);
        return std::string(made);
    }();
    return dir;
}

class InScratchFolder {
public:
    InScratchFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(ScratchFolder());
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(".", ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    ~InScratchFolder() { std::filesystem::current_path(previous_); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// A text that could name something outside the working directory.
inline bool LeavesFolder(std::string_view text) { return text.find('/') != std::string_view::npos; }

inline bool AnyArgumentLeavesFolder(BuiltinCall& call) {
    for (const Operand& slot : call.slots()) {
        if (LeavesFolder(slot.text)) return true;
        if (const StringMatrix* m = AsMatrixString(slot.object))
            for (int32_t r = 1; r <= m->rows(); ++r)
                for (int32_t c = 1; c <= m->cols(); ++c)
                    if (LeavesFolder(m->Text(r, c))) return true;
    }
    return false;
}

// The interpreter with the built-in functions, less those that run programs,
// change the working directory, load code or end the process; every other
// function refuses a text with a "/" in it, so files stay in the folder.
struct ConfinedContext : TestContext {
    QuietFrontend ui;
    ConfinedContext() {
        frontend = &ui;
        for (const char* name : {"exec", "setwd", "library", "source", "quit"}) functions->Unregister(name);
        for (const FunctionEntry* e : functions->Entries()) {
            FunctionEntry* entry = functions->Lookup(e->name);
            Handler inner = entry->handler;
            if (!inner) continue;
            entry->handler = [inner](BuiltinCall& call) {
                if (AnyArgumentLeavesFolder(call)) Refuse(kMsgParamType);
                inner(call);
            };
        }
    }
};

}  // namespace zarn::fuzz
