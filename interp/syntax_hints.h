// syntax_hints.h: the display-free logic of the console's syntax hints: the
// name list with Tab completion, the word at the caret, bracket matching and
// the call hint of the function being typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

struct Context;

constexpr size_t kNoPos = std::string_view::npos;

// ".", digits, letters, "_", Ñ and ñ (Latin-1).
bool IsWordChar(char c);

struct WordSpan {
    size_t start = 0;
    size_t end = 0;      // one past the last character
    bool field = false;  // preceded by "$"
};
// The run of word characters around the caret (empty span at the caret if none).
WordSpan WordAt(std::string_view text, size_t caret);

// A replacement of [start, end) of the editor text, and where the caret goes.
struct TextEdit {
    size_t start = 0;
    size_t end = 0;
    std::string text;
    size_t caret = 0;
};

// The sorted, unique name list of SyntaxHintList and its completion state.
class SyntaxNames {
public:
    enum class NameKind : uint8_t { Function, Variable };  // drawn red / blue
    struct Entry {
        std::string text;  // a function's name followed by "()"
        NameKind kind = NameKind::Function;
    };

    // Each returns the index of the entry added or removed, -1 when nothing changed.
    int AddName(std::string_view text, NameKind kind);
    int RemoveName(std::string_view text);
    void RemoveVariables();
    const std::vector<Entry>& Entries() const { return entries_; }
    int Selected() const { return selected_; }

    // Selects the first entry beginning with the word at the caret (any case);
    // returns whether a selection exists afterwards.
    bool FollowCaret(std::string_view text, size_t caret);
    // Tab: the edit that inserts the selected entry (or the next one after a
    // completion); false when nothing is selected.
    bool Complete(std::string_view text, size_t caret, TextEdit& edit);
    // Double-click on entry index: inserted at the caret as a completion.
    bool Pick(int index, std::string_view text, size_t caret, TextEdit& edit);
    // Every key other than Tab.
    void ResetCompletion();

private:
    int FirstWithPrefix(std::string_view prefix) const;
    bool InsertSelected(size_t start, size_t end, TextEdit& edit);

    std::vector<Entry> entries_;
    int selected_ = -1;
    std::string lastWord_;
    bool lookedUp_ = false;
    bool completed_ = false;   // the last key was a completion
    size_t wordStart_ = 0;     // where the last completion was inserted
    size_t insertedSize_ = 0;  // its length
};

// The input with every character inside double quotes replaced by "*".
std::string MaskStrings(std::string_view input);

struct BracketMatch {
    size_t at = kNoPos;     // the bracket at the caret, kNoPos if none
    size_t match = kNoPos;  // its partner, kNoPos if unmatched
};
// Works on the masked input; round and square brackets are counted separately.
BracketMatch MatchBracket(std::string_view masked, size_t caret);

struct CallSite {
    std::string function;  // empty: the caret is not inside a call
    int argument = 0;      // 0-based
    std::string argumentName;
    bool operator==(const CallSite&) const = default;
};
// Scans back from the caret over the masked input to the unmatched "(".
CallSite FindCall(std::string_view masked, size_t caret);

struct HintText {
    std::string text;  // empty clears the panel
    size_t boldStart = kNoPos;
    size_t boldEnd = kNoPos;
};
// The panel's content for a call: CallHint without its markers, or the
// message for an unknown function or a parameter that does not fit.
HintText RenderCallHint(Context& ctx, const CallSite& call);

// Remembers the last call so that an unchanged hint is not redrawn.
class CallHintTracker {
public:
    // True when the panel must be redrawn with hint.
    bool Update(Context& ctx, std::string_view input, size_t caret, HintText& hint);
    void Reset() { last_ = {}; }

private:
    CallSite last_;
};

}  // namespace zarn
