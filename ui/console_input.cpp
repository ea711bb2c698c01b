// console_input.cpp: what the console does with the user's keys, pasted text
// and the menu commands that write commands into the input line.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>

#include "interp/context.h"
#include "interp/messages.h"
#include "ui/console_text.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/syntax_hint_list.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

// Key_unknown is counted with the modifiers, so the waiting state and the completion reset both
// ignore it.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock ||
           key == Qt::Key_NumLock || key == Qt::Key_unknown;
}

// Where the input starts: just after the prompt of the last line.
int InputStart(const QTextDocument* doc) {
    // A block's length counts its line separator, so a length of 1 means an empty block with no
    // prompt, and input then starts at the block itself.
    const QTextBlock last = doc->lastBlock();
    return last.position() + (last.length() > 1 ? 1 : 0);
}

}  // namespace

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched != editor_) return PlacedWindow::eventFilter(watched, e);
    // ShortcutOverride comes before the key press; accepting it makes the key reach the editor as
    // a key press instead of firing a shortcut, so while waiting even shortcut keys reach
    // HandleWaitingKey.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // While a source run waits, every key is the user's answer; Ctrl+Q is the console's own.
        const bool stopKey = k->key() == Qt::Key_Q && k->modifiers() == Qt::ControlModifier;
        if (inputState_ == InputState::Waiting || stopKey) {
            e->accept();
            return true;
        }
        return false;
    }
    // HandleKey returns true to keep the key from the editor, and false to let QPlainTextEdit edit
    // as usual.
    if (e->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(e));
    return false;
}

