// console_window.cpp: the console's widgets, output, status bar, settings and
// closing. Key handling and the menu commands are in console_input.cpp.
#include "ui/console_window.h"

#include <algorithm>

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

// Red, Blue and Green map to fixed dark shades; Black, and any value not listed, falls through to
// Qt::black.
QColor ColourOf(TextColour c) {
    switch (c) {
    case TextColour::Red: return QColor(0xc0, 0, 0);
    case TextColour::Blue: return QColor(0, 0, 0xc0);
    case TextColour::Green: return QColor(0, 0x80, 0);
    case TextColour::Black: break;
    }
    return Qt::black;
}

// The format sets only the foreground, so text inserted with it keeps the editor's fixed font.
QTextCharFormat FormatOf(TextColour c) {
    QTextCharFormat f;
    f.setForeground(ColourOf(c));
    return f;
}

// Minimum widths in pixels of the four status panels, indexed like panels_. Every panel but the
// last also gets its width as a maximum.
constexpr std::array<int, 4> kPanelWidths = {175, 150, 200, 50};

}  // namespace

// The editor: pasted text and dropped files go to the console, which decides
// what runs.
class ConsoleEdit : public QPlainTextEdit {
public:
    // Parenting the editor to the console makes Qt delete it with the window. The console pointer
    // lets it reach OpenFile, Paste and the context menu through the friend declaration.
    explicit ConsoleEdit(ConsoleWindow* console) : QPlainTextEdit(console), console_(console) {}

protected:
    // Any URLs or any text are accepted, so drops and pastes of either kind reach
    // insertFromMimeData instead of being refused.
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasUrls() || source->hasText();
    }
    // URLs take precedence over text. Only the first local file in the list is opened and the rest
    // are dropped. When no URL is local, nothing is inserted, even if the data also carries text.
    // Text goes to Paste, so the editor never inserts it into the document itself.
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasUrls()) {
            for (const QUrl& url : source->urls())
                if (url.isLocalFile()) return console_->OpenFile(url.toLocalFile());
            return;
        }
        if (source->hasText()) console_->Paste(source->text());
    }
    // Shows the console's shared menu of Cut, Copy and Paste in place of the editor's default one.
    void contextMenuEvent(QContextMenuEvent* e) override {
        console_->contextMenu_->exec(e->globalPos());
    }

private:
    ConsoleWindow* console_;
};

