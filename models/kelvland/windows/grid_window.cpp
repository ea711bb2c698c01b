// grid_window.cpp: the KelvLand grid window.
#include "windows/grid_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/hint_markup.h"
#include "common/play_state.h"
#include "common/settings_section.h"
#include "common/widgets/picture.h"
#include "engine/cell_edit.h"
#include "engine/cell_properties.h"
#include "engine/map_views.h"
#include "plugin/kelvland.h"
#include "plugin/map_outputs.h"
#include "plugin/plugin_services.h"
#include "plugin/window_texts.h"
#include "text/text_format.h"

namespace zarn::kelvland {

namespace {

// Message numbers handed to Plugin().Info through Worded; each selects one text whose placeholders
// are filled from Worded's argument list.
enum Info { kYear = 1, kCellMarked = 5, kCellValue = 6, kCellHint = 7, kActive = 8, kDormant = 9, kAbsent = 10,
            kCantMatrix = 11, kCantFile = 12 };
// Name of the settings section under which ReadOptions and WriteOptions keep this window's
// placement, properties mode and cohort-panel visibility.
constexpr const char* kSection = "KelvGrid";

// Each byte becomes one Latin-1 character, and the explicit length keeps embedded zero bytes; ToL1
// goes the other way, so characters outside Latin-1 cannot come back unchanged.
QString L1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
std::string ToL1(const QString& s) { return s.toLatin1().toStdString(); }

// Fetches the info text numbered info and fills its placeholders in order, e.g. Worded(kYear,
// {"12"}) gives the year message for year 12.
QString Worded(int info, std::initializer_list<std::string_view> args) {
    return L1(FormatText(Plugin().Info(info), args));
}

// Looks the caption up in GridTexts on every call, so it follows whichever language was loaded
// last.
QString Text(const char* name) { return L1(GridTexts().Caption(name)); }

// Null while no model is loaded; every caller checks before dereferencing, except FillLists, which
// expects a model.
Model* TheModel() { return State().model.get(); }

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// Converts the model's colour triple to an opaque QColor.
QColor ColourOf(const modelwin::Rgb& c) { return QColor(c.r, c.g, c.b); }

// The generator for a window's draws: while a play runs it is the model's
// own; otherwise the host's state is borrowed and handed back.
template <class F>
void WithGenerator(Model& model, F draw) {
    // During a run or pause the model's generator already carries the play's sequence, so draws
    // continue it directly.
    if (model.running || model.paused) {
        draw();
        return;
    }
    // Otherwise the host's shared seed is loaded, the draw runs, and the advanced state is written
    // back, so the next user of the shared seed goes on from where these draws stopped instead of
    // repeating them.
    plugin::SharedSeed shared;
    model.rng.set_state(shared.seed());
    draw();
    shared.seed() = model.rng.state();
}

}  // namespace

// ------------------------------------------------------------------ canvas

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    // Tracking delivers move events with no button held, which is what lets Hover update the
    // status panel and hint as the pointer passes.
    setMouseTracking(true);
    // paintEvent covers every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
}

// The white fill covers any part of the widget larger than the image, which happens until the next
// LayOut builds an image of the new size.
void Canvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image);
}

// Each event is forwarded to the matching callback only when one was assigned; unassigned
// callbacks make the event a no-op.
void Canvas::resizeEvent(QResizeEvent*) {
    if (resized) resized();
}
void Canvas::mousePressEvent(QMouseEvent* e) {
    if (pressed) pressed(e);
}
void Canvas::mouseMoveEvent(QMouseEvent* e) {
    if (moved) moved(e);
}
void Canvas::mouseReleaseEvent(QMouseEvent* e) {
    if (released) released(e);
}
void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
    if (doubleClicked) doubleClicked(e);
}
// Leaving does nothing here: the hint and status text are cleared by Hover only when the pointer
// moves off the grid inside the canvas.
void Canvas::leaveEvent(QEvent*) {}

// ------------------------------------------------------------------ building

GridWindow::GridWindow(QWidget* parent)
    : ModelFrame("FormSKelvDisplay", {25, 150, 80, 125, 175, 50, 5}, parent) {
    // The build order matters: BuildMenus creates propertiesMenu_ and fontTree_, which
    // BuildTreePanel uses, and BuildCohortPanel creates cohortPanel_ and cohortCanvas_, which the
    // splitter and the callbacks below use.
    resize(800, 650);
    canvas_ = Named(new Canvas, "ImageGrid");
    BuildMenus();
    BuildMovement();
    BuildEdition();
    BuildTreePanel();
    BuildCohortPanel();
    // Grid above, cohort panel below; stretch factor 1 on the grid gives it any extra height, and
    // the panel stays hidden until the Cohorts action is checked.
    auto* content = new QSplitter(Qt::Vertical);
    content->setObjectName("SplitterCohorts");
    content->addWidget(canvas_);
    content->addWidget(cohortPanel_);
    content->setStretchFactor(0, 1);
    cohortPanel_->hide();
    SetContent(content);
    // The wind arrow lives in status panel 0; SetWindIndicator writes the arrow here and the
    // intensity word into panel 5.
    windLabel_ = Named(new QLabel(panel(0)), "LabelWind");
    auto* windLayout = new QHBoxLayout(panel(0));
    windLayout->setContentsMargins(0, 0, 0, 0);
    windLayout->addWidget(windLabel_);
    setMinimumSize(100 + 175, 50 + 275);
    // Starting in Hidden mode also hides the left panel through SetLeftPanelShown.
    SetTreeMode(TreeMode::Hidden);

    canvas_->resized = [this] {
        // Any resize of the image shows the whole landscape again from the top left corner.
        viewport_ = modelwin::WholeLandscape(rows_, cols_);
        LayOut();
    };
    // Moves without a press only update hover, hint and, while a button is held in edit mode,
    // painting.
    canvas_->moved = [this](QMouseEvent* e) { Hover(e->position().toPoint(), false); };
    // The button is recorded so that Hover paints cells only during a left-button drag; in Cell
    // mode the tree is rebuilt for the pressed cell, since BuildTree prefers the hovered cell
    // while held_ is set.
    canvas_->pressed = [this](QMouseEvent* e) {
        held_ = true;
        heldButton_ = e->button();
        Hover(e->position().toPoint(), true);
        if (treeMode_ == TreeMode::Cell && hoverRow_ >= 0) BuildTree();
    };
    // Forgetting the last painted cell lets the next press edit the same cell again.
    canvas_->released = [this](QMouseEvent*) {
        held_ = false;
        heldButton_ = Qt::NoButton;
        paintedRow_ = paintedCol_ = -1;
    };
    // Outside edit mode a double click toggles the mark on the hovered cell.
    canvas_->doubleClicked = [this](QMouseEvent*) {
        if (!edit_->isChecked()) MarkHovered();
    };
    // The cohort drawing is sized to its canvas, so any resize redraws it.
    cohortCanvas_->resized = [this] { RefreshCohorts(); };
    // Applies the current language's texts once all widgets exist.
    Retranslate();
}

