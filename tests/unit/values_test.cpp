// values_test.cpp: matrices, lists, their printed and stream forms, arithmetic and block assignment.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "values/arith.h"
#include "values/fault.h"
#include "values/list.h"
#include "values/matrix.h"
#include "values/stream.h"

using namespace zarn;

namespace {

// NaN and infinity for the cases that check non-finite cells.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Cells are given in index order, which CopyOfBlockAndAddRows shows is row by row; a shorter list
// leaves the rest at zero. Only the listed columns get names.
std::unique_ptr<Matrix> Mat(int32_t rows, int32_t cols, std::vector<double> cells,
                             std::vector<std::string> names = {}) {
    auto m = std::make_unique<Matrix>(rows, cols);
    for (size_t i = 0; i < cells.size(); ++i) m->SetByIndex(int64_t(i), cells[i]);
    for (size_t c = 0; c < names.size(); ++c) m->SetColName(int32_t(c + 1), names[c]);
    return m;
}

std::unique_ptr<StringMatrix> Str(int32_t rows, int32_t cols, std::vector<std::string> cells,
                                   std::vector<std::string> names = {}) {
    auto m = std::make_unique<StringMatrix>(rows, cols);
    // Rows come from i / cols and columns from i % cols, so the texts are laid out row by row:
    // with 2 columns, i = 3 goes to (2, 2).
    for (size_t i = 0; i < cells.size(); ++i)
        m->SetText(int32_t(i / size_t(cols)) + 1, int32_t(i % size_t(cols)) + 1, cells[i]);
    for (size_t c = 0; c < names.size(); ++c) m->SetColName(int32_t(c + 1), names[c]);
    return m;
}

// The cells in storage order, row by row, straight from the data buffer.
std::vector<double> Cells(const Matrix& m) { return {m.data(), m.data() + m.count()}; }

// Bit-exact comparison, so NaN and signed zero count too.
void ExpectSameCells(const Matrix& a, const Matrix& b) {
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.cols(), b.cols());
    for (int64_t i = 0; i < a.count(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(a.GetByIndex(i)), std::bit_cast<uint64_t>(b.GetByIndex(i))) << "cell " << i;
    // Column names must match too, so round trips and block copies are checked for names as well
    // as cells.
    for (int32_t c = 1; c <= a.cols(); ++c) EXPECT_EQ(a.GetColName(c), b.GetColName(c));
}

template <typename F>
void ExpectStreamFault(F read) {
    // Every damaged stream in these tests raises a Fault whose text is "er"; reading through
    // without one fails the test, and any other exception escapes as a failure too.
    try {
        read();
        ADD_FAILURE() << "the damaged stream was read";
    } catch (const Fault& e) {
        EXPECT_STREQ(e.what(), "er");
    }
}

MemoryStream Written(const Value& v) {
    MemoryStream s;
    // Lists and matrices each write their own stream form.
    if (auto* l = AsList(&v))
        l->WriteToStream(s);
    else
        AsAnyMatrix(&v)->WriteToStream(s);
    // Rewound so the reader starts at the code byte. Matrix::CreateFromStream is called on this
    // stream as it stands and reads the code itself, while StringMatrix::CreateFromStream is
    // called only after the code byte has been read.
    s.rewind();
    return s;
}

// A numeric stream head by hand: code, rows, cols, count.
MemoryStream Head(uint8_t code, int32_t rows, int32_t cols, double count, size_t extraBytes = 0) {
    MemoryStream s;
    // 1 + 4 + 4 + 8 = 17 bytes: code, rows, cols and the cell count as a double.
    s.writeByte(code);
    s.writeInt32(rows);
    s.writeInt32(cols);
    s.writeDouble(count);
    std::vector<uint8_t> zeros(extraBytes);
    // The zero padding gives the reader enough bytes, so a fault must come from the head's values
    // and not from reaching the end.
    if (extraBytes) s.write(zeros.data(), extraBytes);
    s.rewind();
    return s;
}

}  // namespace

// --- construction, access, names ----------------------------------------------------------

TEST(Matrix, SizesBelowOneBecomeOne) {
    // Each size below 1 becomes 1 on its own: 0 x 5 becomes 1 x 5, and -3 x 0 becomes a single
    // cell.
    Matrix a(0, 5), b(-3, 0);
    EXPECT_EQ(a.rows(), 1);
    EXPECT_EQ(a.cols(), 5);
    EXPECT_EQ(b.count(), 1);
    StringMatrix s(0, -1);
    EXPECT_EQ(s.count(), 1);
    int32_t r, c;
    // A null value has no dimensions and no cells.
    GetDims(nullptr, r, c);
    EXPECT_EQ(r + c, 0);
    EXPECT_EQ(Count(nullptr), 0);
}

TEST(Matrix, ElementAccessOutOfRangeNeverRaises) {
    auto m = Mat(2, 3, {1, 2, 3, 4, 5, 6});
    // For GetValue a zero index means the first row or column: (0, 0) reads (1, 1) = 1 and (2, 0)
    // reads (2, 1) = 4. Indices past the matrix read 0.
    EXPECT_EQ(GetValue(m.get(), 0, 0), 1);
    EXPECT_EQ(GetValue(m.get(), 2, 0), 4);
    EXPECT_EQ(GetValue(m.get(), 3, 1), 0.0);
    EXPECT_EQ(GetValue(m.get(), 1, 4), 0.0);
    EXPECT_EQ(GetValue(nullptr, 1, 1), 0.0);
    // Text of a numeric matrix reads as empty.
    EXPECT_EQ(GetText(m.get(), 1, 1), "");

    double x = -1;
    EXPECT_TRUE(m->TryGetValue(2, 3, x));
    EXPECT_EQ(x, 6);
    // TryGetValue does not take 0 as 1, and reports a row outside the matrix with false.
    EXPECT_FALSE(m->TryGetValue(0, 1, x));
    EXPECT_FALSE(m->TryGetValue(3, 1, x));

    // SetValue treats zeros as 1 as GetValue does, but rejects a row past the end.
    EXPECT_TRUE(m->SetValue(0, 0, 9));  // taken as (1, 1)
    EXPECT_EQ(m->at(1, 1), 9);
    EXPECT_FALSE(m->SetValue(3, 1, 7));
    // Linear indices run from 0 to count - 1; any other index reads 0 and cannot be written.
    EXPECT_EQ(m->GetByIndex(6), 0.0);
    EXPECT_EQ(m->GetByIndex(-1), 0.0);
    EXPECT_FALSE(m->SetByIndex(6, 1));
    EXPECT_EQ(m->GetByIndex(5), 6);

    auto s = Str(1, 2, {"abc", "d"});
    EXPECT_EQ(GetText(s.get(), 0, 2), "d");
    EXPECT_EQ(GetText(s.get(), 2, 1), "");
    EXPECT_FALSE(s->SetText(1, 3, "x"));
    // The matrix has two cells, so each keeps at most 25 characters and the 30-character text is
    // cut to 25.
    EXPECT_TRUE(s->SetText(1, 1, "abcdefghijklmnopqrstuvwxyz0123"));
    EXPECT_EQ(GetText(s.get(), 1, 1), "abcdefghijklmnopqrstuvwxy");
    // A string matrix reads as 0 through GetValue.
    EXPECT_EQ(GetValue(s.get(), 1, 1), 0.0);
}

