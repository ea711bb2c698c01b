// image_pattern.cpp: the pattern editor panel: its widgets, and reading its
// fields and grids into what the generators take.
#include "ui/image_pattern.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>

#include "interp/context.h"
#include "interp/messages.h"
#include "ui/dialogs.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

constexpr int kPanelWidth = 330;

// A number as typed, with "." whatever the locale; blanks around it are allowed.
bool ParseNumber(const QString& text, double& value) {
    // From_chars never skips blanks and ignores the locale, so the text is trimmed here, and "0.5"
    // reads the same on every system. A leading "+" is refused.
    const std::string s = ToL1(text.trimmed());
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto res = std::from_chars(s.data(), end, value);
    // The parse must succeed and use up every character. "2e3" gives 2000, but "1,5" or "3x" stop
    // early and fail. An out-of-range number sets an error code and also fails.
    return res.ec == std::errc() && res.ptr == end;
}

QLabel* NamedLabel(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLabel* InfoLabel(const char* name, const char* caption, QWidget* parent) {
    QLabel* l = NamedLabel(name, caption, parent);
    l->setWordWrap(true);
    return l;
}

QLineEdit* NumberField(const char* name, const char* text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

// The minimum is always 1, so no count or bound can be zero or negative.
QSpinBox* CountBox(const char* name, int maximum, int value, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1, maximum);
    s->setValue(value);
    return s;
}

QTableWidget* Grid(const char* name, int rows, int cols, QWidget* parent) {
    auto* g = new QTableWidget(rows, cols, parent);
    g->setObjectName(name);
    g->horizontalHeader()->setDefaultSectionSize(48);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

// The page starts without a parent and addTab gives it the tab widget. Its QVBoxLayout is what
// AddForm, AddCommonFields and the Make...Page methods later static_cast page->layout() to, so
// they only work on pages made here.
QWidget* NewPage(const char* name, QTabWidget* tabs, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, caption);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    return page;
}

QFormLayout* AddForm(QWidget* page) {
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
    return form;
}

}  // namespace

// The tabs appear in the order of the Make calls below. Page_ is indexed by int(method), not by
// tab position, so reordering these calls moves only the tabs.
PatternPanel::PatternPanel(Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("PanelPattern");
    setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    saveMatrixAction_ = MakeAction(this, "AcSaveMatrix", "Save Matrix...");
    clearMatrixAction_ = MakeAction(this, "AcClearMatrix", "Clear");
    auto* top = new QHBoxLayout;
    // With setDefaultAction the buttons take their text and enabled state from the actions, which
    // the window reaches through saveMatrix() and clearMatrix().
    for (QAction* a : {saveMatrixAction_, clearMatrixAction_}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        top->addWidget(b);
    }
    top->addStretch();
    auto* close = new QToolButton(this);
    close->setObjectName("SpeedButtonClosePattern");
    close->setText("x");
    // Each callback is tested before the call, because calling an empty std::function throws
    // bad_function_call.
    connect(close, &QToolButton::clicked, this, [this] {
        if (onClose) onClose();
    });
    top->addWidget(close);
    layout->addLayout(top);

    // The range and the pages scroll in a short window instead of crowding
    // each other; the tab row scrolls and keeps each caption whole.
    auto* scroller = new QScrollArea(this);
    // A resizable widget stretches the content to the scroller's width. Together with the hidden
    // horizontal bar, this keeps everything inside the fixed panel width.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroller);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    scroller->setWidget(content);
    layout->addWidget(scroller, 1);

    column->addWidget(MakeRangeGroup());
    pages_ = new QTabWidget(content);
    pages_->setObjectName("PageControlPattern");
    pages_->setUsesScrollButtons(true);
    pages_->setElideMode(Qt::ElideNone);
    MakeRandPage();
    MakeHierPage();
    MakeCoordPage();
    MakeMatrixPage(PatternMethod::Matrix, "TabSheetMatrix", "LabelMatrixInfo", "LabelMatrixRows",
                   "LabelMatrixCols", "LabelMatrixValue", "CheckBoxMatrixOverwrite", "ButtonMatrixGo");
    MakeGradientPage();
    MakeMatrixPage(PatternMethod::Short, "TabSheetShort", "LabelShortInfo", "LabelShortRows",
                   "LabelShortCols", "LabelShortValue", "CheckBoxShortOverwrite", "ButtonShortGo");
    MakeInsertPage();
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (onPageChanged) onPageChanged();
    });
    // Stretch factor 1 gives the tab widget the spare height below the range group.
    column->addWidget(pages_, 1);
}

