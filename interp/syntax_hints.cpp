// syntax_hints.cpp: name list, completion, bracket matching and call hints.
#include "interp/syntax_hints.h"

#include <algorithm>

#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/messages.h"

namespace zarn {
namespace {

constexpr unsigned char kUpperEnye = 0xD1;
constexpr unsigned char kLowerEnye = 0xF1;

bool IsLetterOrDigit(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == kUpperEnye || c == kLowerEnye;
}

bool IsNameChar(char c) { return c == '.' || IsLetterOrDigit(c); }

// Latin-1 case folding for the list order and the prefix look-up.
unsigned char Fold(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// Compares folded bytes; when one text is a prefix of the other, the shorter sorts first, so ab
// comes before Abc.
int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i])) return Fold(a[i]) < Fold(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Case-insensitive first and byte order only on ties, so Abc and abc stay distinct entries, which
// the exact look-ups need.
bool ListOrder(std::string_view a, std::string_view b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "name = value" at the start of an argument gives name; "==" is no naming.
std::string ArgumentName(std::string_view arg) {
    // ' n = 3' gives n; 'n == 3', '3' and 'a + b = 1' give an empty string, since the first
    // non-blank after the first word must be a single '='.
    size_t i = 0;
    while (i < arg.size() && IsBlank(arg[i])) ++i;
    const size_t start = i;
    while (i < arg.size() && IsWordChar(arg[i])) ++i;
    const size_t end = i;
    while (i < arg.size() && IsBlank(arg[i])) ++i;
    if (end == start || i >= arg.size() || arg[i] != '=') return {};
    if (i + 1 < arg.size() && arg[i + 1] == '=') return {};
    return std::string(arg.substr(start, end - start));
}

}  // namespace

bool IsWordChar(char c) { return c == '_' || IsNameChar(c); }

WordSpan WordAt(std::string_view text, size_t caret) {
    // Clamps the caret, then widens both ways over word characters: in x$ab with the caret at 4,
    // the word spans 2..4 and field is set.
    WordSpan w;
    caret = std::min(caret, text.size());
    w.start = caret;
    while (w.start > 0 && IsWordChar(text[w.start - 1])) --w.start;
    w.end = caret;
    while (w.end < text.size() && IsWordChar(text[w.end])) ++w.end;
    w.field = w.start > 0 && text[w.start - 1] == '$';
    return w;
}

// ------------------------------------------------------------- name list

int SyntaxNames::AddName(std::string_view text, NameKind kind) {
    // A binary search in ListOrder keeps the entries sorted; an exact duplicate returns -1 and
    // changes nothing, otherwise the new index is returned.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), text,
                               [](const Entry& e, std::string_view t) { return ListOrder(e.text, t); });
    if (it != entries_.end() && it->text == text) return -1;
    it = entries_.insert(it, Entry{std::string(text), kind});
    // Any change shifts the indexes, so the completion state is dropped.
    ResetCompletion();
    return int(it - entries_.begin());
}

int SyntaxNames::RemoveName(std::string_view text) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), text,
                               [](const Entry& e, std::string_view t) { return ListOrder(e.text, t); });
    if (it == entries_.end() || it->text != text) return -1;
    const int index = int(it - entries_.begin());
    entries_.erase(it);
    ResetCompletion();
    return index;
}

void SyntaxNames::RemoveVariables() {
    std::erase_if(entries_, [](const Entry& e) { return e.kind == NameKind::Variable; });
    ResetCompletion();
}

int SyntaxNames::FirstWithPrefix(std::string_view prefix) const {
    // Case-insensitive order keeps every entry with the prefix together.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), prefix,
                               [](const Entry& e, std::string_view p) { return CompareNoCase(e.text, p) < 0; });
    // ListOrder refines this comparison, so this is the first entry not below the prefix: for
    // Mean, median, min and prefix me it is Mean at 0.
    if (it == entries_.end() || !StartsWithNoCase(it->text, prefix)) return -1;
    return int(it - entries_.begin());
}

