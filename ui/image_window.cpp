// image_window.cpp: the image window: toolbar, picture, status bar and the
// pattern editor panel, wired to the display-free logic of library/image_view.h.
#include "ui/image_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <charconv>

#include "interp/context.h"
#include "interp/image_request.h"
#include "interp/messages.h"
#include "interp/variable_table.h"
#include "library/pattern_function.h"
#include "text/catalogue.h"
#include "ui/dialogs.h"
#include "ui/image_pattern.h"
#include "ui/image_picture.h"
#include "ui/main_frame.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {


// The margins take 175 x 100 pixels; the rest holds at least some 45 x 30 cells.
constexpr int kMinMapWidth = 400, kMinMapHeight = 260;

// A function-local static QPointer holds the one open image window; QPointer turns null when the
// window is deleted on close, so Current() then returns null and ShowImageWindow builds a new
// window.
QPointer<ImageWindow>& Instance() {
    static QPointer<ImageWindow> window;
    return window;
}

// Shortest text that reads back as the same number, for the "%f" of a message.
std::string NumberArg(double v) {
    // With no format argument, std::to_chars writes the shortest text that reads back exactly,
    // such as "0.1" for 0.1. The 32 bytes hold the longest double text, and res.ptr marks where it
    // ends, since no terminator is written.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The glyph is drawn bold at 18 pixels, centred on a transparent 24 x 24 pixmap; the toolbar shows
// icons at 20 x 20, so the icon scales it down.
QIcon GlyphIcon(const QString& glyph) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f;
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 120));
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Two overlapping sheets: the font has no copy sign.
QIcon CopyIcon() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(30, 60, 120), 2));
    p.setBrush(Qt::white);
    p.drawRect(4, 3, 11, 13);
    p.drawRect(9, 8, 11, 13);
    return QIcon(pm);
}

// The scale list shows each scale's colours beside its name.
QIcon ScaleIcon(int scale) {
    // Each of the 64 columns takes one palette entry from 1 to 255: x = 0 gives entry 1, x = 32
    // gives 1 + 8128 / 63 = 130, and x = 63 gives 255. Entry 0 is never shown.
    const Palette palette = BuildPalette(scale, false);
    QImage strip(64, 12, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 12; ++y) strip.setPixel(x, y, palette[size_t(1 + x * 254 / 63)]);
    return QIcon(QPixmap::fromImage(strip));
}

// The picture: shows the viewer's bitmap and hands the mouse and its size to the viewer.
class ImageCanvas : public QWidget {
public:
    explicit ImageCanvas(ImageWindow* viewer) : QWidget(viewer), viewer_(viewer) {
        setObjectName("ImageCanvas");
        // Mouse tracking sends move events with no button held, so the readout and cursor follow
        // the mouse.
        setMouseTracking(true);
        // Room for a map beside the pattern panel, however small the window was saved.
        setMinimumSize(kMinMapWidth, kMinMapHeight);
        // paintEvent covers every pixel it is asked for, so Qt need not clear the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // White first: the picture is null until the first resize and can lag behind the widget's
        // size, and drawing a null image leaves the area untouched.
        p.fillRect(e->rect(), Qt::white);
        p.drawImage(e->rect(), viewer_->picture(), e->rect());
    }
    // PictureResized makes a new picture of this size and lays the cells out again.
    void resizeEvent(QResizeEvent*) override { viewer_->PictureResized(size()); }
    void mouseMoveEvent(QMouseEvent* e) override { viewer_->MouseMoved(e->position().toPoint()); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) viewer_->MousePressed(e->position().toPoint());
    }
    // Releasing any button ends a paint drag, not only the left one.
    void mouseReleaseEvent(QMouseEvent*) override { viewer_->MouseReleased(); }
    // Off the picture no cell is under the mouse.
    void leaveEvent(QEvent*) override { viewer_->MouseMoved(QPoint(-1, -1)); }

private:
    ImageWindow* viewer_;
};

}  // namespace

