// The delimited text format: number conversion, the shapes the two reading
// passes find, damaged input, and the bytes the writer produces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "interp/messages.h"
#include "library/readwrite.h"

namespace zarn {
namespace {

TEST(ReadWrite, NumberConversion) {
    struct Case {
        const char* field;
        char dec, thousand;
        bool ok;
        double value;
    } cases[] = {
        {"12", '.', 0, true, 12},
        {"  -1.5e3 ", '.', 0, true, -1500},
        {"+.5", '.', 0, true, 0.5},
        {"5.", '.', 0, true, 5},
        {"1E-2", '.', 0, true, 0.01},
        {"1e+2", '.', 0, true, 100},
        {"\t7\t", '.', 0, true, 7},
        {"1.234,5", ',', '.', true, 1234.5},
        {"1,5", ',', 0, true, 1.5},
        {"1.5", ',', 0, false, 0},     // the point is no decimal separator here
        {"1 000", '.', ' ', true, 1000},
        {"1e-400", '.', 0, true, 0},   // below the smallest double: 0
        {"-1e-400", '.', 0, true, -0.0},
        {"1e400", '.', 0, false, 0},   // beyond the largest: no number
        {"1e99999999999999999999", '.', 0, false, 0},
        {"0.000000000000000000001e-400", '.', 0, true, 0},
        {"", '.', 0, false, 0},
        {"   ", '.', 0, false, 0},
        {"-", '.', 0, false, 0},
        {".", '.', 0, false, 0},
        {"e5", '.', 0, false, 0},
        {"1e", '.', 0, false, 0},
        {"1e+", '.', 0, false, 0},
        {"1.2.3", '.', 0, false, 0},
        {"- 1", '.', 0, false, 0},
        {"+-1", '.', 0, false, 0},
        {"1-", '.', 0, false, 0},
        // The words `write` gives the values that are not finite, in any case.
        {"Inf", '.', 0, true, INFINITY},
        {" -Inf", '.', 0, true, -INFINITY},
        {"+inf", '.', 0, true, INFINITY},
        {"INFINITY", '.', 0, true, INFINITY},
        {"info", '.', 0, false, 0},
        {"in", '.', 0, false, 0},
        {"nano", '.', 0, false, 0},
        {"- Inf", '.', 0, false, 0},
        {"0x10", '.', 0, false, 0},
        {"1 2", '.', 0, false, 0},
        {"12345678901234567890123", '.', 0, true, 12345678901234567890123.0},  // past 19 digits
        {"9007199254740993", '.', 0, true, 9007199254740992.0},  // past 2^53: rounded to even
        {"0.1e-30", '.', 0, true, 0.1e-30},
        {"1e00005", '.', 0, true, 1e5},
        {".5", ',', '.', true, 5},  // the thousand mark is dropped wherever it stands
        {".500", '.', ',', true, 0.5},
    };
    for (const Case& c : cases) {
        double x = -99;
        EXPECT_EQ(ParseNumber(c.field, c.dec, c.thousand, x), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(x, c.value) << c.field;
            EXPECT_EQ(std::signbit(x), std::signbit(c.value)) << c.field;
        }
    }
    for (const char* field : {"NaN", "nan", "-NaN", " NAN "}) {
        double x = 0;
        EXPECT_TRUE(ParseNumber(field, '.', 0, x)) << field;
        EXPECT_TRUE(std::isnan(x)) << field;
    }
    // A long run of digits is read whole, not cut at a buffer's end.
    double x = 0;
    EXPECT_TRUE(ParseNumber(std::string(300, '0') + "42", '.', 0, x));
    EXPECT_EQ(x, 42);
}

ReadOptions WithSep(std::string sep) {
    ReadOptions o;
    o.sep = std::move(sep);
    return o;
}

TEST(ReadWrite, ShapesAndKinds) {
    struct Case {
        const char* text;
        ReadOptions options;
        int message;
        int32_t rows, cols;
        bool numeric;
    } cases[] = {
        {"1 2\r\n3 4\r\n", {}, 0, 2, 2, true},
        {"1 2\n3 4", {}, 0, 2, 2, true},          // last line without its end
        {"1 2\r3 4\n", {}, 0, 1, 3, false},       // a lone CR is no line end
        {"\n\n1 2\n", {}, 0, 1, 2, true},
        {"", {}, 0, 1, 1, true},
        {"\n \t\n", {}, 0, 1, 1, true},
        {"1;2;\n", WithSep(";"), 0, 1, 3, false},  // trailing separator: an empty field
        {"1;2\n\n3;4\n", WithSep(";"), 0, 2, 2, true},
        {"x", WithSep("xx"), 0, 1, 1, false},     // "x" + "xx" is cut before its first "xx"
        {"1 2\n3\n", {}, 138, 0, 0, true},
    };
    for (const Case& c : cases) {
        ReadOutcome r = ReadDelimitedText(c.text, c.options);
        ASSERT_EQ(r.message, c.message) << c.text;
        if (c.message) continue;
        ASSERT_TRUE(r.matrix) << c.text;
        EXPECT_EQ(r.matrix->rows(), c.rows) << c.text;
        EXPECT_EQ(r.matrix->cols(), c.cols) << c.text;
        EXPECT_EQ(IsMatrix(r.matrix.get()), c.numeric) << c.text;
    }
}

TEST(ReadWrite, SeparatorMetByTheAppendedCopy) {
    // The line is cut as if the separator were appended once more:
    // "1aa" + "aa" gives "1" and an empty field; in "1a" + "aa" the first
    // separator begins with the line's last "a", so the only field is "1".
    ReadOutcome r = ReadDelimitedText("1aa", WithSep("aa"));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.matrix->cols(), 2);
    EXPECT_FALSE(IsMatrix(r.matrix.get()));
    r = ReadDelimitedText("1a", WithSep("aa"));
    ASSERT_EQ(r.message, 0);
    ASSERT_EQ(r.matrix->cols(), 1);
    ASSERT_TRUE(IsMatrix(r.matrix.get()));
    EXPECT_EQ(AsMatrix(r.matrix.get())->at(1, 1), 1);
    // An occurrence across the line's end must match the separator whole.
    r = ReadDelimitedText("1ab2a", WithSep("ab"));
    ASSERT_EQ(r.message, 0);
    ASSERT_EQ(r.matrix->cols(), 2);
    EXPECT_EQ(AsMatrixString(r.matrix.get())->at(1, 2).str(), "2a");
}

TEST(ReadWrite, FieldCountMessageNamesTheLineAsRead) {
    ReadOptions o;
    o.skip = 1;
    ReadOutcome r = ReadDelimitedText("junk line here\n1 2\n3 4 # c\n5\x01 6 7\n", o);
    EXPECT_EQ(r.message, kMsgReadLine);
    EXPECT_EQ(r.detail, "4: \"5? 6 7\"");

    // A huge line is shown by its beginning only.
    std::string text = "1 2\n" + std::string(1 << 20, 'z') + " 1 2\n";
    r = ReadDelimitedText(text, {});
    EXPECT_EQ(r.message, kMsgReadLine);
    EXPECT_EQ(r.detail.substr(0, 5), "2: \"z");
    EXPECT_EQ(r.detail.size(), 128u);
    EXPECT_EQ(r.detail.back(), '"');
}

TEST(ReadWrite, DamagedInputGivesAResultOrAMessage) {
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 400);
    const char* seps[] = {"", ",", "\t", " ", "ab"};
    for (int i = 0; i < 300; ++i) {
        std::string junk(size_t(length(gen)), '\0');
        for (char& c : junk) c = char(byte(gen));
        // Now and then a line end, so that there are lines to compare.
        for (size_t k = 7; k < junk.size(); k += 31) junk[k] = '\n';
        ReadOptions o = WithSep(seps[i % 5]);
        o.header = i % 3 == 0;
        o.skipBlank = i % 2 == 0;
        ReadOutcome r = ReadDelimitedText(junk, o);
        if (r.message == 0) {
            ASSERT_TRUE(r.matrix);
        } else {
            EXPECT_EQ(r.message, kMsgReadLine);
        }
    }
}

