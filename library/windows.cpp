// windows.cpp: the window-opening functions: image and pattern.edit
// (image_functions.cpp), plot and plot.y (plot_functions.cpp).
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"

namespace zarn {

namespace {


}  // namespace

int RefuseWithoutDisplay(Context& ctx) {
    ctx.params.Set(ctx.language == "ES" ? "No hay pantalla: aqu\xED no se pueden mostrar ventanas."
                                        : "No display: windows cannot be shown here.");
    return kMsgFreeText;
}

}  // namespace zarn