void GridWindow::BuildMenus() {
    saveMatrix_ = NewAction("AcSaveMatrix", fileMenu());
    saveTxt_ = NewAction("AcSaveTxt", fileMenu());
    saveBinary_ = NewAction("AcSaveBinary", fileMenu());
    fileMenu()->addSeparator();
    copy_ = NewAction("AcCopy", fileMenu());
    savePicture_ = NewAction("AcSavePicture", fileMenu());
    // The same routine serves both entries: false sends the map to a matrix, true to a text file.
    connect(saveMatrix_, &QAction::triggered, this, [this] { SaveView(false); });
    connect(saveTxt_, &QAction::triggered, this, [this] { SaveView(true); });
    connect(saveBinary_, &QAction::triggered, this, [this] { SaveBinary(); });
    // Copy and save both draw a snapshot of the canvas image taken by Picture at the moment of the
    // action.
    connect(copy_, &QAction::triggered, this, [this] { modelwin::CopyPicture(Picture(), canvas_->image.size(), windowTitle()); });
    connect(savePicture_, &QAction::triggered, this, [this] {
        // An empty name means the dialog was cancelled, and nothing is saved.
        const QString f = QFileDialog::getSaveFileName(this, QString(), QString(), "Bitmaps (*.bmp);;PNG images (*.png);;SVG pictures (*.svg)");
        if (!f.isEmpty()) modelwin::SavePicture(f, Picture(), canvas_->image.size(), windowTitle());
    });

    propertiesMenu_ = Named(new QMenu("Properties", this), "MenuProperties");
    cellMode_ = NewAction("AcCellProperties", propertiesMenu_, true);
    speciesMode_ = NewAction("AcSpeciesProperties", propertiesMenu_, true);
    disturbanceMode_ = NewAction("AcDisturbanceProperties", propertiesMenu_, true);
    hideMode_ = NewAction("AcHideProperties", propertiesMenu_, true);
    // A QActionGroup is exclusive by default, so checking one properties mode unchecks the other
    // three.
    auto* modes = new QActionGroup(this);
    for (QAction* a : {cellMode_, speciesMode_, disturbanceMode_, hideMode_}) modes->addAction(a);
    connect(cellMode_, &QAction::triggered, this, [this] { SetTreeMode(TreeMode::Cell); });
    connect(speciesMode_, &QAction::triggered, this, [this] { SetTreeMode(TreeMode::Species); });
    connect(disturbanceMode_, &QAction::triggered, this, [this] { SetTreeMode(TreeMode::Disturbance); });
    connect(hideMode_, &QAction::triggered, this, [this] { SetTreeMode(TreeMode::Hidden); });
    viewMenu()->addMenu(propertiesMenu_);
    fontTree_ = NewAction("AcFontTree", viewMenu());
    cohorts_ = NewAction("AcCohorts", viewMenu(), true);
    // Toggling drives the panel's visibility, then redraws it; RefreshCohorts returns at once when
    // the panel is hidden, so switching off costs nothing.
    connect(cohorts_, &QAction::toggled, this, [this](bool on) {
        cohortPanel_->setVisible(on);
        RefreshCohorts();
    });
    mark_ = NewAction("AcMarkCell", viewMenu());
    removeMark_ = NewAction("AcRemoveMark", viewMenu());
    // Mark stays disabled until Hover finds a cell under the pointer; Remove mark until a cell is
    // marked.
    mark_->setEnabled(false);
    removeMark_->setEnabled(false);
    connect(mark_, &QAction::triggered, this, [this] { MarkHovered(); });
    connect(removeMark_, &QAction::triggered, this, [this] { Unmark(); });
}

void GridWindow::BuildMovement() {
    movementMenu_ = Named(new QMenu("&Movement", this), "MenuMovement");
    AddMenuButton(movementMenu_);
    movementStrip_ = Named(new QToolBar("Movement", this), "ToolBarMovement");
    AddStrip(movementStrip_);
    // Each entry binds a member pointer, the action's object name and the move it performs, so the
    // loop creates, places and connects all eight buttons alike.
    struct Item {
        QAction** action;
        const char* name;
        modelwin::Move move;
    } items[] = {{&topUp_, "AcArribaTop", modelwin::Move::TopUp},   {&up_, "AcArriba", modelwin::Move::Up},
                 {&topLeft_, "AcIzquierdaTop", modelwin::Move::TopLeft}, {&left_, "AcIzquierda", modelwin::Move::Left},
                 {&right_, "AcDerecha", modelwin::Move::Right},    {&topRight_, "AcDerechaTop", modelwin::Move::TopRight},
                 {&down_, "AcAbajo", modelwin::Move::Down},        {&bottom_, "AcAbajoTop", modelwin::Move::Bottom}};
    for (const Item& item : items) {
        *item.action = NewAction(item.name, movementMenu_);
        movementStrip_->addAction(*item.action);
        // Copying the move into a local lets the lambda capture it by value rather than refer to
        // the loop's entry.
        const modelwin::Move move = item.move;
        connect(*item.action, &QAction::triggered, this, [this, move] { Move(move); });
    }
    // The edit action has no menu parent, so it appears only on the movement strip and through
    // Ctrl+E.
    edit_ = NewAction("AcEdit", nullptr, true);
    edit_->setShortcut(QKeySequence("Ctrl+E"));
    movementStrip_->addAction(edit_);
    viewList_ = Named(new QComboBox, "ComboBoxVista");
    viewList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    movementStrip_->addWidget(viewList_);
    // activated fires only on a user choice, not on setCurrentIndex, which is why Prepare calls
    // ApplyView itself after resetting the list.
    connect(viewList_, &QComboBox::activated, this, [this](int) { ApplyView(); });
}

