// image_functions.cpp: image and pattern.edit, which check their arguments
// before the front end's image window is touched.
#include <string>

#include "interp/context.h"
#include "interp/image_request.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/image_view.h"

namespace zarn {

namespace {

// The scale name as typed, or the first selected cell of a string matrix.
std::string WordOf(const Operand& slot) {
    // For a string matrix the scale name comes from the top-left cell of its resolved selection,
    // so a selection starting at row 2, column 3 reads that one cell. Any other operand uses the
    // text as typed.
    if (const StringMatrix* m = AsMatrixString(slot.object)) {
        const Selection sel = slot.ResolvedSelection();
        return std::string(m->at(sel.rowFrom, sel.colFrom).view());
    }
    return slot.text;
}

void ShowImage(BuiltinCall& call, bool patternEdit, const char* function) {
    call.SetResultKind(Kind::Nothing);
    const std::string scaleName = WordOf(call.Arg("color"));
    // FindImageScale returns -1 for any word outside kImageScales, such as "purple". The refusal
    // quotes that word and names the "color" parameter.
    const int scale = FindImageScale(scaleName);
    if (scale < 0) Refuse(kMsgUnknownScale, scaleName, "color");
    const Operand& arg = call.Arg("m");
    const Matrix* m = AsMatrix(arg.object);
    // AsMatrix yields null when the operand is not a numeric matrix. The refusal then names the
    // function the user called, "image" or "pattern.edit".
    if (!m) Refuse(kMsgParamType, "m", function);
    const Selection sel = arg.ResolvedSelection();
    ImageRequest request;
    request.matrix = m;
    request.firstRow = sel.rowFrom;
    request.lastRow = sel.rowTo;
    request.firstCol = sel.colFrom;
    request.lastCol = sel.colTo;
    request.scale = scale;
    request.reverse = call.IsTrue("reverse");
    request.range = call.Number("range");
    request.min = call.Number("min");
    request.patternEdit = patternEdit;
    // The front end is reached only after every check has passed, so a refused argument never
    // opens the window. A false return means no display could show it.
    if (!call.ctx.ui().ShowImage(request)) RefuseNoDisplay(call.ctx);
}

void Image(BuiltinCall& call) { ShowImage(call, false, "image"); }

void PatternEdit(BuiltinCall& call) { ShowImage(call, true, "pattern.edit"); }

}  // namespace

BuiltinTable ImageFunctions() {
    // Both functions share this one parameter list. They accept the same arguments and defaults
    // and differ only in the patternEdit flag.
    const std::vector<ParamDecl> image = {Req("m", kNumMatrix), Def("color", kString, "gray"),
                                          Def("reverse", kBoolean, "FALSE"), Def("range", kNumber, 0),
                                          Def("min", kNumber, 0)};
    return {
        {"image", Kind::Nothing, "Create a coloured grid to visualise matrices",
         image, Image},
        {"pattern.edit", Kind::Nothing, "Shows a matrix as a coloured grid with the pattern editor.",
         image, PatternEdit},
    };
}

}  // namespace zarn
