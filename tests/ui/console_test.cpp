// console_test.cpp: window tests of the console and the main frame: keys
// around the prompt, history, definitions, paste, ask-mode source runs, the
// console's bound, the language switch, settings, written commands, closing.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <clocale>
#include <memory>

#include "desk.h"
#include "interp/context.h"
#include "interp/variable_table.h"
#include "text/catalogue.h"
#include "ui/console_text.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/main_frame.h"
#include "ui/mdi_layout.h"
#include "ui/placed_window.h"
#include "ui/qt_frontend.h"
#include "ui_test.h"

using namespace zarn;
using zarn::uitest::Desk;

// Each test builds its own Desk, so no console state passes between tests. dir_ is a temporary
// folder that becomes the current directory for the whole class and holds the settings file that
// ZARN_CONFIG points at. Files the commands write with relative names, such as lang.ini or
// console.txt, land there too.
class ConsoleTest : public QObject {
    Q_OBJECT
    zarn::uitest::DeskFolder dir_;

private Q_SLOTS:
    // Enter sets ZARN_CONFIG to config/Default.ini inside the folder and makes the folder current.
    // It fails when the temporary folder is invalid or cannot be entered, and QVERIFY then stops
    // the class before any test writes outside it.
    void initTestCase() { QVERIFY(dir_.Enter()); }
    void cleanupTestCase() { dir_.Leave(); }
    // Runs after every test. It resets every dialog hook, so a question answered Yes in one test
    // cannot answer for the next. It also deletes Default.ini, which loadConfigWithoutFileSays137
    // needs to be absent.
    void cleanup() { dir_.AfterTest(); }

    void bannerAndFirstPrompt() {
        Desk d;
        const QStringList lines = d.text().split('\n');
        QVERIFY(lines.size() >= 7);
        QCOMPARE(lines[0], QString(52, '*'));
        QVERIFY(lines[2].contains("2026-01-01 12:00:00"));
        QVERIFY(lines[3].contains("Version: 9.9.9"));
        for (int i = 0; i < 6; ++i) QCOMPARE(lines[i].size(), 52);
        QCOMPARE(d.lastLine(), QString(">"));
    }

    // The typed input is bounded on the left by the prompt. After "ab", four Backspaces remove
    // only the two typed characters. Five Lefts from the end of "xy" stop just after ">", so "1"
    // gives ">1xy". Home moves to the input start rather than the line start, so Backspace there
    // deletes nothing and "2" gives ">21xy".
    void promptCannotBeDeletedOrPassed() {
        Desk d;
        d.type("ab");
        for (int i = 0; i < 4; ++i) d.key(Qt::Key_Backspace);
        QCOMPARE(d.lastLine(), QString(">"));
        d.type("xy");
        for (int i = 0; i < 5; ++i) d.key(Qt::Key_Left);
        d.type("1");
        QCOMPARE(d.lastLine(), QString(">1xy"));
        d.key(Qt::Key_End);
        d.key(Qt::Key_Home);
        d.key(Qt::Key_Backspace);
        d.type("2");
        QCOMPARE(d.lastLine(), QString(">21xy"));
        // A selection over the whole console only clears the input.
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.key(Qt::Key_Backspace);
        QCOMPARE(d.lastLine(), QString(">"));
        // The banner still leads the text, which shows the select-all Backspace left every earlier
        // line in place.
        QVERIFY(d.text().startsWith(QString(52, '*')));
    }

    // Three entered lines fill the history as a, b, c, with c the newest. The table steps through
    // that history.
    void historyKeys() {
        Desk d;
        for (const char* line : {"a <- 1", "b <- 2", "c <- 3"}) d.enter(line);
        // The steps run in order, and each expected line depends on where the step before left the
        // history. Up moves toward older lines and Down toward newer ones, and Down past the
        // newest clears the input. PageUp jumps to the oldest and PageDown to the newest, and Up
        // at the oldest stays there. Escape empties the input.
        const struct {
            Qt::Key key;
            const char* shown;
        } steps[] = {
            {Qt::Key_Up, ">c <- 3"},     {Qt::Key_Up, ">b <- 2"},     {Qt::Key_Down, ">c <- 3"},
            {Qt::Key_Down, ">"},         {Qt::Key_Up, ">c <- 3"},     {Qt::Key_PageUp, ">a <- 1"},
            {Qt::Key_Up, ">a <- 1"},     {Qt::Key_PageDown, ">c <- 3"}, {Qt::Key_Escape, ">"},
        };
        for (const auto& s : steps) {
            d.key(s.key);
            QCOMPARE(d.lastLine(), QString(s.shown));
        }
    }

