// pattern_function.cpp: the `pattern` function, and the generators run on the
// interpreter's random generator with their refusals worded as messages.
#include "library/pattern_function.h"

#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"

namespace zarn {

int RunPattern(Context& ctx, PatternMethod method, const PatternJob& job) {
    RandomStream random(ctx.randSeed);
    const PatternOutcome outcome = RunPattern(random, method, job);
    switch (outcome.refusal) {
    case PatternRefusal::None: return 0;
    case PatternRefusal::Probability:
        return Refuse(ctx, kMsgValueRefused, " par, valor: " + NumberText(outcome.value), "0< par <= 1");
    case PatternRefusal::ProbabilityOfText: return kMsgParProbability;
    case PatternRefusal::HierLevels: return kMsgParHier;
    case PatternRefusal::ParColumns: return kMsgParColumns;
    case PatternRefusal::ParMissing: return Refuse(ctx, kMsgValueRefused, "null", "par");
    }
    return 0;
}

namespace {

int PatternHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    int method = 0;
    if (!CheckWordArgument(ctx, slots, 2, "method", method, kPatternMethods, 5)) return kMsgValueNotAllowed;
    const std::string& over = slots[4].text;
    if (over != "FALSE" && over != "TRUE") {
        ctx.params.Set("over", "FALSE, TRUE");
        return kMsgValueNotAllowed;
    }
    const TMatrixAbstract* m = AsAnyMatrix(slots[0].object);
    if (!m) {
        ctx.params.Set("m", "pattern");
        return kMsgParamType;
    }
    const bool textValue = slots[1].kind == Kind::String;
    if (textValue == IsMatrix(m)) return kMsgKindOfValue;

    std::unique_ptr<TObject> copy = m->clone();
    PatternJob job;
    job.target = AsAnyMatrix(copy.get());
    job.sel = slots[0].ResolvedSelection();
    job.number = slots[1].number;
    job.text = slots[1].text;
    job.over = over == "TRUE";
    job.par = AsMatrix(slots[3].object);
    job.parSel = slots[3].ResolvedSelection();
    job.parNumber = slots[3].number;
    if (int code = RunPattern(ctx, PatternMethod(method), job)) return code;
    resultKind = IsMatrix(m) ? Kind::Matrix : Kind::MatrixString;
    result = std::move(copy);
    return 0;
}

}  // namespace

BuiltinTable PatternFunctions() {
    return {
        {"pattern", Kind::Matrix, "Fill and produce patterns in a given matrix",
         {Req("m", kAnyMatrix), Req("val", kNumber | kString), Def("method", kString, "rand"),
          Def("par", kNumber | kNumMatrix | kScalar, 1), Def("over", kBoolean, "TRUE")},
         Legacy(PatternHandler)},
    };
}

}  // namespace zarn
