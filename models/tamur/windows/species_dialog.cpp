// species_dialog.cpp: the species dialog: two pages of fields over a
// SpeciesForm, the colour pickers, the dispersal preview and the checks OK
// makes before the species list is built.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "windows/dialog_support.h"
#include "windows/dialogs.h"

namespace zarn::tamur {

namespace {

// The standard colours of the pickers (no system colours).
constexpr QRgb kStandardColours[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Builds a 24 x 16 icon filled with the colour, matching the icon size the pickers set. The
// rectangle runs from 0,0 to 23,15 so its right and bottom edges fall inside the pixmap, and
// QPainter's default black pen outlines it, which keeps white and pale swatches visible.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(24, 16);
    pixmap.fill(colour);
    QPainter(&pixmap).drawRect(0, 0, 23, 15);
    return QIcon(pixmap);
}

// The chart view: a double click undoes the zoom.
class PreviewView : public QChartView {
public:
    using QChartView::QChartView;

protected:
    // Pairs with the rectangle rubber band the dispersal view turns on: dragging zooms into a
    // rectangle, and a double click returns to the full curve.
    void mouseDoubleClickEvent(QMouseEvent*) override { chart()->zoomReset(); }
};

// Fill loads a SpeciesForm into the widgets and Read builds one back from them. LimitEdited,
// NoLimit3Clicked, Redraw and Ok all start from Read, so they see what the widgets show now rather
// than a stored copy of the form.
class SpeciesDialog : public CatalogueDialog {
public:
    SpeciesDialog();
    void Fill(const SpeciesForm& form);
    SpeciesForm Read() const;

private:
    QWidget* GeneralPage();
    QWidget* DispersalPage();
    QToolButton* ColourPicker(const char* name, QColor& colour);
    void ShowColour(QToolButton* picker, const QColor& colour);
    void LimitEdited(int which);
    void NoLimit3Clicked(bool ticked);
    void Redraw();
    void Ok() override;

