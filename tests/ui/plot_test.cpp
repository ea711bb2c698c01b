// plot_test.cpp: window tests of the plot window: the series plot and plot.y
// draw, refusals that leave the window alone, the check list, the context
// menu, pictures and the clipboard, the settings and the window's lifecycle.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>

#include "desk.h"
#include "interp/plot_request.h"
#include "text/catalogue.h"
#include "ui/dialogs.h"
#include "ui/plot_window.h"
#include "ui_test.h"

using namespace zarn;

namespace {

// The desktop program, with what the plot window shows.
struct PlotDesk : uitest::Desk {
    // Returns whether the console ran the line without an error, so a false result is how the
    // tests see a refused statement.
    bool run(const QString& line) { return console->ExecuteLine(line); }
    // Skips any PlotWindow that reports closing(), so a window already closed but not yet deleted
    // is never returned; gives null when no live plot window exists.
    PlotWindow* plot() const {
        for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
            if (auto* f = qobject_cast<PlotWindow*>(sub->widget()); f && !f->closing()) return f;
        return nullptr;
    }
    // Gives an empty list while no plot window is open, so titles() and series().size() can be
    // asked before the first plot call.
    QList<QAbstractSeries*> series() const { return plot() ? plot()->chart()->series() : QList<QAbstractSeries*>{}; }
    QStringList titles() const {
        QStringList out;
        for (QAbstractSeries* s : series()) out << s->name();
        return out;
    }
    // Renders each check-list row as its text plus "+" when checked and "-" otherwise, e.g. "a+";
    // it dereferences plot(), so a window must be open.
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < plot()->seriesList()->count(); ++i) {
            const QListWidgetItem* item = plot()->seriesList()->item(i);
            out << item->text() + (item->checkState() == Qt::Checked ? "+" : "-");
        }
        return out;
    }
    // QList::value returns null for an index past the end, so asking for a missing series yields a
    // null cast rather than an out-of-range read.
    QList<QPointF> points(int i) const { return static_cast<QXYSeries*>(series().value(i))->points(); }
    bool legend() const { return plot()->chart()->legend()->isVisible(); }
    // Actions are found by object name among the window's children, e.g. "AcUnZoom" or
    // "AcViewPanel", not by their translated captions.
    QAction* action(const char* name) const { return plot()->findChild<QAction*>(name); }
};

}  // namespace