bool SyntaxNames::FollowCaret(std::string_view text, size_t caret) {
    if (completed_) return selected_ >= 0;  // Tab cycles from the entry inserted last
    // The look-up runs again only when the word under the caret changes; an empty word selects
    // nothing.
    const WordSpan w = WordAt(text, caret);
    const std::string_view word = text.substr(w.start, w.end - w.start);
    if (!lookedUp_ || word != lastWord_) {
        lastWord_ = std::string(word);
        lookedUp_ = true;
        selected_ = word.empty() ? -1 : FirstWithPrefix(word);
    }
    return selected_ >= 0;
}

bool SyntaxNames::InsertSelected(size_t start, size_t end, TextEdit& edit) {
    const Entry& e = entries_[selected_];
    edit = {start, end, e.text, start + e.text.size()};
    // For a function entry ending in ')', such as mean(), the caret lands before the ')'.
    if (e.kind == NameKind::Function && e.text.ends_with(')')) --edit.caret;
    completed_ = true;
    // The start and length are kept so that the next Tab replaces exactly this insertion.
    wordStart_ = start;
    insertedSize_ = e.text.size();
    return true;
}

bool SyntaxNames::Complete(std::string_view text, size_t caret, TextEdit& edit) {
    if (entries_.empty()) return false;
    // After a completion, each Tab moves to the next entry, wrapping to 0, and replaces the
    // previous insertion while it still fits within the text.
    if (completed_ && wordStart_ + insertedSize_ <= text.size()) {
        selected_ = selected_ < 0 ? 0 : (selected_ + 1) % int(entries_.size());
        return InsertSelected(wordStart_, wordStart_ + insertedSize_, edit);
    }
    if (selected_ < 0 || selected_ >= int(entries_.size())) return false;
    const WordSpan w = WordAt(text, caret);
    return InsertSelected(w.start, w.end, edit);
}

bool SyntaxNames::Pick(int index, std::string_view text, size_t caret, TextEdit& edit) {
    if (index < 0 || index >= int(entries_.size())) return false;
    selected_ = index;
    caret = std::min(caret, text.size());
    // Inserts at the clamped caret without replacing the word there.
    return InsertSelected(caret, caret, edit);
}

void SyntaxNames::ResetCompletion() {
    completed_ = false;
    wordStart_ = insertedSize_ = 0;
    selected_ = -1;
    lastWord_.clear();
    lookedUp_ = false;
}

// ------------------------------------------------------------- brackets

std::string MaskStrings(std::string_view input) {
    // Quotes stay and everything between them becomes '*', keeping the length so positions still
    // match; an unclosed quote masks to the end.
    std::string out(input);
    bool inside = false;
    for (char& c : out) {
        if (c == '"') inside = !inside;
        else if (inside) c = '*';
    }
    return out;
}

BracketMatch MatchBracket(std::string_view masked, size_t caret) {
    BracketMatch m;
    if (caret >= masked.size()) return m;
    const char c = masked[caret];
    // Counts only the caret's bracket type, forward from an opener or backward from a closer;
    // match stays unset when unbalanced. In f(a[1]), caret 1 matches 6.
    const bool forward = c == '(' || c == '[';
    if (!forward && c != ')' && c != ']') return m;
    m.at = caret;
    const char open = c == '(' || c == ')' ? '(' : '[';
    const char close = open == '(' ? ')' : ']';
    int depth = 0;
    if (forward) {
        for (size_t i = caret; i < masked.size(); ++i) {
            depth += masked[i] == open ? 1 : masked[i] == close ? -1 : 0;
            if (depth == 0) return m.match = i, m;
        }
    } else {
        for (size_t i = caret + 1; i-- > 0;) {
            depth += masked[i] == close ? 1 : masked[i] == open ? -1 : 0;
            if (depth == 0) return m.match = i, m;
        }
    }
    return m;
}

