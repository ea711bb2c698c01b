// image_test.cpp: window tests of the matrix image viewer, driven through the
// console as a user types: opening and reusing the window, scales, scrolling
// and zoom, the pattern editor's pages and error boxes, painting, saving.
// With ZARN_SCREENSHOTS naming a folder, the pictures are also written there.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "interp/console.h"
#include "interp/context.h"
#include "interp/variable_table.h"
#include "tests/test_context.h"
#include "text/catalogue.h"
#include "ui/dialogs.h"
#include "ui/image_pattern.h"
#include "ui/image_window.h"
#include "ui/main_frame.h"
#include "ui/qt_frontend.h"
#include "ui/ui_text.h"
#include "ui_test.h"

using namespace zarn;

namespace {

// The frame as the desktop program builds it; lines run through the console's
// engine, and what it prints is kept.
struct PrintingFrontend : QtFrontend {
    // Keeps every line the engine prints, converted with FromL1 and without its colour, so tests
    // can search the output for error texts.
    QStringList printed;
    void PrintLine(const std::string& text, TextColour) override { printed << FromL1(text); }
};

// A frame with no console window. Lines go straight to the Console engine, and the frame is shown
// at 1100×760 so the image sub-window has room.
struct ImageDesk {
    TestContext ctx;
    PrintingFrontend ui;
    MainFrame frame{ctx};
    Console console{ctx};

