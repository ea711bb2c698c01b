// Evaluator behaviour that transcripts cannot reach: nesting limits, re-entry,
// faults raised by handlers, and the interpreter's ownership of values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interp/builtin_call.h"
#include "interp/console.h"
#include "interp/context.h"
#include "interp/evaluator.h"
#include "interp/messages.h"
#include "interp/variable_table.h"
#include "tests/unit/console_session.h"
#include "values/matrix.h"

namespace zarn {
namespace {

using Session = ConsoleSession<LineRecorder>;

// Each opener is repeated 5000 times and must end with kMsgExpressionExpected rather than a crash.
// The same session then runs 50 nested brackets fine, so it stays usable after the refusals.
TEST(Evaluator, DeepNestingIsRefusedNotACrash) {
    Session s;
    for (const char* open : {"(", "-", "c(", "x["}) {
        std::string line;
        for (int i = 0; i < 5000; ++i) line += open;
        line += "1";
        EXPECT_EQ(s.Run(line), kMsgExpressionExpected) << open;
    }
    std::string ok;
    for (int i = 0; i < 50; ++i) ok += "(";
    ok += "1";
    for (int i = 0; i < 50; ++i) ok += ")";
    EXPECT_EQ(s.Run(ok), 0);
}

TEST(Evaluator, SecondLineWhileAStatementRunsIsRefused) {
    Session s;
    int nested = -1;
    // The handler tries to run a second line while "reenter()" is still running.
    s.ctx.functions->Register("reenter", Kind::Nothing,
                              [&](BuiltinCall&) { nested = s.console.ExecuteLine("x <- 1"); },
                              "", false);
    EXPECT_EQ(s.Run("reenter()"), 0);
    // The inner call returns 0, but it prints error 22 and runs nothing, so x is never defined.
    EXPECT_EQ(nested, 0);
    ASSERT_FALSE(s.ui.lines.empty());
    EXPECT_EQ(s.ui.lines.back(), "Error: 22\r\nYou must stop the present proccess");
    EXPECT_EQ(s.ctx.globals->Find("x"), nullptr);
}

TEST(Evaluator, FloatingPointFaultInAHandlerEndsTheStatementWithMessage5) {
    Session s;
    s.ctx.functions->Register("faulty", Kind::Matrix,
                              [](BuiltinCall& call) {
                                  // volatile keeps the division by zero at run time. The fault is
                                  // turned into kMsgInternalError, with its description as the
                                  // first message parameter.
                                  volatile double zero = 0;
                                  auto m = std::make_unique<Matrix>(1, 1);
                                  m->at(1, 1) = 1 / zero;
                                  call.Return(std::move(m), Kind::Matrix);
                              },
                              "", false);
    // x is set first so the test can show the failed assignment left it unchanged.
    EXPECT_EQ(s.Run("x <- 1"), 0);
    EXPECT_EQ(s.Run("x <- faulty()"), kMsgInternalError);
    EXPECT_EQ(s.ctx.params.first, "Floating-point division by zero");
    // The variable keeps its value.
    EXPECT_EQ(GetValue(AsMatrix(s.ctx.globals->Find("x")), 1, 1), 1.0);
}

TEST(Evaluator, HugeRequestsEndInAFaultNotACrash) {
    Session s;
    s.ctx.functions->Register("huge", Kind::Matrix,
                              [](BuiltinCall& call) {
                                  // A 2e9 by 2e9 matrix cannot be built. The statement must end
                                  // with an internal error, and the next line must still run.
                                  call.Return(std::make_unique<Matrix>(2000000000, 2000000000), Kind::Matrix);
                              },
                              "", false);
    EXPECT_EQ(s.Run("huge()"), kMsgInternalError);
    EXPECT_EQ(s.Run("x <- 2"), 0);
}

TEST(Evaluator, AssignmentCopiesSoNoTwoHoldersShareAValue) {
    Session s;
    // b must not change when a does, and a copied list must not share its field with the original.
    ASSERT_EQ(s.Run("a <- c(1, 2, 3); b <- a; a[1] <- 9"), 0);
    EXPECT_EQ(GetValue(AsMatrix(s.ctx.globals->Find("b")), 1, 1), 1.0);
    ASSERT_EQ(s.Run("l <- list(p = a); k <- l; k$p[2] <- 0"), 0);
    EXPECT_EQ(GetValue(AsList(s.ctx.globals->Find("l"))->GetField(1), 1, 2), 2.0);
    // A block written from the same matrix reads the old values.
    ASSERT_EQ(s.Run("a <- c(1, 2, 3, 4); a[2:4] <- a[1:3]"), 0);
    const Matrix* a = AsMatrix(s.ctx.globals->Find("a"));
    EXPECT_EQ(std::vector<double>(a->data(), a->data() + 4), (std::vector<double>{1, 1, 2, 3}));
}

TEST(Evaluator, UserFunctionsWorkOnPrivateCopies) {
    Session s;
    ASSERT_EQ(s.Run("x <- c(1, 2); g <- 5"), 0);
    // Inside f, v is a copy of its argument, and g names a local variable, so the global x and g
    // stay 1 and 5.
    ASSERT_EQ(s.Run("f <- function(v) { v[1] <- 100; g <- g + 1; v }"), 0);
    ASSERT_EQ(s.Run("r <- f(x)"), 0);
    EXPECT_EQ(GetValue(AsMatrix(s.ctx.globals->Find("x")), 1, 1), 1.0);
    EXPECT_EQ(GetValue(AsMatrix(s.ctx.globals->Find("g")), 1, 1), 5.0);
    EXPECT_EQ(GetValue(AsMatrix(s.ctx.globals->Find("r")), 1, 1), 100.0);
    // The assignment target stays the caller's after the body ran.
    ASSERT_EQ(s.Run("y <- f(x)"), 0);
    // The nested body runs its own assignments, yet the target is "y" again once the call returns.
    EXPECT_EQ(s.ctx.assignmentTarget, "y");
}

TEST(Evaluator, AbandoningADefinitionUnregistersTheFunction) {
    Session s;
    // An unclosed brace leaves the definition open and the prompt at "+". Abandoning it must also
    // unregister f, so a later call reports an unknown function.
    EXPECT_EQ(s.Run("f <- function(a) {"), kMsgExpectedCloseBrace);
    EXPECT_TRUE(s.console.interpreter().InDefinition());
    EXPECT_EQ(s.console.Prompt(), "+");
    s.console.AbandonDefinition();
    EXPECT_FALSE(s.console.interpreter().InDefinition());
    EXPECT_EQ(s.ctx.functions->Lookup("f"), nullptr);
    EXPECT_EQ(s.Run("f(1)"), kMsgUnknownFunction);
}

TEST(Evaluator, ContinuationLineWithALexicalErrorStoresNoBody) {
    Session s;
    EXPECT_EQ(s.Run("f <- function(a) {"), kMsgExpectedCloseBrace);
    // A continuation line with a lexical error still returns 0, but no body is stored for f. A
    // call then reports that f is not implemented, not that it is unknown.
    EXPECT_EQ(s.Run("a % 2"), 0);
    EXPECT_EQ(s.Run("}"), 0);
    EXPECT_FALSE(s.console.interpreter().InDefinition());
    EXPECT_EQ(s.ctx.globals->Find("f"), nullptr);
    EXPECT_EQ(s.Run("f(1)"), kMsgNotImplemented);
}

TEST(Evaluator, DescriptionComesFromTheFirstCommentLine) {
    Session s;
    s.Run("d <- function(a) {");
    s.Run("# adds one");
    s.Run("# not this one");
    s.Run("a + 1 }");
    // Only the first comment line becomes the description, and the blank after '#' is kept.
    EXPECT_EQ(s.ctx.functions->GetDescription("d"), " adds one");
}

}  // namespace
}  // namespace zarn
