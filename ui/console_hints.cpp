// console_hints.cpp: what the console does on each caret move while the
// syntax hints are on: the name list follows the word at the caret, brackets
// are matched and the call being typed is shown in the hint panel.
#include <QListView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

#include "ui/console_window.h"
#include "ui/syntax_hint_list.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

// A bracket and its match in blue; a bracket without one in green.
const QColor kMatchedColour(0, 0, 0xff);
const QColor kUnmatchedColour(0, 0x80, 0);

QTextEdit::ExtraSelection BracketMark(QPlainTextEdit* editor, int position, const QColor& colour) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(editor->document());
    mark.cursor.setPosition(position);
    mark.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    mark.format.setForeground(colour);
    mark.format.setFontWeight(QFont::Bold);
    return mark;
}

}  // namespace

void ConsoleWindow::CaretMoved() {
    const QTextCursor caret = editor_->textCursor();
    if (!hintsOn_ || caret.hasSelection()) return;
    syntaxHints_->FollowCaret();
    const QTextBlock last = editor_->document()->lastBlock();
    const int at = caret.position() - inputStart_;
    if (inputStart_ < last.position() || at < 0) {
        MarkBrackets({});
        hintTracker_.Reset();
        ShowCallHint({});
        return;
    }
    const std::string input = ToL1(last.text().mid(inputStart_ - last.position()));
    const std::string masked = MaskStrings(input);
    MarkBrackets(MatchBracket(masked, size_t(at)));
    HintText hint;
    if (hintTracker_.Update(ctx_, input, size_t(at), hint)) ShowCallHint(hint);
}

// Marks are drawn over the text, so clearing them leaves the input in its own colour.
void ConsoleWindow::MarkBrackets(const BracketMatch& m) {
    QList<QTextEdit::ExtraSelection> marks;
    if (m.at != kNoPos) {
        const bool matched = m.match != kNoPos;
        const QColor& colour = matched ? kMatchedColour : kUnmatchedColour;
        marks.append(BracketMark(editor_, inputStart_ + int(m.at), colour));
        if (matched) marks.append(BracketMark(editor_, inputStart_ + int(m.match), colour));
    }
    if (marks.isEmpty() && editor_->extraSelections().isEmpty()) return;
    editor_->setExtraSelections(marks);
}

void ConsoleWindow::ShowCallHint(const HintText& hint) {
    hintText_->clear();
    if (hint.text.empty()) return;
    auto part = [&hint](size_t from, size_t to) {
        return FromL1(hint.text.substr(from, to - from)).replace("\r\n", "\n");
    };
    QTextCursor c(hintText_->document());
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    if (hint.boldStart == kNoPos) {
        c.insertText(part(0, hint.text.size()), plain);
        return;
    }
    c.insertText(part(0, hint.boldStart), plain);
    c.insertText(part(hint.boldStart, hint.boldEnd), bold);
    c.insertText(part(hint.boldEnd, hint.text.size()), plain);
}

QString ConsoleWindow::HintPanelText() const {
    QString out;
    for (QTextBlock b = hintText_->document()->begin(); b.isValid(); b = b.next()) {
        if (b != hintText_->document()->begin()) out += '\n';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool isBold = f.charFormat().fontWeight() >= QFont::Bold;
            out += isBold ? "<b>" + f.text() + "</b>" : f.text();
        }
    }
    return out;
}

QList<int> ConsoleWindow::MarkedBrackets(bool matched) const {
    QList<int> at;
    const QColor& wanted = matched ? kMatchedColour : kUnmatchedColour;
    for (const QTextEdit::ExtraSelection& mark : editor_->extraSelections())
        if (mark.format.foreground().color() == wanted) at.append(mark.cursor.selectionStart() - inputStart_);
    return at;
}

}  // namespace zarn