// The base class gets the window's section name and caption; the constructor then builds the
// editor, the hint panel, the actions, menus and status bar, seeds the random generator and prints
// the banner.
ConsoleWindow::ConsoleWindow(Context& ctx, const ConsoleIdentity& identity, QWidget* parent)
    : PlacedWindow("Form1", "Zarn", parent), ctx_(ctx), console_(ctx) {
    setWindowTitle("Zarn");
    // Closing does not delete the window; it lives until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    editor_ = new ConsoleEdit(this);
    editor_->setObjectName("RichEdit1");
    // The system's fixed-width font at 16 pixels keeps output columns aligned.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    editor_->setFont(font);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, long output lines scroll sideways and each output line stays one block,
    // which AppendLine and RemoveLastLine rely on.
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor_->setUndoRedoEnabled(false);
    // The event filter lets this window see the editor's events, keys included, before the editor
    // handles them.
    editor_->installEventFilter(this);
    layout->addWidget(editor_, 1);

    // The hint panel: filled by the syntax hints; hidden until asked for.
    hintPanel_ = new QFrame(central);
    hintPanel_->setObjectName("Panel1");
    hintPanel_->setFrameShape(QFrame::StyledPanel);
    hintPanel_->setFixedHeight(68);
    auto* panelLayout = new QHBoxLayout(hintPanel_);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    hintCloseButton_ = new QToolButton(hintPanel_);
    hintCloseButton_->setObjectName("SpeedButton1");
    hintCloseButton_->setText("x");
    hintCloseButton_->setAutoRaise(true);
    hintCloseButton_->setFocusPolicy(Qt::NoFocus);
    hintText_ = new QTextEdit(hintPanel_);
    hintText_->setObjectName("Memo1");
    hintText_->setReadOnly(true);
    hintText_->setFocusPolicy(Qt::NoFocus);
    nameList_ = new QListView(hintPanel_);
    nameList_->setObjectName("LbSintax");
    nameList_->setFixedWidth(203);
    nameList_->setFocusPolicy(Qt::NoFocus);
    panelLayout->addWidget(hintCloseButton_, 0, Qt::AlignTop);
    panelLayout->addWidget(hintText_, 1);
    panelLayout->addWidget(nameList_);
    hintPanel_->hide();
    layout->addWidget(hintPanel_);
    // The lambda reads inputStart_ each time it is called, so the hint list always sees the
    // current prompt position and not the 0 it holds now.
    syntaxHints_ = new SyntaxHintList(ctx_, editor_, nameList_, [this] { return inputStart_; }, this);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &ConsoleWindow::CaretMoved);
    setCentralWidget(central);

    // Actions must exist before the menus add them and before the connect below uses
    // syntaxHintsAction_, which is null until CreateActions runs.
    CreateActions();
    CreateMenus();
    CreateStatusBar();
    // The close button triggers the checkable action, which unchecks it and fires
    // ToggleHints(false) through its toggled signal, so the menu's check mark and the panel stay
    // in step.
    connect(hintCloseButton_, &QToolButton::clicked, syntaxHintsAction_, &QAction::trigger);

    ctx_.randSeed = ClockSeed();
    PrintBanner(identity);
}

// Asks a WaitSourceKey loop still running to end, so its exec returns.
ConsoleWindow::~ConsoleWindow() {
    if (waitLoop_) waitLoop_->quit();
    // Before the editor and the list go: it lets go of the tables' hooks and the list.
    delete syntaxHints_;
    // Nulled because syntaxHints() dereferences the pointer without a check.
    syntaxHints_ = nullptr;
}