ImageWindow::ImageWindow(Context& ctx, QWidget* parent)
    : PlacedWindow("FormImage", {}, parent), ctx_(ctx), stats_(ComputeStats(matrix_, 0, 0)) {
    setWindowTitle("Image");
    setAttribute(Qt::WA_DeleteOnClose);
    Instance() = this;
    // Actions must exist before the toolbar, which adds them, and the status labels before
    // anything writes a readout or the extent.
    MakeActions();
    MakeToolBar();
    MakeStatusBar();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    canvas_ = new ImageCanvas(this);
    // A child of the canvas, so it covers the picture; LayOutAndPaint sizes it to the canvas and
    // shows it only while the layout is too large.
    tooLargeLabel_ = new QLabel("Figure margins too large", canvas_);
    tooLargeLabel_->setObjectName("LabelAlertTooLarge");
    tooLargeLabel_->setAlignment(Qt::AlignCenter);
    tooLargeLabel_->setWordWrap(true);
    tooLargeLabel_->setStyleSheet("background: white; color: red;");
    tooLargeLabel_->hide();
    patternPanel_ = new PatternPanel(ctx_, central);
    patternPanel_->hide();
    // Stretch 1 gives the canvas all spare width; the panel keeps its own size.
    row->addWidget(canvas_, 1);
    row->addWidget(patternPanel_);
    setCentralWidget(central);

    patternPanel_->onGo = [this](const PatternOrder& order) { Apply(order); };
    // A changed range repaints so the outline follows it; a changed page can change the insert
    // mode, which sets the cursor.
    patternPanel_->onRangeChanged = [this] { Repaint(); };
    patternPanel_->onPageChanged = [this] { UpdateCursor(false); };
    // Closing the panel goes through ShowPatternPanel, so the toolbar button is unchecked as well.
    patternPanel_->onClose = [this] { ShowPatternPanel(false); };
    connect(patternPanel_->saveMatrix(), &QAction::triggered, this, &ImageWindow::SaveMatrix);
    connect(patternPanel_->clearMatrix(), &QAction::triggered, this, &ImageWindow::ClearMatrix);
    palette_ = BuildPalette(scale_, reverse_);
    resize(760, 520);
}

ImageWindow::~ImageWindow() = default;

ImageWindow* ImageWindow::Current() { return Instance(); }

void ImageWindow::MakeActions() {
    scrollTopAction_ = MakeAction(this, "AcArribaTop", "Top up");
    scrollUpAction_ = MakeAction(this, "AcArriba", "Up");
    scrollDownAction_ = MakeAction(this, "AcAbajo", "Down");
    scrollBottomAction_ = MakeAction(this, "AcAbajoTop", "Bottom");
    scrollLeftmostAction_ = MakeAction(this, "AcIzquierdaTop", "Top Left");
    scrollLeftAction_ = MakeAction(this, "AcIzquierda", "Left");
    scrollRightAction_ = MakeAction(this, "AcDerecha", "Right");
    scrollRightmostAction_ = MakeAction(this, "AcDerechaTop", "Top right");
    // In the order of ScrollAction.
    QAction* const scroll[8] = {scrollTopAction_, scrollUpAction_, scrollDownAction_,
                                scrollBottomAction_, scrollLeftmostAction_, scrollLeftAction_,
                                scrollRightAction_, scrollRightmostAction_};
    const char* const glyphs[8] = {"\u2912", "\u2191", "\u2193", "\u2913", "\u21e4", "\u2190", "\u2192", "\u21e5"};
    for (int i = 0; i < 8; ++i) {
        scrollActions_[i] = scroll[i];
        scroll[i]->setIcon(GlyphIcon(QString::fromUtf8(glyphs[i])));
        // i is captured by value, so each action scrolls with its own ScrollAction.
        connect(scroll[i], &QAction::triggered, this, [this, i] { ScrollBy(ScrollAction(i)); });
    }
    copyAction_ = MakeAction(this, "AcCopy", "Copy");
    copyAction_->setIcon(CopyIcon());
    saveAction_ = MakeAction(this, "AcSave", "Save...");
    saveAction_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    reverseAction_ = MakeAction(this, "AcReverse", "Reverse Color");
    reverseAction_->setCheckable(true);
    reverseAction_->setIcon(GlyphIcon(QString::fromUtf8("\u21c5")));
    zoomInAction_ = MakeAction(this, "AcZoomIn", "Zoom In");
    zoomInAction_->setIcon(GlyphIcon("+"));
    zoomOutAction_ = MakeAction(this, "AcZoomOut", "Zoom Out");
    zoomOutAction_->setIcon(GlyphIcon(QString::fromUtf8("\u2212")));
    patternEditorAction_ = MakeAction(this, "AcViewPatternEdit", "Pattern Editor");
    patternEditorAction_->setCheckable(true);
    patternEditorAction_->setIcon(GlyphIcon(QString::fromUtf8("\u270e")));
    connect(copyAction_, &QAction::triggered, this, &ImageWindow::CopyPicture);
    connect(saveAction_, &QAction::triggered, this, &ImageWindow::SavePictureAs);
    // On toggled rather than triggered, so a checked state set from code also switches the
    // palette; Open blocks this signal while it sets the state itself.
    connect(reverseAction_, &QAction::toggled, this, [this](bool on) {
        reverse_ = on;
        palette_ = BuildPalette(scale_, reverse_);
        Repaint();
    });
    connect(zoomInAction_, &QAction::triggered, this, [this] { Zoom(true); });
    connect(zoomOutAction_, &QAction::triggered, this, [this] { Zoom(false); });
    // ShowPatternPanel sets this action's check with its signals blocked, so the call does not
    // come back here.
    connect(patternEditorAction_, &QAction::toggled, this, &ImageWindow::ShowPatternPanel);
}