TEST(Matrix, ColumnNames) {
    auto m = Mat(3, 3, {});
    // Column 0 means column 1, as GetColName(0) then confirms.
    EXPECT_TRUE(m->SetColName(0, "first"));
    // An empty name takes the third argument in its place.
    EXPECT_TRUE(m->SetColName(2, "", "fallback"));
    // Names are cut to 25 characters.
    EXPECT_TRUE(m->SetColName(3, "a_name_longer_than_twenty_five"));
    EXPECT_FALSE(m->SetColName(4, "x"));
    EXPECT_EQ(m->GetColName(0), "first");
    EXPECT_EQ(m->GetColName(2), "fallback");
    EXPECT_EQ(m->GetColName(3), "a_name_longer_than_twenty");
    EXPECT_EQ(m->GetColName(4), "");

    Selection sel;
    // FindColumn selects the whole column it finds, rows 1 to 3.
    ASSERT_TRUE(m->FindColumn("fallback", sel));
    EXPECT_EQ(sel.rowFrom, 1);
    EXPECT_EQ(sel.rowTo, 3);
    EXPECT_EQ(sel.colFrom, 2);
    EXPECT_EQ(sel.colTo, 2);
    // Name search is case sensitive.
    EXPECT_FALSE(m->FindColumn("First", sel));

    // Source columns 2..9 are clipped to 2..3 and land on dest columns 2 and 3 of 3.
    auto dest = Mat(1, 3, {}, {"x", "y", "z"});
    CopyColNames(dest.get(), 2, m.get(), 2, 9);
    EXPECT_EQ(dest->GetColName(1), "x");
    EXPECT_EQ(dest->GetColName(2), "fallback");
    EXPECT_EQ(dest->GetColName(3), "a_name_longer_than_twenty");
    // Each call here finds nothing to copy, the destination start past its 3 columns, a source
    // column past its 3, or no source, and all leave the names unchanged.
    CopyColNames(dest.get(), 4, m.get(), 1, 1);
    CopyColNames(dest.get(), 1, m.get(), 4, 4);
    CopyColNames(dest.get(), 1, nullptr, 1, 1);
    EXPECT_EQ(dest->GetColName(1), "x");
}

// A matrix no column of which was ever named holds no names, yet reads,
// copies, computes and streams exactly as one whose names are all empty.
TEST(Matrix, UnnamedColumnsBehaveAsEmptyNames) {
    // No names at all, three empty names, and one real name among empty ones.
    const std::vector<std::vector<std::string>> namings = {{}, {"", "", ""}, {"", "b", ""}};
    for (const auto& names : namings) {
        SCOPED_TRACE(names.size());
        auto m = Mat(2, 3, {1, 2, 3, 4, 5, 6}, names);
        auto same = Mat(2, 3, {1, 2, 3, 4, 5, 6});
        // same gets only the non-empty name, so it differs from m only in whether empty names were
        // ever set.
        if (names.size() == 3 && !names[1].empty()) same->SetColName(2, names[1]);
        // Setting an empty name stores nothing; storage exists only when a non-empty name was set.
        EXPECT_EQ(m->HasColNames(), names.size() == 3 && !names[1].empty());
        for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(m->GetColName(c), names.empty() ? "" : names[size_t(c - 1)]);

        // An empty name finds the first unnamed column, as it always did.
        Selection sel;
        ASSERT_TRUE(m->FindColumn("", sel));
        EXPECT_EQ(sel.colFrom, 1);

        // The stream form holds 26 bytes per name whether stored or not.
        MemoryStream s = Written(*m);
        // 17 head bytes + 3 × 26 name bytes + 6 cells of one byte each, since 1 to 6 fit the
        // signed-byte code.
        EXPECT_EQ(s.bytes().size(), 1 + 4 + 4 + 8 + 3 * 26 + 6u);
        EXPECT_EQ(s.bytes(), Written(*same).bytes());
        auto back = Matrix::CreateFromStream(s);
        ExpectSameCells(*m, *back);
        // Reading back all-empty names creates no storage either.
        EXPECT_EQ(back->HasColNames(), m->HasColNames());

        std::vector<std::string> lines, expected;
        ASSERT_TRUE(m->Print(1, 2, 1, 3, lines));
        ASSERT_TRUE(same->Print(1, 2, 1, 3, expected));
        EXPECT_EQ(lines, expected);
    }

    // A result computed into a named operand takes the operands' names: none here.
    auto named = Mat(1, 2, {1, 2}, {"p", "q"});
    auto plain = Mat(1, 2, {3, 4});
    std::unique_ptr<Matrix> into = Mat(1, 2, {0, 0}, {"old", "names"});
    // into already has the result's shape and is filled in place, and its old names give way to
    // those of the operands, which have none.
    ASSERT_EQ(Arithmetic(ArithOp::Add, {plain.get(), 0, {}}, {nullptr, 1, {}}, into), ArithResult::Done);
    EXPECT_EQ(into->GetColName(1), "");
    EXPECT_EQ(into->GetColName(2), "");
    std::unique_ptr<Matrix> sum;
    // A new result takes its names from the right operand where the left has none.
    ASSERT_EQ(Arithmetic(ArithOp::Add, {plain.get(), 0, {}}, {named.get(), 0, {}}, sum), ArithResult::Done);
    EXPECT_EQ(sum->GetColName(1), "p");
    EXPECT_EQ(sum->GetColName(2), "q");

    // Copying names between unnamed matrices leaves both without storage.
    auto dest = Mat(1, 3, {});
    // Copying from an unnamed source does not create storage in the destination.
    CopyColNames(dest.get(), 1, plain.get(), 1, 2);
    EXPECT_FALSE(dest->HasColNames());
    // Source columns 1 and 2 land on destination columns 2 and 3, so column 3 gets "q" and column
    // 1 stays empty.
    CopyColNames(dest.get(), 2, named.get(), 1, 2);
    EXPECT_EQ(dest->GetColName(1), "");
    EXPECT_EQ(dest->GetColName(3), "q");
}

// A matrix made with its cells unset is the size asked for and takes every value written.
TEST(Matrix, UnsetCellsAreWrittenWhole) {
    Matrix m(3, 0, CellsUnset{});
    EXPECT_EQ(m.rows(), 3);
    // The sizes are clamped as usual: 0 columns become 1.
    EXPECT_EQ(m.cols(), 1);
    // Every cell is written before Cells reads any of them.
    for (int64_t i = 0; i < m.count(); ++i) EXPECT_TRUE(m.SetByIndex(i, double(i) / 2));
    EXPECT_EQ(Cells(m), (std::vector<double>{0, 0.5, 1}));
    EXPECT_FALSE(m.HasColNames());
}