    QTabWidget* pages_;
    // The text fields, in the order of SpeciesFields().
    std::vector<QLineEdit*> edits_;
    // Linear search over SpeciesFields() for the member pointer. Entry i of that table matches
    // edits_[i] because the constructor pushes one edit per entry in table order. A member that is
    // not in the table gives nullptr, and every caller dereferences the result directly, so only
    // members listed there may be passed.
    QLineEdit* Field(std::string SpeciesForm::*text) const {
        for (size_t i = 0; i < edits_.size(); ++i)
            if (SpeciesFields()[i].text == text) return edits_[i];
        return nullptr;
    }
    QComboBox *recr_, *respr_, *lform_, *shadetol_, *sdisp_, *mdisp_, *ldisp_, *fecund_, *landscapeWind_;
    QToolButton *matureButton_, *immatureButton_;
    // The colours currently picked. ShowColour writes them and Read copies only their red, green
    // and blue into the form.
    QColor mature_, immature_;
    QCheckBox* noLimit3_;
    QChart* chart_;
    QValueAxis* distanceAxis_;
    QLineSeries *low_, *high_, *windy_;
};

// The text fields are created first because GeneralPage and DispersalPage place them through
// Field. The two pages are then added as tabs and given object names.
SpeciesDialog::SpeciesDialog() : CatalogueDialog(SpeciesDialogTexts(), "FormTamurEspecies") {
    for (const SpeciesField& f : SpeciesFields()) {
        const KeySet keys = f.keys;
        // The keys are copied into a local so that the lambda captures its own KeySet by value
        // rather than referring to the loop variable.
        edits_.push_back(TextField(f.control, [keys] { return keys; }));
    }
    // The name is limited to kMaxNameLength characters, fuel to one character, and each dispersal
    // limit to ten.
    Field(&SpeciesForm::name)->setMaxLength(int(kMaxNameLength));
    Field(&SpeciesForm::fuel)->setMaxLength(1);
    for (auto limit : {&SpeciesForm::l1, &SpeciesForm::l2, &SpeciesForm::l3}) Field(limit)->setMaxLength(10);
    pages_ = Named(new QTabWidget, "PageControl");
    pages_->addTab(GeneralPage(), Caption("TabGeneral"));
    pages_->addTab(DispersalPage(), Caption("TabDispersal"));
    pages_->widget(kGeneralPage)->setObjectName("TabGeneral");
    pages_->widget(kDispersalPage)->setObjectName("TabDispersal");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(ButtonRow());
}

// The button picks the member that is written: matureButton_ writes mature_, and any other picker
// writes immature_. Fill calls this before the dialog is used, so the members and the icons start
// out matching.
void SpeciesDialog::ShowColour(QToolButton* picker, const QColor& colour) {
    (picker == matureButton_ ? mature_ : immature_) = colour;
    picker->setIcon(Swatch(colour));
}

// With InstantPopup a click opens the palette straight away. There is one entry per standard
// colour, each showing its swatch and QColor::name text, followed by a separator.
QToolButton* SpeciesDialog::ColourPicker(const char* name, QColor& colour) {
    auto* picker = Named(new QToolButton, name);
    picker->setPopupMode(QToolButton::InstantPopup);
    picker->setIconSize(QSize(24, 16));
    auto* palette = new QMenu(picker);
    for (QRgb rgb : kStandardColours) {
        const QColor c(rgb);
        connect(palette->addAction(Swatch(c), c.name()), &QAction::triggered, this,
                [this, picker, c] { ShowColour(picker, c); });
    }
    palette->addSeparator();
    // colour refers to mature_ or immature_, which live as long as the dialog, so the lambda reads
    // the current choice when it is clicked. A cancelled QColorDialog returns an invalid colour,
    // which leaves the picker as it was.
    connect(palette->addAction(Caption("ColorMore")), &QAction::triggered, this, [this, picker, &colour] {
        const QColor chosen = QColorDialog::getColor(colour, this);
        if (chosen.isValid()) ShowColour(picker, chosen);
    });
    picker->setMenu(palette);
    return picker;
}

// The lambda one puts a label in column 0 and the control in column 1. The lambda pair puts a
// value and its Cv field side by side in columns 0 to 3, labelled by the edits' object names. In
// order: name in row 0, the combos in rows 1 to 4, colours in row 5, pairs in rows 6 to 10, and
// the stretch in row 11 pushes everything to the top.
QWidget* SpeciesDialog::GeneralPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    recr_ = Choices("ComboBoxRecr", kFiveLevels);
    respr_ = Choices("ComboBoxRespr", kFiveLevels);
    lform_ = Choices("ComboBoxLForm", kLifeForms);
    shadetol_ = Choices("ComboBoxShadeTol", kShadeLevels);
    matureButton_ = ColourPicker("ColorMature", mature_);
    immatureButton_ = ColourPicker("ColorImmature", immature_);
    int row = 0;
    auto one = [&](const char* name, QWidget* control) {
        grid->addWidget(Label(name, control), row, 0);
        grid->addWidget(control, row++, 1);
    };
    auto pair = [&](std::string SpeciesForm::*value, std::string SpeciesForm::*cv) {
        QLineEdit* v = Field(value);
        QLineEdit* c = Field(cv);
        grid->addWidget(Label(v->objectName().toLatin1().constData(), v), row, 0);
        grid->addWidget(v, row, 1);
        grid->addWidget(Label(c->objectName().toLatin1().constData(), c), row, 2);
        grid->addWidget(c, row++, 3);
    };
    one("EditName", Field(&SpeciesForm::name));
    one("ComboBoxRecr", recr_);
    one("ComboBoxRespr", respr_);
    one("ComboBoxLForm", lform_);
    one("ComboBoxShadeTol", shadetol_);
    grid->addWidget(Label("ColorMature", matureButton_), row, 0);
    grid->addWidget(matureButton_, row, 1, Qt::AlignLeft);
    grid->addWidget(Label("ColorImmature", immatureButton_), row, 2);
    grid->addWidget(immatureButton_, row++, 3, Qt::AlignLeft);
    pair(&SpeciesForm::rgrowth, &SpeciesForm::rgrowthCv);
    pair(&SpeciesForm::fuel, &SpeciesForm::fuelCv);
    pair(&SpeciesForm::seedlong, &SpeciesForm::seedlongCv);
    pair(&SpeciesForm::maxage, &SpeciesForm::maxageCv);
    pair(&SpeciesForm::matureage, &SpeciesForm::matureageCv);
    grid->setRowStretch(row, 1);
    return page;
}

// The grid has no parent and is later added beside the chart view. The l3 edit and its check box
// share one group box that spans both columns. Each WithSteps wrapper is what gets placed, while
// its label still names the edit itself.
QWidget* SpeciesDialog::DispersalPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    sdisp_ = Choices("ComboBoxShort", kFourLevels);
    mdisp_ = Choices("ComboBoxMed", kFourLevels);
    ldisp_ = Choices("ComboBoxLong", kFourLevels);
    fecund_ = Choices("ComboBoxFecund", kFourLevels);
    landscapeWind_ = Choices("ComboBoxWindIntensity", kLandscapeWinds);
    QLineEdit* l3 = Field(&SpeciesForm::l3);
    noLimit3_ = Named(new QCheckBox(Caption("CheckBoxNoL3")), "CheckBoxNoL3");
    auto* group = Named(new QGroupBox(Caption("GroupL3")), "GroupL3");
    auto* groupRow = new QHBoxLayout(group);
    groupRow->addWidget(l3);
    groupRow->addWidget(noLimit3_);
    int row = 0;
    auto one = [&](const char* name, QWidget* control, QWidget* shown = nullptr) {
        grid->addWidget(Label(name, control), row, 0);
        grid->addWidget(shown ? shown : control, row++, 1);
    };
    one("ComboBoxShort", sdisp_);
    one("ComboBoxMed", mdisp_);
    one("ComboBoxLong", ldisp_);
    one("EditL1", Field(&SpeciesForm::l1));
    one("EditL2", Field(&SpeciesForm::l2));
    grid->addWidget(group, row++, 0, 1, 2);
    one("EditKdisp", Field(&SpeciesForm::kdisp), WithSteps(Field(&SpeciesForm::kdisp)));
    one("EditKdispCv", Field(&SpeciesForm::kdispCv), WithSteps(Field(&SpeciesForm::kdispCv)));
    one("ComboBoxFecund", fecund_);
    one("EditWind", Field(&SpeciesForm::wind), WithSteps(Field(&SpeciesForm::wind)));
    one("ComboBoxWindIntensity", landscapeWind_);
    grid->setRowStretch(row, 1);