    // An unclosed brace switches the prompt to "+" and puts the console into continuation.
    // Recalling a line with Up leaves continuation, so the recalled text sits after ">" again.
    // Escape then clears it, so "g <- 5" runs on its own and is not joined to the open function
    // body.
    void continuationAndAbandon() {
        Desk d;
        d.enter("f <- function(x) {");
        QCOMPARE(d.lastLine(), QString("+"));
        QVERIFY(d.console->continuation());
        d.key(Qt::Key_Up);
        QCOMPARE(d.lastLine(), QString(">f <- function(x) {"));
        QVERIFY(!d.console->continuation());
        d.key(Qt::Key_Escape);
        d.enter("g <- 5");
        QVERIFY(d.has("g"));
        QCOMPARE(d.lastLine(), QString(">"));
    }

    // Paste splits on both CRLF and LF and runs each line that ended with a newline. The tail "z
    // <- y" has no newline, so it stays on the input line until Return, which is why z appears
    // only after the key.
    void pasteRunsCompleteLines() {
        Desk d;
        d.console->Paste("x <- 1\r\ny <- x + 1\nz <- y");
        QVERIFY(d.has("x"));
        QVERIFY(d.has("y"));
        QVERIFY(!d.has("z"));
        QCOMPARE(d.lastLine(), QString(">z <- y"));
        d.key(Qt::Key_Return);
        QVERIFY(d.has("z"));
        // A failing line ends the paste.
        d.console->Paste("nosuch\nq <- 1\n");
        QVERIFY(!d.has("q"));
        // The error text the failing line printed is still shown, and q was never created.
        QVERIFY(d.text().contains("Error: 31"));
    }

