// grid_window.h: the KelvLand grid window: the landscape drawn cell by cell
// in one of its views, with the viewport moves, marking, hints, editing by
// click and drag, the properties tree of the left panel and the cohort panel
// below. It reads the plug-in's model whenever it draws and keeps none.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/grid_layout.h"
#include "common/palette.h"
#include "common/widgets/model_frame.h"
#include "common/widgets/picture.h"
#include "engine/grid_view.h"

class QComboBox;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace zarn::kelvland {

struct TreeNode;

// An image painted from a buffer, passing the mouse on.
class Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent = nullptr);
    QImage image;
    std::function<void(QMouseEvent*)> pressed, moved, released, doubleClicked;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
};

enum class TreeMode { Hidden = 0, Cell = 1, Species = 2, Disturbance = 3 };

class GridWindow : public modelwin::ModelFrame {
public:
    explicit GridWindow(QWidget* parent = nullptr);

    // After a model was built or read.
    void Prepare();
    // After a year of a play (update, last, disturbed).
    void Refresh(bool update, bool last, bool disturbed);
    void ShowYear(int32_t year, int32_t playYear, int32_t maximum);
    // Recomputes the codes of the current view and paints it.
    void ApplyView();
    void Retranslate();
    void ReadOptions(const std::string& settingsPath);
    void WriteOptions(Catalogue& settings) const;

    void LeftPanelClosed() override;

private:
    void BuildMenus();
    void BuildMovement();
    void BuildEdition();
    void BuildTreePanel();
    void BuildCohortPanel();
    void FillLists();

    void LayOut();
    void ComputeShownCodes();
    void PaintCells();
    void PaintCell(QPainter& p, int32_t row, int32_t col);
    void RepaintCell(int32_t row, int32_t col);
    void DrawCross(QPainter& p, int32_t row, int32_t col);
    void DrawLegend(QPainter& p);
    void Move(modelwin::Move move);

    void Hover(QPoint at, bool fromPress);
    void EditCell(int32_t row, int32_t col);
    void MarkHovered();
    void Unmark();

    void SetTreeMode(TreeMode mode);
    void BuildTree();
    void FillTree(const TreeNode& root);
    void RefreshCohorts();
    void DrawResponseBand(QPainter& p, int species);
    void SaveView(bool toFile);
    void SaveBinary();
    void UpdateSaveActions();
    void SetWindIndicator();

    modelwin::PictureDrawing Picture() const;

    Canvas* canvas_;
    Canvas* cohortCanvas_;
    QComboBox *viewList_, *editList_, *abundList_, *cohortSpecies_, *cohortDisturbance_;
    QSpinBox *youngest_, *oldest_;
    QLabel *activeLabel_, *dormantLabel_, *windLabel_;
    QWidget* cohortPanel_;
    QTreeWidget* tree_;
    QToolButton* modeButton_;
    QToolBar *movementStrip_, *editionStrip_;
    QMenu *movementMenu_, *propertiesMenu_;
    QAction *up_, *topUp_, *down_, *bottom_, *left_, *topLeft_, *right_, *topRight_;
    QAction *edit_, *mark_, *removeMark_, *saveMatrix_, *saveTxt_, *saveBinary_, *copy_, *savePicture_, *fontTree_;
    QAction *cellMode_, *speciesMode_, *disturbanceMode_, *hideMode_, *cohorts_;

    int32_t rows_ = 0, cols_ = 0;
    modelwin::Viewport viewport_;
    modelwin::GridLayout layout_;
    GridViewChoice view_;
    std::vector<ViewItem> viewItems_;
    std::vector<uint8_t> codes_;
    double scale_ = 0;
    modelwin::Palette palette_{};
    TreeMode treeMode_ = TreeMode::Hidden;
    int32_t markedRow_ = -1, markedCol_ = -1;
    int32_t hoverRow_ = -1, hoverCol_ = -1;
    int32_t lastHintRow_ = -1, lastHintCol_ = -1;
    int32_t paintedRow_ = -1, paintedCol_ = -1;
    bool held_ = false;
    Qt::MouseButton heldButton_ = Qt::NoButton;
};

}  // namespace zarn::kelvland
