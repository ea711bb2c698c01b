// fuzz_workspace.cpp: the workspace reader on any bytes. What it accepts must
// print, and must write back to the bytes it reads again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interp/variable_table.h"
#include "values/list.h"
#include "values/matrix.h"
#include "values/stream.h"

using namespace zarn;

static std::vector<uint8_t> Written(const Value& v) {
    MemoryStream out;
    if (const MatrixBase* m = AsAnyMatrix(&v)) m->WriteToStream(out);
    else if (const List* l = AsList(&v)) l->WriteToStream(out);
    return out.bytes();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LimitMatrixMemory(uint64_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VariableTable table;
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    if (!table.LoadWorkspace(in)) {
        if (table.Count() != 0) __builtin_trap();  // a damaged workspace changes nothing
        return 0;
    }
    std::vector<std::string> lines;
    for (const VariableTable::Entry& e : table.Listing()) {
        if (const MatrixBase* m = AsAnyMatrix(e.value)) {
            m->Print(1, m->rows(), 1, m->cols(), lines);
            m->Summary();
        } else if (const List* l = AsList(e.value)) {
            l->PrintFields(1, l->FieldCount(), lines);
            l->Summary();
        }
        // Written, read and written again: the same bytes.
        const std::vector<uint8_t> once = Written(*e.value);
        MemoryStream back(once);
        std::unique_ptr<Value> again = ReadValueFromStream(back);
        if (!again || Written(*again) != once) __builtin_trap();
    }
    return 0;
}
