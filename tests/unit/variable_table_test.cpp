// variable_table_test.cpp: the variable table (order, balance, local copies) and the workspace file.
#include "interp/variable_table.h"

#include <gtest/gtest.h>

#include "tests/unit/scratch_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "values/list.h"
#include "values/matrix.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// Builds a one-row matrix with one column per cell, filling by zero-based linear index, so
// Mat({-1.5, 300, 7}) puts 300 at index 1, which Cell reads back as column 2.
std::unique_ptr<Matrix> Mat(std::vector<double> cells) {
    auto m = std::make_unique<Matrix>(1, int32_t(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) m->SetByIndex(int64_t(i), cells[i]);
    return m;
}

// Wraps one line of text as TextLines; the table treats such a value as a function body, which is
// why it fires onBodyRemoved and is left out of workspace files.
std::unique_ptr<TextLines> Body(std::string line) {
    return std::make_unique<TextLines>(std::vector<std::string>{std::move(line)});
}

// Names come back in listing order, which the tests below expect to be ascending byte order.
std::vector<std::string> Names(const VariableTable& t) {
    std::vector<std::string> out;
    for (const auto& e : t.Listing()) out.push_back(e.name);
    return out;
}

// Assumes the value is a matrix and always reads row 1, matching the single-row matrices made by
// Mat.
double Cell(Value* o, int32_t col) { return GetValue(AsMatrix(o), 1, col); }

TEST(VariablesTree, OrderIsByteWise) {
    VariableTable t;
    // The name starting with byte 0xd1 tests unsigned comparison: compared as a signed char it
    // would be negative and sort before "A".
    for (const char* n : {"b", "A", "a", "\xd1" "a", "ab", "abc", "Z", "_x", "a1"}) t.Store(n, Mat({1}));
    // Upper case before lower, a prefix first, Ñ (209) after every ASCII letter.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "Z", "_x", "a", "a1", "ab", "abc", "b", "\xd1" "a"}));
    EXPECT_EQ(t.Count(), 9);
}

// Checks the listing is strictly ascending and the tree is as shallow as AVL promises.
void ExpectSortedAndBalanced(const VariableTable& t, size_t n) {
    const auto names = Names(t);
    ASSERT_EQ(names.size(), n);
    EXPECT_EQ(t.Count(), int32_t(n));
    // greater_equal finds the first pair where a name is not smaller than its successor, so a
    // duplicate name fails the check as well as an out-of-order one.
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end());
    // An empty table has height -1, so one node has height 0; for n = 2000 the bound is 1.45 *
    // log2(2002), about 15.9, so the height must be at most 15.
    EXPECT_LE(t.Height(), 1.45 * std::log2(double(n) + 2));
}

TEST(VariablesTree, StaysBalancedThroughInsertsAndRemovals) {
    std::vector<std::string> names;
    // Zero padding makes byte order match numeric order, so the first pass inserts in strictly
    // ascending order, the case that would turn an unbalanced tree into a list.
    for (int i = 0; i < 2000; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "v%05d", i);
        names.push_back(buf);
    }
    // A fixed seed keeps the shuffles the same on every run.
    std::mt19937 rng(7);
    auto shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);

    for (const auto* order : {&names, &shuffled}) {
        VariableTable t;
        for (const auto& n : *order) t.Store(n, Mat({1}));
        ExpectSortedAndBalanced(t, names.size());

        // Remove every other name in a random order, then check what is left.
        auto gone = *order;
        // Keeps the first half of this pass's insertion order (v00000 to v00999 in the sorted
        // pass) and removes those names in shuffled order.
        gone.resize(gone.size() / 2);
        std::shuffle(gone.begin(), gone.end(), rng);
        for (const auto& n : gone) ASSERT_TRUE(t.Remove(n)) << n;
        ExpectSortedAndBalanced(t, names.size() - gone.size());
        for (const auto& n : gone) EXPECT_EQ(t.Find(n), nullptr);
        // A second removal of a name already gone must report false.
        EXPECT_FALSE(t.Remove(gone.front()));

        // The sweep also passes names already removed; their false results are ignored, and the
        // empty tree then reports height -1.
        for (const auto& n : names) t.Remove(n);
        EXPECT_EQ(t.Count(), 0);
        EXPECT_EQ(t.Height(), -1);
    }
}