void GridWindow::BuildEdition() {
    editionStrip_ = Named(new QToolBar("Edition", this), "ToolBarEdition");
    AddStrip(editionStrip_);
    // The edition strip stays hidden until edit mode is entered through edit_.
    editionStrip_->hide();
    editionStrip_->addWidget(Named(new QLabel("Species:"), "LabelComboBoxSpecies"));
    editList_ = Named(new QComboBox, "ComboBoxSpecies");
    editionStrip_->addWidget(editList_);
    editionStrip_->addWidget(Named(new QLabel("Ages:"), "LabelSpinEditAy"));
    youngest_ = Named(new QSpinBox, "SpinEditAy");
    oldest_ = Named(new QSpinBox, "SpinEditAo");
    for (QSpinBox* box : {youngest_, oldest_}) {
        // Both age boxes share the range 0 to 65535; with oldest set to 10 the default range
        // planted is ages 0 to 10.
        box->setRange(0, 65535);
        editionStrip_->addWidget(box);
    }
    oldest_->setValue(10);
    // Leaving a box with the oldest age below the youngest sets the other box to this one's value.
    connect(youngest_, &QSpinBox::editingFinished, this, [this] {
        if (oldest_->value() < youngest_->value()) oldest_->setValue(youngest_->value());
    });
    connect(oldest_, &QSpinBox::editingFinished, this, [this] {
        if (oldest_->value() < youngest_->value()) youngest_->setValue(oldest_->value());
    });
    editionStrip_->addWidget(Named(new QLabel("Abund:"), "LabelComboBoxAbund"));
    abundList_ = Named(new QComboBox, "ComboBoxAbund");
    editionStrip_->addWidget(abundList_);
    // The strip's own toggle leaves or enters edit mode too.
    connect(edit_, &QAction::toggled, this, [this](bool on) { editionStrip_->setVisible(on); });
    // triggered is emitted only by the user, not by setChecked, so this pair of connections cannot
    // feed back on itself.
    connect(editionStrip_->toggleViewAction(), &QAction::triggered, this, [this](bool on) { edit_->setChecked(on); });
}

void GridWindow::BuildTreePanel() {
    modeButton_ = Named(new QToolButton, "BtPropertiesMode");
    modeButton_->setMenu(propertiesMenu_);
    modeButton_->setPopupMode(QToolButton::InstantPopup);
    tree_ = Named(new QTreeWidget, "TreeProperties");
    tree_->setHeaderHidden(true);
    tree_->setFont(QFont("Courier New"));
    auto* layout = qobject_cast<QVBoxLayout*>(leftPanel()->layout());
    // The mode button goes in front of the first row of the left panel only when that panel's
    // layout is vertical and its first item is a horizontal layout; otherwise it is not placed.
    if (auto* top = layout ? qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout()) : nullptr) top->insertWidget(0, modeButton_);
    // The tree takes all spare height of the left panel.
    if (layout) layout->addWidget(tree_, 1);
    // The tree previews each font as the user browses it; the font from before the dialog is
    // restored when it is cancelled.
    connect(fontTree_, &QAction::triggered, this, [this] {
        QFontDialog dialog(tree_->font(), this);
        connect(&dialog, &QFontDialog::currentFontChanged, tree_, &QWidget::setFont);
        const QFont before = tree_->font();
        if (dialog.exec() == QDialog::Accepted) tree_->setFont(dialog.selectedFont());
        else tree_->setFont(before);
    });
}

