// syntax_hints_test.cpp: name list and Tab completion, word at the caret,
// bracket matching and the call hint of the function being typed.
#include "interp/syntax_hints.h"
#include "tests/test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/context.h"
#include "interp/function_table.h"
#include "interp/messages.h"

namespace zarn {
namespace {

// Flattens the entries into "text/f" or "text/v" strings, so one vector comparison checks both the
// order and the kind of every name; a Function entry "seq()" becomes "seq()/f".
std::vector<std::string> Texts(const SyntaxNames& names) {
    std::vector<std::string> out;
    for (const auto& e : names.Entries()) out.push_back(e.text + (e.kind == SyntaxNames::NameKind::Function ? "/f" : "/v"));
    return out;
}

TEST(SyntaxNames, SortedUniqueAndVariablesRemovable) {
    SyntaxNames names;
    // "seq()" is added twice, and the list below holds it once.
    for (const char* f : {"set.seed()", "seq()", "rm.all()", "rm()", "Sum()", "seq()"})
        names.AddName(f, SyntaxNames::NameKind::Function);
    names.AddName("x1", SyntaxNames::NameKind::Variable);
    names.AddName("sE", SyntaxNames::NameKind::Variable);
    // The expected order compares letters without regard to case: "sE" falls between "rm.all()"
    // and "seq()", and "Sum()" comes after "set.seed()". "rm()" precedes "rm.all()" because "("
    // sorts before ".".
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"rm()/f", "rm.all()/f", "sE/v", "seq()/f",
                                                      "set.seed()/f", "Sum()/f", "x1/v"}));
    // Removing an existing variable drops one entry; removing a name that is not listed changes
    // nothing, so seven entries become six.
    names.RemoveName("x1");
    names.RemoveName("absent");
    EXPECT_EQ(names.Entries().size(), 6u);
    // RemoveVariables drops only the Variable entries and leaves every function in its sorted
    // place.
    names.RemoveVariables();
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"rm()/f", "rm.all()/f", "seq()/f",
                                                      "set.seed()/f", "Sum()/f"}));
}

TEST(SyntaxNames, FollowsTheTablesOfTheInterpreter) {
    TestContext ctx;
    SyntaxNames names;
    // The function table reports additions and removals through these hooks; the list follows the
    // table only as long as both are set.
    ctx.functions->onNameAdded = [&](const std::string& t) { names.AddName(t, SyntaxNames::NameKind::Function); };
    ctx.functions->onNameRemoved = [&](const std::string& t) { names.RemoveName(t); };
    ASSERT_TRUE(ctx.functions->Register("myfun", Kind::Matrix, {}, "mine", false));
    // AddName stores its text as given, so the entry "myfun()" shows that the table passes the
    // name with its brackets.
    EXPECT_EQ(Texts(names), std::vector<std::string>{"myfun()/f"});
    ctx.functions->Unregister("myfun");
    // Unregistering through the table removes the entry again through onNameRemoved.
    EXPECT_TRUE(names.Entries().empty());
}

TEST(SyntaxNames, TabCompletesAndCycles) {
    SyntaxNames names;
    for (const char* f : {"seq()", "set.seed()", "sum()"}) names.AddName(f, SyntaxNames::NameKind::Function);
    names.AddName("sE", SyntaxNames::NameKind::Variable);
    std::string text = "x <- SE";
    TextEdit edit;
    // Complete needs an entry chosen by FollowCaret first, so the first Tab on a fresh list fails.
    EXPECT_FALSE(names.Complete(text, text.size(), edit)) << "nothing selected yet";
    // The word "SE" at the caret selects the entry "sE" even though its case differs.
    ASSERT_TRUE(names.FollowCaret(text, text.size()));
    std::vector<std::string> shown;
    size_t caret = text.size();
    // Each pass applies the edit as an editor would: replace start..end with text, then move the
    // caret to edit.caret.
    for (int tab = 0; tab < 5; ++tab) {
        ASSERT_TRUE(names.Complete(text, caret, edit));
        text.replace(edit.start, edit.end - edit.start, edit.text);
        caret = edit.caret;
        // Following the caret after the completion's own insertion must not restart the cycle; the
        // next Tab still moves on to the following entry.
        names.FollowCaret(text, caret);  // the caret move after the insertion
        shown.push_back(text + "|" + std::to_string(caret));
    }
    // Cycles through the whole list; a function leaves the caret before ")".
    EXPECT_EQ(shown, (std::vector<std::string>{"x <- sE|7", "x <- seq()|9", "x <- set.seed()|14",
                                               "x <- sum()|9", "x <- sE|7"}));
    // After a reset no entry is selected, which Selected reports as -1.
    names.ResetCompletion();
    EXPECT_EQ(names.Selected(), -1);
    text = "zz";
    // "zz" matches no entry, so neither following nor completing succeeds.
    EXPECT_FALSE(names.FollowCaret(text, 2));
    EXPECT_FALSE(names.Complete(text, 2, edit));
}