TEST(Matrix, CopyOfBlockAndAddRows) {
    auto m = Mat(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {"a", "b", "c"});
    // The arguments are row from, row to, column from, column to: rows 2..3 and columns 2..3 of
    // 1..9 give 5, 6, 8, 9.
    auto block = m->CreateCopy(2, 3, 2, 3);
    auto* b = AsMatrix(block.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Cells(*b), (std::vector<double>{5, 6, 8, 9}));
    // Column names follow their columns into the copy.
    EXPECT_EQ(b->GetColName(1), "b");
    EXPECT_EQ(b->GetColName(2), "c");

    m->AddRows(2);
    // A negative count adds nothing, so the matrix keeps the 5 rows from AddRows(2).
    m->AddRows(-4);
    EXPECT_EQ(m->rows(), 5);
    EXPECT_EQ(m->at(3, 3), 9);
    // Added rows are zero, and the old cells stay in place.
    EXPECT_EQ(m->at(5, 3), 0);

    auto s = Str(2, 2, {"a", "b", "c", "d"});
    s->AddRows(3);
    // AddRows leaves a string matrix at its size.
    EXPECT_EQ(s->rows(), 2);
    auto sb = s->CreateCopy(2, 2, 1, 2);
    // Row 2 copied alone becomes row 1 of the copy.
    EXPECT_EQ(GetText(sb.get(), 1, 2), "d");
}

TEST(Values, ClassNames) {
    // Each value kind reports its own fixed class name.
    EXPECT_STREQ(Matrix().className(), "TMatrix");
    EXPECT_STREQ(StringMatrix().className(), "TMatrixString");
    EXPECT_STREQ(List().className(), "TLista");
    EXPECT_STREQ(TextLines().className(), "TStringList");
}

// --- printed forms ------------------------------------------------------------

struct PrintCase {
    // A label, the cells of a one-column matrix, its name, and the expected printed lines with the
    // header first.
    const char* what;
    std::vector<double> column;
    std::string name;
    std::vector<std::string> lines;
};