void GridWindow::BuildCohortPanel() {
    cohortPanel_ = Named(new QWidget, "PanelCohorts");
    // Drawing uses fixed rows down to y = 105 plus a line of text, so the panel is kept at least
    // 140 pixels high.
    cohortPanel_->setMinimumHeight(140);
    auto* side = new QVBoxLayout;
    cohortSpecies_ = Named(new QComboBox, "ComboBoxFGViewSpecies");
    cohortDisturbance_ = Named(new QComboBox, "ComboBoxDistrubance");
    activeLabel_ = Named(new QLabel, "LabelActive");
    dormantLabel_ = Named(new QLabel, "LabelDormant");
    side->addWidget(cohortSpecies_);
    side->addWidget(Named(new QLabel("Distrubance:"), "LabelComboBoxDistrubance"));
    side->addWidget(cohortDisturbance_);
    side->addWidget(activeLabel_);
    side->addWidget(dormantLabel_);
    side->addStretch(1);
    auto* sideWidget = new QWidget;
    sideWidget->setLayout(side);
    // The fixed width keeps the combo boxes and labels from taking space from the cohort drawing.
    sideWidget->setFixedWidth(200);
    cohortCanvas_ = Named(new Canvas, "ImageCohorts");
    auto* row = new QHBoxLayout(cohortPanel_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(sideWidget);
    row->addWidget(cohortCanvas_, 1);
    connect(cohortSpecies_, &QComboBox::activated, this, [this](int) { RefreshCohorts(); });
    connect(cohortDisturbance_, &QComboBox::activated, this, [this](int) { RefreshCohorts(); });
}

void GridWindow::Retranslate() {
    ApplyTexts(GridTexts());
    // Action texts have just been replaced by ApplyTexts, so the mode button copies the text of
    // the action for the current mode.
    modeButton_->setText(treeMode_ == TreeMode::Cell          ? cellMode_->text()
                         : treeMode_ == TreeMode::Species     ? speciesMode_->text()
                         : treeMode_ == TreeMode::Disturbance ? disturbanceMode_->text()
                                                              : hideMode_->text());
    // The abundance choice survives the clear; on the first call the list is empty and the middle
    // entry, index 1, is chosen.
    const int abund = abundList_->count() ? abundList_->currentIndex() : 1;
    abundList_->clear();
    abundList_->addItems({Text("AbundLow"), Text("AbundMedium"), Text("AbundHigh")});
    abundList_->setCurrentIndex(abund);
    // With a model, the lists are rebuilt in the new language and the old selections restored; max
    // with 0 covers an empty list's index of -1, and because setCurrentIndex does not emit
    // activated, view_ keeps its value.
    if (TheModel()) {
        const int v = viewList_->currentIndex(), e = editList_->currentIndex();
        FillLists();
        viewList_->setCurrentIndex(std::max(v, 0));
        editList_->setCurrentIndex(std::max(e, 0));
    }
}

// The lists of the model: views, edits, the cohort panel's species and disturbances.
void GridWindow::FillLists() {
    // Requires a loaded model, since it is dereferenced without a check.
    const Model& m = *TheModel();
    viewItems_ = ViewItems(m);
    viewList_->clear();
    for (const ViewItem& item : viewItems_) {
        QString label = L1(item.label);
        // Species entries keep the label from ViewItems; the others get translated captions, e.g.
        // a stratum view with index 3 shows the ViewItemStratum caption followed by "3".
        switch (item.view.kind) {
        case ViewKind::Top: label = Text("ViewItemTop"); break;
        case ViewKind::Stratum: label = Text("ViewItemStratum") + QString::number(item.view.index); break;
        case ViewKind::Fuel: label = Text("ViewItemFuel") + L1(m.disturbances.names[size_t(item.view.index)]); break;
        case ViewKind::Topography: label = Text("ViewItemTopography"); break;
        case ViewKind::Richness: label = Text("ViewItemRichness"); break;
        case ViewKind::DisturbanceRecord: label = Text("ViewItemDistRec"); break;
        case ViewKind::Species: break;
        }
        viewList_->addItem(label);
    }
    QString hint = L1(modelwin::ShortHint(GridTexts().Hint("ComboBoxVista")));
    // When there are more species than kCodedSpecies, the hint adds the ViewItemShared note.
    if (m.list.count() > kCodedSpecies) hint += "\n" + L1(GridTexts().Hint("ViewItemShared"));
    viewList_->setToolTip(hint);
    editList_->clear();
    // Index 0 removes everything, index 1 makes the cell static, and species i sits at index i +
    // 2, which is the offset EditCell subtracts.
    editList_->addItems({Text("EditItemRemove"), Text("EditItemStatic")});
    cohortSpecies_->clear();
    for (const Species& s : m.list.species) {
        editList_->addItem(L1(s.name));
        cohortSpecies_->addItem(L1(s.name));
    }
    // With any species, the first one (index 2) is the default edit; otherwise Remove.
    editList_->setCurrentIndex(m.list.count() > 0 ? 2 : 0);
    cohortDisturbance_->clear();
    for (const std::string& d : m.disturbances.names) cohortDisturbance_->addItem(L1(d));
}

void GridWindow::Prepare() {
    Model* m = TheModel();
    if (!m) return;
    // The landscape size is cached because LayOut, PaintCell and the movement code index and bound
    // by it.
    rows_ = m->land.rows();
    cols_ = m->land.cols();
    FillLists();
    viewList_->setCurrentIndex(0);
    cohortSpecies_->setCurrentIndex(0);
    cohortDisturbance_->setCurrentIndex(0);
    // The old mark and hover refer to the previous landscape, so they are dropped along with the
    // marked-cell panel text.
    markedRow_ = markedCol_ = -1;
    hoverRow_ = hoverCol_ = lastHintRow_ = lastHintCol_ = -1;
    removeMark_->setEnabled(false);
    SetPanelText(3, QString());
    viewport_ = modelwin::WholeLandscape(rows_, cols_);
    SetWindIndicator();
    // Cell mode has no marked cell to show yet, so its tree is only cleared; Species and
    // Disturbance trees are rebuilt for the new model.
    if (treeMode_ == TreeMode::Cell || treeMode_ == TreeMode::Hidden) tree_->clear();
    else BuildTree();
    ApplyView();
    RefreshCohorts();
}

// Intensity is clamped to 0..3 and direction to 0..7, so out-of-range values still pick an entry;
// e.g. direction 2 with intensity 3 shows the east arrow and "High", and intensity 0 shows
// neither.
void GridWindow::SetWindIndicator() {
    const Model* m = TheModel();
    // Arrows pointing the way the wind blows: n, ne, e, se, s, sw, w, nw.
    static const char16_t kArrows[8] = {u'\u2191', u'\u2197', u'\u2192', u'\u2198',
                                        u'\u2193', u'\u2199', u'\u2190', u'\u2196'};
    static const char* kIntensity[4] = {"", "Low", "Med", "High"};
    const int wi = m ? std::clamp(m->land.windIntensity(), 0, 3) : 0;
    const int wd = m ? std::clamp(m->land.windDirection(), 0, 7) : 0;
    windLabel_->setText(wi == 0 ? QString() : QString(QChar(kArrows[wd])));
    SetPanelText(5, kIntensity[wi]);
}

// ------------------------------------------------------------------ drawing

void GridWindow::ApplyView() {
    // An index of -1 or one past the items yields a default view choice instead of reading outside
    // viewItems_.
    const int i = viewList_->currentIndex();
    view_ = i >= 0 && size_t(i) < viewItems_.size() ? viewItems_[size_t(i)].view : GridViewChoice{};
    // The palette depends only on the view kind, so it is recomputed here and not per paint.
    if (const Model* m = TheModel()) palette_ = ViewPalette(*m, view_.kind);
    UpdateSaveActions();
    LayOut();
}

void GridWindow::UpdateSaveActions() {
    // Matrix and text saves are disabled for Topography and Fuel, which SaveView has no map kind
    // for; the binary save needs only a model.
    const bool saves = TheModel() && view_.kind != ViewKind::Topography && view_.kind != ViewKind::Fuel;
    saveMatrix_->setEnabled(saves);
    saveTxt_->setEnabled(saves);
    saveBinary_->setEnabled(TheModel() != nullptr);
}

void GridWindow::LayOut() {
    const QSize size = canvas_->size();
    // Expanding to at least 1 x 1 keeps the image valid while the canvas has zero width or height.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    const Model* m = TheModel();
    layout_ = modelwin::LayOutGrid(size.width(), size.height(), viewport_, rows_, cols_);
    // With no model the canvas stays blank; with a model that does not fit, a centred message
    // replaces the grid, and every move is disabled either way.
    if (!m || layout_.tooSmall) {
        QPainter p(&image);
        if (m) p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, Text("MarginsTooLarge"));
        canvas_->image = image;
        canvas_->update();
        for (QAction* a : {up_, topUp_, down_, bottom_, left_, topLeft_, right_, topRight_}) a->setEnabled(false);
        return;
    }
    // The layout may shrink the requested viewport to what fits the canvas, and the window keeps
    // that result.
    viewport_ = layout_.view;
    const modelwin::MoveChoices moves = modelwin::MovesAvailable(viewport_, rows_, cols_);
    // Each arrow shares its enablement with the matching jump-to-edge action, since both move the
    // same way.
    up_->setEnabled(moves.up);
    topUp_->setEnabled(moves.up);
    down_->setEnabled(moves.down);
    bottom_->setEnabled(moves.down);
    left_->setEnabled(moves.left);
    topLeft_->setEnabled(moves.left);
    right_->setEnabled(moves.right);
    topRight_->setEnabled(moves.right);

    QPainter p(&image);
    const QRect grid(layout_.left, layout_.top, layout_.right - layout_.left, layout_.bottom - layout_.top);
    p.fillRect(grid, Qt::white);
    p.setPen(QPen(Qt::red, 1));
    // The red frame sits one pixel above and to the left of the cells, so it does not cover the
    // first row or column.
    p.drawRect(grid.adjusted(-1, -1, 0, 0));
    p.setPen(Qt::black);
    const QFontMetrics fm = p.fontMetrics();
    const int textHeight = fm.height();
    // Column numbers sit one text height plus 12 pixels above the grid, leaving room for the
    // 10-pixel ticks below them.
    const int columnLine = layout_.top - fm.boundingRect("0g").height() - 12;
    for (const modelwin::AxisLabel& l :
         modelwin::ColumnLabels(layout_, [&](int32_t j) { return fm.horizontalAdvance(QString::number(j)); })) {
        p.drawLine(l.position, layout_.top - 10, l.position, layout_.top);
        if (!l.drawn) continue;
        const QString t = QString::number(l.index);
        p.drawText(l.position - fm.horizontalAdvance(t) / 2, columnLine + fm.ascent(), t);
    }
    for (const modelwin::AxisLabel& l : modelwin::RowLabels(layout_, textHeight)) {
        p.drawLine(layout_.left - 10, l.position, layout_.left, l.position);
        if (!l.drawn) continue;
        const QString t = QString::number(l.index);
        // Row numbers end 12 pixels left of the grid and are centred vertically on their tick.
        p.drawText(layout_.left - 12 - fm.horizontalAdvance(t), l.position - textHeight / 2 + fm.ascent(), t);
    }
    p.end();
    canvas_->image = image;
    // Cells are painted onto the image after the axes, so LayOut always shows the current codes.
    ComputeShownCodes();
    PaintCells();
}

