// catalogue_test.cpp: the built-in catalogues, catalogue files, and loading
// message tables with the placeholder check.
#include "text/catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "interp/messages.h"

namespace zarn::embedded {
// Looked up by file name; the save test compares the bytes a saved built-in catalogue writes with
// what this returns for "en.ini" (catalogue 1) or "es.ini" (catalogue 2).
std::string_view find(std::string_view fileName);
}

namespace zarn {
namespace {

namespace fs = std::filesystem;

// Gives each file test its own scratch folder under the system temporary folder, created in SetUp
// and removed with everything in it in TearDown.
class CatalogueFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps two test processes that run at once from sharing a
        // folder; tests inside one process run in turn, and each TearDown empties the folder.
        dir_ = fs::temp_directory_path() / ("zarn_catalogue_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes in binary mode, so no line ends are translated. The ofstream is a temporary, so it is
    // flushed and closed before the path is returned and the file is loaded.
    std::string Write(const std::string& name, std::string_view bytes) const {
        std::ofstream(Path(name), std::ios::binary).write(bytes.data(), bytes.size());
        return Path(name);
    }
    // Reads the whole file as raw bytes; a missing file yields an empty string, because the stream
    // fails at once.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

// Reduces a catalogue to (section name, entry count) pairs in section order, so catalogues can be
// compared by shape alone.
std::vector<std::pair<std::string, size_t>> Layout(const Catalogue& c) {
    std::vector<std::pair<std::string, size_t>> out;
    for (const auto& s : c.sections()) out.emplace_back(s.name, s.entries.size());
    return out;
}

// Lists every key as "section/key" in order. Comparing the lists of the two built-ins checks that
// they share the same keys in the same order, not just the same counts.
std::vector<std::string> Keys(const Catalogue& c) {
    std::vector<std::string> out;
    for (const auto& s : c.sections())
        for (const auto& e : s.entries) out.push_back(s.name + "/" + e.key);
    return out;
}

TEST(BuiltInCatalogue, SectionsInOrderWithTheirKeyCounts) {
    // Both built-ins must have these eight sections, in this order, with these entry counts.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"FormImage", 136}, {"Form1", 30},  {"FormPlot", 10},     {"Form2", 22},
        {"MsgError", 54},   {"MsgInfo", 18}, {"MsgErrorFunc", 48}, {"MsgFunc", 76}};
    Catalogue en, es;
    // Catalogue 1 holds the English texts and catalogue 2 the Spanish ones, as the texts checked
    // below show.
    ASSERT_TRUE(en.LoadBuiltIn(1));
    ASSERT_TRUE(es.LoadBuiltIn(2));
    EXPECT_EQ(Layout(en), expected);
    EXPECT_EQ(Layout(es), expected);
    EXPECT_EQ(Keys(en), Keys(es));
}

// Keys of MsgError and MsgInfo run 0, 1, 2, … and those of MsgErrorFunc start at 101. With the 48
// entries expected above, that means "101" to "148". MsgFunc is left out because its keys are
// names such as "sumary".
TEST(BuiltInCatalogue, MessageSectionsAreNumberedWithoutGaps) {
    Catalogue en;
    ASSERT_TRUE(en.LoadBuiltIn(1));
    const std::vector<std::pair<std::string, int>> firstNumbers = {
        {"MsgError", 0}, {"MsgInfo", 0}, {"MsgErrorFunc", 101}};
    for (const auto& [name, first] : firstNumbers) {
        for (const auto& s : en.sections()) {
            // If a section is missing, nothing is checked for it here; the layout test above is
            // what catches a missing section.
            if (s.name != name) continue;
            for (size_t i = 0; i < s.entries.size(); ++i)
                EXPECT_EQ(s.entries[i].key, std::to_string(first + static_cast<int>(i))) << name;
        }
    }
}

TEST(BuiltInCatalogue, UnknownNumberKeepsTheCurrentCatalogue) {
    Catalogue c;
    ASSERT_TRUE(c.LoadBuiltIn(2));
    // Each unknown number must fail and leave catalogue 2 loaded, which the Spanish text read
    // afterwards confirms.
    for (int n : {0, 3, -1}) EXPECT_FALSE(c.LoadBuiltIn(n)) << n;
    EXPECT_EQ(c.GetString("MsgInfo", "16", ""), "\xBFSalir?");
}

// Texts must match byte for byte as Latin-1: "\xF3" is one byte for ó, and "\\n" is a backslash
// followed by n as stored, not a line end. MsgError 19 is present but empty, which the "<absent>"
// default tells apart from a missing key.
TEST(BuiltInCatalogue, TextsAreExactLatin1) {
    struct Case {
        int catalogue;
        const char *section, *key, *text;
    } const cases[] = {
        {1, "MsgError", "0", "Error %d not defined.\\n[ %s ]\\n[ %s ]"},
        {1, "MsgError", "19", ""},
        {1, "MsgInfo", "3", "Zarn files (*.zarn)|*.zarn|All files (*.*)|*.*"},
        {1, "MsgInfo", "2", "# Execute file: [%s]  %d times."},
        {1, "MsgFunc", "sumary",
         "Suma, media, desviaci\xF3n tipica, m\xE1ximo y minimo de los valores introducidos"},
        {1, "Form1", "EditCut1Caption", "Cu&t"},
        {1, "FormPlot", "AcUnZoomCaption", "Unzoom"},
        {1, "FormImage", "AcReverseCaption", "Reverse Color"},
        {2, "MsgInfo", "1", "A\xF1o:"},
        {2, "MsgInfo", "15", "\xBFSobreescribir %s?"},
        {2, "MsgError", "2", "Error Lexico 2: N\xFAmero demasiado grande."},
        {2, "MsgErrorFunc", "115",
         "Error de traducci\xF3n\\nMensaje original: %s\\nMensaje traducido erroneamente: %s "},
        {2, "MsgFunc", "tick", "Devuelve el n\xBA de milisegundos desde el arranque de Windows."},
        {2, "Form2", "AcSaveConfCaption", "Guardar posici\xF3n ventanas"},
        {2, "FormImage", "LabelInsertValueCaption", "Valor:"},
    };
    Catalogue c[2];
    ASSERT_TRUE(c[0].LoadBuiltIn(1));
    ASSERT_TRUE(c[1].LoadBuiltIn(2));
    // The catalogue number is 1-based, so c[k.catalogue - 1] picks the matching loaded catalogue.
    for (const Case& k : cases)
        EXPECT_EQ(c[k.catalogue - 1].GetString(k.section, k.key, "<absent>"), k.text)
            << k.catalogue << " " << k.section << "/" << k.key;
}

// Saving a built-in must reproduce its embedded bytes exactly. Loading that file and saving it
// again must reproduce them once more, so parsing and writing lose nothing.
TEST_F(CatalogueFiles, SaveWritesTheBuiltInBytesAndLoadsThemBack) {
    for (int n : {1, 2}) {
        Catalogue c;
        ASSERT_TRUE(c.LoadBuiltIn(n));
        ASSERT_TRUE(c.SaveFile(Path("a.ini")));
        EXPECT_EQ(Read("a.ini"), embedded::find(n == 1 ? "en.ini" : "es.ini"));

        Catalogue back;
        ASSERT_TRUE(back.LoadFile(Path("a.ini")));
        ASSERT_TRUE(back.SaveFile(Path("b.ini")));
        EXPECT_EQ(Read("b.ini"), Read("a.ini"));
    }
}

TEST_F(CatalogueFiles, EditedCatalogueRoundTrips) {
    Catalogue c;
    // The expected text shows the writing rules. Sections keep their first-set order (Zeta before
    // Alpha), lines end in CR LF, and a blank line separates sections. Values keep their outer
    // blanks, and both "\r\n" and "\n" inside a value are written as backslash n.
    c.SetString("Zeta", "k", " leading and trailing  ");
    // The literal is split because "and" starts with a hex digit, which the "\xF1" escape would
    // otherwise swallow.
    c.SetString("Alpha", "\xE1rbol", "\xF1" "and\xFA");
    c.SetString("Zeta", "empty", "");
    c.SetString("Zeta", "lines", "one\r\ntwo\nthree");
    ASSERT_TRUE(c.SaveFile(Path("e.ini")));
    EXPECT_EQ(Read("e.ini"),
              "[Zeta]\r\nk= leading and trailing  \r\nempty=\r\nlines=one\\ntwo\\nthree\r\n"
              "\r\n[Alpha]\r\n\xE1rbol=\xF1" "and\xFA\r\n");

    Catalogue back;
    ASSERT_TRUE(back.LoadFile(Path("e.ini")));
    // The reloaded catalogue must render to exactly the saved bytes.
    EXPECT_EQ(back.Text(), Read("e.ini"));
}

// Each case loads a file with one section "S". Valid UTF-8 becomes Latin-1, and code points above
// 255 become '?' (the euro sign, E2 82 AC, is one). Bytes that are not UTF-8 are kept as Latin-1,
// and a leading byte-order mark is dropped. Keys are trimmed but values are not, and only the
// first '=' splits a line. Section and key names ignore case, a repeated section merges into the
// first, and the first of repeated keys wins.
TEST_F(CatalogueFiles, ReadsUtf8OrLatin1WithEitherLineEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        const char *key, *value;
    } const cases[] = {
        {"UTF-8 becomes Latin-1", "[S]\r\nk=A\xC3\xB1o \xC2\xBF\r\n", "k", "A\xF1o \xBF"},
        {"outside Latin-1 becomes ?", "[S]\nk=5 \xE2\x82\xAC\n", "k", "5 ?"},
        {"Latin-1 is kept", "[S]\r\nk=A\xF1o\r\n", "k", "A\xF1o"},
        {"byte-order mark dropped", "\xEF\xBB\xBF[S]\nk=\xC3\xA1\n", "k", "\xE1"},
        {"LF only, no final line end", "[S]\nk=v", "k", "v"},
        {"comments and blank lines", "; note\n\n[S]\n  ; more\n\nk=v\n", "k", "v"},
        {"blanks around the key, value kept whole", "[S]\n  k  = v  \n", "k", " v  "},
        {"first of repeated keys wins", "[S]\nk=1\nK=2\n", "k", "1"},
        {"repeated section merges", "[S]\na=1\n[T]\nb=2\n[s]\nk=3\n", "k", "3"},
        {"equals sign inside the value", "[S]\nk=a=b\n", "k", "a=b"},
        {"key lookup ignores case", "[s]\nKEY=v\n", "key", "v"},
    };
    for (const Case& k : cases) {
        Catalogue c;
        ASSERT_TRUE(c.LoadFile(Write("f.ini", k.bytes))) << k.what;
        EXPECT_EQ(c.GetString("S", k.key, "<absent>"), k.value) << k.what;
    }
}

TEST_F(CatalogueFiles, MalformedTextIsRefusedAndTheCatalogueKept) {
    using namespace std::string_literals;
    // The s suffix makes these std::string literals, so the embedded "\0" and the text after it
    // are kept.
    const std::string cases[] = {
        "k=v\n[S]\n"s,        // key before any section
        "[S]\njust text\n"s,  // neither section nor key
        "[S\nk=v\n"s,         // unterminated section name
        "[]\nk=v\n"s,         // empty section name
        "[S]\n=v\n"s,         // empty key
        "[S]\nk=v\0w\n"s,     // binary data
    };
    // Each bad text must be refused both from a file and from memory, and the catalogue must still
    // hold only its earlier single entry afterwards.
    Catalogue c;
    c.SetString("Keep", "k", "v");
    for (const std::string& bad : cases) {
        EXPECT_FALSE(c.LoadFile(Write("bad.ini", bad))) << bad;
        EXPECT_FALSE(c.LoadText(bad)) << bad;
        EXPECT_EQ(c.Text(), "[Keep]\r\nk=v\r\n") << bad;
    }
}

// Loading a missing file or a folder fails, as does saving into a missing folder or onto a folder;
// none of these may disturb the existing entry.
TEST_F(CatalogueFiles, MissingOrUnwritableFilesFail) {
    Catalogue c;
    c.SetString("S", "k", "v");
    EXPECT_FALSE(c.LoadFile(Path("absent.ini")));
    EXPECT_FALSE(c.LoadFile(dir_.string()));
    EXPECT_FALSE(c.SaveFile(Path("no/such/dir.ini")));
    EXPECT_FALSE(c.SaveFile(dir_.string()));
    EXPECT_EQ(c.GetString("S", "k", ""), "v");
}

// A new section or key is appended at the end. Names match regardless of case, so "b" adds to
// section B, and "X" replaces x's value in place while keeping the first spelling "x". Clear then
// leaves no sections and an empty text.
TEST(Catalogue, SetStringKeepsOrderAndReplacesInPlace) {
    Catalogue c;
    c.SetString("B", "x", "1");
    c.SetString("A", "y", "2");
    c.SetString("b", "z", "3");
    c.SetString("B", "X", "4");
    EXPECT_EQ(c.Text(), "[B]\r\nx=4\r\nz=3\r\n\r\n[A]\r\ny=2\r\n");
    EXPECT_TRUE(c.HasSection("a"));
    EXPECT_EQ(c.GetString("A", "none", "dflt"), "dflt");
    EXPECT_EQ(c.GetString("none", "y", "dflt"), "dflt");
    c.Clear();
    EXPECT_FALSE(c.HasSection("A"));
    EXPECT_EQ(c.GetString("B", "x", "gone"), "gone");
    EXPECT_EQ(c.Text(), "");
}

// The conversion letters of the % specifications must match in number and order. Flags, widths and
// precisions may differ, and "%%" counts as no conversion. A rejected translation leaves the table
// holding the current text and sets the translation-error flag.
TEST(Catalogue, TranslationMustKeepTheConversionLetters) {
    struct Case {
        const char *current, *translation;
        bool accepted;
    } const cases[] = {
        {"Variable %s does not exist.", "Variable %s no existe.", true},
        {"Variable %s does not exist.", "Variable %d no existe.", false},
        {"Row: %3d, Column: %3d", "Fila: %d, Columna: %5d", true},
        {"%-48s|%.2f", "%s|%f", true},
        {"100%% of %s", "%s al 100%%", true},
        {"100%% of %s", "%s al 100%", true},  // a lone "%" at the end carries no letter
        {"%s and %s", "%s", false},
        {"%s", "%s %s", false},
        {"%s then %d", "%d then %s", false},
        {"plain", "", true},        // an empty translation is taken
        {"", "%d %f", true},        // an empty text accepts anything
        {"plain", "%s", false},
    };
    for (const Case& k : cases) {
        Catalogue c;
        // The arguments 0 and 7 fill table[0] from key "7"; in the next test, 2 and 10 fill
        // table[0] to table[2] from keys "10" to "12".
        c.SetString("M", "7", k.translation);
        std::string table[1] = {k.current};
        c.LoadMessages(table, 0, 7, "M");
        EXPECT_EQ(table[0], k.accepted ? k.translation : k.current) << k.current;
        EXPECT_EQ(c.translationError().flag, !k.accepted) << k.current;
    }
}

// Only index 1 has a key ("11"), so only its text changes, even though that text was empty; the
// entries without a key keep theirs.
TEST(Catalogue, LoadMessagesKeepsTextsWithoutAKey) {
    Catalogue c;
    c.SetString("M", "11", "eleven");
    std::string table[3] = {"ten", "", "twelve"};
    c.LoadMessages(table, 2, 10, "M");
    EXPECT_EQ(table[0], "ten");
    EXPECT_EQ(table[1], "eleven");
    EXPECT_EQ(table[2], "twelve");
}

// Key 31 swaps %s for %d, so error[31] keeps its old English text and the catalogue records that
// pair. The load returns false but still applies key 30 (empty) and key 148, which lands in
// errorFunc[47] because that numbering starts at 101.
TEST(MessageTableLoad, MismatchKeepsOldTextRecordsTheFirstAndAppliesTheRest) {
    Catalogue c;
    c.SetString("MsgError", "30", "");
    c.SetString("MsgError", "31", "Variable %d ausente.");
    c.SetString("MsgError", "40", "%d %s");
    c.SetString("MsgErrorFunc", "148", "Valor [%s] prohibido.");
    MessageTables tables;
    const std::string old31 = tables.error[31];
    EXPECT_FALSE(LoadMessageTables(c, tables));
    EXPECT_EQ(tables.error[31], old31);
    EXPECT_EQ(tables.error[30], "");
    EXPECT_EQ(tables.errorFunc[148 - 101], "Valor [%s] prohibido.");
    const auto& e = c.translationError();
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.original, "Variable %s does not exist.");
    EXPECT_EQ(e.translation, "Variable %d ausente.");
    // FormatMessage puts "Error: 31" and CR LF before the text, with its first parameter filled
    // into %s.
    EXPECT_EQ(FormatMessage(tables, 31, "[x]", ""), "Error: 31\r\nVariable [x] does not exist.");
    EXPECT_EQ(FormatMessage(tables, 30, "", ""), "Error: 30\r\n");

