// species_editor.cpp: the species editor dialog: four pages of controls over a
// SpeciesForm, the editor of the responses to disturbances, the dispersal
// chart, and the checks OK makes before the species object is built.
#include "windows/species_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <functional>
#include <tuple>
#include <map>
#include <stdexcept>

#include "plugin/kelvland.h"
#include "plugin/plugin_services.h"
#include "plugin/species_editor_texts.h"
#include "plugin/species_form.h"
#include "text/text_format.h"

namespace zarn::kelvland {

namespace {

// Information texts of the dialog.
enum InfoText { kFieldEmpty = 125, kBadFields = 126, kSaveChanges = 127, kOneGeneric = 128, kRangesIncomplete = 129,
                kCannotLoadResponse = 132, kSaveResponse = 133 };
// The plug-in's confirmation and refusal messages.
constexpr int32_t kOverwrite = 502, kValueNotAllowed = 501;

// Values are tab indices: the constructor adds the four pages in this order, so Refused and Ok
// pass them straight to setCurrentIndex.
enum Page { kGeneralPage, kDispersalPage, kResponsesPage, kFecundPage };
// Column indices of grid_, in the order of its header labels; kUnaffected cells are always created
// read-only by SetCell and only ever receive computed text.
enum GridColumn { kAges, kKill, kResprout, kUnaffected, kRespAge };

// Qt strings and the plug-in's std::string texts are bridged through Latin-1, so characters
// outside Latin-1 do not survive ToL1.
QString L1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
std::string ToL1(const QString& s) { return s.toLatin1().toStdString(); }

// Takes the plug-in's info text by number, puts the argument into it through FormatText, expands
// its line breaks and turns CR LF into LF for Qt's message boxes; with no argument an empty view
// is passed.
QString Worded(int info, std::string_view argument = {}) {
    return L1(ExpandLineBreaks(FormatText(Plugin().Info(info), {argument}))).replace("\r\n", "\n");
}

// Same conversion for a plug-in message code; the message takes its parameters from the
// plugin::SetParams call that callers always make just before it.
QString MessageText(int32_t code) { return L1(ExpandLineBreaks(Plugin().MsgInfo(code))).replace("\r\n", "\n"); }

// Any level outside 0..4, including the -1 that LevelOf gives for a blank cell, becomes an empty
// string, so such a cell shows blank.
std::string LevelName(int level) { return level >= 0 && level <= 4 ? kLevelNames[size_t(level)] : ""; }

// A decimal box stepped by 0.1 up or down.
void Step(QLineEdit* edit, bool up) { edit->setText(L1(StepDecimal(ToL1(edit->text()), up))); }

// Inverse of LevelName by a linear search over the five names; a blank or unknown text gives -1,
// which callers treat as "no level chosen".
int LevelOf(const QString& name) {
    for (int i = 0; i < 5; ++i)
        if (name == kLevelNames[size_t(i)]) return i;
    return -1;
}

// Items formed "%d-%s" from first, first + 1, ...
QStringList NumberedItems(int first, std::initializer_list<const char*> names) {
    // The numbers are only display: for example first 1 with Low, Medium, High gives "1-Low",
    // "2-Medium", "3-High", while Fill and Read work with the list position, which is why maxab is
    // offset by one.
    QStringList items;
    for (const char* name : names) items << QString("%1-%2").arg(first++).arg(name);
    return items;
}

// The sixteen standard colours of the drop-down.
constexpr QRgb kStandardColours[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The QPainter is a temporary destroyed at the end of its statement, so painting of the outline
// with the default pen has ended before the pixmap becomes an icon.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    QPainter(&pixmap).drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// The drop-down of the five levels opened over a "Kill" or "Resproting" cell.
class LevelDelegate : public QStyledItemDelegate {
public:
    // Instead of writing to the model, the delegate hands the chosen level to a callback, which
    // also rewrites the paired column and the unaffected cell of that row.
    LevelDelegate(QObject* parent, std::function<void(int row, int column, int level)> chosen)
        : QStyledItemDelegate(parent), chosen_(std::move(chosen)) {}
    // Items are added in kLevelNames order, so the combo's index equals the level number.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        for (const char* name : kLevelNames) box->addItem(name);
        return box;
    }
    // A blank cell gives index -1, which leaves the combo with no selection.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentIndex(LevelOf(index.data().toString()));
    }
    // Nothing is written when no level is selected; otherwise the callback sets the cell text
    // itself, so the model argument is unused.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const int level = static_cast<QComboBox*>(editor)->currentIndex();
        if (level >= 0) chosen_(index.row(), index.column(), level);
    }

private:
    // Receives row, column and level; set once at construction.
    std::function<void(int, int, int)> chosen_;
};

// The number box opened over an age or resprout-age cell; ages show "<" in front.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator accepts only whole numbers from 0 to 999999999.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(0, 999999999, edit));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QString text = index.data().toString();
        // The "<" shown in front of an age is removed so the user edits the bare number.
        if (text.startsWith('<')) text.remove(0, 1);
        static_cast<QLineEdit*>(editor)->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // Ages are stored with "<" in front unless cleared, e.g. typing 20 shows "<20"; resprout
        // ages are stored as typed. ReadResponse strips the "<" again.
        model->setData(index, index.column() == kAges && !text.isEmpty() ? "<" + text : text);
    }
};

// Modal dialog that edits one species as a SpeciesForm, keeps newly saved responses in pending_
// until OK, and holds the built species object for TakeSpecies.
class SpeciesEditor : public QDialog {
public:
    explicit SpeciesEditor(QWidget* parent);

    void Fill(const SpeciesForm& form);
    SpeciesForm Read() const;
    // species_ is only set by BuildSpecies inside Ok; after this call the dialog holds null.
    std::unique_ptr<zarn::List> TakeSpecies() { return std::move(species_); }
    // Something failed inside a handler; the dialog closed without a result.
    bool failed() const { return failed_; }
    // The first row of the response list is selected and its response loaded.
    void SelectFirstResponse() {
        // With an empty response list nothing is selected or loaded.
        if (QTreeWidgetItem* first = responses_->topLevelItem(0)) {
            responses_->setCurrentItem(first);
            RowSelected(first);
        }
    }
    // The responses kept with "<--" become workspace variables.
    void StorePendingResponses();

protected:
    // Handles the chart's double-click zoom reset and the arrow-key stepping of decimal boxes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A handler that reaches the host or builds objects: nothing it throws may
    // cross Qt's event loop, so a failure closes the dialog and is reported
    // when the dialog returns.
    template <class F>
    std::function<void()> Guarded(F handler) {
        // The handler is copied into the lambda; catching everything sets failed_ and rejects, so
        // exec returns and EditSpecies turns the failure into an exception outside the event loop.
        return [this, handler] {
            try {
                handler();
            } catch (...) {
                failed_ = true;
                reject();
            }
        };
    }

private:
    // --- building the pages ---
    QWidget* GeneralPage();
    QWidget* DispersalPage();
    QWidget* ResponsesPage();
    QWidget* FecundPage();
    QLabel* Caption(const char* name, QWidget* buddy = nullptr);
    QLineEdit* DecimalBox(const char* name);
    // What the page holds for a control: the control, or the box with its step buttons.
    QWidget* Holder(QWidget* control) const {
        // Only DecimalBox registers holders, so every other control is placed as itself.
        const auto it = holders_.find(control);
        return it == holders_.end() ? control : it->second;
    }
    QSpinBox* WholeBox(const char* name, int lo, int hi);
    QComboBox* Choices(const char* name, const QStringList& items);
    template <class W>
    W* Named(W* widget, const char* name);
    void AddRow(QGridLayout* grid, int row, const char* name, QWidget* control, const char* cvName = nullptr,
                QWidget* cv = nullptr);

