// autocorrelation_functions.cpp: the functions autocor.jc, autocor.mg and autocor.mgxyz.
#include <cstdio>

#include "analysis/autocorrelation.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/work_progress.h"
#include "values/list.h"

namespace zarn {

namespace {

// Draws from the interpreter's generator; progress through the front end.
struct Engine {
    // progress is declared before run, so it is built first and run can take its address; every
    // handler call builds a fresh Engine seeded from ctx.randSeed.
    explicit Engine(Context& ctx) : progress(ctx.ui()), run(ctx.randSeed, &progress) {}
    FrontendProgress progress;
    Autocorrelation run;
};

// The least and most rows and columns a matrix parameter takes (0: unbounded).
[[noreturn]] void RefuseSize(const char* name, int minRows, int maxRows, int minCols, int maxCols) {
    // A zero bound stands for "no limit", so ("m", 2, 0, 3, 3) prints "[2:0 ,3:3]": at least two
    // rows, exactly three columns.
    char shape[64];
    std::snprintf(shape, sizeof shape, "[%d:%d ,%d:%d]", minRows, maxRows, minCols, maxCols);
    Refuse(kMsgMatrixSize, name, shape);
}

void JoinCount(BuiltinCall& call) {
    // The neighbourhood is checked first, so a bad neighb refuses the call before m is looked at.
    const NeighbourRule rule = NeighbourArgument(call.Arg("neighb"));
    std::unique_ptr<MatrixBase> block;
    // block holds the copy of a partial selection and must stay alive while grid is in use.
    const Matrix* grid = SelectedMatrix(call.Arg("m"), block);
    if (!grid) Refuse(kMsgParamType, "m", "autocor.jc");
    // nsim is truncated to an integer; its default of 0 comes from the parameter table.
    const int32_t nsim = TruncToInt32(call.Number("nsim"));
    const bool show = call.IsTrue("showall");

    std::unique_ptr<Matrix> table, perm;
    // The Engine is a temporary of the switch condition; the results outlive it in table and perm.
    // Each refusing case ends the call because Refuse does not return.
    switch (Engine(call.ctx).run.JoinCount(*grid, rule, nsim, show, table, perm)) {
    case Autocorrelation::JoinResult::SmallClass: Refuse(kMsgSmallClass);
    case Autocorrelation::JoinResult::OneClass: Refuse(kMsgOneClass);
    default: break;
    }
    // Without a permutation summary, the plain join-count table is the result; otherwise both come
    // back as fields of a list.
    if (!perm) return call.Return(std::move(table), Kind::Matrix);
    auto list = std::make_unique<List>();
    list->AddField("jc", std::move(table));
    list->AddField("permsummary", std::move(perm));
    call.Return(std::move(list), Kind::List);
}

// Builds the list shared by autocor.mg and autocor.mgxyz; the moran and geary fields are always
// present, while perm and warning appear only when the engine produced them.
void ReturnTables(BuiltinCall& call, std::unique_ptr<Matrix> moran, std::unique_ptr<Matrix> geary,
                  std::unique_ptr<Matrix> perm, std::unique_ptr<StringMatrix> warning) {
    auto list = std::make_unique<List>();
    list->AddField("moran", std::move(moran));
    list->AddField("geary", std::move(geary));
    if (perm) list->AddField("perm", std::move(perm));
    if (warning) list->AddField("warning", std::move(warning));
    call.Return(std::move(list), Kind::List);
}

void MoranGeary(BuiltinCall& call) {
    const NeighbourRule rule = NeighbourArgument(call.Arg("neighb"));
    std::unique_ptr<MatrixBase> block;
    const Matrix* grid = SelectedMatrix(call.Arg("m"), block);
    if (!grid) Refuse(kMsgParamType, "m", "autocor.mg");
    const int32_t nsim = TruncToInt32(call.Number("nsim"));

    std::unique_ptr<Matrix> moran, geary, perm;
    // A false result from the engine refuses the call with the all-equal message.
    if (!Engine(call.ctx).run.MoranGearyGrid(*grid, rule, nsim, call.IsTrue("showall"), moran, geary, perm))
        Refuse(kMsgAllEqual);
    ReturnTables(call, std::move(moran), std::move(geary), std::move(perm), nullptr);
}

void MoranGearyPoints(BuiltinCall& call) {
    std::unique_ptr<MatrixBase> block;
    const Matrix* m = SelectedMatrix(call.Arg("m"), block);
    // The points matrix must have exactly three columns and at least two rows; otherwise the call
    // is refused with those bounds.
    if (!m || m->cols() != 3 || m->rows() < 2) RefuseSize("m", 2, 0, 3, 3);
    // When lag is left null, a single lag with a step of 1 is used.
    double step = 1, lags = 1;
    const Operand& lagArg = call.Arg("lag");
    if (const Matrix* lag = AsMatrix(lagArg.object)) {
        const Selection l = lagArg.ResolvedSelection();
        // lag must be one row of exactly two cells: the step, then the number of lags.
        if (l.rowTo != l.rowFrom || l.colTo - l.colFrom + 1 != 2) RefuseSize("lag", 1, 1, 2, 2);
        step = GetValue(lag, l.rowFrom, l.colFrom);
        lags = GetValue(lag, l.rowFrom, l.colFrom + 1);
    }
    // The lag count is truncated, so 2.9 lags give 2.
    const int32_t lagCount = TruncToInt32(lags);
    const int32_t nsim = TruncToInt32(call.Number("nsim"));

    std::unique_ptr<Matrix> moran, geary, perm;
    std::unique_ptr<StringMatrix> warning;
    // cumulative and showall are passed straight through; a false result refuses with the
    // all-equal message, as for grids.
    if (!Engine(call.ctx).run.MoranGearyPoints(*m, lagCount, step, call.IsTrue("cumulative"),
                                           nsim, call.IsTrue("showall"), moran, geary, perm, warning))
        Refuse(kMsgAllEqual);
    ReturnTables(call, std::move(moran), std::move(geary), std::move(perm), std::move(warning));
}

}  // namespace

// autocor.jc and autocor.mg share one parameter list: m is required, while neighb, nsim and
// showall default to "8", 0 and "FALSE".
BuiltinTable AutocorrelationFunctions() {
    const std::vector<ParamDecl> grid = {Req("m", kNumMatrix), Def("neighb", kString, "8"),
                                         Def("nsim", kNumber, 0), Def("showall", kBoolean, "FALSE")};
    return {
        {"autocor.jc", Kind::Matrix,
         "Compute global join-count statistics (BB and BW tests) for categorical data in "
         "regular matrices (gridded landscapes).",
         grid, JoinCount},
        {"autocor.mg", Kind::List,
         "Compute global Moran's I, Geary's C indices (for quantitiative data) for regular"
         " matrices assuming that cells are adjacents.",
         grid, MoranGeary},
        {"autocor.mgxyz", Kind::List,
         "Compute global Moran's I, Geary's C indices based on the Euclidean distance, "
         "from xyz coordinates data (irregularly distributed data).",
         {Req("m", kNumMatrix), Null("lag", kNumMatrix), Def("cumulative", kBoolean, "FALSE"),
          Def("nsim", kNumber, 0), Def("showall", kBoolean, "FALSE")},
         MoranGearyPoints},
    };
}

}  // namespace zarn