void ConsoleWindow::CreateActions() {
    // Adding each action to the window makes its shortcut work while the window has focus, whether
    // or not a menu shows it. Shift+Insert, for example, is in no menu.
    auto make = [this](QAction*& a, const char* name, const QString& text,
                       const QKeySequence& key = {}) {
        a = MakeAction(this, name, text, key);
        addAction(a);
    };
    make(pasteAction_, "EditPaste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    make(shiftInsertPasteAction_, "EditPaste2", "&Paste", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    make(copyAction_, "EditCopy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    make(cutAction_, "EditCut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    make(selectAllAction_, "EditSelectAll1", "Select &All");
    make(sourceCodeAction_, "AcSourceCode", "Source Code...");
    make(loadWorkspaceAction_, "AcLoadWorkspace", "Load Workspace...");
    make(saveWorkspaceAction_, "AcSaveWorkspace", "Save Workspace...");
    make(selectDirectoryAction_, "AcSelectDirectory", "Select Directory....");
    make(syntaxHintsAction_, "AcHintSintax", "Online help");
    make(saveAsAction_, "AcSaveAs", "Save as...");
    make(exitAction_, "AcExit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X));
    // Checkable, so the action carries the panel's on/off state that WriteSettings stores as
    // HelpOnLine.
    syntaxHintsAction_->setCheckable(true);

    // Both paste shortcuts go through QPlainTextEdit::paste, which calls
    // ConsoleEdit::insertFromMimeData, so clipboard text ends at Paste and file URLs at OpenFile.
    auto paste = [this] { editor_->paste(); };
    connect(pasteAction_, &QAction::triggered, this, paste);
    connect(shiftInsertPasteAction_, &QAction::triggered, this, paste);
    connect(copyAction_, &QAction::triggered, editor_, &QPlainTextEdit::copy);
    connect(cutAction_, &QAction::triggered, editor_, &QPlainTextEdit::cut);
    connect(selectAllAction_, &QAction::triggered, editor_, &QPlainTextEdit::selectAll);
    connect(sourceCodeAction_, &QAction::triggered, this, &ConsoleWindow::SourceCode);
    connect(loadWorkspaceAction_, &QAction::triggered, this, &ConsoleWindow::LoadWorkspace);
    connect(saveWorkspaceAction_, &QAction::triggered, this, &ConsoleWindow::SaveWorkspace);
    connect(selectDirectoryAction_, &QAction::triggered, this, &ConsoleWindow::SelectDirectory);
    // Connected to toggled rather than triggered, so setChecked in ReadSettings also shows or
    // hides the panel.
    connect(syntaxHintsAction_, &QAction::toggled, this, &ConsoleWindow::ToggleHints);
    connect(saveAsAction_, &QAction::triggered, this, &ConsoleWindow::SaveAs);
    connect(exitAction_, &QAction::triggered, this, &ConsoleWindow::Exit);
}

void ConsoleWindow::CreateMenus() {
    fileMenu_ = new QMenu("&File", this);
    fileMenu_->setObjectName("File1");
    fileMenu_->addAction(saveAsAction_);
    fileMenu_->addAction(sourceCodeAction_);
    fileMenu_->addAction(selectDirectoryAction_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(loadWorkspaceAction_);
    fileMenu_->addAction(saveWorkspaceAction_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(exitAction_);

    editMenu_ = new QMenu("&Edit", this);
    editMenu_->setObjectName("Edit1");
    editMenu_->addAction(cutAction_);
    editMenu_->addAction(copyAction_);
    editMenu_->addAction(pasteAction_);
    editMenu_->addAction(selectAllAction_);
    editMenu_->addSeparator();
    editMenu_->addAction(syntaxHintsAction_);

    // The context menu reuses the same action objects, so shortcuts and enabled state are shared
    // with the Edit menu.
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("PopupMenu1");
    contextMenu_->addAction(cutAction_);
    contextMenu_->addAction(copyAction_);
    contextMenu_->addAction(pasteAction_);
}

void ConsoleWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // panels_ and kPanelWidths both have four entries, so the same index picks a panel and its
    // width.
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
    progressBar_ = new QProgressBar(panels_[1]);
    progressBar_->setObjectName("ProgressBar1");
    progressBar_->setTextVisible(false);
    progressBar_->setRange(1, 1);
    progressBar_->reset();
    auto* inPanel = new QHBoxLayout(panels_[1]);
    inPanel->setContentsMargins(2, 2, 2, 2);
    inPanel->addWidget(progressBar_);
}

QList<QMenu*> ConsoleWindow::Menus() const { return {fileMenu_, editMenu_}; }

// The editor is cleared first, so the banner's blue lines are the only text before the first
// prompt.
void ConsoleWindow::PrintBanner(const ConsoleIdentity& identity) {
    editor_->clear();
    for (const QString& line : BannerLines(identity.buildTime, identity.version))
        AppendLine(line, TextColour::Blue);
}

void ConsoleWindow::Start(const QString& firstArgument) {
    // The prompt comes first, so output from opening the command-line file follows it.
    NewPrompt();
    // History is read only when hist.ini exists in the current directory.
    if (QFileInfo::exists("hist.ini")) ctx_.history.LoadFromFile("hist.ini");
    if (!firstArgument.isEmpty()) OpenFile(firstArgument);
    // When the saved language does not load, English is tried; that result is not checked.
    if (LoadLanguage(ctx_, ctx_.language) != LanguageLoad::Done) LoadLanguage(ctx_, "EN");
}

// ---------------------------------------------------------------- output

void ConsoleWindow::AppendLine(const QString& raw, TextColour colour) {
    // CRLF becomes LF and lone CRs are dropped. Text longer than kConsoleMaxChars keeps only its
    // last kConsoleMaxChars characters.
    QString text = raw;
    text.replace("\r\n", "\n");
    text.remove('\r');
    if (text.size() > kConsoleMaxChars) text = text.right(kConsoleMaxChars);
    QTextDocument* doc = editor_->document();
    const bool empty = doc->isEmpty();
    // characterCount includes the document's final paragraph separator, hence the minus 1. The
    // added length counts one more for the new line's separator unless the document is empty.
    const int current = doc->characterCount() - 1;
    if (int cut = SurplusChars(current, int(text.size()) + (empty ? 0 : 1)); cut > 0) {
        // The oldest text goes, up to the end of the line it stops in.
        QTextCursor c(doc);
        // The cut widens to the end of its line and over the separator, so only whole lines go.
        // Example: with cut 10 and a 30-character first line, positions 0 to 31 are removed and
        // the old second line becomes the first.
        c.setPosition(cut, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    // No new block in an empty document, so the first line is not preceded by a blank one.
    if (!doc->isEmpty()) c.insertBlock();
    c.insertText(text, FormatOf(colour));
    ScrollToEnd();
}

// Scrolling lays the text out; during a long run of output it is done once
// the window breathes, not for every line.
void ConsoleWindow::ScrollToEnd() {
    // Coalesces requests: a statement that appends 500 lines before the event loop runs schedules
    // one timer, not 500.
    if (scrollPending_) return;
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollPending_ = false;
        if (running()) {
            // Output of a statement shows from the start of its lines: the
            // caret, kept where it is, would pull the view to the end of a
            // long line and make every breath lay that line out.
            editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
            return;
        }
        // When idle, the caret moves to the end unless the user has a selection, which is kept and
        // scrolled to instead.
        QTextCursor end = editor_->textCursor();
        if (!end.hasSelection()) end.movePosition(QTextCursor::End);
        editor_->setTextCursor(end);
        editor_->ensureCursorVisible();
    });
}

void ConsoleWindow::NewPrompt() {
    // Appended in red, and the current character format is then set to red, so typed input matches
    // the prompt.
    AppendLine(QString::fromStdString(console_.Prompt()), TextColour::Red);
    QTextCursor c = editor_->textCursor();
    c.movePosition(QTextCursor::End);
    editor_->setTextCursor(c);
    editor_->setCurrentCharFormat(FormatOf(TextColour::Red));
    // Resets any sideways scroll left by long output, so the prompt shows at the left edge.
    editor_->horizontalScrollBar()->setValue(0);
    editor_->ensureCursorVisible();
    // Everything before inputStart_ is output and prompt; the input line starts here.
    inputStart_ = c.position();
    hintsOn_ = true;
    // Runs the hint update once for the new empty line, since placing the caret may not count as a
    // move.
    CaretMoved();
}

// Clears the last line and deletes the separator before it, so the line disappears and the
// previous one becomes last. With a single line only its text is removed, as there is no separator
// to delete.
void ConsoleWindow::RemoveLastLine() {
    QTextCursor c(editor_->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.deletePreviousChar();
    editor_->setTextCursor(c);
}

// Inserting over the selected last line replaces its text in red while keeping the line. The caret
// ends after the new text.
void ConsoleWindow::ReplaceLastLine(const QString& text) {
    QTextCursor c(editor_->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text, FormatOf(TextColour::Red));
    editor_->setTextCursor(c);
    editor_->setCurrentCharFormat(FormatOf(TextColour::Red));
    editor_->ensureCursorVisible();
}

// Drops exactly one leading character, the prompt: a last line of ">x <- 1" gives "x <- 1".
QString ConsoleWindow::InputText() const { return editor_->document()->lastBlock().text().mid(1); }

// ---------------------------------------------------------------- running

bool ConsoleWindow::ExecuteLine(const QString& line) {
    // A fresh statement starts with no pending stop and an empty progress bar.
    stopRequested_ = false;
    progressBar_->reset();
    // A count rather than a flag, so running() stays true until the outermost call returns if
    // calls nest.
    ++running_;
    const bool ok = console_.ExecuteLine(ToL1(line));
    --running_;
    hintsOn_ = false;
    // Records whether the interpreter is still inside a definition after this line.
    continuation_ = console_.interpreter().InDefinition();
    // The request is cleared so it acts once. confirmExit_ decides whether CloseQuery asks before
    // exiting.
    if (const QuitMode quit = console_.quitRequest(); quit != QuitMode::None) {
        console_.ClearQuitRequest();
        confirmExit_ = quit == QuitMode::Confirm;
        // Closed once the key that ran the line is handled.
        QTimer::singleShot(0, this, [this] { window()->close(); });
    }
    editor_->setFocus();
    return ok;
}

// A nested event loop blocks the caller but keeps the window live. While it runs, inputState_ is
// Waiting and CloseQuery refuses to close. The result is whatever sourceKey_ holds when the loop
// ends.
SourceKey ConsoleWindow::WaitSourceKey() {
    inputState_ = InputState::Waiting;
    // Also the answer when the loop ends with the program, not with a key.
    sourceKey_ = SourceKey::Stop;
    QTextCursor c = editor_->textCursor();
    c.movePosition(QTextCursor::End);
    editor_->setTextCursor(c);
    editor_->ensureCursorVisible();
    FocusConsole();
    QEventLoop loop;
    waitLoop_ = &loop;
    loop.exec();
    // Cleared before returning, so the destructor never quits a loop that has already gone.
    waitLoop_ = nullptr;
    inputState_ = InputState::Ready;
    return sourceKey_;
}

// Reading clears the flag, so each stop request is reported once.
bool ConsoleWindow::TakeStopRequest() {
    const bool stop = stopRequested_;
    stopRequested_ = false;
    return stop;
}

// ---------------------------------------------------------------- status bar

void ConsoleWindow::SetStatusText(int panel, const QString& text) {
    // Panel numbers outside 0 to 3 are ignored.
    if (panel < 0 || panel >= int(panels_.size())) return;
    panels_[size_t(panel)]->setText(text);
}

QString ConsoleWindow::statusText(int panel) const {
    if (panel < 0 || panel >= int(panels_.size())) return {};
    return panels_[size_t(panel)]->text();
}

// The range is 1 to max(1, maximum); a position below 1 empties the bar and one above the maximum
// fills it. Example: (1990, 50, 60) shows a full bar and panel 2 reads Info(1) followed by 1990.
void ConsoleWindow::Progress(int year, int maximum, int position) {
    progressBar_->setRange(1, std::max(1, maximum));
    if (position < 1)
        progressBar_->reset();
    else
        progressBar_->setValue(std::min(position, progressBar_->maximum()));
    // (0, 1, 0) only resets the bar before a statement.
    if (year != 0 || position != 0) SetStatusText(2, Info(1) + QString::number(year));
    // repaint paints at once, so the bar and year show even while a statement keeps the event loop
    // busy.
    statusBar()->repaint();
}

void ConsoleWindow::WorkProgress(double share) {
    constexpr int kSteps = 1000;
    // A range of (0, 0) makes Qt draw a busy indicator when the share is unknown.
    if (share < 0) {
        progressBar_->setRange(0, 0);
        return;
    }
    progressBar_->setRange(0, kSteps);
    // A share of 0.25 gives 250 of 1000 steps; shares above 1 are clamped to a full bar.
    progressBar_->setValue(int(std::min(share, 1.0) * kSteps));
}

void ConsoleWindow::WorkEnded() {
    progressBar_->setRange(0, 1);
    progressBar_->reset();
    SetStatusText(2, QString());
}

// An empty name clears panel 3 and marks no model loaded. Otherwise the panel shows message
// info[13] with the name, and CloseQuery will unload the model before exiting.
void ConsoleWindow::SetModelLoaded(const QString& name) {
    modelLoaded_ = !name.isEmpty();
    SetStatusText(3, modelLoaded_ ? FromL1(FormatText(ctx_.messages.info[13], {ToL1(name)}))
                                  : QString());
}

void ConsoleWindow::FocusConsole() {
    // When the console is placed in another widget, that window is activated first so the editor's
    // focus takes effect.
    if (QWidget* w = PlacementWidget(); w != this) w->activateWindow();
    editor_->setFocus();
}

// The number is not range-checked against the message table.
QString ConsoleWindow::Info(int number) const { return FromL1(ctx_.messages.info[size_t(number)]); }

bool ConsoleWindow::event(QEvent* e) {
    // Hints of the menus and buttons show in the first panel.
    if (e->type() == QEvent::StatusTip) {
        // Returning true keeps the default handling from also writing the tip into the status bar
        // as a temporary message.
        SetStatusText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return PlacedWindow::event(e);
}

// ---------------------------------------------------------------- settings

bool ConsoleWindow::ReadSettings(const Catalogue& ini) {
    // Only "1" or "true", after trimming and lower-casing, checks the action; any other non-empty
    // value unchecks it. A missing key leaves the action as it was. The result is the base
    // class's.
    const bool placed = PlacedWindow::ReadSettings(ini);
    const std::string help = ini.GetString(ToL1(SectionName()), "HelpOnLine", "");
    if (!help.empty()) {
        const QString h = QString::fromLatin1(help.c_str()).trimmed().toLower();
        syntaxHintsAction_->setChecked(h == "1" || h == "true");
    }
    return placed;
}

void ConsoleWindow::WriteSettings(Catalogue& ini) const {
    // Stored as "1" or "0", which ReadSettings reads back.
    PlacedWindow::WriteSettings(ini);
    ini.SetString(ToL1(SectionName()), "HelpOnLine",
                  syntaxHintsAction_->isChecked() ? "1" : "0");
}

void ConsoleWindow::ToggleHints(bool on) { hintPanel_->setVisible(on); }

// isHidden rather than isVisible, so the answer reflects the panel's own state even while the
// window itself is hidden.
bool ConsoleWindow::hintPanelVisible() const { return !hintPanel_->isHidden(); }

// ---------------------------------------------------------------- closing

bool ConsoleWindow::CloseQuery() {
    // While a statement runs, or WaitSourceKey's loop waits, the busy message is printed with a
    // beep and the close is refused.
    if (running_ > 0 || inputState_ == InputState::Waiting) {
        // The statement under way holds the interpreter; it must end first.
        ctx_.params.Clear();
        AppendLine(FromL1(ctx_.Message(kMsgBusy)), TextColour::Black);
        QApplication::beep();
        return false;
    }
    // confirmExit_ starts true, so a close from the window asks; a quit request not of the Confirm
    // mode skips the question. Cancel refuses.
    if (confirmExit_ && AskQuestion(this, Info(16), false) != Answer::Yes) return false;
    // With a model loaded, library() is echoed and run as if typed, and this close is refused; a
    // later close runs CloseQuery again.
    if (modelLoaded_) {
        AppendLine(">library()", TextColour::Red);
        ExecuteLine("library()");
        NewPrompt();
        return false;
    }
    return true;
}

// Only a true result is cached; after a refusal the next call asks again.
bool ConsoleWindow::ApproveClose() {
    if (!closeApproved_) closeApproved_ = CloseQuery();
    return closeApproved_;
}

void ConsoleWindow::closeEvent(QCloseEvent* e) {
    // Set once ApproveClose has succeeded, so this close goes through without asking again.
    if (closeApproved_) {
        e->accept();
        return;
    }
    // Closing the console ends the program: the frame closes, and with it the console.
    e->ignore();
    // After approval, closing the top-level window carries the close back here, where
    // closeApproved_ now accepts it.
    if (ApproveClose()) window()->close();
}

}  // namespace zarn