    // --- species ---
    std::vector<std::pair<QSpinBox*, int SpeciesForm::*>> WholeBoxes() const;
    std::vector<std::pair<QLineEdit*, std::string SpeciesForm::*>> TextBoxes() const;
    std::vector<std::pair<QComboBox*, int SpeciesForm::*>> ChoiceBoxes() const;
    std::vector<std::pair<QCheckBox*, bool SpeciesForm::*>> CheckBoxes() const;
    void SetColour(const QColor& colour);
    void LimitLeft(int which);
    void AgeLeft(bool lifespanLeft);
    void ShowDormancy();
    void EnableMasting();
    void RedrawChart();
    void CopySpecies();
    void Ok();
    bool Refused(QWidget* control, Page page, const QString& text);

    // --- responses ---
    ResponseForm ReadResponse() const;
    void FillResponse(const ResponseForm& form);
    void SetRanges(int count);
    void LevelChosen(int row, int column, int level);
    void NewResponse();
    bool SaveResponse();
    void OfferToSave(int info);
    void LoadResponse(const std::string& name, const std::string& disturbance);
    void RowSelected(QTreeWidgetItem* item);
    void OpenResponse();
    void DeleteResponse();
    int AnyRows() const;
    void SetCell(int row, int column, const QString& text, bool editable);

    // The other control pointers are assigned by the page builders that the constructor calls.
    QTabWidget* pages_ = nullptr;
    QLineEdit *name_, *matureAgeCv_, *ageMaxCv_, *activeCv_, *dormantCv_, *wind_, *kdisp_, *kdispCv_, *rgrowth_,
        *rgrowthCv_, *fuel_, *canopy_, *fecundCv_, *fecundFireCv_, *mastCv_, *mastIntervalCv_;
    QSpinBox *matureAge_, *ageMax_, *strImm_, *strMat_, *active_, *dormant_, *l1_, *l2_, *l3_, *fecund_,
        *fecundFire_, *mast_, *mastInterval_, *mastInitial_;
    // germ_ holds one list per resource column: low, medium, high.
    QComboBox *maxab_, *size_, *germ_[3], *sdisp_, *mdisp_, *ldisp_, *landscapeWind_;
    // Indexed [survival row][resource column]: rows germinants, immatures, matures; columns low,
    // medium, high resources.
    QPushButton* survival_[3][3];
    QCheckBox *innateDormancy_, *useL3_, *masting_, *synchronous_;
    // dormancyRow_ holds the four widgets of grid row 2 of the propagule box: caption, holder, CV
    // caption, CV holder.
    QWidget *dormancyRow_[4], *mastingGroup_;
    QToolButton* colourButton_;
    QColor colour_;
    QChart* chart_;
    QChartView* chartView_;
    // The two red curves are drawn from the low and high dispersal data, the dotted one from the
    // wind data, all on one x axis in metres.
    QLineSeries *lowCurve_, *highCurve_, *windCurve_;

    // Response widgets: the tree lists saved responses (disturbance, name), the group box edits
    // one response at a time.
    QTreeWidget* responses_;
    QGroupBox* responseGroup_;
    QLineEdit *responseName_, *disturbance_;
    QRadioButton *generic_, *specific_;
    QSpinBox* ranges_;
    QTableWidget* grid_;
    QComboBox *seedBroken_, *propKill_;

    // Maps a decimal line edit to the widget holding it with its step buttons.
    std::map<QWidget*, QWidget*> holders_;
    // Set only by user edits of the response form; cleared by FillResponse, SaveResponse and
    // DeleteResponse.
    bool modified_ = false;
    // True while FillResponse writes the controls, so their change signals neither mark the
    // response modified nor resize the grid.
    bool filling_ = false;
    // Read by EditSpecies after exec to tell a failed handler from a plain cancel.
    bool failed_ = false;
    // Responses kept with "<--", written to the workspace when OK closes the dialog.
    std::map<std::string, std::unique_ptr<zarn::List>> pending_;
    // Built by Ok through BuildSpecies; stays null when the dialog is cancelled.
    std::unique_ptr<zarn::List> species_;
};

template <class W>
W* SpeciesEditor::Named(W* widget, const char* name) {
    // The object name is also the key for the hint text and the name findChild uses in TextBoxes
    // and Ok; a tooltip is set only when a hint exists.
    widget->setObjectName(name);
    const std::string& hint = EditorTexts().Hint(name);
    if (!hint.empty()) widget->setToolTip(L1(hint));
    return widget;
}

QLabel* SpeciesEditor::Caption(const char* name, QWidget* buddy) {
    // Setting the buddy lets the caption's mnemonic move focus to the control.
    auto* label = Named(new QLabel(L1(EditorTexts().Caption(name))), name);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QLineEdit* SpeciesEditor::DecimalBox(const char* name) {
    auto* edit = Named(new QLineEdit, name);
    // The pattern allows digits with at most one point, so partial input such as "" or "." is
    // accepted while typing; Ok checks each value with ParseDecimal.
    static const QRegularExpression decimal(R"(\d*\.?\d*)");
    edit->setValidator(new QRegularExpressionValidator(decimal, edit));
    // Characters the validator rejects make the application beep.
    QObject::connect(edit, &QLineEdit::inputRejected, [] { QApplication::beep(); });
    // The dialog filters this box's key presses so Up and Down step it.
    edit->installEventFilter(this);
    edit->setMaximumWidth(80);
    // The small buttons beside the box step it as the arrow keys do.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(0);
    // One up and one down button; auto-repeat keeps stepping while a button is held.
    for (bool up : {true, false}) {
        auto* button = new QToolButton;
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [edit, up] { Step(edit, up); });
        steps->addWidget(button);
    }
    row->addLayout(steps);
    // Registered so AddRow places the holder rather than the bare box; callers still receive the
    // edit itself.
    holders_[edit] = holder;
    return edit;
}

// The range makes the spin box clamp its value between lo and hi.
QSpinBox* SpeciesEditor::WholeBox(const char* name, int lo, int hi) {
    auto* box = Named(new QSpinBox, name);
    box->setRange(lo, hi);
    return box;
}

QComboBox* SpeciesEditor::Choices(const char* name, const QStringList& items) {
    auto* box = Named(new QComboBox, name);
    box->addItems(items);
    return box;
}

void SpeciesEditor::AddRow(QGridLayout* grid, int row, const char* name, QWidget* control, const char* cvName,
                           QWidget* cv) {
    // Captions are looked up under "Label" plus the control's name, e.g. "Editname" gives
    // "LabelEditname"; the control, and an optional CV control, fill columns 1 and 3.
    grid->addWidget(Caption((std::string("Label") + name).c_str(), control), row, 0);
    grid->addWidget(Holder(control), row, 1);
    if (!cv) return;
    grid->addWidget(Caption((std::string("Label") + cvName).c_str(), cv), row, 2);
    grid->addWidget(Holder(cv), row, 3);
}