void ImageWindow::MakeToolBar() {
    QToolBar* bar = addToolBar("Image");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    for (int i = 0; i < 8; ++i) bar->addAction(scrollActions_[i]);
    bar->addSeparator();
    bar->addAction(zoomInAction_);
    bar->addAction(zoomOutAction_);
    bar->addSeparator();
    bar->addAction(copyAction_);
    bar->addAction(saveAction_);
    bar->addSeparator();
    scaleBox_ = new QComboBox(bar);
    scaleBox_->setObjectName("ComboBoxGrad");
    scaleBox_->setIconSize(QSize(64, 12));
    for (int i = 0; i < kScaleCount; ++i) scaleBox_->addItem(ScaleIcon(i), kImageScales[i]);
    // The combo index is the scale number. The current index is set before connecting, so building
    // the box does not call SetScale.
    scaleBox_->setCurrentIndex(scale_);
    connect(scaleBox_, &QComboBox::currentIndexChanged, this, &ImageWindow::SetScale);
    bar->addWidget(scaleBox_);
    bar->addAction(reverseAction_);
    bar->addSeparator();
    bar->addAction(patternEditorAction_);
}

void ImageWindow::MakeStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // Panels as wide as their texts: the readout on the left, the values'
    // extent kept at the right, so that neither covers the other.
    for (QLabel*& label : status_) {
        label = new QLabel(bar);
        label->setContentsMargins(4, 0, 4, 0);
    }
    bar->addWidget(status_[0]);
    // Panel 1 stretches over the free space; panel 2 is permanent and so stays at the right edge.
    bar->addWidget(status_[1], 1);
    bar->addPermanentWidget(status_[2]);
    status_[0]->hide();
}

void ImageWindow::ShowReadout(int row, int col) {
    // Kept so that RewordTexts can format the same cell again.
    readoutRow_ = row;
    readoutCol_ = col;
    QLabel* readout = status_[1];
    // Row or column 0, or anything off the matrix, empties the panel and lets it shrink back to
    // nothing.
    if (row < 1 || row > matrix_.rows() || col < 1 || col > matrix_.cols()) {
        readout->clear();
        readout->setMinimumWidth(0);
        return;
    }
    readout->setText(FromL1(FormatText(ctx_.messages.info[kInfoCell],
                                       {std::to_string(row), std::to_string(col), NumberArg(matrix_.at(row, col))})));
    // The panel only grows while the mouse moves, so that it does not jitter.
    readout->setMinimumWidth(std::max(readout->minimumWidth(), readout->sizeHint().width()));
}

void ImageWindow::RewordTexts() { ShowReadout(readoutRow_, readoutCol_); }

// Texts of ctx_.messages are Latin-1; FromL1 turns them into QString.
QString ImageWindow::Info(int number) const { return FromL1(ctx_.messages.info[size_t(number)]); }

QString ImageWindow::StatusText(int panel) const { return status_[panel]->text(); }

