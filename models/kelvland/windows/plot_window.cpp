// plot_window.cpp: the KelvLand plot window.
#include "windows/plot_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLegendMarker>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/settings_section.h"
#include "plugin/kelvland.h"
#include "plugin/plugin_services.h"
#include "plugin/window_texts.h"
#include "text/text_format.h"

namespace zarn::kelvland {

namespace {

// The name of the settings section for this window's placement, buttons and legend.
constexpr const char* kSection = "KelvPlot";
// The index of the plug-in message that asks before overwriting a file.
constexpr int kOverwrite = 502;
// Paired with kAccumulators by index j, which is also the column of list.statistics and the slot
// in each lines_ row.
constexpr const char* kButtonNames[7] = {"BtPlant", "BtImm", "BtMat", "BtMatHigh", "BtSeedOnly", "BtSeed", "BtAbundance"};
constexpr const char* kAccumulators[7] = {"Plant", "Imm", "Mat", "MatHigh", "OnlySeed", "Seed", "Abundance"};
// Half the width of a disturbance bar, in years.
constexpr double kBarHalf = 0.4;

QString L1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
// Characters outside Latin-1 do not survive the conversion.
std::string ToL1(const QString& s) { return s.toLatin1().toStdString(); }
QString Text(const char* name) { return L1(PlotTexts().Caption(name)); }

Model* TheModel() { return State().model.get(); }

// A double click restores the zoom.
class ZoomView : public QChartView {
public:
    using QChartView::QChartView;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The zoom is reset before the base handler, so any double-click handling in the base
        // class sees the full view.
        chart()->zoomReset();
        QChartView::mouseDoubleClickEvent(e);
    }
};

}  // namespace

PlotWindow::PlotWindow(QWidget* parent) : ModelFrame("FormSKelvPlot", {50, 150, 50}, parent) {
    resize(760, 520);
    // The chart is handed to the ZoomView below, which takes ownership of it.
    chart_ = new QChart;
    chart_->setBackgroundBrush(Qt::white);
    chart_->setAnimationOptions(QChart::NoAnimation);
    xAxis_ = new QValueAxis;
    yAxis_ = new QValueAxis;
    xAxis_->setObjectName("AxisYears");
    yAxis_->setObjectName("AxisCells");
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    // Years show as whole numbers.
    xAxis_->setLabelFormat("%d");
    view_ = new ZoomView(chart_);
    view_->setObjectName("ChartKelvPlot");
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->setRenderHint(QPainter::Antialiasing);

    // Item 0 is the total and item r is species r-1, matching the lines_ row index.
    rows_ = new QComboBox;
    rows_->setObjectName("ComboBoxSpecies");
    auto* layout = qobject_cast<QVBoxLayout*>(leftPanel()->layout());
    layout->addWidget(rows_);
    for (int j = 0; j < 7; ++j) {
        auto* b = new QToolButton;
        b->setObjectName(kButtonNames[j]);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
        buttons_[size_t(j)] = b;
        // The button index j is captured, so each button toggles its own accumulator in the
        // selected row.
        connect(b, &QToolButton::clicked, this, [this, j] { ToggleSeries(j); });
    }
    layout->addStretch(1);
    connect(rows_, &QComboBox::activated, this, [this](int r) { ChooseRow(r); });

    save_ = NewAction("AcSave", fileMenu());
    viewButtons_ = NewAction("AcViewButtons", viewMenu(), true);
    copy_ = NewAction("AcCopyWmf", viewMenu());
    clear_ = NewAction("AcClearPlot", viewMenu());
    viewLegend_ = NewAction("AcViewLegend", viewMenu(), true);
    // Both start on; ReadOptions can turn them off from the settings.
    viewButtons_->setChecked(true);
    viewLegend_->setChecked(true);
    connect(save_, &QAction::triggered, this, [this] { Save(); });
    connect(viewButtons_, &QAction::toggled, this, [this](bool on) { SetLeftPanelShown(on); });
    connect(viewLegend_, &QAction::toggled, this, [this](bool on) { chart_->legend()->setVisible(on); });
    connect(copy_, &QAction::triggered, this, [this] { modelwin::CopyPicture(Picture(), view_->size(), windowTitle()); });
    connect(clear_, &QAction::triggered, this, [this] { ClearPlot(); });
    SetContent(view_);
    Retranslate();
}

void PlotWindow::LeftPanelClosed() { viewButtons_->setChecked(false); }

void PlotWindow::Retranslate() {
    ApplyTexts(PlotTexts());
    xAxis_->setTitleText(Text("AxisYears"));
    yAxis_->setTitleText(Text("AxisCells"));
    for (int j = 0; j < 7; ++j) buttons_[size_t(j)]->setText(Text(kButtonNames[j]));
    if (rows_->count() > 0) rows_->setItemText(0, Text("RowTotal"));
}