SpeciesEditor::SpeciesEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSKEspecies");
    setWindowTitle("Species");
    setModal(true);
    // pages_ must exist before the page builders run; the braced list calls them left to right,
    // matching the Page enum.
    pages_ = Named(new QTabWidget, "PageControl");
    using NamedPage = std::pair<QWidget*, const char*>;
    for (auto [page, name] : std::initializer_list<NamedPage>{{GeneralPage(), "TabGeneral"},
                                                              {DispersalPage(), "TabDispersal"},
                                                              {ResponsesPage(), "TabResponses"},
                                                              {FecundPage(), "TabFecund"}}) {
        page->setObjectName(name);
        pages_->addTab(page, L1(EditorTexts().Caption(name)));
    }
    auto* copy = Named(new QPushButton(L1(EditorTexts().Caption("BtCopy"))), "BtCopy");
    auto* ok = Named(new QPushButton(L1(EditorTexts().Caption("BtOk"))), "BtOk");
    auto* cancel = Named(new QPushButton(L1(EditorTexts().Caption("BtCancel"))), "BtCancel");
    ok->setDefault(true);
    // Copy and OK reach the host or build objects, so they are guarded; Cancel only rejects.
    connect(copy, &QPushButton::clicked, this, Guarded([this] { CopySpecies(); }));
    connect(ok, &QPushButton::clicked, this, Guarded([this] { Ok(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // Runs after every page is built because Fill touches every control; it loads the default
    // species and draws the chart, then NewResponse starts an empty response form.
    Fill(SpeciesForm{});
    NewResponse();
}

QWidget* SpeciesEditor::GeneralPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    name_ = Named(new QLineEdit, "Editname");
    // kMaxNameShown caps what can be typed.
    name_->setMaxLength(int(kMaxNameShown));
    // This list starts at 1, so Fill subtracts one and Read adds one.
    maxab_ = Choices("ComboBoxAbundance", NumberedItems(1, {"Low", "Medium", "High"}));
    matureAge_ = WholeBox("SpinEditMatureAge", 0, kMaxAge);
    matureAgeCv_ = DecimalBox("EditMatureAgeCV");
    ageMax_ = WholeBox("SpinEditAgeMax", 1, kMaxAge);
    ageMaxCv_ = DecimalBox("EditAgeMaxCV");
    size_ = Choices("ComboBoxSize", NumberedItems(0, {"None", "Few", "Half", "Most", "All"}));
    colourButton_ = Named(new QToolButton, "ColorPickerMature");
    // A click opens the colour menu at once.
    colourButton_->setPopupMode(QToolButton::InstantPopup);
    auto* palette = new QMenu(colourButton_);
    for (QRgb rgb : kStandardColours) {
        const QColor colour(rgb);
        // Each standard colour becomes an action showing a swatch and its "#rrggbb" name.
        connect(palette->addAction(Swatch(colour), colour.name()), &QAction::triggered, this,
                [this, colour] { SetColour(colour); });
    }
    palette->addSeparator();
    connect(palette->addAction("More..."), &QAction::triggered, this, [this] {
        // A cancelled colour dialog returns an invalid colour, which leaves the current colour
        // unchanged.
        const QColor chosen = QColorDialog::getColor(colour_, this);
        if (chosen.isValid()) SetColour(chosen);
    });
    colourButton_->setMenu(palette);
    AddRow(grid, 0, "Editname", name_);
    AddRow(grid, 1, "ComboBoxAbundance", maxab_);
    AddRow(grid, 2, "SpinEditMatureAge", matureAge_, "EditMatureAgeCV", matureAgeCv_);
    AddRow(grid, 3, "SpinEditAgeMax", ageMax_, "EditAgeMaxCV", ageMaxCv_);
    AddRow(grid, 4, "ComboBoxSize", size_);
    AddRow(grid, 5, "ColorPickerMature", colourButton_);
    // The flag tells AgeLeft which box was just left, so the other one is adjusted.
    connect(matureAge_, &QSpinBox::editingFinished, this, [this] { AgeLeft(false); });
    connect(ageMax_, &QSpinBox::editingFinished, this, [this] { AgeLeft(true); });

    auto* strata = Named(new QGroupBox(L1(EditorTexts().Caption("GroupStratum"))), "GroupStratum");
    auto* strataGrid = new QGridLayout(strata);
    // Strata run 0 to 4; Ok refuses an immature stratum above the mature one.
    strImm_ = WholeBox("SpinEditStrImm", 0, 4);
    strMat_ = WholeBox("SpinEditStrMat", 0, 4);
    AddRow(strataGrid, 0, "SpinEditStrImm", strImm_);
    AddRow(strataGrid, 1, "SpinEditStrMat", strMat_);

    auto* pools = Named(new QGroupBox(L1(EditorTexts().Caption("GroupPropagules"))), "GroupPropagules");
    auto* poolGrid = new QGridLayout(pools);
    active_ = WholeBox("SpinEditActive", 0, kMaxAge);
    activeCv_ = DecimalBox("EditActiveCV");
    innateDormancy_ = Named(new QCheckBox(L1(EditorTexts().Caption("CheckBoxImmDormancy"))), "CheckBoxImmDormancy");
    dormant_ = WholeBox("SpinEditDorm", 0, kMaxAge);
    dormantCv_ = DecimalBox("EditDormancyCv");
    AddRow(poolGrid, 0, "SpinEditActive", active_, "EditActiveCV", activeCv_);
    poolGrid->addWidget(innateDormancy_, 1, 0, 1, 4);
    AddRow(poolGrid, 2, "SpinEditDorm", dormant_, "EditDormancyCv", dormantCv_);
    // Collects the four widgets AddRow put in row 2, so ShowDormancy hides the whole row with the
    // check box.
    for (int i = 0; i < 4; ++i) dormancyRow_[i] = poolGrid->itemAtPosition(2, i)->widget();
    connect(innateDormancy_, &QCheckBox::toggled, this, [this] { ShowDormancy(); });

    auto* resources = Named(new QGroupBox(L1(EditorTexts().Caption("GroupResources"))), "GroupResources");
    auto* resourceGrid = new QGridLayout(resources);
    const char* columns[] = {"LabelResourceLow", "LabelResourceMedium", "LabelResourceHigh"};
    const char* germNames[] = {"ComboBoxGRateLow", "ComboBoxGRateMed", "ComboBoxGRateHigh"};
    const char* rows[] = {"LabelSurvivalGerminants", "LabelSurvivalImmatures", "LabelSurvivalMatures"};
    // Numbered from 0, so each list index equals its level.
    const QStringList levels = NumberedItems(0, {"None", "Low", "Medium", "High", "All"});
    resourceGrid->addWidget(Caption("LabelGermination"), 1, 0);
    for (int c = 0; c < 3; ++c) {
        resourceGrid->addWidget(Caption(columns[c]), 0, c + 1);
        germ_[c] = Choices(germNames[c], levels);
        resourceGrid->addWidget(germ_[c], 1, c + 1);
    }
    for (int r = 0; r < 3; ++r) {
        resourceGrid->addWidget(Caption(rows[r]), r + 2, 0);
        for (int c = 0; c < 3; ++c) {
            const std::string name = "BtSurvival" + std::to_string(r + 1) + std::to_string(c + 1);
            // Named by one-based row and column, e.g. row 1 column 2 gives "BtSurvival23".
            QPushButton* b = survival_[r][c] = Named(new QPushButton, name.c_str());
            b->setCheckable(true);
            // The text follows the state; Fill also sets it directly, since setChecked with an
            // unchanged state emits no toggled.
            connect(b, &QPushButton::toggled, b, [b](bool on) { b->setText(on ? "Yes" : "No"); });
            resourceGrid->addWidget(b, r + 2, c + 1);
        }
    }

    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    auto* side = new QVBoxLayout;
    side->addWidget(strata);
    side->addWidget(pools);
    top->addLayout(side);
    layout->addLayout(top);
    layout->addWidget(resources);
    layout->addStretch();
    return page;
}

QWidget* SpeciesEditor::DispersalPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    QStringList dispersal;
    // The list position is the stored dispersal value.
    for (const char* level : kDispersalLevels) dispersal << level;
    sdisp_ = Choices("ComboBoxShort", dispersal);
    mdisp_ = Choices("ComboBoxMed", dispersal);
    ldisp_ = Choices("ComboBoxLong", dispersal);
    l1_ = WholeBox("SpinEditL1", 0, 999999999);
    l2_ = WholeBox("SpinEditL2", 0, 999999999);
    l3_ = WholeBox("SpinEditL3", 0, 999999999);
    useL3_ = Named(new QCheckBox(L1(EditorTexts().Caption("CheckBoxL3"))), "CheckBoxL3");
    wind_ = DecimalBox("EditWind");
    kdisp_ = DecimalBox("EditKdisp");
    kdispCv_ = DecimalBox("EditCVKdisp");
    landscapeWind_ = Choices("ComboBoxWindIntensity", {"None", "Low", "Med", "High"});
    rgrowth_ = DecimalBox("EditRGrowth");
    rgrowthCv_ = DecimalBox("EditRGrowthCV");
    AddRow(grid, 0, "ComboBoxShort", sdisp_);
    AddRow(grid, 1, "ComboBoxMed", mdisp_);
    AddRow(grid, 2, "ComboBoxLong", ldisp_);
    AddRow(grid, 3, "SpinEditL1", l1_);
    AddRow(grid, 4, "SpinEditL2", l2_);
    // The check box stands in for the caption of the third limit, and l3_ is placed without a
    // holder or label.
    grid->addWidget(useL3_, 5, 0);
    grid->addWidget(l3_, 5, 1);
    AddRow(grid, 6, "EditWind", wind_);
    AddRow(grid, 7, "EditKdisp", kdisp_, "EditCVKdisp", kdispCv_);
    AddRow(grid, 8, "ComboBoxWindIntensity", landscapeWind_);
    AddRow(grid, 9, "EditRGrowth", rgrowth_, "EditRGrowthCV", rgrowthCv_);
    // Each limit passes its own number, so LimitLeft keeps the limit just edited and moves the
    // others.
    connect(l1_, &QSpinBox::editingFinished, this, [this] { LimitLeft(1); });
    connect(l2_, &QSpinBox::editingFinished, this, [this] { LimitLeft(2); });
    connect(l3_, &QSpinBox::editingFinished, this, [this] { LimitLeft(3); });
    // clicked fires only for the user, not for Fill's setChecked; enabling sets the third limit
    // five above the second (second 100 gives 105), disabling resets it to 0.
    connect(useL3_, &QCheckBox::clicked, this, [this](bool on) {
        l3_->setVisible(on);
        l3_->setValue(on ? l2_->value() + 5 : 0);
        RedrawChart();
    });
    // Each change redraws from the whole form, since RedrawChart reads everything through Read.
    for (QComboBox* box : {sdisp_, mdisp_, ldisp_, landscapeWind_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { RedrawChart(); });
    for (QLineEdit* edit : {wind_, kdisp_, kdispCv_})
        connect(edit, &QLineEdit::textChanged, this, [this] { RedrawChart(); });

    chart_ = new QChart;
    chart_->legend()->hide();
    lowCurve_ = new QLineSeries;
    highCurve_ = new QLineSeries;
    windCurve_ = new QLineSeries;
    QPen red(Qt::red);
    lowCurve_->setPen(red);
    highCurve_->setPen(red);
    // Light green, dotted, two pixels wide, for the wind curve.
    QPen dotted(QColor(0x90, 0xEE, 0x90));
    dotted.setStyle(Qt::DotLine);
    dotted.setWidth(2);
    windCurve_->setPen(dotted);
    auto* xAxis = new QValueAxis;
    xAxis->setTitleText("m");
    auto* yAxis = new QValueAxis;
    // The y axis stays fixed from 0 to 1; only the x range follows the data.
    yAxis->setRange(0, 1);
    yAxis->setTickCount(5);
    chart_->addAxis(xAxis, Qt::AlignBottom);
    chart_->addAxis(yAxis, Qt::AlignLeft);
    for (QLineSeries* s : {lowCurve_, highCurve_, windCurve_}) {
        chart_->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    chartView_ = Named(new QChartView(chart_), "ChartDispersal");
    // Rubber-band zoom; the viewport's double-click, caught in eventFilter, resets it.
    chartView_->setRubberBand(QChartView::RectangleRubberBand);
    chartView_->viewport()->installEventFilter(this);
    chartView_->setMinimumSize(320, 240);

    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch();
    layout->addLayout(left);
    layout->addWidget(chartView_, 1);
    return page;
}

QWidget* SpeciesEditor::ResponsesPage() {
    auto* page = new QWidget;
    fuel_ = DecimalBox("EditFuel");
    canopy_ = DecimalBox("EditCanopy");
    auto* top = new QGridLayout;
    AddRow(top, 0, "EditFuel", fuel_, "EditCanopy", canopy_);

    responses_ = Named(new QTreeWidget, "LvListResp");
    responses_->setHeaderLabels({"Disturbance", "Response"});
    responses_->setRootIsDecorated(false);
    // The list is read-only; a click loads the row through a guarded call built and run on the
    // spot.
    responses_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(responses_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Guarded([this, item] { RowSelected(item); })(); });

    responseGroup_ = Named(new QGroupBox(L1(EditorTexts().Caption("GroupResponse"))), "GroupResponse");
    auto* form = new QGridLayout(responseGroup_);
    responseName_ = Named(new QLineEdit, "EdNameResp");
    auto* kind = Named(new QGroupBox(L1(EditorTexts().Caption("RgDistub"))), "RgDistub");
    generic_ = Named(new QRadioButton(L1(EditorTexts().Caption("RbGeneric"))), "RbGeneric");
    specific_ = Named(new QRadioButton(L1(EditorTexts().Caption("RbSpecific"))), "RbSpecific");
    disturbance_ = Named(new QLineEdit, "EdDist");
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(generic_);
    kindRow->addWidget(specific_);
    kindRow->addWidget(disturbance_);
    // The spin box limits the number of age ranges to kMinRanges..kMaxRanges.
    ranges_ = WholeBox("SeNRangos", kMinRanges, kMaxRanges);
    // Created empty and then filled with kLevelNames, so each index is a level.
    seedBroken_ = Choices("CbSeedBroken", {});
    propKill_ = Choices("CbPropKill", {});
    for (const char* level : kLevelNames) {
        seedBroken_->addItem(level);
        propKill_->addItem(level);
    }
    grid_ = Named(new QTableWidget(0, 5), "StrGResp");
    grid_->setHorizontalHeaderLabels({"Ages", "Kill", "Resproting", "Unaffected", "Resp.Age"});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Any click or key opens the column's delegate.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Kill and Resproting share one level delegate; ages and resprout ages share the number
    // delegate; the Unaffected column keeps the default, but its cells are not editable.
    auto* levels = new LevelDelegate(grid_, [this](int row, int column, int level) { LevelChosen(row, column, level); });
    auto* numbers = new NumberDelegate(grid_);
    grid_->setItemDelegateForColumn(kKill, levels);
    grid_->setItemDelegateForColumn(kResprout, levels);
    grid_->setItemDelegateForColumn(kAges, numbers);
    grid_->setItemDelegateForColumn(kRespAge, numbers);

    // Only user edits count as changes; while FillResponse writes, filling_ suppresses this.
    auto touched = [this] {
        if (!filling_) modified_ = true;
    };
    connect(responseName_, &QLineEdit::textEdited, this, touched);
    connect(disturbance_, &QLineEdit::textEdited, this, touched);
    // The generic choice disables the disturbance name, which ReadResponse then ignores.
    connect(generic_, &QRadioButton::toggled, this, [this, touched](bool on) {
        disturbance_->setEnabled(!on);
        touched();
    });
    connect(seedBroken_, &QComboBox::currentIndexChanged, this, touched);
    connect(propKill_, &QComboBox::currentIndexChanged, this, touched);
    // Only Kill and Resproting cell changes set modified_.
    connect(grid_, &QTableWidget::itemChanged, this, [this, touched](QTableWidgetItem* item) {
        if (item->column() == kKill || item->column() == kResprout) touched();
    });
    // FillResponse sets the rows itself, so resizing here only follows user changes.
    connect(ranges_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!filling_) SetRanges(n);
    });

    auto* buttons = new QHBoxLayout;
    // Every response button runs guarded; Copy puts the response text on the clipboard.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"BtSaveResp", [this] { SaveResponse(); }}, {"BtNewResp", [this] { NewResponse(); }},
        {"BtOpenResp", [this] { OpenResponse(); }}, {"BtDelResp", [this] { DeleteResponse(); }},
        {"BtCopyResp", [this] { QApplication::clipboard()->setText(L1(ResponseCopyText(ReadResponse()))); }}};
    for (const auto& [name, action] : actions) {
        auto* b = Named(new QPushButton(L1(EditorTexts().Caption(name))), name);
        connect(b, &QPushButton::clicked, this, Guarded(action));
        buttons->addWidget(b);
    }
    // Row layout of the response group: name, kind, range count, grid, the two level lists, then
    // the buttons.
    form->addWidget(Caption("LabelEdNameResp", responseName_), 0, 0);
    form->addWidget(responseName_, 0, 1, 1, 3);
    form->addWidget(kind, 1, 0, 1, 4);
    form->addWidget(Caption("LabelSeNRangos", ranges_), 2, 0);
    form->addWidget(ranges_, 2, 1);
    form->addWidget(grid_, 3, 0, 1, 4);
    form->addWidget(Caption("LabelCbSeedBroken", seedBroken_), 4, 0);
    form->addWidget(seedBroken_, 4, 1);
    form->addWidget(Caption("LabelCbPropKill", propKill_), 4, 2);
    form->addWidget(propKill_, 4, 3);
    form->addLayout(buttons, 5, 0, 1, 4);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    auto* lower = new QHBoxLayout;
    lower->addWidget(responses_, 1);
    lower->addWidget(responseGroup_, 2);
    layout->addLayout(lower);
    return page;
}

