// pattern_function.cpp: the `pattern` function, and the generators run on the
// interpreter's random generator with their refusals worded as messages.
#include "library/pattern_function.h"

#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/work_progress.h"

namespace zarn {

void RunPattern(Context& ctx, PatternMethod method, const PatternJob& job) {
    RandomStream random(ctx.randSeed);
    const PatternOutcome outcome = RunPattern(random, method, job);
    // None returns normally. Every other case relies on Refuse not returning, because the cases
    // have no break.
    switch (outcome.refusal) {
    case PatternRefusal::None: return;
    case PatternRefusal::Probability:
        // Only this refusal reports the offending number. For example, par 1.5 is quoted in the
        // text next to the allowed range "0< par <= 1".
        Refuse(kMsgValueRefused, " par, valor: " + NumberText(outcome.value), "0< par <= 1");
    case PatternRefusal::ProbabilityOfText: Refuse(kMsgParProbability);
    case PatternRefusal::HierLevels: Refuse(kMsgParHier);
    case PatternRefusal::ParColumns: Refuse(kMsgParColumns);
    case PatternRefusal::ParMissing: Refuse(kMsgValueRefused, "null", "par");
    }
}

namespace {

void Pattern(BuiltinCall& call) {
    const int method = WordArgument(call.Arg("method"), "method", kPatternMethods, 5);
    const std::string& over = call.Text("over");
    // The over value is compared literally as text, so only the exact words "FALSE" and "TRUE"
    // pass.
    if (over != "FALSE" && over != "TRUE") Refuse(kMsgValueNotAllowed, "over", "FALSE, TRUE");
    const Operand& target = call.Arg("m");
    const MatrixBase* m = AsAnyMatrix(target.object);
    if (!m) Refuse(kMsgParamType, "m", "pattern");
    const Operand& val = call.Arg("val");
    const bool textValue = val.kind == Kind::String;
    // The value must match the matrix: a number for a numeric matrix, a string for a string
    // matrix. Comparing textValue with IsMatrix catches both mismatches at once.
    if (textValue == IsMatrix(m)) Refuse(kMsgKindOfValue);

    // The generator fills a clone, so the argument matrix is left unchanged. If a refusal is
    // thrown, the unique_ptr releases the clone.
    std::unique_ptr<Value> copy = m->clone();
    const Operand& par = call.Arg("par");
    PatternJob job;
    job.target = AsAnyMatrix(copy.get());
    job.sel = target.ResolvedSelection();
    job.number = val.number;
    job.text = val.text;
    job.over = over == "TRUE";
    // Both the matrix view of par and its number are put into the job. Which of them applies is
    // left to the generator.
    job.par = AsMatrix(par.object);
    job.parSel = par.ResolvedSelection();
    job.parNumber = par.number;
    // The job holds only a pointer to this stack object, so it must not be used after Pattern
    // returns.
    FrontendProgress progress(call.ctx.ui());
    job.progress = &progress;
    RunPattern(call.ctx, PatternMethod(method), job);
    // The result takes the kind of the input matrix: a string matrix comes back as MatrixString,
    // even though the table declares Matrix.
    call.Return(std::move(copy), IsMatrix(m) ? Kind::Matrix : Kind::MatrixString);
}

}  // namespace

BuiltinTable PatternFunctions() {
    return {
        {"pattern", Kind::Matrix, "Fill and produce patterns in a given matrix",
         {Req("m", kAnyMatrix), Req("val", kNumber | kString), Def("method", kString, "rand"),
          Def("par", kNumber | kNumMatrix | kScalar, 1), Def("over", kBoolean, "TRUE")},
         Pattern},
    };
}

}  // namespace zarn
