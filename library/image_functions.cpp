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
    if (const TMatrixString* m = AsMatrixString(slot.object)) {
        const Selection sel = slot.ResolvedSelection();
        return std::string(m->at(sel.rowFrom, sel.colFrom).view());
    }
    return slot.text;
}

int ShowImage(Context& ctx, Slots& s, Kind& kind, bool patternEdit, const char* function) {
    kind = Kind::Nothing;
    const std::string scaleName = WordOf(s[1]);
    const int scale = FindImageScale(scaleName);
    if (scale < 0) return Refuse(ctx, kMsgUnknownScale, scaleName, "color");
    const TMatrix* m = AsMatrix(s[0].object);
    if (!m) return Refuse(ctx, kMsgParamType, "m", function);
    const Selection sel = s[0].ResolvedSelection();
    ImageRequest request;
    request.matrix = m;
    request.firstRow = sel.rowFrom;
    request.lastRow = sel.rowTo;
    request.firstCol = sel.colFrom;
    request.lastCol = sel.colTo;
    request.scale = scale;
    request.reverse = IsTrue(s[2]);
    request.range = s[3].number;
    request.min = s[4].number;
    request.patternEdit = patternEdit;
    if (!ctx.ui().ShowImage(request)) return RefuseWithoutDisplay(ctx);
    return 0;
}

int ImageHandler(Context& ctx, Slots& s, std::unique_ptr<TObject>&, Kind& kind) {
    return ShowImage(ctx, s, kind, false, "image");
}

int PatternEditHandler(Context& ctx, Slots& s, std::unique_ptr<TObject>&, Kind& kind) {
    return ShowImage(ctx, s, kind, true, "pattern.edit");
}

}  // namespace

BuiltinTable ImageFunctions() {
    const std::vector<ParamDecl> image = {Req("m", kNumMatrix), Def("color", kString, "gray"),
                                         Def("reverse", kBoolean, "FALSE"), Def("range", kNumber, 0),
                                         Def("min", kNumber, 0)};
    return {
        {"image", Kind::Nothing, "Create a coloured grid to visualise matrices",
         image,
         Legacy(ImageHandler)},
        {"pattern.edit", Kind::Nothing, "Shows a matrix as a coloured grid with the pattern editor.",
         image,
         Legacy(PatternEditHandler)},
    };
}

}  // namespace zarn