// The four bounds start with range 1..1 and disabled, because "All Matrix" starts checked.
// SetMatrixSize gives them their real limits.
QWidget* PatternPanel::MakeRangeGroup() {
    auto* group = new QGroupBox("Range", this);
    group->setObjectName("GroupBoxRange");
    auto* grid = new QGridLayout(group);
    allMatrixBox_ = new QCheckBox("All Matrix", group);
    allMatrixBox_->setObjectName("CheckBoxAllMatrix");
    allMatrixBox_->setChecked(true);
    grid->addWidget(allMatrixBox_, 0, 0, 1, 4);
    firstCol_ = CountBox("SpinFirstCol", 1, 1, group);
    lastCol_ = CountBox("SpinLastCol", 1, 1, group);
    firstRow_ = CountBox("SpinFirstRow", 1, 1, group);
    lastRow_ = CountBox("SpinLastRow", 1, 1, group);
    grid->addWidget(NamedLabel("LabelFirstCol", "First col:", group), 1, 0);
    grid->addWidget(firstCol_, 1, 1);
    grid->addWidget(NamedLabel("LabelLastCol", "Last col:", group), 1, 2);
    grid->addWidget(lastCol_, 1, 3);
    grid->addWidget(NamedLabel("LabelFirstRow", "First row:", group), 2, 0);
    grid->addWidget(firstRow_, 2, 1);
    grid->addWidget(NamedLabel("LabelLastRow", "Last row:", group), 2, 2);
    grid->addWidget(lastRow_, 2, 3);
    for (QSpinBox* s : {firstCol_, lastCol_, firstRow_, lastRow_}) {
        s->setEnabled(false);
        // Any bound change first narrows the other bounds' ranges, then tells the window.
        // ClampBounds blocks signals, so it cannot re-enter this slot.
        connect(s, &QSpinBox::valueChanged, this, [this] {
            ClampBounds();
            if (onRangeChanged) onRangeChanged();
        });
    }
    // Turning "All Matrix" on only disables the bounds and keeps their values, so Bounds() still
    // returns them.
    connect(allMatrixBox_, &QCheckBox::toggled, this, [this](bool all) {
        for (QSpinBox* s : {firstCol_, lastCol_, firstRow_, lastRow_}) s->setEnabled(!all);
        if (onRangeChanged) onRangeChanged();
    });
    return group;
}

void PatternPanel::AddCommonFields(QWidget* page, PatternMethod method, const char* valueLabel,
                                    const char* overBox, const char* goButton) {
    // The slot for this method must already hold the page's grid, if it has one; the Make...Page
    // methods store it before calling here.
    Page& p = page_[int(method)];
    QFormLayout* form = AddForm(page);
    // The field's name is the label's name with its first five characters swapped for "Edit". For
    // example, "LabelRandValue" becomes "EditRandValue", so every valueLabel must start with
    // "Label".
    p.value = NumberField((std::string("Edit") + (valueLabel + 5)).c_str(), "1", page);
    form->addRow(NamedLabel(valueLabel, "Value:", page), p.value);
    p.over = new QCheckBox("Overwrite", page);
    p.over->setObjectName(overBox);
    p.over->setChecked(true);
    auto* go = new QPushButton("Go!", page);
    go->setObjectName(goButton);
    // The method is captured by value, and Go reads the fields only when clicked, so edits made
    // after construction are used.
    connect(go, &QPushButton::clicked, this, [this, method] { Go(method); });
    auto* row = new QHBoxLayout;
    row->addWidget(p.over);
    row->addStretch();
    row->addWidget(go);
    auto* box = static_cast<QVBoxLayout*>(page->layout());
    box->addLayout(row);
    // The trailing stretch keeps the page's widgets packed at the top.
    box->addStretch();
}

