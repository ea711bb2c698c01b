// tamur_dialogs_test.cpp: window tests of Tamur's species and disturbance
// dialogs, driven through species.edit and disturbance.edit at the console
// with the plug-in loaded: what OK returns is what species() and
// disturbance() make from the same values, Cancel returns nothing, a field
// that is no number keeps the dialog open, the fields follow their rules and
// the captions follow the model's language.
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "desk.h"
#include "ui_test.h"
#include "values/list.h"

using namespace zarn;

namespace {

struct TamurDesk : uitest::Desk {
    // Loads the plug-in first, so that species, disturbance and their .edit functions exist at the
    // console.
    TamurDesk() { run("library(tamur)"); }
    // Returns whatever ExecuteLine returns. The tests wrap it in QVERIFY only where the line must
    // succeed, and not where a dialog is cancelled.
    bool run(const QString& line) { return console->ExecuteLine(line); }
    // The global named `name`, taken as a List. The tests check the pointer before use where the
    // variable may be absent.
    const List* list(const char* name) { return AsList(ctx.globals->Find(name)); }
};

// Runs `script` on the dialog named `name` as soon as it is the modal window.
void WhenOpen(const char* name, std::function<void(QDialog*)> script) {
    // The edit call runs the dialog modally inside run(), so the test cannot reach it directly.
    // This timer polls every 20 ms from the dialog's own event loop, and WhenOpen must be called
    // before run().
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, script] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks that find no modal window, or a different one such as a message box, do nothing,
        // and polling continues.
        if (!dialog || dialog->objectName() != name) return;
        timer->stop();
        // The timer is stopped and scheduled for deletion before the script runs. The script may
        // start nested modal loops, and later ticks must not run it a second time. The timer has
        // no parent, so deleteLater is what frees it.
        timer->deleteLater();
        script(dialog);
    });
    timer->start();
}

template <class W>
W* Child(QDialog* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    // A missing child aborts the whole run with its name, rather than letting a null pointer be
    // used.
    if (!w) qFatal("no %s in the dialog", name);
    return w;
}

void Click(QDialog* dialog, const char* name) { Child<QPushButton>(dialog, name)->click(); }
void Type(QDialog* dialog, const char* name, const QString& text) { Child<QLineEdit>(dialog, name)->setText(text); }
// A field edited and left, as the user tabs out of it.
void Leave(QDialog* dialog, const char* name, const QString& text) {
    auto* field = Child<QLineEdit>(dialog, name);
    field->setText(text);
    // setText alone does not emit editingFinished. The dialog's checks that run on leaving a
    // field, such as the order of the limits or the size of the grids, only happen on this signal.
    Q_EMIT field->editingFinished();
}
void Choose(QDialog* dialog, const char* name, const QString& entry) {
    auto* box = Child<QComboBox>(dialog, name);
    // findText gives -1 for an entry that is not in the box, which leaves the box with no
    // selection.
    box->setCurrentIndex(box->findText(entry));
}

// A cell of either kind of matrix, numbers in full.
QString Cell(const MatrixBase* m, int32_t r, int32_t c) {
    // Numbers are printed with 17 significant digits, so any difference between two doubles shows
    // up in the text compared. Text matrices are compared as stored.
    return IsMatrix(m) ? QString::number(GetValue(m, r, c), 'g', 17) : QString::fromStdString(GetText(m, r, c));
}

