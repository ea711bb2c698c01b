// language_test.cpp: switching languages, writing the current one to a file
// and loading it back, rejected translations, the window and model seams.
#include "interp/language.h"
#include "tests/test_context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interp/console.h"
#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/settings.h"
#include "text/catalogue.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// One open window with one button, and everything the console prints.
class RecordingFrontend : public Frontend {
public:
    // Collects every printed text, whatever its colour, so Run can compare the exact output along
    // with the CR LF the messages carry.
    void PrintLine(const std::string& text, TextColour) override { printed += text; }
    // Models one open window with one button: the caption is looked up in FormTest/BtnOkCaption
    // with the current caption as default, and each call is counted so a switch can be checked to
    // apply the forms exactly once.
    void ApplyToAllForms(Catalogue& catalogue) override {
        caption = catalogue.GetString("FormTest", "BtnOkCaption", caption);
        ++applied;
    }
    // Writes the shown caption back, so a written language file carries a FormTest section.
    void ExtractAllForms(Catalogue& catalogue) override {
        catalogue.SetString("FormTest", "BtnOkCaption", caption);
    }

    std::string printed;
    std::string caption = "Accept";
    int applied = 0;
};

// Each test gets a temporary folder named after the process id, removed in TearDown. console_ must
// stay declared after ctx_, because members are built in declaration order and it is built from
// ctx_.
class Language : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zarn_language_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // The console reports through ctx_.frontend, so ui_ is wired in before any Run.
        ctx_.frontend = &ui_;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a line at the console; what it printed.
    std::string Run(const std::string& line) {
        // Cleared first so the returned text holds only this line's output.
        ui_.printed.clear();
        console_.ExecuteLine(line, false);
        return ui_.printed;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, std::string_view bytes) const {
        // Binary mode keeps CR LF and other bytes as given; the temporary stream closes at the end
        // of the statement, before the path is handed back to be read.
        std::ofstream(Path(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return Path(name);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // Returns the bytes unchanged, so line ends and Latin-1 bytes can be checked.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Everything a language decides: the message tables and every description.
    std::vector<std::string> Texts() const {
        // Pairing each name with its description keeps a description moved to another function
        // from passing unnoticed.
        const MessageTables& m = ctx_.messages;
        std::vector<std::string> out(m.error.begin(), m.error.end());
        out.insert(out.end(), m.info.begin(), m.info.end());
        out.insert(out.end(), m.errorFunc.begin(), m.errorFunc.end());
        for (const FunctionEntry* e : ctx_.functions->Entries()) out.push_back(e->name + "=" + e->description);
        return out;
    }

    fs::path dir_;
    RecordingFrontend ui_;
    TestContext ctx_;
    Console console_{ctx_};
};

// For each built-in language: write its texts with language.get, change the caption, load the file
// back with language and check that every text and the caption return; a second get must write
// identical bytes.
TEST_F(Language, WrittenLanguageLoadsBackUnchanged) {
    for (const char* code : {"EN", "ES"}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(LoadLanguage(ctx_, code), LanguageLoad::Done);
        ui_.caption = std::string("Aceptar ") + code;
        const std::vector<std::string> before = Texts();

        EXPECT_EQ(Run("language.get(\"" + Path("first.ini") + "\")"), "");
        // Windows opened later still find their sections in memory.
        EXPECT_TRUE(ctx_.catalogue->HasSection("FormImage"));
        // "changed" would remain if loading did not apply the file's FormTest section to the open
        // window.
        ui_.caption = "changed";
        EXPECT_EQ(Run("language(\"" + Path("first.ini") + "\")"), "");
        EXPECT_EQ(ctx_.language, Path("first.ini"));
        EXPECT_EQ(Texts(), before);
        EXPECT_EQ(ui_.caption, std::string("Aceptar ") + code);

        EXPECT_EQ(Run("language.get(\"" + Path("second.ini") + "\")"), "");
        const std::string first = Read("first.ini");
        EXPECT_EQ(Read("second.ini"), first);

        // Latin-1 with CR LF, the window sections (open or not) before the messages.
        Catalogue written;
        ASSERT_TRUE(written.LoadFile(Path("first.ini")));
        std::vector<std::string> names;
        for (const auto& s : written.sections()) names.push_back(s.name);
        EXPECT_EQ(names, (std::vector<std::string>{"FormImage", "Form1", "FormPlot", "Form2", "FormTest",
                                                   "MsgError", "MsgInfo", "MsgErrorFunc", "MsgFunc"}));
        // Every LF in the file must come right after a CR.
        for (size_t i = first.find('\n'); i != std::string::npos; i = first.find('\n', i + 1))
            ASSERT_EQ(first[i - 1], '\r') << i;
        // 0xC3 is the lead byte UTF-8 uses for letters such as ñ and ó, so finding none rules out
        // their UTF-8 form.
        EXPECT_EQ(first.find("\xC3"), std::string::npos);  // no UTF-8
        // Each function's description is written under its name in MsgFunc; "sumary" names no
        // function, has no key and falls back to the default.
        EXPECT_EQ(written.GetString("MsgFunc", "seq", "?"), ctx_.functions->GetDescription("seq"));
        EXPECT_EQ(written.GetString("MsgFunc", "sumary", "none"), "none");
    }
}

// Codes match without regard to case and are stored upper-case in ctx_.language; each switch also
// changes the error 31 text that a missing variable x prints and the description of seq, and
// applies the forms once.
TEST_F(Language, CodesIgnoreCaseAndSwitchEverything) {
    struct Case {
        const char *code, *language, *message31, *seq;
    } const cases[] = {
        {"es", "ES", "Error: 31\r\nError de Ejecuci\xF3n 31: Variable [x] no existe.",
         "Devuelve un vector con la secuencia introducida."},
        {"En", "EN", "Error: 31\r\nVariable [x] does not exist.", "Generate regular sequences"},
        {"eS", "ES", "Error: 31\r\nError de Ejecuci\xF3n 31: Variable [x] no existe.",
         "Devuelve un vector con la secuencia introducida."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const int before = ui_.applied;
        EXPECT_EQ(Run(std::string("language(\"") + k.code + "\")"), "");
        EXPECT_EQ(ctx_.language, k.language);
        EXPECT_EQ(Run("x"), k.message31);
        EXPECT_EQ(ctx_.functions->GetDescription("seq"), k.seq);
        EXPECT_EQ(ui_.applied, before + 1);
    }
}

// Each case restarts from English and loads a file whose error 31 must keep the single %s of
// "Variable %s does not exist."; %d, %3d, a second %s, no placeholder or an empty text is refused
// with error 115 and the English text stays, while "%-10s" is taken. Either way error 30, seq's
// description and the language name come from the file.
TEST_F(Language, RejectedTranslationKeepsTheOldTextAndAppliesTheRest) {
    struct Case {
        const char* translation;
        bool rejected;
    } const cases[] = {
        {"Variable %d does not exist.", true},
        {"Variable %3d does not exist.", true},
        {"Variable %s %s does not exist.", true},
        {"No such variable.", true},
        {"", true},
        {"La variable %-10s no existe.", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.translation);
        ASSERT_EQ(LoadLanguage(ctx_, "EN"), LanguageLoad::Done);
        const std::string file = Write("bad.ini", std::string("[MsgError]\r\n30=Wrong allocation.\r\n31=") +
                                                      k.translation + "\r\n[MsgFunc]\r\nseq=Sequence\r\n");
        const std::string printed = Run("language(\"" + file + "\")");
        EXPECT_EQ(ctx_.messages.error[30], "Wrong allocation.");
        EXPECT_EQ(ctx_.functions->GetDescription("seq"), "Sequence");
        EXPECT_EQ(ctx_.language, file);
        if (k.rejected) {
            EXPECT_EQ(printed, std::string("Error: 115\r\nTraslation error\r\n"
                                           "Original message: Variable %s does not exist.\r\n"
                                           "Translated message : ") + k.translation);
            EXPECT_EQ(ctx_.messages.error[31], "Variable %s does not exist.");
        } else {
            EXPECT_EQ(printed, "");
            EXPECT_EQ(ctx_.messages.error[31], k.translation);
        }
    }
    // An empty text without placeholders is taken: only the error line is left.
    EXPECT_EQ(Run("language(\"" + Write("empty.ini", "[MsgError]\r\n33=\r\n") + "\")"), "");
    EXPECT_EQ(ctx_.Message(33), "Error: 33\r\n");
}

// Each name fails to load: missing, a folder, a NUL byte inside a value, a key before any section,
// a 17 MiB comment line, an empty name. Each prints error 137 in Spanish naming the file and
// leaves every text, and the language ES, as they were.
TEST_F(Language, UnreadableCataloguesChangeNothing) {
    ASSERT_EQ(LoadLanguage(ctx_, "ES"), LanguageLoad::Done);
    const std::vector<std::string> before = Texts();
    fs::create_directories(Path("folder.ini"));
    const std::string cases[] = {
        "nofile.ini",
        Path("folder.ini"),
        Write("binary.ini", std::string("[MsgError]\r\n31=a") + '\0' + "b\r\n"),
        Write("garbage.ini", "31=no section\r\n"),
        Write("huge.ini", "[MsgError]\r\n;" + std::string(17u << 20, 'x') + "\r\n"),
        "",
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run("language.load(\"" + name + "\")"),
                  "Error: 137\r\nNo se puede leer el fichero " + name + ".");
        EXPECT_EQ(Texts(), before);
        EXPECT_EQ(ctx_.language, "ES");
    }
}

// The folder "missing" does not exist, so creating the file fails with error 136 and nothing is
// left on disk.
TEST_F(Language, UnwritableFileGives136) {
    const std::string path = Path("missing/x.ini");
    EXPECT_EQ(Run("language.get(\"" + path + "\")"), "Error: 136\r\nFile [" + path + "] can't be created.");
    EXPECT_FALSE(fs::exists(path));
}

// The name holds ñ as the Latin-1 byte 0xF1; on disk it is written in UTF-8 as 0xC3 0xB1, while
// ctx_.language keeps the Latin-1 form.
TEST_F(Language, FileNamesAreLatin1InsideAndUtf8OnDisk) {
    const std::string latin1 = Path("se\xF1" "al.ini");
    EXPECT_EQ(Run("language.get(\"" + latin1 + "\")"), "");
    EXPECT_TRUE(fs::exists(Path("se\xC3\xB1" "al.ini")));
    EXPECT_EQ(Run("language(\"" + latin1 + "\")"), "");
    EXPECT_EQ(ctx_.language, latin1);
}

// Without model hooks, langmodel and langmodel.get both report error 113, and with empty
// parameters the undefined error 505 prints a not-defined line and two empty bracket lines.
TEST_F(Language, ModelFollowsTheLanguage) {
    EXPECT_EQ(Run("langmodel(\"en\")"), "Error: 113\r\nNone model is loaded.");
    EXPECT_EQ(Run("langmodel.get(\"" + Path("m.ini") + "\")"), "Error: 113\r\nNone model is loaded.");
    ctx_.params.Clear();
    EXPECT_EQ(ctx_.Message(505), "Error: 505\r\nError 505 not defined.\r\n[  ]\r\n[  ]");

    std::vector<std::string> asked;
    bool rejects = false;
    // The hook records each code asked for; once rejects is set it leaves the original and
    // translated text in params and returns Rejected, which is printed as error 115 in the current
    // language.
    ctx_.model.loadLanguage = [&](const std::string& code) {
        asked.push_back(code);
        if (!rejects) return ModelLanguageLoad::Done;
        ctx_.params.Set("Year %d", "A\xF1o %s");
        return ModelLanguageLoad::Rejected;
    };
    // saveLanguage always failing makes langmodel.get below report error 136; message supplies
    // error 505's text in place of "not defined".
    ctx_.model.saveLanguage = [](const std::string&) { return false; };
    ctx_.model.message = [](int n) -> std::optional<std::string> { return "model text " + std::to_string(n); };

    // language("es") passes the model the upper-case "ES", while langmodel hands its argument over
    // as written, "x.ini" and "en" alike.
    EXPECT_EQ(Run("language(\"es\")"), "");
    EXPECT_EQ(Run("langmodel(\"x.ini\")"), "");
    rejects = true;
    EXPECT_EQ(Run("langmodel(\"en\")"),
              "Error: 115\r\nError de traducci\xF3n\r\nMensaje original: Year %d\r\n"
              "Mensaje traducido erroneamente: A\xF1o %s ");
    // The host's strings are switched even when the model rejects its own.
    EXPECT_EQ(Run("language(\"EN\")"),
              "Error: 115\r\nTraslation error\r\nOriginal message: Year %d\r\nTranslated message : A\xF1o %s");
    EXPECT_EQ(ctx_.language, "EN");
    EXPECT_EQ(asked, (std::vector<std::string>{"ES", "x.ini", "en", "EN"}));
    EXPECT_EQ(Run("langmodel.get(\"m.ini\")"), "Error: 136\r\nFile [m.ini] can't be created.");
    EXPECT_EQ(ctx_.Message(505), "Error: 505\r\nmodel text 505");
}

// ReadLanguageSetting reads the file named by ZARN_CONFIG, matching section and key without regard
// to case; a missing file or one without the Language section yields "en". The variable's earlier
// value is restored so later tests see the same environment.
TEST_F(Language, StartUpLanguageComesFromTheSettingsFile) {
    struct Case {
        const char *file, *expected;
    } const cases[] = {
        {nullptr, "en"},
        {"[Language]\r\nLanguage=es\r\n", "es"},
        {"[Form1]\r\nLeft=10\r\n\r\n[language]\r\nlanguage=/home/ana/catala.ini\r\n", "/home/ana/catala.ini"},
        {"[Form1]\r\nLeft=10\r\n", "en"},
    };
    const char* saved = std::getenv("ZARN_CONFIG");
    const std::string previous = saved ? saved : "";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        // A null file means absent.ini, which is never written.
        const std::string path = k.file ? Write("Default.ini", k.file) : Path("absent.ini");
        setenv("ZARN_CONFIG", path.c_str(), 1);
        EXPECT_EQ(ReadLanguageSetting(), k.expected);
    }
    if (saved) setenv("ZARN_CONFIG", previous.c_str(), 1);
    else unsetenv("ZARN_CONFIG");
}

}  // namespace
}  // namespace zarn