QWidget* SpeciesEditor::FecundPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    fecund_ = WholeBox("SpinEditFecund", 0, INT32_MAX);
    fecundCv_ = DecimalBox("EditFecundCv");
    fecundFire_ = WholeBox("SpinEditFecundFire", 0, INT32_MAX);
    fecundFireCv_ = DecimalBox("EditFecundFireCv");
    AddRow(grid, 0, "SpinEditFecund", fecund_, "EditFecundCv", fecundCv_);
    AddRow(grid, 1, "SpinEditFecundFire", fecundFire_, "EditFecundFireCv", fecundFireCv_);
    masting_ = Named(new QCheckBox(L1(EditorTexts().Caption("ChFecundMasting"))), "ChFecundMasting");
    mastingGroup_ = Named(new QWidget, "GroupMasting");
    auto* mastGrid = new QGridLayout(mastingGroup_);
    mast_ = WholeBox("SEFecundMast", 0, INT32_MAX);
    mastCv_ = DecimalBox("EditFecundMastCv");
    mastInterval_ = WholeBox("SEFecundMastInterval", 0, INT32_MAX);
    mastIntervalCv_ = DecimalBox("EditFecundMastIntervalCv");
    mastInitial_ = WholeBox("SEFecundMastIni", 0, INT32_MAX);
    synchronous_ = Named(new QCheckBox(L1(EditorTexts().Caption("ChSynchronic"))), "ChSynchronic");
    AddRow(mastGrid, 0, "SEFecundMast", mast_, "EditFecundMastCv", mastCv_);
    AddRow(mastGrid, 1, "SEFecundMastInterval", mastInterval_, "EditFecundMastIntervalCv", mastIntervalCv_);
    mastGrid->addWidget(synchronous_, 2, 0);
    AddRow(mastGrid, 3, "SEFecundMastIni", mastInitial_);
    // Both check boxes re-evaluate which masting controls are enabled.
    connect(masting_, &QCheckBox::toggled, this, [this] { EnableMasting(); });
    connect(synchronous_, &QCheckBox::toggled, this, [this] { EnableMasting(); });
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(masting_);
    layout->addWidget(mastingGroup_);
    layout->addStretch();
    return page;
}

