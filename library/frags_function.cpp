// frags_function.cpp: the `frags` function: checks its arguments, runs TFrag
// and hands back the selected tables as a list.
#include <string_view>

#include "analysis/frag.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "values/lista.h"

namespace zarn {

namespace {

// Three spellings per rule, in the order rook, bishop, queen.
const char* const kNeighbWords[] = {"4", "r", "R", "b", "B", "B", "8", "q", "Q"};
const char* const kTypeWords[] = {"land", "class", "patch", "matrix"};
const char* const kTableNames[] = {"Land", "Class", "Patch", "Id"};
constexpr std::string_view kDefaultType = "c(\"land\", \"class\")";

enum { kLand, kClassTable, kPatch, kId };

// The default of `type` arrives as its text, not as the matrix it reads like.
bool IsDefaultType(const Operand& slot) {
    if (!slot.object) return slot.text == kDefaultType;
    const TMatrixString* m = AsMatrixString(slot.object);
    if (!m) return false;
    const Selection s = slot.ResolvedSelection();
    return s.rowFrom == s.rowTo && s.colFrom == s.colTo && m->at(s.rowFrom, s.colFrom).view() == kDefaultType;
}

std::vector<TFragWeight> WeightRows(const Operand& slot) {
    std::vector<TFragWeight> rows;
    const TMatrix* w = AsMatrix(slot.object);
    if (!w) return rows;
    const Selection s = slot.ResolvedSelection();
    const auto cell = [&](int32_t r, int32_t k) {
        return s.colFrom + k <= s.colTo ? GetValue(w, r, s.colFrom + k) : 0.0;
    };
    for (int32_t r = s.rowFrom; r <= s.rowTo; ++r) rows.push_back({cell(r, 0), cell(r, 1), cell(r, 2)});
    return rows;
}

int FragsHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    const TMatrix* grid = AsMatrix(slots[0].object);
    if (!grid) {
        ctx.params.Set("m", "frags");
        return kMsgParamType;
    }
    TFragOptions o;
    o.cellSize = slots[1].number;
    if (!(o.cellSize > 0)) {
        ctx.params.Set(NumberText(o.cellSize), "cellsize > 0");
        return kMsgValueRefused;
    }
    o.background = TruncToInt32(slots[3].number);
    o.proxDist = TruncToInt32(slots[8].number);
    int rule = 0;
    if (!CheckWordArgument(ctx, slots, 4, "neighb", rule, kNeighbWords, 8)) return kMsgValueNotAllowed;
    o.rule = TNeighbourRule(rule / 3);

    bool want[4] = {};
    if (IsDefaultType(slots[2])) {
        want[kLand] = want[kClassTable] = true;
    } else {
        std::vector<int> chosen;
        if (!CheckWordSet(ctx, slots, 2, "type", chosen, kTypeWords, 3)) return kMsgValueNotAllowed;
        for (int t : chosen) want[t] = true;
    }
    o.edgeDist = slots[5].number;
    o.hasWeight = AsMatrix(slots[6].object) != nullptr;
    o.weights = WeightRows(slots[6]);
    o.bweight = slots[7].number;
    o.wantIds = want[kId];

    TFrag frag;
    frag.Run(*grid, o);
    auto list = std::make_unique<TLista>();
    if (want[kLand]) list->AddField(kTableNames[kLand], frag.LandTable());
    if (want[kClassTable]) list->AddField(kTableNames[kClassTable], frag.ClassTable());
    if (want[kPatch]) list->AddField(kTableNames[kPatch], frag.PatchTable());
    if (want[kId]) list->AddField(kTableNames[kId], frag.IdTable());
    result = std::move(list);
    resultKind = Kind::List;
    return 0;
}

}  // namespace

BuiltinTable FragsFunctions() {
    return {
        {"frags", Kind::List, "Compute indices to quantify landscape patterns.",
         {Req("m", kNumMatrix), Req("cellsize", kNumber),
          Def("type", kString | kStringMatrix | kScalar, "c(\"land\", \"class\")"),
          Def("backgr", kNumber, 999), Def("neighb", kString, "8"), Def("edgedist", kNumber, 0),
          Null("weight", kNumMatrix), Def("bweight", kNumber, 0), Def("proxdist", kNumber, -1)},
         Legacy(FragsHandler)},
    };
}

}  // namespace zarn
