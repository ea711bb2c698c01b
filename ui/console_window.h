// console_window.h: ConsoleWindow, the console: the editor where statements
// are typed and their output printed, its menus and actions, the status bar
// with the model progress indicator, and the key handling around the prompt.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "interp/console.h"
#include "interp/frontend.h"
#include "interp/syntax_hints.h"
#include "ui/placed_window.h"

class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTextEdit;
class QToolButton;
class QKeyEvent;

namespace zarn {

struct Context;
class SyntaxHintList;

// What the program tells the console about itself for the banner.
struct ConsoleIdentity {
    QString buildTime;
    QString version;
};

// The input line takes statements, or every key is the answer a source run
// with ask waits for.
enum class InputState { Ready, Waiting };

class ConsoleWindow : public PlacedWindow {
    Q_OBJECT
public:
    ConsoleWindow(Context& ctx, const ConsoleIdentity& identity, QWidget* parent = nullptr);
    ~ConsoleWindow() override;

    // The rest of the start-up, once the console sits in the frame: the first
    // prompt, hist.ini, a file given on the command line, the language.
    void Start(const QString& firstArgument);

    void AppendLine(const QString& text, TextColour colour);
    void NewPrompt();
    bool ExecuteLine(const QString& line);
    void OpenFile(const QString& path);
    void Paste(const QString& text);
    void SetModelLoaded(const QString& name);
    void Progress(int year, int maximum, int position);
    // An analysis's long work: the share done on the progress bar (below 0:
    // unknown, a busy bar); its end clears the bar and its status text.
    void WorkProgress(double share);
    void WorkEnded();
    void SetStatusText(int panel, const QString& text);
    void FocusConsole();

    // Front-end services during a run.
    SourceKey WaitSourceKey();
    void RemoveLastLine();
    // True once after the user pressed Ctrl+Q.
    bool TakeStopRequest();

    // Asked before the program ends: "Exit?", unloading a model; false refuses.
    bool CloseQuery();
    // CloseQuery once: true from then on.
    bool ApproveClose();

    bool ReadSettings(const Catalogue& ini) override;
    void WriteSettings(Catalogue& ini) const override;

    // The menus the frame shows in its menu bar.
    QList<QMenu*> Menus() const;
    QPlainTextEdit* editor() const { return editor_; }
    Console& console() { return console_; }
    bool continuation() const { return continuation_; }
    bool running() const { return running_ > 0; }
    InputState inputState() const { return inputState_; }
    bool hintPanelVisible() const;
    SyntaxHintList& syntaxHints() const { return *syntaxHints_; }
    // The hint panel's text (bold part between "<b>" and "</b>") and the
    // positions in the input line marked as brackets: matched, unmatched.
    QString HintPanelText() const;
    QList<int> MarkedBrackets(bool matched) const;
    QString statusText(int panel) const;
    // The text of the input line without its prompt.
    QString InputText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ConsoleEdit;
    void CreateActions();
    void CreateMenus();
    void CreateStatusBar();
    void PrintBanner(const ConsoleIdentity& identity);

    bool HandleKey(QKeyEvent* e);
    bool HandleWaitingKey(QKeyEvent* e);
    void EnterLine();
    void Recall(int key);
    void GuardPrompt(int key, const QString& typed);
    void ReplaceLastLine(const QString& text);
    void ScrollToEnd();
    void WriteCommand(const QString& function, const QString& path, int refusal);

    void SourceCode();
    void LoadWorkspace();
    void SaveWorkspace();
    void SelectDirectory();
    void SaveAs();
    void Exit();
    void ToggleHints(bool on);
    // Syntax hints on each caret move (console_hints.cpp).
    void CaretMoved();
    void MarkBrackets(const BracketMatch& m);
    void ShowCallHint(const HintText& hint);
    QString Info(int number) const;

    Context& ctx_;
    Console console_;

    QPlainTextEdit* editor_ = nullptr;
    QFrame* hintPanel_ = nullptr;
    QToolButton* hintCloseButton_ = nullptr;
    QTextEdit* hintText_ = nullptr;
    QListView* nameList_ = nullptr;
    SyntaxHintList* syntaxHints_ = nullptr;
    CallHintTracker hintTracker_;
    std::array<QLabel*, 4> panels_{};
    QProgressBar* progressBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QAction *pasteAction_ = nullptr, *shiftInsertPasteAction_ = nullptr, *copyAction_ = nullptr,
            *cutAction_ = nullptr, *selectAllAction_ = nullptr, *sourceCodeAction_ = nullptr,
            *loadWorkspaceAction_ = nullptr, *saveWorkspaceAction_ = nullptr, *selectDirectoryAction_ = nullptr,
            *syntaxHintsAction_ = nullptr, *saveAsAction_ = nullptr, *exitAction_ = nullptr;

    bool confirmExit_ = true;
    bool modelLoaded_ = false;
    InputState inputState_ = InputState::Ready;
    SourceKey sourceKey_ = SourceKey::Run;
    bool continuation_ = false;
    bool hintsOn_ = false;
    int inputStart_ = 0;
    int running_ = 0;
    bool stopRequested_ = false;
    bool closeApproved_ = false;
    bool scrollPending_ = false;
    QEventLoop* waitLoop_ = nullptr;
};

}  // namespace zarn
