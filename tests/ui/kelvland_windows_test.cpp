// kelvland_windows_test.cpp: window tests of KelvLand's grid and plot
// windows, driven from the console with the plug-in loaded: the view codes
// a run shows, pause, stop and the refused close from the windows, editing
// by click and drag, the cell's properties (which leave the random sequence
// alone), the plot's series against the run's statistics, the settings
// round trip and the Spanish captions.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "desk.h"
#include "text/catalogue.h"
#include "ui_test.h"
#include "values/matrix.h"

using namespace zarn;
using uitest::MessageAnswers;

namespace {

// run passes one line to the console and reports whether it executed. number assigns the
// expression to the global zz_ and reads element (1, 1), so each call overwrites zz_. It gives -1
// when zz_ is not a matrix, which a caller cannot tell from a real value of -1.
struct ModelDesk : uitest::Desk {
    bool run(const QString& line) { return console->ExecuteLine(line); }
    double number(const char* expression) {
        run(QString("zz_ <- ") + expression);
        const Matrix* m = AsMatrix(ctx.globals->Find("zz_"));
        return m ? m->at(1, 1) : -1;
    }
};

// A model window, given room enough for its 5 x 5 cells (its MDI frame too).
QMainWindow* Window(const char* name) {
    // Returns the first widget anywhere in the application with this object name, or nullptr when
    // none exists, so tests can also check that a window is gone.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name) {
            // Inside an MDI area the sub-window frame is the widget resized, so the window and its
            // frame grow together.
            QWidget* outer = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            // Only windows narrower than 900 are enlarged; processEvents lets the layout settle
            // before CellCentre reads the image's size.
            if (outer->width() < 900) {
                outer->resize(900, 720);
                QApplication::processEvents();
            }
            // Returns the named widget itself, not its frame, and null if that widget is not a
            // QMainWindow.
            return qobject_cast<QMainWindow*>(w);
        }
    return nullptr;
}

// Finds a descendant by type and object name. A null window or a missing child calls qFatal, which
// ends the whole test run rather than failing a single test.
template <class T>
T* Part(QWidget* window, const char* name) {
    T* t = window ? window->findChild<T*>(name) : nullptr;
    if (!t) qFatal("no %s", name);
    return t;
}

QAction* Act(QWidget* window, const char* name) { return Part<QAction>(window, name); }

// A 5 x 5 landscape: oak, mature, in column 1; pine only as propagules in cell (5, 5).
const char* const kSetup[] = {
    "library(kelvland)",
    "oak <- species(name = \"oak\", matureage = 2, agemax = 30, proppool = 2, germ = c(0, 0, 0), col = c(200, 40, 0))",
    "pine <- species(name = \"pine\", matureage = 5, agemax = 60, proppool = c(50, 0), germ = c(0, 0, 0), col = c(0, 0, 210))",
    "land <- landscape(nr = 5, nc = 5)",
    "m <- matrix(0, 5, 5)",
    "m[, 1] <- 3",
    "land <- distribution(land = land, sp = oak, matrix = m, ages = c(3, 6))",
    "p <- matrix(0, 5, 5)",
    "p[5, 5] <- 2",
    "land <- distribution.prop(land = land, sp = pine, matrix = p)",
};

// Runs kSetup in order and stops at the first line that fails, since later lines use oak, pine and
// land from earlier ones.
bool Setup(ModelDesk& d) {
    for (const char* line : kSetup)
        if (!d.run(line)) return false;
    return true;
}

// The tests index these bytes row by row, (row - 1) * 5 + (column - 1): 25 bytes for the 5 x 5
// landscape, so cell (4, 1) is byte 15.
QByteArray Codes(QWidget* grid) { return Part<QWidget>(grid, "ImageGrid")->property("viewCodes").toByteArray(); }

// The centre of cell (row, column), 1-based, of a 5 x 5 landscape shown whole.
QPoint CellCentre(QWidget* grid, int row, int col) {
    const QWidget* image = Part<QWidget>(grid, "ImageGrid");
    // Worked example: a 625 x 575 image gives cw = 100 and ch = 100. Integer division drops
    // remainders, so a centre can be off by less than one cell.
    const int cw = (image->width() - 125) / 5, ch = (image->height() - 75) / 5;
    // Continuing that example, cell (4, 2) gives x = 100 + 100 + 50 = 250 and y = 50 + 300 + 50 =
    // 400.
    return {100 + (col - 1) * cw + cw / 2, 50 + (row - 1) * ch + ch / 2};
}

}  // namespace