void PlotWindow::PrepareSeries() {
    // Every series goes; the chart deletes those it holds.
    chart_->removeAllSeries();
    lines_.clear();
    bars_.clear();
    const Model* m = TheModel();
    if (!m) return;
    const int64_t cells = int64_t(m->land.rows()) * m->land.cols();
    // This turns cell counts into percent of the land. For example, a 50x40 land has 2000 cells
    // and a factor of 0.05, so 300 cells plot as 15. An empty land gives a factor of 0, which
    // keeps every point at 0.
    factor_ = cells > 0 ? 100.0 / double(cells) : 0;
    rows_->clear();
    rows_->addItem(Text("RowTotal"));
    for (const Species& s : m->list.species) rows_->addItem(L1(s.name));
    // The loop runs to count inclusive, giving count+1 rows: the total and then one row per
    // species. Only the first accumulator of each row starts shown.
    for (int r = 0; r <= m->list.count(); ++r) {
        std::array<QLineSeries*, 7> row{};
        for (int j = 0; j < 7; ++j) {
            auto* s = new QLineSeries;
            // Species names are cut to 13 characters in the series name.
            const std::string suffix = r == 0 ? " Total" : " " + m->list.species[size_t(r - 1)].name.substr(0, 13);
            s->setName(L1(kAccumulators[j] + suffix));
            chart_->addSeries(s);
            s->attachAxis(xAxis_);
            s->attachAxis(yAxis_);
            SetSeriesShown(s, j == 0);
            row[size_t(j)] = s;
        }
        lines_.push_back(row);
    }
    for (int d = 0; d < m->disturbances.count(); ++d) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        auto* area = new QAreaSeries(upper, lower);
        // The edges go with the bars when the chart frees them.
        upper->setParent(area);
        lower->setParent(area);
        area->setName(L1(m->disturbances.names[size_t(d)]));
        chart_->addSeries(area);
        // An outline keeps a bar seen when a long run makes it narrower than a pixel.
        area->setPen(QPen(area->color(), 1.5));
        area->attachAxis(xAxis_);
        area->attachAxis(yAxis_);
        bars_.push_back(area);
    }
    // This resets the row to the total and the buttons to match. With no points the extent is
    // invalid, so the axes fall back to 0..1 and 0..1.05.
    rows_->setCurrentIndex(0);
    RefreshButtons();
    Rescale();
}

void PlotWindow::SetSeriesShown(QLineSeries* s, bool shown) {
    s->setVisible(shown);
    // The legend markers are hidden as well, so a hidden line leaves no entry in the legend.
    for (QLegendMarker* marker : chart_->legend()->markers(s)) marker->setVisible(shown);
}

void PlotWindow::AddStatistics() {
    const Model* m = TheModel();
    // Skipped unless PrepareSeries was run for a species list of this size.
    if (!m || lines_.size() != size_t(m->list.count() + 1)) return;
    const double year = m->year;
    for (size_t r = 0; r < lines_.size(); ++r)
        for (size_t j = 0; j < 7; ++j) {
            // Every series gets its point, hidden ones included, so showing a series later reveals
            // its whole history. Only visible points widen the axes.
            const double y = m->list.statistics[r][j] * factor_;
            lines_[r][j]->append(year, y);
            if (lines_[r][j]->isVisible()) Extend(year, y);
        }
    // Stacked bars: disturbance d rises from the sum of those before it this year.
    double base = 0;
    // Example with a factor of 0.05 and disturbances of 10 and 30 cells: the first bar spans 0 to
    // 0.5 and the second spans 0.5 to 2.0. The lower edge stays at base, and the upper edge traces
    // a rectangle 0.8 years wide around the year.
    for (size_t d = 0; d < bars_.size() && d < m->disturbances.disturbed.size(); ++d) {
        const double top = base + m->disturbances.disturbed[d] * factor_;
        bars_[d]->lowerSeries()->append({QPointF(year - kBarHalf, base), QPointF(year - kBarHalf, base),
                                         QPointF(year + kBarHalf, base), QPointF(year + kBarHalf, base)});
        bars_[d]->upperSeries()->append({QPointF(year - kBarHalf, base), QPointF(year - kBarHalf, top),
                                         QPointF(year + kBarHalf, top), QPointF(year + kBarHalf, base)});
        Extend(year, top);
        base = top;
    }
    ApplyExtent();
}

// The axes cover what is shown; a point added only widens them, so a long
// play costs the same per year from the first year to the last.
void PlotWindow::Extend(double x, double y) {
    if (!extent_.valid) {
        // The first point opens the extent. Its bottom is min(0, y), so the y axis starts at 0
        // unless a value is negative.
        extent_ = {x, x, std::min(0.0, y), y, true};
        return;
    }
    extent_.x0 = std::min(extent_.x0, x);
    extent_.x1 = std::max(extent_.x1, x);
    extent_.y0 = std::min(extent_.y0, y);
    extent_.y1 = std::max(extent_.y1, y);
}