// Only Return or Enter, Escape and Ctrl+C answer the wait, as Run, Skip and Stop; bare modifiers
// are swallowed silently, so pressing Ctrl before C does not beep.
bool ConsoleWindow::HandleWaitingKey(QKeyEvent* e) {
    const int key = e->key();
    if (IsModifierKey(key)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        sourceKey_ = SourceKey::Run;
    else if (key == Qt::Key_Escape)
        sourceKey_ = SourceKey::Skip;
    else if (key == Qt::Key_C && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
        sourceKey_ = SourceKey::Stop;
    else {
        QApplication::beep();
        return true;
    }
    // Answered: from here on keys are typing again.
    inputState_ = InputState::Ready;
    // sourceKey_ is set before the wait loop is quit, so it already holds the answer when the wait
    // ends; waitLoop_ may be null.
    if (waitLoop_) waitLoop_->quit();
    return true;
}

bool ConsoleWindow::HandleKey(QKeyEvent* e) {
    if (inputState_ == InputState::Waiting) return HandleWaitingKey(e);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Q only raises stopRequested_ and consumes the key; nothing is stopped here.
    if (key == Qt::Key_Q && mods == Qt::ControlModifier) {
        stopRequested_ = true;
        return true;
    }
    // A modifier pressed alone changes nothing the completion depends on.
    if (key != Qt::Key_Tab && !IsModifierKey(key)) syntaxHints_->ResetCompletion();
    QTextCursor c = editor_->textCursor();
    const QTextDocument* doc = editor_->document();
    const int lastStart = doc->lastBlock().position();
    // lastStart is where the prompt character sits and inputStart is one past it; the Left and
    // Backspace cases below use both.
    const int inputStart = InputStart(doc);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterLine();
        return true;
    case Qt::Key_Tab:
        if (hintsOn_ && mods == Qt::NoModifier) syntaxHints_->Complete();
        return true;
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // With a modifier these keys fall through to the editor's own handling.
        if (mods != Qt::NoModifier) break;
        // While a statement runs, the last line is its output, not an input.
        if (running_ == 0) Recall(key);
        // The key is consumed even when nothing is recalled.
        return true;
    case Qt::Key_Home: {
        if (mods & Qt::ControlModifier) break;
        const QTextBlock block = c.block();
        // Home skips the first character of whichever block the caret is in, not only the input
        // line; Shift keeps the anchor, so the selection grows.
        c.setPosition(block.position() + (block.length() > 1 ? 1 : 0),
                      (mods & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        editor_->setTextCursor(c);
        return true;
    }
    case Qt::Key_Left:
        // On the prompt or at the first input column Left is swallowed, so the caret never lands
        // on the prompt.
        if (c.position() >= lastStart && c.position() <= inputStart) return true;
        break;
    case Qt::Key_Backspace:
        // Without a selection this Backspace would delete the prompt or the line break before it;
        // a selection is narrowed by GuardPrompt instead.
        if (!c.hasSelection() && c.position() >= lastStart && c.position() <= inputStart) return true;
        break;
    default:
        break;
    }
    // Keys left to the editor first pass GuardPrompt, which may move the cursor so the edit lands
    // after the prompt.
    GuardPrompt(key, e->text());
    return false;
}

// An edit reaching the prompt of the input line (or the line break before it)
// is narrowed to the input, so the prompt stays.
void ConsoleWindow::GuardPrompt(int key, const QString& typed) {
    // Only keys that change text count: Backspace, Delete and a printable character; navigation
    // keys pass untouched.
    const bool edits = key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                       (!typed.isEmpty() && typed.at(0).isPrint());
    if (!edits) return;
    QTextCursor c = editor_->textCursor();
    const QTextDocument* doc = editor_->document();
    const int lastStart = doc->lastBlock().position();
    const int inputStart = InputStart(doc);
    const int s = c.selectionStart(), end = c.selectionEnd();
    // A bare caret reaches the prompt when it sits on it, or, for Delete, on the line break before
    // it; with the last block at 100, a caret at 99 reaches only for Delete, at 100 always, and at
    // 101 never.
    const bool reaches = c.hasSelection() ? end >= lastStart && s < inputStart
                                          : end >= lastStart - (key == Qt::Key_Delete ? 1 : 0) &&
                                                end < inputStart;
    if (!reaches) return;
    c.setPosition(inputStart);
    // A selection running past the prompt keeps just its input part, so the typed text replaces
    // only that.
    if (end > inputStart) c.setPosition(end, QTextCursor::KeepAnchor);
    editor_->setTextCursor(c);
}

void ConsoleWindow::EnterLine() {
    // mid(1) drops the first character of the caret's block, taken to be the prompt.
    const QString line = editor_->textCursor().block().text().mid(1);
    for (int panel = 0; panel < 3; ++panel) SetStatusText(panel, {});
    ExecuteLine(line);
    NewPrompt();
}

// The history keys replace the input; they also leave an open definition.
void ConsoleWindow::Recall(int key) {
    std::string recalled;
    bool found = false;
    switch (key) {
    case Qt::Key_Up: found = ctx_.history.Previous(recalled); break;
    case Qt::Key_Down: found = ctx_.history.Next(recalled); break;
    case Qt::Key_PageUp: found = ctx_.history.First(recalled); break;
    case Qt::Key_PageDown: found = ctx_.history.Last(recalled); break;
    default: break;
    }
    console_.AbandonDefinition();
    continuation_ = false;
    // When the history has nothing to give, the line is still cleared to a bare prompt.
    ReplaceLastLine(">" + (found ? FromL1(recalled) : QString()));
}

void ConsoleWindow::Paste(const QString& text) {
    if (inputState_ == InputState::Waiting) {
        QApplication::beep();
        return;
    }
    const QStringList lines = PasteLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Every line but the last is complete and run; the last is only typed in, and stops the
        // loop when empty: "a\nb" runs a and leaves b typed, "a\n" runs a and stops.
        const bool complete = i + 1 < lines.size();
        if (!complete && lines[i].isEmpty()) break;
        QTextCursor c = editor_->textCursor();
        if (c.block() == editor_->document()->lastBlock()) {
            if (c.position() < InputStart(editor_->document())) c.setPosition(InputStart(editor_->document()));
            c.insertText(lines[i], editor_->currentCharFormat());
            editor_->setTextCursor(c);
        } else {
            // With the caret off the input line, the line is appended as a new red command line
            // rather than typed at the caret.
            AppendLine(">" + lines[i], TextColour::Red);
        }
        if (!complete) break;
        // The whole input line is run, with any text typed before the paste; a line that fails
        // stops the rest of the paste.
        const bool ok = ExecuteLine(InputText());
        NewPrompt();
        if (!ok) break;
    }
    editor_->ensureCursorVisible();
}

// ---------------------------------------------------------------- menu commands

void ConsoleWindow::WriteCommand(const QString& function, const QString& path, int refusal) {
    const std::optional<QString> command = CommandWithPath(function, path);
    if (!command) {
        // Such a name would end the string literal early: nothing is written.
        ctx_.params.Set(ToL1(path));
        // The path goes into ctx_.params before the refusal message is built, and the message's CR
        // LF breaks become "\n" for the dialog.
        ShowMessage(this, FromL1(ctx_.Message(refusal)).replace("\r\n", "\n"));
        return;
    }
    // A bare prompt is overwritten with the command; while a run waits, or when the line holds
    // text, the command goes on a new line, so nothing typed is lost.
    if (inputState_ != InputState::Waiting && editor_->document()->lastBlock().text() == ">")
        ReplaceLastLine(*command);
    else
        AppendLine(*command, TextColour::Red);
    QTextCursor end(editor_->document());
    end.movePosition(QTextCursor::End);
    editor_->setTextCursor(end);
    // The caret moves to the end and takes the format found there, so what is typed next continues
    // the written command.
    editor_->setCurrentCharFormat(end.charFormat());
    FocusConsole();
}

void ConsoleWindow::OpenFile(const QString& path) {
    const QString function = FunctionForFile(path);
    if (function.isEmpty()) return;
    // The absolute path keeps the command correct whatever working directory is in force when it
    // runs.
    WriteCommand(function, QFileInfo(path).absoluteFilePath(), kMsgFileNotOpened);
}

void ConsoleWindow::SourceCode() {
    const QString f = AskOpenFile(this, DialogFilter(Info(3)));
    if (!f.isEmpty()) WriteCommand("source", f, kMsgFileNotOpened);
}

void ConsoleWindow::LoadWorkspace() {
    const QString f = AskOpenFile(this, DialogFilter(Info(4)));
    if (!f.isEmpty()) WriteCommand("load.workspace", f, kMsgFileNotOpened);
}

void ConsoleWindow::SaveWorkspace() {
    const QString f = AskSaveFile(this, DialogFilter(Info(4)), "zws");
    if (!f.isEmpty()) WriteCommand("save.workspace", f, kMsgCannotCreate);
}

void ConsoleWindow::SelectDirectory() {
    const QString d = AskDirectory(this, Info(5));
    if (!d.isEmpty()) WriteCommand("setwd", d, kMsgDirectoryInvalid);
}

void ConsoleWindow::SaveAs() {
    const QString f = AskSaveFile(this, DialogFilter(Info(14)), "txt");
    if (f.isEmpty()) return;
    if (!ConfirmOverwrite(this, ctx_.messages.info[kInfoOverwrite], f)) return;
    QSaveFile out(f);
    // toLatin1 turns characters beyond Latin-1 into '?'.
    QByteArray text = editor_->toPlainText().toLatin1();
    text += '\n';
    // QSaveFile replaces the target only on commit, so a write that fails part way leaves the old
    // file as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit()) return;
    ctx_.params.Set(ToL1(f));
    AppendLine(FromL1(ctx_.Message(kMsgCannotCreate)), TextColour::Black);
    NewPrompt();
}

void ConsoleWindow::Exit() {
    if (editor_->document()->lastBlock().text() == ">")
        ReplaceLastLine(">quit()");
    else
        AppendLine(">quit()", TextColour::Red);
    // The close may be refused; if the window still shows, a fresh prompt follows the echoed
    // quit().
    if (!window()->close() && window()->isVisible()) NewPrompt();
}

}  // namespace zarn