// Only the cells shown: a large landscape costs no more than its viewport.
void GridWindow::ComputeShownCodes() {
    const Model* m = TheModel();
    if (!m) return;
    // The scale is computed before the codes, which it feeds into ComputeViewCodes.
    scale_ = ViewScale(*m, view_);
    // The viewport is 1-based and inclusive, while the model's rows and columns are 0-based, hence
    // the minus ones on all four bounds.
    ComputeViewCodes(*m, view_, codes_,
                     {viewport_.firstRow - 1, viewport_.lastRow - 1, viewport_.firstCol - 1, viewport_.lastCol - 1},
                     scale_);
}

void GridWindow::PaintCells() {
    // The codes shown and how many times the cells were painted, for whoever
    // inspects the window (its tests do).
    canvas_->setProperty("viewCodes", QByteArray(reinterpret_cast<const char*>(codes_.data()), qsizetype(codes_.size())));
    // The counter grows on every call, including calls that return below without painting.
    canvas_->setProperty("cellPaints", canvas_->property("cellPaints").toInt() + 1);
    if (layout_.tooSmall || !TheModel()) return;
    QPainter p(&canvas_->image);
    p.setPen(Qt::NoPen);
    for (int32_t r = viewport_.firstRow; r <= viewport_.lastRow; ++r)
        for (int32_t c = viewport_.firstCol; c <= viewport_.lastCol; ++c) PaintCell(p, r, c);
    // The cross is drawn only when the marked cell is inside the viewport; PaintCell has just
    // covered any earlier cross.
    if (markedRow_ >= 0 && viewport_.Contains(markedRow_, markedCol_)) DrawCross(p, markedRow_, markedCol_);
    DrawLegend(p);
    p.end();
    canvas_->update();
}

void GridWindow::DrawLegend(QPainter& p) {
    const Model* m = TheModel();
    if (!m || !IsSpeciesBased(view_.kind)) return;
    // Seven swatches per coded species plus three, capped at 256; e.g. 4 species give 31 swatches
    // of 10 x 10 pixels down the left edge, stopping at the image's bottom.
    const int entries = std::min(7 * std::min(m->list.count(), kCodedSpecies) + 3, 256);
    for (int i = 0; i < entries && i * 10 < canvas_->image.height(); ++i)
        p.fillRect(0, i * 10, 10, 10, ColourOf(palette_[size_t(i)]));
}

// Row and column are 1-based.
void GridWindow::PaintCell(QPainter& p, int32_t row, int32_t col) {
    // codes_ covers the whole landscape in row-major order, cols_ codes per row, so the 1-based
    // cell is converted before indexing.
    const uint8_t code = codes_[size_t(row - 1) * size_t(cols_) + size_t(col - 1)];
    const int x = layout_.CellX(col), y = layout_.CellY(row), w = layout_.cellWidth, h = layout_.cellHeight;
    const QColor colour = ColourOf(palette_[code]);
    // In species views, static cells are drawn as a diamond and propagule cells as an ellipse on
    // white; every other code fills the cell area with its palette colour.
    if (IsSpeciesBased(view_.kind) && (code == kCodeStatic || IsPropaguleCode(code))) {
        // The fill is one pixel wider and taller than the cell's stated size.
        p.fillRect(x, y, w + 1, h + 1, Qt::white);
        p.setBrush(colour);
        if (code == kCodeStatic) {
            const QPoint diamond[4] = {{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}};
            p.drawPolygon(diamond, 4);
        } else {
            p.drawEllipse(x, y, w, h);
        }
        return;
    }
    p.fillRect(x, y, w + 1, h + 1, colour);
}

void GridWindow::DrawCross(QPainter& p, int32_t row, int32_t col) {
    const int x = layout_.CellX(col), y = layout_.CellY(row), w = layout_.cellWidth, h = layout_.cellHeight;
    // This raster operation combines the pen with the pixels beneath instead of painting over
    // them; the default mode and no pen are restored so later fills paint normally.
    p.setCompositionMode(QPainter::RasterOp_NotSourceAndDestination);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(x + 1, y + h - 1, x + w, y);
    p.drawLine(x + 1, y, x + w, y + h - 1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Qt::NoPen);
}

// Cells outside the viewport, or any cell while the grid does not fit, are not drawn; only the
// cell's own rectangle is scheduled for update.
void GridWindow::RepaintCell(int32_t row, int32_t col) {
    if (layout_.tooSmall || !viewport_.Contains(row, col)) return;
    QPainter p(&canvas_->image);
    p.setPen(Qt::NoPen);
    PaintCell(p, row, col);
    // Redrawing a cell erases its cross, so the marked cell gets it back.
    if (row == markedRow_ && col == markedCol_) DrawCross(p, row, col);
    p.end();
    canvas_->update(layout_.CellX(col), layout_.CellY(row), layout_.cellWidth + 1, layout_.cellHeight + 1);
}

void GridWindow::Move(modelwin::Move move) {
    // Moved bounds the new viewport by the landscape size, and LayOut redraws axes and cells for
    // it.
    viewport_ = modelwin::Moved(viewport_, move, rows_, cols_);
    LayOut();
}

