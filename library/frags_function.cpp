// frags_function.cpp: the `frags` function: checks its arguments, runs PatchAnalysis
// and hands back the selected tables as a list.
#include <string_view>

#include "analysis/patch_analysis.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/work_progress.h"
#include "values/list.h"

namespace zarn {

namespace {

// The words, the table names and the enum below share one order, so one index addresses a word,
// its entry in want and its list field name; "matrix" sits at the position of kId.
const char* const kTypeWords[] = {"land", "class", "patch", "matrix"};
const char* const kTableNames[] = {"Land", "Class", "Patch", "Id"};
// Must stay equal to the Def default of "type" in FragsFunctions, or IsDefaultType no longer
// recognises the default and it goes to WordSet as ordinary words.
constexpr std::string_view kDefaultType = "c(\"land\", \"class\")";

enum { kLand, kClassTable, kPatch, kId };

// The default of `type` arrives as its text, not as the matrix it reads like.
bool IsDefaultType(const Operand& slot) {
    // Without an object the operand is plain text, compared whole against the default text.
    if (!slot.object) return slot.text == kDefaultType;
    const StringMatrix* m = AsMatrixString(slot.object);
    // A string matrix counts as the default only when its selection is a single cell holding
    // exactly that text; any other selection returns false.
    if (!m) return false;
    const Selection s = slot.ResolvedSelection();
    return s.rowFrom == s.rowTo && s.colFrom == s.colTo && m->at(s.rowFrom, s.colFrom).view() == kDefaultType;
}

// Returns one ContrastWeight per selected row from the first three selected columns, and an empty
// vector when no numeric matrix was given.
std::vector<ContrastWeight> WeightRows(const Operand& slot) {
    std::vector<ContrastWeight> rows;
    const Matrix* w = AsMatrix(slot.object);
    if (!w) return rows;
    const Selection s = slot.ResolvedSelection();
    const auto cell = [&](int32_t r, int32_t k) {
        // Columns beyond the selection read as 0: with colFrom 2 and colTo 3, a row gives columns
        // 2 and 3, then 0.0.
        return s.colFrom + k <= s.colTo ? GetValue(w, r, s.colFrom + k) : 0.0;
    };
    for (int32_t r = s.rowFrom; r <= s.rowTo; ++r) rows.push_back({cell(r, 0), cell(r, 1), cell(r, 2)});
    return rows;
}

void Frags(BuiltinCall& call) {
    // block lives until Frags returns, so whatever SelectedMatrix stores in it stays alive while
    // grid is in use.
    std::unique_ptr<MatrixBase> block;
    const Matrix* grid = SelectedMatrix(call.Arg("m"), block);
    if (!grid) Refuse(kMsgParamType, "m", "frags");
    FragsOptions o;
    o.cellSize = call.Number("cellsize");
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(o.cellSize > 0)) Refuse(kMsgValueRefused, NumberText(o.cellSize), "cellsize > 0");
    o.background = TruncToInt32(call.Number("backgr"));
    o.proxDist = TruncToInt32(call.Number("proxdist"));
    o.rule = NeighbourArgument(call.Arg("neighb"));

    // All flags start false; the default text turns on Land and Class only.
    bool want[4] = {};
    const Operand& type = call.Arg("type");
    if (IsDefaultType(type)) {
        want[kLand] = want[kClassTable] = true;
    } else {
        for (int t : WordSet(type, "type", kTypeWords, 3)) want[t] = true;
    }
    o.edgeDist = call.Number("edgedist");
    const Operand& weight = call.Arg("weight");
    // hasWeight records whether a numeric matrix was given at all, apart from how many rows it
    // yields.
    o.hasWeight = AsMatrix(weight.object) != nullptr;
    o.weights = WeightRows(weight);
    o.bweight = call.Number("bweight");
    o.wantIds = want[kId];

    // o.progress points at this stack object, so o must not be used after Frags returns.
    FrontendProgress progress(call.ctx.ui());
    o.progress = &progress;
    PatchAnalysis frag;
    frag.Run(*grid, o);
    auto list = std::make_unique<List>();
    // Fields are added in the fixed order Land, Class, Patch, Id, whatever order the words came
    // in.
    if (want[kLand]) list->AddField(kTableNames[kLand], frag.LandTable());
    if (want[kClassTable]) list->AddField(kTableNames[kClassTable], frag.ClassTable());
    if (want[kPatch]) list->AddField(kTableNames[kPatch], frag.PatchTable());
    if (want[kId]) list->AddField(kTableNames[kId], frag.IdTable());
    call.Return(std::move(list), Kind::List);
}

}  // namespace

// The default of "type" arrives as text, which IsDefaultType matches against kDefaultType.
BuiltinTable FragsFunctions() {
    return {
        {"frags", Kind::List, "Compute indices to quantify landscape patterns.",
         {Req("m", kNumMatrix), Req("cellsize", kNumber),
          Def("type", kString | kStringMatrix | kScalar, "c(\"land\", \"class\")"),
          Def("backgr", kNumber, 999), Def("neighb", kString, "8"), Def("edgedist", kNumber, 0),
          Null("weight", kNumMatrix), Def("bweight", kNumber, 0), Def("proxdist", kNumber, -1)},
         Frags},
    };
}

}  // namespace zarn