// --- species ---

// The boxes that show one field of the form each.
template <class Box, class Value>
using Bindings = std::vector<std::pair<Box*, Value SpeciesForm::*>>;

// Fourteen spin boxes, each bound to an int field of the form.
Bindings<QSpinBox, int> SpeciesEditor::WholeBoxes() const {
    return {{matureAge_, &SpeciesForm::matureAge}, {ageMax_, &SpeciesForm::ageMax},
            {strImm_, &SpeciesForm::strImm},       {strMat_, &SpeciesForm::strMat},
            {active_, &SpeciesForm::active},       {dormant_, &SpeciesForm::dormant},
            {l1_, &SpeciesForm::l1},               {l2_, &SpeciesForm::l2},
            {l3_, &SpeciesForm::l3},               {fecund_, &SpeciesForm::fecund},
            {fecundFire_, &SpeciesForm::fecundFire}, {mast_, &SpeciesForm::mast},
            {mastInterval_, &SpeciesForm::mastInterval}, {mastInitial_, &SpeciesForm::mastInitial}};
}

Bindings<QLineEdit, std::string> SpeciesEditor::TextBoxes() const {
    // The name is always bound; decimal fields are found by control name, and one whose control is
    // not found is skipped.
    Bindings<QLineEdit, std::string> boxes = {{name_, &SpeciesForm::name}};
    for (const DecimalField& field : DecimalFields())
        if (auto* box = findChild<QLineEdit*>(field.control)) boxes.push_back({box, field.text});
    return boxes;
}

