// plot_window.h: the KelvLand plot window: per row (the total and each
// species) seven line series of the yearly statistics, the disturbances as
// stacked bars on the same year axis, the row chooser and the series
// buttons, the legend, zoom, saving and copying the chart.
#pragma once

#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <array>
#include <vector>

#include "common/widgets/model_frame.h"
#include "common/widgets/picture.h"

class QComboBox;
class QToolButton;

namespace zarn::kelvland {

class PlotWindow : public modelwin::ModelFrame {
public:
    explicit PlotWindow(QWidget* parent = nullptr);

    // Rebuilds every series for the plug-in's model.
    void PrepareSeries();
    // The statistics of the model's current year become points.
    void AddStatistics();
    void ShowYear(int32_t year, int32_t playYear, int32_t maximum);
    void ClearPlot();
    void Retranslate();
    void ReadOptions(const std::string& settingsPath);
    void WriteOptions(Catalogue& settings) const;
    void LeftPanelClosed() override;

private:
    void ChooseRow(int row);
    void ToggleSeries(int j);
    void RefreshButtons();
    void SetSeriesShown(QLineSeries* s, bool shown);
    void Rescale();
    void Extend(double x, double y);
    void ApplyExtent();
    void Save();
    modelwin::PictureDrawing Picture() const;

    QChart* chart_;
    QChartView* view_;
    QValueAxis *xAxis_, *yAxis_;
    QComboBox* rows_;
    std::array<QToolButton*, 7> buttons_{};
    QAction *save_, *viewButtons_, *copy_, *clear_, *viewLegend_;
    std::vector<std::array<QLineSeries*, 7>> lines_;  // [row][accumulator]
    std::vector<QAreaSeries*> bars_;                  // per disturbance
    struct Extent {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        bool valid = false;
    } extent_;
    double factor_ = 0;
};

}  // namespace zarn::kelvland