TEST(VariablesTree, RemovingInnerNodesKeepsTheirNeighboursValues) {
    VariableTable t;
    // In this insertion order no rotation is needed, so m ends as the root with f and t below it,
    // and f keeps c and h as children; each value stores its own index, so a removal that moved
    // values between nodes would show up in the loop below.
    const std::vector<std::string> names = {"m", "f", "t", "c", "h", "p", "w", "a", "d", "g", "k"};
    for (size_t i = 0; i < names.size(); ++i) t.Store(names[i], Mat({double(i)}));
    ASSERT_TRUE(t.Remove("m"));  // the root, with two children
    ASSERT_TRUE(t.Remove("f"));
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "m" || names[i] == "f") continue;
        ASSERT_NE(t.Find(names[i]), nullptr) << names[i];
        EXPECT_EQ(Cell(t.Find(names[i]), 1), double(i)) << names[i];
    }
}

TEST(VariablesTree, StoreReplacesAndNotifies) {
    VariableTable t;
    std::vector<std::string> added, removed, bodies;
    t.onNameAdded = [&](const std::string& n) { added.push_back(n); };
    t.onNameRemoved = [&](const std::string& n) { removed.push_back(n); };
    t.onBodyRemoved = [&](const std::string& n) { bodies.push_back(n); };

    Value* first = t.Store("x", Mat({1}));
    EXPECT_EQ(t.Find("x"), first);
    // Replacing an existing name does not fire onNameAdded again, so "x" appears only once in
    // added.
    t.Store("x", Mat({2}));
    EXPECT_EQ(Cell(t.Find("x"), 1), 2.0);
    t.Store("f", Body("x"));
    // The 25-character limit of Store is separate from the 14-character limit that CheckName
    // reports as TooLong.
    t.Store(std::string(30, 'n'), Mat({3}));  // kept under its first 25 characters
    EXPECT_EQ(t.Count(), 3);
    EXPECT_NE(t.Find(std::string(25, 'n')), nullptr);
    EXPECT_EQ(added, (std::vector<std::string>{"x", "f", std::string(25, 'n')}));

    EXPECT_TRUE(t.Remove("x"));
    // Removing a matrix fires only onNameRemoved; onBodyRemoved is reserved for TextLines values.
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(t.Remove("f"));
    EXPECT_EQ(bodies, std::vector<std::string>{"f"});
    EXPECT_EQ(removed, (std::vector<std::string>{"x", "f"}));

    t.Store("g", Body("1"));
    t.Store("y", Mat({1}));
    removed.clear();
    bodies.clear();
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(bodies, std::vector<std::string>{"g"});
    // Clear reports names in table order: "g" sorts before the run of 'n' bytes, which sorts
    // before "y".
    EXPECT_EQ(removed, (std::vector<std::string>{"g", std::string(25, 'n'), "y"}));

    // A listener of the whole table hears one call, not one per name; bodies still go one by one.
    int cleared = 0;
    // Once onCleared is set, Clear stops calling onNameRemoved, as the empty removed list below
    // shows.
    t.onCleared = [&] { ++cleared; };
    t.Store("h", Body("1"));
    t.Store("z", Mat({1}));
    removed.clear();
    bodies.clear();
    t.Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(bodies, std::vector<std::string>{"h"});
}

TEST(VariablesTree, ListingAndDetach) {
    VariableTable t;
    t.Store("b", std::make_unique<StringMatrix>());
    t.Store("a", Mat({1}));
    t.Store("l", std::make_unique<List>());
    t.Store("f", Body("1"));
    // Entries are listed in name order as name:type pairs, each followed by a comma, the last one
    // included.
    EXPECT_EQ(t.ListingText(), "a:TMatrix,b:TMatrixString,f:TStringList,l:TLista,");

    // Detach hands the value back to the caller but leaves its name in the table with a null
    // value, so Count and Listing still include "a".
    auto held = t.Detach("a");
    ASSERT_TRUE(IsMatrix(held.get()));
    EXPECT_EQ(t.Find("a"), nullptr);
    EXPECT_EQ(t.Count(), 4);  // the name stays
    EXPECT_EQ(t.Listing().front().name, "a");
    EXPECT_EQ(t.Listing().front().value, nullptr);
    EXPECT_EQ(t.Detach("missing"), nullptr);
}

