// plot_window.cpp: the plot window: its series list, chart, context menu,
// pictures of the chart and the settings it keeps.
#include "ui/plot_window.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "interp/context.h"
#include "interp/messages.h"
#include "interp/plot_request.h"
#include "text/catalogue.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/main_frame.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

constexpr int kPanelWidth = 161;
// Zooming is animated while the chart is light enough to redraw many times a second.
constexpr qsizetype kMaxAnimatedPoints = 5000;
constexpr qsizetype kMaxWideLinePoints = 20000;
constexpr qreal kMarkerSize = 4;
// Room a tick label wants along each axis, in pixels.
constexpr double kXLabelRoom = 80;
constexpr double kYLabelRoom = 40;
constexpr int kMaxTicks = 11;
constexpr const char* kSaveFilter = "Bitmaps (*.bmp);;PNG images (*.png);;SVG pictures (*.svg)";

// Absent or unreadable keys keep the current state.
bool ReadBool(const Catalogue& ini, const QString& section, const char* key, bool current) {
    const QString v = FromL1(ini.GetString(ToL1(section), key, "")).trimmed().toLower();
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
    return current;
}

}  // namespace

// The chart view: a double click undoes the zoom, and the right button opens
// the window's menu instead of zooming out.
class ChartView : public QChartView {
public:
    ChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {}
    std::function<void()> onDoubleClick;
    std::function<void(const QPoint& globalPos)> onMenu;
    std::function<void()> onResize;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onDoubleClick) {
            onDoubleClick();
            e->accept();
            return;
        }
        QChartView::mouseDoubleClickEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            e->accept();
            return;
        }
        QChartView::mouseReleaseEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QChartView::resizeEvent(e);
        if (onResize) onResize();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (onMenu) onMenu(e->globalPos());
        e->accept();
    }
};

QList<QPointF> SeriesPoints(const PlotSeries& series) {
    QList<QPointF> out;
    out.reserve(qsizetype(series.y.size()));
    const bool positions = series.x.empty();
    for (size_t k = 0; k < series.y.size(); ++k) {
        // Positions count from 1, as rows and columns do.
        const double x = positions ? double(k + 1) : series.x[k];
        const double y = series.y[k];
        if (std::isfinite(x) && std::isfinite(y)) out.append(QPointF(x, y));
    }
    return out;
}

double NiceTickInterval(double span, int maxTicks) {
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 2) return 0;
    const double least = span / (maxTicks - 1);
    double interval = std::pow(10.0, std::floor(std::log10(least)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * interval >= least * (1 - 1e-9)) return step * interval;
    return 10 * interval;
}

QRectF PointExtent(const std::vector<QList<QPointF>>& series) {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const QList<QPointF>& points : series)
        for (const QPointF& p : points) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    if (x0 > x1) return {};
    // A single value gets a margin of a tenth of itself (1 around zero).
    auto widen = [](double& lo, double& hi) {
        if (lo < hi) return;
        const double d = lo != 0 ? std::abs(lo) / 10 : 1;
        lo -= d;
        hi += d;
    };
    widen(x0, x1);
    widen(y0, y1);
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

PictureKind PictureKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "bmp") return PictureKind::Bitmap;
    if (suffix == "png") return PictureKind::Png;
    return PictureKind::Svg;
}

PlotWindow::PlotWindow(Context& ctx, QWidget* parent) : PlacedWindow("FormPlot", "Plot", parent), ctx_(ctx) {
    setWindowTitle("Plot");
    setAttribute(Qt::WA_DeleteOnClose);
    CreateActions();
    CreateLayout();
    if (ctx_.catalogue) Translate(*ctx_.catalogue);
}

