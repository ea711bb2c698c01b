// core_functions_test.cpp: the helpers the handler units share, and the paths
// of the core functions that the language cannot reach.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/context.h"
#include "library/builtins.h"
#include "tests/test_context.h"

namespace zarn {
namespace {

// Builds a one-row matrix whose cells are copied from left to right through data().
std::unique_ptr<Matrix> Row(const std::vector<double>& cells) {
    auto m = std::make_unique<Matrix>(1, int32_t(cells.size()));
    std::copy(cells.begin(), cells.end(), m->data());
    return m;
}

// The operand's kind follows whether IsMatrix accepts the object: numeric matrix or string matrix.
template <class M>
Operand Arg(std::unique_ptr<M> m, Selection sel = {}) {
    Operand o;
    o.kind = IsMatrix(m.get()) ? Kind::Matrix : Kind::MatrixString;
    o.Own(std::move(m));
    o.Select(sel);
    return o;
}

// Runs the handler of an internal function on hand-made slots.
int Call(Context& ctx, const char* name, Slots slots, std::unique_ptr<Value>& result, Kind& kind) {
    // kind starts as the entry's declared result kind, and the handler may change it; setnames,
    // for example, leaves Kind::Nothing.
    const FunctionEntry* e = ctx.functions->Lookup(name);
    kind = e->resultKind;
    return RunHandler(ctx, *e, slots, result, kind);
}

// Numbers keep up to 15 significant digits and use a capital E with no plus sign, so 1e15 prints
// as "1E15" while the 15-digit 123456789012345 is written out in full. Infinity prints as "INF".
TEST(CoreHelpers, NumberTextIsGeneralFormat) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},           {3, "3"},
        {1e20, "1E20"},         {-2.5, "-2.5"},
        {0, "0"},               {1e15, "1E15"},
        {123456789012345, "123456789012345"},
        {0.0001, "0.0001"},     {1.5e-7, "1.5E-7"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-123456789012345678.0, "-1.23456789012346E17"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.x), c.text) << c.x;
}

// Truncation is toward zero, and any value whose truncation fits in int32 is accepted
// (2147483647.5 gives 2147483647). Values beyond that range, and NaN, throw Fault.
TEST(CoreHelpers, TruncToInt32) {
    EXPECT_EQ(TruncToInt32(2.9), 2);
    EXPECT_EQ(TruncToInt32(-2.9), -2);
    EXPECT_EQ(TruncToInt32(2147483647.5), 2147483647);
    EXPECT_EQ(TruncToInt32(-2147483648.5), -2147483647 - 1);
    for (double bad : {2147483648.0, -2147483649.0, 1e300, std::nan("")})
        EXPECT_THROW(TruncToInt32(bad), Fault) << bad;
}

TEST(CoreHelpers, NewMatrixSizes) {
    // A 0 by -5 request still gives a one-cell matrix. 2^31 rows throws, and 2^30 by 2^30 (2^60
    // cells) throws with the cell count in its message.
    EXPECT_EQ(NewMatrix(0, -5)->count(), 1);
    EXPECT_EQ(NewStringMatrix(2, 3)->cols(), 3);
    EXPECT_THROW(NewMatrix(int64_t(1) << 31, 1), Fault);
    try {
        NewMatrix(int64_t(1) << 30, int64_t(1) << 30);
        FAIL() << "a matrix of 2^60 cells was built";
    } catch (const Fault& f) {
        EXPECT_STREQ(f.what(), "Not enough memory for a matrix of 1152921504606846976 cells");
    }
}

// setnames renames in place and refuses a selection beyond the matrix, which the
// evaluator never hands over but a plug-in could.
TEST(CoreFunctions, SetNamesChecksTheSelection) {
    TestContext ctx;
    auto names = std::make_unique<StringMatrix>(2, 2);
    names->SetText(2, 1, "a");
    names->SetText(2, 2, "b");
    // The target stays with the test, as a variable stays with its table.
    auto m = std::make_unique<Matrix>(2, 3);
    Operand target;
    target.kind = Kind::Matrix;
    target.origin = Origin::Variable;
    // The operand only points at m, and m stays owned by the test's unique_ptr.
    target.object = m.get();
    // The selection covers rows 1 to 2 and columns 2 to 3, so the two names from row 2 of names
    // land on columns 2 and 3, and column 1 stays unnamed.
    target.Select({1, 2, 2, 3});
    Slots slots;
    slots.push_back(std::move(target));
    slots.push_back(Arg(names->CreateCopy(2, 2, 1, 2)));
    std::unique_ptr<Value> result;
    Kind kind = Kind::Integer;
    EXPECT_EQ(Call(ctx, "setnames", std::move(slots), result, kind), 0);
    EXPECT_EQ(kind, Kind::Nothing);
    EXPECT_EQ(m->GetColName(1), "");
    EXPECT_EQ(m->GetColName(2), "a");
    EXPECT_EQ(m->GetColName(3), "b");

    Slots outside;
    outside.push_back(Arg(Row({1, 2}), {1, 1, 2, 3}));
    outside.push_back(Arg(names->CreateCopy(2, 2, 1, 2)));
    // Column 3 lies outside the one-by-two row, so setnames returns 108.
    EXPECT_EQ(Call(ctx, "setnames", std::move(outside), result, kind), 108);
}

// replace finds no NaN (NaN equals nothing) but still applies else to it.
TEST(CoreFunctions, ReplaceWithNaN) {
    TestContext ctx;
    const double nan = std::nan("");
    Slots slots;
    slots.push_back(Arg(Row({nan, 1, 2})));
    slots.push_back(Arg(Row({nan, 1})));
    slots.push_back(Arg(Row({7, 8})));
    Operand otherwise;
    otherwise.kind = Kind::Real;
    slots.push_back(std::move(otherwise));
    std::unique_ptr<Value> result;
    Kind kind = Kind::Integer;
    ASSERT_EQ(Call(ctx, "replace", std::move(slots), result, kind), 0);
    const Matrix* m = AsMatrix(result.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::vector<double>(m->data(), m->data() + 3), (std::vector<double>{0, 8, 0}));
}

}  // namespace
}  // namespace zarn