// Lists whose position is the field's value.
Bindings<QComboBox, int> SpeciesEditor::ChoiceBoxes() const {
    // The list position is the field's value, so indexes are stored without offset.
    return {{size_, &SpeciesForm::size},   {sdisp_, &SpeciesForm::sdisp}, {mdisp_, &SpeciesForm::mdisp},
            {ldisp_, &SpeciesForm::ldisp}, {landscapeWind_, &SpeciesForm::landscapeWind}};
}

Bindings<QCheckBox, bool> SpeciesEditor::CheckBoxes() const {
    return {{innateDormancy_, &SpeciesForm::innateDormancy}, {useL3_, &SpeciesForm::useL3},
            {masting_, &SpeciesForm::masting}, {synchronous_, &SpeciesForm::synchronous}};
}

void SpeciesEditor::Fill(const SpeciesForm& f) {
    // Check boxes come first; their toggled handlers run, and ShowDormancy and EnableMasting are
    // called again at the end anyway. setValue emits no editingFinished, so loaded ages and limits
    // are not reordered.
    for (auto [box, field] : CheckBoxes()) box->setChecked(f.*field);
    for (auto [box, field] : WholeBoxes()) box->setValue(f.*field);
    for (auto [box, field] : TextBoxes()) box->setText(L1(f.*field));
    for (auto [box, field] : ChoiceBoxes()) box->setCurrentIndex(f.*field);
    // The abundance list starts at 1, so value 1 is index 0.
    maxab_->setCurrentIndex(f.maxab - 1);
    for (int i = 0; i < 3; ++i) germ_[i]->setCurrentIndex(f.germ[size_t(i)]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            survival_[r][c]->setChecked(f.survival[size_t(r)][size_t(c)]);
            survival_[r][c]->setText(f.survival[size_t(r)][size_t(c)] ? "Yes" : "No");
        }
    // The form keeps the colour as red, green and blue components.
    SetColour(QColor(f.color[0], f.color[1], f.color[2]));
    // Fill's setChecked does not run the useL3_ clicked handler, so the third limit's value and
    // visibility are set here.
    if (!f.useL3) l3_->setValue(0);
    l3_->setVisible(f.useL3);
    ShowDormancy();
    EnableMasting();
    responses_->clear();
    // An empty disturbance means a generic response and is shown as kAnyDisturbance; Read turns it
    // back into an empty string.
    for (const ResponseRow& row : f.responses)
        new QTreeWidgetItem(responses_, {row.disturbance.empty() ? kAnyDisturbance : L1(row.disturbance),
                                         L1(row.response)});
    // The dialog always opens on the general page, and the chart is redrawn once all fields are
    // set.
    pages_->setCurrentIndex(kGeneralPage);
    RedrawChart();
}

// Inverse of Fill: the same bindings in reverse, abundance index plus one, the colour's
// components, and one response row per tree row.
SpeciesForm SpeciesEditor::Read() const {
    SpeciesForm f;
    for (auto [box, field] : CheckBoxes()) f.*field = box->isChecked();
    for (auto [box, field] : WholeBoxes()) f.*field = box->value();
    for (auto [box, field] : TextBoxes()) f.*field = ToL1(box->text());
    for (auto [box, field] : ChoiceBoxes()) f.*field = box->currentIndex();
    f.maxab = maxab_->currentIndex() + 1;
    for (int i = 0; i < 3; ++i) f.germ[size_t(i)] = germ_[i]->currentIndex();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) f.survival[size_t(r)][size_t(c)] = survival_[r][c]->isChecked();
    f.color = {colour_.red(), colour_.green(), colour_.blue()};
    for (int i = 0; i < responses_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = responses_->topLevelItem(i);
        const QString disturbance = item->text(0);
        f.responses.push_back({disturbance == kAnyDisturbance ? "" : ToL1(disturbance), ToL1(item->text(1))});
    }
    return f;
}

void SpeciesEditor::SetColour(const QColor& colour) {
    // colour_ is what Read stores; the button only shows it.
    colour_ = colour;
    colourButton_->setIcon(Swatch(colour));
}

