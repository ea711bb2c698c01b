// plot_window.h: PlotWindow, the chart window of plot and plot.y: a panel that
// lists the series with check boxes beside a chart with rubber-band zoom.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <vector>

#include "ui/placed_window.h"

class QAction;
class QChart;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMimeData;
class QToolButton;
class QValueAxis;
class QXYSeries;

namespace zarn {

struct Context;
struct PlotRequest;
struct PlotSeries;
class MainFrame;
class ChartView;

// Opens the plot window in the frame (or reuses the open one) and replaces its series.
bool ShowPlotWindow(MainFrame& frame, const PlotRequest& request);

// The points of a series as the chart takes them: x from the series or the
// position 1, 2, 3, ...; points that are not finite are left out.
QList<QPointF> SeriesPoints(const PlotSeries& series);
// The smallest rectangle holding the points (left..right the x extent,
// top..bottom the y extent); an extent without width or height is widened so
// that an axis can show it. Null for no points.
QRectF PointExtent(const std::vector<QList<QPointF>>& series);

// The distance between ticks for a span shown with at most maxTicks ticks:
// the least of 1, 2 or 5 times a power of ten that fits (0 for a span that
// is not finite and positive).
double NiceTickInterval(double span, int maxTicks);

enum class PictureKind { Bitmap, Png, Svg };
// ".bmp" and ".png" (any case) are bitmaps; every other name is a vector picture.
PictureKind PictureKindOf(const QString& path);

class PlotWindow : public PlacedWindow {
    Q_OBJECT
public:
    explicit PlotWindow(Context& ctx, QWidget* parent = nullptr);

    // Removes every series, adds those of the request, fits the axes and
    // hides the legend when fewer than two series exist.
    void ShowRequest(const PlotRequest& request);

    // Placement plus the series panel (`Buttons`) and the legend (`Legend`).
    bool ReadSettings(const Catalogue& ini) override;
    void WriteSettings(Catalogue& ini) const override;

    // The chart as a picture of the kind the name asks for; false when the
    // file could not be written.
    bool SaveChart(const QString& path);
    // The chart drawn on white at its size, and as SVG.
    QImage ChartImage() const;
    QByteArray ChartSvg() const;

    QChart* chart() const { return chart_; }
    QListWidget* seriesList() const { return seriesList_; }
    QToolButton* closeButton() const { return closeButton_; }
    bool panelVisible() const;
    bool closing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateLayout();
    void RemoveAllSeries();
    void AddSeries(const PlotSeries& series, bool points, int number, const QList<QPointF>& data);
    void ShowSeries(QListWidgetItem* item);
    void FitShownSeries();
    void FitAxes(const std::vector<QList<QPointF>>& shown);
    // Ticks at round numbers for the axis's range, at any zoom.
    void PlaceTicks(QValueAxis* axis);
    void UnZoom();
    void Copy();
    void Save();

    Context& ctx_;
    QFrame* seriesPanel_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QListWidget* seriesList_ = nullptr;
    ChartView* chartView_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QAction *unzoomAction_ = nullptr, *copyAction_ = nullptr, *saveAction_ = nullptr,
            *viewLegendAction_ = nullptr, *viewPanelAction_ = nullptr;
    // The series in the order of the check list; unchecked ones are hidden.
    std::vector<QXYSeries*> series_;
    bool closing_ = false;
};

}  // namespace zarn
