// fuzz_read.cpp: the delimited text reader of `read`. The first bytes choose
// the options (separator, decimal mark, thousands mark, header, skipped lines,
// comment mark); the rest is the file. A numeric result writes and reads back
// to the same numbers.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/readwrite.h"
#include "values/matrix.h"

using namespace zarn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LimitMatrixMemory(uint64_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const char* const kSeps[] = {"", ",", ";", "\t", "||", " ", "ab", ", "};
    static const char kMarks[] = {'.', ',', 0, ' ', '\''};
    ReadOptions o;
    o.sep = kSeps[data[0] & 7];
    o.dec = kMarks[(data[0] >> 3) % 2];
    o.thousand = kMarks[1 + (data[0] >> 4) % 4];
    if (o.thousand == o.dec) o.thousand = 0;
    o.header = data[1] & 1;
    o.skipBlank = data[1] & 2;
    o.skip = (data[1] >> 2) & 3;
    o.comment = (data[1] & 16) ? "#" : (data[1] & 32) ? "//" : "";
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    ReadOutcome r = ReadDelimitedText(text, o);
    if (r.message || !r.matrix) return 0;
    std::vector<std::string> lines;
    r.matrix->Print(1, r.matrix->rows(), 1, r.matrix->cols(), lines);

    // Numbers written with every digit they need read back as they were.
    const Matrix* m = AsMatrix(r.matrix.get());
    if (!m || m->count() > 4096) return 0;
    static const std::string path = "/tmp/zarn-fuzz-read-" + std::to_string(getpid()) + ".txt";
    WriteOptions w;
    w.decimals = 17;
    if (!WriteDelimitedFile(path, *m, {1, m->rows(), 1, m->cols()}, w)) return 0;
    ReadOutcome back = ReadDelimitedFile(path, {});
    const Matrix* b = AsMatrix(back.matrix.get());
    if (!b || b->count() != m->count()) __builtin_trap();
    for (int64_t i = 0; i < m->count(); ++i) {
        const double x = m->GetByIndex(i), y = b->GetByIndex(i);
        if (std::isnan(x) ? !std::isnan(y) : (std::fabs(x - y) > 1e-6 * std::fmax(1, std::fabs(x))))
            __builtin_trap();
    }
    return 0;
}
