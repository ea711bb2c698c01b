// dialogs.h: the file dialogs and message boxes the windows ask, behind hooks
// that the window tests replace (a modal dialog would wait for a user).
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace zarn {

enum class Answer { Yes, No, Cancel };

struct DialogHooks {
    // open: a file that exists; save: any name (with the default suffix added).
    std::function<QString(bool save, const QString& filter, const QString& suffix)> fileName;
    std::function<QString(const QString& title)> directory;
    std::function<Answer(const QString& text, bool withNo)> question;
    std::function<void(const QString& text)> message;
    // The answer typed into an input box; empty for Cancel.
    std::function<QString(const QString& title, const QString& prompt)> text;
};

// Empty hooks mean the real dialogs.
DialogHooks& TestDialogHooks();

// Empty text when the user cancelled.
QString AskOpenFile(QWidget* parent, const QString& filter);
QString AskSaveFile(QWidget* parent, const QString& filter, const QString& suffix);
QString AskDirectory(QWidget* parent, const QString& title);
// OK/Cancel (withNo false) or Yes/No/Cancel (withNo true); OK counts as Yes.
Answer AskQuestion(QWidget* parent, const QString& text, bool withNo);
// Before writing `path`: when it exists, asks `question` (a "%s" template,
// Latin-1) with the file's name, Yes/No/Cancel; true when the file may be written.
bool ConfirmOverwrite(QWidget* parent, const std::string& question, const QString& path);
void ShowMessage(QWidget* parent, const QString& text);
// A line typed into an input box; empty when the user cancelled.
QString AskText(QWidget* parent, const QString& title, const QString& prompt);

}  // namespace zarn
