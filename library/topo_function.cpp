// topo_function.cpp: the `topo` function.
#include "analysis/topo.h"
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"

namespace zarn {

namespace {

int TopoHandler(Context& ctx, Slots& slots, std::unique_ptr<TObject>& result, Kind& resultKind) {
    const TMatrix* obs = AsMatrix(slots[0].object);
    const int32_t nr = TruncToInt32(slots[1].number);
    const int32_t nc = TruncToInt32(slots[2].number);
    if (!obs) {
        ctx.params.Set("altmatrix", "topo");
        return kMsgParamType;
    }
    result = CressmanInterpolation(*obs, slots[0].ResolvedSelection(), nr, nc);
    resultKind = Kind::Matrix;
    return 0;
}

}  // namespace

BuiltinTable TopoFunctions() {
    return {
        {"topo", Kind::Matrix, "Topographic Interpolation (Method of Cressman).",
         {Req("altmatrix", kNumMatrix), Req("nr", kNumber), Req("nc", kNumber)},
         Legacy(TopoHandler)},
    };
}

}  // namespace zarn