TEST(SyntaxNames, DoubleClickInsertsAtTheCaret) {
    SyntaxNames names;
    names.AddName("seq()", SyntaxNames::NameKind::Function);
    TextEdit edit;
    // Pick inserts entry 0 at caret 5 without replacing anything, so start and end are both 5; the
    // caret lands at 5 + 4 = 9, before the ")" of "seq()".
    ASSERT_TRUE(names.Pick(0, "a <- ", 5, edit));
    EXPECT_EQ(edit.start, 5u);
    EXPECT_EQ(edit.end, 5u);
    EXPECT_EQ(edit.text, "seq()");
    EXPECT_EQ(edit.caret, 9u);
    // Index 1 lies past the only entry, so Pick refuses it.
    EXPECT_FALSE(names.Pick(1, "a <- ", 5, edit));
}

TEST(SyntaxWord, AtTheCaret) {
    struct Case {
        std::string text;
        size_t caret, start, end;
        bool field;
    };
    // Dots, underscores and digits belong to a word: a caret at 5, 8 or 13 in "my.var_1" finds
    // 5..13. After "$" the word is a field. A caret on a space gives the empty span 2..2, the
    // Latin-1 letters 0xD1 and 0xF1 count as word characters, and a caret past the end still finds
    // the word ending there.
    const Case cases[] = {
        {"x <- my.var_1 + 2", 8, 5, 13, false},
        {"x <- my.var_1 + 2", 5, 5, 13, false},
        {"x <- my.var_1 + 2", 13, 5, 13, false},
        {"l$campo", 7, 2, 7, true},
        {"a + b", 2, 2, 2, false},
        {"\xD1u\xF1o", 1, 0, 4, false},
        {"abc", 99, 0, 3, false},
    };
    for (const Case& c : cases) {
        const WordSpan w = WordAt(c.text, c.caret);
        EXPECT_EQ(w.start, c.start) << c.text << " @" << c.caret;
        EXPECT_EQ(w.end, c.end) << c.text << " @" << c.caret;
        EXPECT_EQ(w.field, c.field) << c.text << " @" << c.caret;
    }
}

TEST(SyntaxBrackets, MatchOutsideStrings) {
    struct Case {
        std::string input;
        size_t caret, at, match;
    };
    // "at" is the bracket found for the caret, here the character at the caret index, and "match"
    // is its partner. In "f(a[1], (b))" caret 1 pairs "(" with the last ")" at 11, and caret 3
    // pairs "[" with "]" at 5. An unpaired ")" reports kNoPos as its match, and text without
    // brackets reports kNoPos for both.
    const Case cases[] = {
        {"f(a[1], (b))", 1, 1, 11},
        {"f(a[1], (b))", 11, 11, 1},
        {"f(a[1], (b))", 3, 3, 5},
        {"f(a[1], (b))", 5, 5, 3},
        {"f(a[(1)])", 3, 3, 7},           // round brackets inside do not count
        {"f(\")\", x", 1, 1, kNoPos},      // the ")" in the literal is no partner
        {"paste(\"(\")", 9, 9, 5},
        {"x)", 1, 1, kNoPos},
        {"abc", 1, kNoPos, kNoPos},
        {"abc", 3, kNoPos, kNoPos},
    };
    for (const Case& c : cases) {
        // Strings are masked first, so the quoted "(" and ")" in the cases take no part in
        // matching.
        const BracketMatch m = MatchBracket(MaskStrings(c.input), c.caret);
        EXPECT_EQ(m.at, c.at) << c.input << " @" << c.caret;
        EXPECT_EQ(m.match, c.match) << c.input << " @" << c.caret;
    }
}

