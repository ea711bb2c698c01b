// disturbance_dialog.cpp: the disturbance dialog: the time, space and
// propagation sections over a DisturbanceForm, whose type lists decide what
// is shown, the two tables that follow their counts, and the checks OK makes
// before the disturbance list is built.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "windows/dialog_support.h"
#include "windows/dialogs.h"

namespace zarn::tamur {

namespace {

// The editor of a table cell takes the keys of its column only.
class CellKeys : public QStyledItemDelegate {
public:
    // `levels` tells TableKeys which table's columns it is asked about.
    CellKeys(QObject* parent, bool levels) : QStyledItemDelegate(parent), levels_(levels) {}
    // If the default editor is not a line edit, a plain one is made. Decimal columns accept digits
    // with at most one point, such as "12.5", ".5" or "12."; other columns accept digits only. The
    // validator is parented to the editor, so the two are deleted together.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!edit) edit = new QLineEdit(parent);
        static const QRegularExpression digits(R"(\d*)"), decimal(R"(\d*\.?\d*)");
        const bool withPoint = TableKeys(levels_, index.column()) == KeySet::Decimal;
        edit->setValidator(new QRegularExpressionValidator(withPoint ? decimal : digits, edit));
        return edit;
    }

private:
    bool levels_;
};

// Fill loads a DisturbanceForm into the widgets, Read builds one back from them, and ShowTypes and
// FitTable keep the visible fields and the tables in step with the three type boxes.
class DisturbanceDialog : public CatalogueDialog {
public:
    DisturbanceDialog();
    void Fill(const DisturbanceForm& form);
    DisturbanceForm Read() const;

private:
    QTableWidget* Table(const char* name, std::initializer_list<const char*> columns, bool levels);
    // A section of labelled fields, then the widgets below them.
    QGroupBox* Section(const char* name, std::initializer_list<std::pair<const char*, QWidget*>> rows,
                       std::initializer_list<QWidget*> below = {});
    QGroupBox* TimeSection();
    QGroupBox* SpaceSection();
    QGroupBox* PropagationSection();
    void ShowTypes();
    template <size_t N>
    void ShowRows(QTableWidget* table, const std::vector<std::array<std::string, N>>& rows);
    template <size_t N>
    std::vector<std::array<std::string, N>> Rows(const QTableWidget* table) const;
    // The locations or levels table follows its count field.
    void FitTable(bool levels);
    void Ok() override;

    // The text fields, in the order of DisturbanceFields().
    std::vector<QLineEdit*> edits_;
    // The search matches the member pointer against DisturbanceFields(), whose order edits_ was
    // built in, so index i names the same field in both. Callers dereference the result directly,
    // so every member they pass must be listed in DisturbanceFields().
    QLineEdit* Field(std::string DisturbanceForm::*text) const {
        for (size_t i = 0; i < edits_.size(); ++i)
            if (DisturbanceFields()[i].text == text) return edits_[i];
        return nullptr;
    }
    QComboBox *ttype_, *stype_, *ptype_;
    QCheckBox* around_;
    QTableWidget *locations_, *levels_;
    // Only the three type indices of shown_ are kept current, by ShowTypes; the key-set lambdas
    // read it on each key press.
    DisturbanceForm shown_;  // the types the keys are filtered by
};

// The text fields are made before the sections, because the sections find them through Field().
// Each field's key set is computed from shown_ at the moment a key is pressed.
DisturbanceDialog::DisturbanceDialog() : CatalogueDialog(DisturbanceDialogTexts(), "FormTamurDisturbance") {
    for (const DisturbanceField& f : DisturbanceFields()) {
        auto text = f.text;
        edits_.push_back(TextField(f.control, [this, text] { return DisturbanceKeys(shown_, text); }));
    }
    auto* sections = new QHBoxLayout;
    sections->addWidget(TimeSection());
    sections->addWidget(SpaceSection());
    sections->addWidget(PropagationSection());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sections);
    layout->addLayout(ButtonRow());
    // ShowTypes is connected before the two refitting slots, and Qt calls slots in connection
    // order. So the shown types are already updated when a switch to the systematic space type or
    // the hierarchical propagation type refits its table.
    for (QComboBox* box : {ttype_, stype_, ptype_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowTypes(); });
    connect(stype_, &QComboBox::currentIndexChanged, this, [this](int type) {
        if (type == kSpaceSyst) FitTable(false);
    });
    connect(ptype_, &QComboBox::currentIndexChanged, this, [this](int type) {
        if (type == kPropHier) FitTable(true);
    });
    // Leaving the count field refits its table only while the type that uses the table is
    // selected; otherwise the count is left as typed.
    connect(Field(&DisturbanceForm::points), &QLineEdit::editingFinished, this, [this] {
        if (stype_->currentIndex() == kSpaceSyst) FitTable(false);
    });
    connect(Field(&DisturbanceForm::levelCount), &QLineEdit::editingFinished, this, [this] {
        if (ptype_->currentIndex() == kPropHier) FitTable(true);
    });
}