// Two lists hold the same fields in the same order, of the same kinds, shapes
// and cells; column names too, except for the fields listed.
QString Difference(const List& got, const List& want, std::initializer_list<const char*> namesMayDiffer = {}) {
    // Returns an empty string when the lists agree; otherwise it describes the first difference,
    // which QCOMPARE against QString() then prints. Fields are numbered from 1. Per field, the
    // check order is name, kind, shape, cells and then column names.
    if (got.FieldCount() != want.FieldCount())
        return QString("%1 fields, expected %2").arg(got.FieldCount()).arg(want.FieldCount());
    for (int32_t i = 1; i <= got.FieldCount(); ++i) {
        const QString name = QString::fromStdString(got.GetFieldName(i));
        if (got.GetFieldName(i) != want.GetFieldName(i)) return QString("field %1 is %2").arg(i).arg(name);
        const MatrixBase* g = got.GetField(i);
        const MatrixBase* w = want.GetField(i);
        if (IsMatrix(g) != IsMatrix(w)) return name + ": kind";
        if (g->rows() != w->rows() || g->cols() != w->cols())
            return QString("%1: %2 x %3, expected %4 x %5").arg(name).arg(g->rows()).arg(g->cols()).arg(w->rows()).arg(w->cols());
        for (int32_t r = 1; r <= g->rows(); ++r)
            for (int32_t c = 1; c <= g->cols(); ++c)
                if (Cell(g, r, c) != Cell(w, r, c))
                    return QString("%1[%2,%3]: %4, expected %5").arg(name).arg(r).arg(c).arg(Cell(g, r, c), Cell(w, r, c));
        bool mayDiffer = false;
        // Column names are skipped for fields named in namesMayDiffer. The comparison of QString
        // with const char* is made by value.
        for (const char* n : namesMayDiffer) mayDiffer |= name == n;
        for (int32_t c = 1; c <= g->cols() && !mayDiffer; ++c)
            if (g->GetColName(c) != w->GetColName(c)) return name + ": column names";
    }
    return {};
}

QString Numbers(const List& list, const char* field) {
    // All cells, row by row, joined by spaces. For limits c(10, 50, 200) this gives "10 50 200".
    const MatrixBase* m = list.GetField(list.FindField(field));
    QStringList cells;
    for (int32_t r = 1; r <= m->rows(); ++r)
        for (int32_t c = 1; c <= m->cols(); ++c) cells << Cell(m, r, c);
    return cells.join(" ");
}

// Presses OK while `field` holds `text`; gives the message shown and whether the dialog stayed open.
struct Refused {
    // Empty when no message box appeared.
    QString message;
    bool open = false;
};
Refused PressOk(QDialog* dialog) {
    Refused r;
    // Queued before the click. If OK shows a QMessageBox, the timer runs inside that box's modal
    // loop, records its text and accepts it, so that click() can return.
    QTimer::singleShot(0, [&r] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            r.message = box->text();
            box->accept();
        }
    });
    Click(dialog, "BtOk");
    // Read after the click: a dialog still visible means OK was refused.
    r.open = dialog->isVisible();
    return r;
}

// The species most tests start from. Its limits hold two values after species(), and its fuel pair
// is 5 and 20.
const char* const kOak =
    "oak <- species(name = \"oak\", fuel = c(5, 20), seedlong = 10, maxage = 60, matureage = c(12, 10), "
    "shadetol = \"high\", limits = c(10, 50, 200), col = matrix(c(0, 100, 0, 50, 200, 50), 3, 2))";

}  // namespace

class TamurDialogsTest : public QObject {
    Q_OBJECT
    uitest::DeskFolder folder_;

private Q_SLOTS:
    // Every test's desk works inside folder_, which is entered once for the whole class; AfterTest
    // runs after each test.
    void initTestCase() { QVERIFY(folder_.Enter()); }
    void cleanupTestCase() { folder_.Leave(); }
    void cleanup() { folder_.AfterTest(); }

