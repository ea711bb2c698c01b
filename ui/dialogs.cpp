// dialogs.cpp: file dialogs and message boxes, or the tests' replacements.
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "interp/messages.h"
#include "ui/ui_text.h"

namespace zarn {

// A function-local static: one hooks object for the process, built on first use. Each Ask function
// checks its own hook and uses the real dialog only when that hook is empty.
DialogHooks& TestDialogHooks() {
    static DialogHooks hooks;
    return hooks;
}

QString AskOpenFile(QWidget* parent, const QString& filter) {
    // The hook gets save as false and an empty suffix.
    if (auto& h = TestDialogHooks().fileName) return h(false, filter, {});
    return QFileDialog::getOpenFileName(parent, {}, QDir::currentPath(), filter);
}

// Returns empty when the dialog is cancelled or returns no file. Qt adds the default suffix when
// the typed name has none.
QString AskSaveFile(QWidget* parent, const QString& filter, const QString& suffix) {
    if (auto& h = TestDialogHooks().fileName) return h(true, filter, suffix);
    // Overwriting is asked by the caller, in the program's own words.
    QFileDialog dialog(parent, {}, QDir::currentPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString AskDirectory(QWidget* parent, const QString& title) {
    if (auto& h = TestDialogHooks().directory) return h(title);
    return QFileDialog::getExistingDirectory(parent, title, QDir::currentPath());
}

Answer AskQuestion(QWidget* parent, const QString& text, bool withNo) {
    if (auto& h = TestDialogHooks().question) return h(text, withNo);
    // withNo false gives OK and Cancel, and OK maps to Yes. Cancel, or closing the box, falls to
    // the default case and gives Cancel.
    const auto buttons = withNo ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                : QMessageBox::Ok | QMessageBox::Cancel;
    switch (QMessageBox::question(parent, "Zarn", text, buttons)) {
    case QMessageBox::Yes:
    case QMessageBox::Ok: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool ConfirmOverwrite(QWidget* parent, const std::string& question, const QString& path) {
    // A file that does not exist may be written without asking.
    if (!QFileInfo::exists(path)) return true;
    // Only the file name, not its directory, fills the question. No and Cancel both refuse.
    const std::string text = FormatText(question, {ToL1(QFileInfo(path).fileName())});
    return AskQuestion(parent, FromL1(text), true) == Answer::Yes;
}

void ShowMessage(QWidget* parent, const QString& text) {
    if (auto& h = TestDialogHooks().message) return h(text);
    QMessageBox::information(parent, "Zarn", text);
}

QString AskText(QWidget* parent, const QString& title, const QString& prompt) {
    if (auto& h = TestDialogHooks().text) return h(title, prompt);
    return QInputDialog::getText(parent, title, prompt);
}

}  // namespace zarn
