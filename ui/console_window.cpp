// console_window.cpp: the console's widgets, output, status bar, settings and
// closing. Key handling and the menu commands are in console_input.cpp.
#include "ui/console_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "interp/context.h"
#include "interp/language.h"
#include "interp/messages.h"
#include "interp/settings.h"
#include "library/random.h"
#include "text/catalogue.h"
#include "ui/console_text.h"
#include "ui/dialogs.h"
#include "ui/syntax_hint_list.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

QColor ColourOf(TextColour c) {
    switch (c) {
    case TextColour::Red: return QColor(0xc0, 0, 0);
    case TextColour::Blue: return QColor(0, 0, 0xc0);
    case TextColour::Green: return QColor(0, 0x80, 0);
    case TextColour::Black: break;
    }
    return Qt::black;
}

QTextCharFormat FormatOf(TextColour c) {
    QTextCharFormat f;
    f.setForeground(ColourOf(c));
    return f;
}

constexpr std::array<int, 4> kPanelWidths = {175, 150, 200, 50};

}  // namespace

// The editor: pasted text and dropped files go to the console, which decides
// what runs.
class ConsoleEdit : public QPlainTextEdit {
public:
    explicit ConsoleEdit(ConsoleWindow* console) : QPlainTextEdit(console), console_(console) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasUrls() || source->hasText();
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasUrls()) {
            for (const QUrl& url : source->urls())
                if (url.isLocalFile()) return console_->OpenFile(url.toLocalFile());
            return;
        }
        if (source->hasText()) console_->Paste(source->text());
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        console_->PopupMenu1->exec(e->globalPos());
    }

private:
    ConsoleWindow* console_;
};

ConsoleWindow::ConsoleWindow(Context& ctx, const ConsoleIdentity& identity, QWidget* parent)
    : PlacedWindow("Form1", "Zarn", parent), ctx_(ctx), console_(ctx) {
    setWindowTitle("Zarn");
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RichEdit1 = new ConsoleEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    RichEdit1->setFont(font);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    RichEdit1->setUndoRedoEnabled(false);
    RichEdit1->installEventFilter(this);
    layout->addWidget(RichEdit1, 1);

    // The hint panel: filled by the syntax hints; hidden until asked for.
    Panel1 = new QFrame(central);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(68);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("x");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Memo1 = new QTextEdit(Panel1);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    LbSintax = new QListView(Panel1);
    LbSintax->setObjectName("LbSintax");
    LbSintax->setFixedWidth(203);
    LbSintax->setFocusPolicy(Qt::NoFocus);
    panelLayout->addWidget(SpeedButton1, 0, Qt::AlignTop);
    panelLayout->addWidget(Memo1, 1);
    panelLayout->addWidget(LbSintax);
    Panel1->hide();
    layout->addWidget(Panel1);
    syntaxHints_ = new SyntaxHintList(ctx_, RichEdit1, LbSintax, [this] { return inputStart_; }, this);
    connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this, &ConsoleWindow::CaretMoved);
    setCentralWidget(central);

    CreateActions();
    CreateMenus();
    CreateStatusBar();
    connect(SpeedButton1, &QToolButton::clicked, AcHintSintax, &QAction::trigger);

    ctx_.randSeed = ClockSeed();
    PrintBanner(identity);
}

ConsoleWindow::~ConsoleWindow() {
    if (waitLoop_) waitLoop_->quit();
    // Before the editor and the list go: it lets go of the tables' hooks and the list.
    delete syntaxHints_;
    syntaxHints_ = nullptr;
}