TEST(VariablesLocal, FindCopiesGlobalsOnce) {
    VariableTable global;
    std::vector<std::string> added;
    global.onNameAdded = [&](const std::string& n) { added.push_back(n); };
    global.Store("x", Mat({5}));
    global.Store("f", Body("x"));
    auto list = std::make_unique<List>();
    list->AddField("a", Mat({1, 2}));
    global.Store("l", std::move(list));
    added.clear();

    // The local table keeps a pointer to the global one, so the global table must outlive it.
    VariableTable local(&global);
    // A miss in the local table falls back to the global one and stores a copy locally; changing
    // that copy leaves the global value unchanged.
    Value* x = local.Find("x");
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x, global.Find("x"));  // a private copy
    EXPECT_EQ(local.Find("x"), x);   // stored locally, copied only once
    AsMatrix(x)->SetValue(1, 1, 99);
    EXPECT_EQ(Cell(global.Find("x"), 1), 5.0);

    // Storing under a name already copied replaces only the local entry.
    local.Store("x", Mat({7}));  // assignment inside the body
    EXPECT_EQ(Cell(global.Find("x"), 1), 5.0);

    // A list is copied with its fields, so the copy still holds field "a".
    List* l = AsList(local.Find("l"));
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l, global.Find("l"));
    EXPECT_EQ(l->FieldCount(), 1);

    EXPECT_EQ(local.Find("f"), nullptr);  // bodies are found only in the global table
    EXPECT_EQ(local.Find("nothing"), nullptr);
    // Only "x" and "l" were copied; the failed lookups of "f" and "nothing" add nothing.
    EXPECT_EQ(local.Count(), 2);
    // Copies land only in the local table, so the global listener hears no addition.
    EXPECT_TRUE(added.empty());
}