TEST(MatrixPrint, NumericColumn) {
    // As the expected lines show, the decimals add up down a column: in the second case 0.5 needs
    // 1, 3 needs none and 0.125 needs 3, so every row shows 1 + 0 + 3 = 4 decimals.
    const PrintCase cases[] = {
        // 0.5 takes one decimal, 0.25 two more: the counter carries over.
        {"carry-over", {0.5, 0.25}, "", {"   [,1] ", "  0.500 ", "  0.250 "}},
        {"carry past an integer row", {0.5, 3, 0.125}, "v", {"       v ", "  0.5000 ", "  3.0000 ", "  0.1250 "}},
        {"integers, named", {1, 10, -5}, "abc", {"  abc ", "    1 ", "   10 ", "   -5 "}},
        {"at most six decimals", {1.0 / 3}, "", {"      [,1] ", "  0.333333 "}},
        {"not a number", {1, kNaN}, "", {"  [,1] ", "     1 ", "   nan "}},
        {"infinite", {kInf}, "", {"  [,1] ", "   inf "}},
    };
    for (const auto& c : cases) {
        // Passing a single empty name stores nothing, so the header shows "[,1]".
        auto m = Mat(int32_t(c.column.size()), 1, c.column, {c.name});
        std::vector<std::string> lines;
        EXPECT_TRUE(m->Print(1, m->rows(), 1, 1, lines)) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(MatrixPrint, BlockOfColumnsWithAndWithoutNames) {
    auto m = Mat(2, 3, {1, 2.5, 100, 4, 5, 6}, {"", "width", ""});
    std::vector<std::string> lines;
    ASSERT_TRUE(m->Print(1, 2, 2, 3, lines));
    // Column 2 shares one decimal for 2.5 and 5.0, column 3 holds integers only, and an unnamed
    // column is headed by its number, "[,3]".
    EXPECT_EQ(lines, (std::vector<std::string>{" width   [,3] ", "   2.5    100 ", "   5.0      6 "}));
}

TEST(MatrixPrint, HugeValueEndsAndKeepsItsDigits) {
    // A value far too wide for the usual format is printed whole, not cut short.
    auto m = Mat(1, 1, {1e300});
    std::vector<std::string> lines;
    ASSERT_TRUE(m->Print(1, 1, 1, 1, lines));
    EXPECT_EQ(lines[1].size(), 1 + (302 + 1) + 1u);  // " " + width (" %1.0f" length + 1) + " "
    EXPECT_EQ(lines[1].find('.'), std::string::npos);
}

TEST(MatrixPrint, StringColumns) {
    auto s = Str(2, 2, {"a", "x", "hello", "y"}, {"", "name"});
    std::vector<std::string> lines;
    ASSERT_TRUE(s->Print(1, 2, 1, 2, lines));
    // Texts are right-aligned inside their quotes to the widest entry of the column: "hello" has 5
    // characters, so "a" prints as "    a"; the name column is 4 wide, so "x" prints as "   x".
    EXPECT_EQ(lines, (std::vector<std::string>{"   [,1]    name  ",
                                               " \"    a\"  \"   x\" ",
                                               " \"hello\"  \"   y\" "}));
}

TEST(MatrixPrint, EveryByteOfACellAndANameIsPrinted) {
    // Embedded NUL bytes in both the cell and the name must reach the printed lines, so printing
    // goes by length and not by terminators.
    auto s = Str(1, 1, {std::string("a\0b", 3)}, {std::string("n\0m", 3)});
    std::vector<std::string> lines;
    ASSERT_TRUE(s->Print(1, 1, 1, 1, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{std::string("  n\0m  ", 7), std::string(" \"a\0b\" ", 7)}));
    auto m = Mat(1, 1, {1}, {std::string("x\0y", 3)});
    ASSERT_TRUE(m->Print(1, 1, 1, 1, lines));
    EXPECT_EQ(lines[0], std::string(" x\0y ", 5));
}

TEST(Matrix, MemoryLimitRefusesLargerMatricesOfBothKinds) {
    // The limit is in bytes, 1 MiB here.
    LimitMatrixMemory(uint64_t(1) << 20);
    // 256 × 512 cells × 8 bytes = 1,048,576 bytes, exactly at the limit.
    EXPECT_NO_THROW(Matrix(256, 512));         // exactly 1 MiB of cells
    EXPECT_THROW(Matrix(256, 513), Fault);
    // 200 × 202 × 26 = 1,050,400 bytes, just past the limit.
    EXPECT_THROW(StringMatrix(200, 202), Fault);  // 26 bytes a cell
    // A limit of 0 removes the cap again.
    LimitMatrixMemory(0);
    EXPECT_NO_THROW(Matrix(256, 513));
}

TEST(StringMatrix, OneCellKeepsItsWholeText) {
    const std::string path = "/home/somebody/a_rather_long_folder/deeper";
    StringMatrix one(1, 1);
    ASSERT_TRUE(one.SetText(1, 1, path));
    // A 1 x 1 string matrix keeps its whole text in Text, GetText, Summary, Print, clone and
    // CreateCopy.
    EXPECT_EQ(one.Text(1, 1), path);
    EXPECT_EQ(GetText(&one, 1, 1), path);
    EXPECT_EQ(one.at(1, 1).str(), path.substr(0, 25));  // the cell itself holds 25
    EXPECT_NE(one.Summary().find("\"" + path + "\""), std::string::npos) << one.Summary();
    std::vector<std::string> lines;
    ASSERT_TRUE(one.Print(1, 1, 1, 1, lines));
    EXPECT_EQ(lines[1], " \"" + path + "\" ");
    EXPECT_EQ(static_cast<StringMatrix&>(*one.clone()).Text(1, 1), path);
    EXPECT_EQ(static_cast<StringMatrix&>(*one.CreateCopy(1, 1, 1, 1)).Text(1, 1), path);
    // The stream form has a 25-character field.
    MemoryStream st = Written(one);
    // The code byte is consumed first, as StringMatrix::CreateFromStream expects.
    st.readByte();
    EXPECT_EQ(StringMatrix::CreateFromStream(st)->Text(1, 1), path.substr(0, 25));

    // Whatever replaces the cell replaces the whole text.
    struct Case {
        std::string text;
    } cases[] = {{"short"}, {path.substr(0, 25)}, {path + "/more"}, {path.substr(0, 25) + "/other"}};
    for (const Case& c : cases) {
        StringMatrix target(1, 1);
        target.SetText(1, 1, path);
        StringMatrix source(1, 1);
        source.SetText(1, 1, c.text);
        // A block assignment into the single cell replaces the whole stored text, whatever its
        // length.
        ASSERT_TRUE(AssignBlock(target, {1, 1, 1, 1}, source, {1, 1, 1, 1}));
        EXPECT_EQ(target.Text(1, 1), c.text);
        target.SetText(1, 1, path);
        target.SetText(1, 1, c.text);
        EXPECT_EQ(target.Text(1, 1), c.text);
    }
    StringMatrix changed(1, 1);
    changed.SetText(1, 1, path);
    // Writing through the cell itself also replaces the whole text, so the old long text must not
    // show through.
    changed.at(1, 1).assign("x");
    EXPECT_EQ(changed.Text(1, 1), "x");
    // Larger matrices keep 25 characters a cell.
    StringMatrix two(1, 2);
    two.SetText(1, 1, path);
    EXPECT_EQ(two.Text(1, 1), path.substr(0, 25));
}

TEST(MatrixPrint, BoundsOutsideTheMatrixPrintNothing) {
    auto m = Mat(2, 2, {1, 2, 3, 4});
    auto s = Str(2, 2, {});
    // Each selection either passes the 2 x 2 size or holds a negative bound; 0 bounds are left out
    // here.
    const Selection bad[] = {{1, 3, 1, 2}, {1, 2, 1, 3}, {-1, 2, 1, 2}, {1, 2, -1, 2}};
    for (const auto& b : bad) {
        // Starts non-empty so the test shows that a failed Print clears the output.
        std::vector<std::string> lines{"stale"};
        EXPECT_FALSE(m->Print(b.rowFrom, b.rowTo, b.colFrom, b.colTo, lines));
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(s->Print(b.rowFrom, b.rowTo, b.colFrom, b.colTo, lines));
    }
}

TEST(MatrixSummary, Forms) {
    struct Case {
        const char* what;
        // MatrixBase lets numeric and string matrices share one table.
        std::unique_ptr<MatrixBase> m;
        std::string text;
    };
    Case cases[] = {
        {"rows end with a separator", Mat(2, 2, {1, 2, 3, 4.5}), " [2, 2]:  1 2,  3 4.5, "},
        {"decimals per cell", Mat(1, 3, {0.25, -1.5, 1e6}), " [1, 3]:  0.25 -1.5 1000000, "},
        {"not a number", Mat(1, 1, {kNaN}), " [1, 1]:  nan, "},
        {"texts", Str(1, 2, {"a", "b c"}), " [1, 2]:  \"a\" \"b c\", "},
        // 10 + 8 * 5 = 50 characters is not yet too long; the ninth cell is.
        {"cut after the cell past 50", Mat(1, 30, std::vector<double>(30, 1000)),
         " [1, 30]: " + std::string(" 1000 1000 1000 1000 1000 1000 1000 1000 1000") + " ..."},
        {"cut inside the texts", Str(3, 1, {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy", "z"}),
         " [3, 1]:  \"abcdefghijklmnopqrstuvwxy\",  \"abcdefghijklmnopqrstuvwxy\" ..."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.m->Summary(), c.text) << c.what;
}

// --- storage codes and the stream form ---------------------------------------------------

TEST(MatrixStream, StorageCodeIsTheNarrowestExactEncoding) {
    struct Case {
        std::vector<double> cells;
        int code;
    };
    const Case cases[] = {
        {{0, 100}, 15},  // signed bytes are tried before unsigned ones
        {{-128, 127}, 15},
        {{0, 200}, 14},
        {{0, 255}, 14},
        {{-1, 200}, 13},
        {{0, 256}, 13},
        {{-129, 0}, 13},
        {{-32768, 32767}, 13},
        {{0, 40000}, 12},
        {{0, 65535}, 12},
        {{0, 70000}, 11},
        {{-1, 40000}, 11},
        {{-2147483648.0, 2147483647.0}, 11},
        {{3e9}, 10},
        {{-2147483649.0}, 10},
        {{1e300, -kInf}, 10},
        {{0.5, 1, 2}, 1},
        {{1, 2, 1e-9}, 1},
        {{1, kNaN}, 1},
    };
    for (const auto& c : cases) {
        auto m = Mat(1, int32_t(c.cells.size()), c.cells);
        EXPECT_EQ(m->StorageCode(), c.code) << c.cells.front() << " .. " << c.cells.back();
    }
}

TEST(MatrixStream, ExactByteLayout) {
    auto m = Mat(1, 2, {1, -2}, {"a"});
    MemoryStream s = Written(*m);
    // Code 15, then rows 1 and cols 2 as little-endian 32-bit integers, then the count 2.0 as a
    // little-endian double whose last byte is 0x40; the first name field starts with its length 1
    // and then "a".
    std::vector<uint8_t> expect = {15, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 1, 'a'};
    // 24 padding bytes finish the 26-byte field of "a", and 26 zero bytes make the empty second
    // name.
    expect.resize(expect.size() + 24 + 26);
    expect.push_back(1);
    // -2 as a signed byte.
    expect.push_back(0xFE);
    EXPECT_EQ(s.bytes(), expect);
}

TEST(MatrixStream, RoundTripForEveryStorageCode) {
    struct Case {
        int code;
        size_t cellSize;
        std::vector<double> cells;  // 2 x 3
    };
    const Case cases[] = {
        {15, 1, {-128, 127, 0, 5, -7, 100}},
        {14, 1, {0, 255, 200, 1, 2, 3}},
        {13, 2, {-32768, 32767, 0, -1, 300, 7}},
        {12, 2, {0, 65535, 40000, 1, 2, 3}},
        {11, 4, {-2147483648.0, 2147483647.0, 0, -1, 70000, 5}},
        {10, 8, {3e9, -1e300, 0, kInf, -kInf, 1}},
        {1, 8, {0.5, 1, 2, kNaN, -0.0, 1e-300}},
    };
    for (const auto& c : cases) {
        // The third name fills its field with exactly 25 letters.
        auto m = Mat(2, 3, c.cells, {"x", "", "a_name_of_all_25_letters_"});
        MemoryStream s = Written(*m);
        ASSERT_EQ(s.bytes()[0], c.code);
        // 17 head bytes, 3 name fields of 26 bytes, and 6 cells of the code's width.
        EXPECT_EQ(s.bytes().size(), 1 + 4 + 4 + 8 + 3 * 26 + 6 * c.cellSize) << c.code;
        auto back = Matrix::CreateFromStream(s);
        // The reader consumes exactly what was written.
        EXPECT_EQ(s.remaining(), 0u);
        ExpectSameCells(*m, *back);

        // Code 16, an older writer's, holds doubles too.
        if (c.cellSize == 8) {
            std::vector<uint8_t> bytes = s.bytes();
            // Only the code byte changes; the doubles that follow must read the same.
            bytes[0] = 16;
            MemoryStream old(bytes);
            ExpectSameCells(*m, *Matrix::CreateFromStream(old));
        }
    }
}

TEST(MatrixStream, StringMatrixRoundTrip) {
    auto m = Str(2, 2, {"", "b", "twenty-five characters!!!", "d"}, {"col", ""});
    MemoryStream s = Written(*m);
    // Every text cell takes a 26-byte field, like a name.
    EXPECT_EQ(s.bytes().size(), 1 + 4 + 4 + 8 + 2 * 26 + 4 * 26u);
    // Code 2 marks a string matrix.
    EXPECT_EQ(s.readByte(), 2);
    auto back = StringMatrix::CreateFromStream(s);
    EXPECT_EQ(back->Summary(), m->Summary());
    EXPECT_EQ(back->GetColName(1), "col");
    EXPECT_EQ(back->GetColName(2), "");
}

TEST(MatrixStream, ReadersIgnoreBytesAfterTheText) {
    auto m = Str(1, 1, {"ab"}, {"n"});
    std::vector<uint8_t> bytes = Written(*m).bytes();
    ASSERT_EQ(bytes.size(), 17 + 26 + 26u);
    // Byte 17 starts the name field with its length 1, so 17 + 5 is padding.
    bytes[17 + 5] = 'Z';       // inside the name field, after its one character
    // The cell field starts at 17 + 26, so + 25 is its last byte.
    bytes[17 + 26 + 25] = 'Z';  // at the end of the cell field
    MemoryStream s(bytes);
    auto value = ReadValueFromStream(s);
    auto back = AsMatrixString(value.get());
    ASSERT_NE(back, nullptr);
    // Only the stored length counts, so the written "Z" bytes are not read.
    EXPECT_EQ(back->at(1, 1), ShortName("ab"));
    EXPECT_EQ(back->GetColName(1), "n");
}

TEST(MatrixStream, DamagedHeadsFail) {
    // (2^31 - 1)^2 matches rows × cols, so the count check passes and the size check must fault.
    const double huge = 2147483647.0 * 2147483647.0;
    MemoryStream cases[] = {
        Head(15, 2, 2, 5, 2 * 26 + 4),       // count differs from rows x cols
        Head(15, 0, 2, 0, 100),              // no rows
        Head(15, -2, -2, 4, 100),            // negative sizes with a matching count
        Head(15, 2, 2, kNaN, 100),
        Head(3, 1, 1, 1, 100),               // not a numeric code
        Head(15, 2147483647, 2147483647, huge, 1000),   // would need 2^62 bytes
        Head(10, 65536, 65536, 65536.0 * 65536.0, 1000),
        Head(2, 100000, 100000, 1e10, 1000),
        Head(15, 1, 100000000, 1e8, 1000),   // names alone exceed the stream
    };
    for (auto& s : cases) ExpectStreamFault([&] { ReadValueFromStream(s); });

    // A name field with a length beyond 25.
    std::vector<uint8_t> bytes = Written(*Mat(1, 1, {1}, {"a"})).bytes();
    // Byte 17 is the first name's length byte.
    bytes[17] = 26;
    MemoryStream s(bytes);
    ExpectStreamFault([&] { Matrix::CreateFromStream(s); });
}

TEST(MatrixStream, EveryTruncationFails) {
    List l;
    // 300 and -2 together need code 13, "txt" is a string matrix and 0.5 needs code 1, so the list
    // holds three different cell forms.
    l.AddField("num", Mat(2, 2, {1, 300, -2, 4}));
    l.AddField("txt", Str(1, 2, {"a", "bc"}));
    l.AddField("dbl", Mat(1, 1, {0.5}));
    const std::vector<uint8_t> whole = Written(l).bytes();
    // Every prefix, including the empty one, is one byte or more short of a whole value and must
    // fault.
    for (size_t n = 0; n < whole.size(); ++n) {
        MemoryStream s(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
        ExpectStreamFault([&] { ReadValueFromStream(s); });
    }
    MemoryStream s(whole);
    EXPECT_NE(AsList(ReadValueFromStream(s).get()), nullptr);
}

TEST(MatrixStream, FileStreamRoundTrip) {
    char path[] = "/tmp/zarn_values_testXXXXXX";
    // mkstemp creates the file under a unique name; the descriptor is closed so FileStream opens
    // it by path.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    auto m = Mat(3, 2, {1, 2, 3, 4, 5, 70000}, {"p", "q"});
    auto t = Str(1, 1, {"txt"});
    {
        FileStream out(path, FileStream::Write);
        ASSERT_TRUE(out.ok());
        m->WriteToStream(out);
        t->WriteToStream(out);
        EXPECT_TRUE(out.close());
    }
    // The 3 x 2 matrix holds 70000, so each cell takes 4 bytes; the 1 x 1 text adds 17 + 26 + 26.
    const uint64_t size = 17 + 2 * 26 + 6 * 4 + 17 + 26 + 26;
    {
        FileStream in(path, FileStream::Read);
        ASSERT_TRUE(in.ok());
        EXPECT_EQ(in.remaining(), size);
        ExpectSameCells(*m, *AsMatrix(ReadValueFromStream(in).get()));
        EXPECT_EQ(in.remaining(), size - (17 + 2 * 26 + 6 * 4));
        EXPECT_EQ(ReadValueFromStream(in)->valueClass(), ValueClass::MatrixString);
        EXPECT_EQ(in.remaining(), 0u);
        // Reading at the end of the file faults instead of returning nothing.
        ExpectStreamFault([&] { ReadValueFromStream(in); });
    }
    // One byte short: the first value still reads whole and the second must fault.
    ASSERT_EQ(truncate(path, long(size - 1)), 0);
    {
        FileStream in(path, FileStream::Read);
        ReadValueFromStream(in);
        ExpectStreamFault([&] { ReadValueFromStream(in); });
    }
    std::remove(path);
    EXPECT_FALSE(FileStream("/nonexistent/dir/file", FileStream::Read).ok());
}

// --- named lists --------------------------------------------------------------

TEST(List, Fields) {
    List l;
    // AddField returns the new field's index from 1 and accepts a name already used.
    EXPECT_EQ(l.AddField("a", Mat(1, 1, {5})), 1);
    EXPECT_EQ(l.AddField("b", Str(1, 2, {"x", "y"})), 2);
    EXPECT_EQ(l.AddField("a", Mat(1, 1, {6})), 3);
    // Field names are cut to 25 characters.
    EXPECT_EQ(l.AddField("a_field_name_longer_than_25", Mat(1, 1, {})), 4);

    // Set to another kind first, so the test sees GetField overwrite it.
    Kind kind = Kind::Integer;
    EXPECT_EQ(GetValue(l.GetField(1, &kind), 1, 1), 5);
    EXPECT_EQ(kind, Kind::Matrix);
    EXPECT_NE(l.GetField(2, &kind), nullptr);
    EXPECT_EQ(kind, Kind::MatrixString);
    // Field indices run from 1 to the count; 0 and 5 give null.
    EXPECT_EQ(l.GetField(0), nullptr);
    EXPECT_EQ(l.GetField(5), nullptr);

    // FindField is case sensitive and returns the first match, or 0 when nothing matches.
    EXPECT_EQ(l.FindField("a"), 1);
    EXPECT_EQ(l.FindField("A"), 0);
    // GetFieldName reads field 1 for index 0, while GetField(0) gives null.
    EXPECT_EQ(l.GetFieldName(0), "a");
    EXPECT_EQ(l.GetFieldName(4), "a_field_name_longer_than_");
    EXPECT_EQ(l.GetFieldName(5), "");
    EXPECT_FALSE(l.SetFieldName(5, "z"));
    EXPECT_TRUE(l.SetFieldName(4, "d"));

    EXPECT_FALSE(l.RemoveField("missing"));
    EXPECT_EQ(l.FieldCount(), 4);
    // Only the first field named "a" goes, so "a" now finds the former third field, holding 6.
    EXPECT_TRUE(l.RemoveField("a"));  // the first of the two
    EXPECT_EQ(l.FieldCount(), 3);
    EXPECT_EQ(GetValue(l.GetField(l.FindField("a")), 1, 1), 6);

    // The replaced value's kind is reported anew.
    l.SetFieldValue(1, Mat(1, 1, {9}));
    EXPECT_EQ(GetValue(l.GetField(1, &kind), 1, 1), 9);
    EXPECT_EQ(kind, Kind::Matrix);

    List copy(l);
    // A copied list holds its own values, so changing the copy leaves the original at 9.
    AsMatrix(copy.GetField(1))->at(1, 1) = 0;
    EXPECT_EQ(GetValue(l.GetField(1), 1, 1), 9);
    EXPECT_EQ(copy.Summary(), List(copy).Summary());
}

TEST(List, PrintedForms) {
    List l;
    l.AddField("a", Mat(1, 1, {5}));
    l.AddField("b", Str(1, 2, {"x", "yz"}));
    // Each field is its name, ": ", the value's summary and CRLF.
    EXPECT_EQ(l.Summary(), "a: [1, 1]:  5, \r\nb: [1, 2]:  \"x\" \"yz\", \r\n");

    std::vector<std::string> lines;
    l.PrintFields(1, 2, lines);
    // Each field prints its name on one line and then its value's printed lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"a:", " [,1] ", "    5 ", "b:", "  [,1]    [,2]  ",
                                               " \"   x\"  \"  yz\" "}));
    // A range past the two fields prints nothing and clears the previous output; so does a
    // negative start.
    l.PrintFields(2, 3, lines);
    EXPECT_TRUE(lines.empty());
    l.PrintFields(-1, 1, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(List, StreamRoundTrip) {
    List l;
    l.AddField("n", Mat(2, 2, {1, 2.5, -3, 4}, {"c1", "c2"}));
    l.AddField("s", Str(1, 2, {"x", "yz"}));
    l.AddField("n", Mat(1, 1, {200}));
    MemoryStream s = Written(l);
    // Code 0 marks a list.
    EXPECT_EQ(s.bytes()[0], 0);
    auto back = ReadValueFromStream(s);
    const List* r = AsList(back.get());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->FieldCount(), 3);
    Kind kind;
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(r->GetFieldName(i), l.GetFieldName(i));
        EXPECT_EQ(r->GetField(i, &kind)->Summary(), l.GetField(i)->Summary());
        // Duplicate names, kinds and order all survive the round trip.
        EXPECT_EQ(kind, i == 2 ? Kind::MatrixString : Kind::Matrix);
    }
    ExpectSameCells(*AsMatrix(l.GetField(1)), *AsMatrix(r->GetField(1)));

    List empty;
    MemoryStream e = Written(empty);
    EXPECT_EQ(AsList(ReadValueFromStream(e).get())->FieldCount(), 0);
}

TEST(List, StreamCodesOtherThanMatricesFail) {
    List l;
    l.AddField("a", Mat(1, 1, {1}));
    const std::vector<uint8_t> whole = Written(l).bytes();
    // The list code, a 4-byte field count and one 26-byte name come before the code of the field's
    // value.
    const size_t valueCode = 1 + 4 + 26;
    // A list code, other codes that are not matrices, and codes past the known ones are all
    // refused inside a list.
    for (uint8_t bad : {0, 3, 9, 17, 255}) {
        std::vector<uint8_t> bytes = whole;
        bytes[valueCode] = bad;
        MemoryStream s(bytes);
        ExpectStreamFault([&] { ReadValueFromStream(s); });
    }
    std::vector<uint8_t> negative = whole;
    // 0xFF in all four bytes makes the field count -1.
    negative[1] = negative[2] = negative[3] = negative[4] = 0xFF;
    MemoryStream s(negative);
    ExpectStreamFault([&] { ReadValueFromStream(s); });
}

// --- element-wise arithmetic -----------------------------------------------------------

namespace {

// An empty selection is all zeros, which selects the whole matrix.
ArithOperand Op(const Matrix* m, Selection sel = {}) { return {m, 0, sel}; }
// A number is an operand with no matrix behind it.
ArithOperand Num(double x) { return {nullptr, x, {}}; }

}  // namespace

TEST(Arithmetic, Shapes) {
    auto m3x1 = Mat(3, 1, {1, 2, 3}), m1x3 = Mat(1, 3, {1, 2, 3}), m1x1 = Mat(1, 1, {10});
    auto m3x4 = Mat(3, 4, {}), m4x4 = Mat(4, 4, {}), m2x3 = Mat(2, 3, {}), m3x2 = Mat(3, 2, {});
    struct Case {
        const char* what;
        ArithOperand left, right;
        ArithResult result;
        int rows, cols;
    };
    // Equal shapes combine cell by cell, and a single cell or a number is repeated over the other
    // operand; a column and a row, or 2 x 3 and 3 x 2, do not combine. A lower bound of 0 takes
    // the whole extent, so {0, 1, 1, 1} of a 4 x 4 is its first column, 4 x 1. Any bound outside
    // the matrix or negative gives Shape with no result.
    const Case cases[] = {
        {"column + row", Op(m3x1.get()), Op(m1x3.get()), ArithResult::Shape, 0, 0},
        {"2x3 + 3x2", Op(m2x3.get()), Op(m3x2.get()), ArithResult::Shape, 0, 0},
        {"cell + block", Op(m1x1.get()), Op(m3x4.get()), ArithResult::Done, 3, 4},
        {"block + cell", Op(m3x4.get()), Op(m1x1.get()), ArithResult::Done, 3, 4},
        {"number + block", Num(2), Op(m3x4.get()), ArithResult::Done, 3, 4},
        {"block + number", Op(m3x4.get()), Num(2), ArithResult::Done, 3, 4},
        {"number + number", Num(2), Num(3), ArithResult::Done, 1, 1},
        {"selected block + equal block", Op(m4x4.get(), {2, 3, 2, 4}), Op(m2x3.get()), ArithResult::Done, 2, 3},
        {"selected cell + block", Op(m4x4.get(), {2, 2, 3, 3}), Op(m3x4.get()), ArithResult::Done, 3, 4},
        {"lower bound 0 selects the whole extent", Op(m4x4.get(), {0, 1, 1, 1}), Op(m4x4.get(), {1, 4, 2, 2}), ArithResult::Done, 4, 1},
        {"row beyond the matrix", Op(m4x4.get(), {5, 5, 1, 1}), Num(1), ArithResult::Shape, 0, 0},
        {"column beyond the matrix", Num(1), Op(m4x4.get(), {1, 1, 5, 5}), ArithResult::Shape, 0, 0},
        {"negative bound", Op(m4x4.get(), {-1, 2, 1, 1}), Num(1), ArithResult::Shape, 0, 0},
        {"upper bound beyond the matrix", Op(m4x4.get(), {1, 5, 1, 1}), Num(1), ArithResult::Shape, 0, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Matrix> r;
        EXPECT_EQ(Arithmetic(ArithOp::Add, c.left, c.right, r), c.result) << c.what;
        if (c.result != ArithResult::Done) {
            EXPECT_EQ(r, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->rows(), c.rows) << c.what;
        EXPECT_EQ(r->cols(), c.cols) << c.what;
    }
}

TEST(Arithmetic, OperatorsAndOperandOrder) {
    struct Case {
        ArithOp op;
        double a, b, result;
    };
    // Order matters: the left operand is always first, so 10 - 3 = 7, and a negative base with a
    // whole exponent gives -8.
    const Case cases[] = {
        {ArithOp::Add, 2, 3, 5},      {ArithOp::Subtract, 10, 3, 7}, {ArithOp::Multiply, 4, 2.5, 10},
        {ArithOp::Divide, 1, 4, 0.25}, {ArithOp::Power, 2, 10, 1024}, {ArithOp::Power, -2, 3, -8},
        {ArithOp::Add, kNaN, 1, kNaN},
    };
    for (const auto& c : cases) {
        auto a = Mat(1, 2, {c.a, c.a});
        std::unique_ptr<Matrix> r;
        ASSERT_EQ(Arithmetic(c.op, Op(a.get()), Num(c.b), r), ArithResult::Done);
        // The second cell is checked, so the number applies to every cell; bit equality also
        // covers the NaN case.
        EXPECT_EQ(std::bit_cast<uint64_t>(r->at(1, 2)), std::bit_cast<uint64_t>(c.result)) << c.a << " " << c.b;
    }
}

// Every selection layout against the cell-by-cell definition: cursors that stay
// on a single-cell operand, and rows that are or are not contiguous.
TEST(Arithmetic, SelectionsFollowTheCursors) {
    auto a = std::make_unique<Matrix>(5, 6), b = std::make_unique<Matrix>(5, 6);
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 6; ++c) {
            a->at(r, c) = r * 10 + c;
            b->at(r, c) = r * 1000 + c * 100;
        }
    const std::pair<Selection, Selection> cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},  // whole matrices
        {{2, 4, 0, 0}, {3, 5, 1, 6}},  // whole rows
        {{2, 4, 2, 3}, {1, 3, 4, 5}},  // inner blocks
        {{2, 4, 2, 3}, {5, 5, 6, 6}},  // block and a cell
        {{3, 3, 1, 1}, {1, 5, 2, 4}},  // cell and a block
        {{1, 1, 1, 6}, {5, 5, 1, 6}},  // rows of a matrix
        {{1, 5, 6, 6}, {1, 5, 1, 1}},  // columns of a matrix
    };
    for (const auto& [sa, sb] : cases) {
        std::unique_ptr<Matrix> r;
        ASSERT_EQ(Arithmetic(ArithOp::Subtract, Op(a.get(), sa), Op(b.get(), sb), r), ArithResult::Done);
        // A lower bound of 0 starts at row or column 1.
        auto first = [](int32_t from) { return from == 0 ? 1 : from; };
        int32_t ar = first(sa.rowFrom), ac = first(sa.colFrom), br = first(sb.rowFrom), bc = first(sb.colFrom);
        // A single selected cell is repeated; {0, 0, 0, 0} has equal bounds but means the whole
        // matrix, hence the check for 0.
        bool aCell = sa.rowFrom != 0 && sa.rowFrom == sa.rowTo && sa.colFrom == sa.colTo;
        bool bCell = sb.rowFrom != 0 && sb.rowFrom == sb.rowTo && sb.colFrom == sb.colTo;
        for (int32_t i = 0; i < r->rows(); ++i)
            for (int32_t j = 0; j < r->cols(); ++j) {
                double x = aCell ? a->at(ar, ac) : a->at(ar + i, ac + j);
                double y = bCell ? b->at(br, bc) : b->at(br + i, bc + j);
                ASSERT_EQ(r->at(i + 1, j + 1), x - y) << "cell " << i + 1 << "," << j + 1;
            }
    }
}

TEST(Arithmetic, FaultCodes) {
    struct Case {
        const char* what;
        ArithOp op;
        double a, b;
        ArithResult result;
    };
    const Case cases[] = {
        {"1/0", ArithOp::Divide, 1, 0, ArithResult::DivisionByZero},
        {"10^400", ArithOp::Power, 10, 400, ArithResult::Overflow},
        {"(-8)^0.5", ArithOp::Power, -8, 0.5, ArithResult::Overflow},
        {"product overflow", ArithOp::Multiply, 1e308, 10, ArithResult::Overflow},
        {"sum overflow", ArithOp::Add, 1e308, 1e308, ArithResult::Overflow},
        {"quotient overflow", ArithOp::Divide, 1e308, 1e-10, ArithResult::Overflow},
    };
    for (const auto& c : cases) {
        // The faulting value sits in the third of four cells, so cells are computed before and
        // after it.
        auto a = Mat(2, 2, {1, 2, c.a, 4});
        // A supplied result is discarded too, so the caller never keeps a half-filled matrix.
        std::unique_ptr<Matrix> r = Mat(2, 2, {});  // a supplied result is discarded too
        EXPECT_EQ(Arithmetic(c.op, Op(a.get()), Num(c.b), r), c.result) << c.what;
        EXPECT_EQ(r, nullptr) << c.what;
    }
}

TEST(Arithmetic, OtherFaultsRaise) {
    struct Case {
        ArithOp op;
        double a, b;
        const char* text;
    };
    // These faults raise a Fault with the system's wording instead of returning a code; 0 to the
    // power -1 raises, while 1 / 0 returned DivisionByZero.
    const Case cases[] = {
        {ArithOp::Divide, 0, 0, "Invalid floating-point operation"},
        {ArithOp::Subtract, kInf, kInf, "Invalid floating-point operation"},
        {ArithOp::Multiply, 0, kInf, "Invalid floating-point operation"},
        {ArithOp::Power, 0, -1, "Floating-point division by zero"},
    };
    for (const auto& c : cases) {
        auto a = Mat(1, 1, {c.a});
        std::unique_ptr<Matrix> r;
        try {
            Arithmetic(c.op, Op(a.get()), Num(c.b), r);
            ADD_FAILURE() << c.a << " " << c.b << " did not raise";
        } catch (const Fault& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        // The raise leaves no result either.
        EXPECT_EQ(r, nullptr);
    }
}

TEST(Arithmetic, LeavesTheCallersFloatFlagsAsTheyWere) {
    auto a = Mat(1, 1, {1});
    std::unique_ptr<Matrix> r;
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(Arithmetic(ArithOp::Divide, Op(a.get()), Num(0), r), ArithResult::DivisionByZero);
    // The division fault raised inside Arithmetic is cleared before it returns.
    EXPECT_EQ(std::fetestexcept(kFloatFaults), 0);

    std::feraiseexcept(FE_INVALID);
    ASSERT_EQ(Arithmetic(ArithOp::Add, Op(a.get()), Num(1), r), ArithResult::Done);
    // A flag set before the call is still set after it.
    EXPECT_EQ(std::fetestexcept(kFloatFaults), FE_INVALID);
    // Cleared so the following tests start with no flags.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(Arithmetic, ColumnNamesComeFromTheLeftThenTheRight) {
    auto a = Mat(1, 3, {1, 2, 3}, {"a", "", ""});
    auto b = Mat(1, 3, {1, 2, 3}, {"x", "y", ""});
    auto cell = Mat(1, 1, {1}, {"s"});
    struct Case {
        ArithOperand left, right;
        std::vector<std::string> names;
    };
    // Each column takes the left operand's name, or the right's when the left one is empty. In the
    // second case the single cell's "s" names every column, and in the fourth the number has no
    // names, so b's columns 2 and 3 give "y" and "".
    const Case cases[] = {
        {Op(a.get()), Op(b.get()), {"a", "y", ""}},
        {Op(cell.get()), Op(b.get()), {"s", "s", "s"}},  // the cell's cursor stays on its column
        {Op(b.get()), Op(cell.get()), {"x", "y", "s"}},
        {Num(1), Op(b.get(), {1, 1, 2, 3}), {"y", ""}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Matrix> r;
        ASSERT_EQ(Arithmetic(ArithOp::Multiply, c.left, c.right, r), ArithResult::Done);
        std::vector<std::string> names;
        for (int32_t j = 1; j <= r->cols(); ++j) names.push_back(r->GetColName(j));
        EXPECT_EQ(names, c.names);
    }
}

TEST(Arithmetic, SuppliedResultOfTheShapeIsFilledInPlace) {
    std::unique_ptr<Matrix> x = Mat(2, 2, {1, 2, 3, 4});
    Matrix* before = x.get();
    // x is both an operand and the result: its 2 x 2 shape fits, so it is filled in place, and
    // multiplying by cell (2, 1) = 3 gives 3, 6, 9, 12.
    ASSERT_EQ(Arithmetic(ArithOp::Multiply, Op(x.get()), Op(x.get(), {2, 2, 1, 1}), x), ArithResult::Done);
    EXPECT_EQ(x.get(), before);
    EXPECT_EQ(Cells(*x), (std::vector<double>{3, 6, 9, 12}));

    auto small = Mat(1, 1, {5});
    // The supplied 2 x 2 does not fit the 1 x 1 result, so it is replaced by a new matrix.
    ASSERT_EQ(Arithmetic(ArithOp::Add, Op(small.get()), Num(1), x), ArithResult::Done);  // wrong shape: replaced
    EXPECT_EQ(x->count(), 1);
    EXPECT_EQ(x->at(1, 1), 6);
}

// --- block assignment -------------------------------------------------------------------

TEST(AssignBlock, Numeric) {
    auto source = Mat(3, 3, {11, 12, 13, 21, 22, 23, 31, 32, 33});
    struct Case {
        const char* what;
        Selection t, s;
        bool done;
        std::vector<double> after;  // the 3 x 3 target, zero before
    };
    // Selections are row from, row to, column from, column to. Equal shapes copy cell by cell, a
    // single source cell fills the whole target block, and a column goes into a row or a row into
    // a column of the same length. Any other mismatch, or a target block outside the matrix,
    // returns false and leaves the target at zero.
    const Case cases[] = {
        {"equal shapes", {1, 2, 1, 2}, {2, 3, 2, 3}, true, {22, 23, 0, 32, 33, 0, 0, 0, 0}},
        {"single cell everywhere", {2, 3, 1, 3}, {2, 2, 2, 2}, true, {0, 0, 0, 22, 22, 22, 22, 22, 22}},
        {"column into a row", {2, 2, 1, 3}, {1, 3, 1, 1}, true, {0, 0, 0, 11, 21, 31, 0, 0, 0}},
        {"row into a column", {1, 3, 3, 3}, {3, 3, 1, 3}, true, {0, 0, 31, 0, 0, 32, 0, 0, 33}},
        {"row into a shorter row", {1, 1, 1, 2}, {1, 1, 1, 3}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"block into a row", {1, 1, 1, 3}, {1, 2, 1, 2}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"column into a block", {1, 2, 1, 2}, {1, 3, 1, 1}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"block outside the target", {3, 4, 1, 1}, {1, 2, 1, 1}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Matrix target(3, 3);
        EXPECT_EQ(AssignBlock(target, c.t, *source, c.s), c.done) << c.what;
        EXPECT_EQ(Cells(target), c.after) << c.what;
    }
}

TEST(AssignBlock, OverlappingBlocksOfOneMatrixReadTheOldValues) {
    auto m = Mat(4, 1, {1, 2, 3, 4});
    // Rows 2..4 receive rows 1..3 of the same column; the old values are read, so the result is 1,
    // 1, 2, 3 and not 1, 1, 1, 1.
    ASSERT_TRUE(AssignBlock(*m, {2, 4, 1, 1}, *m, {1, 3, 1, 1}));
    EXPECT_EQ(Cells(*m), (std::vector<double>{1, 1, 2, 3}));
    auto row = Mat(1, 4, {1, 2, 3, 4});
    // The same holds along a row.
    ASSERT_TRUE(AssignBlock(*row, {1, 1, 2, 4}, *row, {1, 1, 1, 3}));
    EXPECT_EQ(Cells(*row), (std::vector<double>{1, 1, 2, 3}));
}

TEST(AssignBlock, Texts) {
    auto source = Str(3, 1, {"a", "b", "c"});
    StringMatrix target(2, 3);
    // The source column goes into row 2, and row 1 keeps its empty texts.
    ASSERT_TRUE(AssignBlock(target, {2, 2, 1, 3}, *source, {1, 3, 1, 1}));
    EXPECT_EQ(target.Summary(), " [2, 3]:  \"\" \"\" \"\",  \"a\" \"b\" \"c\", ");
    // A single text cell fills the whole target row.
    ASSERT_TRUE(AssignBlock(target, {1, 1, 1, 3}, *source, {3, 3, 1, 1}));
    EXPECT_EQ(GetText(&target, 1, 2), "c");
    // A column of 3 does not fit a 2 x 2 block.
    EXPECT_FALSE(AssignBlock(target, {1, 2, 1, 2}, *source, {1, 3, 1, 1}));
}