    ImageDesk() {
        ctx.frontend = &ui;
        ui.SetFrame(&frame);
        frame.resize(1100, 760);
        frame.show();
    }
    ~ImageDesk() {
        // The image window lives inside an MDI sub-window. Deleting that parent removes both
        // before the members are destroyed. When no window is open, nothing is deleted.
        if (ImageWindow* f = ImageWindow::Current()) delete f->parentWidget();
        ctx.frontend = nullptr;
    }
    // ExecuteLine's result is ignored. A failing line shows only through printed().
    void run(const char* line) { console.ExecuteLine(line); }
    // Null once the window has been closed and deleted, which opensOneReusedWindowInTheFrame
    // checks.
    ImageWindow* image() const { return ImageWindow::Current(); }
    template <class T>
    T* find(const char* name) const {
        // Searches only inside the image window, so it must be called only while image() is
        // non-null.
        return image()->findChild<T*>(name);
    }
    void trigger(const char* action) { find<QAction>(action)->trigger(); }
    // The window at a known size: its picture follows the sub-window.
    void place(int width, int height) {
        // showNormal comes first so a maximised sub-window takes the new geometry. processEvents
        // then lets the resize reach the picture, whose layout follows the sub-window.
        auto* sub = qobject_cast<QMdiSubWindow*>(image()->parentWidget());
        sub->showNormal();
        sub->setGeometry(0, 0, width, height);
        QCoreApplication::processEvents();
    }
    QString printed() const { return ui.printed.join("\n"); }
};

// Samples the middle pixel of the cell's rectangle using integer halves. For example, left 10 and
// right 19 give x 14.
QRgb PixelOfCell(const ImageWindow& f, int row, int col) {
    const PixelRect r = f.layout().CellRect(row, col);
    return f.picture().pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The same middle point, returned as a position for mouse events on the canvas.
QPoint CentreOf(const ImageWindow& f, int row, int col) {
    const PixelRect r = f.layout().CellRect(row, col);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Writes the window as it shows on screen when screenshots are asked for.
void Shot(ImageWindow* f, const char* name) {
    // Does nothing unless ZARN_SCREENSHOTS names a folder. Pending events run first so the grab
    // shows the latest paint. The grab takes the whole sub-window, not only the picture.
    const QByteArray dir = qgetenv("ZARN_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    f->parentWidget()->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace

// init installs a message hook before each test, so messages_ holds exactly the boxes that test
// opened. cleanup removes every hook again. dir_ receives the saved pictures.
class ImageTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QStringList messages_;

private Q_SLOTS:
    void init() {
        messages_.clear();
        TestDialogHooks().message = [this](const QString& text) { messages_ << text; };
    }
    void cleanup() { TestDialogHooks() = {}; }

    // A 50×80 matrix of zeros shows equal minimum and maximum. seq(1, 600) fills 30 rows column by
    // column, so row 23, column 4 holds (4-1)*30+23 = 113, the value the readout must show.
    void statusBarReadsCellsAndFollowsTheMatrixAndLanguage() {
        ImageDesk d;
        d.run("image(matrix(0, 50, 80))");
        ImageWindow* f = d.image();
        QVERIFY(f);
        // The values' true extent, even where the colour scale needs a width.
        QCOMPARE(f->StatusText(2), QString("Min: 0.000000, Max: 0.000000"));
        d.run("m <- matrix(seq(1, 600), 30, 20)");
        d.run("image(m)");
        d.place(640, 480);
        QWidget* canvas = d.find<QWidget>("ImageCanvas");
        QTest::mouseMove(canvas, CentreOf(*f, 23, 4));
        QCOMPARE(f->StatusText(1), QString("Row:  23, Column:   4 , Value: 113.000000"));
        QVERIFY(f->StatusText(0).isEmpty());

        // Each panel is as wide as its text and none covers another.
        const QList<QLabel*> panels = f->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QRect previous;
        for (const QLabel* panel : panels) {
            if (panel->isHidden() || panel->text().isEmpty()) continue;
            QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(panel->text()));
            QVERIFY2(!panel->geometry().intersects(previous), qPrintable(panel->text()));
            previous = panel->geometry();
        }

        // In Spanish, and back: the readout is worded again.
        d.run("language(\"es\")");
        QCOMPARE(f->StatusText(1), QString("Fila:  23, Columna:   4 , Valor: 113.000000"));
        d.run("language(\"en\")");
        QCOMPARE(f->StatusText(1), QString("Row:  23, Column:   4 , Value: 113.000000"));

        // Outside the grid, and for a new matrix, no cell is read.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas, &leave);
        QVERIFY(f->StatusText(1).isEmpty());
        QTest::mouseMove(canvas, CentreOf(*f, 5, 6));
        QVERIFY(f->StatusText(1).startsWith("Row:   5, Column:   6 "));
        d.run("image(matrix(1, 20, 20))");
        QVERIFY(f->StatusText(1).isEmpty());
        QCOMPARE(f->StatusText(2), QString("Min: 1.000000, Max: 1.000000"));
    }

    // A second image() call must return the same window and select the terrain scale. An unknown
    // scale prints error 128 and leaves the combo box on the scale set before it, "all".
    void opensOneReusedWindowInTheFrame() {
        ImageDesk d;
        d.run("m <- matrix(seq(1, 100), 10, 10)");
        d.run("image(m)");
        ImageWindow* f = d.image();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Image"));
        QVERIFY(d.frame.mdiArea()->subWindowList().contains(qobject_cast<QMdiSubWindow*>(f->parentWidget())));
        QCOMPARE(f->StatusText(2), QString("Min: 1.000000, Max: 100.000000"));
        d.place(760, 560);
        Shot(f, "image-gray");
        d.run("image(m, \"terrain\")");
        QCOMPARE(d.image(), f);
        QCOMPARE(d.find<QComboBox>("ComboBoxGrad")->currentIndex(), int(kScaleTerrain));
        Shot(f, "image-terrain");
        d.run("image(m, \"all\")");
        Shot(f, "image-all");
        d.run("image(m, \"purple\")");
        QVERIFY(d.printed().contains("Error: 128"));
        QCOMPARE(d.find<QComboBox>("ComboBoxGrad")->currentIndex(), int(kScaleAll));
        // close() schedules a deferred delete, and processEvents does not run those.
        // sendPostedEvents with DeferredDelete runs it, after which Current() must be null.
        f->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!d.image());
        // A slice opens the whole 10-row matrix, with the view limited to rows 2 to 3 and columns
        // 1 to 10. reverse = TRUE checks AcReverse.
        d.run("image(m[2:3, ], reverse = TRUE)");
        QVERIFY(d.image());
        QCOMPARE(d.image()->matrix().rows(), 10);
        QCOMPARE(d.image()->layout().window, (CellWindow{2, 3, 1, 10}));
        QVERIFY(d.find<QAction>("AcReverse")->isChecked());
        // Showing the pattern panel keeps the window onto the matrix; resizing shows it all.
        d.run("pattern.edit(m[2:3, 2:4])");
        QCoreApplication::processEvents();
        QCOMPARE(d.image()->layout().window, (CellWindow{2, 3, 2, 4}));
        d.place(700, 500);
        QCOMPARE(d.image()->layout().window, (CellWindow{1, 10, 1, 10}));
    }

    // Gray without reverse: the smallest value white, the largest the darkest gray.
    void drawsTheColourRule() {
        ImageDesk d;
        // byrow gives row 1 as 5 and 2 and row 2 as 9 and 2. So cell (1,2) holds the smallest
        // value and cell (2,1) the largest.
        d.run("m <- matrix(c(5, 2, 9, 2), 2, 2, byrow = TRUE)");
        d.run("image(m)");
        ImageWindow* f = d.image();
        d.place(600, 400);
        QCOMPARE(PixelOfCell(*f, 1, 2), qRgb(255, 255, 255));
        QCOMPARE(PixelOfCell(*f, 2, 1), qRgb(1, 1, 1));
        // reverse swaps the two ends of the gray scale.
        d.run("image(m, reverse = TRUE)");
        QCOMPARE(PixelOfCell(*f, 1, 2), qRgb(1, 1, 1));
        QCOMPARE(PixelOfCell(*f, 2, 1), qRgb(255, 255, 255));
        d.run("image(m, \"all\")");
        QCOMPARE(PixelOfCell(*f, 1, 2), qRgb(255, 0, 0));    // 2
        QCOMPARE(PixelOfCell(*f, 1, 1), qRgb(0, 128, 0));    // 5
        QCOMPARE(PixelOfCell(*f, 2, 1), qRgb(255, 255, 0));  // 9
    }

    // A 1000×1000 random matrix at 800×600 gets cells 5 pixels wide and shows fewer than 1000
    // columns. At the first column AcIzquierda is off and AcDerecha on.
    void scrollsAndZoomsALargeMatrix() {
        ImageDesk d;
        d.run("big <- matrix(runif(1000000), 1000, 1000)");
        d.run("image(big, \"terrain\")");
        ImageWindow* f = d.image();
        d.place(800, 600);
        const ImageLayout first = f->layout();
        QVERIFY(!first.tooLarge);
        QCOMPARE(first.cellWidth, 5);
        const int shown = first.cols();
        QVERIFY(shown < 1000);
        QVERIFY(!d.find<QAction>("AcIzquierda")->isEnabled());
        QVERIFY(d.find<QAction>("AcDerecha")->isEnabled());
        Shot(f, "image-1000");
        // One AcDerecha moves a whole page, so the first column shown becomes shown+1.
        d.trigger("AcDerecha");
        QCOMPARE(f->layout().window.firstCol, shown + 1);
        QVERIFY(d.find<QAction>("AcIzquierda")->isEnabled());
        // AcAbajoTop jumps to the last row, which disables AcAbajo.
        d.trigger("AcAbajoTop");
        QCOMPARE(f->layout().window.lastRow, 1000);
        QVERIFY(!d.find<QAction>("AcAbajo")->isEnabled());
        Shot(f, "image-1000-scrolled");
        // Two zoom-ins keep the first column shown and widen cells to at least 13 pixels. After
        // the zoom-out, the view starts again at row 1, column 1.
        d.trigger("AcZoomIn");
        d.trigger("AcZoomIn");
        QCOMPARE(f->layout().window.firstCol, shown + 1);
        QVERIFY(f->layout().cellWidth >= 13);
        Shot(f, "image-1000-zoomed");
        d.trigger("AcZoomOut");
        QCOMPARE(f->layout().window.firstRow, 1);
        QCOMPARE(f->layout().window.firstCol, 1);
        // However small the window is made, the map keeps room for cells...
        d.place(150, 150);
        QVERIFY(!f->layout().tooLarge);
        QVERIFY(d.find<QWidget>("ImageCanvas")->width() >= 400);
        // ...until a cell is wider than the map.
        for (int i = 0; i < 64 && d.find<QAction>("AcZoomIn")->isEnabled(); ++i) d.trigger("AcZoomIn");
        QVERIFY(f->layout().tooLarge);
        QVERIFY(d.find<QLabel>("LabelAlertTooLarge")->isVisible());
        QVERIFY(!d.find<QAction>("AcZoomIn")->isEnabled());
        Shot(f, "image-too-small");
    }

    void patternEditorFitsAShortWindowBesideTheMap() {
        ImageDesk d;
        d.run("z <- matrix(0, 50, 80)");
        // pattern.edit opens the window with its pattern panel.
        d.run("pattern.edit(z)");
        ImageWindow* f = d.image();
        QCoreApplication::processEvents();
        // The window widened for the panel: the panel shows whole, and the
        // map beside it has room for a good part of the matrix.
        QVERIFY(f->patternPanel()->geometry().right() < f->width());
        QVERIFY(f->layout().window.lastCol >= 40);
        QCOMPARE(f->layout().window.lastRow, 50);
        d.place(420, 260);
        auto* pages = d.find<QTabWidget>("PageControlPattern");
        // The pages scroll rather than crowd the range group; every tab keeps its caption.
        QWidget* up = pages->parentWidget();
        while (up && !qobject_cast<QScrollArea*>(up)) up = up->parentWidget();
        QVERIFY(up);
        QVERIFY(pages->usesScrollButtons());
        QCOMPARE(pages->elideMode(), Qt::ElideNone);
        // GroupBoxRange ends above the top of the pages, so the two do not overlap at this height.
        QVERIFY(d.find<QWidget>("GroupBoxRange")->geometry().bottom() < pages->geometry().top());
        // The map keeps room for its cells.
        QVERIFY(d.find<QWidget>("ImageCanvas")->width() >= 400);
        QVERIFY(!f->layout().tooLarge);
        Shot(f, "pattern-short-window");
    }

    // The range is rows 2 to 3 and columns 5 to 8, which is 2×4 = 8 cells. Probability 1 sets
    // every one of them to 7, so the sum is 56 and the corners (2,5) and (3,8) hold 7.
    void patternPagesApplyToTheRange() {
        ImageDesk d;
        d.run("z <- matrix(0, 20, 30)");
        d.run("pattern.edit(z)");
        ImageWindow* f = d.image();
        d.place(900, 640);
        QVERIFY(!f->patternPanel()->isHidden());
        QVERIFY(d.find<QAction>("AcViewPatternEdit")->isChecked());
        d.find<QCheckBox>("CheckBoxAllMatrix")->setChecked(false);
        d.find<QSpinBox>("SpinFirstCol")->setValue(5);
        d.find<QSpinBox>("SpinLastCol")->setValue(8);
        d.find<QSpinBox>("SpinFirstRow")->setValue(2);
        d.find<QSpinBox>("SpinLastRow")->setValue(3);
        // The first column can never pass the last.
        d.find<QSpinBox>("SpinFirstCol")->setValue(12);
        // The first column is held at 8, the last column set above.
        QCOMPARE(d.find<QSpinBox>("SpinFirstCol")->value(), 8);
        d.find<QSpinBox>("SpinFirstCol")->setValue(5);
        d.find<QLineEdit>("EditProbability")->setText("1");
        d.find<QLineEdit>("EditRandValue")->setText("7");
        d.find<QPushButton>("ButtonRandGo")->click();
        double sum = 0;
        for (int64_t i = 0; i < f->matrix().count(); ++i) sum += f->matrix().GetByIndex(i);
        QCOMPARE(sum, 7.0 * 4 * 2);
        QCOMPARE(f->matrix().at(2, 5), 7.0);
        QCOMPARE(f->matrix().at(3, 8), 7.0);
        QVERIFY(messages_.isEmpty());
        Shot(f, "pattern-range");
        // The variable the window was opened from is left alone.
        QCOMPARE(static_cast<Matrix*>(d.ctx.globals->Find("z"))->at(2, 5), 0.0);

        // Each case puts one bad value in a field, presses the button and expects exactly that one
        // message. It then restores the old text so the next case starts from valid fields.
        struct Refusal {
            const char* field;
            const char* text;
            const char* button;
            const char* message;
        } const refusals[] = {
            {"EditProbability", "1.5", "ButtonRandGo", "Error: 120\nValue [ 1.5 ] not allowed. (0<=prob <=1)"},
            {"EditRandValue", "abc", "ButtonRandGo", "You must introduce a value"},
            {"EditSlopeRow", "x1", "ButtonGradientGo", "Error: 148\nValue [ x1 ] not allowed."},
        };
        for (const Refusal& r : refusals) {
            messages_.clear();
            const QString old = d.find<QLineEdit>(r.field)->text();
            d.find<QLineEdit>(r.field)->setText(r.text);
            d.find<QPushButton>(r.button)->click();
            QCOMPARE(messages_, QStringList{r.message});
            d.find<QLineEdit>(r.field)->setText(old);
        }
        // The sum is unchanged, so none of the refused presses wrote a cell.
        sum = 0;
        for (int64_t i = 0; i < f->matrix().count(); ++i) sum += f->matrix().GetByIndex(i);
        QCOMPARE(sum, 7.0 * 4 * 2);

        // A "?" in the matrix grid is refused with 148, and the grid's current cell moves to the
        // bad entry at row 1, column 2.
        messages_.clear();
        auto* grid = d.find<QTableWidget>("StringGridMatrix");
        grid->setItem(1, 2, new QTableWidgetItem("?"));
        d.find<QPushButton>("ButtonMatrixGo")->click();
        QCOMPARE(messages_, QStringList{"Error: 148\nValue [ ? ] not allowed."});
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 2);

        d.find<QTabWidget>("PageControlPattern")->setCurrentWidget(d.find<QWidget>("TabSheetMatrix"));
        Shot(f, "pattern-matrix");
        d.find<QTabWidget>("PageControlPattern")->setCurrentWidget(d.find<QWidget>("TabSheetHier"));
        Shot(f, "pattern-hier");
        messages_.clear();
        // Pressing the button on the Hier page with its initial fields gives one message starting
        // with error 127.
        d.find<QPushButton>("ButtonHierGo")->click();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_[0].startsWith("Error: 127"));

        // One coordinate gives the grid one row. Column 0 holds the row and column 1 the column,
        // so cell (3,6) receives 4.
        d.find<QSpinBox>("SpinEditCoordinates")->setValue(1);
        auto* coords = d.find<QTableWidget>("StringGridCoord");
        QCOMPARE(coords->rowCount(), 1);
        coords->setItem(0, 0, new QTableWidgetItem("3"));
        coords->setItem(0, 1, new QTableWidgetItem("6"));
        d.find<QLineEdit>("EditCoordValue")->setText("4");
        d.find<QPushButton>("ButtonCoordGo")->click();
        QCOMPARE(f->matrix().at(3, 6), 4.0);

        // AcClearMatrix sets every cell to zero.
        d.trigger("AcClearMatrix");
        for (int64_t i = 0; i < f->matrix().count(); ++i) QCOMPARE(f->matrix().GetByIndex(i), 0.0);
    }