TEST(VariablesCheckName, Rules) {
    using NameProblem = VariableTable::NameProblem;
    struct Case {
        std::string name;
        NameProblem problem;
        size_t position;  // of a bad character
        std::string bad;
    };
    // Letters 0xf1 and 0xd1 are accepted after the first position; for too-long names and
    // first-letter failures, position and bad are expected to stay at 0 and empty.
    const std::vector<Case> cases = {
        {"abc", NameProblem::None, 0, ""},
        {"a_1\xf1\xd1", NameProblem::None, 0, ""},
        {std::string(14, 'a'), NameProblem::None, 0, ""},
        {std::string(15, 'a'), NameProblem::TooLong, 0, ""},
        {"_x", NameProblem::FirstLetter, 0, ""},
        {"1x", NameProblem::FirstLetter, 0, ""},
        {"", NameProblem::FirstLetter, 0, ""},
        {"ab%c", NameProblem::BadCharacter, 3, "%"},
        {"a.b", NameProblem::BadCharacter, 2, "."},
        {"ab c", NameProblem::BadCharacter, 3, " "},
    };
    for (const auto& c : cases) {
        std::string bad;
        size_t position = 0;
        // The position is one-based: '%' sits at index 2 of "ab%c" and is reported as 3.
        EXPECT_EQ(VariableTable::CheckName(c.name, &bad, &position), c.problem) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

class Workspace : public ScratchFolderTest {
protected:
    // Reads the whole file as raw bytes; a missing file gives an empty vector.
    std::vector<uint8_t> Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Overwrites the file with exactly these bytes, so a shorter vector truncates it.
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }

    // Two numeric matrices and a function body.
    static void Fill(VariableTable& t) {
        // Stored out of name order, so the layout test shows that the file is written in name
        // order.
        t.Store("m2", Mat({1, 2, 3}));
        t.Store("f", Body("x * 2"));
        t.Store("m1", Mat({0.5}));
    }

};

TEST_F(Workspace, RoundTripOfEveryValueKind) {
    VariableTable t;
    t.Store("num", Mat({-1.5, 300, 7}));
    auto s = std::make_unique<StringMatrix>(2, 1);
    s->SetText(2, 1, "h\xf1");
    s->SetColName(1, "col");
    t.Store("str", std::move(s));
    auto l = std::make_unique<List>();
    l->AddField("a", Mat({4}));
    l->AddField("b", std::make_unique<StringMatrix>());
    t.Store("lst", std::move(l));
    const std::string path = Path("all.zws");
    ASSERT_EQ(t.SaveWorkspace(path), VariableTable::SaveResult::Saved);

    VariableTable back;
    // Loading merges into the table: names in the file replace existing entries, and other names
    // stay.
    back.Store("num", Mat({0}));  // replaced by the load
    back.Store("zz", Mat({9}));   // untouched
    ASSERT_TRUE(back.LoadWorkspace(path));
    EXPECT_EQ(back.ListingText(), "lst:TLista,num:TMatrix,str:TMatrixString,zz:TMatrix,");
    EXPECT_EQ(Cell(back.Find("num"), 1), -1.5);
    EXPECT_EQ(Cell(back.Find("num"), 2), 300.0);
    const StringMatrix* str = AsMatrixString(back.Find("str"));
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(GetText(str, 2, 1), "h\xf1");
    EXPECT_EQ(str->GetColName(1), "col");
    const List* lst = AsList(back.Find("lst"));
    ASSERT_NE(lst, nullptr);
    EXPECT_EQ(lst->FieldCount(), 2);
    EXPECT_EQ(lst->GetFieldName(2), "b");
}

TEST_F(Workspace, FileLayoutSkipsFunctionBodies) {
    VariableTable t;
    Fill(t);
    const std::string path = Path("two.zws");
    ASSERT_EQ(t.SaveWorkspace(path), VariableTable::SaveResult::Saved);
    const auto bytes = Read(path);
    // Layout: a 4-byte little-endian count, then for each entry a length byte plus a 25-byte
    // zero-padded name field (26 bytes), then a type byte, so at least 4 + 26 + 1 bytes.
    ASSERT_GE(bytes.size(), 4u + 26 + 1);
    // The count is 2, not 3, because the function body "f" is not written.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(bytes[4], 2);  // first entry in name order: "m1"
    EXPECT_EQ(bytes[5], 'm');
    EXPECT_EQ(bytes[6], '1');
    // Offsets 7 to 29 are the zero padding after "m1", so the type code falls at offset 4 + 26 =
    // 30.
    EXPECT_TRUE(std::all_of(bytes.begin() + 7, bytes.begin() + 30, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(bytes[30], 1);  // a matrix of doubles

    VariableTable back;
    ASSERT_TRUE(back.LoadWorkspace(path));
    EXPECT_EQ(Names(back), (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(Workspace, EmptyTableMakesNoFileAndBodiesAloneWriteCountZero) {
    VariableTable t;
    // A table with nothing in it reports Empty and creates no file.
    EXPECT_EQ(t.SaveWorkspace(Path("empty.zws")), VariableTable::SaveResult::Empty);
    EXPECT_FALSE(fs::exists(Path("empty.zws")));

    t.Store("f", Body("1"));
    ASSERT_EQ(t.SaveWorkspace(Path("f.zws")), VariableTable::SaveResult::Saved);
    // A table holding only a body still writes a file, made of a count of zero.
    EXPECT_EQ(Read(Path("f.zws")), (std::vector<uint8_t>{0, 0, 0, 0}));
    VariableTable back;
    EXPECT_TRUE(back.LoadWorkspace(Path("f.zws")));
    EXPECT_EQ(back.Count(), 0);

    EXPECT_EQ(t.SaveWorkspace(Path("no/such/dir/x.zws")), VariableTable::SaveResult::Failed);
    EXPECT_FALSE(back.LoadWorkspace(Path("missing.zws")));
}

TEST_F(Workspace, DamageChangesNoVariable) {
    VariableTable t;
    Fill(t);
    t.Store("m3", Mat({4}));
    const std::string path = Path("three.zws");
    ASSERT_EQ(t.SaveWorkspace(path), VariableTable::SaveResult::Saved);
    const auto good = Read(path);

    // Locate the third entry: its name "m3" is followed by its type code.
    size_t third = 0;
    // Finds the length byte 2 followed by "m3"; third keeps the last match and stays 0 if none is
    // found.
    for (size_t i = 4; i + 2 < good.size(); ++i)
        if (good[i] == 2 && good[i + 1] == 'm' && good[i + 2] == '3') third = i;
    ASSERT_GT(third, 0u);

    struct Case {
        const char* what;
        size_t offset;
        uint8_t byte;
    };
    const std::vector<Case> cases = {
        {"type code 7", third + 26, 7},
        {"name length 26", third, 26},
        {"name length 0", third, 0},
    };
    for (const auto& c : cases) {
        auto bad = good;
        bad[c.offset] = c.byte;
        Write(path, bad);
        VariableTable back;
        back.Store("m1", Mat({9}));
        EXPECT_FALSE(back.LoadWorkspace(path)) << c.what;
        // The file's m1 entry holds 0.5 and comes before the damaged entry, so m1 keeping 9 shows
        // that a failed load applies nothing at all.
        EXPECT_EQ(Names(back), (std::vector<std::string>{"m1"})) << c.what;
        EXPECT_EQ(Cell(back.Find("m1"), 1), 9.0) << c.what;
    }

    // A count larger than the entries present.
    for (uint8_t top : {uint8_t(0x7f), uint8_t(0xff)}) {
        auto bad = good;
        // Read little-endian, these bytes give 0x7fffffff or 0xffffffff, the latter being -1 as a
        // signed 32-bit count.
        bad[0] = bad[1] = bad[2] = 0xff;
        bad[3] = top;  // 0x7fffffff or -1
        Write(path, bad);
        VariableTable back;
        EXPECT_FALSE(back.LoadWorkspace(path));
        EXPECT_EQ(back.Count(), 0);
    }
}

// Neither a device, a pipe nor a file whose count exceeds what it holds is read.
TEST_F(Workspace, WhatIsNoWorkspaceChangesNothing) {
    const std::string fifo = Path("pipe");
    // Opening a pipe for reading blocks until a writer appears, so the load must not open it the
    // way it opens a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Write(Path("empty"), {});
    Write(Path("text"), {'h', 'e', 'l', 'l', 'o', '\n'});
    // A count of a million entries with none behind it.
    Write(Path("count"), {0x40, 0x42, 0x0f, 0x00});

    // /dev/zero would yield a count of zero, which is a valid empty workspace as the f.zws case
    // shows, so its rejection rests on the kind of file and not on its bytes; "empty" is shorter
    // than the 4-byte count.
    for (const std::string& path : {std::string("/dev/zero"), fifo, Path("empty"), Path("text"), Path("count")}) {
        VariableTable t;
        t.Store("kept", Mat({7}));
        EXPECT_FALSE(t.LoadWorkspace(path)) << path;
        EXPECT_EQ(Names(t), std::vector<std::string>{"kept"}) << path;
    }
}

TEST_F(Workspace, EveryTruncationFailsCleanly) {
    VariableTable t;
    Fill(t);
    auto s = std::make_unique<StringMatrix>(2, 2);
    s->SetText(1, 2, "q");
    t.Store("s", std::move(s));
    auto l = std::make_unique<List>();
    l->AddField("f", Mat({1, 70000}));
    t.Store("l", std::move(l));
    const std::string path = Path("full.zws");
    ASSERT_EQ(t.SaveWorkspace(path), VariableTable::SaveResult::Saved);
    const auto good = Read(path);

    const std::string cut = Path("cut.zws");
    // Every proper prefix must fail and leave the table empty, including the 4-byte count alone,
    // which claims entries that are not there.
    for (size_t n = 0; n < good.size(); ++n) {
        Write(cut, std::vector<uint8_t>(good.begin(), good.begin() + n));
        VariableTable back;
        EXPECT_FALSE(back.LoadWorkspace(cut)) << n;
        EXPECT_EQ(back.Count(), 0) << n;
    }
    VariableTable back;
    EXPECT_TRUE(back.LoadWorkspace(path));
    // Four entries come back, m1, m2, s and l; the body f was never written.
    EXPECT_EQ(back.Count(), 4);
}

}  // namespace
}  // namespace zarn