TEST(ReadWrite, OneHugeLine) {
    std::string line;
    for (int i = 0; i < 200000; ++i) line += "1.5,";
    line += "2";
    ReadOutcome r = ReadDelimitedText(line, WithSep(","));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.matrix->rows(), 1);
    EXPECT_EQ(r.matrix->cols(), 200001);
    EXPECT_EQ(AsMatrix(r.matrix.get())->at(1, 200001), 2);
}

TEST(ReadWrite, HeaderNamesAndPrefix) {
    ReadOptions o;
    o.header = true;
    ReadOutcome r = ReadDelimitedText("2001 name 9x averyveryverylongcolumnname42\n1 2 3 4\n", o);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.matrix->GetColName(1), "x2001");
    EXPECT_EQ(r.matrix->GetColName(2), "name");
    EXPECT_EQ(r.matrix->GetColName(3), "x9x");
    EXPECT_EQ(r.matrix->GetColName(4), "averyveryverylongcolumnna");
}

class WriteFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zarn_rw_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;
};

TEST_F(WriteFile, BytesOfNumbersStringsHeadersAndBlocks) {
    Matrix m(2, 3);
    for (int i = 0; i < 6; ++i) m.SetByIndex(i, i + 0.5);
    m.SetColName(2, "b");
    WriteOptions o;
    ASSERT_TRUE(WriteDelimitedFile(Path("a.txt"), m, {1, 2, 1, 3}, o));
    EXPECT_EQ(Contents(Path("a.txt")), "0.500 1.500 2.500\r\n3.500 4.500 5.500\r\n");

    o.header = true;
    o.sep = ",";
    o.decimals = 0;
    ASSERT_TRUE(WriteDelimitedFile(Path("a.txt"), m, {2, 2, 2, 3}, o));
    // Column numbers of the whole matrix name unnamed columns; 4.5 and 5.5 round to even.
    EXPECT_EQ(Contents(Path("a.txt")), "b,x3\r\n4,6\r\n");

    StringMatrix s(1, 2);
    s.SetText(1, 1, "a b");
    o.header = false;
    o.sep = "";
    ASSERT_TRUE(WriteDelimitedFile(Path("s.txt"), s, {1, 1, 1, 2}, o));
    EXPECT_EQ(Contents(Path("s.txt")), "a b\r\n");
}