void GridWindow::Refresh(bool update, bool last, bool disturbed) {
    const Model* m = TheModel();
    // A hidden or minimized window skips all drawing; nothing is redrawn until something else lays
    // it out again.
    if (!m || !isVisible() || isMinimized()) return;
    // repaint rather than update, so the new picture appears at once during a run instead of
    // waiting for the event loop.
    if (modelwin::RefreshRepaints(update, last, disturbed, State().hideUpdates)) {
        ComputeShownCodes();
        PaintCells();
        canvas_->repaint();
    }
    // Only the last step of a refresh brings the marked cell's tree and cohort panel up to date.
    if (last && markedRow_ >= 0) {
        if (treeMode_ == TreeMode::Cell) BuildTree();
        RefreshCohorts();
    }
}

void GridWindow::ShowYear(int32_t year, int32_t playYear, int32_t maximum) {
    SetProgress(playYear, maximum);
    SetPanelText(2, Worded(kYear, {std::to_string(year)}));
    // The status bar is also repainted at once, so the year advances visibly while a run holds the
    // event loop.
    statusBarWidget()->repaint();
}

// ------------------------------------------------------------------ the mouse

void GridWindow::Hover(QPoint at, bool fromPress) {
    Model* m = TheModel();
    int32_t row = 0, col = 0;
    // Off the grid, hint and value are cleared, Mark is disabled, and the remembered hint cell is
    // reset so returning to the same cell rebuilds its hint.
    if (!m || !layout_.CellAt(at.x(), at.y(), row, col)) {
        canvas_->setToolTip(QString());
        QToolTip::hideText();
        SetPanelText(4, QString());
        mark_->setEnabled(false);
        hoverRow_ = hoverCol_ = lastHintRow_ = lastHintCol_ = -1;
        canvas_->setCursor(edit_->isChecked() ? Qt::ForbiddenCursor : Qt::ArrowCursor);
        return;
    }
    hoverRow_ = row;
    hoverCol_ = col;
    mark_->setEnabled(true);
    // In edit mode the cursor tells removal (cross) from any other edit (pointing hand).
    canvas_->setCursor(!edit_->isChecked()           ? Qt::ArrowCursor
                       : editList_->currentIndex() == 0 ? Qt::CrossCursor
                                                        : Qt::PointingHandCursor);
    // During a left-button drag each cell is edited once, however many moves happen over it.
    if (edit_->isChecked() && held_ && heldButton_ == Qt::LeftButton && (row != paintedRow_ || col != paintedCol_)) {
        paintedRow_ = row;
        paintedCol_ = col;
        EditCell(row, col);
    }
    // The value and hint are rebuilt only when the pointer enters a new cell; EditCell resets the
    // remembered cell to force a rebuild.
    if (row == lastHintRow_ && col == lastHintCol_) return;
    lastHintRow_ = row;
    lastHintCol_ = col;
    // The window's 1-based cell is passed to the model 0-based.
    const int64_t value = StatusValue(*m, view_, row - 1, col - 1);
    SetPanelText(4, Worded(kCellValue, {std::to_string(row), std::to_string(col), std::to_string(value)}));
    std::string hint = ToL1(Worded(kCellHint, {std::to_string(row), std::to_string(col)}));
    // One line per group of the cell, joined with CR LF, is added below the cell's heading before
    // conversion to HTML.
    for (const Group& g : m->land.cell(row - 1, col - 1).groups) hint += "\r\n" + GroupHintLine(*m, g, true);
    canvas_->setToolTip(L1(modelwin::HintHtml(hint)));
    // The tip is shown only on plain moves over the canvas; a press updates the text without
    // showing it.
    if (!fromPress && canvas_->underMouse()) QToolTip::showText(canvas_->mapToGlobal(at), canvas_->toolTip(), canvas_);
}

void GridWindow::EditCell(int32_t row, int32_t col) {
    Model* m = TheModel();
    if (!m) return;
    const int choice = editList_->currentIndex();
    // Only planting draws random numbers, so only it runs inside WithGenerator; abundance index
    // 0..2 becomes 1..3 and the two spin boxes give the age range.
    if (choice == 0) RemoveEverything(*m, row - 1, col - 1);
    else if (choice == 1) MakeStatic(*m, row - 1, col - 1);
    else if (choice >= 2)
        WithGenerator(*m, [&] {
            PlantSpecies(*m, row - 1, col - 1, choice - 2, abundList_->currentIndex() + 1, youngest_->value(),
                         oldest_->value());
        });
    // Only the edited cell's code is recomputed, with the scale of the last full computation.
    codes_[size_t(row - 1) * size_t(cols_) + size_t(col - 1)] = ViewCode(*m, view_, row - 1, col - 1, scale_);
    canvas_->setProperty("viewCodes", QByteArray(reinterpret_cast<const char*>(codes_.data()), qsizetype(codes_.size())));
    RepaintCell(row, col);
    lastHintRow_ = lastHintCol_ = -1;  // the hint shows the new content
    // The cohort panel shows the marked cell, so editing that cell redraws it.
    if (row == markedRow_ && col == markedCol_) RefreshCohorts();
}

void GridWindow::MarkHovered() {
    if (hoverRow_ < 0) return;
    // Marking the marked cell again removes the mark.
    const bool same = hoverRow_ == markedRow_ && hoverCol_ == markedCol_;
    if (markedRow_ >= 0) {
        const int32_t r = markedRow_, c = markedCol_;
        // The mark is cleared before the repaint so that RepaintCell does not draw the cross back.
        markedRow_ = markedCol_ = -1;
        RepaintCell(r, c);
    }
    if (same) {
        Unmark();
        return;
    }
    markedRow_ = hoverRow_;
    markedCol_ = hoverCol_;
    SetPanelText(3, Worded(kCellMarked, {std::to_string(markedRow_), std::to_string(markedCol_)}));
    RepaintCell(markedRow_, markedCol_);
    removeMark_->setEnabled(true);
    RefreshCohorts();
    if (treeMode_ == TreeMode::Cell) BuildTree();
}

void GridWindow::Unmark() {
    const int32_t r = markedRow_, c = markedCol_;
    markedRow_ = markedCol_ = -1;
    if (r >= 0) RepaintCell(r, c);
    SetPanelText(3, QString());
    removeMark_->setEnabled(false);
    RefreshCohorts();
}

// ------------------------------------------------------------------ properties

void GridWindow::LeftPanelClosed() { SetTreeMode(TreeMode::Hidden); }