// The table starts with one row. Each column name gives both the header caption and the optional
// header hint, and the cell editors come from CellKeys.
QTableWidget* DisturbanceDialog::Table(const char* name, std::initializer_list<const char*> columns, bool levels) {
    auto* table = Named(new QTableWidget(1, int(columns.size())), name);
    int c = 0;
    for (const char* column : columns) {
        auto* header = new QTableWidgetItem(Caption(column));
        if (const std::string& hint = DisturbanceDialogTexts().Hint(column); !hint.empty()) header->setToolTip(L1(hint));
        table->setHorizontalHeaderItem(c++, header);
    }
    table->setItemDelegate(new CellKeys(table, levels));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setMinimumHeight(120);
    return table;
}

// The grid has a label column and a control column, and the widgets below span both. The stretch
// row after the last item keeps everything at the top. Label() registers each control, and
// ShowTypes' LabelOf uses std::map::at, which throws for a field that was never placed in a
// section.
QGroupBox* DisturbanceDialog::Section(const char* name, std::initializer_list<std::pair<const char*, QWidget*>> rows,
                                      std::initializer_list<QWidget*> below) {
    auto* group = Named(new QGroupBox(Caption(name)), name);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (auto [field, control] : rows) {
        grid->addWidget(Label(field, control), row, 0);
        grid->addWidget(control, row++, 1);
    }
    for (QWidget* w : below) grid->addWidget(w, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return group;
}

QGroupBox* DisturbanceDialog::TimeSection() {
    ttype_ = Choices("ComboBoxTType", kTimeTypes);
    return Section("GroupTime", {{"ComboBoxTType", ttype_},
                                 {"EditTime1", Field(&DisturbanceForm::time1)},
                                 {"EditTime2", Field(&DisturbanceForm::time2)},
                                 {"EditFirst", Field(&DisturbanceForm::first)}});
}

QGroupBox* DisturbanceDialog::SpaceSection() {
    stype_ = Choices("ComboBoxSType", kSpaceTypes);
    locations_ = Table("GridLocations", {"ColumnX", "ColumnY"}, false);
    around_ = Named(new QCheckBox(Caption("CheckBoxAround")), "CheckBoxAround");
    return Section("GroupSpace",
                   {{"ComboBoxSType", stype_},
                    {"EditPoints", Field(&DisturbanceForm::points)},
                    {"EditPointsCv", Field(&DisturbanceForm::pointsCv)}},
                   {locations_, around_});
}

QGroupBox* DisturbanceDialog::PropagationSection() {
    ptype_ = Choices("ComboBoxPType", kPropagationTypes);
    levels_ = Table("GridLevels", {"ColumnXl", "ColumnYl", "ColumnPl"}, true);
    return Section("GroupPropagation",
                   {{"ComboBoxPType", ptype_},
                    {"EditValue", Field(&DisturbanceForm::value)},
                    {"EditLevelCount", Field(&DisturbanceForm::levelCount)},
                    {"EditMaps", Field(&DisturbanceForm::maps)}},
                   {levels_});
}

// The type indices are copied into shown_ first, so both the field visibility and the key filter
// follow the boxes. time2Label is used as text directly; the other labels are info numbers, and a
// zero valueLabel leaves the value label blank.
void DisturbanceDialog::ShowTypes() {
    shown_.ttype = ttype_->currentIndex();
    shown_.stype = stype_->currentIndex();
    shown_.ptype = ptype_->currentIndex();
    const DisturbanceLayout l = LayoutOf(shown_);
    for (size_t i = 0; i < edits_.size(); ++i) {
        const bool shown = DisturbanceFieldShown(shown_, DisturbanceFields()[i].text);
        edits_[i]->setVisible(shown);
        LabelOf(edits_[i])->setVisible(shown);
    }
    LabelOf(Field(&DisturbanceForm::time1))->setText(InfoText(l.time1Label));
    LabelOf(Field(&DisturbanceForm::time2))->setText(l.time2Label);
    LabelOf(Field(&DisturbanceForm::value))->setText(l.valueLabel ? InfoText(l.valueLabel) : QString());
    LabelOf(Field(&DisturbanceForm::levelCount))->setText(InfoText(12));
    locations_->setVisible(l.locations);
    around_->setVisible(l.around);
    levels_->setVisible(l.levels);
}

// The table is resized to the rows given, and every cell gets a new item with its Latin-1 text.
template <size_t N>
void DisturbanceDialog::ShowRows(QTableWidget* table, const std::vector<std::array<std::string, N>>& rows) {
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(N); ++c) table->setItem(r, c, new QTableWidgetItem(L1(rows[size_t(r)][size_t(c)])));
}