void SpeciesEditor::LimitLeft(int which) {
    // An unchecked third limit counts as 0; KeepLimitsInOrder adjusts the limits in place around
    // the one numbered by which.
    int l1 = l1_->value(), l2 = l2_->value(), l3 = useL3_->isChecked() ? l3_->value() : 0;
    KeepLimitsInOrder(which, l1, l2, l3);
    for (auto [box, value] : std::initializer_list<std::pair<QSpinBox*, int>>{{l1_, l1}, {l2_, l2}, {l3_, l3}}) {
        // Signals of each box are blocked while the ordered values are written back, then the
        // chart is redrawn once.
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
    RedrawChart();
}

void SpeciesEditor::AgeLeft(bool lifespanLeft) {
    // Nothing changes while the maximum age is at least the maturity age. E.g. maturity 30,
    // maximum 20: leaving the maximum sets maturity to 20, leaving maturity sets the maximum to
    // 30.
    if (ageMax_->value() >= matureAge_->value()) return;
    if (lifespanLeft)
        matureAge_->setValue(ageMax_->value());
    else
        ageMax_->setValue(matureAge_->value());
}

void SpeciesEditor::ShowDormancy() {
    for (QWidget* w : dormancyRow_) w->setVisible(innateDormancy_->isChecked());
}

void SpeciesEditor::EnableMasting() {
    mastingGroup_->setEnabled(masting_->isChecked());
    // The initial mast year is enabled only when masting is on and synchronous.
    mastInitial_->setEnabled(masting_->isChecked() && synchronous_->isChecked());
}

void SpeciesEditor::RedrawChart() {
    // The curves are computed from the whole current form; all three share curves.x.
    const DispersalCurves curves = DispersalChart(Read());
    auto points = [&](const std::vector<double>& y) {
        QList<QPointF> p;
        p.reserve(qsizetype(y.size()));
        for (size_t i = 0; i < y.size(); ++i) p.append({curves.x[i], y[i]});
        return p;
    };
    lowCurve_->replace(points(curves.low));
    highCurve_->replace(points(curves.high));
    windCurve_->replace(points(curves.wind));
    // The single horizontal axis spans 0 to the last x; with no points the previous range stays.
    if (!curves.x.empty()) chart_->axes(Qt::Horizontal).front()->setRange(0, curves.x.back());
}

void SpeciesEditor::CopySpecies() { QApplication::clipboard()->setText(L1(SpeciesCopyText(Read()))); }

// Shows the page, reports the text, focuses the control, and always returns true, so callers use
// "return !Refused(...)" to return false.
bool SpeciesEditor::Refused(QWidget* control, Page page, const QString& text) {
    pages_->setCurrentIndex(page);
    QMessageBox::information(this, windowTitle(), text);
    control->setFocus();
    return true;
}

// Checks run in order and stop at the first refusal: empty required fields, decimal syntax, strata
// order, unsaved response, count of generic rows, then the build.
void SpeciesEditor::Ok() {
    // Empty fields first, in the order the user learns them.
    const std::tuple<QWidget*, Page, const char*, bool> required[] = {
        {name_, kGeneralPage, "name", name_->text().trimmed().isEmpty()},
        {rgrowth_, kDispersalPage, "RGrowth", rgrowth_->text().isEmpty()},
        {kdisp_, kDispersalPage, "Kdisp", kdisp_->text().isEmpty()},
        {wind_, kDispersalPage, "Wind", wind_->text().isEmpty()},
        {maxab_, kGeneralPage, "Abundance", maxab_->currentIndex() < 0},
        {size_, kGeneralPage, "Size", size_->currentIndex() < 0}};
    for (const auto& [control, page, word, empty] : required)
        if (empty) return void(Refused(control, page, Worded(kFieldEmpty, word)));
    const SpeciesForm form = Read();
    for (const DecimalField& field : DecimalFields()) {
        double x;
        if (ParseDecimal(form.*field.text, x)) continue;
        // SetParams must precede MessageText, which reads the field name and allowed format from
        // it.
        plugin::SetParams(field.word, "a number, with \".\" for decimals");
        // The offending box is found by its object name and its page is opened.
        return void(Refused(findChild<QWidget*>(field.control), Page(field.page), MessageText(kValueNotAllowed)));
    }
    if (form.strImm > form.strMat) {
        plugin::SetParams("stratum", "0,1,2,3,4 (immature <= mature)");
        return void(Refused(strImm_, kGeneralPage, MessageText(kValueNotAllowed)));
    }
    // If the user confirms and saving fails, the dialog stays open; if the user cancels, OK
    // continues with the unsaved edits dropped.
    if (modified_ && QMessageBox::question(this, windowTitle(), Worded(kSaveChanges, ToL1(responseName_->text())),
                                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok &&
        !SaveResponse())
        return;
    // More than one response row listed for any disturbance is refused.
    if (AnyRows() > 1) {
        pages_->setCurrentIndex(kResponsesPage);
        QMessageBox::information(this, windowTitle(), Worded(kOneGeneric));
        return;
    }
    // The form is read again because SaveResponse may have added a tree row; a nonzero code is
    // reported on whatever page is current.
    const int32_t code = BuildSpecies(Read(), species_);
    if (code != 0) return void(Refused(pages_->currentWidget(), Page(pages_->currentIndex()), MessageText(code)));
    accept();
}

bool SpeciesEditor::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the dispersal chart resets its zoom and is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && watched == chartView_->viewport()) {
        chart_->zoomReset();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only Up and Down on a line edit are handled here; everything else goes to QDialog.
    if (!edit || (key != Qt::Key_Up && key != Qt::Key_Down)) return QDialog::eventFilter(watched, event);
    // Up steps the decimal box up by 0.1, Down steps it down.
    Step(edit, key == Qt::Key_Up);
    return true;
}

// --- responses ---

void SpeciesEditor::SetCell(int row, int column, const QString& text, bool editable) {
    // A new item replaces any previous one in the cell, which the table deletes.
    auto* item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, column, item);
}

ResponseForm SpeciesEditor::ReadResponse() const {
    ResponseForm f;
    f.name = ToL1(responseName_->text().trimmed());
    f.generic = generic_->isChecked();
    f.disturbance = f.generic ? "" : ToL1(disturbance_->text().trimmed());
    f.seedBroken = seedBroken_->currentIndex();
    f.propKill = propKill_->currentIndex();
    // One range per grid row; the last row has no limit, as its age cell holds the ">=" marker.
    f.ranges.assign(size_t(grid_->rowCount()), {});
    // A missing cell reads as an empty string.
    auto text = [this](int r, int c) { return grid_->item(r, c) ? grid_->item(r, c)->text() : QString(); };
    for (int r = 0; r < grid_->rowCount(); ++r) {
        ResponseRange& range = f.ranges[size_t(r)];
        if (r + 1 < grid_->rowCount()) range.limit = ToL1(text(r, kAges).remove('<'));
        // Blank level cells read as -1.
        range.kill = LevelOf(text(r, kKill));
        range.resprout = LevelOf(text(r, kResprout));
        range.respAge = ToL1(text(r, kRespAge));
    }
    return f;
}

void SpeciesEditor::FillResponse(const ResponseForm& f) {
    // filling_ is set first so none of the writes below marks the response modified or resizes the
    // grid through SetRanges.
    filling_ = true;
    responseName_->setText(L1(f.name));
    (f.generic ? generic_ : specific_)->setChecked(true);
    disturbance_->setEnabled(!f.generic);
    disturbance_->setText(L1(f.disturbance));
    seedBroken_->setCurrentIndex(f.seedBroken);
    propKill_->setCurrentIndex(f.propKill);
    ranges_->setValue(int(f.ranges.size()));
    // Clearing to zero rows first discards every old item before the new rows are made.
    grid_->setRowCount(0);
    grid_->setRowCount(int(f.ranges.size()));
    for (int r = 0; r < int(f.ranges.size()); ++r) {
        const ResponseRange& range = f.ranges[size_t(r)];
        const bool last = r + 1 == int(f.ranges.size());
        // The last row shows the ">=" marker and cannot be edited; other rows show "<limit" or
        // stay blank.
        SetCell(r, kAges, last ? ">=\"" : range.limit.empty() ? "" : "<" + L1(range.limit), !last);
        SetCell(r, kKill, L1(LevelName(range.kill)), true);
        SetCell(r, kResprout, L1(LevelName(range.resprout)), true);
        const bool both = range.kill >= 0 && range.resprout >= 0;
        // Unaffected is 4 minus kill minus resprout, e.g. kill 1 and resprout 2 give level 1; a
        // result outside 0..4 shows blank.
        SetCell(r, kUnaffected, both ? L1(LevelName(4 - range.kill - range.resprout)) : "", false);
        SetCell(r, kRespAge, L1(range.respAge), true);
    }
    // Loading is not an edit, so modified_ ends false.
    modified_ = false;
    filling_ = false;
}

void SpeciesEditor::SetRanges(int count) {
    const int old = grid_->rowCount();
    // The old last row's ">=" marker becomes an editable blank age cell.
    if (old > 0) SetCell(old - 1, kAges, "", true);
    grid_->setRowCount(count);
    // Only new rows get blank cells; Unaffected stays read-only. E.g. going from 3 to 4 ranges
    // blanks row 2's age and adds row 3.
    for (int r = old; r < count; ++r)
        for (int c = kAges; c <= kRespAge; ++c) SetCell(r, c, "", c != kUnaffected);
    // Whatever the count, the new last row takes the ">=" marker.
    SetCell(count - 1, kAges, ">=\"", false);
}

void SpeciesEditor::LevelChosen(int row, int column, int level) {
    const int otherColumn = column == kKill ? kResprout : kKill;
    // The paired column's level, or -1 when it is blank.
    int other = LevelOf(grid_->item(row, otherColumn) ? grid_->item(row, otherColumn)->text() : QString());
    int unaffected = 0;
    // ChooseLevel sets the other level and the unaffected level from the chosen one; all three
    // cells are then rewritten.
    ChooseLevel(level, other, unaffected);
    // The row's cells exist because SetCell fills every cell; these writes emit itemChanged, which
    // marks Kill and Resproting edits as changes.
    grid_->item(row, column)->setText(kLevelNames[size_t(level)]);
    grid_->item(row, otherColumn)->setText(kLevelNames[size_t(other)]);
    grid_->item(row, kUnaffected)->setText(kLevelNames[size_t(unaffected)]);
}