void ConsoleWindow::CreateActions() {
    auto make = [this](QAction*& a, const char* name, const QString& text,
                       const QKeySequence& key = {}) {
        a = MakeAction(this, name, text, key);
        addAction(a);
    };
    make(EditPaste1, "EditPaste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    make(EditPaste2, "EditPaste2", "&Paste", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    make(EditCopy1, "EditCopy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    make(EditCut1, "EditCut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    make(EditSelectAll1, "EditSelectAll1", "Select &All");
    make(AcSourceCode, "AcSourceCode", "Source Code...");
    make(AcLoadWorkspace, "AcLoadWorkspace", "Load Workspace...");
    make(AcSaveWorkspace, "AcSaveWorkspace", "Save Workspace...");
    make(AcSelectDirectory, "AcSelectDirectory", "Select Directory....");
    make(AcHintSintax, "AcHintSintax", "Online help");
    make(AcSaveAs, "AcSaveAs", "Save as...");
    make(AcExit, "AcExit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X));
    AcHintSintax->setCheckable(true);

    auto paste = [this] { RichEdit1->paste(); };
    connect(EditPaste1, &QAction::triggered, this, paste);
    connect(EditPaste2, &QAction::triggered, this, paste);
    connect(EditCopy1, &QAction::triggered, RichEdit1, &QPlainTextEdit::copy);
    connect(EditCut1, &QAction::triggered, RichEdit1, &QPlainTextEdit::cut);
    connect(EditSelectAll1, &QAction::triggered, RichEdit1, &QPlainTextEdit::selectAll);
    connect(AcSourceCode, &QAction::triggered, this, &ConsoleWindow::SourceCode);
    connect(AcLoadWorkspace, &QAction::triggered, this, &ConsoleWindow::LoadWorkspace);
    connect(AcSaveWorkspace, &QAction::triggered, this, &ConsoleWindow::SaveWorkspace);
    connect(AcSelectDirectory, &QAction::triggered, this, &ConsoleWindow::SelectDirectory);
    connect(AcHintSintax, &QAction::toggled, this, &ConsoleWindow::ToggleHints);
    connect(AcSaveAs, &QAction::triggered, this, &ConsoleWindow::SaveAs);
    connect(AcExit, &QAction::triggered, this, &ConsoleWindow::Exit);
}

void ConsoleWindow::CreateMenus() {
    File1 = new QMenu("&File", this);
    File1->setObjectName("File1");
    File1->addAction(AcSaveAs);
    File1->addAction(AcSourceCode);
    File1->addAction(AcSelectDirectory);
    File1->addSeparator();
    File1->addAction(AcLoadWorkspace);
    File1->addAction(AcSaveWorkspace);
    File1->addSeparator();
    File1->addAction(AcExit);

    Edit1 = new QMenu("&Edit", this);
    Edit1->setObjectName("Edit1");
    Edit1->addAction(EditCut1);
    Edit1->addAction(EditCopy1);
    Edit1->addAction(EditPaste1);
    Edit1->addAction(EditSelectAll1);
    Edit1->addSeparator();
    Edit1->addAction(AcHintSintax);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addAction(EditCut1);
    PopupMenu1->addAction(EditCopy1);
    PopupMenu1->addAction(EditPaste1);
}

void ConsoleWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    for (size_t i = 0; i < panels_.size(); ++i) {
        auto* panel = new QLabel(bar);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(kPanelWidths[i]);
        if (i + 1 < panels_.size()) panel->setMaximumWidth(kPanelWidths[i]);
        panel->setTextFormat(Qt::PlainText);
        // The last panel takes the rest of the bar, so a model's name fits.
        bar->addWidget(panel, i + 1 == panels_.size() ? 1 : 0);
        panels_[i] = panel;
    }
    // The model progress indicator sits over panel 1.
    ProgressBar1 = new QProgressBar(panels_[1]);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(1, 1);
    ProgressBar1->reset();
    auto* inPanel = new QHBoxLayout(panels_[1]);
    inPanel->setContentsMargins(2, 2, 2, 2);
    inPanel->addWidget(ProgressBar1);
}

QList<QMenu*> ConsoleWindow::Menus() const { return {File1, Edit1}; }

void ConsoleWindow::PrintBanner(const ConsoleIdentity& identity) {
    RichEdit1->clear();
    for (const QString& line : BannerLines(identity.buildTime, identity.version))
        AppendLine(line, TextColour::Blue);
}

void ConsoleWindow::Start(const QString& firstArgument) {
    NewPrompt();
    if (QFileInfo::exists("hist.ini")) ctx_.history.LoadFromFile("hist.ini");
    if (!firstArgument.isEmpty()) OpenFile(firstArgument);
    if (LoadLanguage(ctx_, ctx_.language) != 0) LoadLanguage(ctx_, "EN");
}

// ---------------------------------------------------------------- output

void ConsoleWindow::AppendLine(const QString& raw, TextColour colour) {
    QString text = raw;
    text.replace("\r\n", "\n");
    text.remove('\r');
    if (text.size() > kConsoleMaxChars) text = text.right(kConsoleMaxChars);
    QTextDocument* doc = RichEdit1->document();
    const bool empty = doc->isEmpty();
    const int current = doc->characterCount() - 1;
    if (int cut = SurplusChars(current, int(text.size()) + (empty ? 0 : 1)); cut > 0) {
        // The oldest text goes, up to the end of the line it stops in.
        QTextCursor c(doc);
        c.setPosition(cut, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    if (!doc->isEmpty()) c.insertBlock();
    c.insertText(text, FormatOf(colour));
    ScrollToEnd();
}

// Scrolling lays the text out; during a long run of output it is done once
// the window breathes, not for every line.
void ConsoleWindow::ScrollToEnd() {
    if (scrollPending_) return;
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollPending_ = false;
        QTextCursor end = RichEdit1->textCursor();
        if (!end.hasSelection()) end.movePosition(QTextCursor::End);
        RichEdit1->setTextCursor(end);
        RichEdit1->ensureCursorVisible();
    });
}

void ConsoleWindow::NewPrompt() {
    AppendLine(QString::fromStdString(console_.Prompt()), TextColour::Red);
    QTextCursor c = RichEdit1->textCursor();
    c.movePosition(QTextCursor::End);
    RichEdit1->setTextCursor(c);
    RichEdit1->setCurrentCharFormat(FormatOf(TextColour::Red));
    RichEdit1->horizontalScrollBar()->setValue(0);
    RichEdit1->ensureCursorVisible();
    inputStart_ = c.position();
    hintsOn_ = true;
    CaretMoved();
}

void ConsoleWindow::RemoveLastLine() {
    QTextCursor c(RichEdit1->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.deletePreviousChar();
    RichEdit1->setTextCursor(c);
}

void ConsoleWindow::ReplaceLastLine(const QString& text) {
    QTextCursor c(RichEdit1->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text, FormatOf(TextColour::Red));
    RichEdit1->setTextCursor(c);
    RichEdit1->setCurrentCharFormat(FormatOf(TextColour::Red));
    RichEdit1->ensureCursorVisible();
}

QString ConsoleWindow::InputText() const { return RichEdit1->document()->lastBlock().text().mid(1); }

// ---------------------------------------------------------------- running

bool ConsoleWindow::ExecuteLine(const QString& line) {
    stopRequested_ = false;
    ProgressBar1->reset();
    ++running_;
    const bool ok = console_.ExecuteLine(ToL1(line));
    --running_;
    hintsOn_ = false;
    continuation_ = console_.interpreter().InDefinition();
    if (const int quit = console_.quitRequest()) {
        console_.ClearQuitRequest();
        confirmExit_ = quit == -1;
        // Closed once the key that ran the line is handled.
        QTimer::singleShot(0, this, [this] { window()->close(); });
    }
    RichEdit1->setFocus();
    return ok;
}

SourceKey ConsoleWindow::WaitSourceKey() {
    inputState_ = 0;
    QTextCursor c = RichEdit1->textCursor();
    c.movePosition(QTextCursor::End);
    RichEdit1->setTextCursor(c);
    RichEdit1->ensureCursorVisible();
    FocusConsole();
    QEventLoop loop;
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
    const int decision = inputState_;
    inputState_ = 1;
    if (decision == 1) return SourceKey::Run;
    if (decision == 2) return SourceKey::Skip;
    return SourceKey::Stop;  // Ctrl+C, or the program is ending
}

bool ConsoleWindow::TakeStopRequest() {
    const bool stop = stopRequested_;
    stopRequested_ = false;
    return stop;
}

// ---------------------------------------------------------------- status bar

void ConsoleWindow::SetStatusText(int panel, const QString& text) {
    if (panel < 0 || panel >= int(panels_.size())) return;
    panels_[size_t(panel)]->setText(text);
}

QString ConsoleWindow::statusText(int panel) const {
    if (panel < 0 || panel >= int(panels_.size())) return {};
    return panels_[size_t(panel)]->text();
}

void ConsoleWindow::Progress(int year, int maximum, int position) {
    ProgressBar1->setRange(1, std::max(1, maximum));
    if (position < 1)
        ProgressBar1->reset();
    else
        ProgressBar1->setValue(std::min(position, ProgressBar1->maximum()));
    // (0, 1, 0) only resets the bar before a statement.
    if (year != 0 || position != 0) SetStatusText(2, Info(1) + QString::number(year));
    statusBar()->repaint();
}

void ConsoleWindow::SetModelLoaded(const QString& name) {
    modelLoaded_ = !name.isEmpty();
    SetStatusText(3, modelLoaded_ ? FromL1(FormatText(ctx_.messages.info[13], {ToL1(name)}))
                                  : QString());
}

void ConsoleWindow::FocusConsole() {
    if (QWidget* w = PlacementWidget(); w != this) w->activateWindow();
    RichEdit1->setFocus();
}

QString ConsoleWindow::Info(int number) const { return FromL1(ctx_.messages.info[size_t(number)]); }

bool ConsoleWindow::event(QEvent* e) {
    // Hints of the menus and buttons show in the first panel.
    if (e->type() == QEvent::StatusTip) {
        SetStatusText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return PlacedWindow::event(e);
}

// ---------------------------------------------------------------- settings

bool ConsoleWindow::ReadSettings(const TLangStrings& ini) {
    const bool placed = PlacedWindow::ReadSettings(ini);
    const std::string help = ini.GetString(ToL1(SectionName()), "HelpOnLine", "");
    if (!help.empty()) {
        const QString h = QString::fromLatin1(help.c_str()).trimmed().toLower();
        AcHintSintax->setChecked(h == "1" || h == "true");
    }
    return placed;
}

void ConsoleWindow::WriteSettings(TLangStrings& ini) const {
    PlacedWindow::WriteSettings(ini);
    ini.SetString(ToL1(SectionName()), "HelpOnLine",
                  AcHintSintax->isChecked() ? "1" : "0");
}

void ConsoleWindow::ToggleHints(bool on) { Panel1->setVisible(on); }

bool ConsoleWindow::hintPanelVisible() const { return !Panel1->isHidden(); }

// ---------------------------------------------------------------- closing

bool ConsoleWindow::CloseQuery() {
    if (running_ > 0 || inputState_ == 0) {
        // The statement under way holds the interpreter; it must end first.
        ctx_.params.Clear();
        AppendLine(FromL1(ctx_.Message(kMsgBusy)), TextColour::Black);
        QApplication::beep();
        return false;
    }
    if (confirmExit_ && AskQuestion(this, Info(16), false) != Answer::Yes) return false;
    if (modelLoaded_) {
        AppendLine(">library()", TextColour::Red);
        ExecuteLine("library()");
        NewPrompt();
        return false;
    }
    return true;
}

bool ConsoleWindow::ApproveClose() {
    if (!closeApproved_) closeApproved_ = CloseQuery();
    return closeApproved_;
}

void ConsoleWindow::closeEvent(QCloseEvent* e) {
    if (closeApproved_) {
        e->accept();
        return;
    }
    // Closing the console ends the program: the frame closes, and with it the console.
    e->ignore();
    if (ApproveClose()) window()->close();
}

}  // namespace zarn
