// syntax_hint_list.h: SyntaxHintList, the console's syntax hints: the sorted
// list of function and variable names beside the hint panel, kept current by
// the interpreter's tables, and the Tab completion of the word being typed.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "interp/syntax_hints.h"

class QListView;
class QModelIndex;
class QPlainTextEdit;

namespace zarn {

struct Context;
class NameListModel;

class SyntaxHintList : public QObject {
    Q_OBJECT
public:
    // Fills the list from the tables as they stand and follows them from then
    // on; `inputStart` gives where the console's input line begins.
    SyntaxHintList(Context& ctx, QPlainTextEdit* editor, QListView* list, std::function<int()> inputStart,
                QObject* parent = nullptr);
    ~SyntaxHintList() override;

    void AddName(const std::string& text, SyntaxNames::NameKind kind);
    void RemoveName(const std::string& text);
    void RemoveVariables();

    // Selects the entry for the word at the caret; false when none fits.
    bool FollowCaret();
    // Tab: replaces the word at the caret by the selected entry, or by the
    // next one after a completion; false when nothing is selected.
    bool Complete();
    // Every key other than Tab.
    void ResetCompletion();

    const SyntaxNames& names() const { return names_; }

private:
    // The input line and the caret in it; false when the caret is elsewhere.
    bool CaretInInput(std::string& input, size_t& caret) const;
    void Apply(const TextEdit& edit);
    void ShowSelection();
    void Pick(const QModelIndex& index);
    void Detach();

    Context& ctx_;
    QPlainTextEdit* editor_;
    QListView* list_;
    std::function<int()> inputStart_;
    SyntaxNames names_;
    std::unique_ptr<NameListModel> model_;
};

}  // namespace zarn