// setChecked does not emit triggered, so checking the mode's action here does not call SetTreeMode
// again; Hidden hides the panel without clearing the tree.
void GridWindow::SetTreeMode(TreeMode mode) {
    treeMode_ = mode;
    QAction* a = mode == TreeMode::Cell          ? cellMode_
                 : mode == TreeMode::Species     ? speciesMode_
                 : mode == TreeMode::Disturbance ? disturbanceMode_
                                                 : hideMode_;
    a->setChecked(true);
    modeButton_->setText(a->text());
    SetLeftPanelShown(mode != TreeMode::Hidden);
    if (mode != TreeMode::Hidden) BuildTree();
}

namespace {

// Builds the Qt item tree recursively, one item per node with its text as the only column.
QTreeWidgetItem* Item(const TreeNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{L1(node.text)});
    for (const TreeNode& child : node.children) item->addChild(Item(child));
    return item;
}

// A null parent gives null, and the first child whose text matches exactly is returned.
QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

bool Expanded(QTreeWidgetItem* item) { return item && item->isExpanded(); }

}  // namespace

void GridWindow::BuildTree() {
    Model* m = TheModel();
    if (!m) {
        tree_->clear();
        return;
    }
    switch (treeMode_) {
    case TreeMode::Cell: {
        // While a button is held over a cell, that cell is shown; otherwise the marked one, and
        // row below 1 means no cell.
        const int32_t row = hoverRow_ >= 0 && held_ ? hoverRow_ : markedRow_;
        const int32_t col = hoverRow_ >= 0 && held_ ? hoverCol_ : markedCol_;
        if (row < 1) {
            tree_->clear();
            return;
        }
        // The expansion of the old tree: the cell, "Fuel", "Resources", the
        // first disturbance (for all), the first group and its parts (for all groups).
        QTreeWidgetItem* old = tree_->topLevelItem(0);
        QTreeWidgetItem* oldFuel = ChildNamed(old, "Fuel");
        // Group items start at the fourth child of the cell, so the first group is child 3.
        QTreeWidgetItem* oldGroup = old && old->childCount() > 3 ? old->child(3) : nullptr;
        const bool cellOpen = Expanded(old), fuelOpen = Expanded(oldFuel),
                   resourcesOpen = Expanded(ChildNamed(old, "Resources")),
                   disturbanceOpen = Expanded(oldFuel && oldFuel->childCount() ? oldFuel->child(0) : nullptr),
                   groupOpen = Expanded(oldGroup);
        bool partsOpen[4] = {};
        const char* parts[4] = {"Cohorts", "Pools", "Dormant", "Active"};
        // Part 0 is matched by prefix, since the cohorts item's text starts with "Cohorts"; part 1
        // is Pools under the group, parts 2 and 3 are Dormant and Active under Pools.
        for (int i = 0; i < 4 && oldGroup; ++i) {
            QTreeWidgetItem* part = i < 2 ? nullptr : ChildNamed(oldGroup, "Pools");
            if (i == 0) {
                for (int k = 0; k < oldGroup->childCount(); ++k)
                    if (oldGroup->child(k)->text(0).startsWith("Cohorts")) partsOpen[0] = oldGroup->child(k)->isExpanded();
                continue;
            }
            partsOpen[i] = Expanded(i == 1 ? ChildNamed(oldGroup, parts[1]) : ChildNamed(part, parts[i]));
        }
        TreeNode root;
        // Building the cell tree may draw random numbers, so it runs inside WithGenerator.
        WithGenerator(*m, [&] { root = CellTree(*m, row - 1, col - 1); });
        FillTree(root);
        QTreeWidgetItem* top = tree_->topLevelItem(0);
        if (!top) return;
        // The cell item opens when it was open before, or when there was no earlier tree to copy
        // from.
        top->setExpanded(cellOpen || !old);
        if (QTreeWidgetItem* fuel = ChildNamed(top, "Fuel")) {
            fuel->setExpanded(fuelOpen);
            // Every disturbance follows the state of the first one in the old tree.
            for (int i = 0; i < fuel->childCount(); ++i) fuel->child(i)->setExpanded(disturbanceOpen);
        }
        if (QTreeWidgetItem* r = ChildNamed(top, "Resources")) r->setExpanded(resourcesOpen);
        // Every group and its parts follow the state of the first group of the old tree.
        for (int i = 3; i < top->childCount(); ++i) {
            QTreeWidgetItem* g = top->child(i);
            g->setExpanded(groupOpen);
            for (int k = 0; k < g->childCount(); ++k)
                if (g->child(k)->text(0).startsWith("Cohorts")) g->child(k)->setExpanded(partsOpen[0]);
            QTreeWidgetItem* pools = ChildNamed(g, "Pools");
            if (pools) pools->setExpanded(partsOpen[1]);
            if (QTreeWidgetItem* d = ChildNamed(pools, "Dormant")) d->setExpanded(partsOpen[2]);
            if (QTreeWidgetItem* a = ChildNamed(pools, "Active")) a->setExpanded(partsOpen[3]);
        }
        return;
    }
    case TreeMode::Species: FillTree(SpeciesTree(*m)); break;
    case TreeMode::Disturbance: FillTree(DisturbanceTree(*m)); break;
    case TreeMode::Hidden: break;
    }
    // Species and disturbance trees open their root; their deeper levels start closed.
    if (QTreeWidgetItem* top = tree_->topLevelItem(0)) top->setExpanded(true);
}

void GridWindow::FillTree(const TreeNode& root) {
    tree_->clear();
    tree_->addTopLevelItem(Item(root));
}

// ------------------------------------------------------------------ cohorts