    void speciesOkReturnsWhatSpeciesMakesFromTheSameValues() {
        TamurDesk d;
        QVERIFY(d.run(kOak));
        // `species` keeps two limits; a list may hold three.
        QVERIFY(d.run("oak$limits <- c(10, 50, 200)"));
        QStringList shown;
        // The script both records what the dialog shows when filled from oak and changes some
        // fields, so that the returned list can be checked against species() with the same values.
        WhenOpen("FormTamurEspecies", [&](QDialog* dialog) {
            // The list fills the fields: three limits untick "No Limit 3".
            shown << Child<QLineEdit>(dialog, "EditFuel")->text() << Child<QLineEdit>(dialog, "EditFuelCv")->text()
                  << Child<QComboBox>(dialog, "ComboBoxShadeTol")->currentText()
                  << Child<QLineEdit>(dialog, "EditL3")->text()
                  << QString::number(Child<QCheckBox>(dialog, "CheckBoxNoL3")->isChecked());
            Type(dialog, "EditName", "pine");
            Type(dialog, "EditMatureAge", "20");
            Type(dialog, "EditRGrowth", "1.5");
            Choose(dialog, "ComboBoxLForm", "tree");
            Choose(dialog, "ComboBoxRecr", "all");
            Choose(dialog, "ComboBoxMed", "high");
            Choose(dialog, "ComboBoxFecund", "low");
            Child<QTabWidget>(dialog, "PageControl")->setCurrentIndex(1);
            // One step up each: the expected list below holds kdisp 2.1 and wind 0.1.
            QTest::keyClick(Child<QLineEdit>(dialog, "EditKdisp"), Qt::Key_Up);
            Child<QToolButton>(dialog, "EditWindUp")->click();
            Click(dialog, "BtOk");
        });
        QVERIFY(d.run("b <- species.edit(oak)"));
        // Fuel shows as typed, while its CV shows three decimals ("20.000"). The third limit, 200,
        // shows with "No Limit 3" unticked.
        QCOMPARE(shown, QStringList({"5", "20.000", "high", "200", "0"}));
        // The dialog returns pairs where oak gave single numbers, so seedlong and maxage get a
        // second entry of 0.
        QVERIFY(d.run("c <- species(name = \"pine\", recr = \"all\", respr = \"no\", fuel = c(5, 20), "
                      "seedlong = c(10, 0), maxage = c(60, 0), matureage = c(20, 10), lform = \"tree\", "
                      "shadetol = \"high\", sdisp = \"no\", mdisp = \"high\", ldisp = \"no\", kdisp = c(2.1, 0), "
                      "limits = c(10, 50, 200), fecund = \"low\", wind = 0.1, rgrowth = c(1.5, 0), "
                      "col = matrix(c(0, 100, 0, 50, 200, 50), 3, 2))"));
        QVERIFY(d.list("b") && d.list("c"));
        // The dialog returns the third limit as well.
        QVERIFY(d.run("c$limits <- c(10, 50, 200)"));
        QCOMPARE(Difference(*d.list("b"), *d.list("c")), QString());
        QCOMPARE(Numbers(*d.list("b"), "limits"), QString("10 50 200"));
    }

    void speciesWithDefaultsAndNoThirdLimit() {
        TamurDesk d;
        QStringList shown;
        WhenOpen("FormTamurEspecies", [&](QDialog* dialog) {
            // With no list, the dialog opens on its defaults: life form shrub, fecundity med,
            // shade tolerance not chosen (index -1), "No Limit 3" ticked and L3 hidden.
            shown << Child<QComboBox>(dialog, "ComboBoxLForm")->currentText()
                  << Child<QComboBox>(dialog, "ComboBoxFecund")->currentText()
                  << QString::number(Child<QComboBox>(dialog, "ComboBoxShadeTol")->currentIndex())
                  << QString::number(Child<QCheckBox>(dialog, "CheckBoxNoL3")->isChecked())
                  << QString::number(Child<QLineEdit>(dialog, "EditL3")->isVisibleTo(dialog));
            Type(dialog, "EditName", "heather");
            Type(dialog, "EditFuel", "3");
            Type(dialog, "EditSeedLong", "4");
            Type(dialog, "EditMaxAge", "30");
            Type(dialog, "EditMatureAge", "2");
            // Shade tolerance starts unselected, so it is chosen before OK.
            Choose(dialog, "ComboBoxShadeTol", "low");
            Click(dialog, "BtOk");
        });
        QVERIFY(d.run("b <- species.edit()"));
        QCOMPARE(shown, QStringList({"shrub", "med", "-1", "1", "0"}));
        // The defaults the dialog returned match species() with these values: limits 10 and 100,
        // kdisp 2, and 0 as the second entry of each pair.
        QVERIFY(d.run("c <- species(name = \"heather\", fuel = c(3, 0), seedlong = c(4, 0), maxage = c(30, 0), "
                      "matureage = c(2, 0), shadetol = \"low\", kdisp = c(2, 0), limits = c(10, 100), "
                      "rgrowth = c(0, 0))"));
        QCOMPARE(Difference(*d.list("b"), *d.list("c")), QString());
    }

