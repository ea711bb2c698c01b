// plugin_host_test.cpp: loading the test plug-ins (tests/plugin) from the
// programs' folder: the loading report, failures, the services, the argument
// helpers, messages, language and settings exchange, and release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/settings.h"
#include "interp/variable_table.h"
#include "library/plugin_host.h"
#include "tests/test_context.h"

namespace fs = std::filesystem;

namespace zarn {
namespace {

// Follows the Linux /proc/self/exe link to the running test binary and returns its folder, where
// the test plug-ins sit beside it.
std::string ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// Captures what a loaded model sends to the front end: printed lines, the model name and the last
// progress triple. It reports no display.
class RecordingFrontend : public NullFrontend {
public:
    void PrintLine(const std::string& text, TextColour) override { printed.push_back(text); }
    void SetModelLoaded(const std::string& name) override { modelLoaded = name; }
    void Progress(int year, int maximum, int position) override {
        progress = {year, maximum, position};
    }
    bool HasDisplay() const override { return false; }

    std::vector<std::string> printed;
    // Starts with a marker rather than "", so a test can tell a reset to "" apart from
    // SetModelLoaded never being called.
    std::string modelLoaded = "(never set)";
    // Stays empty until the first Progress call, then holds {year, maximum, position} from the
    // latest call only.
    std::vector<int> progress;
};

// Reads in binary mode so the CR LF line ends stay exactly as written, which the catalogue and
// settings checks compare against.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PluginHostTest : public ::testing::Test {
protected:
    // Each test starts with ZARN_PLUGIN_PATH pointing at the program folder (overwriting any
    // inherited value) and its own scratch folder. The folder name carries the process id so
    // concurrent test processes do not share it.
    void SetUp() override {
        setenv("ZARN_PLUGIN_PATH", ProgramFolder().c_str(), 1);
        ctx.frontend = &ui;
        scratch = fs::temp_directory_path() / ("zarn-plugin-" + std::to_string(getpid()));
        fs::create_directories(scratch);
    }
    // The loaded model is queried through free functions rather than through ctx, so a model left
    // loaded would carry into the next test. tm.lock is lifted first because a locked model
    // refuses library() with 135.
    void TearDown() override {
        if (IsModelLoaded()) {
            Run("tm.lock(FALSE)");
            Run("library()");
        }
        EXPECT_FALSE(IsModelLoaded());
        unsetenv("ZARN_PLUGIN_PATH");
        fs::remove_all(scratch);
    }

    // What the console prints for a line, CR LF as "\n", lines joined by "\n".
    std::string Run(const std::string& line) {
        // Only this line's output is returned, so the lines from earlier calls are dropped first.
        ui.printed.clear();
        console.ExecuteLine(line, false);
        std::string out;
        for (const std::string& p : ui.printed) {
            if (!out.empty()) out += "\n";
            out += p;
        }
        // Replaces one CR LF at a time until none is left; "a\r\nb" becomes "a\nb".
        for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.replace(at, 2, "\n");
        return out;
    }
    // Throws rather than dereferencing null when the variable is missing or is not a numeric
    // matrix, so the test fails with the name instead of crashing.
    const Matrix& MatrixNamed(const std::string& name) {
        const Matrix* m = AsMatrix(ctx.globals->Find(name));
        if (!m) throw std::logic_error(name + " is no numeric matrix");
        return *m;
    }
    // Copies all count() cells in the matrix's storage order.
    std::vector<double> Cells(const std::string& name) {
        const Matrix& m = MatrixNamed(name);
        return std::vector<double>(m.data(), m.data() + m.count());
    }