void SpeciesEditor::NewResponse() {
    ResponseForm f;
    // The age limits typed so far stay for the next response.
    for (int r = 0; r + 1 < grid_->rowCount() && r + 1 < int(f.ranges.size()); ++r)
        if (grid_->item(r, kAges)) f.ranges[size_t(r)].limit = ToL1(grid_->item(r, kAges)->text().remove('<'));
    FillResponse(f);
    responseGroup_->show();
}

bool SpeciesEditor::SaveResponse() {
    const ResponseForm f = ReadResponse();
    const std::string missing = MissingInResponse(f);
    // MissingInResponse returns "ranges", the word of an empty field, or an empty string.
    if (missing == "ranges") return !Refused(grid_, kResponsesPage, Worded(kRangesIncomplete));
    if (!missing.empty())
        return !Refused(missing == "Response"      ? static_cast<QWidget*>(responseName_)
                        : missing == "Disturbance" ? static_cast<QWidget*>(disturbance_)
                                                   : static_cast<QWidget*>(grid_),
                        kResponsesPage, Worded(kFieldEmpty, missing));
    // Response and disturbance names become a variable name and a table cell: refused, never cut.
    if (!IsVariableName(f.name)) {
        plugin::SetParams("Name Response", "a name of up to 25 letters, digits and _, not starting with a digit");
        return !Refused(responseName_, kResponsesPage, MessageText(kValueNotAllowed));
    }
    // Longer disturbance names are refused, not cut.
    if (f.disturbance.size() > ShortName::kMax) {
        plugin::SetParams("Disturbance", "up to 25 characters");
        return !Refused(disturbance_, kResponsesPage, MessageText(kValueNotAllowed));
    }
    std::unique_ptr<zarn::List> response;
    // A failed build reports the plug-in's message and leaves nothing stored.
    if (const int32_t code = BuildResponse(f, response); code != 0)
        return !Refused(grid_, kResponsesPage, MessageText(code));
    // Overwrite is asked only when the name is not already pending and a workspace variable of
    // that name exists; a pending response of the same name is replaced silently.
    if (!pending_.count(f.name) && plugin::Host().FindVariable(f.name.c_str())) {
        plugin::SetParams(f.name);
        if (QMessageBox::question(this, windowTitle(), MessageText(kOverwrite), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return false;
    }
    // The built response waits here until OK; cancelling the dialog destroys it.
    pending_[f.name] = std::move(response);
    const QString disturbance = f.generic ? QString(kAnyDisturbance) : L1(f.disturbance);
    QTreeWidgetItem* row = nullptr;
    // Rows are matched by response name in column 1; an existing row only has its disturbance
    // column updated.
    for (int i = 0; i < responses_->topLevelItemCount() && !row; ++i)
        if (responses_->topLevelItem(i)->text(1) == L1(f.name)) row = responses_->topLevelItem(i);
    if (!row) row = new QTreeWidgetItem(responses_, {disturbance, L1(f.name)});
    row->setText(0, disturbance);
    modified_ = false;
    return true;
}

void SpeciesEditor::OfferToSave(int info) {
    // If the user declines, the edits are dropped when the next response is loaded.
    if (modified_ && QMessageBox::question(this, windowTitle(), Worded(info, ToL1(responseName_->text())),
                                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        SaveResponse();
}

void SpeciesEditor::LoadResponse(const std::string& name, const std::string& disturbance) {
    const auto kept = pending_.find(name);
    // Pending responses take precedence over workspace variables of the same name.
    const zarn::List* object = kept != pending_.end() ? kept->second.get()
                                                      : AsList(plugin::Host().FindVariable(name.c_str()));
    ResponseForm f;
    f.name = name;
    f.generic = disturbance.empty();
    f.disturbance = disturbance;
    // Qualified so the free loader is called, not this member of the same name; a missing or
    // unreadable object hides the response form.
    if (!object || !zarn::kelvland::LoadResponse(*object, f)) {
        responseGroup_->hide();
        QMessageBox::information(this, windowTitle(), Worded(kCannotLoadResponse, name));
        return;
    }
    FillResponse(f);
    responseGroup_->show();
}

void SpeciesEditor::RowSelected(QTreeWidgetItem* item) {
    // A null item, as itemClicked can pass, does nothing.
    if (!item) return;
    OfferToSave(kSaveResponse);
    const QString disturbance = item->text(0);
    // The kAnyDisturbance text is turned back into an empty disturbance.
    LoadResponse(ToL1(item->text(1)), disturbance == kAnyDisturbance ? "" : ToL1(disturbance));
}

void SpeciesEditor::OpenResponse() {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, "Open Response", "Introduce the name of the response.", QLineEdit::Normal, {}, &ok);
    if (!ok || name.trimmed().isEmpty()) return;
    // The disturbance comes from the form currently shown, not from the list.
    LoadResponse(ToL1(name.trimmed()), generic_->isChecked() ? "" : ToL1(disturbance_->text().trimmed()));
}

void SpeciesEditor::DeleteResponse() {
    // Deleting the current item removes it from the tree; with no current item nothing happens.
    delete responses_->currentItem();
    modified_ = false;
}

int SpeciesEditor::AnyRows() const {
    int n = 0;
    // Counts the rows listed for any disturbance, which Ok allows at most once.
    for (int i = 0; i < responses_->topLevelItemCount(); ++i) n += responses_->topLevelItem(i)->text(0) == kAnyDisturbance;
    return n;
}

void SpeciesEditor::StorePendingResponses() {
    // Ownership of each object passes to the host.
    for (auto& [name, response] : pending_) plugin::Host().SetVariable(name.c_str(), response.release());
    pending_.clear();
}

}  // namespace

// True only when the running application object is a QApplication, which widgets need.
bool CanShowWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

std::unique_ptr<List> EditSpecies(const List* species) {
    SpeciesEditor editor(QApplication::activeWindow());
    if (species) {
        SpeciesForm form;
        // LoadSpecies lists the fields it could not read; the form is still filled with what it
        // read.
        const std::vector<std::string> bad = LoadSpecies(*species, form);
        editor.Fill(form);
        if (!bad.empty()) {
            std::string names;
            // Field names are joined as "a, b, " and appended to the message.
            for (const std::string& field : bad) names += field + ", ";
            QMessageBox::information(&editor, editor.windowTitle(), Worded(kBadFields) + L1(names));
        }
        editor.SelectFirstResponse();
    }
    const int answer = editor.exec();
    // A failure inside a guarded handler is rethrown here, after the event loop has returned.
    if (editor.failed()) throw std::runtime_error("species editor failed");
    // On cancel, the pending responses are destroyed with the editor and nothing reaches the
    // workspace.
    if (answer != QDialog::Accepted) return nullptr;
    // Pending responses are written to the workspace before the built species is handed back.
    editor.StorePendingResponses();
    return editor.TakeSpecies();
}

}  // namespace zarn::kelvland