    // n takes the values 1, 2 and 3, one per limit edit. Each lambda captures it by value so
    // LimitEdited knows which limit was edited.
    int n = 1;
    for (auto limit : {&SpeciesForm::l1, &SpeciesForm::l2, &SpeciesForm::l3}) {
        connect(Field(limit), &QLineEdit::editingFinished, this, [this, n] { LimitEdited(n); });
        ++n;
    }
    connect(noLimit3_, &QCheckBox::clicked, this, [this](bool ticked) { NoLimit3Clicked(ticked); });
    // The preview follows every change to these combos and to the kdisp, kdispCv and wind edits.
    // textChanged fires on every keystroke. The limit edits and the check box reach Redraw through
    // their own handlers.
    for (QComboBox* box : {sdisp_, mdisp_, ldisp_, landscapeWind_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    for (auto text : {&SpeciesForm::kdisp, &SpeciesForm::kdispCv, &SpeciesForm::wind})
        connect(Field(text), &QLineEdit::textChanged, this, [this] { Redraw(); });

    // The low and high curves are drawn in red and the wind curve as a dotted green line. The
    // probability axis is fixed at 0 to 1, while Redraw sets the distance range. Each series is
    // added to the chart before attachAxis, as QtCharts requires.
    chart_ = new QChart;
    chart_->legend()->hide();
    low_ = new QLineSeries;
    high_ = new QLineSeries;
    windy_ = new QLineSeries;
    low_->setPen(QPen(Qt::red));
    high_->setPen(QPen(Qt::red));
    QPen dotted(QColor(0, 255, 0));
    dotted.setStyle(Qt::DotLine);
    dotted.setWidth(2);
    windy_->setPen(dotted);
    distanceAxis_ = new QValueAxis;
    distanceAxis_->setTitleText("m");
    auto* probability = new QValueAxis;
    probability->setRange(0, 1);
    probability->setTickCount(5);
    chart_->addAxis(distanceAxis_, Qt::AlignBottom);
    chart_->addAxis(probability, Qt::AlignLeft);
    for (QLineSeries* s : {low_, high_, windy_}) {
        chart_->addSeries(s);
        s->attachAxis(distanceAxis_);
        s->attachAxis(probability);
    }
    auto* view = Named(new PreviewView(chart_), "DispersalCurve");
    view->setRubberBand(QChartView::RectangleRubberBand);
    view->setMinimumSize(360, 260);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(view, 1);
    return page;
}

// QCheckBox::setChecked does not emit clicked, so the l3 edit's visibility is set here directly.
// The texts and indices set above already trigger Redraw while the form is only partly filled; the
// last call here draws the complete form.
void SpeciesDialog::Fill(const SpeciesForm& f) {
    for (size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(L1(f.*SpeciesFields()[i].text));
    const std::pair<QComboBox*, int> choices[] = {{recr_, f.recr},     {respr_, f.respr},   {lform_, f.lform},
                                                  {shadetol_, f.shadetol}, {sdisp_, f.sdisp}, {mdisp_, f.mdisp},
                                                  {ldisp_, f.ldisp},   {fecund_, f.fecund}, {landscapeWind_, f.landscapeWind}};
    for (auto [box, index] : choices) box->setCurrentIndex(index);
    ShowColour(matureButton_, QColor(f.mature[0], f.mature[1], f.mature[2]));
    ShowColour(immatureButton_, QColor(f.immature[0], f.immature[1], f.immature[2]));
    noLimit3_->setChecked(f.noLimit3);
    Field(&SpeciesForm::l3)->setVisible(!f.noLimit3);
    pages_->setCurrentIndex(kGeneralPage);
    Redraw();
}

// A combo with no current item gives -1. The texts go through ToL1 in the order of
// SpeciesFields().
SpeciesForm SpeciesDialog::Read() const {
    SpeciesForm f;
    for (size_t i = 0; i < edits_.size(); ++i) f.*SpeciesFields()[i].text = ToL1(edits_[i]->text());
    f.recr = recr_->currentIndex();
    f.respr = respr_->currentIndex();
    f.lform = lform_->currentIndex();
    f.shadetol = shadetol_->currentIndex();
    f.sdisp = sdisp_->currentIndex();
    f.mdisp = mdisp_->currentIndex();
    f.ldisp = ldisp_->currentIndex();
    f.fecund = fecund_->currentIndex();
    f.landscapeWind = landscapeWind_->currentIndex();
    f.mature = {mature_.red(), mature_.green(), mature_.blue()};
    f.immature = {immature_.red(), immature_.green(), immature_.blue()};
    f.noLimit3 = noLimit3_->isChecked();
    return f;
}

// KeepLimitsInOrder may change any of l1, l2 and l3 depending on which one was edited. All three
// are written back with each edit's signals blocked during its setText, and the curve is then
// redrawn.
void SpeciesDialog::LimitEdited(int which) {
    SpeciesForm f = Read();
    KeepLimitsInOrder(which, f.l1, f.l2, f.l3);
    for (auto limit : {&SpeciesForm::l1, &SpeciesForm::l2, &SpeciesForm::l3}) {
        const QSignalBlocker quiet(Field(limit));
        Field(limit)->setText(L1(f.*limit));
    }
    Redraw();
}

// Ticking hides l3 and sets it to "0". Unticking shows it again with l2 + 5 formatted without
// decimals: an l2 of "20" gives "25", and 22.6 gives "28". l2 starts at 0 in case it is not
// parsed.
void SpeciesDialog::NoLimit3Clicked(bool ticked) {
    QLineEdit* l3 = Field(&SpeciesForm::l3);
    l3->setVisible(!ticked);
    double l2 = 0;
    ParseDecimal(ToL1(Field(&SpeciesForm::l2)->text()), l2);
    l3->setText(ticked ? "0" : L1(Shown("%1.0f", l2 + 5)));
    Redraw();
}

// Each curve pairs distance[i] with the matching y value, and replace swaps in all of its points
// at once. The axis runs to the last distance but at least to 0.25: a last distance of 800 gives
// 0..800, 0.1 gives 0..0.25, and no points give 0..1.
void SpeciesDialog::Redraw() {
    const DispersalPreview p = PreviewDispersal(Read());
    auto points = [&](const std::vector<double>& y) {
        QList<QPointF> list;
        list.reserve(qsizetype(y.size()));
        for (size_t i = 0; i < y.size(); ++i) list.append({p.distance[i], y[i]});
        return list;
    };
    low_->replace(points(p.low));
    high_->replace(points(p.high));
    windy_->replace(points(p.wind));
    distanceAxis_->setRange(0, p.distance.empty() ? 1 : std::max(p.distance.back(), 0.25));
}

// A true result from CheckSpecies means the form is refused. The dialog then shows the refusal's
// page and hands Refuse the child widget whose object name is refusal.field. Otherwise Close
// receives a builder that lets BuildSpecies make the list.
void SpeciesDialog::Ok() {
    const SpeciesForm form = Read();
    Refusal refusal;
    if (CheckSpecies(form, refusal)) {
        pages_->setCurrentIndex(refusal.page);
        return Refuse(refusal, findChild<QWidget*>(L1(refusal.field)));
    }
    Close([&form](std::unique_ptr<List>& made) { return BuildSpecies(form, made); });
}

}  // namespace

std::unique_ptr<List> ShowSpeciesDialog(const SpeciesForm& form) { return RunDialog<SpeciesDialog>(form); }

}  // namespace zarn::tamur