    void speciesCancelReturnsNothing() {
        TamurDesk d;
        QVERIFY(d.run(kOak));
        WhenOpen("FormTamurEspecies", [&](QDialog* dialog) {
            Type(dialog, "EditName", "changed");
            Click(dialog, "BtCancel");
        });
        // With Cancel, run's result is not checked; only the effect on the variables is.
        d.run("e <- species.edit(oak)");
        QVERIFY(!d.has("e"));
        // oak keeps its name, so typing in the dialog did not touch the list it was opened with.
        QCOMPARE(GetText(d.list("oak")->GetField(1), 1, 1), std::string("oak"));
    }

    void speciesOkKeepsTheDialogOpenOnAFaultyField() {
        TamurDesk d;
        QVERIFY(d.run(kOak));
        QList<Refused> refusals;
        QStringList pages;
        WhenOpen("FormTamurEspecies", [&](QDialog* dialog) {
            auto* pagesControl = Child<QTabWidget>(dialog, "PageControl");
            // The CV of kdisp takes any key: a text that is no number.
            QTest::keyClicks(Child<QLineEdit>(dialog, "EditKdispCv"), "x");
            refusals << PressOk(dialog);
            // After a refusal, the dialog switches to the tab with the faulty field: Dispersal for
            // the CV of kdisp, and General for matureage even though tab 1 was showing.
            pages << pagesControl->currentWidget()->objectName();
            Type(dialog, "EditKdispCv", "0");
            Type(dialog, "EditMatureAge", "50");
            // matureage 50 above maxage 40 breaks the rule matureage <= maxage given in the second
            // message.
            Type(dialog, "EditMaxAge", "40");
            pagesControl->setCurrentIndex(1);
            refusals << PressOk(dialog);
            pages << pagesControl->currentWidget()->objectName();
            Type(dialog, "EditName", "");
            refusals << PressOk(dialog);
            // Cancel closes the dialog, so that run() returns.
            Click(dialog, "BtCancel");
        });
        d.run("e <- species.edit(oak)");
        QVERIFY(!d.has("e"));
        QCOMPARE(refusals.size(), 3);
        for (const Refused& r : refusals) QVERIFY(r.open);
        QCOMPARE(refusals[0].message, QString("Value not allowed for the parameter: CV.\n"
                                              "Values allowed: a number, with \".\" for decimals."));
        QCOMPARE(refusals[1].message,
                 QString("Value not allowed for the parameter: matureage.\nValues allowed: (matureage<= maxage)."));
        QCOMPARE(refusals[2].message, QString("The field [ Name ] cannot be null."));
        QCOMPARE(pages, QStringList({"TabDispersal", "TabGeneral"}));
    }

