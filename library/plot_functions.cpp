// plot_functions.cpp: plot and plot.y: the series they draw and their handlers,
// which check everything before the front end's plot window is touched.
#include <string>

#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/plot_series.h"

namespace zarn {

namespace {

std::vector<double> RowValues(const Matrix& m, int32_t row, int32_t colFrom, int32_t colTo) {
    // The offset assumes the cells are stored row after row. Row 2, columns 3..5 of a 4-column
    // matrix start at offset 4 + 2 = 6 and copy 3 values in one go.
    const double* first = m.data() + size_t(row - 1) * size_t(m.cols()) + size_t(colFrom - 1);
    return std::vector<double>(first, first + (colTo - colFrom + 1));
}

std::vector<double> ColumnValues(const Matrix& m, int32_t col, int32_t rowFrom, int32_t rowTo) {
    std::vector<double> v;
    v.reserve(size_t(rowTo - rowFrom + 1));
    // A column's cells are not adjacent in storage, so they are read one by one through at().
    for (int32_t r = rowFrom; r <= rowTo; ++r) v.push_back(m.at(r, col));
    return v;
}

// A selection read as a vector: along its columns when it is one row,
// otherwise down its first column.
std::vector<double> VectorOf(const MatrixBlock& b) {
    // A selection of one row is read along that row. Otherwise only its first column is read and
    // any further selected columns are ignored.
    if (b.s.rowFrom == b.s.rowTo) return RowValues(*b.m, b.s.rowFrom, b.s.colFrom, b.s.colTo);
    return ColumnValues(*b.m, b.s.colFrom, b.s.rowFrom, b.s.rowTo);
}

std::string ColumnTitle(const Matrix& m, int32_t col) {
    std::string name = m.GetColName(col);
    // An unnamed column is titled with its 1-based number, for example "Col 3".
    return name.empty() ? "Col " + std::to_string(col) : name;
}

// One series per column from colFrom on, each over the selected rows of y.
void ColumnSeries(const MatrixBlock& y, int32_t colFrom, const std::vector<double>& x,
                  std::vector<PlotSeries>& out) {
    for (int32_t c = colFrom; c <= y.s.colTo; ++c)
        out.push_back({ColumnTitle(*y.m, c), true, x, ColumnValues(*y.m, c, y.s.rowFrom, y.s.rowTo)});
}

}  // namespace

bool SeriesOfPlot(const MatrixBlock& x, const MatrixBlock& y, std::vector<PlotSeries>& out) {
    out.clear();
    if (!y.m) {
        // A lone row has no column to pair with: its values are drawn at their positions.
        if (x.s.rowFrom == x.s.rowTo) {
            out.push_back({"Serie", true, {}, VectorOf(x)});
            return true;
        }
        // For a block of several rows, the first selected column supplies the x values and each
        // following column becomes a series. Three selected columns give two series; a single
        // column gives none and still returns true.
        ColumnSeries(x, x.s.colFrom + 1, ColumnValues(*x.m, x.s.colFrom, x.s.rowFrom, x.s.rowTo), out);
        return true;
    }
    std::vector<double> xs = VectorOf(x);
    const bool yIsRow = y.s.rowFrom == y.s.rowTo;
    const size_t length = size_t(yIsRow ? y.s.colTo - y.s.colFrom + 1 : y.s.rowTo - y.s.rowFrom + 1);
    // The x vector and y must be equally long. For example, 5 x values against a y of 4 rows
    // returns false, which Plot reports as kMsgSameDimension.
    if (xs.size() != length) return false;
    if (yIsRow) {
        // A y of one row becomes a single series named "Serie", paired with all of xs.
        out.push_back({"Serie", true, std::move(xs), RowValues(*y.m, y.s.rowFrom, y.s.colFrom, y.s.colTo)});
        return true;
    }
    // With several y columns, each one is drawn against the same x values.
    ColumnSeries(y, y.s.colFrom, xs, out);
    return true;
}

std::vector<PlotSeries> SeriesOfPlotY(const MatrixBlock& m) {
    std::vector<PlotSeries> out;
    out.reserve(size_t(m.s.colTo - m.s.colFrom + 1));
    for (int32_t c = m.s.colFrom; c <= m.s.colTo; ++c) {
        std::string name = m.m->GetColName(c);
        const bool named = !name.empty();
        // No x values are given, so each column is drawn against its row positions. The flag
        // records whether the column had a name; an unnamed column keeps an empty title.
        out.push_back({std::move(name), named, {}, ColumnValues(*m.m, c, m.s.rowFrom, m.s.rowTo)});
    }
    return out;
}

namespace {

MatrixBlock BlockOf(const Operand& slot) {
    return {AsMatrix(slot.object), slot.ResolvedSelection()};
}

void Plot(BuiltinCall& call) {
    call.SetResultKind(Kind::Nothing);
    static const char* const kTypes[] = {"p", "l"};
    // "p" is index 0 and draws points; the default "l" draws lines.
    const int type = WordArgument(call.Arg("type"), "type", kTypes, 1);
    const MatrixBlock x = BlockOf(call.Arg("x"));
    if (!x.m) Refuse(kMsgParamType, "x", "plot");
    // y defaults to null. BlockOf then carries a null matrix, which SeriesOfPlot takes as the case
    // of x alone.
    const MatrixBlock y = BlockOf(call.Arg("y"));
    PlotRequest request;
    request.points = type == 0;
    if (!SeriesOfPlot(x, y, request.series)) Refuse(kMsgSameDimension);
    // The plot window is reached only after the series have been built and checked.
    if (!call.ctx.ui().ShowPlot(request)) RefuseNoDisplay(call.ctx);
}

void PlotY(BuiltinCall& call) {
    call.SetResultKind(Kind::Nothing);
    const MatrixBlock m = BlockOf(call.Arg("m"));
    if (!m.m) Refuse(kMsgParamType, "m", "plot.y");
    PlotRequest request;
    request.series = SeriesOfPlotY(m);
    if (!call.ctx.ui().ShowPlot(request)) RefuseNoDisplay(call.ctx);
}

}  // namespace

BuiltinTable PlotFunctions() {
    return {
        {"plot.y", Kind::Nothing, "Plots each column of a matrix against its row position.",
         {Req("m", kNumMatrix)},
         PlotY},
        {"plot", Kind::Nothing, "Plots the series of y against x.",
         {Req("x", kNumMatrix), Null("y", kNumMatrix), Def("type", kString, "l")},
         Plot},
    };
}

}  // namespace zarn
