// syntax_hint_list_test.cpp: the console's syntax hints as the user meets
// them: the name list following the tables, Tab completion, bracket marks and
// call hints.
#include <QAbstractItemModel>
#include <QListView>
#include <QTemporaryDir>

#include "desk.h"
#include "interp/function_table.h"
#include "ui/syntax_hint_list.h"
#include "ui_test.h"

using namespace zarn;
using zarn::uitest::Desk;

namespace {

// Every list entry as "text/f" or "text/v", drawn red or blue.
QStringList ListShown(Desk& d) {
    QStringList out;
    const QAbstractItemModel* model = d.find<QListView>("LbSintax")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex i = model->index(row, 0);
        // The foreground colour sets the suffix: red gives "/f" and blue gives "/v". Any other
        // colour gives "/?", so a check that expects "/f" or "/v" fails on such an entry.
        const QColor c = model->data(i, Qt::ForegroundRole).value<QColor>();
        out << model->data(i).toString() + (c == QColor(Qt::red) ? "/f" : c == QColor(Qt::blue) ? "/v" : "/?");
    }
    return out;
}

QString Selected(Desk& d) {
    const QModelIndex i = d.find<QListView>("LbSintax")->currentIndex();
    // Gives the text of the list's current row, or an empty string when no row is current.
    return i.isValid() ? i.data().toString() : QString();
}

// Counts from the start of the caret's line and subtracts one so that the ">" prompt does not
// count. With ">seq()" and the caret after "(", positionInBlock is 5 and this returns 4.
int Caret(Desk& d) { return d.edit()->textCursor().positionInBlock() - 1; }

}  // namespace

class SyntaxHintListTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set before any Desk is built. The settings path points into the temporary folder, which
        // lives as long as the test object.
        qputenv("ZARN_CONFIG", dir_.filePath("Default.ini").toUtf8());
    }

    void listFollowsFunctionsAndVariables() {
        Desk d;
        const QStringList start = ListShown(d);
        QVERIFY(start.contains("seq()/f"));
        QVERIFY(start.contains("set.seed()/f"));
        // Before anything is entered, the list holds one entry per function table entry and no
        // variables.
        QCOMPARE(start.size(), int(d.ctx.functions->Entries().size()));
        d.enter("x1 <- 5");
        d.enter("y <- 2");
        QVERIFY(ListShown(d).contains("x1/v"));
        // rm drops only the named variable, so y must still be listed afterwards.
        d.enter("rm(x1)");
        QVERIFY(!ListShown(d).contains("x1/v"));
        QVERIFY(ListShown(d).contains("y/v"));
        d.enter("sq <- function(a) { a * a }");
        // A function defined at the console is listed as a function, with "()" and in red, not as
        // a variable.
        QVERIFY(ListShown(d).contains("sq()/f"));
        // rm.all() must clear every "/v" entry but keep the built-in functions.
        d.enter("rm.all()");
        const QStringList after = ListShown(d);
        QVERIFY(!after.contains("y/v"));
        QVERIFY(std::none_of(after.begin(), after.end(), [](const QString& e) { return e.endsWith("/v"); }));
        QVERIFY(after.contains("seq()/f"));
        // The list is sorted without regard to case.
        for (int i = 1; i < after.size(); ++i) QVERIFY(after[i - 1].compare(after[i], Qt::CaseInsensitive) <= 0);
    }

    void tabCompletesCyclesAndResets() {
        Desk d;
        d.type("se");
        // Typing a prefix selects the first entry that starts with it, here seq() before
        // set.seed().
        QCOMPARE(Selected(d), QString("seq()"));
        d.key(Qt::Key_Tab);
        QCOMPARE(d.lastLine(), QString(">seq()"));
        QCOMPARE(Caret(d), 4);  // between the brackets
        // A second Tab replaces the previous completion with the next entry that has the same
        // prefix. For ">set.seed()" the caret is then at 10 - 1 = 9, again inside the brackets.
        d.key(Qt::Key_Tab);
        QCOMPARE(d.lastLine(), QString(">set.seed()"));
        QCOMPARE(Caret(d), 9);
        // Any other key ends the cycle: typing goes on inside the brackets.
        d.type("1");
        QCOMPARE(d.lastLine(), QString(">set.seed(1)"));
        d.key(Qt::Key_Tab);
        QCOMPARE(d.lastLine(), QString(">set.seed(1)"));  // "1" starts no name
        // A double click inserts the entry at the caret.
        d.key(Qt::Key_End);
        d.type(" + ");
        auto* list = d.find<QListView>("LbSintax");
        // If "sum()" is absent, match returns an empty list and value(0) gives an invalid index,
        // which the QVERIFY below reports.
        const QModelIndex sum = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "sum()").value(0);
        QVERIFY(sum.isValid());
        // Emitting the signal directly stands in for a mouse double click on that row.
        Q_EMIT list->doubleClicked(sum);
        QCOMPARE(d.lastLine(), QString(">set.seed(1) + sum()"));
    }

    void bracketsAndCallHints() {
        Desk d;
        d.type("seq(1, by = 2");
        // While a call is open, the panel shows the function's description and its signature, with
        // the argument being typed in bold and with its default.
        QCOMPARE(d.console->HintPanelText(),
                 QString("Generate regular sequences\nfunction ( from, to, <b>by= 1.000000</b>)"));
        d.type(")");
        // The closing bracket ends the call, so the panel empties.
        QVERIFY(d.console->HintPanelText().isEmpty());
        d.key(Qt::Key_Home);
        d.key(Qt::Key_Right);
        d.key(Qt::Key_Right);
        d.key(Qt::Key_Right);
        // Offsets leave out the prompt, as Caret does. In "seq(1, by = 2)" the open bracket is at
        // 3 and its partner at 13. With true, the call gives the matched pair.
        QCOMPARE(d.console->MarkedBrackets(true), (QList<int>{3, 13}));
        d.key(Qt::Key_End);
        d.type(" + c(\")\"");
        d.key(Qt::Key_Left);
        d.key(Qt::Key_Left);
        // Three Lefts from the end of "seq(1, by = 2) + c(\")\"" put the caret right after the
        // open bracket of c(.
        d.key(Qt::Key_Left);
        // The bracket in the string literal is not a match for the open one.
        QCOMPARE(d.console->MarkedBrackets(true), QList<int>{});
        d.key(Qt::Key_Left);
        // With false, the call gives the unmatched bracket: the "(" of c( at offset 18, since the
        // only ")" after it sits inside the string.
        QCOMPARE(d.console->MarkedBrackets(false), QList<int>{18});
        d.key(Qt::Key_End);
        d.type(", nosuch(");
        // A name that is not in the function table gets a message in place of a signature.
        QCOMPARE(d.console->HintPanelText(), QString("Function [ nosuch ] does not exist"));
        // Return runs the line. Afterwards neither set of bracket marks nor any hint may remain.
        d.key(Qt::Key_Return);
        QVERIFY(d.console->MarkedBrackets(true).isEmpty() && d.console->MarkedBrackets(false).isEmpty());
        QVERIFY(d.console->HintPanelText().isEmpty());
    }
};

ZARN_UI_TEST(SyntaxHintListTest)

#include "syntax_hint_list_test.moc"
