// distribution.cpp: `distribution` and `distribution.prop`, which return a
// copy of a landscape object with initial plants or propagules placed on the
// cells a matrix marks, rows kept in order of row, then column.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/plugin_values.h"
#include "engine/random.h"
#include "kelvland.h"
#include "plugin/plugin_services.h"

namespace zarn::kelvland {

using namespace zarn::plugin;

namespace {

using Row = std::array<double, 6>;  // x, y, sp, then coab, ay, ao or pab

// Column names of the two matrices written back into the returned object.
constexpr const char* kPlantColumns[6] = {"x", "y", "sp", "coab", "ay", "ao"};
constexpr const char* kPropaguleColumns[4] = {"x", "y", "sp", "pab"};

// Takes the first `width` columns of each row, leaving missing ones 0; a missing field or a value
// that is not a matrix gives no rows.
std::vector<Row> ReadRows(const List& land, std::string_view field, int width) {
    std::vector<Row> rows;
    const Matrix* m = AsMatrix(land.GetField(land.FindField(field)));
    if (!land.FindField(field) || !m) return rows;
    for (int32_t r = 1; r <= m->rows(); ++r) {
        Row row{};
        for (int c = 1; c <= width && c <= m->cols(); ++c) row[size_t(c - 1)] = m->at(r, c);
        rows.push_back(row);
    }
    return rows;
}

// A matrix that got no entry keeps its single row of zeros.
std::unique_ptr<Matrix> RowsMatrix(const std::vector<Row>& rows, const char* const* names, int width) {
    // At least one row is allocated, so an empty distribution still yields a 1 x width matrix.
    auto m = NewMatrix(int32_t(std::max<size_t>(rows.size(), 1)), width);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < width; ++c) m->at(int32_t(r + 1), c + 1) = rows[r][size_t(c)];
    for (int c = 0; c < width; ++c) m->SetColName(c + 1, names[c]);
    return m;
}

// Row (y, x) of the landscape lies before, at or after another.
int Compare(const Row& row, double y, double x) {
    // Orders by y, then by x: (x 5, y 1) comes before (x 1, y 2).
    if (row[1] != y) return row[1] < y ? -1 : 1;
    return row[0] < x ? -1 : row[0] > x ? 1 : 0;
}

int32_t Distribute(ArgumentList* args, Value** result, Kind* kind, bool propagules) {
    const Function f = propagules ? Function::DistributionProp : Function::Distribution;
    const ArgumentRecord& landArg = args->records[0];
    const ArgumentRecord& spArg = args->records[1];
    const ArgumentRecord& matrixArg = args->records[2];
    const ArgumentRecord* ages = propagules ? nullptr : &args->records[3];
    const ArgumentRecord& overArg = args->records[propagules ? 3 : 4];
    // The generator starts from the host's shared seed.
    SharedSeed shared;
    Random rng(shared.seed());
    // The destructor writes the generator's state back on every return, early error returns
    // included, so the draws made here advance the host's sequence.
    struct HandBack {
        SharedSeed& shared;
        Random& rng;
        ~HandBack() { shared.seed() = rng.state(); }
    } handBack{shared, rng};

    if (ages && !CheckSize(*ages, Param(f, 3), 1, 0, 2, 4)) return kSize;
    const Block marks = SelectedBlock(matrixArg);
    const Matrix* marked = AsMatrix(marks.matrix);
    const std::vector<double> values = Numbers(matrixArg);
    // Every number of the matrix argument must truncate to 0..3, whether or not it lies in the
    // selected block.
    for (double v : values)
        if (!(std::trunc(v) >= 0 && std::trunc(v) <= 3)) {
            SetParams("matrix", "0,1,2,3");
            return kNotAllowed;
        }
    const List* land = AsList(landArg.object);
    if (!land) {
        SetParams(landArg.text.view());
        return kNotAList;
    }
    auto out = NewList();
    // Only these fields are copied; species and both distributions are rebuilt below.
    for (const char* field : {"nr", "nc", "psize", "wd", "wi", "stratumh", "topo", "maxcover", "cv"})
        if (const int32_t at = land->FindField(field); at > 0) ListAdd(*out, field, HostCopy(*land->GetField(at)));

    // The species' index is the position of its variable in the landscape's list.
    std::vector<std::string> names;
    // A species not yet listed is appended, so its code sp is its 1-based position in the list.
    if (const StringMatrix* s = AsMatrixString(land->GetField(land->FindField("species"))); s && land->FindField("species"))
        for (int64_t i = 0; i < s->count(); ++i) names.push_back(s->data()[i].str());
    const std::string spName = spArg.text.str();
    size_t index = 0;
    while (index < names.size() && names[index] != spName) ++index;
    if (index == names.size()) names.push_back(spName);
    auto nameList = NewStringMatrix(1, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) nameList->SetText(1, int32_t(i + 1), names[i]);
    ListAdd(*out, "species", std::move(nameList));

    int over = 0;
    // over is 0 for "add", 1 for "replace" and 2 for "empty".
    if (!AllowedIndex(overArg, Param(f, propagules ? 3 : 4), {"add", "replace", "empty"}, over)) return kNotAllowed;
    if (ages && Absent(*ages)) {
        SetParams("ages", "2..4 columns");
        return kNotAllowed;
    }
    const int width = propagules ? 4 : 6;
    const std::vector<Row> old = ReadRows(*land, propagules ? "distprop" : "distplants", width);
    const std::vector<double> ageCells = ages ? Numbers(*ages) : std::vector<double>{};
    const int ageCols = ages ? ArgCols(*ages) : 0;
    std::vector<Row> rows;
    size_t next = 0;
    const double sp = double(index + 1);
    // Merges into the old rows, which must already be sorted by (y, x), and needs its calls in
    // increasing (y, x) order. Older rows before the cell are copied first, and new rows at an
    // occupied cell go ahead of the old ones.
    auto place = [&](double y, double x, double v) {
        while (next < old.size() && Compare(old[next], y, x) < 0) rows.push_back(old[next++]);
        const bool occupied = next < old.size() && Compare(old[next], y, x) == 0;
        // With "empty", nothing is placed on a cell that already has rows.
        if (!(over == 2 && occupied)) {
            if (propagules) {
                rows.push_back({x, y, sp, v, 0, 0});
            } else {
                // Each group of ageCols values gives one record. Columns 3 and 4 are percentages
                // of the mean, so a = 10 with 20 gives sd 2. Draws are rounded half up and swapped
                // if they come out reversed.
                for (size_t r = 0; r + size_t(ageCols) <= ageCells.size(); r += size_t(ageCols)) {
                    const double a = std::trunc(ageCells[r]), b = std::trunc(ageCells[r + 1]);
                    const double sdA = ageCols > 2 ? a * ageCells[r + 2] / 100 : 0;
                    const double sdB = ageCols > 3 ? b * ageCells[r + 3] / 100 : 0;
                    const double youngest = std::trunc(rng.Normal(a, sdA) + 0.5);
                    const double oldest = std::trunc(rng.Normal(b, sdB) + 0.5);
                    rows.push_back({x, y, sp, v, std::min(youngest, oldest), std::max(youngest, oldest)});
                }
            }
        }
        // With "replace", the old rows at this cell are skipped, so only the new ones remain.
        if (over == 1)
            while (next < old.size() && Compare(old[next], y, x) == 0) ++next;
    };
    if (!marked) {
        // A plain number instead of a matrix marks cell (1, 1) when it truncates to something
        // other than 0.
        if (std::trunc(matrixArg.number) != 0) place(1, 1, std::trunc(matrixArg.number));
    } else {
        for (int32_t r = marks.rowFrom; r <= marks.rowTo; ++r)
            for (int32_t c = marks.colFrom; c <= marks.colTo; ++c)
                if (const double v = std::trunc(marked->at(r, c)); v != 0) place(r, c, v);
    }
    while (next < old.size()) rows.push_back(old[next++]);

    // The other distribution is copied unchanged.
    const std::vector<Row> other = ReadRows(*land, propagules ? "distplants" : "distprop", propagules ? 6 : 4);
    const std::vector<Row>& plants = propagules ? other : rows;
    const std::vector<Row>& props = propagules ? rows : other;
    ListAdd(*out, "distplants", RowsMatrix(plants, kPlantColumns, 6));
    ListAdd(*out, "distprop", RowsMatrix(props, kPropaguleColumns, 4));
    return Return(result, kind, std::move(out), Kind::List);
}

}  // namespace

// Places plants, with ages drawn from the ages argument.
int32_t DistributionFunction(ArgumentList* args, Value** result, Kind* kind) {
    return Distribute(args, result, kind, false);
}

// Places propagule abundances; no ages are read.
int32_t DistributionPropFunction(ArgumentList* args, Value** result, Kind* kind) {
    return Distribute(args, result, kind, true);
}

}  // namespace zarn::kelvland
