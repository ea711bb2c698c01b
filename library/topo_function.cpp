// topo_function.cpp: the `topo` function.
#include "analysis/topo.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"

namespace zarn {

namespace {

void Topo(BuiltinCall& call) {
    const Operand& heights = call.Arg("altmatrix");
    const Matrix* obs = AsMatrix(heights.object);
    const int32_t nr = TruncToInt32(call.Number("nr"));
    const int32_t nc = TruncToInt32(call.Number("nc"));
    // A null from AsMatrix is refused before any interpolation.
    if (!obs) Refuse(kMsgParamType, "altmatrix", "topo");
    // The resolved selection of the observations is passed with the grid size nr x nc to
    // CressmanInterpolation. The matrix it returns is the numeric result.
    call.Return(CressmanInterpolation(*obs, heights.ResolvedSelection(), nr, nc), Kind::Matrix);
}

}  // namespace

BuiltinTable TopoFunctions() {
    return {
        {"topo", Kind::Matrix, "Topographic Interpolation (Method of Cressman).",
         {Req("altmatrix", kNumMatrix), Req("nr", kNumber), Req("nc", kNumber)},
         Topo},
    };
}

}  // namespace zarn