void ImageWindow::Open(const ImageRequest& request) {
    // The window keeps its own copy: painting and patterns change this copy, not the request's
    // matrix.
    matrix_ = *request.matrix;
    range_ = request.range;
    origin_ = request.min;
    scale_ = request.scale;
    reverse_ = request.reverse;
    // A drag begun on the old matrix does not carry over to the new one.
    painting_ = false;
    ShowReadout(0, 0);
    // The panel learns the new size before the first layout reads its bounds through Scene.
    patternPanel_->SetMatrixSize(matrix_.rows(), matrix_.cols());
    Rebuild();
    {
        // Rebuild has already built stats and palette from the request, so the box's and the
        // action's signals are blocked to keep SetScale and the toggle handler from doing it
        // again.
        const QSignalBlocker b1(scaleBox_), b2(reverseAction_);
        scaleBox_->setCurrentIndex(scale_);
        reverseAction_->setChecked(reverse_);
    }
    if (request.patternEdit) ShowPatternPanel(true);
    // Each bound is clamped into the matrix: on a 10 x 20 matrix, rows 0 to 50 become 1 to 10.
    const CellWindow wanted{std::clamp(request.firstRow, 1, matrix_.rows()), std::clamp(request.lastRow, 1, matrix_.rows()),
                            std::clamp(request.firstCol, 1, matrix_.cols()), std::clamp(request.lastCol, 1, matrix_.cols())};
    LayOutAndPaint(wanted);
}

// The scene points into this window's members, so it is only good while they stay unchanged; the
// layout alone is copied.
ImageScene ImageWindow::Scene() const {
    ImageScene s;
    s.matrix = &matrix_;
    s.stats = &stats_;
    s.palette = &palette_;
    s.scale = scale_;
    s.layout = layout_;
    // The range is outlined only while the panel is shown and set to less than the whole matrix.
    s.showRange = !patternPanel_->isHidden() && !patternPanel_->AllMatrix();
    s.range = patternPanel_->Bounds();
    return s;
}

void ImageWindow::Rebuild() {
    // Stats come first: BuildBins reads them, and the palette and the min/max text follow from
    // them.
    stats_ = ComputeStats(matrix_, range_, origin_);
    if (scale_ == kScaleAll) BuildBins(stats_, matrix_);
    palette_ = BuildPalette(scale_, reverse_);
    status_[2]->setText(
        FromL1(FormatText("Min: %f, Max: %f", {NumberArg(stats_.lowest), NumberArg(stats_.highest)})));
}

void ImageWindow::LayOutAndPaint(const CellWindow& wanted) {
    // Recorded before laying out, so a later resize can lay out the same cells again even if this
    // picture is too small for all of them.
    requested_ = wanted;
    layout_ = LayOut(picture_.width(), picture_.height(), zoom_.width, zoom_.height, wanted);
    tooLargeLabel_->setGeometry(canvas_->rect());
    tooLargeLabel_->setVisible(layout_.tooLarge);
    // The scroll and zoom buttons are enabled from the new layout's window and tooLarge flag.
    UpdateActions();
    Repaint();
}

void ImageWindow::Repaint() {
    // Before the first resize there is no picture; PictureResized paints once it has one.
    if (picture_.isNull()) return;
    RenderPicture(picture_, Scene());
    canvas_->update();
}

void ImageWindow::UpdateActions() {
    for (int i = 0; i < 8; ++i)
        scrollActions_[i]->setEnabled(CanScroll(layout_.window, ScrollAction(i), matrix_.rows(), matrix_.cols()));
    zoomInAction_->setEnabled(!layout_.tooLarge);
    zoomOutAction_->setEnabled(zoom_.CanZoomOut());
}

void ImageWindow::ScrollBy(ScrollAction action) {
    // Scroll moves from the window shown now, not from the window asked for.
    LayOutAndPaint(Scroll(layout_.window, action, matrix_.rows(), matrix_.cols()));
}

void ImageWindow::Zoom(bool in) {
    if (in) {
        zoom_.In();
        // Zooming in keeps the cells shown now; zooming out asks for the whole matrix.
        LayOutAndPaint(layout_.window);
        return;
    }
    zoom_.Out();
    LayOutAndPaint(WholeMatrix(matrix_));
}

void ImageWindow::PictureResized(QSize size) {
    // Same size: the picture and layout stay as they are.
    if (size == picture_.size()) return;
    // Only a resized window shows the whole matrix again: not the first size it
    // gets, nor the room the pattern panel takes or gives back.
    const bool resized = !picture_.isNull() && this->size() != windowSize_;
    windowSize_ = this->size();
    // The new image's pixels are undefined until LayOutAndPaint repaints them.
    picture_ = QImage(size, QImage::Format_RGB32);
    // Otherwise the cells asked for last are laid out again: a picture that
    // was small when they were asked for showed only some of them.
    LayOutAndPaint(resized ? WholeMatrix(matrix_) : CellWindow(requested_));
}