// The desk folder is entered once for the whole class and AfterTest runs after every test, while
// each test builds its own PlotDesk.
class PlotWindowTest : public QObject {
    Q_OBJECT
    zarn::uitest::DeskFolder dir_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.Enter()); }
    void cleanupTestCase() { dir_.Leave(); }
    void cleanup() { dir_.AfterTest(); }

    // The cases run in order against one window, and each call replaces the series before it. A
    // one-column matrix alone is expected to give no series at all, while a two-column matrix
    // gives the single series "Col 2".
    void seriesOfEachCall() {
        PlotDesk d;
        QVERIFY(d.run("y <- matrix(seq(1,15), 5, 3)"));
        QVERIFY(d.run("setnames(y, c(\"a\",\"b\",\"c\"))"));
        QVERIFY(d.run("u <- matrix(seq(1,6), 3, 2)"));
        const struct {
            const char* statement;
            QStringList titles;
            bool legend;
        } cases[] = {
            {"plot(matrix(seq(1,3), 3, 1))", {}, false},
            {"plot(seq(1,5), y)", {"a", "b", "c"}, true},
            {"plot(u)", {"Col 2"}, false},
            {"plot(seq(1,5), seq(11,15))", {"Serie"}, false},
        };
        for (const auto& c : cases) {
            // Each call starts with the legend on; only a lone series turns it off.
            if (d.plot()) d.action("AcViewLegend")->setChecked(true);
            // The statement doubles as the failure message, so a failing case names itself.
            QVERIFY2(d.run(c.statement), c.statement);
            QVERIFY(d.plot());
            QCOMPARE(d.titles(), c.titles);
            QCOMPARE(d.legend(), c.legend);
            // The legend action's check state has to match the legend's visibility after every
            // call, not only when it is toggled from the menu.
            QCOMPARE(d.action("AcViewLegend")->isChecked(), c.legend);
            QStringList listed;
            for (const QString& t : c.titles) listed << t + "+";
            QCOMPARE(d.listed(), listed);
        }
        // After the loop the last case is still drawn, so series 0 pairs x 1..5 with y 11..15.
        QCOMPARE(d.points(0), (QList<QPointF>{{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}}));
        // A series counts as points only when its markers are visible and its line pen is
        // Qt::NoPen; the plain plot above must fail this check.
        auto pointsOnly = [&](int i) {
            auto* s = static_cast<QXYSeries*>(d.series().value(i));
            return s->pointsVisible() && s->pen().style() == Qt::NoPen;
        };
        QVERIFY(!pointsOnly(0));
        // The "p" argument draws markers instead of lines. y is filled column by column, so its
        // third column is 11..15 and the fifth point of series 2 is (5, 15).
        QVERIFY(d.run("plot(seq(1,5), y, \"p\")"));
        QCOMPARE(d.series().size(), 3);
        QVERIFY(pointsOnly(2));
        QCOMPARE(d.points(2).value(4), QPointF(5, 15));
    }

    // With one argument, plot.y draws each column against its row positions from 1, so 10..19
    // becomes (1,10) through (10,19). A single series leaves the legend hidden.
    void plotYDrawsAgainstPositions() {
        PlotDesk d;
        QVERIFY(d.run("m <- matrix(seq(10,19), 10, 1)"));
        QVERIFY(d.run("plot.y(m)"));
        QCOMPARE(d.series().size(), 1);
        const QList<QPointF> p = d.points(0);
        QCOMPARE(p.size(), 10);
        QCOMPARE(p.first(), QPointF(1, 10));
        QCOMPARE(p.last(), QPointF(10, 19));
        QVERIFY(!d.legend());
        // An unnamed column still shows a title in the list and the legend.
        QVERIFY(d.run("w <- matrix(seq(1,4), 2, 2)"));
        QVERIFY(d.run("setnames(w, c(\"\", \"k\"))"));
        QVERIFY(d.run("plot.y(w)"));
        // The empty name of column 1 is shown as "Series 1", numbered by the column's position,
        // while "k" keeps its own name.
        QCOMPARE(d.titles(), (QStringList{"Series 1", "k"}));
    }

    // Neither refused call may touch the chart. A third argument of "x" gives error 50, and an x
    // of 4 values against y's 5 rows gives error 103; the titles and the 5 points from the first
    // call stay.
    void refusalsLeaveTheWindowAlone() {
        PlotDesk d;
        QVERIFY(d.run("y <- matrix(seq(1,15), 5, 3)"));
        QVERIFY(d.run("plot(seq(1,5), y)"));
        const QStringList before = d.titles();
        QVERIFY(!d.run("plot(seq(1,5), y, \"x\")"));
        QVERIFY(d.text().contains("Error: 50"));
        QVERIFY(!d.run("plot(seq(1,4), y)"));
        QVERIFY(d.text().contains("Error: 103"));
        QCOMPARE(d.titles(), before);
        QCOMPARE(d.points(0).size(), 5);
    }

    // The columns 1..4 and 100..400 differ in scale, so the vertical axis shows whether the hidden
    // series still counts. Unchecking the second row keeps the series but hides it and rescales
    // the axis below 100, and checking it again brings back 400.
    void checkListHidesAndShows() {
        PlotDesk d;
        QVERIFY(d.run("y <- matrix(c(1,2,3,4,100,200,300,400), 4, 2)"));
        QVERIFY(d.run("plot(seq(1,4), y)"));
        auto* y = qobject_cast<QValueAxis*>(d.plot()->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        QVERIFY(y->max() >= 400);
        QListWidgetItem* second = d.plot()->seriesList()->item(1);
        second->setCheckState(Qt::Unchecked);
        QCOMPARE(d.series().size(), 2);  // kept, only hidden
        QVERIFY(!d.series()[1]->isVisible());
        QVERIFY(y->max() < 100);
        second->setCheckState(Qt::Checked);
        QVERIFY(d.series()[1]->isVisible());
        QVERIFY(y->max() >= 400);
    }

    void menuAndPanel() {
        PlotDesk d;
        QVERIFY(d.run("plot(seq(1,5), matrix(seq(1,10), 5, 2))"));
        // The context menu is found by its object name, and the order of its actions is part of
        // what is checked.
        auto* menu = d.plot()->findChild<QMenu*>("PopupMenu1");
        QVERIFY(menu);
        QStringList names;
        for (QAction* a : menu->actions()) names << a->objectName();
        QCOMPARE(names, (QStringList{"AcUnZoom", "AcCopy", "AcSave", "AcViewLegend", "AcViewPanel"}));
        QCOMPARE(menu->defaultAction(), d.action("AcUnZoom"));
        QCOMPARE(d.action("AcSave")->text(), QString("Save..."));

        QVERIFY(d.plot()->panelVisible());
        // The check list sits in a panel widget that is expected to be 161 pixels wide.
        QCOMPARE(d.plot()->seriesList()->parentWidget()->width(), 161);
        QCOMPARE(d.plot()->closeButton()->text(), QString("x"));
        // A real mouse click on the panel's close button has to hide the panel and also uncheck
        // AcViewPanel, so the menu item stays in step with the panel.
        QTest::mouseClick(d.plot()->closeButton(), Qt::LeftButton);
        QVERIFY(!d.plot()->panelVisible());
        QVERIFY(!d.action("AcViewPanel")->isChecked());
        d.action("AcViewPanel")->trigger();
        QVERIFY(d.plot()->panelVisible());
        d.action("AcViewLegend")->trigger();
        QVERIFY(!d.legend());

        // Zoom in, then Unzoom gives the whole extent back.
        auto* x = qobject_cast<QValueAxis*>(d.plot()->chart()->axes(Qt::Horizontal).value(0));
        const qreal fullMax = x->max();
        // QChart::zoom with a factor above 1 zooms in, so the horizontal maximum drops below the
        // full extent.
        d.plot()->chart()->zoom(4);
        QVERIFY(x->max() < fullMax);
        d.action("AcUnZoom")->trigger();
        QCOMPARE(x->max(), fullMax);
        // A double click undoes the zoom too; the right button leaves it alone.
        auto* view = d.plot()->findChild<QChartView*>("Chart1");
        QVERIFY(view);
        d.plot()->chart()->zoom(4);
        const qreal zoomedMax = x->max();
        // Both clicks aim at the viewport's centre, so the only thing that changes between them is
        // the button and the click count.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->viewport()->rect().center());
        QCOMPARE(x->max(), zoomedMax);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        QCOMPARE(x->max(), fullMax);
    }

    // Called with one vector, plot draws the values against positions from 1, so seq(1,10) gives
    // the points (1,1) through (10,10).
    void indexAxisFromOneAndRoundTicksAtEveryZoom() {
        PlotDesk d;
        QVERIFY(d.run("plot(seq(1,10))"));
        QList<QPointF> expected;
        for (int k = 1; k <= 10; ++k) expected << QPointF(k, k);
        QCOMPARE(d.points(0), expected);

        // The resize and the short wait let the chart lay out a real plot area. The tick checks
        // and the zoom rectangle below both depend on that size.
        d.plot()->resize(700, 450);
        QTest::qWait(20);
        QChart* chart = d.plot()->chart();
        // Every axis must use dynamic ticks whose interval is 1, 2 or 5 times a power of ten. The
        // anchor must be a whole number of intervals and must lie within one interval above the
        // axis minimum.
        const auto roundTicks = [&](const char* when) {
            for (QAbstractAxis* a : chart->axes()) {
                auto* axis = qobject_cast<QValueAxis*>(a);
                QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
                const double interval = axis->tickInterval();
                // The mantissa strips the power of ten. For an interval of 50, log10 is about 1.7,
                // its floor is 1, and 50 / 10 gives 5.
                const double mantissa = interval / std::pow(10.0, std::floor(std::log10(interval)));
                QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                             std::abs(mantissa - 5) < 1e-9, when);
                const double steps = axis->tickAnchor() / interval;
                QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6, when);
                QVERIFY2(axis->tickAnchor() >= axis->min() - 1e-9 &&
                             axis->tickAnchor() < axis->min() + interval, when);
            }
        };
        roundTicks("whole");
        const QRectF area = chart->plotArea();
        // The odd fractions of the plot area give a zoomed range with uneven ends, so round ticks
        // there must come from the chart and not from the data.
        chart->zoomIn(QRectF(area.left() + area.width() * 0.137, area.top() + area.height() * 0.21,
                             area.width() * 0.333, area.height() * 0.41));
        QVERIFY(chart->isZoomed());
        roundTicks("zoomed");
        chart->zoom(3.7);
        roundTicks("zoomed again");
    }

    void savePicturesAskingBeforeOverwriting() {
        PlotDesk d;
        QVERIFY(d.run("plot(seq(1,5), matrix(seq(1,10), 5, 2))"));
        QString chosen;
        QString asked;
        Answer answer = Answer::No;
        // The file hook returns the chosen path only for a save whose default suffix is "bmp", and
        // an empty name otherwise. The question hook records the text only for Yes/No/Cancel
        // questions.
        TestDialogHooks().fileName = [&](bool save, const QString&, const QString& suffix) {
            return save && suffix == "bmp" ? chosen : QString();
        };
        TestDialogHooks().question = [&](const QString& text, bool withNo) {
            asked = withNo ? text : QString("no Yes/No/Cancel");
            return answer;
        };
        auto head = [](const QString& path, int n) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
        };
        const struct {
            const char* name;
            QByteArray magic;
        } pictures[] = {
            {"chart.bmp", "BM"}, {"chart.BMP", "BM"}, {"chart.png", "\x89PNG"}, {"chart.svg", "<?xml"}, {"chart.wmf", "<?xml"},
        };
        // Each file is removed first, so its header can only come from this save. The upper-case
        // ".BMP" must still be written as a bitmap, and ".wmf" gets the same header as ".svg".
        for (const auto& p : pictures) {
            chosen = dir_.filePath(p.name);
            QFile::remove(chosen);
            d.action("AcSave")->trigger();
            QVERIFY2(head(chosen, p.magic.size()) == p.magic, p.name);
        }
        // The PNG must have the size of ChartImage() and a white first pixel.
        const QImage saved(dir_.filePath("chart.png"));
        QCOMPARE(saved.size(), d.plot()->ChartImage().size());
        QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::white));
        QVERIFY(head(dir_.filePath("chart.svg"), 4000).contains("<svg"));

        // An existing file is overwritten only on Yes.
        chosen = dir_.filePath("chart.png");
        // Cutting the file down to 3 bytes makes any overwrite visible. After No and after Cancel
        // the size must still be 3, and the question names only the file, not its folder.
        QFile::resize(chosen, 3);
        for (Answer a : {Answer::No, Answer::Cancel}) {
            answer = a;
            asked.clear();
            d.action("AcSave")->trigger();
            QCOMPARE(asked, QString("Overwrite chart.png?"));
            QCOMPARE(QFileInfo(chosen).size(), 3);
        }
        // Only Yes lets the save write over the existing file.
        answer = Answer::Yes;
        d.action("AcSave")->trigger();
        QVERIFY(head(chosen, 4) == "\x89PNG");
    }

    void copyPutsImageAndSvg() {
        PlotDesk d;
        QVERIFY(d.run("plot.y(matrix(runif(20), 10, 2))"));
        // Clearing the clipboard first means the image and the SVG can only come from AcCopy.
        QGuiApplication::clipboard()->clear();
        d.action("AcCopy")->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasImage());
        QVERIFY(data->data("image/svg+xml").contains("<svg"));
    }

    void captionsFollowTheLanguage() {
        PlotDesk d;
        // After switching to "es", a window opened later shows Spanish captions, while the close
        // button keeps "x".
        QVERIFY(d.run("language(\"es\")"));
        QVERIFY(d.run("plot.y(matrix(seq(1,4), 4, 1))"));
        QCOMPARE(d.action("AcUnZoom")->text(), QString("Deshacer zoom"));
        QCOMPARE(d.plot()->closeButton()->text(), QString("x"));
        // What language.get writes for the window is the catalogue's section, key for key.
        QVERIFY(d.run("language.get(\"lang.ini\")"));
        Catalogue written, builtIn;
        QVERIFY(written.LoadFile(dir_.filePath("lang.ini").toStdString()));
        // The file written by language.get is compared with the built-in catalogue from
        // LoadBuiltIn(2).
        QVERIFY(builtIn.LoadBuiltIn(2));
        // Collects "key=value" for every entry of each section named FormPlot, in file order, so
        // both the order and the values must match; FormPlot is expected to hold 10 entries.
        auto section = [](const Catalogue& c) {
            QStringList out;
            for (const auto& s : c.sections())
                if (s.name == "FormPlot")
                    for (const auto& e : s.entries) out << QString::fromLatin1(e.key + "=" + e.value);
            return out;
        };
        QCOMPARE(section(written), section(builtIn));
        QCOMPARE(section(written).size(), 10);
    }

    void settingsAndLifecycle() {
        PlotDesk d;
        // A second plot.y call reuses the open window and replaces its series: a 5 x 4 matrix
        // gives 4 series in the same window.
        QVERIFY(d.run("plot.y(matrix(seq(1,20), 10, 2))"));
        PlotWindow* first = d.plot();
        QVERIFY(d.run("plot.y(matrix(seq(1,20), 5, 4))"));
        QCOMPARE(d.plot(), first);
        QCOMPARE(d.series().size(), 4);
        QCOMPARE(first->windowTitle(), QString("Plot"));

        // The panel is hidden before saving, so the [Plot] section must record Buttons=0. The
        // legend is on because the chart has four series, which gives Legend=1.
        d.action("AcViewPanel")->setChecked(false);
        QVERIFY(d.frame.SaveConfig());
        QFile file(qEnvironmentVariable("ZARN_CONFIG"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString ini = QString::fromLatin1(file.readAll());
        QVERIFY(ini.contains("[Plot]"));
        QVERIFY(ini.contains("Buttons=0"));
        QVERIFY(ini.contains("Legend=1"));

        // Closing frees the window; the next call makes a new one with the settings.
        QPointer<PlotWindow> closed = first;
        first->parentWidget()->close();
        // QTRY_VERIFY polls because the window is deleted after close() returns, not during it;
        // the QPointer turns null once that happens.
        QTRY_VERIFY(closed.isNull());
        QVERIFY(d.run("plot.y(matrix(seq(1,20), 5, 4))"));
        QVERIFY(d.plot());
        // The new window has to take the saved settings: the panel stays hidden and the legend is
        // shown.
        QVERIFY(!d.plot()->panelVisible());
        QVERIFY(d.legend());
    }
};

// What the window works out without drawing anything.
class PlotLogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A point is dropped when its x or y is not finite. Without x, the positions 1..3 are used and
    // the NaN drops (2, NaN). With x {5, 6, inf}, (6, NaN) and (inf, 3) go too, leaving only (5,
    // 1).
    void pointsSkipWhatIsNotFinite() {
        PlotSeries s;
        s.y = {1, std::nan(""), 3};
        QCOMPARE(SeriesPoints(s), (QList<QPointF>{{1, 1}, {3, 3}}));
        s.x = {5, 6, HUGE_VAL};
        QCOMPARE(SeriesPoints(s), (QList<QPointF>{{5, 1}}));
    }

    // A span of 9 gives an interval of 1 with 11 ticks and 5 with 5 ticks. A span of 1234 with 3
    // ticks gives 1000, and a zero or infinite span gives 0.
    void niceTickIntervals() {
        const struct {
            double span;
            int ticks;
            double interval;
        } cases[] = {{9, 11, 1}, {9, 5, 5}, {1.77294, 6, 0.5}, {0.003, 4, 0.001}, {1234, 3, 1000},
                     {100, 11, 10}, {0, 5, 0}, {HUGE_VAL, 5, 0}};
        for (const auto& c : cases) QCOMPARE(NiceTickInterval(c.span, c.ticks), c.interval);
    }

    void extentWidensAFlatRange() {
        // With no point lists at all the extent is a null QRectF.
        QCOMPARE(PointExtent({}), QRectF());
        // The extent covers the points of every list: (1,2), (3,-4) and (0,0) together give x 0..3
        // and y -4..2.
        QCOMPARE(PointExtent({{{1, 2}, {3, -4}}, {{0, 0}}}), QRectF(QPointF(0, -4), QPointF(3, 2)));
        // A flat range is widened: an x of only 2 becomes 1.8..2.2, and a y of only 0 becomes
        // -1..1.
        QCOMPARE(PointExtent({{{2, 0}, {2, 0}}}), QRectF(QPointF(1.8, -1), QPointF(2.2, 1)));
    }

    // The kind depends on the extension only, in any case and with any folder before it; ".wmf"
    // and a name without an extension both give Svg.
    void pictureKinds() {
        QCOMPARE(PictureKindOf("a.bmp"), PictureKind::Bitmap);
        QCOMPARE(PictureKindOf("/x/A.BMP"), PictureKind::Bitmap);
        QCOMPARE(PictureKindOf("a.Png"), PictureKind::Png);
        QCOMPARE(PictureKindOf("a.wmf"), PictureKind::Svg);
        QCOMPARE(PictureKindOf("chart"), PictureKind::Svg);
    }
};

ZARN_UI_TEST(PlotLogicTest)
ZARN_UI_TEST(PlotWindowTest)

#include "plot_test.moc"
