// help_test.cpp: window tests of the Help menu: F1 opens the page of the
// function under the caret (in Spanish for a Spanish user), the links between
// pages work, the search field filters the page list, About names the version.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "desk.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/main_frame.h"
#include "ui_test.h"

using namespace zarn;
using zarn::uitest::Desk;

namespace {

// The caret on the input line, `back` characters before its end.
void CaretBack(Desk& d, int back) {
    QTextCursor c = d.edit()->textCursor();
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, back);
    d.edit()->setTextCursor(c);
}

// Clicks a link where the browser draws its text.
void ClickLink(QTextBrowser* b, const QString& text) {
    const QTextCursor found = b->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor inside(b->document());
    inside.setPosition(found.selectionStart() + 2);
    b->setTextCursor(inside);
    b->ensureCursorVisible();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->cursorRect(inside).center());
}

QString PageOf(const HelpWindow& help) { return help.currentPage().path().section("/manual/", 1); }

QStringList Listed(const HelpWindow& help) {
    QStringList out;
    for (int i = 0; i < help.pageList()->count(); ++i) out << help.pageList()->item(i)->data(Qt::UserRole).toString();
    return out;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT
    zarn::uitest::DeskFolder dir_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.Enter()); }
    void cleanupTestCase() { dir_.Leave(); }
    void cleanup() { dir_.AfterTest(); }

    void nameUnderTheCaret_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("name");
        QTest::newRow("inside") << "x <- autocor.mg(m)" << 9 << "autocor.mg";
        QTest::newRow("just after") << "seq" << 3 << "seq";
        QTest::newRow("at the start") << "frags(m, 10)" << 0 << "frags";
        QTest::newRow("sentence stop") << "see rm." << 7 << "rm";
        QTest::newRow("on a blank") << "a  b" << 2 << "";
        QTest::newRow("caret past the end") << "sum" << 99 << "sum";
    }
    void nameUnderTheCaret() {
        QFETCH(QString, line);
        QFETCH(int, caret);
        QFETCH(QString, name);
        QCOMPARE(NameAt(line, caret), name);
    }

    void f1OpensThePageOfTheFunctionUnderTheCaret() {
        Desk d;
        // F1 is a shortcut of the frame: it acts while the frame is the active window.
        d.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.frame));
        d.type("x <- seq(1, 5)");
        CaretBack(d, 8);  // on "seq"
        d.key(Qt::Key_F1);
        HelpWindow* help = d.frame.helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(PageOf(*help), QString("reference/seq.md"));
        QVERIFY(help->browser()->toPlainText().contains("seq(from, to, by = 1)"));
        // The statement being typed is left as it was.
        QCOMPARE(d.console->InputText(), QString("x <- seq(1, 5)"));

        // A word that is no function opens the index, searched for the word.
        d.enter("");
        d.type("zzz");
        d.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.frame));
        d.key(Qt::Key_F1);
        QCOMPARE(PageOf(*help), QString("reference/README.md"));
        QCOMPARE(help->searchField()->text(), QString("zzz"));
    }

    void spanishUsersReadSpanishPages() {
        Desk d;
        d.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.frame));
        d.enter("language(\"es\")");
        d.type("frags");
        d.key(Qt::Key_F1);
        HelpWindow* help = d.frame.helpWindow();
        QVERIFY(help);
        QCOMPARE(PageOf(*help), QString("es/reference/frags.md"));
        QVERIFY(help->browser()->toPlainText().contains("Parámetro"));
        d.frame.ShowManual();
        QCOMPARE(PageOf(*help), QString("es/README.md"));
        // A page without a Spanish twin stays English.
        const QStringList listed = Listed(*help);
        QVERIFY(listed.contains("es/reference/seq.md"));
        QVERIFY(listed.contains("getting-started.md"));
        QVERIFY(!listed.contains("reference/seq.md"));
        d.enter("");
        d.enter("language(\"en\")");
        d.type("frags");
        d.frame.ShowFunctionHelp();
        QCOMPARE(PageOf(*help), QString("reference/frags.md"));
    }

    void aLinkOpensItsPage() {
        Desk d;
        d.find<QAction>("AcManual")->trigger();
        HelpWindow* help = d.frame.helpWindow();
        QVERIFY(help);
        QCOMPARE(PageOf(*help), QString("README.md"));
        QTextBrowser* b = help->browser();
        ClickLink(b, "Landscape metrics");
        QTRY_COMPARE(PageOf(*help), QString("metrics.md"));
        QVERIFY(b->toPlainText().contains("CONTAG"));
        // The list follows the page the link opened.
        QVERIFY(help->pageList()->currentItem());
        QCOMPARE(help->pageList()->currentItem()->data(Qt::UserRole).toString(), QString("metrics.md"));
        // Back returns to the page the link was on.
        auto* back = help->findChild<QToolButton*>("HelpBack");
        QVERIFY(back && back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(PageOf(*help), QString("README.md"));
        // A Spanish page links to the English one beside it.
        b->setSource(QUrl("qrc:/manual/es/reference/seq.md"));
        ClickLink(b, "página en inglés");
        QTRY_COMPARE(PageOf(*help), QString("reference/seq.md"));
        QVERIFY(b->toPlainText().contains("Examples"));
    }

    void searchFiltersThePages() {
        Desk d;
        d.frame.ShowManual();
        HelpWindow* help = d.frame.helpWindow();
        const QStringList all = Listed(*help);
        QVERIFY(all.contains("reference/seq.md"));
        QVERIFY(all.contains("getting-started.md"));
        // Every English page once, no Spanish twin beside it.
        QVERIFY(!all.contains("es/reference/seq.md"));
        QTest::keyClicks(help->searchField(), "moran");
        const QStringList found = Listed(*help);
        QVERIFY(found.contains("autocorrelation.md"));
        QVERIFY(found.contains("reference/autocor.mg.md"));
        QVERIFY(!found.contains("reference/seq.md"));
        QVERIFY(found.size() < all.size());
        // Words are all required, in any case.
        help->searchField()->setText("MORAN permutation");
        QVERIFY(Listed(*help).contains("autocorrelation.md"));
        help->searchField()->setText("qqxqq");
        QCOMPARE(help->pageList()->count(), 0);
        help->searchField()->clear();
        QCOMPARE(Listed(*help), all);
        // Choosing a listed page shows it.
        help->pageList()->setCurrentRow(int(all.indexOf("patterns.md")));
        QCOMPARE(PageOf(*help), QString("patterns.md"));
    }

    void aboutNamesVersionAndBuildDate() {
        Desk d;
        QString shown;
        TestDialogHooks().message = [&](const QString& text) { shown = text; };
        d.find<QAction>("AcAbout")->trigger();
        QVERIFY(shown.contains("version " ZARN_TEST_VERSION));
        QVERIFY(shown.contains(QRegularExpression("Built: \\d{4}-\\d\\d-\\d\\d")));
    }
};

ZARN_UI_TEST(HelpTest)
#include "help_test.moc"