void ImageWindow::SetScale(int scale) {
    // Indexes off the list, such as the -1 a combo box sends when it has no current item, are
    // ignored.
    if (scale < 0 || scale >= kScaleCount) return;
    scale_ = scale;
    // Only bins and palette depend on the scale; the stats stay as they are.
    if (scale_ == kScaleAll) BuildBins(stats_, matrix_);
    palette_ = BuildPalette(scale_, reverse_);
    Repaint();
}

void ImageWindow::ShowPatternPanel(bool show) {
    {
        const QSignalBlocker block(patternEditorAction_);
        patternEditorAction_->setChecked(show);
    }
    // Nothing more when the panel is already in the wanted state.
    if (patternPanel_->isHidden() == !show) return;
    patternPanel_->setVisible(show);
    if (show) {
        // The window widens for the panel, so that the map keeps its room,
        // as far as the frame allows.
        QWidget* w = PlacementWidget();
        const QSize need = w->minimumSizeHint();
        if (w->width() < need.width() || w->height() < need.height()) {
            QRect bounds;
            // Inside the MDI area the new geometry is fitted to the parent's rectangle; a
            // top-level window gets empty bounds.
            if (!w->isWindow() && w->parentWidget()) bounds = w->parentWidget()->rect();
            w->setGeometry(FitPlacement(QRect(w->pos(), w->size().expandedTo(need)), bounds, QSize()));
        }
    }
    // Showing or hiding the panel can switch insert mode on or off, and the range outline appears
    // or goes.
    UpdateCursor(false);
    Repaint();
}