// ------------------------------------------------------------- call hint

CallSite FindCall(std::string_view masked, size_t caret) {
    CallSite call;
    caret = std::min(caret, masked.size());
    int round = 0, square = 0, commas = 0;
    size_t argStart = kNoPos;  // just after the comma that opens the current argument
    // Counted closers skip balanced inner groups, and top-level commas count the argument: for
    // f(a, g(b), c with the caret at the end, the result is argument 2 of f.
    for (size_t i = caret; i-- > 0;) {
        const char c = masked[i];
        if (c == ')') ++round;
        else if (c == ']') ++square;
        else if (c == '[') {
            if (square > 0) {
                --square;
            } else if (round == 0) {
                // Everything after it was inside an index, not an argument.
                commas = 0;
                // For f(x[1, 2 this makes the caret's place argument 0 of f.
                argStart = kNoPos;
            }
        } else if (c == '(') {
            if (round > 0) {
                --round;
                continue;
            }
            size_t nameStart = i;
            while (nameStart > 0 && IsNameChar(masked[nameStart - 1])) --nameStart;
            // The search stops here rather than looking further out, so no call is reported.
            if (nameStart == i) return {};  // a grouping bracket, not a call
            call.function = std::string(masked.substr(nameStart, i - nameStart));
            call.argument = commas;
            // argStart holds the comma nearest the caret, since only the first comma met sets it;
            // with none, the text starts after '('.
            const size_t from = argStart == kNoPos ? i + 1 : argStart;
            call.argumentName = ArgumentName(masked.substr(from, caret - from));
            return call;
        } else if (c == ',' && round == 0 && square == 0) {
            if (argStart == kNoPos) argStart = i + 1;
            ++commas;
        }
    }
    return {};
}

HintText RenderCallHint(Context& ctx, const CallSite& call) {
    HintText hint;
    if (call.function.empty()) return hint;
    std::string raw;
    using Result = FunctionTable::CallHintResult;
    // The table writes the hint into raw; an unknown function gets info message 6 with its name
    // instead.
    const Result result = ctx.functions->CallHint(call.function, call.argument, call.argumentName, raw);
    if (result == Result::UnknownFunction) {
        hint.text = FormatText(ctx.messages.info[6], {call.function});
        return hint;
    }
    const size_t b = raw.find("<b>");
    const size_t n = b == std::string::npos ? b : raw.find("<n>", b);
    if (n != std::string::npos) {
        // The later marker is erased first so that b stays valid, and n - 3 allows for the removed
        // <b>: f(<b>x<n>, y) becomes f(x, y) with bold 2..3.
        raw.erase(n, 3);
        raw.erase(b, 3);
        hint.boldStart = b;
        hint.boldEnd = n - 3;
    }
    // The position of the marked parameter after ")" is for the table's
    // callers, not for the reader of the panel.
    const size_t close = raw.rfind(')');
    // Cut only when something follows the last ')' and it is all spaces, '-' and digits: f(x, y) 2
    // becomes f(x, y).
    if (close != std::string::npos && close + 1 < raw.size() &&
        raw.find_first_not_of(" -0123456789", close + 1) == std::string::npos)
        raw.erase(close + 1);
    hint.text = std::move(raw);
    if (result == Result::NothingMarked) hint.text += "\r\n" + ctx.messages.info[7];
    return hint;
}

bool CallHintTracker::Update(Context& ctx, std::string_view input, size_t caret, HintText& hint) {
    CallSite call = FindCall(MaskStrings(input), caret);
    // Outside any call, FindCall gives an empty site, which renders an empty hint; an unchanged
    // site returns false and leaves hint untouched.
    if (call == last_) return false;
    last_ = std::move(call);
    hint = RenderCallHint(ctx, last_);
    return true;
}

}  // namespace zarn