    void paintsCellsWithTheMouse() {
        ImageDesk d;
        // Filled column by column, row 1 holds 1, 3 and 5, and row 2 holds 2, 4 and 6.
        d.run("m <- matrix(c(1, 2, 3, 4, 5, 6), 2, 3)");
        d.run("pattern.edit(m)");
        ImageWindow* f = d.image();
        d.place(700, 500);
        auto* pages = d.find<QTabWidget>("PageControlPattern");
        pages->setCurrentWidget(d.find<QWidget>("TabSheetInsertValue"));
        d.find<QLineEdit>("EditInsertValue")->setText("3");
        QWidget* canvas = d.find<QWidget>("ImageCanvas");
        // 3 is drawn already: only the cell changes, in the colour of the other 3.
        QTest::mousePress(canvas, Qt::LeftButton, {}, CentreOf(*f, 1, 1));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, CentreOf(*f, 1, 1));
        QCOMPARE(f->matrix().at(1, 1), 3.0);
        QCOMPARE(PixelOfCell(*f, 1, 1), PixelOfCell(*f, 1, 2));
        // The minimum still reads 1 although no cell holds 1 any more. The statistics were not
        // rebuilt for a value already drawn.
        QCOMPARE(f->StatusText(2), QString("Min: 1.000000, Max: 6.000000"));
        // A value outside the bins rebuilds the statistics.
        d.find<QLineEdit>("EditInsertValue")->setText("10");
        QTest::mousePress(canvas, Qt::LeftButton, {}, CentreOf(*f, 2, 3));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, CentreOf(*f, 2, 3));
        QCOMPARE(f->matrix().at(2, 3), 10.0);
        // Writing 10 rebuilds the statistics from the cells 3, 3, 5, 2, 4 and 10, so the minimum
        // becomes 2 and the maximum 10.
        QCOMPARE(f->StatusText(2), QString("Min: 2.000000, Max: 10.000000"));
        QTest::mouseMove(canvas, CentreOf(*f, 2, 3));
        QCOMPARE(f->StatusText(1), QString("Row:   2, Column:   3 , Value: 10.000000"));
        QVERIFY(f->StatusText(0).isEmpty());
        Shot(f, "pattern-insert");
        // One cell repainted under the range outline looks as the whole picture painted again.
        d.find<QCheckBox>("CheckBoxAllMatrix")->setChecked(false);
        // With the range outline showing, (1,1) and (1,2) get 5 and (2,3) gets 10. All of these
        // lie within 2 to 10, so the statistics do not change.
        for (QPoint cell : {QPoint(1, 1), QPoint(2, 3), QPoint(1, 2)}) {
            d.find<QLineEdit>("EditInsertValue")->setText(cell.x() == 1 ? "5" : "10");
            QTest::mousePress(canvas, Qt::LeftButton, {}, CentreOf(*f, cell.x(), cell.y()));
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, CentreOf(*f, cell.x(), cell.y()));
        }
        QCOMPARE(f->StatusText(2), QString("Min: 2.000000, Max: 10.000000"));
        const QImage painted = f->picture().copy();
        // Toggling AcReverse twice repaints the picture and returns it to the same scale. The
        // result must equal the copy taken after the single-cell paints.
        d.trigger("AcReverse");
        d.trigger("AcReverse");
        QCOMPARE(f->picture(), painted);
        d.find<QCheckBox>("CheckBoxAllMatrix")->setChecked(true);
        // Without the Insert Value page a click changes nothing.
        pages->setCurrentWidget(d.find<QWidget>("TabSheetRand"));
        // On the Rand page a click leaves cell (2,2) at its original 4.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, CentreOf(*f, 2, 2));
        QCOMPARE(f->matrix().at(2, 2), 4.0);
    }

    void savesTheMatrixUnderACheckedName() {
        ImageDesk d;
        d.run("m <- matrix(seq(1, 6), 2, 3)");
        d.run("pattern.edit(m)");
        QString answer;
        // The text hook answers each AcSaveMatrix prompt with the current case's name.
        TestDialogHooks().text = [&](const QString&, const QString&) { return answer; };
        struct Case {
            const char* name;
            const char* message;  // empty: stored
        } const cases[] = {
            {"", nullptr},
            {"abcdefghijklmno", "Error: 51\nVariable name too long."},
            {"_x", "Error: 52\nVariable name must begin with a letter."},
            {"ab%c", "Error: 53\nIlegal character [%]."},
            {"kept", nullptr},
        };
        // An empty name brings no message. The three bad names each bring their own message, and
        // "kept" is stored.
        for (const Case& c : cases) {
            messages_.clear();
            answer = c.name;
            d.trigger("AcSaveMatrix");
            QCOMPARE(messages_, c.message ? QStringList{c.message} : QStringList{});
        }
        auto* kept = dynamic_cast<Matrix*>(d.ctx.globals->Find("kept"));
        QVERIFY(kept);
        QCOMPARE(kept->at(2, 3), 6.0);
        // Only m and kept exist, so the empty name and the refused names stored nothing.
        QCOMPARE(d.ctx.globals->Count(), 2);
    }

    void savesAndCopiesThePicture() {
        ImageDesk d;
        d.run("image(matrix(seq(1, 12), 3, 4), \"sea\")");
        d.place(600, 400);
        struct Case {
            const char* file;
            QByteArray start;
        } const cases[] = {{"p.png", "\x89PNG"}, {"p.bmp", "BM"}, {"p.svg", "<?xml"}, {"p.pic", "<?xml"}};
        for (const Case& c : cases) {
            const QString path = dir_.filePath(c.file);
            // Each hook returns the path of its own iteration.
            TestDialogHooks().fileName = [&](bool, const QString&, const QString&) { return path; };
            d.trigger("AcSave");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.read(8).startsWith(c.start), c.file);
        }
        // AcCopy puts both a raster image and SVG data on the clipboard.
        d.trigger("AcCopy");
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasImage());
        QVERIFY(data->data("image/svg+xml").contains("<svg"));
    }

    // Tab 0 reads "Rand" and turns into "Azar" in Spanish, along with the AcArriba action. A
    // window built after the switch starts in Spanish. Back in English, tab 6 reads "Insert
    // Value".
    void followsTheLanguage() {
        ImageDesk d;
        d.run("pattern.edit(matrix(seq(1, 4), 2, 2))");
        auto* pages = d.find<QTabWidget>("PageControlPattern");
        QCOMPARE(pages->tabText(0), QString("Rand"));
        d.run("language(\"es\")");
        QCOMPARE(pages->tabText(0), QString("Azar"));
        QCOMPARE(d.find<QAction>("AcArriba")->text(), QString("Arriba"));
        // A window opened later comes in the current language.
        delete d.image()->parentWidget();
        d.run("pattern.edit(matrix(seq(1, 4), 2, 2))");
        QCOMPARE(d.find<QTabWidget>("PageControlPattern")->tabText(0), QString("Azar"));
        d.run("language(\"en\")");
        QCOMPARE(d.find<QTabWidget>("PageControlPattern")->tabText(6), QString("Insert Value"));
    }

    // Every translatable component of the window has its keys in the catalogue, and no other.
    void componentsAreTheCatalogueKeys() {
        ImageDesk d;
        d.run("pattern.edit(matrix(seq(1, 4), 2, 2))");
        Catalogue extracted;
        d.image()->Extract(extracted);
        auto keysOf = [](const Catalogue& c) {
            QStringList keys;
            for (const Catalogue::Section& s : c.sections())
                if (s.name == "FormImage")
                    for (const Catalogue::Entry& e : s.entries) keys << FromL1(e.key);
            keys.sort();
            return keys;
        };
        QCOMPARE(keysOf(extracted), keysOf(*d.ctx.catalogue));
        QCOMPARE(keysOf(extracted).size(), 136);
    }
};

ZARN_UI_TEST(ImageTest)
#include "image_test.moc"
