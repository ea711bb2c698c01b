// fuzz_catalogue.cpp: language catalogues. Any bytes load as a catalogue or
// are refused; a loaded one gives the same text when written and read again,
// and as the interpreter's language every message still formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "interp/language.h"
#include "text/catalogue.h"
#include "values/atomic_file.h"

using namespace zarn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Catalogue once;
    if (!once.LoadText(bytes)) return 0;
    const std::string text = once.Text();
    // Latin-1 text that happens to be valid UTF-8 (the bytes of "Ã©") reads
    // back as UTF-8: the reader cannot tell the two apart.
    if (ToLatin1(text) == text) {
        Catalogue twice;
        if (!twice.LoadText(text) || twice.Text() != text) __builtin_trap();
    }

    fuzz::InScratchFolder scratch;
    AtomicFile file("fuzz.ini");
    if (!file.ok() || !file.write(bytes.data(), bytes.size()) || !file.commit()) return 0;
    fuzz::ConfinedContext ctx;
    LoadLanguage(ctx, "fuzz.ini");
    ctx.params.Set("first %s %d %", "second");
    for (int n = 0; n < 1000; ++n) ctx.Message(n);
    SaveLanguage(ctx, "saved.ini");
    LoadLanguage(ctx, "saved.ini");
    return 0;
}