    // Members are built in declaration order, so ui and ctx exist before console takes ctx by
    // reference in its initializer.
    RecordingFrontend ui;
    TestContext ctx;
    Console console{ctx};
    fs::path scratch;
};

// A successful load prints its line with the file name, then the model's own description, date and
// version lines.
const char* const kLoadReport =
    "Model [ testmodel.so ] loaded.\n"
    "Test model for the plug-in loader.\n"
    "  Date: 2020-01-01 12:00:00\n"
    "  Version: 1.0.0.1";

TEST_F(PluginHostTest, LoadsReportsAndReleases) {
    EXPECT_EQ(Run("library(testmodel)"), kLoadReport);
    EXPECT_TRUE(IsModelLoaded());
    EXPECT_EQ(LoadedModelFile(), "testmodel.so");
    EXPECT_EQ(ui.modelLoaded, "testmodel");
    ASSERT_NE(ctx.functions->Lookup("tm.make"), nullptr);
    // Registration carries each function's parameter list from the plug-in's definitions, not only
    // its name.
    EXPECT_EQ(ctx.functions->ParamCount("tm.args"), 4);
    EXPECT_EQ(ctx.functions->ParamName("tm.check", 1), "how");
    // A definition without a model function is skipped with its parameters.
    EXPECT_EQ(ctx.functions->Lookup("tm.none"), nullptr);

    // library() with no argument closes the model, unregisters its functions and sets the front
    // end's model name to "". A second call has nothing to close and reports 113.
    EXPECT_EQ(Run("library()"), "Model [ testmodel.so ] closed.");
    EXPECT_FALSE(IsModelLoaded());
    EXPECT_EQ(LoadedModelFile(), "");
    EXPECT_EQ(ui.modelLoaded, "");
    EXPECT_EQ(ctx.functions->Lookup("tm.make"), nullptr);
    EXPECT_EQ(Run("library()"), "Error: 113\nNone model is loaded.");
}

TEST_F(PluginHostTest, LoadingAnotherReleasesTheCurrentOne) {
    Run("library(testmodel)");
    // The close report of the old model comes before the load report of the new one.
    EXPECT_EQ(Run("library(testmodel_nolang)"),
              "Model [ testmodel.so ] closed.\n"
              "Model [ testmodel_nolang.so ] loaded.\n"
              "Test model for the plug-in loader.\n"
              "  Date: 2020-01-01 12:00:00\n"
              "  Version: 1.0.0.1");
    EXPECT_EQ(LoadedModelFile(), "testmodel_nolang.so");
}

// Each name has ".so" appended, and that file name is what params.first carries. Names with folder
// parts or a leading dot are not found either. Every case returns 110, writes no report lines and
// leaves nothing loaded.
TEST_F(PluginHostTest, NamesThatFindNoFile) {
    struct Case {
        std::string name, parameter;
    } cases[] = {
        {"nosuch", "nosuch.so"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz.so"},
        {"../bin/testmodel", "../bin/testmodel.so"},
        {"bin/testmodel", "bin/testmodel.so"},
        {".testmodel", ".testmodel.so"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Clears the parameters so each check sees only this call's file name.
        ctx.params.Clear();
        EXPECT_EQ(LoadModelLibrary(ctx, c.name, lines), 110) << c.name;
        EXPECT_EQ(ctx.params.first, c.parameter);
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(IsModelLoaded());
    }
    EXPECT_EQ(Run("library(nosuch)"), "Error: 110\nModel [ nosuch.so ] not found.");
}

// A long name is never cut into the name of another file; one that cannot
// name a file is refused and the loaded model stays.
TEST_F(PluginHostTest, LongNamesKeepTheirSuffix) {
    const std::string name = "abcdefghijklmnopqrstuvw";
    // The copy ends in ".s", so it would be found only if name + ".so" were cut by one character.
    fs::copy_file(fs::path(ProgramFolder()) / "testmodel.so", scratch / (name + ".s"));
    // Only the scratch folder is searched, which leaves the copy as the sole candidate.
    setenv("ZARN_PLUGIN_PATH", scratch.c_str(), 1);
    EXPECT_EQ(Run("library(" + name + ")"), "Error: 110\nModel [ " + name + ".so ] not found.");
    EXPECT_FALSE(IsModelLoaded());

    // A model is loaded first so the refusal below can be seen to leave it in place.
    Run("library(testmodel)");
    std::vector<std::string> lines;
    ctx.params.Clear();
    // 253 characters is one over the limit, so the load is refused with 120 and the rule text in
    // params.second, before any file is looked up.
    EXPECT_EQ(LoadModelLibrary(ctx, std::string(253, 'n'), lines), 120);
    EXPECT_EQ(ctx.params.second, "length(name) <= 252");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(LoadedModelFile(), "testmodel.so");
}

TEST_F(PluginHostTest, SearchesThePluginPathThenTheProgramFolderNeverTheCurrentOne) {
    setenv("ZARN_PLUGIN_PATH", ":/nowhere::/elsewhere:", 1);
    // Empty entries between the colons are dropped, and the program folder always comes last.
    EXPECT_EQ(PluginFolders(), (std::vector<std::string>{"/nowhere", "/elsewhere", ProgramFolder()}));

    fs::copy_file(fs::path(ProgramFolder()) / "testmodel.so", scratch / "tmcopy.so");
    const fs::path before = fs::current_path();
    // The current folder holds tmcopy.so. With no plug-in path set, the load fails, which shows
    // the current folder is not searched.
    fs::current_path(scratch);
    unsetenv("ZARN_PLUGIN_PATH");
    EXPECT_EQ(Run("library(tmcopy)"), "Error: 110\nModel [ tmcopy.so ] not found.");
    setenv("ZARN_PLUGIN_PATH", scratch.c_str(), 1);
    // Only the first 30 characters are compared: the load line and the start of the description.
    EXPECT_EQ(Run("library(tmcopy)").substr(0, 30), "Model [ tmcopy.so ] loaded.\nTe");
    // The working folder is restored before closing, so later tests run from where they started.
    fs::current_path(before);
    EXPECT_EQ(Run("library()"), "Model [ tmcopy.so ] closed.");
}

TEST_F(PluginHostTest, MissingRequiredExportReleasesTheLibrary) {
    // MsgInfo and SyncApp are both missing: the last one looked up is named.
    EXPECT_EQ(Run("library(testmodel_broken)"), "Error: 114\nFunction [ SyncApp ] notfound.");
    EXPECT_FALSE(IsModelLoaded());
    EXPECT_EQ(ui.modelLoaded, "");
    EXPECT_EQ(ctx.functions->Lookup("tm.make"), nullptr);
}

TEST_F(PluginHostTest, WithoutLangLoadDllTheModelIsNotLocalised) {
    // Even with the host language set to "es", testmodel_nolang reports its English description,
    // and langmodel refuses with 113. The language is set back to "en" for the tests that follow.
    Run("language(\"es\")");
    EXPECT_NE(Run("library(testmodel_nolang)").find("\nTest model for the plug-in loader.\n"),
              std::string::npos);
    EXPECT_EQ(Run("langmodel(\"es\")").substr(0, 11), "Error: 113\n");
    Run("language(\"en\")");
}

// testmodel_dup defines a function named sum. The load succeeds but reports sum as not registered.
// The built-in sum keeps its parameter count and internal flag, and it still works after the model
// is released.
TEST_F(PluginHostTest, TakenNameIsReportedAndLeftToItsOwner) {
    const int sumParams = ctx.functions->ParamCount("sum");
    const std::string report = Run("library(testmodel_dup)");
    EXPECT_NE(report.find("Functions [ sum ] of the library is not registered.\n"), std::string::npos)
        << report;
    EXPECT_TRUE(IsModelLoaded());
    EXPECT_EQ(ctx.functions->ParamCount("sum"), sumParams);
    EXPECT_TRUE(ctx.functions->IsInternal("sum"));
    Run("library()");
    ASSERT_NE(ctx.functions->Lookup("sum"), nullptr);
    Run("s <- sum(c(1, 2))");
    EXPECT_EQ(Cells("s"), (std::vector<double>{3}));
}

// A plug-in call followed by a syntax error does not run.
TEST_F(PluginHostTest, SyntaxErrorAfterAPluginCallLeavesNoTrace) {
    ASSERT_EQ(Run("library(testmodel)"), kLoadReport);
    // Each line has extra text after a plug-in call, so the console rejects the whole line with 15
    // before any call runs.
    for (const char* line : {"tm.var(\"pv\", 5) )", "x <- tm.var(\"pv\", 5) 1", "tm.progress(3, 4, 1) $"}) {
        // Cleared per line, so the expected triple can only come from this line.
        ui.progress.clear();
        EXPECT_EQ(Run(line), "Error: 15\nEnd of command expected.") << line;
        EXPECT_EQ(ctx.globals->Find("pv"), nullptr) << line;
        EXPECT_EQ(ui.progress, (std::vector<int>{0, 1, 0})) << line;  // only the console's own reset
    }
}

TEST_F(PluginHostTest, ValuesMadeThroughTheServices) {
    Run("library(testmodel)");
    // tm.make prints nothing. It builds a three-field list through the host services, and the
    // third field's name as stored has 25 characters.
    EXPECT_EQ(Run("x <- tm.make()"), "");
    const List* x = AsList(ctx.globals->Find("x"));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->FieldCount(), 3);
    EXPECT_EQ(x->GetFieldName(3), "a_field_name_longer_than_");
    const Matrix* m = AsMatrix(x->GetField(1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows(), 3);  // grown by one row; a negative growth did nothing
    EXPECT_EQ(m->cols(), 3);
    EXPECT_EQ(m->at(3, 3), 9);
    EXPECT_EQ(m->GetColName(1), "first");
    // The second field is a text matrix built through the services.
    EXPECT_EQ(AsMatrixString(x->GetField(2))->at(1, 2).str(), "b");
}

TEST_F(PluginHostTest, ArgumentRecordsAndArgumentsToList) {
    Run("library(testmodel)");
    Run("x <- matrix(c(1, 2, 3, 4, 5, 6), 3, 2)");
    // tm.record returns a numeric record of how its argument arrived. Cell 8 holds the argument's
    // Kind.
    Run("r <- tm.record(x[2:3, 1])");
    std::vector<double> r = Cells("r");
    r[6] = 0;  // the number of a matrix argument is not defined
    EXPECT_EQ(r, (std::vector<double>{2, 3, 1, 1, 0, 0, 0, double(Kind::Matrix), 0}));
    Run("r <- tm.record(2.5)");
    // For a plain number, cell 7 (index 6) holds the value itself.
    EXPECT_EQ(Cells("r")[6], 2.5);

    // tm.args returns one field per parameter. The parameters not given take their defaults: 7,
    // "abc" and the text "FALSE".
    Run("a <- tm.args(x[2:3, 2])");
    const List* a = AsList(ctx.globals->Find("a"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->FieldCount(), 4);
    EXPECT_EQ(a->GetFieldName(1), "x");
    const Matrix* x = AsMatrix(a->GetField(1));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->rows(), 2);
    EXPECT_EQ(x->cols(), 1);
    EXPECT_EQ(x->at(1, 1), 5);
    EXPECT_EQ(x->at(2, 1), 6);
    EXPECT_EQ(AsMatrix(a->GetField(2))->at(1, 1), 7);                // numeric default
    EXPECT_EQ(AsMatrixString(a->GetField(3))->at(1, 1).str(), "abc");  // text default
    EXPECT_EQ(AsMatrixString(a->GetField(4))->at(1, 1).str(), "FALSE");

    // A named argument fills its own slot: w is the third field.
    Run("a <- tm.args(\"word\", w = \"given\")");
    a = AsList(ctx.globals->Find("a"));
    EXPECT_EQ(AsMatrixString(a->GetField(1))->at(1, 1).str(), "word");
    EXPECT_EQ(AsMatrixString(a->GetField(3))->at(1, 1).str(), "given");
    Run("l <- list(p = 1, q = c(1, 2))");
    Run("a <- tm.args(l)");
    // With a list as the argument, the result keeps only the three default fields.
    EXPECT_EQ(AsList(ctx.globals->Find("a"))->FieldCount(), 3);  // a list adds no field
}

// The host and the model share one generator. After set.seed(7), two model draws equal the first
// two runif values, and the next runif continues with the third.
TEST_F(PluginHostTest, HostAndModelDrawOneRandomSequence) {
    Run("library(testmodel)");
    Run("set.seed(7)");
    Run("a <- runif(3)");
    Run("set.seed(7)");
    Run("b <- tm.rand(2)");
    Run("c <- runif(1)");
    const std::vector<double> a = Cells("a");
    EXPECT_EQ(Cells("b"), (std::vector<double>{a[0], a[1]}));
    EXPECT_EQ(Cells("c"), (std::vector<double>{a[2]}));
}

TEST_F(PluginHostTest, WorkspaceProgressAndHostTexts) {
    Run("library(testmodel)");
    // tm.var with a value writes the workspace and prints nothing. With only a name, it reads the
    // variable back. An unknown name gives 502.
    EXPECT_EQ(Run("tm.var(\"v\", c(4, 5))"), "");
    EXPECT_EQ(Cells("v"), (std::vector<double>{4, 5}));
    Run("w <- tm.var(\"v\")");
    EXPECT_EQ(Cells("w"), (std::vector<double>{4, 5}));
    EXPECT_EQ(Run("tm.var(\"nothere\")"), "Error: 502\nVariable [ nothere ] not found.");

    // tm.progress is passed on unchanged to the front end's Progress.
    Run("tm.progress(3, 10, 2)");
    EXPECT_EQ(ui.progress, (std::vector<int>{3, 10, 2}));

    Run("t <- tm.info()");
    const StringMatrix* t = AsMatrixString(ctx.globals->Find("t"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->at(1, 1).str(), CutName(ConfigFileName()));  // a cell holds 25 characters
    EXPECT_EQ(t->at(1, 2).str(), "t");
    EXPECT_EQ(t->at(1, 3).str(), "Host texts.");
    Run("t <- tm.info(\"Other help\")");
    // Passing a text to tm.info replaces the registered description of tm.info itself.
    EXPECT_EQ(ctx.functions->GetDescription("tm.info"), "Other help");
}

TEST_F(PluginHostTest, WordAndSizeHelpers) {
    Run("library(testmodel)");
    struct Case {
        const char* arguments;
        // A case with an empty result must print the expected message instead of leaving a value.
        std::vector<double> result;  // empty: the message printed
        const char* printed;
    } cases[] = {
        {"\"red\"", {0, 0, 0}, ""},
        {"\"pink\"", {}, "Error: 501\nParameter [ x ] must be one of: red, green, blue"},
        {"5", {}, "Error: 501\nParameter [ x ] must be one of: red, green, blue"},
        {"c(\"blue\", \"green\"), \"index\"", {1, 0, 0}, ""},
        {"c(\"blue\", \"red\", \"blue\"), \"set\"", {1, 0, 1}, ""},
        {"c(\"red\", \"pink\"), \"set\"", {},
         "Error: 501\nParameter [ x.\nDato: \"pink\"\nPosici\xF3n: [1, 2] ] must be one of: red, "
         "green, blue"},
        {"matrix(1, 2, 4), \"size\"", {0, 0, 0}, ""},
        {"c(1, 2), \"size\"", {}, "Error: 503\nParameter [ x ] must have the size [2:3 ,1:0]"},
        {"1, \"size\"", {}, "Error: 503\nParameter [ x ] must have the size [2:3 ,1:0]"},
    };
    for (const Case& c : cases) {
        // r is removed first, so Cells("r") can only read what this call assigned.
        ctx.globals->Remove("r");
        const std::string out = Run(std::string("r <- tm.check(") + c.arguments + ")");
        if (c.result.empty()) {
            EXPECT_EQ(out, c.printed) << c.arguments;
        } else {
            EXPECT_EQ(out, "") << c.arguments;
            EXPECT_EQ(Cells("r"), c.result) << c.arguments;
        }
    }
}

TEST_F(PluginHostTest, CodesAreWordedByTheirOwner) {
    Run("library(testmodel)");
    struct Case {
        const char* line;
        const char* printed;
    } cases[] = {
        {"tm.fail(504)", "Error: 504\nTest failure: first / second"},
        {"tm.fail(499)", "Error: 499\nError 499 undefined in model TEST."},
        {"tm.fail(523)", "Error: 523\nError 523 undefined in model TEST."},
        {"tm.fail(60)", "Error: 60\nError 60 undefined in model TEST."},
        {"tm.fail(113)", "Error: 113\nNone model is loaded."},  // the host's own
        {"tm.throw()", "Error: 5\nInternal error: [The test model gave up]."},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.printed) << c.line;
    // Code 0 gives the model's description.
    EXPECT_EQ(WordCode(ctx, 0), "Test model for the plug-in loader.");
    Run("library()");
    ctx.params.Set("a", "b");
    // After release, an unknown code falls back to the host's text with the parameters appended.
    // The backslash-n pairs are literal characters, not line breaks.
    EXPECT_EQ(WordCode(ctx, 600), "Error 600 not defined.\\n[ a ]\\n[ b ]");
    // With the model released, a tm call no longer reaches it and gives 20.
    EXPECT_EQ(Run("tm.fail(1)").substr(0, 10), "Error: 20\n");
}

TEST_F(PluginHostTest, RefusingModelStaysLoaded) {
    Run("library(testmodel)");
    // A locked model refuses release: both library() and loading another model give 135 and leave
    // testmodel and its functions in place.
    Run("tm.lock()");
    EXPECT_EQ(Run("library()"), "Error: 135\nLibrary in use.");
    EXPECT_EQ(Run("library(testmodel_dup)"), "Error: 135\nLibrary in use.");
    EXPECT_EQ(LoadedModelFile(), "testmodel.so");
    EXPECT_NE(ctx.functions->Lookup("tm.make"), nullptr);
    Run("tm.lock(FALSE)");
    EXPECT_EQ(Run("library()"), "Model [ testmodel.so ] closed.");
}

TEST_F(PluginHostTest, FollowsTheLanguage) {
    // Loading under "es" takes the model's Spanish description and function help. Switching the
    // host back to "en" rewords them. langmodel("es") then switches the model alone.
    Run("language(\"es\")");
    const std::string report = Run("library(testmodel)");
    // The literal is split after \xF3 because "d" is a hex digit and would otherwise be read as
    // part of the escape.
    EXPECT_NE(report.find("\nModelo de prueba del cargador de m\xF3" "dulos.\n"), std::string::npos) << report;
    EXPECT_EQ(ctx.functions->GetDescription("tm.make"), "Crea valores con los servicios del programa.");
    EXPECT_EQ(WordCode(ctx, 0), "Modelo de prueba del cargador de m\xF3" "dulos.");
    Run("language(\"en\")");
    EXPECT_EQ(WordCode(ctx, 0), "Test model for the plug-in loader.");
    EXPECT_EQ(ctx.functions->GetDescription("tm.make"), "Makes values through the host services.");
    EXPECT_EQ(Run("langmodel(\"es\")"), "");
    EXPECT_EQ(WordCode(ctx, 0), "Modelo de prueba del cargador de m\xF3" "dulos.");
}

TEST_F(PluginHostTest, TranslationWithChangedPlaceholdersIsRefused) {
    // A mixed-case path: only the codes "EN"/"ES" are compared in upper case.
    const fs::path file = scratch / "Bad.ini";
    // The file uses CR LF line ends, the same form the model's own catalogue is written in.
    std::ofstream(file) << "[TestModelMsgError]\r\n501=Parameter %d is wrong\r\n"
                           "[TestModelMsgInfo]\r\n0=Translated description\r\n";
    Run("library(testmodel)");
    // The replacement for 501 changes the placeholders, so langmodel reports 115 with the original
    // and translated texts, and 501 keeps its original wording.
    EXPECT_EQ(Run("langmodel(\"" + file.string() + "\")"),
              "Error: 115\nTraslation error\nOriginal message: Parameter [ %s ] must be one of: "
              "%s\nTranslated message : Parameter %d is wrong");
    EXPECT_EQ(WordCode(ctx, 0), "Translated description");  // the rest was taken
    EXPECT_EQ(Run("tm.check(\"pink\")"), "Error: 501\nParameter [ x ] must be one of: red, green, blue");

    // The same file as the host's language at load time: 115, and the model stays.
    Run("library()");
    // The same file used as the host language at load time also gives 115, but the model stays
    // loaded. The language is set back to "EN" afterwards.
    ctx.language = file.string();
    EXPECT_EQ(Run("library(testmodel)").substr(0, 25), "Error: 115\nTraslation err");
    EXPECT_TRUE(IsModelLoaded());
    ctx.language = "EN";
}

TEST_F(PluginHostTest, WritesItsCatalogueAndItsSettings) {
    // With no model loaded, there is nothing to write the catalogue from, so the call reports
    // false.
    EXPECT_FALSE(CallLangGet((scratch / "none.ini").string()));
    Run("library(testmodel)");
    const fs::path lang = scratch / "model.ini";
    // langmodel.get writes the model's form captions, error, info and function texts, one section
    // each.
    EXPECT_EQ(Run("langmodel.get(\"" + lang.string() + "\")"), "");
    const std::string text = ReadFile(lang);
    EXPECT_NE(text.find("[FormTestModel]\r\nBtnOkCaption=OK\r\n"), std::string::npos);
    EXPECT_NE(text.find("[TestModelMsgError]\r\n500=Error %d undefined in model TEST.\r\n"), std::string::npos);
    EXPECT_NE(text.find("522=Test message 522.\r\n"), std::string::npos);
    EXPECT_NE(text.find("[TestModelMsgInfo]\r\n0=Test model"), std::string::npos);
    EXPECT_NE(text.find("[TestModelMsgFunc]\r\ntm.make=Makes values"), std::string::npos);
    // A file in a folder that does not exist is refused with 136.
    EXPECT_EQ(Run("langmodel.get(\"" + (scratch / "no" / "dir.ini").string() + "\")").substr(0, 10),
              "Error: 136");

    const fs::path settings = scratch / "Default.ini";
    std::ofstream(settings) << "[Main]\r\nLeft=1\r\n";
    // The model's window section is appended after the existing content, which is left as it was.
    CallWriteIni(settings.string());
    EXPECT_EQ(ReadFile(settings), "[Main]\r\nLeft=1\r\n\r\n[TestModelWindow]\r\nLeft=10\r\nTop=20\r\n");
    // After reading the file back, tm.info shows Left=10 in its fourth cell.
    CallReadIni(settings.string());
    Run("t <- tm.info()");
    EXPECT_EQ(AsMatrixString(ctx.globals->Find("t"))->at(1, 4).str(), "10");
}

TEST_F(PluginHostTest, AnInterpreterThatEndsReleasesItsModel) {
    {
        // A separate interpreter loads the model. Only its own function table gets the tm
        // functions, and destroying it at the closing brace releases the model.
        Context other;
        std::vector<std::string> lines;
        ASSERT_EQ(LoadModelLibrary(other, "testmodel", lines), 0);
        ASSERT_NE(other.functions->Lookup("tm.make"), nullptr);
        EXPECT_EQ(ctx.functions->Lookup("tm.make"), nullptr);
    }
    EXPECT_FALSE(IsModelLoaded());
    // The services are cut off from the ended interpreter.
    EXPECT_EQ(Run("library(testmodel)"), kLoadReport);
}

}  // namespace
}  // namespace zarn