    void speciesFieldsFilterKeysAndKeepLimitsInOrder() {
        TamurDesk d;
        QStringList seen;
        int points = 0, curves = 0;
        WhenOpen("FormTamurEspecies", [&](QDialog* dialog) {
            // Typed keys pass the fields' filters. "a.7" leaves "7" in the fuel field, "1a.5"
            // leaves "1.5" in the CV field, and the name takes "q, 1" as typed.
            QTest::keyClicks(Child<QLineEdit>(dialog, "EditFuel"), "a.7");
            Type(dialog, "EditFuelCv", "");
            QTest::keyClicks(Child<QLineEdit>(dialog, "EditFuelCv"), "1a.5");
            QTest::keyClicks(Child<QLineEdit>(dialog, "EditName"), "q, 1");
            seen << Child<QLineEdit>(dialog, "EditFuel")->text() << Child<QLineEdit>(dialog, "EditFuelCv")->text()
                 << Child<QLineEdit>(dialog, "EditName")->text();
            auto* noLimit3 = Child<QCheckBox>(dialog, "CheckBoxNoL3");
            noLimit3->click();  // unticked: L3 := L2 + 5
            // With L2 at its default of 100, unticking gives L3 = 105.
            seen << Child<QLineEdit>(dialog, "EditL3")->text();
            Leave(dialog, "EditL3", "120");
            // L3 keeps 120 since it is above L2. Leaving L1 at 150 then raises L2 and L3 to 150,
            // so the three stay in order.
            Leave(dialog, "EditL1", "150");
            for (const char* limit : {"EditL1", "EditL2", "EditL3"}) seen << Child<QLineEdit>(dialog, limit)->text();
            noLimit3->click();
            // Ticking "No Limit 3" again sets L3 to "0".
            seen << Child<QLineEdit>(dialog, "EditL3")->text();
            Leave(dialog, "EditL2", "100");
            Leave(dialog, "EditL1", "10");
            // All three dispersal distances are set to high before the curve chart is read.
            for (const char* level : {"ComboBoxShort", "ComboBoxMed", "ComboBoxLong"}) Choose(dialog, level, "high");
            auto* chart = Child<QChartView>(dialog, "DispersalCurve")->chart();
            for (QAbstractSeries* s : chart->series()) {
                const int n = int(static_cast<QLineSeries*>(s)->count());
                // curves counts series that have any points, and points is the largest count in
                // any one series.
                curves += n > 0;
                points = std::max(points, n);
            }
            Click(dialog, "BtCancel");
        });
        // Cancel is pressed, so nothing is assigned.
        d.run("species.edit()");
        QCOMPARE(seen, QStringList({"7", "1.5", "q, 1", "105", "150", "150", "150", "0"}));
        QCOMPARE(points, 480);
        QCOMPARE(curves, 2);  // without CV the two curves coincide; no wind, no third
    }