void PlotWindow::CreateActions() {
    unzoomAction_ = MakeAction(this, "AcUnZoom", "Unzoom");
    copyAction_ = MakeAction(this, "AcCopy", "Copy");
    saveAction_ = MakeAction(this, "AcSave", "Save...");
    viewLegendAction_ = MakeAction(this, "AcViewLegend", "View Legend");
    viewPanelAction_ = MakeAction(this, "AcViewPanel", "View Panel");
    for (QAction* a : {viewLegendAction_, viewPanelAction_}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    connect(unzoomAction_, &QAction::triggered, this, &PlotWindow::UnZoom);
    connect(copyAction_, &QAction::triggered, this, &PlotWindow::Copy);
    connect(saveAction_, &QAction::triggered, this, &PlotWindow::Save);
    connect(viewLegendAction_, &QAction::toggled, this, [this](bool on) { chart_->legend()->setVisible(on); });
    connect(viewPanelAction_, &QAction::toggled, this, [this](bool on) { seriesPanel_->setVisible(on); });

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("PopupMenu1");
    contextMenu_->addActions({unzoomAction_, copyAction_, saveAction_, viewLegendAction_, viewPanelAction_});
    contextMenu_->setDefaultAction(unzoomAction_);
}

void PlotWindow::CreateLayout() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    seriesPanel_ = new QFrame(central);
    seriesPanel_->setObjectName("Panel1");
    seriesPanel_->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(seriesPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(2, 1, 2, 1);
    strip->addStretch();
    // Unnamed: the catalogue has no entry for it, its "x" never changes.
    closeButton_ = new QToolButton(seriesPanel_);
    closeButton_->setText("x");
    closeButton_->setAutoRaise(true);
    closeButton_->setFixedSize(18, 18);
    connect(closeButton_, &QToolButton::clicked, viewPanelAction_, &QAction::trigger);
    strip->addWidget(closeButton_);
    column->addLayout(strip);
    seriesList_ = new QListWidget(seriesPanel_);
    seriesList_->setObjectName("CheckListBox1");
    connect(seriesList_, &QListWidget::itemChanged, this, &PlotWindow::ShowSeries);
    column->addWidget(seriesList_);
    row->addWidget(seriesPanel_);

    chart_ = new QChart;
    chart_->setBackgroundBrush(Qt::white);
    axisX_ = new QValueAxis(chart_);
    axisY_ = new QValueAxis(chart_);
    // "2" and "0.25", not "2.0" and "0.2" (the default shows one decimal).
    for (QValueAxis* axis : {axisX_, axisY_}) {
        axis->setLabelFormat("%g");
        // Zooming sets any range; the ticks stay on round numbers within it.
        axis->setTickType(QValueAxis::TicksDynamic);
        connect(axis, &QValueAxis::rangeChanged, this, [this, axis] { PlaceTicks(axis); });
    }
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    chartView_ = new ChartView(chart_, central);
    chartView_->setObjectName("Chart1");
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setRubberBand(QChartView::RectangleRubberBand);
    chartView_->setBackgroundBrush(Qt::white);
    chartView_->onDoubleClick = [this] { UnZoom(); };
    chartView_->onMenu = [this](const QPoint& at) { contextMenu_->popup(at); };
    // The ticks follow the size: fitted again once the chart has its new layout.
    chartView_->onResize = [this] {
        QTimer::singleShot(0, this, [this] {
            if (!chart_->isZoomed()) FitShownSeries();
            PlaceTicks(axisX_);
            PlaceTicks(axisY_);
        });
    };
    row->addWidget(chartView_, 1);
    setCentralWidget(central);
    resize(640, 420);
}

// ---------------------------------------------------------------- series

void PlotWindow::RemoveAllSeries() {
    seriesList_->clear();
    // Last first, as they were made.
    for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
        chart_->removeSeries(*it);
        delete *it;
    }
    series_.clear();
}

void PlotWindow::AddSeries(const PlotSeries& s, bool points, int number, const QList<QPointF>& data) {
    // Points too are a line series, drawn without the line: the chart's
    // scatter series makes an item per point and chokes on large data.
    auto* series = new QLineSeries(this);
    // The chart's own default title is empty, which the legend and the list
    // would show as nothing at all.
    series->setName(s.hasTitle ? FromL1(s.title) : QString("Series %1").arg(number));
    // The chart styles a series when it joins; it joins empty, on axes
    // already fitted, and takes its points in one load.
    chart_->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
    QPen pen = series->pen();
    if (points) {
        series->setPointsVisible(true);
        series->setMarkerSize(kMarkerSize);
        pen.setStyle(Qt::NoPen);
    } else if (data.size() > kMaxWideLinePoints) {
        // A hairline is drawn many times faster than a wide antialiased stroke.
        pen.setWidth(1);
    }
    series->setPen(pen);
    series->replace(data);
    series_.push_back(series);

    auto* item = new QListWidgetItem(series->name());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    const QSignalBlocker quiet(seriesList_);
    seriesList_->addItem(item);
}

void PlotWindow::ShowRequest(const PlotRequest& request) {
    chart_->zoomReset();
    RemoveAllSeries();
    std::vector<QList<QPointF>> data;
    data.reserve(request.series.size());
    qsizetype total = 0;
    for (const PlotSeries& s : request.series) {
        data.push_back(SeriesPoints(s));
        total += data.back().size();
    }
    chart_->setAnimationOptions(total <= kMaxAnimatedPoints ? QChart::SeriesAnimations : QChart::NoAnimation);
    FitAxes(data);
    for (size_t i = 0; i < data.size(); ++i) AddSeries(request.series[i], request.points, int(i) + 1, data[i]);
    if (series_.size() < 2 && viewLegendAction_->isChecked()) viewLegendAction_->setChecked(false);
}

void PlotWindow::ShowSeries(QListWidgetItem* item) {
    const int row = seriesList_->row(item);
    if (row < 0 || size_t(row) >= series_.size()) return;
    // A hidden series leaves the drawing, the legend and the axes' extent but
    // keeps its place and colour for when it comes back.
    series_[size_t(row)]->setVisible(item->checkState() == Qt::Checked);
    if (!chart_->isZoomed()) FitShownSeries();
}

