// model_frame.cpp: the common frame of the model windows.
#include "common/widgets/model_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "common/play_state.h"

namespace zarn::modelwin {

namespace {

// Takes each byte as one Latin-1 character. Catalogue texts therefore keep their byte values and
// are never decoded as UTF-8.
QString L1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Names the object and returns it, so a widget is built and named in one expression. ApplyTexts
// later looks up captions and hints by these names.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

}  // namespace

ModelFrame::ModelFrame(const QString& name, const std::vector<int>& panelWidths, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setUpdatesEnabled(false);  // until the frame is complete
    // The order of construction matters. toolBarMenu_ must exist before AddStrip adds the strip
    // toggles to it, menuStrip_ before AddMenuButton, and the menus and simulationStrip_ before
    // BuildSimulation.
    fileMenu_ = Named(new QMenu("&File", this), "MenuFile");
    viewMenu_ = Named(new QMenu("&View", this), "MenuView");
    toolBarMenu_ = Named(new QMenu("Tool bar", this), "MenuToolBar");
    simulationMenu_ = Named(new QMenu("&Simulation", this), "MenuSimulation");
    viewMenu_->addMenu(toolBarMenu_);

    menuStrip_ = Named(new QToolBar("Menu", this), "ToolBarMenu");
    simulationStrip_ = Named(new QToolBar("Simulation", this), "ToolBarSimulacion");
    AddStrip(menuStrip_);
    AddStrip(simulationStrip_);
    AddMenuButton(fileMenu_);
    AddMenuButton(viewMenu_);
    AddMenuButton(simulationMenu_);

    switch_ = NewAction("AcCambiar", viewMenu_);
    console_ = NewAction("AcConsole", viewMenu_);
    console_->setText("View &Zarn command interface");
    connect(switch_, &QAction::triggered, this, [this] {
        if (hooks_.switchWindow) hooks_.switchWindow();
    });
    connect(console_, &QAction::triggered, this, [this] {
        if (hooks_.focusConsole) hooks_.focusConsole();
    });
    viewMenu_->addSeparator();
    BuildSimulation();

    // Status bar: the panels, the progress bar over panel 1.
    for (size_t i = 0; i < panelWidths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setFixedWidth(panelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // Only the last panel stretches and takes the width left over; the others keep their fixed
        // widths.
        statusBar()->addWidget(label, i + 1 == panelWidths.size() ? 1 : 0);
        panels_.push_back(label);
    }
    // The bar sits inside panel 1 through a layout. With fewer than two panels it has no parent
    // and appears nowhere.
    progress_ = Named(new QProgressBar(panels_.size() > 1 ? panels_[1] : nullptr), "ProgressBar");
    progress_->setTextVisible(false);
    if (panels_.size() > 1) {
        auto* holder = new QHBoxLayout(panels_[1]);
        holder->setContentsMargins(2, 1, 2, 1);
        holder->addWidget(progress_);
    }

    // The left panel with its close button at the top right corner.
    leftPanel_ = Named(new QWidget, "PanelIzquierdo");
    auto* closeButton = Named(new QToolButton(leftPanel_), "BtCloseLeftPanel");
    closeButton->setText("x");
    closeButton->setAutoRaise(true);
    auto* panelLayout = new QVBoxLayout(leftPanel_);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(closeButton);
    panelLayout->addLayout(top);
    connect(closeButton, &QToolButton::clicked, this, [this] { LeftPanelClosed(); });
    // leftPanel_ was created without a parent; addWidget makes the splitter its parent. The
    // content widget is added later by SetContent at index 1.
    splitter_ = Named(new QSplitter(Qt::Horizontal), "Splitter");
    splitter_->addWidget(leftPanel_);
    splitter_->setChildrenCollapsible(true);
    setCentralWidget(splitter_);
    // No menu bar is shown, so the menus are reached only through the buttons of the "Menu" strip.
    setMenuBar(nullptr);
}

ModelFrame::~ModelFrame() = default;

QStatusBar* ModelFrame::statusBarWidget() const { return statusBar(); }

void ModelFrame::AddStrip(QToolBar* strip, Qt::ToolBarArea area) {
    strip->setMinimumWidth(100);
    strip->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(area, strip);
    QAction* toggle = strip->toggleViewAction();
    // The toggle gets a name of its own, strip name plus "Toggle", so the catalogue can caption
    // it.
    toggle->setObjectName(strip->objectName() + "Toggle");
    toolBarMenu_->addAction(toggle);
}

void ModelFrame::AddMenuButton(QMenu* menu) {
    auto* button = new QToolButton(menuStrip_);
    button->setObjectName("Button" + menu->objectName());
    button->setText(menu->title());
    button->setMenu(menu);
    // InstantPopup opens the menu on the first click instead of waiting for a press on an arrow.
    button->setPopupMode(QToolButton::InstantPopup);
    menuStrip_->addWidget(button);
}

QAction* ModelFrame::NewAction(const char* name, QMenu* menu, bool checkable) {
    auto* a = new QAction(name, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (menu) menu->addAction(a);
    // Adding the action to the window also makes the shortcuts of actions that sit in no menu,
    // such as hide_, work.
    addAction(a);  // shortcuts work while the window has the focus
    return a;
}

void ModelFrame::BuildSimulation() {
    play_ = NewAction("AcPlay", simulationMenu_);
    playN_ = NewAction("AcPlayN", simulationMenu_);
    playHidden_ = NewAction("AcPlayNx", simulationMenu_);
    pause_ = NewAction("AcPausa", simulationMenu_, true);
    stop_ = NewAction("AcStop", simulationMenu_);
    show_ = NewAction("AcVer", simulationMenu_, true);
    hide_ = NewAction("AcOcultar");
    // hooks_ is read each time an action fires, not when the connection is made. Hooks set by
    // SetHooks after construction are therefore used.
    auto play = [this](PlayKind k) {
        if (hooks_.play) hooks_.play(k);
    };
    connect(play_, &QAction::triggered, this, [play] { play(PlayKind::OneYear); });
    connect(playN_, &QAction::triggered, this, [play] { play(PlayKind::NYears); });
    connect(playHidden_, &QAction::triggered, this, [play] { play(PlayKind::NYearsHidden); });
    connect(pause_, &QAction::triggered, this, [this] {
        if (hooks_.pause) hooks_.pause();
    });
    connect(stop_, &QAction::triggered, this, [this] {
        if (hooks_.stop) hooks_.stop();
    });
    // Either toggle sets the opposite of the hidden state the window shows.
    auto toggle = [this] {
        const bool hidden = show_->isChecked();
        show_->setChecked(hidden);  // a click must not change it before the model answers
        if (hooks_.setHidden) hooks_.setHidden(!hidden);
    };
    connect(show_, &QAction::triggered, this, [this, toggle] {
        // Qt has already flipped a checkable action's check before it emits triggered, so this
        // undoes the flip before toggle reads the state. Worked case: hidden, show_ checked; a
        // click unchecks it, this line rechecks it, and toggle asks for setHidden(false). hide_ is
        // not checkable and needs no such undo.
        show_->setChecked(!show_->isChecked());
        toggle();
    });
    connect(hide_, &QAction::triggered, this, toggle);

    simulationStrip_->addAction(play_);
    simulationStrip_->addAction(playN_);
    simulationStrip_->addAction(playHidden_);
    simulationStrip_->addAction(pause_);
    simulationStrip_->addAction(stop_);
    // SetHiddenUpdates swaps the button's default action, so the button offers show_ while hidden
    // and hide_ otherwise.
    toggleButton_ = Named(new QToolButton, "BtToggleUpdates");
    simulationStrip_->addWidget(toggleButton_);
    years_ = Named(new QSpinBox, "SpinEditNYears");
    step_ = Named(new QSpinBox, "SpinEditStep");
    for (QSpinBox* box : {years_, step_}) {
        // As large as `run` accepts, so that the box never clamps a value the model holds.
        box->setRange(1, INT_MAX);
        // The N-years box starts at 10 and the step box at 1. SetYearsBox and SetStepBox later
        // replace these values with the model's.
        box->setValue(box == years_ ? 10 : 1);
    }
    auto* yearsLabel = Named(new QLabel("N years:"), "LabelSpinEditNYears");
    auto* stepLabel = Named(new QLabel("Step:"), "LabelSpinEditStep");
    simulationStrip_->addWidget(yearsLabel);
    simulationStrip_->addWidget(years_);
    simulationStrip_->addWidget(stepLabel);
    simulationStrip_->addWidget(step_);
    BoxChanged(years_, [this](int64_t v) {
        if (hooks_.setYears) hooks_.setYears(v);
    });
    BoxChanged(step_, [this](int64_t v) {
        if (hooks_.setStep) hooks_.setStep(v);
    });
    // Sets the starting state: the button offers hide_, the play actions are enabled, and pause
    // and stop are disabled.
    SetHiddenUpdates(false);
    SetRunningState(false, false);
}

void ModelFrame::BoxChanged(QSpinBox* box, const std::function<void(int64_t)>& hook) {
    // textChanged fires on every keystroke. Only texts that BoxNumber parses reach the hook; a
    // half-typed or cleared box sends nothing.
    connect(box, &QSpinBox::textChanged, this, [hook](const QString& text) {
        if (const auto n = BoxNumber(text.toStdString())) hook(*n);
    });
}

void ModelFrame::SetRunningState(bool running, bool paused) {
    const SimulationActions a = ActionsFor(running, paused);
    play_->setEnabled(a.play);
    playN_->setEnabled(a.playN);
    playHidden_->setEnabled(a.playHidden);
    pause_->setEnabled(a.pause);
    pause_->setChecked(a.pauseChecked);
    // Stop is enabled while running, paused or not; this flag is not part of SimulationActions.
    stop_->setEnabled(running);
}

void ModelFrame::SetYearsBox(int32_t years) {
    // The blocker keeps the value the model sets from coming back through textChanged to the
    // setYears hook. Values below 1 show as 1, the box's minimum, and the progress maximum follows
    // the same value.
    const QSignalBlocker block(years_);
    years_->setValue(std::max(years, 1));
    progress_->setMaximum(std::max(years, 1));
}

void ModelFrame::SetStepBox(int32_t step) {
    const QSignalBlocker block(step_);
    // The blocker keeps the value the model sets from coming back through textChanged to the
    // setStep hook. Values below 1 show as 1, the box's minimum.
    step_->setValue(std::max(step, 1));
}

void ModelFrame::SetHiddenUpdates(bool hidden) {
    show_->setChecked(hidden);
    toggleButton_->setDefaultAction(hidden ? show_ : hide_);
}

void ModelFrame::SetProgress(int32_t position, int32_t maximum) {
    // The maximum is kept at least 1, because a 0..0 range makes QProgressBar show a busy
    // indicator. The position is clamped into range: (12, 10) shows 10 of 10, and (5, 0) shows 1
    // of 1.
    progress_->setMaximum(std::max(maximum, 1));
    progress_->setValue(std::clamp(position, 0, std::max(maximum, 1)));
}

void ModelFrame::SetPanelText(int i, const QString& text) {
    // An index outside the panels is ignored rather than raising an error.
    if (i >= 0 && size_t(i) < panels_.size()) panels_[size_t(i)]->setText(text);
}

QString ModelFrame::PanelText(int i) const {
    return i >= 0 && size_t(i) < panels_.size() ? panels_[size_t(i)]->text() : QString();
}

// The content takes stretch 1 so it absorbs window resizes. The left panel starts leftWidth_ wide
// (193 unless changed), and the content gets at least 100. Updates switched off in the constructor
// come back on here, so this call finishes the frame.
void ModelFrame::SetContent(QWidget* content) {
    splitter_->addWidget(content);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({leftWidth_, std::max(width() - leftWidth_, 100)});
    setUpdatesEnabled(true);
}

void ModelFrame::SetLeftPanelShown(bool shown) {
    if (shown == leftPanelShown()) return;
    QList<int> sizes = splitter_->sizes();
    // Before SetContent the splitter holds only the left panel, so showing or hiding it does
    // nothing.
    if (sizes.size() < 2) return;
    if (!shown) {
        // The width before hiding is remembered only when positive, so a panel collapsed to 0 by
        // dragging does not make the next show 0 wide.
        if (sizes[0] > 0) leftWidth_ = sizes[0];
        leftPanel_->hide();
    } else {
        leftPanel_->show();
        const int total = sizes[0] + sizes[1];
        // The two widths are shared out again from the current total. With a total of 800 and a
        // leftWidth_ of 193 this gives 193 and 607, and the content never gets less than 50.
        splitter_->setSizes({leftWidth_, std::max(total - leftWidth_, 50)});
    }
}

bool ModelFrame::leftPanelShown() const { return !leftPanel_->isHidden(); }

void ModelFrame::ApplyTexts(const ComponentTexts& texts) {
    // The caption under the empty key gives the window title; an empty caption keeps the current
    // title.
    if (const std::string& c = texts.Caption(""); !c.empty()) setWindowTitle(L1(c));
    // Every descendant is visited. A name with neither a caption nor a hint keeps its texts. Menus
    // and tool bars are tested before the plain widget branch because they are widgets too.
    for (QObject* o : findChildren<QObject*>()) {
        const std::string name = o->objectName().toStdString();
        if (name.empty()) continue;
        const std::string& caption = texts.Caption(name);
        const std::string& hint = texts.Hint(name);
        if (caption.empty() && hint.empty()) continue;
        const QString tip = L1(ShortHint(hint)), status = L1(LongHint(hint));
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setText(L1(caption));
            // Without a hint, the tool tip is the caption with its '&' accelerator markers
            // removed.
            a->setToolTip(tip.isEmpty() ? a->text().remove('&') : tip);
            a->setStatusTip(status);
        } else if (auto* m = qobject_cast<QMenu*>(o)) {
            m->setTitle(L1(caption));
        } else if (auto* t = qobject_cast<QToolBar*>(o)) {
            t->setWindowTitle(L1(caption.empty() ? hint : caption));
            t->toggleViewAction()->setText(t->windowTitle());
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            if (!caption.empty()) {
                if (auto* label = qobject_cast<QLabel*>(w)) label->setText(L1(caption));
                else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(L1(caption));
            }
            w->setToolTip(tip);
            w->setStatusTip(status);
        }
    }
    // The menu buttons copied their menus' titles when they were built, so they copy them again
    // after the menus were renamed above.
    for (auto* button : menuStrip_->findChildren<QToolButton*>())
        if (button->menu()) button->setText(button->menu()->title());
}

QWidget* ModelFrame::PlacementWidget() const {
    QWidget* parent = parentWidget();
    // Inside an MDI area the sub-window frame carries the geometry and the window state, so
    // placement is read and written there.
    return parent && parent->inherits("QMdiSubWindow") ? parent : const_cast<ModelFrame*>(this);
}

void ModelFrame::ReadPlacement(const SettingsSection& s) {
    QWidget* w = PlacementWidget();
    const int width = s.Int("Width", 0), height = s.Int("Height", 0);
    // A stored size is used only when both width and height are positive, and never below the
    // minimum size. A position is applied only together with a size; a missing Left or Top keeps
    // the current coordinate.
    if (width > 0 && height > 0) {
        w->resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
        w->move(s.Int("Left", w->x()), s.Int("Top", w->y()));
    }
    const int state = s.Int("State", 0);
    // State 1 minimizes and 2 maximizes. Any other value leaves the state as it is.
    if (state == 1) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    else if (state == 2) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void ModelFrame::WritePlacement(SettingsSection& s) const {
    const QWidget* w = PlacementWidget();
    // While maximized or minimized, the normal geometry is stored, so a later start restores the
    // size the window had before.
    const QRect r = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
    s.SetInt("Left", r.x());
    s.SetInt("Top", r.y());
    s.SetInt("Width", r.width());
    s.SetInt("Height", r.height());
    s.SetInt("State", w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0);
}

void ModelFrame::CloseQuietly() {
    // The flag makes closeEvent accept without any box. With WA_DeleteOnClose the window is
    // deleted after this close.
    closingQuietly_ = true;
    close();
}

// An asked close never closes the window itself. A running play refuses with a message. A
// confirmed question queues closeAll, and a cancelled one minimizes the window instead.
void ModelFrame::closeEvent(QCloseEvent* event) {
    if (closingQuietly_) {
        event->accept();
        return;
    }
    if (hooks_.playing && hooks_.playing()) {
        QMessageBox box(QMessageBox::Information, windowTitle(), hooks_.mustStopText ? hooks_.mustStopText() : "",
                        QMessageBox::Ok, this);
        box.setObjectName("MustStopBox");
        box.exec();
        event->ignore();
        return;
    }
    QMessageBox box(QMessageBox::Question, windowTitle(), hooks_.closeQuestion ? hooks_.closeQuestion() : "",
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName("CloseRunBox");
    if (box.exec() == QMessageBox::Ok) {
        event->ignore();  // closeAll closes this window too, quietly, once this close is over
        // The functor is queued on the application object, so it runs only after this event
        // handler has returned.
        if (hooks_.closeAll) QMetaObject::invokeMethod(qApp, hooks_.closeAll, Qt::QueuedConnection);
        return;
    }
    event->ignore();
    showMinimized();
}

}  // namespace zarn::modelwin