    void disturbanceOkReturnsWhatDisturbanceMakesFromTheSameValues() {
        TamurDesk d;
        QVERIFY(d.run("d <- disturbance(tpar = 0.1)"));
        QStringList shown;
        WhenOpen("FormTamurDisturbance", [&](QDialog* dialog) {
            auto* locations = Child<QTableWidget>(dialog, "GridLocations");
            auto* levels = Child<QTableWidget>(dialog, "GridLevels");
            // Opened from disturbance(tpar = 0.1), the first time field shows "0.100", while the
            // location grid and the second time field are hidden.
            shown << Child<QLineEdit>(dialog, "EditTime1")->text()
                  << QString::number(locations->isVisibleTo(dialog))
                  << QString::number(Child<QLineEdit>(dialog, "EditTime2")->isVisibleTo(dialog));
            Choose(dialog, "ComboBoxTType", "weib");
            Leave(dialog, "EditTime1", "20");
            Type(dialog, "EditTime2", "1.5");
            Type(dialog, "EditFirst", "3");
            Choose(dialog, "ComboBoxSType", "syst");
            // Leaving the points field with 2 makes the location grid visible with two rows, and
            // the first time label then reads "Average Int.:".
            Leave(dialog, "EditPoints", "2");
            shown << QString::number(locations->isVisibleTo(dialog)) << QString::number(locations->rowCount())
                  << dialog->findChild<QLabel*>("LabelEditTime1")->text();
            const char* cells[2][2] = {{"5", "6"}, {"70", "80"}};
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) locations->item(r, c)->setText(cells[r][c]);
            Child<QCheckBox>(dialog, "CheckBoxAround")->setChecked(false);
            Choose(dialog, "ComboBoxPType", "hier");
            // Leaving the level count with 2 gives the level grid two rows.
            Leave(dialog, "EditLevelCount", "2");
            shown << QString::number(levels->rowCount());
            const char* level[2][3] = {{"2", "2", "0.5"}, {"4", "4", "1"}};
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c) levels->item(r, c)->setText(level[r][c]);
            Click(dialog, "BtOk");
        });
        QVERIFY(d.run("e <- disturbance.edit(d)"));
        QCOMPARE(shown, QStringList({"0.100", "0", "0", "1", "2", "Average Int.:", "2"}));
        // matrix() fills by column, so c(5, 70, 6, 80) in 2 x 2 gives rows (5, 6) and (70, 80), as
        // typed in the grid. Likewise the ppar rows are (2, 2, 0.5) and (4, 4, 1), and sn c(2, 0)
        // is the two points.
        QVERIFY(d.run("f <- disturbance(tpar = c(20, 1.5), ttype = \"weib\", first = 3, sn = c(2, 0), stype = \"syst\", "
                      "loc = matrix(c(5, 70, 6, 80), 2, 2), around = FALSE, ptype = \"hier\", "
                      "ppar = matrix(c(2, 4, 2, 4, 0.5, 1), 2, 3))"));
        // Column names of loc and ppar may differ from those that disturbance() gives. The
        // dialog's loc columns must be named x and y.
        QCOMPARE(Difference(*d.list("e"), *d.list("f"), {"loc", "ppar"}), QString());
        const MatrixBase* loc = d.list("e")->GetField(d.list("e")->FindField("loc"));
        QCOMPARE(loc->GetColName(1) + loc->GetColName(2), std::string("xy"));
    }

    void disturbanceTypesWithoutValuesAndTheMapsField() {
        TamurDesk d;
        // Each case gives the types chosen, the text typed in the maps field (empty means the
        // field must be hidden), and the disturbance() call expected to give the same list.
        const struct {
            const char* ptype;
            const char* stype;
            const char* maps;
            const char* same;
        } cases[] = {
            {"all", "fuel", "", "disturbance(tpar = 0.1, sn = c(1, 0), stype = \"fuel\", around = FALSE, ptype = \"all\")"},
            {"fuel", "rand", "", "disturbance(tpar = 0.1, sn = c(1, 0))"},
            {"matrix", "rand", "y1, y2", "disturbance(tpar = 0.1, sn = c(1, 0), ptype = \"matrix\", ppar = c(\"y1\", \"y2\"))"},
        };
        for (const auto& c : cases) {
            // Capturing c by reference is enough, since run() below blocks until this dialog
            // closes within the same iteration.
            WhenOpen("FormTamurDisturbance", [&](QDialog* dialog) {
                Type(dialog, "EditTime1", "0.1");
                Choose(dialog, "ComboBoxSType", c.stype);
                Choose(dialog, "ComboBoxPType", c.ptype);
                // The maps field is visible only in the case with maps text, ptype matrix, and the
                // value field is hidden in all three. "y1, y2" comes back as ppar c("y1", "y2").
                QCOMPARE(Child<QLineEdit>(dialog, "EditMaps")->isVisibleTo(dialog), *c.maps != 0);
                QCOMPARE(Child<QLineEdit>(dialog, "EditValue")->isVisibleTo(dialog), false);
                if (*c.maps) QTest::keyClicks(Child<QLineEdit>(dialog, "EditMaps"), c.maps);
                Click(dialog, "BtOk");
            });
            QVERIFY(d.run("e <- disturbance.edit()"));
            QVERIFY(d.run(QString("f <- ") + c.same));
            // The failure message names the ptype of the failing case.
            QVERIFY2(d.list("e") && d.list("f"), c.ptype);
            QCOMPARE(Difference(*d.list("e"), *d.list("f")), QString());
        }
    }

    void disturbanceOkKeepsTheDialogOpenOnAFaultyField() {
        TamurDesk d;
        QList<Refused> refusals;
        QString selected;
        WhenOpen("FormTamurDisturbance", [&](QDialog* dialog) {
            refusals << PressOk(dialog);  // no probability
            Type(dialog, "EditTime1", "1..5");
            refusals << PressOk(dialog);
            // 2 is a number but lies outside 0 to 1, so it is refused as prob.
            Type(dialog, "EditTime1", "2");
            refusals << PressOk(dialog);
            Type(dialog, "EditTime1", "0.5");
            Choose(dialog, "ComboBoxSType", "syst");
            // Leaving the points field with 0 leaves "1" in it and one grid row, which gives the
            // "11" checked below.
            Leave(dialog, "EditPoints", "0");
            auto* locations = Child<QTableWidget>(dialog, "GridLocations");
            selected = Child<QLineEdit>(dialog, "EditPoints")->text() + QString::number(locations->rowCount());
            locations->item(0, 0)->setText("4");
            // With only the first cell filled, loc is refused as null, and the grid's current cell
            // moves to row 0, column 1, the empty one.
            refusals << PressOk(dialog);
            selected += QString(" %1,%2").arg(locations->currentRow()).arg(locations->currentColumn());
            Click(dialog, "BtCancel");
        });
        d.run("e <- disturbance.edit()");
        QVERIFY(!d.has("e"));
        QCOMPARE(refusals.size(), 4);
        for (const Refused& r : refusals) QVERIFY(r.open);
        QCOMPARE(refusals[0].message, QString("The field [ tpar ] cannot be null."));
        QCOMPARE(refusals[1].message, QString("Value not allowed for the parameter: tpar.\n"
                                              "Values allowed: a number, with \".\" for decimals."));
        QCOMPARE(refusals[2].message,
                 QString("Value not allowed for the parameter: prob.\nValues allowed: (0<= prob <=1)."));
        QCOMPARE(refusals[3].message, QString("The field [ loc ] cannot be null."));
        QCOMPARE(selected, QString("11 0,1"));
    }

    void disturbanceCancelAndAListItCannotShow() {
        TamurDesk d;
        QVERIFY(d.run("d <- disturbance(tpar = 0.1)"));
        WhenOpen("FormTamurDisturbance", [&](QDialog* dialog) { Click(dialog, "BtCancel"); });
        d.run("e <- disturbance.edit(d)");
        QVERIFY(!d.has("e"));
        // Without its regime the list cannot fill the dialog: it is not shown.
        d.run("e <- disturbance.edit(list(tpar = 0.1, ttype = \"rand\"))");
        QVERIFY(!d.has("e"));
        QVERIFY2(d.text().contains("Error in the DLL."), qPrintable(d.text().right(200)));
    }

    void captionsFollowTheModelLanguage() {
        TamurDesk d;
        QStringList seen;
        auto species = [&](QDialog* dialog) {
            seen << dialog->windowTitle() << Child<QLabel>(dialog, "LabelComboBoxLForm")->text()
                 << Child<QTabWidget>(dialog, "PageControl")->tabText(1)
                 << Child<QCheckBox>(dialog, "CheckBoxNoL3")->text();
            Click(dialog, "BtCancel");
        };
        auto disturbance = [&](QDialog* dialog) {
            seen << dialog->windowTitle() << Child<QGroupBox>(dialog, "GroupTime")->title()
                 << Child<QLabel>(dialog, "LabelEditTime1")->text() << Child<QCheckBox>(dialog, "CheckBoxAround")->text();
            Click(dialog, "BtCancel");
        };
        for (const char* language : {"es", "en"}) {
            // langmodel switches the model's language, and the dialogs read their captions from it
            // on each opening.
            QVERIFY(d.run(QString("langmodel(\"%1\")").arg(language)));
            // Each WhenOpen timer deletes itself after its first match, so each dialog needs a new
            // one before every edit call.
            WhenOpen("FormTamurEspecies", species);
            d.run("species.edit()");
            WhenOpen("FormTamurDisturbance", disturbance);
            d.run("disturbance.edit()");
        }
        // Spanish captions first, then English, four per dialog in the order the scripts record
        // them.
        QCOMPARE(seen, QStringList({QString::fromUtf8("Especie"), "Forma &vital:", QString::fromUtf8("Dispersión"),
                                    QString::fromUtf8("Sin límite 3"), QString::fromUtf8("Perturbación"), "Tiempo",
                                    "Probabilidad(0-1):", "Alrededor", "Species", "&Life Form:", "Dispersal",
                                    "No Limit 3", "Disturbance", "Time", "Probability (0-1):", "Around"}));
    }
};

ZARN_UI_TEST(TamurDialogsTest)
#include "tamur_dialogs_test.moc"
