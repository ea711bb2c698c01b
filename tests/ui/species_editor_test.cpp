// species_editor_test.cpp: window tests of KelvLand's species editor, driven
// through species.edit at the console with the plug-in loaded: what OK returns
// is what species() makes from the same values, Cancel changes nothing, the
// command copied rebuilds the species, the limits keep their order, the chart
// stays bounded and the captions follow the model's language.
#include <QApplication>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "desk.h"
#include "ui_test.h"
#include "values/list.h"

using namespace zarn;
using uitest::MessageAnswers;

namespace {

struct EditorDesk : uitest::Desk {
    bool run(const QString& line) { return console->ExecuteLine(line); }
    // Returns the global variable as a List. Tests check it for null where the variable may be
    // missing or not a list.
    const List* list(const char* name) { return AsList(ctx.globals->Find(name)); }
};

// Runs `script` on the species editor as soon as it is the modal window.
void WhenEditorOpens(std::function<void(QDialog*)> script) {
    // species.edit blocks in the dialog's modal loop, so the script cannot run before the call.
    // The timer polls every 20 ms from inside that loop and ignores any other modal window, such
    // as a message box.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "FormSKEspecies") return;
        // The timer stops and deletes itself before the script runs, so each call runs the script
        // at most once, even if the script opens more modal windows.
        timer->stop();
        timer->deleteLater();
        script(dialog);
    });
    timer->start();
}

template <class W>
W* Child(QDialog* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    // A widget name that no longer exists aborts with its name, instead of failing later on a null
    // pointer.
    if (!w) qFatal("no %s in the species editor", name);
    return w;
}

void Click(QDialog* dialog, const char* name) { Child<QPushButton>(dialog, name)->click(); }

// A cell of either kind of matrix, numbers in full.
QString Cell(const MatrixBase* m, int32_t r, int32_t c) {
    // 17 significant digits print two different doubles differently, so a change in the last bit
    // still counts as a difference; text matrices are compared as text.
    return IsMatrix(m) ? QString::number(GetValue(m, r, c), 'g', 17) : QString::fromStdString(GetText(m, r, c));
}

// Two objects hold the same fields in the same order, of the same kinds,
// shapes and cells; column names too, except for the fields listed.
QString Difference(const List& got, const List& want, std::initializer_list<const char*> namesMayDiffer = {}) {
    // Returns an empty string when both objects match, otherwise a description of the first
    // mismatch. Fields, rows and columns are numbered from 1.
    if (got.FieldCount() != want.FieldCount())
        return QString("%1 fields, expected %2").arg(got.FieldCount()).arg(want.FieldCount());
    for (int32_t i = 1; i <= got.FieldCount(); ++i) {
        const QString name = QString::fromStdString(got.GetFieldName(i));
        if (got.GetFieldName(i) != want.GetFieldName(i))
            return QString("field %1 is %2, expected %3").arg(i).arg(name, QString::fromStdString(want.GetFieldName(i)));
        const MatrixBase* g = got.GetField(i);
        const MatrixBase* w = want.GetField(i);
        if (IsMatrix(g) != IsMatrix(w) || IsMatrixString(g) != IsMatrixString(w)) return name + ": kind";
        if (g->rows() != w->rows() || g->cols() != w->cols())
            return QString("%1: %2 x %3, expected %4 x %5").arg(name).arg(g->rows()).arg(g->cols()).arg(w->rows()).arg(w->cols());
        for (int32_t r = 1; r <= g->rows(); ++r)
            for (int32_t c = 1; c <= g->cols(); ++c)
                if (Cell(g, r, c) != Cell(w, r, c))
                    return QString("%1[%2,%3]: %4, expected %5").arg(name).arg(r).arg(c).arg(Cell(g, r, c), Cell(w, r, c));
        // Column names are compared only for fields not named in namesMayDiffer; kinds, shapes and
        // cells are always compared.
        bool mayDiffer = false;
        for (const char* n : namesMayDiffer) mayDiffer |= name == n;
        for (int32_t c = 1; c <= g->cols() && !mayDiffer; ++c)
            if (g->GetColName(c) != w->GetColName(c)) return name + ": column names";
    }
    return {};
}

// Fills the response editor with a generic response of one range.
void TypeGenericResponse(QDialog* dialog, const QString& name) {
    Child<QLineEdit>(dialog, "EdNameResp")->setText(name);
    Child<QRadioButton>(dialog, "RbGeneric")->click();
    Child<QSpinBox>(dialog, "SeNRangos")->setValue(1);
    auto* grid = Child<QTableWidget>(dialog, "StrGResp");
    grid->item(0, 1)->setText("All");
    grid->item(0, 2)->setText("None");
    grid->item(0, 4)->setText("0");
    Child<QComboBox>(dialog, "CbSeedBroken")->setCurrentIndex(0);
    Child<QComboBox>(dialog, "CbPropKill")->setCurrentIndex(0);
}