QWidget* PatternPanel::MakeRandPage() {
    QWidget* page = NewPage("TabSheetRand", pages_, "Rand");
    page->layout()->addWidget(
        InfoLabel("LabelRandInfo", "Each cell receives the value with the given probability.", page));
    probability_ = NumberField("EditProbability", "0.5", page);
    AddForm(page)->addRow(NamedLabel("LabelProbability", "Probability:", page), probability_);
    AddCommonFields(page, PatternMethod::Rand, "LabelRandValue", "CheckBoxRandOverwrite", "ButtonRandGo");
    return page;
}

QWidget* PatternPanel::MakeHierPage() {
    QWidget* page = NewPage("TabSheetHier", pages_, "Hier");
    page->layout()->addWidget(InfoLabel(
        "LabelHierInfo",
        "Each level splits a block into x by y strips and keeps each part with probability p.", page));
    // The grid starts with 3 rows, matching the default of 3 levels. Each level is one row of x, y
    // and p.
    QSpinBox* levels = CountBox("SpinEditLevels", 10, 3, page);
    AddForm(page)->addRow(NamedLabel("LabelLevels", "Number of levels:", page), levels);
    QTableWidget* grid = Grid("StringGridHier", 3, 3, page);
    grid->setHorizontalHeaderLabels({"x", "y", "p"});
    // Changing the level count resizes the grid: lowering it drops the last rows and their text,
    // and new rows are empty, which ReadGrid reads as 0.
    connect(levels, &QSpinBox::valueChanged, grid, &QTableWidget::setRowCount);
    page->layout()->addWidget(grid);
    page_[int(PatternMethod::Hier)].grid = grid;
    AddCommonFields(page, PatternMethod::Hier, "LabelHierValue", "CheckBoxHierOverwrite", "ButtonHierGo");
    return page;
}

QWidget* PatternPanel::MakeCoordPage() {
    QWidget* page = NewPage("TabSheetCoord", pages_, "Coord");
    page->layout()->addWidget(InfoLabel("LabelCoordInfo", "The listed cells receive the value.", page));
    QSpinBox* count = CountBox("SpinEditCoordinates", 1000, 3, page);
    AddForm(page)->addRow(NamedLabel("LabelCoordinates", "Number coordenates:", page), count);
    QTableWidget* grid = Grid("StringGridCoord", 3, 2, page);
    grid->setHorizontalHeaderLabels({"Row", "Column"});
    connect(count, &QSpinBox::valueChanged, grid, &QTableWidget::setRowCount);
    page->layout()->addWidget(grid);
    page_[int(PatternMethod::Coord)].grid = grid;
    AddCommonFields(page, PatternMethod::Coord, "LabelCoordValue", "CheckBoxCoordOverwrite", "ButtonCoordGo");
    return page;
}

QWidget* PatternPanel::MakeMatrixPage(PatternMethod method, const char* tab, const char* info,
                                       const char* rowsLabel, const char* colsLabel, const char* value,
                                       const char* over, const char* go) {
    // Matrix and Short share this layout. Only their captions and object names differ, chosen by
    // this flag.
    const bool stencil = method == PatternMethod::Matrix;
    QWidget* page = NewPage(tab, pages_, stencil ? "Matrix" : "Short");
    page->layout()->addWidget(InfoLabel(
        info,
        stencil ? "Cells under a non-zero cell of the grid receive the value."
                : "The grid is stretched over the range; blocks under a non-zero cell receive the value.",
        page));
    const std::string prefix = stencil ? "SpinEditMatrix" : "SpinEditShort";
    QSpinBox* rows = CountBox((prefix + "Rows").c_str(), 1000, 4, page);
    QSpinBox* cols = CountBox((prefix + "Cols").c_str(), 1000, 4, page);
    QFormLayout* form = AddForm(page);
    form->addRow(NamedLabel(rowsLabel, "Number Rows:", page), rows);
    form->addRow(NamedLabel(colsLabel, "Number Cols:", page), cols);
    // The 4 by 4 grid matches the spin boxes' default of 4. The header is hidden and the columns
    // are narrowed to 34 pixels to fit more cells.
    QTableWidget* grid = Grid(stencil ? "StringGridMatrix" : "StringGridShort", 4, 4, page);
    grid->horizontalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(34);
    connect(rows, &QSpinBox::valueChanged, grid, &QTableWidget::setRowCount);
    connect(cols, &QSpinBox::valueChanged, grid, &QTableWidget::setColumnCount);
    page->layout()->addWidget(grid);
    page_[int(method)].grid = grid;
    AddCommonFields(page, method, value, over, go);
    return page;
}