// Each test builds its own ModelDesk. folder_ is entered once before all tests, left after them,
// and AfterTest runs after each test.
class KelvLandWindowsTest : public QObject {
    Q_OBJECT
    uitest::DeskFolder folder_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(folder_.Enter()); }
    void cleanupTestCase() { folder_.Leave(); }
    void cleanup() { folder_.AfterTest(); }

    // A one-year run with grid = "TRUE" opens both the grid window and the plot window; the year-1
    // status and the codes of the grid's 25 cells are then checked against kSetup.
    void aRunWithTheGridShowsTheViewCodesOfItsLastYear() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("s <- run(t = 1, land = land, grid = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QVERIFY(grid);
        QVERIFY(grid->isVisible() && !grid->isMinimized());
        QCOMPARE(grid->windowTitle(), QString("KelvLand Grid"));
        QVERIFY(Window("FormSKelvPlot"));
        QCOMPARE(Part<QLabel>(grid, "StatusPanel2")->text(), QString("Year: 1"));
        // Top view: oak (species 0) is mature in column 1, codes 7..9; nothing grows elsewhere
        // but pine's propagules in the corner (3 + 7 x 1) and whatever oak seeded.
        QByteArray codes = Codes(grid);
        QCOMPARE(codes.size(), 25);
        for (int r = 0; r < 5; ++r) {
            // QByteArray holds char, which may be signed, so each code is read through uint8_t.
            const int code = uint8_t(codes[r * 5]);
            QVERIFY2(code >= 7 && code <= 9, qPrintable(QString("row %1: %2").arg(r + 1).arg(code)));
        }
        // The pine view: only the corner, as propagules.
        auto* views = Part<QComboBox>(grid, "ComboBoxVista");
        // The view list is checked by position: pine at index 2, the stratum at 3, Dist.Rec last.
        // Topography is third from the end, used below.
        QCOMPARE(views->itemText(2), QString("pine"));
        QCOMPARE(views->itemText(3), QString("Stratum :0"));
        QCOMPARE(views->itemText(views->count() - 1), QString("Dist.Rec"));
        views->setCurrentIndex(2);
        // In Qt, setCurrentIndex does not emit activated, so the test emits it itself to make the
        // window switch views.
        Q_EMIT views->activated(2);
        codes = Codes(grid);
        for (int i = 0; i < 24; ++i) QCOMPARE(int(uint8_t(codes[i])), 0);
        // Only byte 24, cell (5, 5), is non-zero in the pine view.
        QCOMPARE(int(uint8_t(codes[24])), 10);
        // The topography view saves nothing and reports 0.
        views->setCurrentIndex(views->count() - 3);
        Q_EMIT views->activated(views->count() - 3);
        // Both save actions are expected to be disabled in the topography view.
        QVERIFY(!Act(grid, "AcSaveMatrix")->isEnabled());
        QVERIFY(!Act(grid, "AcSaveTxt")->isEnabled());
    }

    // Pauses, tries to close and stops a run from inside the window while AcPlayN is still
    // running, then plays one more year.
    void pauseAndStopFromTheWindowAndNoCloseWhileRunning() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land)"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QVERIFY(grid);
        auto* years = Part<QSpinBox>(grid, "SpinEditNYears");
        QCOMPARE(years->value(), 10);
        // A value above the old box's 65000 reaches the model unclamped.
        years->setValue(70000);
        QCOMPARE(Part<QSpinBox>(Window("FormSKelvPlot"), "SpinEditNYears")->value(), 70000);
        QStringList seen;
        bool pausedSeen = false, closeRefused = false;
        // While answers lives, message boxes are expected to be answered with Ok and their texts
        // kept in answers.texts.
        MessageAnswers answers({QMessageBox::Ok});
        // The chain runs while AcPlayN's trigger is still executing: pause at once, try to close
        // 50 ms later, then read the status and stop after 20 ms more. The lambdas capture locals
        // by reference, which works because they all run before trigger returns.
        QTimer::singleShot(0, grid, [&] {
            Act(grid, "AcPausa")->trigger();
            pausedSeen = Act(grid, "AcPausa")->isChecked() && !Act(grid, "AcPlay")->isEnabled();
            QTimer::singleShot(50, grid, [&] {
                // close() returns false when the window refuses; that refusal produces the "It
                // must stop the simulation." message.
                closeRefused = !grid->close();
                QTimer::singleShot(20, grid, [&] {
                    seen << Part<QLabel>(grid, "StatusPanel2")->text();
                    Act(grid, "AcStop")->trigger();
                });
            });
        });
        // The run keeps going, with 70000 years asked, until the timed stop ends it.
        Act(grid, "AcPlayN")->trigger();
        QVERIFY(pausedSeen);
        QVERIFY(closeRefused);
        QCOMPARE(answers.texts, QStringList{"It must stop the simulation."});
        // Paused within the first year (the host's progress display answers messages too), stopped there.
        QCOMPARE(seen, QStringList{"Year: 1"});
        QCOMPARE(Part<QLabel>(grid, "StatusPanel2")->text(), QString("Year: 1"));
        // After a stop, Play is enabled again and Pause is disabled and unchecked.
        QVERIFY(Act(grid, "AcPlay")->isEnabled());
        QVERIFY(!Act(grid, "AcPausa")->isEnabled());
        QVERIFY(!Act(grid, "AcPausa")->isChecked());
        // One year more from the window.
        Act(grid, "AcPlay")->trigger();
        QCOMPARE(Part<QLabel>(grid, "StatusPanel2")->text(), QString("Year: 2"));
    }

    // Hidden updates (AcVer checked) paint the cells once, for the last year. With updates shown,
    // every year repaints.
    void hiddenUpdatesRedrawOnlyTheLastYear() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QWidget* image = Part<QWidget>(grid, "ImageGrid");
        // The window counts its paintings of the cells.
        auto paints = [image] { return image->property("cellPaints").toInt(); };
        int before = paints();
        Part<QSpinBox>(grid, "SpinEditNYears")->setValue(20);
        // A 20-year play with updates hidden must raise the paint counter by exactly 1.
        Act(grid, "AcPlayNx")->trigger();
        QCOMPARE(paints() - before, 1);
        QVERIFY(Act(grid, "AcVer")->isChecked());
        QCOMPARE(Part<QLabel>(grid, "StatusPanel2")->text(), QString("Year: 20"));
        // Shown again (the toggle offers the opposite), a play of 5 years with step 1 repaints every year.
        Part<QToolButton>(grid, "BtToggleUpdates")->click();
        QVERIFY(!Act(grid, "AcVer")->isChecked());
        before = paints();
        Part<QSpinBox>(grid, "SpinEditNYears")->setValue(5);
        Act(grid, "AcPlayN")->trigger();
        // The check asks for at least 5 paints, so extra repaints from other events do not fail
        // it.
        QVERIFY2(paints() - before >= 5, qPrintable(QString::number(paints() - before)));
    }

    // Paints cells by dragging and clicking in edit mode, then checks the codes and that the model
    // itself changed.
    void editingByClickAndDrag() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QWidget* image = Part<QWidget>(grid, "ImageGrid");
        // Checking AcEdit turns clicks on the image into edits. The species list starts on index
        // 2, oak.
        Act(grid, "AcEdit")->setChecked(true);
        auto* edits = Part<QComboBox>(grid, "ComboBoxSpecies");
        QCOMPARE(edits->itemText(0), QString("Remove"));
        QCOMPARE(edits->itemText(2), QString("oak"));
        QCOMPARE(edits->currentIndex(), 2);
        edits->setCurrentIndex(1);  // Static
        // Across row 4 from column 2 to 4, passing column 3 twice.
        QTest::mousePress(image, Qt::LeftButton, {}, CellCentre(grid, 4, 2));
        for (int c : {3, 4, 3}) {
            // The move event is built by hand so that the left button is reported held during the
            // move.
            QMouseEvent move(QEvent::MouseMove, CellCentre(grid, 4, c), image->mapToGlobal(CellCentre(grid, 4, c)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(image, &move);
        }
        QTest::mouseRelease(image, Qt::LeftButton, {}, CellCentre(grid, 4, 3));
        QByteArray codes = Codes(grid);
        QVERIFY(uint8_t(codes[15]) >= 7);  // oak, untouched
        // Row 4 starts at byte 15, so columns 2..4 are bytes 16..18. Byte 19, column 5, was not
        // dragged over and stays 0.
        for (int c = 2; c <= 4; ++c) QCOMPARE(int(uint8_t(codes[15 + c - 1])), 1);
        QCOMPARE(int(uint8_t(codes[19])), 0);
        // Removing clears the static mark and the plants: the oak cell of row 1 goes empty.
        edits->setCurrentIndex(0);
        QTest::mouseClick(image, Qt::LeftButton, {}, CellCentre(grid, 1, 1));
        QTest::mouseClick(image, Qt::LeftButton, {}, CellCentre(grid, 4, 3));
        codes = Codes(grid);
        QCOMPARE(int(uint8_t(codes[0])), 0);
        // Byte 17 is cell (4, 3), the static cell removed by the second click.
        QCOMPARE(int(uint8_t(codes[17])), 0);
        // Planting pine in an empty cell gives a pine group (species 1: codes 10..16).
        edits->setCurrentIndex(3);
        // Ay 10 and Ao 20 set the ages given to the planted pine group.
        Part<QSpinBox>(grid, "SpinEditAy")->setValue(10);
        Part<QSpinBox>(grid, "SpinEditAo")->setValue(20);
        QTest::mouseClick(image, Qt::LeftButton, {}, CellCentre(grid, 2, 3));
        codes = Codes(grid);
        // Byte 7 is cell (2, 3). The check excludes 10, the code that shows pine as propagules
        // only.
        QVERIFY2(uint8_t(codes[7]) > 10 && uint8_t(codes[7]) <= 16, qPrintable(QString::number(uint8_t(codes[7]))));
        // The model changed, not only the picture: the top-view map of a new run.load would see it; here the
        // species view of pine shows the same cell.
        auto* views = Part<QComboBox>(grid, "ComboBoxVista");
        views->setCurrentIndex(2);
        Q_EMIT views->activated(2);
        QCOMPARE(Codes(grid)[7], codes[7]);
    }

    // Opening the cell panel and clicking a cell must not draw from the random generator. The tree
    // it fills is checked line by line.
    void theCellTreeLeavesTheRandomSequenceAlone() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QWidget* image = Part<QWidget>(grid, "ImageGrid");
        Act(grid, "AcCellProperties")->trigger();
        QVERIFY(Part<QWidget>(grid, "PanelIzquierdo")->isVisible());
        // The layout must settle because CellCentre depends on the image's new width.
        QTest::qWait(20);  // the image is laid out again beside the panel
        QVERIFY(d.run("set.seed(11)"));
        QTest::mouseClick(image, Qt::LeftButton, {}, CellCentre(grid, 2, 1));
        // Seed 11, click, draw once; then seed 11 again and draw. Equal values show the click made
        // no draws in between.
        const double after = d.number("runif(1)");
        QVERIFY(d.run("set.seed(11)"));
        QCOMPARE(after, d.number("runif(1)"));
        auto* tree = Part<QTreeWidget>(grid, "TreeProperties");
        QTreeWidgetItem* top = tree->topLevelItem(0);
        QVERIFY(top);
        QCOMPARE(top->text(0), QString("Cell [2, 1]"));
        QStringList children;
        for (int i = 0; i < top->childCount(); ++i) children << top->child(i)->text(0);
        QCOMPARE(children.mid(0, 3), (QStringList{"Cota: 0.00", "Fuel", "Resources"}));
        QVERIFY(children.contains(" oak"));
        QCOMPARE(top->child(1)->child(0)->text(0), QString("List of Disturbance is nil"));
        // The oak node's text starts with a space, so it is found by the exact string " oak".
        QTreeWidgetItem* oak = top->child(children.indexOf(" oak"));
        QCOMPARE(oak->child(0)->text(0), QString("nSpecies: 0"));
        QVERIFY(oak->child(4)->text(0).startsWith("Cohorts: 1"));
        // Ages 3 and 6 come from distribution(..., ages = c(3, 6)) in kSetup.
        QVERIFY(oak->child(4)->child(0)->text(0).contains("Ay: 3 , Ao: 6 "));
        // A static cell is one line.
        Act(grid, "AcEdit")->setChecked(true);
        Part<QComboBox>(grid, "ComboBoxSpecies")->setCurrentIndex(1);
        QTest::mouseClick(image, Qt::LeftButton, {}, CellCentre(grid, 3, 1));
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Cell [3, 1] is Static"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        Act(grid, "AcSpeciesProperties")->trigger();
        // With two species defined, the species view heads its tree with "Species :2".
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Species :2"));
    }

    // A 3-year run with a fire disturbance fills the plot. Its series are checked against the
    // run's result matrix s, then against the button state, Clear Plot and a further play.
    void thePlotFollowsTheRunsStatistics() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("fire <- disturbance(tpar = 2, ttype = \"speci\", ptype = \"all\")"));
        QVERIFY(d.run("s <- run(t = 3, land = land, dist = \"fire\", plot = \"TRUE\", save = c(\"ctotal\", \"cspp\"))"));
        QMainWindow* plot = Window("FormSKelvPlot");
        QVERIFY(plot && plot->isVisible() && !plot->isMinimized());
        QChart* chart = Part<QChartView>(plot, "ChartKelvPlot")->chart();
        QList<QLineSeries*> lines;
        int areas = 0;
        for (QAbstractSeries* s : chart->series()) {
            if (auto* l = qobject_cast<QLineSeries*>(s)) lines << l;
            else ++areas;
        }
        // 21 line series read as seven per row (Total, oak, pine), in the order of the seven
        // buttons, plus one other series. Only four legend markers are visible.
        QCOMPARE(lines.size(), 21);
        QCOMPARE(areas, 1);
        QStringList shown;
        for (QLegendMarker* m : chart->legend()->markers())
            if (m->isVisible()) shown << m->label();
        QCOMPARE(shown, (QStringList{"Plant Total", "Plant oak", "Plant pine", "fire"}));
        // The total Plant series: the starting point, then years 1..3 as the run's matrix has them, in % of 25 cells.
        QLineSeries* total = lines[0];
        QCOMPARE(total->name(), QString("Plant Total"));
        QCOMPARE(total->count(), 4);
        for (int year = 1; year <= 3; ++year) {
            QCOMPARE(total->at(year).x(), double(year));
            // Each year's y is s[year, 2] * 4, the percent of 25 cells: 5 cells in s gives 20.
            QCOMPARE(total->at(year).y(), d.number(qPrintable(QString("s[%1, 2]").arg(year))) * 4);
        }
        // Choosing oak shows only its Plant button down; Abundance then Seed adds both.
        auto* rows = Part<QComboBox>(plot, "ComboBoxSpecies");
        rows->setCurrentIndex(1);
        // Row 1 of the combo is oak, and it is activated by hand as with the views.
        Q_EMIT rows->activated(1);
        auto down = [&] {
            QStringList names;
            for (const char* b : {"BtPlant", "BtImm", "BtMat", "BtMatHigh", "BtSeedOnly", "BtSeed", "BtAbundance"})
                if (Part<QToolButton>(plot, b)->isChecked()) names << b;
            return names;
        };
        QCOMPARE(down(), QStringList{"BtPlant"});
        Part<QToolButton>(plot, "BtAbundance")->click();
        Part<QToolButton>(plot, "BtSeed")->click();
        QCOMPARE(down(), (QStringList{"BtPlant", "BtSeed", "BtAbundance"}));
        // With oak's series starting at 7, offsets 5 and 6 follow BtSeed and BtAbundance in the
        // button order.
        QVERIFY(lines[7 + 6]->isVisible() && lines[7 + 5]->isVisible());
        // Clear Plot empties the series; a play of two years adds its start and two years.
        Act(plot, "AcClearPlot")->trigger();
        QCOMPARE(total->count(), 0);
        Part<QSpinBox>(plot, "SpinEditNYears")->setValue(2);
        Act(plot, "AcPlayN")->trigger();
        // The play continues from year 3, so the points are its start at 3 and then years 4 and 5;
        // point 2 is year 5.
        QCOMPARE(total->count(), 3);
        QCOMPARE(total->at(2).x(), 5.0);
    }

    // The first desk saves the settings and closes; a second desk then opens the windows and must
    // restore them from config/Default.ini.
    void settingsRoundTrip() {
        {
            ModelDesk d;
            QVERIFY(Setup(d));
            QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\", plot = \"TRUE\")"));
            QMainWindow* grid = Window("FormSKelvDisplay");
            QMainWindow* plot = Window("FormSKelvPlot");
            Act(grid, "AcSpeciesProperties")->trigger();
            Act(grid, "AcCohorts")->setChecked(true);
            Act(plot, "AcViewButtons")->setChecked(false);
            Act(plot, "AcViewLegend")->setChecked(false);
            // SaveConfig writes the ini that Catalogue reads back below; each changed toggle
            // appears as its key's value.
            QVERIFY(d.frame.SaveConfig());
            Catalogue ini;
            QVERIFY(ini.LoadFile(folder_.filePath("config/Default.ini").toStdString()));
            QCOMPARE(QString::fromStdString(ini.GetString("KelvGrid", "Properies", "")), QString("2"));
            QCOMPARE(QString::fromStdString(ini.GetString("KelvGrid", "CohortsVisible", "")), QString("1"));
            QCOMPARE(QString::fromStdString(ini.GetString("KelvPlot", "Buttons", "")), QString("0"));
            QCOMPARE(QString::fromStdString(ini.GetString("KelvPlot", "Legend", "")), QString("0"));
            QVERIFY(!ini.GetString("KelvGrid", "Width", "").empty());
            // Closing asks once and closes both.
            MessageAnswers answers({QMessageBox::Ok});
            // Closing one window asks once and, on Ok, closes both. QTRY_VERIFY polls until both
            // are gone.
            grid->close();
            QTRY_VERIFY(!Window("FormSKelvDisplay") && !Window("FormSKelvPlot"));
            QCOMPARE(answers.texts, QStringList{"Close Run?"});
        }
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\", plot = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QMainWindow* plot = Window("FormSKelvPlot");
        // The new run's windows start from the saved settings: species properties, cohort panel,
        // no buttons panel, no legend.
        QVERIFY(Act(grid, "AcSpeciesProperties")->isChecked());
        QVERIFY(Part<QWidget>(grid, "PanelCohorts")->isVisible());
        QVERIFY(!Act(plot, "AcViewButtons")->isChecked());
        QVERIFY(!Part<QWidget>(plot, "PanelIzquierdo")->isVisible());
        QVERIFY(!Part<QChartView>(plot, "ChartKelvPlot")->chart()->legend()->isVisible());
    }

    // langmodel retranslates the already open windows at once, and switching back restores the
    // English captions.
    void captionsFollowTheModelsLanguage() {
        ModelDesk d;
        QVERIFY(Setup(d));
        QVERIFY(d.run("run(t = 0, land = land, grid = \"TRUE\")"));
        QMainWindow* grid = Window("FormSKelvDisplay");
        QMainWindow* plot = Window("FormSKelvPlot");
        QVERIFY(d.run("langmodel(\"es\")"));
        QCOMPARE(grid->windowTitle(), QString("KelvLand Rejilla"));
        QCOMPARE(Act(grid, "AcPlay")->text(), QString("Ejecutar"));
        QCOMPARE(Act(grid, "AcPlay")->statusTip(), QString("Ejecuta un año."));
        QCOMPARE(Part<QComboBox>(grid, "ComboBoxVista")->itemText(0), QString("Vista superior"));
        QCOMPARE(Part<QToolButton>(plot, "BtPlant")->text(), QString("Planta"));
        QCOMPARE(Act(plot, "AcCambiar")->text(), QString("Ver Rejilla"));
        QVERIFY(d.run("langmodel(\"en\")"));
        QCOMPARE(Act(grid, "AcCambiar")->text(), QString("Shox &Plot"));
        QCOMPARE(Act(grid, "AcPlay")->toolTip(), QString("Run 1 year"));
    }
};

ZARN_UI_TEST(KelvLandWindowsTest)
#include "kelvland_windows_test.moc"