void GridWindow::RefreshCohorts() {
    // Nothing is drawn while the panel is hidden; the Cohorts toggle redraws it when shown.
    if (cohortPanel_->isHidden()) return;
    const QSize size = cohortCanvas_->size();
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Model* m = TheModel();
    const int species = cohortSpecies_->currentIndex();
    // The labels start at "None" and 0 and keep them unless a group is drawn below.
    activeLabel_->setText(Worded(kActive, {"None", "0"}));
    dormantLabel_->setText(Worded(kDormant, {"None", "0"}));
    const Group* g = nullptr;
    // A marked cell and a chosen species are needed; when that species has no group in the cell,
    // the kAbsent message is drawn instead.
    if (m && markedRow_ >= 1 && species >= 0) {
        g = m->land.cell(markedRow_ - 1, markedCol_ - 1).FindGroup(species);
        if (!g) p.drawText(10, 10 + p.fontMetrics().ascent(), Worded(kAbsent, {}));
    }
    if (g) {
        CohortPanelData d;
        // Building the panel's data may draw random numbers, so it runs inside WithGenerator.
        WithGenerator(*m, [&] { d = CohortPanel(*m, *g); });
        const int width = size.width(), height = size.height();
        const int a = d.axisMaximum;
        auto x = [&](int age) { return modelwin::AgeX(age, a, width); };
        const QFontMetrics fm = p.fontMetrics();
        p.setPen(Qt::black);
        // The age axis runs along y = 100 from x = 15 to 15 pixels from the right edge, where AgeX
        // places ages.
        p.drawLine(15, 100, width - 15, 100);
        p.drawLine(width - 15, 100, width - 15, 105);
        const modelwin::AgeAxis axis =
            modelwin::LayOutAgeAxis(a, width, [&](int age) { return fm.horizontalAdvance(QString::number(age)); });
        for (size_t i = 0; i < axis.ages.size(); ++i) {
            const int tx = 15 + int(i) * axis.pixelStep;
            p.drawLine(tx, 100, tx, 105);
            // Tick labels are cut to five characters.
            const QString t = QString::number(axis.ages[i]).left(5);
            p.drawText(tx - fm.horizontalAdvance(t) / 2, 105 + fm.ascent(), t);
        }
        if (axis.endLabel) {
            const QString t = QString::number(a);
            p.drawText(width - 15 - fm.horizontalAdvance(t), 105 + fm.ascent(), t);
        }
        // A bar runs from the axis to height minus kDrop[size], size clamped to 0..3; e.g. on a
        // 200-pixel canvas a size-1 cohort reaches y = 160 and a size-0 one the bottom edge.
        static constexpr int kDrop[4] = {0, 40, 60, 90};
        p.setPen(QPen(Qt::blue, 2));
        p.setBrush(Qt::black);
        for (const CohortBar& bar : d.bars)
            p.drawRect(QRect(QPoint(x(bar.youngest), 100), QPoint(x(bar.oldest) + 2, height - kDrop[std::clamp(bar.size, 0, 3)])));
        p.setPen(Qt::NoPen);
        // The top strip is dark green up to the maturation age and bright green beyond it.
        p.fillRect(QRect(QPoint(15, 0), QPoint(x(d.maturationAge), 10)), QColor(0, 127, 0));
        p.fillRect(QRect(QPoint(x(d.maturationAge), 0), QPoint(width - 15, 10)), QColor(0, 255, 0));
        p.setPen(Qt::black);
        // The first stratum number sits at the left; each stratum limit gets a line and the next
        // number, immatureStratum + i + 1.
        p.drawText(15, 12 + fm.ascent(), QString::number(d.immatureStratum));
        for (size_t i = 0; i < d.stratumLimits.size(); ++i) {
            const int sx = x(d.stratumLimits[i]);
            p.drawLine(sx, 10, sx, 30);
            p.drawText(sx, 12 + fm.ascent(), QString::number(d.immatureStratum + int(i) + 1));
        }
        activeLabel_->setText(Worded(kActive, {PoolStateName(d.activeState), std::to_string(d.activeAge)}));
        dormantLabel_->setText(Worded(kDormant, {PoolStateName(d.dormantState), std::to_string(d.dormantAge)}));
        for (const ResponseBand& band : ResponseBands(*m, species, cohortDisturbance_->currentIndex())) {
            // The colour moves from red toward green with the band's unaffected value, e.g. 0
            // gives (255, 0, 0) and 2 gives (129, 126, 0); an open band runs to the axis end.
            const QColor c(255 - 63 * band.unaffected, 63 * band.unaffected, 0);
            p.setPen(c);
            p.setBrush(c);
            p.drawRect(QRect(QPoint(x(band.from), 30), QPoint(band.open ? width - 15 : x(band.to), 40)));
        }
    }
    p.end();
    cohortCanvas_->image = image;
    cohortCanvas_->update();
}

// ------------------------------------------------------------------ saving

void GridWindow::SaveView(bool toFile) {
    Model* m = TheModel();
    if (!m) return;
    MapKind kind = MapKind::TopView;
    int argument = 0;
    // Species and Stratum carry the view's index as argument; Fuel and Topography have no map kind
    // and return without saving.
    switch (view_.kind) {
    case ViewKind::Top: break;
    case ViewKind::Species: kind = MapKind::Species, argument = view_.index; break;
    case ViewKind::Stratum: kind = MapKind::Stratum, argument = view_.index; break;
    case ViewKind::Richness: kind = MapKind::Richness; break;
    case ViewKind::DisturbanceRecord: kind = MapKind::DisturbanceRecord; break;
    case ViewKind::Fuel:
    case ViewKind::Topography: return;
    }
    MapOutputs outputs({}, {}, toFile, "");
    if (!outputs.SaveMap(*m, kind, argument))
        QMessageBox::critical(this, windowTitle(), Worded(toFile ? kCantFile : kCantMatrix, {}));
}

void GridWindow::SaveBinary() {
    Model* m = TheModel();
    if (!m) return;
    const QString f = QFileDialog::getSaveFileName(this, QString(), QString());
    if (f.isEmpty()) return;
    MapOutputs outputs({}, {}, true, "");
    // On failure the file name is handed to plugin::SetParams before the kCantWrite message is
    // fetched.
    if (!outputs.SaveBinary(*m, ToL1(f))) {
        plugin::SetParams(ToL1(f));
        QMessageBox::critical(this, windowTitle(), L1(Plugin().MsgInfo(kCantWrite)));
    }
}

modelwin::PictureDrawing GridWindow::Picture() const {
    // The image is captured when Picture is called, so later canvas changes do not alter a drawing
    // already taken; the size argument is ignored.
    const QImage image = canvas_->image;
    return [image](QPainter& p, QSize) { p.drawImage(0, 0, image); };
}

// ------------------------------------------------------------------ settings

void GridWindow::ReadOptions(const std::string& path) {
    Catalogue settings;
    modelwin::LoadSettings(path, settings);
    const modelwin::SettingsSection s(settings, kSection);
    ReadPlacement(s);
    const int mode = s.Int("Properies", 0);
    // Stored values 1 to 3 select a tree mode; anything else, including a missing entry, gives
    // Hidden.
    SetTreeMode(mode >= 1 && mode <= 3 ? TreeMode(mode) : TreeMode::Hidden);
    cohorts_->setChecked(s.Bool("CohortsVisible", false));
}

void GridWindow::WriteOptions(Catalogue& settings) const {
    modelwin::SettingsSection s(settings, kSection);
    WritePlacement(s);
    // The mode is stored as the same number ReadOptions turns back into a TreeMode, under the same
    // key.
    s.SetInt("Properies", int(treeMode_));
    // The panel's visibility is stored, which is what the Cohorts action's checked state restores
    // on reading.
    s.SetBool("CohortsVisible", !cohortPanel_->isHidden());
}

}  // namespace zarn::kelvland