QWidget* PatternPanel::MakeGradientPage() {
    QWidget* page = NewPage("TabSheetGradient", pages_, "Gradient");
    page->layout()->addWidget(InfoLabel(
        "LabelGradientInfo",
        "Each cell receives the value with a probability that changes along rows and columns.", page));
    // Each row holds the label's name, its caption and the field's name. The row order is the
    // order of the four values ReadGradient stores in its 1 by 4 matrix.
    static const char* const kLabels[4][3] = {{"LabelSlopeRow", "Slope row:", "EditSlopeRow"},
                                              {"LabelSlopeCol", "Slope Col:", "EditSlopeCol"},
                                              {"LabelDespRow", "Desp. row", "EditDespRow"},
                                              {"LabelDespCol", "Desp. Col:", "EditDespCol"}};
    static const char* const kDefaults[4] = {"1", "0", "0.5", "0.5"};
    QFormLayout* form = AddForm(page);
    for (int i = 0; i < 4; ++i) {
        gradient_[i] = NumberField(kLabels[i][2], kDefaults[i], page);
        form->addRow(NamedLabel(kLabels[i][0], kLabels[i][1], page), gradient_[i]);
    }
    AddCommonFields(page, PatternMethod::Gradient, "LabelGradientValue", "CheckBoxGradientOverwrite",
                    "ButtonGradientGo");
    return page;
}

QWidget* PatternPanel::MakeInsertPage() {
    // The page is kept so InsertMode can compare it with the current tab. It has no Go! button,
    // and its value is read through ReadInsertValue.
    insertPage_ = NewPage("TabSheetInsertValue", pages_, "Insert Value");
    insertPage_->layout()->addWidget(InfoLabel(
        "LabelInsertInfo", "Hold the mouse button down over the image to paint the value.", insertPage_));
    insertValue_ = NumberField("EditInsertValue", "1", insertPage_);
    AddForm(insertPage_)->addRow(NamedLabel("LabelInsertValue", "Value:", insertPage_), insertValue_);
    static_cast<QVBoxLayout*>(insertPage_->layout())->addStretch();
    return insertPage_;
}

// Signals are blocked so the range and value changes below neither run ClampBounds early nor call
// onRangeChanged; telling the window is left to the caller. The ranges widen before the values are
// set, because setValue clamps to the current range. With rows 5 and cols 8, the column bounds end
// at 1 and 8, and the row bounds at 1 and 5.
void PatternPanel::SetMatrixSize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    for (QSpinBox* s : {firstCol_, lastCol_, firstRow_, lastRow_}) s->blockSignals(true);
    firstCol_->setRange(1, cols);
    lastCol_->setRange(1, cols);
    firstRow_->setRange(1, rows);
    lastRow_->setRange(1, rows);
    firstCol_->setValue(1);
    lastCol_->setValue(cols);
    firstRow_->setValue(1);
    lastRow_->setValue(rows);
    ClampBounds();
    for (QSpinBox* s : {firstCol_, lastCol_, firstRow_, lastRow_}) s->blockSignals(false);
}

// Each bound keeps within its own limits, and the first never passes the last.
void PatternPanel::ClampBounds() {
    // Without these blockers, a setRange that moves a value would emit valueChanged and re-enter
    // the slot. Each blocker restores the previous state, so blocking set by SetMatrixSize is
    // kept.
    const QSignalBlocker b1(firstCol_), b2(lastCol_), b3(firstRow_), b4(lastRow_);
    // The firsts are clamped before the lasts' ranges are set, so a last's value already lies in
    // its new range. For example, with cols_ 10, first 3 and last 7, the first may run over 1..7
    // and the last over 3..10.
    firstCol_->setRange(1, lastCol_->value());
    lastCol_->setRange(firstCol_->value(), cols_);
    firstRow_->setRange(1, lastRow_->value());
    lastRow_->setRange(firstRow_->value(), rows_);
}