    // A later, clean load clears the record.
    Catalogue en;
    ASSERT_TRUE(en.LoadBuiltIn(1));
    // This replacement keeps the %s, so the load is clean and the earlier record is cleared.
    en.SetString("MsgError", "31", "Variable %s is unknown.");
    EXPECT_TRUE(LoadMessageTables(en, tables));
    EXPECT_FALSE(en.translationError().flag);
}

// The test expects a default-constructed MessageTables to hold the English texts: loading
// catalogue 1 after the Spanish one must restore all three tables exactly.
TEST(MessageTableLoad, BuiltInCataloguesSwitchBothWays) {
    MessageTables tables;
    const MessageTables english;
    Catalogue es, en;
    ASSERT_TRUE(es.LoadBuiltIn(2));
    ASSERT_TRUE(en.LoadBuiltIn(1));
    EXPECT_TRUE(LoadMessageTables(es, tables));
    EXPECT_EQ(tables.info[16], "\xBFSalir?");
    EXPECT_EQ(tables.error[31], "Error de Ejecuci\xF3n 31: Variable %s no existe.");
    EXPECT_TRUE(LoadMessageTables(en, tables));
    EXPECT_EQ(tables.error, english.error);
    EXPECT_EQ(tables.info, english.info);
    EXPECT_EQ(tables.errorFunc, english.errorFunc);
}

// SaveMessageTables writes only the three message sections, with the built-in key counts. Loading
// that file back must give tables equal to the Spanish ones.
TEST_F(CatalogueFiles, SavedMessageTablesLoadBackUnchanged) {
    Catalogue es;
    ASSERT_TRUE(es.LoadBuiltIn(2));
    MessageTables spanish;
    ASSERT_TRUE(LoadMessageTables(es, spanish));

    Catalogue out;
    SaveMessageTables(out, spanish);
    ASSERT_TRUE(out.SaveFile(Path("m.ini")));
    EXPECT_EQ(Layout(out), (std::vector<std::pair<std::string, size_t>>{
                               {"MsgError", 54}, {"MsgInfo", 18}, {"MsgErrorFunc", 48}}));

    Catalogue in;
    ASSERT_TRUE(in.LoadFile(Path("m.ini")));
    MessageTables tables;
    EXPECT_TRUE(LoadMessageTables(in, tables));
    EXPECT_EQ(tables.error, spanish.error);
    EXPECT_EQ(tables.info, spanish.info);
    EXPECT_EQ(tables.errorFunc, spanish.errorFunc);
}

}  // namespace
}  // namespace zarn