    // Writes a three-line source file and runs it with ask=TRUE, so the console stops before each
    // line and waits for a key. The timer plays the user. It has to fire while the Return that
    // started the run is still being handled, so the console keeps processing events while it
    // waits.
    void sourceRunWithAsk() {
        Desk d;
        QFile f(dir_.filePath("ask.zarn"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("s1 <- 1\ns2 <- 2\ns3 <- 3\n");
        f.close();
        // The user's answers, one per waiting line: run, skip, stop.
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> answers = {
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_C, Qt::ControlModifier}};
        // Set on the first waiting tick only, when all three answers remain. It records whether
        // ExecuteLine refused a new line while the console was waiting.
        bool refused = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // Ticks between lines, or after all answers are used, do nothing. This keeps each
            // answer tied to one waiting line.
            if (d.console->inputState() != InputState::Waiting || answers.isEmpty()) return;
            // A line offered during the wait must be refused. The test later expects "Error: 22"
            // in the text and no variable w.
            if (answers.size() == 3) refused = !d.console->ExecuteLine("w <- 1");
            QTest::keyClick(d.edit(), Qt::Key_X);  // any other key only beeps
            // Answers are taken in order: Return runs s1, Escape skips s2, and Ctrl+C stops the
            // run before s3 is reached.
            const auto a = answers.takeFirst();
            QTest::keyClick(d.edit(), a.first, a.second);
        });
        // A 5 ms interval keeps the wait for each answer short.
        user.start(5);
        d.enter("source(\"ask.zarn\", ask=TRUE)");
        user.stop();
        // An answer left over would mean the console asked fewer than three times.
        QVERIFY(answers.isEmpty());
        QVERIFY(refused);
        QVERIFY(d.text().contains("Error: 22"));
        QVERIFY(!d.has("w"));
        QVERIFY(d.has("s1"));
        QVERIFY(!d.has("s2"));
        QVERIFY(!d.has("s3"));
        // A line that ran is echoed after ">" with a trailing space. The skipped line and the
        // stopped line do not appear in that form.
        QVERIFY(d.text().contains(">s1 <- 1 "));
        QVERIFY(!d.text().contains(">s2 <- 2 "));
        QVERIFY(!d.text().contains(">s3 <- 3 "));
        // Stopping the run hands the console back in the Ready state, with a fresh prompt.
        QCOMPARE(d.lastLine(), QString(">"));
        QCOMPARE(d.console->inputState(), InputState::Ready);
    }

    // Each appended line is 1000 characters: "line " (5), the number padded to 4, a space (1), and
    // 990 dots. characterCount() minus one leaves out the document's closing paragraph separator.
    void consoleKeepsAGenerousBoundCutByWholeLines() {
        Desk d;
        QTextDocument* doc = d.edit()->document();
        const QString filler(990, '.');
        int appended = 0;
        // Appending stops before one more 1000-character line would pass kConsoleMaxChars, so
        // nothing has been cut yet and the banner is still present.
        while (doc->characterCount() - 1 + 1000 <= kConsoleMaxChars)
            d.console->AppendLine(QString("line %1 ").arg(appended++, 4) + filler, TextColour::Black);
        // Everything printed so far is still there, the banner too.
        QVERIFY(d.text().contains(QString(52, '*')));
        // The next two lines push the text past the bound and trigger the cut.
        d.console->AppendLine(QString("line %1 ").arg(appended++, 4) + filler, TextColour::Black);
        d.console->AppendLine(QString("line %1 ").arg(appended++, 4) + filler, TextColour::Black);
        // After the cut the text is within the bound. It is also more than kConsoleKeptChars minus
        // 2000, so the cut brings the text down near the kept size, not much further.
        QVERIFY(doc->characterCount() - 1 <= kConsoleMaxChars);
        QVERIFY(doc->characterCount() - 1 > kConsoleKeptChars - 2000);
        QVERIFY(!d.text().contains(QString(52, '*')));
        QVERIFY(d.lastLine().startsWith(QString("line %1 ").arg(appended - 1, 4)));
        // Whole lines go: the first one left is one of the appended lines.
        QVERIFY(doc->firstBlock().text().startsWith("line "));
        // The first remaining block is exactly 1000 characters long, so no line was cut partway
        // through.
        QCOMPARE(doc->firstBlock().text().size(), 1000);
        // A single line longer than the whole bound still leaves the text within kConsoleMaxChars.
        // The text ends with the line's own "yend", so what goes is the front of the line.
        d.console->AppendLine(QString(kConsoleMaxChars + 10, 'y') + "end", TextColour::Black);
        QVERIFY(doc->characterCount() - 1 <= kConsoleMaxChars);
        QVERIFY(d.lastLine().endsWith("yend"));
    }

    // Progress(3, 10, 5) writes "Year:3" into status panel 2 and sets the bar's range maximum to
    // 10 and its value to 5.
    void progressAndStatusPanels() {
        Desk d;
        auto* bar = d.console->findChild<QProgressBar*>("ProgressBar1");
        QVERIFY(bar);
        d.ui.Progress(3, 10, 5);
        QCOMPARE(d.console->statusText(2), QString("Year:3"));
        QCOMPARE(bar->maximum(), 10);
        QCOMPARE(bar->value(), 5);
        d.ui.SetStatus(0, "busy");
        // Entering a line clears the first three panels and the bar.
        d.enter("1");
        QCOMPARE(d.console->statusText(0), QString());
        QCOMPARE(d.console->statusText(2), QString());
        // A value below the minimum is what QProgressBar::reset leaves, so the bar was reset, not
        // merely set to zero.
        QVERIFY(bar->value() < bar->minimum());
    }

    // The file-name hook returns the path only for a save dialog with the "txt" suffix; any other
    // dialog gets an empty name. The question hook records text only when a No button is offered.
    // The first save finds no file and must not ask. The second finds console.txt and asks to
    // overwrite. No keeps the old content, and Yes writes the new line.
    void saveAsAsksBeforeOverwriting() {
        Desk d;
        const QString path = dir_.filePath("console.txt");
        QString question;
        Answer answer = Answer::No;
        TestDialogHooks().fileName = [&](bool save, const QString&, const QString& suffix) {
            return save && suffix == "txt" ? path : QString();
        };
        TestDialogHooks().question = [&](const QString& text, bool withNo) {
            question = withNo ? text : QString();
            return answer;
        };
        d.enter("z <- 4");
        d.find<QAction>("AcSaveAs")->trigger();
        QVERIFY(question.isEmpty());
        // Reads the file again on each call and returns an empty string when it cannot be opened,
        // so each check sees what the latest save left.
        auto content = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
        };
        QVERIFY(content().startsWith(QString(52, '*')));
        QVERIFY(content().contains(">z <- 4\n"));
        d.enter("w <- 5");
        d.find<QAction>("AcSaveAs")->trigger();
        QCOMPARE(question, QString("Overwrite console.txt?"));
        QVERIFY(!content().contains(">w <- 5"));
        answer = Answer::Yes;
        d.find<QAction>("AcSaveAs")->trigger();
        QVERIFY(content().contains(">w <- 5"));
    }

    // The menus and actions are looked up once, before the switch. The checks then show that
    // language() retitles widgets that already exist, not only ones built later. The uppercase
    // "EN" switches back just as well.
    void languageSwitchesOpenWindows() {
        Desk d;
        auto* file = d.find<QMenu>("File1");
        auto* source = d.find<QAction>("AcSourceCode");
        auto* saveConf = d.find<QAction>("AcSaveConf");
        auto* window = d.find<QMenu>("Window1");
        QVERIFY(file && source && saveConf && window);
        QCOMPARE(file->title(), QString("&File"));
        d.enter("language(\"es\")");
        QCOMPARE(file->title(), QString("&Archivo"));
        QCOMPARE(source->text(), QString("Ejecutar archivo..."));
        QCOMPARE(source->statusTip(), QString("Ejecuta un archivo."));
        QCOMPARE(saveConf->text(), QString::fromUtf8("Guardar posición ventanas"));
        QCOMPARE(window->title(), QString("&Ventana"));
        d.enter("nosuch");
        // The interpreter's own error wording follows the language too, not only the window texts.
        QVERIFY(d.text().contains(QString::fromUtf8("Variable [nosuch] no existe")));
        d.enter("language(\"EN\")");
        QCOMPARE(file->title(), QString("&File"));
        QCOMPARE(source->text(), QString("Source Code..."));
        QCOMPARE(window->title(), QString("&Window"));
    }

    // language.get writes the catalogue to lang.ini in the current folder, which is dir_. For
    // Form1 and Form2, each "key=value" list in order must equal the one loaded by LoadBuiltIn(1),
    // so a missing, extra or reordered entry fails.
    void extractedWindowsMatchTheCatalogue() {
        Desk d;
        d.enter("language.get(\"lang.ini\")");
        Catalogue written, builtIn;
        QVERIFY(written.LoadFile(dir_.filePath("lang.ini").toStdString()));
        QVERIFY(builtIn.LoadBuiltIn(1));
        for (const char* form : {"Form1", "Form2"}) {
            auto entries = [&](const Catalogue& c) {
                QStringList out;
                for (const auto& section : c.sections())
                    if (section.name == form)
                        for (const auto& e : section.entries)
                            out << QString::fromLatin1(e.key + "=" + e.value);
                return out;
            };
            QCOMPARE(entries(written), entries(builtIn));
        }
    }

    // SaveConfig writes to the file ZARN_CONFIG names. The keys checked include the first
    // sub-window's geometry and HelpOnLine=1 for the checked hint action, and lines end in CRLF.
    // After changing the geometry and unchecking the action, LoadConfig must restore both.
    void settingsRoundTrip() {
        Desk d;
        // value(0) gives null when the area has no sub-window, and the QVERIFY below catches that.
        QMdiSubWindow* sub = d.frame.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        sub->setGeometry(10, 20, 500, 300);
        d.find<QAction>("AcHintSintax")->setChecked(true);
        QVERIFY(d.console->hintPanelVisible());
        QVERIFY(d.frame.SaveConfig());
        QFile file(qEnvironmentVariable("ZARN_CONFIG"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString ini = QString::fromLatin1(file.readAll());
        for (const char* expected : {"[Language]", "Language=EN", "[Main]", "[Zarn]", "Left=10", "Top=20",
                                     "Width=500", "Height=300", "State=0", "HelpOnLine=1"})
            QVERIFY2(ini.contains(expected), expected);
        QVERIFY(ini.contains("\r\n"));

        sub->setGeometry(40, 40, 200, 200);
        d.find<QAction>("AcHintSintax")->setChecked(false);
        QVERIFY(d.frame.LoadConfig());
        QCOMPARE(sub->geometry(), QRect(10, 20, 500, 300));
        QVERIFY(d.console->hintPanelVisible());
    }

    // The second Desk saves a 1800×12 strip into Default.ini, and the file outlives that Desk
    // because cleanup removes it only after the test. The third Desk loads it and must raise the
    // height to at least kMinRestoredHeight and keep the width within the MDI viewport.
    void placementsComeBackWithinTheScreenAndUsable() {
        // With no saved placement the frame takes most of the screen.
        {
            Desk d;
            const QRect screen = d.frame.screen()->availableGeometry();
            QVERIFY(d.frame.width() >= screen.width() * 8 / 10);
            QVERIFY(d.frame.height() >= screen.height() * 8 / 10);
            QVERIFY(screen.contains(d.frame.geometry()));
        }
        // A console saved as a thin strip (as tiling with many windows leaves
        // it) comes back at a usable size, inside the frame's area.
        {
            Desk d;
            QMdiSubWindow* sub = d.frame.mdiArea()->subWindowList().value(0);
            sub->setGeometry(0, 0, 1800, 12);
            QVERIFY(d.frame.SaveConfig());
        }
        Desk d;
        QMdiSubWindow* sub = d.frame.mdiArea()->subWindowList().value(0);
        QCoreApplication::processEvents();
        QVERIFY(d.frame.LoadConfig());
        QVERIFY(sub->height() >= kMinRestoredHeight);
        QVERIFY(sub->width() <= d.frame.mdiArea()->viewport()->width());
    }

    // Traced cases with a least size of 360×240. A 1800×12 strip is raised to 240 high and cut to
    // the 1000 width. The rectangle at 900,650 sized 400×300 moves to 1000-400=600 and
    // 700-300=400. A negative origin moves to 0,0. Bounds smaller than the least size win
    // outright. Empty bounds keep the position and raise only the size.
    void fitPlacement() {
        const QSize least(360, 240);
        const struct {
            QRect wanted, bounds, fitted;
        } cases[] = {
            {{10, 20, 500, 300}, {0, 0, 1000, 700}, {10, 20, 500, 300}},     // fits: unchanged
            {{0, 0, 1800, 12}, {0, 0, 1000, 700}, {0, 0, 1000, 240}},        // a strip: the minimum, cut to the bounds
            {{900, 650, 400, 300}, {0, 0, 1000, 700}, {600, 400, 400, 300}}, // past the edge: moved in
            {{-50, -80, 400, 300}, {0, 0, 1000, 700}, {0, 0, 400, 300}},
            {{10, 10, 100, 100}, {0, 0, 300, 200}, {0, 0, 300, 200}},        // bounds smaller than the minimum
            {{5000, 5000, 20, 20}, {}, {5000, 5000, 360, 240}},              // unknown bounds: size only
        };
        for (const auto& c : cases) QCOMPARE(FitPlacement(c.wanted, c.bounds, least), c.fitted);
    }

    // Cleanup deleted Default.ini, so the load fails. The message names the file from ZARN_CONFIG
    // and contains 137.
    void loadConfigWithoutFileSays137() {
        Desk d;
        QString shown;
        TestDialogHooks().message = [&](const QString& text) { shown = text; };
        QVERIFY(!d.frame.LoadConfig());
        QVERIFY(shown.contains("137"));
        QVERIFY(shown.contains("Default.ini"));
    }

    // Menu commands write a call on the input line without running it, and Escape clears each one
    // before the next. A path with a space is kept as it is inside the quotes.
    void menuCommandsWriteCalls() {
        Desk d;
        QString chosen = "/data/my maps/run.zarn";
        QString shown;
        TestDialogHooks().fileName = [&](bool, const QString&, const QString&) { return chosen; };
        TestDialogHooks().directory = [&](const QString&) { return QString("/data/maps"); };
        TestDialogHooks().message = [&](const QString& text) { shown = text; };

        d.find<QAction>("AcSourceCode")->trigger();
        QCOMPARE(d.lastLine(), QString(">source(\"/data/my maps/run.zarn\")"));
        d.key(Qt::Key_Escape);
        d.find<QAction>("AcSelectDirectory")->trigger();
        QCOMPARE(d.lastLine(), QString(">setwd(\"/data/maps\")"));
        d.key(Qt::Key_Escape);

        // A name that would end the literal early is refused, nothing is written.
        chosen = "/data/a\"); rm.all(); (\".zws";
        d.find<QAction>("AcLoadWorkspace")->trigger();
        QCOMPARE(d.lastLine(), QString(">"));
        // The refusal is reported through the message hook with 131.
        QVERIFY(shown.contains("131"));

        // A .txt file has no matching function, so nothing is written. ".ZWS" matches in any case.
        // The relative name comes back as a full path under the current folder, which is dir_.
        d.console->OpenFile("notes.txt");
        QCOMPARE(d.lastLine(), QString(">"));
        d.console->OpenFile("state.ZWS");
        QCOMPARE(d.lastLine(), ">load.workspace(\"" + dir_.filePath("state.ZWS") + "\")");
        // A file dropped on the frame is written the same way; nothing runs.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dir_.filePath("drop.zarn"))});
        // The frame must accept the drag of a local file URL before the drop is sent.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d.frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d.frame, &drop);
        QCOMPARE(d.lastLine(), ">source(\"" + dir_.filePath("drop.zarn") + "\")");
    }

    // KeepAlive is true until Ctrl+Q. The call right after the key returns false and the one after
    // that true again, so a single reading consumes the stop request. The input line is left
    // untouched.
    void ctrlQAsksLongWorkToStop() {
        Desk d;
        QVERIFY(d.ui.KeepAlive());
        d.key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!d.ui.KeepAlive());
        QVERIFY(d.ui.KeepAlive());
        QCOMPARE(d.lastLine(), QString(">"));
    }

    // The question hook counts every question and answers only "Exit?" with the chosen answer.
    // Cancel makes close() return false and keeps the frame shown.
    void closingAsksAndQuitCloses() {
        Desk d;
        int asked = 0;
        Answer answer = Answer::Cancel;
        TestDialogHooks().question = [&](const QString& text, bool) {
            ++asked;
            return text == "Exit?" ? answer : Answer::Cancel;
        };
        QVERIFY(!d.frame.close());
        QCOMPARE(asked, 1);
        QVERIFY(d.frame.isVisible());

        // With a model loaded the close unloads it first and is refused.
        d.console->SetModelLoaded("kelvland");
        // Status panel 3 names the loaded model.
        QCOMPARE(d.console->statusText(3), QString("Model [ kelvland ] load"));
        answer = Answer::Yes;
        QVERIFY(!d.frame.close());
        // The close runs library() on the console and then shows a fresh prompt.
        QVERIFY(d.text().contains(">library()"));
        QCOMPARE(d.lastLine(), QString(">"));
        d.console->SetModelLoaded({});

        // Exit writes quit() and closes; refused, a new prompt follows.
        answer = Answer::Cancel;
        // Exit writes and runs quit() as a console line. With Cancel the frame stays, and the text
        // ends with the echoed call followed by a new prompt.
        d.find<QAction>("AcExit")->trigger();
        QVERIFY(d.frame.isVisible());
        QVERIFY(d.text().endsWith(">quit()\n>"));
        // Yes is set so a question would close the frame. asked staying 0 then proves quit(FALSE)
        // never asked.
        answer = Answer::Yes;

        // quit(FALSE) ends without asking.
        asked = 0;
        d.enter("quit(FALSE)");
        // QTRY_VERIFY polls until the frame is hidden or the timeout passes.
        QTRY_VERIFY(!d.frame.isVisible());
        QCOMPARE(asked, 0);
    }

    // quit() with no argument asks exactly once, and Cancel keeps the frame shown.
    void quitWithConfirmationAsks() {
        Desk d;
        int asked = 0;
        TestDialogHooks().question = [&](const QString&, bool) {
            ++asked;
            return Answer::Cancel;
        };
        d.enter("quit()");
        QTRY_COMPARE(asked, 1);
        QVERIFY(d.frame.isVisible());
    }
};

