// autocorrelation_functions.cpp: the functions autocor.jc, autocor.mg and autocor.mgxyz.
#include <cstdio>

#include "analysis/autocorrelation.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "values/lista.h"

namespace zarn {

namespace {

// Draws from the interpreter's generator; progress in the status bar.
TAutocorrelation Engine(Context& ctx) {
    return TAutocorrelation(ctx.randSeed, [&ctx](const std::string& status) { ctx.ui().SetStatus(2, status); });
}

bool GetRule(Context& ctx, const Slots& slots, int i, NeighbourRule& rule) {
    int index = 0;
    if (!CheckWordArgument(ctx, slots, i, "neighb", index, kNeighbourWords, 8)) return false;
    rule = NeighbourRule(index / 3);
    return true;
}

// The least and most rows and columns a matrix parameter takes (0: unbounded).
int WrongSize(Context& ctx, const char* name, int minRows, int maxRows, int minCols, int maxCols) {
    char shape[64];
    std::snprintf(shape, sizeof shape, "[%d:%d ,%d:%d]", minRows, maxRows, minCols, maxCols);
    ctx.params.Set(name, shape);
    return kMsgMatrixSize;
}

int JoinCountHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    NeighbourRule rule;
    if (!GetRule(ctx, slots, 1, rule)) return kMsgValueNotAllowed;
    const TMatrix* grid = AsMatrix(slots[0].object);
    if (!grid) return Refuse(ctx, kMsgParamType, "m", "autocor.jc");
    const int32_t nsim = TruncToInt32(slots[2].number);
    const bool show = IsTrue(slots[3]);

    std::unique_ptr<TMatrix> table, perm;
    switch (Engine(ctx).JoinCount(*grid, rule, nsim, show, table, perm)) {
    case TAutocorrelation::JoinSmallClass: return kMsgSmallClass;
    case TAutocorrelation::JoinOneClass: return kMsgOneClass;
    default: break;
    }
    if (!perm) {
        result = std::move(table);
        resultKind = Kind::Matrix;
        return 0;
    }
    auto list = std::make_unique<TLista>();
    list->AddField("jc", std::move(table));
    list->AddField("permsummary", std::move(perm));
    result = std::move(list);
    resultKind = Kind::List;
    return 0;
}

void ReturnTables(std::unique_ptr<TObject>& result, Kind& resultKind, std::unique_ptr<TMatrix> moran,
                  std::unique_ptr<TMatrix> geary, std::unique_ptr<TMatrix> perm,
                  std::unique_ptr<TMatrixString> warning) {
    auto list = std::make_unique<TLista>();
    list->AddField("moran", std::move(moran));
    list->AddField("geary", std::move(geary));
    if (perm) list->AddField("perm", std::move(perm));
    if (warning) list->AddField("warning", std::move(warning));
    result = std::move(list);
    resultKind = Kind::List;
}

int MoranGearyHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    NeighbourRule rule;
    if (!GetRule(ctx, slots, 1, rule)) return kMsgValueNotAllowed;
    const TMatrix* grid = AsMatrix(slots[0].object);
    if (!grid) return Refuse(ctx, kMsgParamType, "m", "autocor.mg");
    const int32_t nsim = TruncToInt32(slots[2].number);

    std::unique_ptr<TMatrix> moran, geary, perm;
    if (!Engine(ctx).MoranGearyGrid(*grid, rule, nsim, IsTrue(slots[3]), moran, geary, perm))
        return kMsgAllEqual;
    ReturnTables(result, resultKind, std::move(moran), std::move(geary), std::move(perm), nullptr);
    return 0;
}

int MoranGearyPointsHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result,
                            Kind& resultKind) {
    const TMatrix* m = AsMatrix(slots[0].object);
    const Selection s = slots[0].ResolvedSelection();
    if (!m || s.colTo - s.colFrom + 1 != 3 || s.rowTo - s.rowFrom + 1 < 2) return WrongSize(ctx, "m", 2, 0, 3, 3);
    double step = 1, lags = 1;
    if (const TMatrix* lag = AsMatrix(slots[1].object)) {
        const Selection l = slots[1].ResolvedSelection();
        if (l.rowTo != l.rowFrom || l.colTo - l.colFrom + 1 != 2) return WrongSize(ctx, "lag", 1, 1, 2, 2);
        step = GetValue(lag, l.rowFrom, l.colFrom);
        lags = GetValue(lag, l.rowFrom, l.colFrom + 1);
    }
    const int32_t lagCount = TruncToInt32(lags);
    const int32_t nsim = TruncToInt32(slots[3].number);

    const auto points = m->CreateCopy(s.rowFrom, s.rowTo, s.colFrom, s.colTo);
    std::unique_ptr<TMatrix> moran, geary, perm;
    std::unique_ptr<TMatrixString> warning;
    if (!Engine(ctx).MoranGearyPoints(*AsMatrix(points.get()), lagCount, step, IsTrue(slots[2]), nsim,
                                                IsTrue(slots[4]), moran, geary, perm, warning))
        return kMsgAllEqual;
    ReturnTables(result, resultKind, std::move(moran), std::move(geary), std::move(perm), std::move(warning));
    return 0;
}

}  // namespace

BuiltinTable AutocorrelationFunctions() {
    return {
        {"autocor.jc", Kind::Matrix,
         "Compute global join-count statistics (BB and BW tests) for categorical data in "
         "regular matrices (gridded landscapes).",
         {Req("m", kNumMatrix), Def("neighb", kString, "8"), Def("nsim", kNumber, 0),
          Def("showall", kBoolean, "FALSE")},
         Legacy(JoinCountHandler)},
        {"autocor.mg", Kind::List,
         "Compute global Moran's I, Geary's C indices (for quantitiative data) for regular"
         " matrices assuming that cells are adjacents.",
         {Req("m", kNumMatrix), Def("neighb", kString, "8"), Def("nsim", kNumber, 0),
          Def("showall", kBoolean, "FALSE")},
         Legacy(MoranGearyHandler)},
        {"autocor.mgxyz", Kind::List,
         "Compute global Moran's I, Geary's C indices based on the Euclidean distance, "
         "from xyz coordinates data (irregularly distributed data).",
         {Req("m", kNumMatrix), Null("lag", kNumMatrix), Def("cumulative", kBoolean, "FALSE"),
          Def("nsim", kNumber, 0), Def("showall", kBoolean, "FALSE")},
         Legacy(MoranGearyPointsHandler)},
    };
}

}  // namespace zarn