void ImageWindow::UpdateCursor(bool overCell) {
    // Outside insert mode the canvas uses the default cursor; inside it, a hand over a cell and a
    // forbidden sign elsewhere.
    if (!patternPanel_->InsertMode()) {
        canvas_->unsetCursor();
        return;
    }
    canvas_->setCursor(overCell ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void ImageWindow::MouseMoved(QPoint at) {
    int row = 0, col = 0;
    // CellAt fills row and col only when it returns true; the (-1, -1) that leaveEvent sends finds
    // no cell.
    const bool over = layout_.CellAt(at.x(), at.y(), row, col);
    UpdateCursor(over);
    ShowReadout(over ? row : 0, over ? col : 0);
    if (!over) return;
    if (painting_) PaintCellAt(row, col);
}

void ImageWindow::MousePressed(QPoint at) {
    // Only insert mode starts a drag. A press beside the cells still sets painting_, so dragging
    // onto them paints.
    if (!patternPanel_->InsertMode()) return;
    painting_ = true;
    int row = 0, col = 0;
    if (layout_.CellAt(at.x(), at.y(), row, col)) PaintCellAt(row, col);
}

void ImageWindow::MouseReleased() { painting_ = false; }

void ImageWindow::PaintCellAt(int row, int col) {
    double value = 0;
    // A value the panel cannot read ends the drag, so later moves do not try again.
    if (!patternPanel_->ReadInsertValue(value)) {
        painting_ = false;
        return;
    }
    // The bins are those of the cells before this one changes.
    BuildBins(stats_, matrix_);
    matrix_.at(row, col) = value;
    // While KeepsStats holds, the scale is unchanged and only this cell is repainted, through the
    // rectangle RenderCell returns; otherwise stats, bins, palette and the whole picture are
    // rebuilt.
    if (KeepsStats(stats_, value)) {
        canvas_->update(RenderCell(picture_, Scene(), row, col));
        return;
    }
    Rebuild();
    Repaint();
}

void ImageWindow::Apply(const PatternOrder& order) {
    PatternJob job;
    job.target = &matrix_;
    // The pattern works on the whole matrix or on the panel's bounds, the same cells that Scene
    // outlines.
    const CellWindow range = patternPanel_->AllMatrix() ? WholeMatrix(matrix_) : patternPanel_->Bounds();
    job.sel = {range.firstRow, range.lastRow, range.firstCol, range.lastCol};
    job.number = order.value;
    job.over = order.over;
    job.par = order.par.get();
    // A parameter matrix, when given, is read in full.
    if (order.par) job.parSel = {1, order.par->rows(), 1, order.par->cols()};
    job.parNumber = order.parNumber;
    try {
        RunPattern(ctx_, order.method, job);
    } catch (const Refusal& refusal) {
        // Messages use "\r\n" line breaks, which become "\n" for Qt.
        ShowMessage(this, FromL1(ctx_.Message(refusal.Report(ctx_))).replace("\r\n", "\n"));
    }
    // Stats and picture are rebuilt whether or not RunPattern was refused.
    Rebuild();
    Repaint();
}

void ImageWindow::SaveMatrix() {
    const QString name = AskText(this, Info(kInfoSaveMatrix), Info(kInfoVariableName));
    // An empty name, as when the question is cancelled, stores nothing.
    if (name.isEmpty()) return;
    std::string badChar;
    using NameProblem = VariableTable::NameProblem;
    const NameProblem problem = VariableTable::CheckName(ToL1(name), &badChar);
    if (problem != NameProblem::None) {
        // The offending character goes into the message parameters, for the text to quote.
        ctx_.params.Set(badChar);
        const int message = problem == NameProblem::TooLong       ? kMsgNameTooLong
                            : problem == NameProblem::FirstLetter ? kMsgNameFirstLetter
                                                                  : kMsgNameBadChar;
        ShowMessage(this, FromL1(ctx_.Message(message)).replace("\r\n", "\n"));
        return;
    }
    // The variable gets its own copy; later painting here does not change it.
    ctx_.globals->Store(ToL1(name), std::make_unique<Matrix>(matrix_));
}

void ImageWindow::ClearMatrix() {
    // Every cell becomes 0; Rebuild then brings the status bar's min and max up to date.
    std::fill(matrix_.data(), matrix_.data() + matrix_.count(), 0.0);
    Rebuild();
    Repaint();
}

QByteArray ImageWindow::PictureSvg() const { return zarn::PictureSvg(Scene(), picture_.size()); }

bool ImageWindow::SavePicture(const QString& path) const {
    // Lower-cased, so "Picture.PNG" is saved as PNG too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The old picture stays whole until the new one is written in full.
    QSaveFile file(path);
    // Until commit succeeds QSaveFile writes to a temporary file, which is dropped if any step
    // fails.
    if (!file.open(QIODevice::WriteOnly)) return false;
    bool written;
    if (suffix == "bmp") {
        written = picture_.save(&file, "BMP");
    } else if (suffix == "png") {
        written = picture_.save(&file, "PNG");
    } else {
        const QByteArray svg = PictureSvg();
        // Counts as written only if every byte of the SVG went out.
        written = file.write(svg) == svg.size();
    }
    return written && file.commit();
}

void ImageWindow::CopyPicture() {
    // The clipboard takes ownership of the QMimeData; it offers both the bitmap and the SVG form.
    auto* data = new QMimeData;
    data->setImageData(picture_);
    data->setData("image/svg+xml", PictureSvg());
    QApplication::clipboard()->setMimeData(data);
}

void ImageWindow::SavePictureAs() {
    const QString path =
        AskSaveFile(this, "SVG picture (*.svg);;PNG picture (*.png);;Bitmap (*.bmp);;All files (*)", "svg");
    if (path.isEmpty()) return;
    // Declining the overwrite returns with nothing written and no message.
    if (!ConfirmOverwrite(this, ctx_.messages.info[kInfoOverwrite], path)) return;
    if (SavePicture(path)) return;
    // On failure the path fills the message's parameter.
    ctx_.params.Set(ToL1(path));
    ShowMessage(this, FromL1(ctx_.Message(kMsgCannotCreate)).replace("\r\n", "\n"));
}

bool ShowImageWindow(MainFrame& frame, const ImageRequest& request) {
    // Without a matrix nothing opens and the caller gets false.
    if (!request.matrix) return false;
    ImageWindow* window = ImageWindow::Current();
    if (!window) {
        window = new ImageWindow(frame.context());
        // A new window gets the frame's catalogue texts before it is placed and shown.
        window->Translate(*frame.context().catalogue);
        frame.AddChild(window, MainFrame::Unplaced::BesideConsole);
    }
    window->Open(request);
    // The window is raised only when it sits in an MDI sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame.BringForward(sub);
    return true;
}

}  // namespace zarn