// The texts and layouts the windows compose, checked without widgets.
class ConsoleTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Backslashes and spaces pass through unchanged. A double quote, a line break or an empty path
    // refuses the command. A Latin-1 letter is accepted and a CJK ideograph is refused.
    void commandWithPath() {
        const struct {
            const char* path;
            const char* command;  // null: refused
        } cases[] = {
            {"/home/ana/run.zarn", ">source(\"/home/ana/run.zarn\")"},
            {"C:\\maps\\a b.zarn", ">source(\"C:\\maps\\a b.zarn\")"},
            {"/x/\"quoted\".zarn", nullptr},
            {"/x/line\nbreak.zarn", nullptr},
            {"", nullptr},
        };
        for (const auto& c : cases) {
            const auto got = CommandWithPath("source", QString::fromUtf8(c.path));
            // has_value must match whether the case gives an expected command. The text is
            // compared only when there is one.
            QCOMPARE(got.has_value(), c.command != nullptr);
            if (got) QCOMPARE(*got, QString(c.command));
        }
        QVERIFY(CommandWithPath("source", QString::fromUtf8("/tmp/ca\u00f1a.zarn")).has_value());
        QVERIFY(!CommandWithPath("source", QString::fromUtf8("/tmp/\u4e2d.zarn")).has_value());
    }

    // The extension is matched in any case. "zarn" maps to source, "zws" to load.workspace, and
    // anything else to an empty string, which OpenFile takes as nothing to write.
    void functionForFile() {
        QCOMPARE(FunctionForFile("a.zarn"), QString("source"));
        QCOMPARE(FunctionForFile("A.ZARN"), QString("source"));
        QCOMPARE(FunctionForFile("w.Zws"), QString("load.workspace"));
        QCOMPARE(FunctionForFile("w.txt"), QString());
    }

    // Pairs separated by "|" become Qt filters joined by ";;". A description without its pattern
    // in parentheses gets one added, so "Texto|*.txt" gives "Texto (*.txt)".
    void dialogFilter() {
        QCOMPARE(DialogFilter("Zarn files (*.zarn)|*.zarn|All files (*.*)|*.*"),
                 QString("Zarn files (*.zarn);;All files (*.*)"));
        QCOMPARE(DialogFilter("Texto|*.txt"), QString("Texto (*.txt)"));
    }

    // Traced cases. Reaching exactly kConsoleMaxChars still gives 0. At max+10, the surplus brings
    // the total down to kConsoleKeptChars: (max-10+20)-kept = max+10-kept. When the second
    // argument alone reaches the bound, the whole first amount goes: 10 for 10 and max for max.
    void surplus() {
        QCOMPARE(SurplusChars(100, 50), 0);
        QCOMPARE(SurplusChars(kConsoleMaxChars - 20, 20), 0);
        // Past the bound the console comes down to what it keeps.
        QCOMPARE(SurplusChars(kConsoleMaxChars - 10, 20), kConsoleMaxChars + 10 - kConsoleKeptChars);
        QCOMPARE(SurplusChars(10, kConsoleMaxChars), 10);
        QCOMPARE(SurplusChars(kConsoleMaxChars, kConsoleMaxChars), kConsoleMaxChars);
    }

    // Three horizontal tiles in 300×100 are 100/3=33 high each, and the last one reaches row 99,
    // so it takes the remainder. Two vertical tiles split at x=150. A count of 0 gives no
    // rectangles. With 100×20 icons in a 250-wide area, two fit per row starting from the bottom
    // left at y=80, and the third wraps upward to y=60.
    void tiles() {
        const QList<QRect> h = TileRects(QRect(0, 0, 300, 100), 3, true);
        QCOMPARE(h.size(), 3);
        QCOMPARE(h[0], QRect(0, 0, 300, 33));
        QCOMPARE(h[2].bottom(), 99);
        const QList<QRect> v = TileRects(QRect(0, 0, 300, 100), 2, false);
        QCOMPARE(v[1], QRect(150, 0, 150, 100));
        QVERIFY(TileRects(QRect(0, 0, 300, 100), 0, true).isEmpty());
        const QList<QRect> icons = IconRects(QRect(0, 0, 250, 100), 3, QSize(100, 20));
        QCOMPARE(icons[0].topLeft(), QPoint(0, 80));
        QCOMPARE(icons[2].topLeft(), QPoint(0, 60));
    }
};

ZARN_UI_TEST(ConsoleTextTest)
ZARN_UI_TEST(ConsoleTest)

#include "console_test.moc"