TEST_F(WriteFile, WrittenFileReadsBack) {
    Matrix m(3, 2);
    const double cells[] = {-1.25, 1e6, 0, 3.5, 7, -0.001};
    for (int i = 0; i < 6; ++i) m.SetByIndex(i, cells[i]);
    WriteOptions o;
    o.header = true;
    o.decimals = 4;
    ASSERT_TRUE(WriteDelimitedFile(Path("r.txt"), m, {1, 3, 1, 2}, o));
    ReadOptions ro;
    ro.header = true;
    ReadOutcome r = ReadDelimitedFile(Path("r.txt"), ro);
    ASSERT_EQ(r.message, 0);
    const Matrix* back = AsMatrix(r.matrix.get());
    ASSERT_TRUE(back);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->GetByIndex(i), cells[i]);
    EXPECT_EQ(back->GetColName(2), "x2");
}

TEST_F(WriteFile, ValuesThatAreNotFiniteReadBackAsNumbers) {
    const double cells[] = {std::nan(""), INFINITY, -INFINITY, 2.5};
    Matrix m(2, 2);
    for (int i = 0; i < 4; ++i) m.SetByIndex(i, cells[i]);
    ASSERT_TRUE(WriteDelimitedFile(Path("n.txt"), m, {1, 2, 1, 2}, {}));
    EXPECT_EQ(Contents(Path("n.txt")), "NaN Inf\r\n-Inf 2.500\r\n");
    ReadOutcome r = ReadDelimitedFile(Path("n.txt"), {});
    ASSERT_EQ(r.message, 0);
    const Matrix* back = AsMatrix(r.matrix.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->GetByIndex(0)));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(back->GetByIndex(i), cells[i]);
}

TEST_F(WriteFile, UnwritablePlacesFailCleanly) {
    Matrix m(1, 1);
    EXPECT_FALSE(WriteDelimitedFile(Path("missing/x.txt"), m, {1, 1, 1, 1}, {}));
    EXPECT_FALSE(WriteDelimitedFile(dir_.string(), m, {1, 1, 1, 1}, {}));
    EXPECT_TRUE(std::filesystem::is_directory(dir_));
    // A device that refuses the data is reported, and left where it is.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(WriteDelimitedFile("/dev/full", m, {1, 1, 1, 1}, {}));
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    }
}

TEST_F(WriteFile, ReadingWhatIsNoTextFile) {
    EXPECT_EQ(ReadDelimitedFile(Path("none.txt"), {}).message, kMsgCannotRead);
    EXPECT_EQ(ReadDelimitedFile(dir_.string(), {}).message, kMsgCannotRead);
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_EQ(ReadDelimitedFile("/dev/zero", {}).message, kMsgCannotRead);
    }
}

}  // namespace
}  // namespace zarn