TEST(SyntaxCall, FindsFunctionArgumentAndName) {
    struct Case {
        std::string input;
        CallSite call;
    };
    // The argument index counts commas of the innermost call still open, and only at its own
    // depth. A call closed before the caret ("max(1, 2)") or an index "m[1, 2]" adds nothing, and
    // an unclosed "max(1, 2" becomes the call itself. "from == 1" is a comparison, not a named
    // argument. A closed call, a bracket with no name before it, and text without a call all give
    // an empty CallSite.
    const Case cases[] = {
        {"seq(1, by = 2", {"seq", 1, "by"}},
        {"seq(1, 2", {"seq", 1, ""}},
        {"x <- seq(", {"seq", 0, ""}},
        {"seq(max(1, 2), ", {"seq", 1, ""}},
        {"seq(max(1, 2", {"max", 1, ""}},
        {"seq(m[1, 2], 3", {"seq", 1, ""}},
        {"seq(1, m[1, 2", {"seq", 1, ""}},
        {"seq(\"a,b(\", ", {"seq", 1, ""}},
        {"seq(from == 1", {"seq", 0, ""}},
        {"set.seed(se", {"set.seed", 0, ""}},
        {"seq(1, 2)", {}},
        {"(1, 2", {}},
        {"x <- 5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCall(MaskStrings(c.input), c.input.size()), c.call) << c.input;
}

TEST(SyntaxCall, HintBoldsTheCurrentParameter) {
    TestContext ctx;
    // FindCall receives the raw text here; it holds no string, so masking would change nothing.
    HintText h = RenderCallHint(ctx, FindCall("seq(1, by = 2", 13));
    // boldStart..boldEnd marks the parameter of the current argument, "by" for argument 1 named
    // "by".
    ASSERT_NE(h.boldStart, kNoPos);
    // The default's wording belongs to the function table.
    EXPECT_TRUE(h.text.substr(h.boldStart, h.boldEnd - h.boldStart).starts_with("by= 1"));
    // Only ")" follows the bold part, so "by" is the last parameter listed.
    EXPECT_EQ(h.text.substr(h.boldEnd), ")");
    EXPECT_EQ(h.text.find("<b>"), std::string::npos);
    EXPECT_EQ(h.text.find("<n>"), std::string::npos);
    // The hint opens with the function's description, then CRLF and the parameter list.
    EXPECT_TRUE(h.text.starts_with("Generate regular sequences\r\nfunction ( from, to, by= 1"));

    h = RenderCallHint(ctx, {"nosuch", 0, ""});
    EXPECT_EQ(h.text, "Function [ nosuch ] does not exist");
    EXPECT_EQ(h.boldStart, kNoPos);

    // Argument 5 lies past the three parameters of seq, so nothing is bold; the default appears as
    // "by= 1.000000" and the hint ends with the "Incorrect parameter" message on its own line.
    h = RenderCallHint(ctx, {"seq", 5, ""});
    EXPECT_EQ(h.boldStart, kNoPos);
    EXPECT_NE(h.text.find("by= 1.000000)\r\n"), std::string::npos) << h.text;
    EXPECT_TRUE(h.text.ends_with("\r\n" + ctx.messages.info[7]));
    EXPECT_EQ(ctx.messages.info[7], "Incorrect parameter");

    // An empty CallSite gives no hint text at all.
    EXPECT_TRUE(RenderCallHint(ctx, {}).text.empty());
}

TEST(SyntaxCall, UnchangedHintIsNotRedrawn) {
    TestContext ctx;
    CallHintTracker tracker;
    HintText h;
    // Update returns true only when the panel must be redrawn: text with no call has nothing to
    // show.
    EXPECT_FALSE(tracker.Update(ctx, "x <- 1", 6, h));
    EXPECT_TRUE(tracker.Update(ctx, "seq(1", 5, h));
    // Still argument 0 of seq, so the hint is the same and is not redrawn.
    EXPECT_FALSE(tracker.Update(ctx, "seq(12", 6, h));
    // The comma moves to argument 1, and the bold parameter changes.
    EXPECT_TRUE(tracker.Update(ctx, "seq(12,", 7, h));
    EXPECT_TRUE(tracker.Update(ctx, "seq(12, 3)", 10, h));
    EXPECT_TRUE(h.text.empty()) << "leaving the call clears the panel";
}

}  // namespace
}  // namespace zarn
