// parse_tree_test.cpp: statements are parsed whole before any of them runs;
// the syntax tree as data; what a statement keeps alive while it runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/console.h"
#include "interp/context.h"
#include "interp/evaluator.h"
#include "interp/function_table.h"
#include "interp/messages.h"
#include "interp/parser.h"
#include "interp/syntax_tree.h"
#include "interp/variable_table.h"
#include "tests/unit/console_session.h"
#include "values/list.h"
#include "values/matrix.h"

namespace fs = std::filesystem;

namespace zarn {
namespace {

using Session = ConsoleSession<LineRecorder>;

// The line is parsed but never run. Statements parsed before an error still print, followed by
// "error <code>", so a case shows both how far parsing got and why it stopped.
std::string Tree(const std::string& line) {
    const ParsedLine parsed = Parser::ParseLine(line);
    std::string out;
    for (const Statement& s : parsed.statements) out += PrintStatement(s);
    if (parsed.error) out += "error " + std::to_string(parsed.error.code) + "\n";
    return out;
}

// The row and column are 1-based. It gives -1 when AsMatrix finds no matrix under the name, so a
// removed variable fails the comparison instead of crashing the test.
double Cell(Session& s, const std::string& name, int32_t row = 1, int32_t col = 1) {
    const Matrix* m = AsMatrix(s.ctx.globals->Find(name));
    return m ? m->at(row, col) : -1;
}

// Children are indented two spaces per level, and numbers print with six decimals and their
// integer flag. The cases show that -2^2 puts Power under the Negation node and that the empty
// second index of m[1:2, ] prints as a bare "from". A definition keeps its raw body text even when
// unclosed, a trailing ";" adds an Empty statement, and an error after "x <- 1;" keeps the
// statement before it.
TEST(ParseTree, StatementsBecomeTreesThatPrint) {
    struct Case {
        const char* line;
        const char* tree;
    } cases[] = {
        {"x <- -2^2 + 1", "Assignment\nName x\nNegation - +\n  Power\n    Number 2.000000 integer\n"
                          "    Number 2.000000 integer\n  Number 1.000000 integer\n"},
        {"m[1:2, ] * 3", "Expression\nProduct *\n  Name m [2]\n    from\n      Number 1.000000 integer\n"
                         "    to\n      Number 2.000000 integer\n    from\n  Number 3.000000 integer\n"},
        {"seq(to = 4, 1); help(set.seed)",
         "Expression\nCall seq\n  argument to =\n    Name to\n  value\n    Number 4.000000 integer\n"
         "  argument\n    Number 1.000000 integer\nExpression\nCall help\n  argument\n    DottedName set.seed\n"},
        {"(l$a == \"t\")", "Expression\nGroup\n  Comparison\n    Name l$a\n    Text \"t\"\n"},
        {"f <- function(a, b) { a + b }", "Definition a b { a + b}\nName f\n"},
        {"f <- function() { g <- function() {", "Definition { g <- function() {\nName f\n"},
        {"x <- 1;", "Assignment\nName x\nNumber 1.000000 integer\nEmpty\n"},
        {"x <- 1; y <- ", "Assignment\nName x\nNumber 1.000000 integer\nerror 7\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tree(c.line), c.tree) << c.line;
}

// Evaluation needs only the Statement tree: the hand-made tree runs the same way a parsed one
// would.
TEST(ParseTree, ATreeBuiltByHandRuns) {
    // 2 * (x + 1), built without the parser.
    auto number = [](double v) {
        auto n = std::make_unique<Node>();
        n->kind = NodeKind::Number;
        n->number = v;
        n->isInteger = true;
        return n;
    };
    auto sum = std::make_unique<Node>();
    sum->kind = NodeKind::Sum;
    auto x = std::make_unique<Node>();
    x->kind = NodeKind::Name;
    x->text = "x";
    sum->children.push_back(std::move(x));
    sum->children.push_back(number(1));
    // operators holds one entry per gap between children: two children, one Plus.
    sum->operators.push_back(Token::Plus);
    auto group = std::make_unique<Node>();
    group->kind = NodeKind::Group;
    group->children.push_back(std::move(sum));
    auto product = std::make_unique<Node>();
    product->kind = NodeKind::Product;
    product->children.push_back(number(2));
    product->children.push_back(std::move(group));
    product->operators.push_back(Token::Times);
    // The printed layout matches the parser's own, so the hand-built tree has the same shape the
    // parser would give.
    EXPECT_EQ(PrintTree(*product), "Product *\n  Number 2.000000 integer\n  Group\n    Sum +\n      Name x\n"
                                   "      Number 1.000000 integer\n");

    ParsedLine line;
    line.text = "y <- 2 * (x + 1)";
    Statement s;
    s.form = Statement::Form::Assignment;
    s.target = std::make_unique<Node>();
    s.target->kind = NodeKind::Name;
    s.target->text = "y";
    s.expression = std::move(product);
    line.statements.push_back(std::move(s));
    Session session;
    // x must exist before the statement runs: with x = 4, y = 2 * (4 + 1) = 10.
    ASSERT_EQ(session.Run("x <- 4"), 0);
    Evaluator& in = session.console.interpreter();
    in.SetLine(line);
    // ExecuteNext is called until it returns true, and every false return must leave e at 0, the
    // no-error number.
    int e = -1;
    while (!in.ExecuteNext(e)) ASSERT_EQ(e, 0);
    EXPECT_EQ(Cell(session, "y"), 10.0);
}

// The fixture gives each test a scratch directory under the system temp directory. It is made in
// SetUp and removed with its contents in TearDown, so the test can see whether a file was written.
class SyntaxErrorAfterSideEffect : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time from sharing a
        // directory.
        scratch = fs::temp_directory_path() / ("zarn-parse-" + std::to_string(getpid()));
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

// Each line holds a call or an assignment with an effect, then a syntax error:
// the error is reported and nothing of the statement happened.
TEST_F(SyntaxErrorAfterSideEffect, LeavesNoTrace) {
    // The cases cover each kind of effect: writing a file, saving or loading a workspace, removal,
    // seeding, field and index assignment, and function definition. The two plain numbers are
    // message numbers expected as they stand.
    const std::string dir = scratch.string();
    struct Case {
        std::string line;
        int message;
    } cases[] = {
        {"write(c(1, 2), \"" + dir + "/side.txt\")y <- 3", kMsgEndExpected},
        {"save.workspace(\"" + dir + "/side.zws\") )", kMsgEndExpected},
        {"rm(a) 1", kMsgEndExpected},
        {"set.seed(99) * (", kMsgExpressionExpected},
        {"l$a <- 5 5", kMsgEndExpected},
        {"l$new <- 5 )", kMsgEndExpected},
        {"a[1] <- c(7, 8)[", kMsgEndExpected},
        {"a <- c(write(1, \"" + dir + "/side.txt\"), 2 % 3)", 4},
        {"f <- function(v) { v } x", kMsgEndExpected},
        {"h <- function(v) { v } \"unclosed", 3},
        {"rm.all() $", kMsgEndExpected},
        {"load.workspace(\"" + dir + "/other.zws\") ^ (", kMsgExpressionExpected},
    };
    Session s;
    // This state is what every case is checked against. b goes into other.zws and is then removed,
    // so a load.workspace that ran would bring b back.
    ASSERT_EQ(s.Run("a <- c(1, 2); l <- list(a = 1); set.seed(5)"), 0);
    ASSERT_EQ(s.Run("b <- 3; save.workspace(\"" + dir + "/other.zws\"); rm(b)"), 0);
    // The seed is taken after set.seed(5); the case running set.seed(99) must leave it unchanged.
    const uint32_t seed = s.ctx.randSeed;
    for (const Case& c : cases) {
        EXPECT_EQ(s.Run(c.line), c.message) << c.line;
        EXPECT_FALSE(fs::exists(scratch / "side.txt")) << c.line;
        EXPECT_FALSE(fs::exists(scratch / "side.zws")) << c.line;
        EXPECT_EQ(s.ctx.randSeed, seed) << c.line;
        // a must still be c(1, 2): neither rm(a) nor the assignments to a or a[1] may have run.
        EXPECT_EQ(Cell(s, "a", 1, 1), 1.0) << c.line;
        EXPECT_EQ(Cell(s, "a", 1, 2), 2.0) << c.line;
        const List* l = AsList(s.ctx.globals->Find("l"));
        ASSERT_NE(l, nullptr) << c.line;
        EXPECT_EQ(l->FieldCount(), 1) << c.line;
        EXPECT_EQ(l->GetField(1)->rows(), 1) << c.line;
        EXPECT_EQ(AsMatrix(l->GetField(1))->at(1, 1), 1.0) << c.line;
        // f and h are defined only in failing lines, so neither may exist.
        EXPECT_EQ(s.ctx.functions->Lookup("f"), nullptr) << c.line;
        EXPECT_EQ(s.ctx.functions->Lookup("h"), nullptr) << c.line;
        EXPECT_EQ(s.ctx.globals->Find("b"), nullptr) << c.line;
    }
    // Statements before the failing one on the line have run.
    EXPECT_EQ(s.Run("a <- 9; a <- 1 1"), kMsgEndExpected);
    // a is 9: the first statement ran before the second failed to parse.
    EXPECT_EQ(Cell(s, "a"), 9.0);
}

// After each refused line, ctx.params.first holds what the message names: a bracketed unknown
// name, the function whose arguments are wrong, or the token that stopped the parse.
TEST(ParseTree, MessagesOfSyntaxErrorsNameWhatTheyNamed) {
    Session s;
    EXPECT_EQ(s.Run("nofun.x + 1"), kMsgUnknownFunction);
    EXPECT_EQ(s.ctx.params.first, "[nofun.x]");
    EXPECT_EQ(s.Run("set.seed + 1"), kMsgExpectedOpenParen);
    EXPECT_EQ(s.Run("seq(1 2)"), kMsgParamCount);
    EXPECT_EQ(s.ctx.params.first, "seq");
    EXPECT_EQ(s.Run("c(1 2)"), kMsgExpectedParen);
    EXPECT_EQ(s.Run("seq(1, 2, 3, 4, 5, 6, 7 8)"), kMsgParamCount);
    EXPECT_EQ(s.Run("seq(nothing = 1 2)"), kMsgParamUnknown);
    EXPECT_EQ(s.Run("nofun(1 2)"), kMsgUnknownFunction);
    EXPECT_EQ(s.Run("c(? 1"), kMsgExpectedParen);
    // A literal standing alone with more after it is the missing variable it always was.
    EXPECT_EQ(s.Run("(\"abc\") + write(1, \"never.txt\")"), kMsgUnknownVariable);
    EXPECT_EQ(s.ctx.params.first, "[abc]");
    EXPECT_EQ(s.Run("TRUE * 2"), kMsgUnknownVariable);
    EXPECT_EQ(s.ctx.params.first, "[TRUE]");
    // The stray "@" is named by itself in params.first, under message 4.
    EXPECT_EQ(s.Run("x <- 1 @"), 4);
    EXPECT_EQ(s.ctx.params.first, "@");
}

// The body is parsed once, when f is defined. The parsedBody pointer stays the same across three
// calls, so no call parses it again. f(3) = 6 and f(6) = 12.
TEST(ParseTree, UserFunctionBodiesAreParsedOnceAtTheirDefinition) {
    Session s;
    ASSERT_EQ(s.Run("f <- function(a) { a * 2 }"), 0);
    const FunctionEntry* f = s.ctx.functions->Lookup("f");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->parsedBody, nullptr);
    const ParsedBody* parsed = f->parsedBody.get();
    ASSERT_EQ(s.Run("x <- f(3); y <- f(x)"), 0);
    EXPECT_EQ(Cell(s, "y"), 12.0);
    EXPECT_EQ(f->parsedBody.get(), parsed);
    // A body replaced behind the function's back is run as it now reads.
    AsLines(s.ctx.globals->Find("f"))->lines = {" a * 3 "};
    ASSERT_EQ(s.Run("z <- f(1)"), 0);
    // The result is 3, not 2, so the call used the new lines rather than the stored parse.
    EXPECT_EQ(Cell(s, "z"), 3.0);
}

// A body's syntax error is reported when the call reaches it, as before.
TEST(ParseTree, ABodyWithASyntaxErrorFailsWhenCalled) {
    Session s;
    // The definition succeeds: the error in the body only shows when f runs.
    ASSERT_EQ(s.Run("f <- function(a) { b <- a; a + }"), 0);
    EXPECT_EQ(s.Run("f(1)"), kMsgExpressionExpected);
}

// Too deep a nesting is refused with kMsgExpressionExpected rather than overflowing the stack.
// This holds for 100000 chained powers, with or without an assignment, and for 20000 repeats of
// each opening construct. A chain of 150 powers still parses, and 2^1^...^1 gives 2.
TEST(ParseTree, NestingIsRefusedInEveryConstruct) {
    Session s;
    ASSERT_EQ(s.Run("u <- 2; l <- list(a = 1)"), 0);
    std::string powers = "u";
    for (int i = 0; i < 100000; ++i) powers += "^1";
    EXPECT_EQ(s.Run(powers), kMsgExpressionExpected);
    EXPECT_EQ(s.Run("x <- " + powers), kMsgExpressionExpected);
    for (const char* open : {"c(a = ", "(1 == ", "l$a[", "1 * (", "2^-", "seq(?) + ("}) {
        std::string line;
        for (int i = 0; i < 20000; ++i) line += open;
        EXPECT_EQ(s.Run(line + "1"), kMsgExpressionExpected) << open;
    }
    std::string ok = "u";
    for (int i = 0; i < 150; ++i) ok += "^1";
    EXPECT_EQ(s.Run("y <- " + ok), 0);
    EXPECT_EQ(Cell(s, "y"), 2.0);
}

TEST(ParseTree, LongStringLiteralsAreRefusedNotCut) {
    Session s;
    // kMaxLiteral characters fit; one more is refused whole rather than cut, and t keeps its
    // earlier value.
    const std::string fits(Parser::kMaxLiteral, 'a');
    ASSERT_EQ(s.Run("t <- \"" + fits + "\""), 0);
    EXPECT_EQ(s.Run("t <- \"" + fits + "b\""), kMsgFreeText);
    EXPECT_EQ(s.ctx.Message(kMsgFreeText), "Error: 109\r\nA text in double quotes holds at most 128 characters.");
    EXPECT_NE(s.ctx.globals->Find("t"), nullptr);
    // With the language set to ES, the refusal's text in that language goes into params.first.
    s.ctx.language = "ES";
    EXPECT_EQ(s.Run("write(1, \"" + fits + "b\")"), kMsgFreeText);
    EXPECT_EQ(s.ctx.params.first, "Un texto entre comillas tiene como m\xE1ximo 128 caracteres.");
}

// A definition nested in a body and written over several lines: the calls
// run it through and give the body's value.
TEST(ParseTree, NestedDefinitionOverSeveralLinesRunsInTheCall) {
    Session s;
    for (const char* line : {"f <- function() {", "g <- function() {", "1", "}", "2"})
        EXPECT_EQ(s.Run(line), line == std::string("f <- function() {") ? kMsgExpectedCloseBrace : 0);
    ASSERT_EQ(s.Run("}"), 0);
    // The recorder is cleared so that only the output of f() is counted: one line, the body's
    // value 2.
    s.ui.lines.clear();
    ASSERT_EQ(s.console.ExecuteLine("f()", false), true);
    ASSERT_EQ(s.ui.lines.size(), 1u);
    EXPECT_EQ(s.ui.lines[0], "2.000000");
    ASSERT_EQ(s.Run("y <- f()"), 0);
    EXPECT_EQ(Cell(s, "y"), 2.0);
}

// Values and functions removed while a statement still uses them stay alive
// until it ends (run under the address sanitizer to see the difference).
TEST(ParseTree, RemovalsDuringAStatementLeaveItsValuesAlive) {
    Session s;
    // drop(name): removes a variable and gives 5.
    s.ctx.functions->Register("drop", Kind::Matrix,
                              [&](BuiltinCall& call) {
                                  s.ctx.globals->Remove(call.Text("name"));
                                  auto m = std::make_unique<Matrix>(1, 1);
                                  m->at(1, 1) = 5;
                                  call.Return(std::move(m), Kind::Matrix);
                              },
                              "", false);
    s.ctx.functions->AddParam("drop", "name", Accepts(Kind::String), false, 0, "", false);
    ASSERT_EQ(s.Run("x <- matrix(1, 100, 100)"), 0);
    // The first x is read before drop runs. The x[1, 1] after it finds no variable, so the line
    // fails with kMsgUnknownVariable.
    ASSERT_EQ(s.Run("y <- x + drop(\"x\") + x[1, 1]"), kMsgUnknownVariable);
    ASSERT_EQ(s.Run("x <- matrix(1, 100, 100)"), 0);
    // x[1:2, 1] is taken before drop removes x, giving y = 1 * 5 = 5 in each row; x is gone
    // afterwards.
    ASSERT_EQ(s.Run("y <- x[1:2, 1] * drop(\"x\")"), 0);
    EXPECT_EQ(Cell(s, "y", 2, 1), 5.0);
    EXPECT_EQ(s.ctx.globals->Find("x"), nullptr);
    ASSERT_EQ(s.Run("x <- c(1, 2)"), 0);
    // The target of the indexed assignment is removed while its right side runs, so the write
    // fails and names [x].
    EXPECT_EQ(s.Run("x[1] <- drop(\"x\")"), kMsgUnknownVariable);
    EXPECT_EQ(s.ctx.params.first, "[x]");
    ASSERT_EQ(s.Run("l <- list(a = c(1, 2))"), 0);
    EXPECT_EQ(s.Run("l$a[2] <- drop(\"l\")"), kMsgUnknownVariable);
    EXPECT_EQ(s.ctx.globals->Find("l"), nullptr);
    // A list field removed while the statement reads or writes it; dropa()
    // removes field a of l as rm.field does, and gives 5.
    s.ctx.functions->Register("dropa", Kind::Matrix,
                              [&](BuiltinCall& call) {
                                  if (auto gone = AsList(s.ctx.globals->Find("l"))->TakeField("a"))
                                      s.ctx.globals->Retire(std::move(gone));
                                  auto m = std::make_unique<Matrix>(1, 1);
                                  m->at(1, 1) = 5;
                                  call.Return(std::move(m), Kind::Matrix);
                              },
                              "", false);
    ASSERT_EQ(s.Run("l <- list(a = c(1, 2), b = 3)"), 0);
    // l$a is read before dropa removes it: 1 + 2 + 5 + 3 = 11.
    EXPECT_EQ(s.Run("v <- sum(l$a, dropa(), l$b)"), 0);
    EXPECT_EQ(Cell(s, "v", 1, 1), 11.0);
    ASSERT_EQ(s.Run("l <- list(a = c(1, 2), b = 3)"), 0);
    // The field written to was removed by the right side, so the write fails naming a, and l keeps
    // only b.
    EXPECT_EQ(s.Run("l$a[1] <- sum(1, dropa())"), kMsgFieldUndefined);
    EXPECT_EQ(s.ctx.params.first, "a");
    EXPECT_EQ(AsList(s.ctx.globals->Find("l"))->FieldCount(), 1);

    // The reported cases: each ends with the variable gone, whatever it prints.
    for (const char* line : {"(x == rm.all())", "x[1] <- sum(5, rm(x))", "sum(x, rm(x))", "sum(x, rm(x), c(x))"}) {
        ASSERT_EQ(s.Run("x <- matrix(1, 1, 100)"), 0);
        s.Run(line);
        EXPECT_EQ(s.ctx.globals->Find("x"), nullptr) << line;
    }

    ASSERT_EQ(s.Run("f <- function(a) { a }"), 0);
    // f is removed by its own argument; the call fails and f stays gone.
    EXPECT_NE(s.Run("f(rm(f))"), 0);
    EXPECT_EQ(s.ctx.functions->Lookup("f"), nullptr);

    // g is redefined by f while a call of g binds its arguments.
    ASSERT_EQ(s.Run("f <- function() { g <- function(b) { 1 }; 2 }"), 0);
    ASSERT_EQ(s.Run("g <- function(a) { a }"), 0);
    // f() redefines g while the call of the old g binds its argument. The old g runs and returns a
    // = f() = 2, not the new g's 1.
    ASSERT_EQ(s.Run("r <- g(f())"), 0);
    EXPECT_EQ(Cell(s, "r"), 2.0);
}

}  // namespace
}  // namespace zarn
