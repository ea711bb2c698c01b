// syntax_hint_list.cpp: the name list of the syntax hints and its completion.
#include "ui/syntax_hint_list.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/variable_table.h"
#include "ui/ui_text.h"

namespace zarn {

// The list as the view shows it: functions in red, variables in blue.
class NameListModel : public QAbstractListModel {
public:
    // Keeps only a reference to names_, which SyntaxHintList declares before model_, so it exists
    // when the model is made; the model never changes the names itself, and the owner reports each
    // row it changed.
    explicit NameListModel(const SyntaxNames& names) : names_(names) {}

    // The list is flat: a valid parent asks for children, and there are none.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(names_.Entries().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // A row beyond the entries (a view asking before it learnt of a removal) yields an empty
        // value.
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        const SyntaxNames::Entry& e = names_.Entries()[size_t(index.row())];
        if (role == Qt::DisplayRole) return FromL1(e.text);
        if (role == Qt::ForegroundRole)
            return e.kind == SyntaxNames::NameKind::Function ? QColor(Qt::red) : QColor(Qt::blue);
        return {};
    }

    // Tells the views about one row at `row`, which names_ has reported as its place.
    void Inserted(int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void Removed(int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    }
    // Runs a change of many names between reset signals, so the views rebuild the whole list
    // instead of following single rows.
    void Reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    const SyntaxNames& names_;
};

SyntaxHintList::SyntaxHintList(Context& ctx, QPlainTextEdit* editor, QListView* list,
                         std::function<int()> inputStart, QObject* parent)
    : QObject(parent),
      ctx_(ctx),
      editor_(editor),
      list_(list),
      inputStart_(std::move(inputStart)),
      model_(std::make_unique<NameListModel>(names_)) {
    // The first fill: functions get "()" appended so they read as calls; variables keep their bare
    // names.
    model_->Reset([this] {
        for (const FunctionEntry* f : ctx_.functions->Entries())
            names_.AddName(f->name + "()", SyntaxNames::NameKind::Function);
        for (const VariableTable::Entry& v : ctx_.globals->Listing())
            names_.AddName(v.name, SyntaxNames::NameKind::Variable);
    });
    list_->setModel(model_.get());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click inserts the entry at the caret (see Pick).
    connect(list_, &QListView::doubleClicked, this, &SyntaxHintList::Pick);

    FunctionTable& functions = *ctx_.functions;
    // From here on the tables report every name added or removed; the callbacks capture this,
    // which is why the destructor detaches them.
    functions.onNameAdded = [this](const std::string& t) { AddName(t, SyntaxNames::NameKind::Function); };
    functions.onNameRemoved = [this](const std::string& t) { RemoveName(t); };
    VariableTable& globals = *ctx_.globals;
    globals.onNameAdded = [this](const std::string& t) { AddName(t, SyntaxNames::NameKind::Variable); };
    globals.onNameRemoved = [this](const std::string& t) { RemoveName(t); };
    // Clearing the globals drops all variable entries in one reset rather than row by row.
    globals.onCleared = [this] { RemoveVariables(); };
}

SyntaxHintList::~SyntaxHintList() {
    // Detached first so the tables cannot call into an object being destroyed.
    Detach();
    // The model dies with this object while the view may outlive it, so the view lets go of it
    // here.
    list_->setModel(nullptr);
}

void SyntaxHintList::Detach() {
    ctx_.functions->onNameAdded = nullptr;
    ctx_.functions->onNameRemoved = nullptr;
    ctx_.globals->onNameAdded = nullptr;
    ctx_.globals->onNameRemoved = nullptr;
    ctx_.globals->onCleared = nullptr;
}

void SyntaxHintList::AddName(const std::string& text, SyntaxNames::NameKind kind) {
    const int row = names_.AddName(text, kind);
    // A negative row means no row was added; the selection is shown again either way, since rows
    // may have shifted.
    if (row >= 0) model_->Inserted(row);
    ShowSelection();
}

void SyntaxHintList::RemoveName(const std::string& text) {
    const int row = names_.RemoveName(text);
    if (row >= 0) model_->Removed(row);
    ShowSelection();
}

void SyntaxHintList::RemoveVariables() {
    model_->Reset([this] { names_.RemoveVariables(); });
    ShowSelection();
}

bool SyntaxHintList::CaretInInput(std::string& input, size_t& caret) const {
    const int start = inputStart_();
    const int at = editor_->textCursor().position();
    const QTextBlock last = editor_->document()->lastBlock();
    // The input must start inside the last block: a caret before the input, or an input that
    // starts on an earlier line, gives false.
    if (at < start || start < last.position()) return false;
    // Example: last block at 100, input start 104, caret at 110: input is the block text from
    // column 4, caret 6.
    input = ToL1(last.text().mid(start - last.position()));
    caret = size_t(at - start);
    return caret <= input.size();
}

bool SyntaxHintList::FollowCaret() {
    std::string input;
    size_t caret = 0;
    // With the caret outside the input, the completion state is dropped and the list shows no
    // selection.
    if (!CaretInInput(input, caret)) {
        names_.ResetCompletion();
        ShowSelection();
        return false;
    }
    const bool found = names_.FollowCaret(input, caret);
    ShowSelection();
    return found;
}

bool SyntaxHintList::Complete() {
    std::string input;
    size_t caret = 0;
    TextEdit edit;
    if (!CaretInInput(input, caret) || !names_.Complete(input, caret, edit)) return false;
    Apply(edit);
    return true;
}

void SyntaxHintList::Pick(const QModelIndex& index) {
    std::string input;
    size_t caret = 0;
    // With the caret elsewhere, it moves to the document's end, which is where the input line
    // ends, and the test runs again.
    if (!CaretInInput(input, caret)) {
        // Inserted where typing goes on: the end of the input line.
        QTextCursor end = editor_->textCursor();
        end.movePosition(QTextCursor::End);
        editor_->setTextCursor(end);
        // Still outside: the input does not start in the last block, so nothing is inserted.
        if (!CaretInInput(input, caret)) return;
    }
    TextEdit edit;
    if (!names_.Pick(index.row(), input, caret, edit)) return;
    Apply(edit);
    // Focus returns to the editor so typing goes on after the click.
    editor_->setFocus();
}

void SyntaxHintList::ResetCompletion() {
    names_.ResetCompletion();
    ShowSelection();
}

// The edit is inserted in the input's colour; the caret then moves, which
// makes the list follow it again.
void SyntaxHintList::Apply(const TextEdit& edit) {
    // The edit's offsets count from the input start. Example: start 104, edit 2..5 replaces
    // document positions 106..109, and the caret goes to 104 plus edit.caret.
    const int start = inputStart_();
    QTextCursor c = editor_->textCursor();
    const QTextCharFormat format = editor_->currentCharFormat();
    c.setPosition(start + int(edit.start));
    c.setPosition(start + int(edit.end), QTextCursor::KeepAnchor);
    c.insertText(FromL1(edit.text), format);
    c.setPosition(start + int(edit.caret));
    editor_->setTextCursor(c);
    ShowSelection();
}

void SyntaxHintList::ShowSelection() {
    const int row = names_.Selected();
    // No entry fits: both the selection and the current index are cleared so nothing stays
    // highlighted.
    if (row < 0) {
        list_->clearSelection();
        list_->setCurrentIndex({});
        return;
    }
    const QModelIndex index = model_->index(row);
    list_->setCurrentIndex(index);
    // The chosen entry is scrolled to the top of the view.
    list_->scrollTo(index, QAbstractItemView::PositionAtTop);
}

}  // namespace zarn