// There is one entry per table row. A cell that has no item keeps an empty string.
template <size_t N>
std::vector<std::array<std::string, N>> DisturbanceDialog::Rows(const QTableWidget* table) const {
    std::vector<std::array<std::string, N>> rows(size_t(table->rowCount()));
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < int(N); ++c)
            if (const QTableWidgetItem* item = table->item(r, c)) rows[size_t(r)][size_t(c)] = ToL1(item->text());
    return rows;
}

// The whole form is read so that FitLevels or FitLocations can adjust both the count and the rows.
// Both are then written back, keeping the count field and the table in agreement.
void DisturbanceDialog::FitTable(bool levels) {
    DisturbanceForm f = Read();
    if (levels) {
        FitLevels(f);
        Field(&DisturbanceForm::levelCount)->setText(L1(f.levelCount));
        ShowRows(levels_, f.levels);
    } else {
        FitLocations(f);
        Field(&DisturbanceForm::points)->setText(L1(f.points));
        ShowRows(locations_, f.locations);
    }
}

// Signals are blocked while the indices are set. Otherwise ShowTypes and FitTable would run on a
// half-filled dialog, and FitTable would read the still-empty count fields. ShowTypes then runs
// once at the end.
void DisturbanceDialog::Fill(const DisturbanceForm& f) {
    for (QComboBox* box : {ttype_, stype_, ptype_}) box->blockSignals(true);
    ttype_->setCurrentIndex(f.ttype);
    stype_->setCurrentIndex(f.stype);
    ptype_->setCurrentIndex(f.ptype);
    for (QComboBox* box : {ttype_, stype_, ptype_}) box->blockSignals(false);
    for (size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(L1(f.*DisturbanceFields()[i].text));
    around_->setChecked(f.around);
    ShowRows(locations_, f.locations);
    ShowRows(levels_, f.levels);
    ShowTypes();
}

DisturbanceForm DisturbanceDialog::Read() const {
    DisturbanceForm f;
    f.ttype = ttype_->currentIndex();
    f.stype = stype_->currentIndex();
    f.ptype = ptype_->currentIndex();
    for (size_t i = 0; i < edits_.size(); ++i) f.*DisturbanceFields()[i].text = ToL1(edits_[i]->text());
    f.around = around_->isChecked();
    f.locations = Rows<2>(locations_);
    f.levels = Rows<3>(levels_);
    return f;
}

// CheckDisturbance may fit the counts and rows in the form. Those are written back whether or not
// it refuses, but only for the types that use them, and a table is rewritten only when its row
// count differs.
void DisturbanceDialog::Ok() {
    DisturbanceForm form = Read();
    Refusal refusal;
    const bool refused = CheckDisturbance(form, refusal);
    // The tables were fitted to their counts first.
    if (form.stype == kSpaceSyst) {
        Field(&DisturbanceForm::points)->setText(L1(form.points));
        if (locations_->rowCount() != int(form.locations.size())) ShowRows(locations_, form.locations);
    }
    if (form.ptype == kPropHier) {
        Field(&DisturbanceForm::levelCount)->setText(L1(form.levelCount));
        if (levels_->rowCount() != int(form.levels.size())) ShowRows(levels_, form.levels);
    }
    // refusal.field is the object name of the control to focus. For a table with a row of zero or
    // more, the offending cell is selected; if no such child exists, Refuse leaves the focus where
    // it is.
    if (refused) {
        QWidget* focus = findChild<QWidget*>(L1(refusal.field));
        if (auto* table = qobject_cast<QTableWidget*>(focus); table && refusal.row >= 0)
            table->setCurrentCell(refusal.row, refusal.column);
        return Refuse(refusal, focus);
    }
    // The form is captured by reference; this works because Close calls the builder before Ok
    // returns.
    Close([&form](std::unique_ptr<List>& made) { return BuildDisturbance(form, made); });
}

}  // namespace

// The dialog is created, filled from the form and shown centred; the result is the built list on
// OK, null on Cancel, or an exception if a handler failed.
std::unique_ptr<List> ShowDisturbanceDialog(const DisturbanceForm& form) {
    return RunDialog<DisturbanceDialog>(form);
}

}  // namespace zarn::tamur