// Whole years are shown, at least one wide, with 5% headroom at the top. For example, an extent of
// x 3..3 and y 0..12 gives x 3..4 and y 0..12.6.
void PlotWindow::ApplyExtent() {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (extent_.valid) {
        x0 = std::floor(extent_.x0);
        x1 = std::max(std::ceil(extent_.x1), x0 + 1);
        y0 = extent_.y0;
        y1 = std::max(extent_.y1, y0 + 1);
    }
    xAxis_->setRange(x0, x1);
    yAxis_->setRange(y0, y1 * 1.05);
}

// A full recompute over every visible line and every bar's upper edge, used after visibility
// changes or clearing; its cost grows with the number of points.
void PlotWindow::Rescale() {
    extent_ = {};
    for (const auto& row : lines_)
        for (QLineSeries* s : row)
            if (s->isVisible())
                for (const QPointF& p : s->points()) Extend(p.x(), p.y());
    for (const QAreaSeries* a : bars_)
        for (const QPointF& p : a->upperSeries()->points()) Extend(p.x(), p.y());
    ApplyExtent();
}

// Changing the row only updates the buttons; visibility belongs to each series, so lines shown in
// other rows stay shown.
void PlotWindow::ChooseRow(int) { RefreshButtons(); }

void PlotWindow::ToggleSeries(int j) {
    const int r = rows_->currentIndex();
    if (r < 0 || size_t(r) >= lines_.size()) return;
    QLineSeries* s = lines_[size_t(r)][size_t(j)];
    SetSeriesShown(s, !s->isVisible());
    RefreshButtons();
    Rescale();
}

// A pressed button shows the series colour as its swatch, and an unpressed one shows a transparent
// swatch. With no valid row, every button is unpressed.
void PlotWindow::RefreshButtons() {
    const int r = rows_->currentIndex();
    for (int j = 0; j < 7; ++j) {
        QToolButton* b = buttons_[size_t(j)];
        QLineSeries* s = r >= 0 && size_t(r) < lines_.size() ? lines_[size_t(r)][size_t(j)] : nullptr;
        const bool down = s && s->isVisible();
        b->setChecked(down);
        QPixmap swatch(12, 12);
        swatch.fill(down ? s->color() : Qt::transparent);
        b->setIcon(QIcon(swatch));
    }
}

// The points go, while the series, their visibility and the row selection stay; the axes return to
// their default range.
void PlotWindow::ClearPlot() {
    for (const auto& row : lines_)
        for (QLineSeries* s : row) s->clear();
    for (QAreaSeries* a : bars_) {
        a->upperSeries()->clear();
        a->lowerSeries()->clear();
    }
    Rescale();
}

void PlotWindow::ShowYear(int32_t year, int32_t playYear, int32_t maximum) {
    SetProgress(playYear, maximum);
    // The year text goes into status panel 2, and the repaint shows it at once even while a play
    // keeps the event loop busy.
    SetPanelText(2, L1(FormatText(Plugin().Info(1), {std::to_string(year)})));
    statusBarWidget()->repaint();
}

// The drawing keeps a pointer to the chart view, so it may only be used while this window exists.
modelwin::PictureDrawing PlotWindow::Picture() const {
    QChartView* view = view_;
    return [view](QPainter& p, QSize size) { view->render(&p, QRectF(QPointF(0, 0), QSizeF(size))); };
}

// Overwrite is asked here with the plug-in's own message, not by the dialog. Only Yes goes on; No
// and Cancel both abandon the save.
void PlotWindow::Save() {
    QFileDialog dialog(this, QString(), QString(), "Bitmaps (*.bmp);;Metafiles (*.wmf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("bmp");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setObjectName("SavePictureDialog");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString f = dialog.selectedFiles().first();
    if (QFileInfo::exists(f)) {
        // The file name is handed to the plug-in before its message text is fetched.
        plugin::SetParams(ToL1(f));
        QMessageBox box(QMessageBox::Question, windowTitle(), L1(Plugin().MsgInfo(kOverwrite)),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName("OverwriteBox");
        if (box.exec() != QMessageBox::Yes) return;
    }
    if (!modelwin::SavePicture(f, Picture(), view_->size(), windowTitle())) {
        plugin::SetParams(ToL1(f));
        QMessageBox::critical(this, windowTitle(), L1(Plugin().MsgInfo(kCantWrite)));
    }
}

// Keys missing from the settings keep the current values, which the constructor sets to on.
void PlotWindow::ReadOptions(const std::string& path) {
    Catalogue settings;
    modelwin::LoadSettings(path, settings);
    const modelwin::SettingsSection s(settings, kSection);
    ReadPlacement(s);
    viewButtons_->setChecked(s.Bool("Buttons", viewButtons_->isChecked()));
    viewLegend_->setChecked(s.Bool("Legend", viewLegend_->isChecked()));
}

void PlotWindow::WriteOptions(Catalogue& settings) const {
    modelwin::SettingsSection s(settings, kSection);
    WritePlacement(s);
    // The buttons setting is taken from whether the left panel is shown, not from the menu action.
    s.SetBool("Buttons", leftPanelShown());
    s.SetBool("Legend", viewLegend_->isChecked());
}

}  // namespace zarn::kelvland