void PlotWindow::FitShownSeries() {
    std::vector<QList<QPointF>> shown;
    for (QXYSeries* s : series_)
        if (s->isVisible()) shown.push_back(s->points());
    FitAxes(shown);
}

void PlotWindow::FitAxes(const std::vector<QList<QPointF>>& shown) {
    const QRectF r = PointExtent(shown);
    if (r.isNull()) {
        axisX_->setRange(0, 1);
        axisY_->setRange(0, 1);
        return;
    }
    axisX_->setRange(r.left(), r.right());
    axisY_->setRange(r.top(), r.bottom());
    // Round ends and ticks read better; a range near the limits of double is
    // left as it is. The tick count asked for is what the labels have room for.
    if (!std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    const QRectF area = chart_->plotArea();
    axisX_->setTickCount(std::clamp(int(area.width() / kXLabelRoom) + 1, 2, kMaxTicks));
    axisY_->setTickCount(std::clamp(int(area.height() / kYLabelRoom) + 1, 2, kMaxTicks));
    axisX_->applyNiceNumbers();
    axisY_->applyNiceNumbers();
}

void PlotWindow::PlaceTicks(QValueAxis* axis) {
    const QRectF area = chart_->plotArea();
    const bool across = axis == axisX_;
    const double room = across ? area.width() / kXLabelRoom : area.height() / kYLabelRoom;
    const int maxTicks = std::clamp(int(room) + 1, 2, kMaxTicks);
    const double interval = NiceTickInterval(axis->max() - axis->min(), maxTicks);
    if (interval <= 0) return;
    axis->setTickAnchor(std::ceil(axis->min() / interval) * interval);
    axis->setTickInterval(interval);
}

void PlotWindow::UnZoom() {
    chart_->zoomReset();
    FitShownSeries();
}

QImage PlotWindow::ChartImage() const {
    QImage image(chartView_->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chartView_->render(&painter);
    return image;
}

QByteArray PlotWindow::ChartSvg() const {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = chartView_->viewport()->size();
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(windowTitle());
    QPainter painter(&generator);
    chartView_->render(&painter);
    painter.end();
    return svg;
}

bool PlotWindow::SaveChart(const QString& path) {
    // The old picture stays whole until the new one is written in full.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    bool written = false;
    switch (PictureKindOf(path)) {
    case PictureKind::Bitmap: written = ChartImage().save(&file, "BMP"); break;
    case PictureKind::Png: written = ChartImage().save(&file, "PNG"); break;
    case PictureKind::Svg: {
        const QByteArray svg = ChartSvg();
        written = file.write(svg) == svg.size();
        break;
    }
    }
    return written && file.commit();
}

void PlotWindow::Copy() {
    auto* data = new QMimeData;
    data->setImageData(ChartImage());
    data->setData("image/svg+xml", ChartSvg());
    QGuiApplication::clipboard()->setMimeData(data);
}

void PlotWindow::Save() {
    const QString f = AskSaveFile(this, kSaveFilter, "bmp");
    if (f.isEmpty()) return;
    if (!ConfirmOverwrite(this, ctx_.messages.info[kInfoOverwrite], f)) return;
    if (SaveChart(f)) return;
    ctx_.params.Set(ToL1(f));
    ShowMessage(this, FromL1(ctx_.Message(kMsgCannotCreate)).replace("\r\n", "\n"));
}

// ---------------------------------------------------------------- settings

bool PlotWindow::panelVisible() const { return !seriesPanel_->isHidden(); }

bool PlotWindow::ReadSettings(const Catalogue& ini) {
    const bool placed = PlacedWindow::ReadSettings(ini);
    viewPanelAction_->setChecked(ReadBool(ini, SectionName(), "Buttons", viewPanelAction_->isChecked()));
    viewLegendAction_->setChecked(ReadBool(ini, SectionName(), "Legend", viewLegendAction_->isChecked()));
    return placed;
}

void PlotWindow::WriteSettings(Catalogue& ini) const {
    PlacedWindow::WriteSettings(ini);
    const std::string section = ToL1(SectionName());
    ini.SetString(section, "Buttons", viewPanelAction_->isChecked() ? "1" : "0");
    ini.SetString(section, "Legend", viewLegendAction_->isChecked() ? "1" : "0");
}

void PlotWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    PlacedWindow::closeEvent(event);
}

// ---------------------------------------------------------------- the one window

bool ShowPlotWindow(MainFrame& frame, const PlotRequest& request) {
    QMdiSubWindow* sub = nullptr;
    PlotWindow* window = nullptr;
    for (QMdiSubWindow* s : frame.mdiArea()->subWindowList()) {
        auto* f = qobject_cast<PlotWindow*>(s->widget());
        if (f && !f->closing()) {
            sub = s;
            window = f;
            break;
        }
    }
    if (!window) {
        window = new PlotWindow(frame.context());
        sub = frame.AddChild(window, MainFrame::Unplaced::BesideConsole);
    }
    window->ShowRequest(request);
    frame.BringForward(sub);
    return true;
}

}  // namespace zarn
