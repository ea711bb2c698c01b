// image_window.h: ImageWindow, the matrix image viewer with its pattern editor.
#pragma once

#include <QImage>
#include <QPointer>

#include "library/image_view.h"
#include "ui/placed_window.h"

class QAction;
class QComboBox;
class QLabel;

namespace zarn {

struct Context;
struct ImageRequest;
struct ImageScene;
struct PatternOrder;
class MainFrame;
class PatternPanel;

class ImageWindow : public PlacedWindow {
    Q_OBJECT
public:
    explicit ImageWindow(Context& ctx, QWidget* parent = nullptr);
    ~ImageWindow() override;

    // Shows the request's matrix (a copy of it) from its selection on.
    void Open(const ImageRequest& request);
    // The open image window, if any.
    static ImageWindow* Current();

    const Matrix& matrix() const { return matrix_; }
    const ImageLayout& layout() const { return layout_; }
    const ImageStats& stats() const { return stats_; }
    const QImage& picture() const { return picture_; }
    // Panel 0 is kept empty (pixel positions mean nothing to a reader), 1
    // the readout of the cell under the mouse, 2 the matrix's least and
    // greatest values.
    QString StatusText(int panel) const;
    void RewordTexts() override;
    PatternPanel* patternPanel() const { return patternPanel_; }
    // The picture as SVG, as the clipboard and a file with another suffix get it.
    QByteArray PictureSvg() const;
    // Writes the picture: ".bmp" a bitmap, ".png" PNG, any other name SVG.
    bool SavePicture(const QString& path) const;

    // Mouse over the picture, in picture pixels (the picture widget forwards here).
    void MouseMoved(QPoint at);
    void MousePressed(QPoint at);
    void MouseReleased();
    // The picture follows the size of its widget.
    void PictureResized(QSize size);

private:
    void MakeActions();
    void MakeToolBar();
    void MakeStatusBar();
    ImageScene Scene() const;
    void Rebuild();
    void LayOutAndPaint(const CellWindow& wanted);
    void Repaint();
    void UpdateActions();
    void ScrollBy(ScrollAction action);
    void Zoom(bool in);
    void SetScale(int scale);
    void PaintCellAt(int row, int col);
    void Apply(const PatternOrder& order);
    void SaveMatrix();
    void ClearMatrix();
    void CopyPicture();
    void SavePictureAs();
    void ShowPatternPanel(bool show);
    void UpdateCursor(bool overCell);
    // The readout of the cell under the mouse (row 0: none).
    void ShowReadout(int row, int col);
    QString Info(int number) const;

    Context& ctx_;
    Matrix matrix_;
    ImageStats stats_;
    Palette palette_{};
    double range_ = 0, origin_ = 0;
    int scale_ = kScaleGray;
    bool reverse_ = false;
    CellZoom zoom_;
    ImageLayout layout_;
    CellWindow requested_;  // the cells last asked for; the layout shows what fits of them
    QImage picture_;
    QSize windowSize_;
    bool painting_ = false;
    int readoutRow_ = 0, readoutCol_ = 0;

    QWidget* canvas_ = nullptr;
    PatternPanel* patternPanel_ = nullptr;
    QLabel* tooLargeLabel_ = nullptr;
    QLabel* status_[3] = {};
    QComboBox* scaleBox_ = nullptr;
    QAction *scrollTopAction_ = nullptr, *scrollUpAction_ = nullptr, *scrollLeftmostAction_ = nullptr,
            *scrollLeftAction_ = nullptr, *scrollRightAction_ = nullptr, *scrollRightmostAction_ = nullptr,
            *scrollDownAction_ = nullptr, *scrollBottomAction_ = nullptr, *copyAction_ = nullptr,
            *saveAction_ = nullptr, *reverseAction_ = nullptr, *zoomInAction_ = nullptr, *zoomOutAction_ = nullptr,
            *patternEditorAction_ = nullptr;
    QAction* scrollActions_[8] = {};
};

// Opens the image window in the frame, or refreshes the open one.
bool ShowImageWindow(MainFrame& frame, const ImageRequest& request);

}  // namespace zarn