// kOak gives the later tests a species whose stored values the dialog must show, e.g. agemax 200
// with a CV of 10.
const char* const kOak =
    "a <- species(name = \"oak\", matureage = c(20, 5), agemax = c(200, 10), proppool = c(3, 0), "
    "germ = c(1, 2, 3), limits = c(10, 50, 80))";

}  // namespace

class SpeciesEditorTest : public QObject {
    Q_OBJECT
    uitest::DeskFolder folder_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(folder_.Enter()); }
    void cleanupTestCase() { folder_.Leave(); }
    void cleanup() { folder_.AfterTest(); }

    void okReturnsWhatSpeciesMakesFromTheSameValues() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QVERIFY(d.run(kOak));
        QString shownLifespan;
        WhenEditorOpens([&](QDialog* dialog) {
            // The existing species fills the dialog.
            shownLifespan = QString::number(Child<QSpinBox>(dialog, "SpinEditAgeMax")->value()) + " " +
                            Child<QLineEdit>(dialog, "EditAgeMaxCV")->text();
            // The dormancy spin box appears only once the innate dormancy box is checked.
            QVERIFY(!Child<QSpinBox>(dialog, "SpinEditDorm")->isVisibleTo(dialog));
            Child<QLineEdit>(dialog, "Editname")->setText("pine");
            Child<QSpinBox>(dialog, "SpinEditMatureAge")->setValue(30);
            Child<QLineEdit>(dialog, "EditMatureAgeCV")->setText("12.5");
            Child<QCheckBox>(dialog, "CheckBoxImmDormancy")->setChecked(true);
            QVERIFY(Child<QSpinBox>(dialog, "SpinEditDorm")->isVisibleTo(dialog));
            Child<QSpinBox>(dialog, "SpinEditDorm")->setValue(7);
            Child<QLineEdit>(dialog, "EditDormancyCv")->setText("3");
            // A response to the disturbance "fire", two age ranges.
            Child<QLineEdit>(dialog, "EdNameResp")->setText("rfire");
            Child<QRadioButton>(dialog, "RbSpecific")->click();
            Child<QLineEdit>(dialog, "EdDist")->setText("fire");
            Child<QSpinBox>(dialog, "SeNRangos")->setValue(2);
            auto* grid = Child<QTableWidget>(dialog, "StrGResp");
            // The grid turns into the expected response: "High"/"Low" and "None"/"All" become
            // killresp rows c(3, 1) and c(0, 4), "<5" gives agelim 5, and the last column gives
            // respage c(1, 2).
            const char* cells[2][5] = {{"<5", "High", "Low", "None", "1"}, {">=\"", "None", "All", "None", "2"}};
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 5; ++c) grid->item(r, c)->setText(cells[r][c]);
            // Drop-down indexes 1 and 4 become seedbroken = 1 and propkill = 4 in the response
            // compared below.
            Child<QComboBox>(dialog, "CbSeedBroken")->setCurrentIndex(1);
            Child<QComboBox>(dialog, "CbPropKill")->setCurrentIndex(4);
            Click(dialog, "BtSaveResp");
            QCOMPARE(Child<QTreeWidget>(dialog, "LvListResp")->topLevelItemCount(), 1);
            Click(dialog, "BtOk");
        });
        QVERIFY(d.run("b <- species.edit(a)"));
        // The CV field shows three decimals, so the 10 stored in agemax appears as "10.000".
        QCOMPARE(shownLifespan, QString("200 10.000"));
        // c names every field the dialog writes. The dormancy of 7 with a CV of 3 is appended to
        // proppool as c(3, 0, 7, 3), and distresp pairs "fire" with "rfire".
        QVERIFY(d.run("c <- species(name = \"pine\", maxab = 3, matureage = c(30, 12.5), agemax = c(200, 10), "
                      "size = 1, stratum = c(1, 2), proppool = c(3, 0, 7, 3), germ = c(1, 2, 3), "
                      "distresp = matrix.row(c(\"fire\", \"rfire\")), sdisp = \"no\", mdisp = \"no\", "
                      "ldisp = \"no\", kdisp = c(2, 0), limits = c(10, 50, 80), fecund = c(5, 0), "
                      "fecundfire = c(0, 0), fecundmast = c(0, 0, -1, 0, -1), wind = 0, rgrowth = c(0, 0), "
                      "fuel = 50, canopy = 100)"));
        QVERIFY(d.list("b") && d.list("c"));
        QCOMPARE(Difference(*d.list("b"), *d.list("c"), {"distresp"}), QString());
        const MatrixBase* table = d.list("b")->GetField(d.list("b")->FindField("distresp"));
        // The two column names of b's distresp table have to read "distresp" when joined.
        QCOMPARE(table->GetColName(1) + table->GetColName(2), std::string("distresp"));
        // The response saved with "<--" is a workspace variable once OK closes the dialog.
        QVERIFY(d.run("r <- species.disturbance(agelim = c(5), seedbroken = 1, propkill = 4, "
                      "killresp = matrix.row(c(3, 1), c(0, 4)), respage = c(1, 2))"));
        QVERIFY(d.list("rfire"));
        // The response saved in the dialog has to equal one built by species.disturbance from the
        // same values, apart from the column names of killresp.
        QCOMPARE(Difference(*d.list("rfire"), *d.list("r"), {"killresp"}), QString());
    }

    void theCopiedCommandRebuildsTheSpecies() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QVERIFY(d.run("r1 <- species.disturbance(killresp = matrix.row(c(4, 0)), respage = 0)"));
        QVERIFY(d.run("a <- species(name = \"oak\", matureage = 20, agemax = 200, proppool = c(3, 0, 4), "
                      "germ = c(1, 2, 3), distresp = \"r1\", col = c(10, 20, 30))"));
        // The same edit runs twice. The run without a response checks that the copied command also
        // works when distresp is left out.
        for (bool withResponse : {true, false}) {
            WhenEditorOpens([&](QDialog* dialog) {
                Child<QCheckBox>(dialog, "ChFecundMasting")->setChecked(true);
                Child<QSpinBox>(dialog, "SEFecundMast")->setValue(40);
                Child<QSpinBox>(dialog, "SEFecundMastInterval")->setValue(3);
                Child<QSpinBox>(dialog, "SEFecundMastIni")->setValue(2);
                auto* list = Child<QTreeWidget>(dialog, "LvListResp");
                // Deleting the tree item removes r1 from the species before the command is copied.
                if (!withResponse) delete list->topLevelItem(0);
                Click(dialog, "BtCopy");
                Click(dialog, "BtOk");
            });
            QVERIFY(d.run("b <- species.edit(a)"));
            const QString copied = QApplication::clipboard()->text();
            // Running the clipboard text after "c <- " must succeed and rebuild b field for field.
            QVERIFY2(d.run("c <- " + copied), qPrintable(copied));
            QCOMPARE(Difference(*d.list("b"), *d.list("c"), {"distresp"}), QString());
            QCOMPARE(d.list("b")->FindField("distresp") > 0, withResponse);
        }
    }

    void cancelReturnsNothingAndChangesNoVariable() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QVERIFY(d.run(kOak));
        WhenEditorOpens([&](QDialog* dialog) {
            Child<QLineEdit>(dialog, "Editname")->setText("changed");
            Child<QLineEdit>(dialog, "EdNameResp")->setText("rkept");
            Child<QRadioButton>(dialog, "RbGeneric")->click();
            auto* grid = Child<QTableWidget>(dialog, "StrGResp");
            Child<QSpinBox>(dialog, "SeNRangos")->setValue(1);
            // Sets columns 1, 2 and 4 of the first row to "All", "None" and "0".
            for (int c : {1, 2, 4}) grid->item(0, c)->setText(c == 4 ? "0" : c == 1 ? "All" : "None");
            Child<QComboBox>(dialog, "CbSeedBroken")->setCurrentIndex(0);
            Child<QComboBox>(dialog, "CbPropKill")->setCurrentIndex(0);
            Click(dialog, "BtSaveResp");
            Click(dialog, "BtCancel");
        });
        d.run("e <- species.edit(a)");
        // Cancel must neither assign e nor create the response saved as "rkept", and a keeps the
        // name "oak" in field 1.
        QVERIFY(!d.has("e"));
        QVERIFY(!d.has("rkept"));
        QCOMPARE(GetText(d.list("a")->GetField(1), 1, 1), std::string("oak"));
    }

    void unreadableFieldsAreListedAndTheRestIsRead() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        // species() admits "all", which the dialog's lists do not hold.
        QVERIFY(d.run("a <- species(name = \"a_long_species_nm\", matureage = 4, agemax = 9, proppool = c(5, 10, 20, 30), "
                      "germ = c(1, 1, 1), sdisp = \"all\")"));
        // The single message box is answered with Ok, and its text is recorded.
        MessageAnswers answers({QMessageBox::Ok});
        QStringList shown;
        WhenEditorOpens([&](QDialog* dialog) {
            shown << Child<QLineEdit>(dialog, "Editname")->text()
                  << QString::number(Child<QSpinBox>(dialog, "SpinEditDorm")->value())
                  << Child<QLineEdit>(dialog, "EditDormancyCv")->text()
                  << QString::number(Child<QCheckBox>(dialog, "CheckBoxImmDormancy")->isChecked());
            Click(dialog, "BtCancel");
        });
        d.run("species.edit(a)");
        // Fields the dialog cannot show are named in one message, while the rest are still read.
        QCOMPARE(answers.texts, QStringList({"Error in the definition of the following fields:name, sdisp, "}));
        // The name appears cut to 15 characters. The dormancy 20 with a CV of 30 comes from
        // proppool c(5, 10, 20, 30), and the innate dormancy box shows as checked.
        QCOMPARE(shown, QStringList({"a_long_species_", "20", "30.000", "1"}));
    }

    void okKeepsTheDialogOpenOnAFieldThatIsNoNumber() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QString message, page;
        bool stillOpen = false;
        WhenEditorOpens([&](QDialog* dialog) {
            Child<QLineEdit>(dialog, "Editname")->setText("x");
            // The validator keeps keys out; a pasted text can still be no number.
            Child<QLineEdit>(dialog, "EditKdisp")->setText("1.2.3");
            // The zero-delay shot is queued before BtOk is clicked, so it runs inside the message
            // box's modal loop, records the text and closes the box.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                message = box->text();
                box->accept();
            });
            Click(dialog, "BtOk");
            stillOpen = dialog->isVisible();
            // A failed OK must also switch to the page holding the bad field, here TabDispersal.
            page = Child<QTabWidget>(dialog, "PageControl")->currentWidget()->objectName();
            Click(dialog, "BtCancel");
        });
        d.run("e <- species.edit()");
        QVERIFY(stillOpen);
        QVERIFY2(message.contains("Kdisp"), qPrintable(message));
        QCOMPARE(page, QString("TabDispersal"));
        QVERIFY(!d.has("e"));
    }

    void responseNamesAreCheckedAndOverwritingIsAsked() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QVERIFY(d.run("r1 <- c(1, 2)"));
        int rowsAfterRefusals = -1, rowsAfterNo = -1;
        // The answers are used in order: Ok for each of the two refused names, No and then Yes for
        // overwriting the number r1, and Ok for the refused second generic response.
        MessageAnswers answers({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No, QMessageBox::Yes, QMessageBox::Ok});
        WhenEditorOpens([&](QDialog* dialog) {
            auto* list = Child<QTreeWidget>(dialog, "LvListResp");
            Child<QLineEdit>(dialog, "Editname")->setText("x");
            // "1r" starts with a digit, and the other name is 27 characters long; neither may add
            // a row.
            for (const char* refused : {"1r", "a_name_longer_than_25_chars"}) {
                TypeGenericResponse(dialog, refused);
                Click(dialog, "BtSaveResp");
            }
            rowsAfterRefusals = list->topLevelItemCount();
            TypeGenericResponse(dialog, "r1");
            Click(dialog, "BtSaveResp");
            // After No, r1 is not saved, so the list is still empty; the next click is answered
            // Yes.
            rowsAfterNo = list->topLevelItemCount();
            Click(dialog, "BtSaveResp");
            // A second generic response keeps the dialog open.
            TypeGenericResponse(dialog, "r2");
            Click(dialog, "BtSaveResp");
            Click(dialog, "BtOk");
            // The first OK is refused with two generic responses. Removing the second row lets the
            // next OK close the dialog, yet r2 is still expected in the workspace afterwards.
            delete list->topLevelItem(1);
            Click(dialog, "BtOk");
        });
        QVERIFY(d.run("b <- species.edit()"));
        QCOMPARE(rowsAfterRefusals, 0);
        QCOMPARE(rowsAfterNo, 0);
        QCOMPARE(answers.texts.size(), 5);
        QVERIFY2(answers.texts[0].contains("Name Response"), qPrintable(answers.texts[0]));
        QCOMPARE(answers.texts[2], QString("Overwrite r1?"));
        QCOMPARE(answers.texts[4], QString("Only allowed one generic response."));
        QVERIFY(d.list("r1") && d.list("r2"));
    }

    void choosingALevelKeepsTheRowAtFour() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QStringList row;
        WhenEditorOpens([&](QDialog* dialog) {
            Child<QTabWidget>(dialog, "PageControl")->setCurrentIndex(2);
            auto* grid = Child<QTableWidget>(dialog, "StrGResp");
            // Making a cell current shows the drop-down that edits it. Making column 4 current
            // afterwards ends the edit, so the chosen level is written to the cell.
            auto choose = [&](int column, int level) {
                grid->setCurrentCell(0, column);
                // The drop-down open over the cell; closed ones wait hidden for deletion.
                QComboBox* box = nullptr;
                for (QComboBox* b : grid->viewport()->findChildren<QComboBox*>())
                    if (b->isVisible()) box = b;
                QVERIFY(box);
                box->setCurrentIndex(level);
                grid->setCurrentCell(0, 4);
            };
            // Columns 1 to 3 are linked: changing one can change the others in the same row.
            choose(2, 2);  // resprout Medium: kill follows as Medium
            choose(1, 3);  // kill High with resprout Medium: resprout Low
            for (int c = 1; c <= 3; ++c) row << grid->item(0, c)->text();
            Click(dialog, "BtCancel");
        });
        d.run("species.edit()");
        QCOMPARE(row, QStringList({"High", "Low", "None"}));
    }

    void dispersalPageStepsDecimalsKeepsLimitsInOrderAndBoundsTheChart() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        int l1 = -1, points = 0;
        QStringList stepped;
        WhenEditorOpens([&](QDialog* dialog) {
            Child<QTabWidget>(dialog, "PageControl")->setCurrentIndex(1);
            auto* kdisp = Child<QLineEdit>(dialog, "EditKdisp");
            // The Up key steps kdisp from its default 2 to "2.10", and Down leaves the CV at "0".
            QTest::keyClick(kdisp, Qt::Key_Up);
            stepped << kdisp->text();
            auto* cv = Child<QLineEdit>(dialog, "EditCVKdisp");
            QTest::keyClick(cv, Qt::Key_Down);
            stepped << cv->text();
            auto* l2 = Child<QSpinBox>(dialog, "SpinEditL2");
            l2->setValue(5);
            // setValue alone does not emit editingFinished, so it is emitted by hand to run the
            // dialog's checks on the limits.
            Q_EMIT l2->editingFinished();
            // Setting L2 to 5 is expected to pull L1 down to 5, so the limits stay in order.
            l1 = Child<QSpinBox>(dialog, "SpinEditL1")->value();
            Child<QComboBox>(dialog, "ComboBoxMed")->setCurrentIndex(2);
            auto* l3 = Child<QSpinBox>(dialog, "SpinEditL3");
            // A huge L3 must not blow up the chart: the longest series has to stay between 101 and
            // 2002 points.
            l3->setValue(999999999);
            Q_EMIT l3->editingFinished();
            for (QAbstractSeries* s : Child<QChartView>(dialog, "ChartDispersal")->chart()->series())
                points = std::max(points, int(static_cast<QLineSeries*>(s)->count()));
            Click(dialog, "BtCancel");
        });
        d.run("species.edit()");
        QCOMPARE(stepped, QStringList({"2.10", "0"}));
        QCOMPARE(l1, 5);
        QVERIFY(points > 100);
        QVERIFY(points <= 2002);
    }

    void captionsFollowTheModelLanguage() {
        EditorDesk d;
        QVERIFY(d.run("library(kelvland)"));
        QStringList seen;
        // Reads three captions and cancels. Running it once under "es" and once under "en" shows
        // that each dialog follows the language set with langmodel at the time it opens.
        auto look = [&](QDialog* dialog) {
            seen << Child<QLabel>(dialog, "LabelSpinEditMatureAge")->text()
                 << Child<QCheckBox>(dialog, "CheckBoxImmDormancy")->text()
                 << Child<QTabWidget>(dialog, "PageControl")->tabText(0);
            Click(dialog, "BtCancel");
        };
        QVERIFY(d.run("langmodel(\"es\")"));
        WhenEditorOpens(look);
        d.run("species.edit()");
        QVERIFY(d.run("langmodel(\"en\")"));
        WhenEditorOpens(look);
        d.run("species.edit()");
        QCOMPARE(seen, QStringList({QString::fromUtf8("Tiempo de maduración:"), "Dormancia innata",
                                    "Propiedades generales", "Maturation time:", "Innate Dormancy",
                                    "General Properties"}));
    }
};

ZARN_UI_TEST(SpeciesEditorTest)
#include "species_editor_test.moc"