bool PatternPanel::AllMatrix() const { return allMatrixBox_->isChecked(); }

CellWindow PatternPanel::Bounds() const {
    // The bounds are 1-based, as the spin boxes show them.
    return {firstRow_->value(), lastRow_->value(), firstCol_->value(), lastCol_->value()};
}

// A hidden panel is never in insert mode, even with that tab current.
bool PatternPanel::InsertMode() const { return !isHidden() && pages_->currentWidget() == insertPage_; }

bool PatternPanel::ReadInsertValue(double& value) { return ReadValue(insertValue_, value); }

void PatternPanel::ShowError(int message) {
    // The message text is Latin-1, and its CR LF pairs become plain line breaks for the message
    // box.
    ShowMessage(this, FromL1(ctx_.Message(message)).replace("\r\n", "\n"));
}

void PatternPanel::RefuseText(QWidget* where, const QString& text) {
    where->setFocus();
    // The refused text goes into the context's parameters before the message is shown, so
    // kMsgBadCell can name it.
    ctx_.params.Set(ToL1(text));
    ShowError(kMsgBadCell);
}

bool PatternPanel::ReadValue(QLineEdit* field, double& value) {
    // An empty or blank field also fails, and the user gets the "no value" notice with the focus
    // on the field.
    if (ParseNumber(field->text(), value)) return true;
    field->setFocus();
    ShowMessage(this, FromL1(ctx_.messages.info[kInfoNoValue]));
    return false;
}

bool PatternPanel::ReadProbability(double& p) {
    // Both ends are allowed, so 0 and 1 pass, while "1.5", "-0.1" and "" are refused. The second
    // parameter gives the allowed range in the message.
    if (ParseNumber(probability_->text(), p) && p >= 0 && p <= 1) return true;
    probability_->setFocus();
    ctx_.params.Set(ToL1(probability_->text()), "0<=prob <=1");
    ShowError(kMsgValueRefused);
    return false;
}

// Empty cells are 0; the first cell that is no number is selected and named.
bool PatternPanel::ReadGrid(QTableWidget* grid, std::shared_ptr<Matrix>& par) {
    // The matrix has the grid's size and is indexed from 1. The item at grid cell (0,0) goes to
    // m(1,1).
    auto m = std::make_shared<Matrix>(grid->rowCount(), grid->columnCount());
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            const QString text = item ? item->text() : QString();
            double v = 0;
            // Missing items and blank cells read as 0 and are not parsed, since ParseNumber fails
            // on empty text.
            if (!text.trimmed().isEmpty() && !ParseNumber(text, v)) {
                grid->setCurrentCell(r, c);
                RefuseText(grid, text);
                return false;
            }
            m->at(r + 1, c + 1) = v;
        }
    // On failure par is left as it was; it is only replaced when every cell parsed.
    par = std::move(m);
    return true;
}

bool PatternPanel::ReadGradient(std::shared_ptr<Matrix>& par) {
    // A 1 by 4 row holds slope row, slope col, desp. row and desp. col, in kLabels order.
    auto m = std::make_shared<Matrix>(1, 4);
    for (int i = 0; i < 4; ++i) {
        double v = 0;
        if (!ParseNumber(gradient_[i]->text(), v)) {
            RefuseText(gradient_[i], gradient_[i]->text());
            return false;
        }
        m->at(1, i + 1) = v;
    }
    par = std::move(m);
    return true;
}

void PatternPanel::Go(PatternMethod method) {
    Page& p = page_[int(method)];
    PatternOrder order;
    order.method = method;
    // The value is read first and then the method's parameter. The first bad field stops
    // everything with a single message, and onGo runs only when every field parsed.
    if (!ReadValue(p.value, order.value)) return;
    order.over = p.over->isChecked();
    switch (method) {
    case PatternMethod::Rand:
        // Rand leaves par null and passes the probability in parNumber.
        if (!ReadProbability(order.parNumber)) return;
        break;
    case PatternMethod::Gradient:
        if (!ReadGradient(order.par)) return;
        break;
    default:
        // Hier, Coord, Matrix and Short reach this branch and pass their grid as a matrix.
        if (!ReadGrid(p.grid, order.par)) return;
    }
    if (onGo) onGo(order);
}

}  // namespace zarn
