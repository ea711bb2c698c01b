// windows.cpp: what the window-opening functions (image, pattern.edit, plot,
// plot.y) say where no display exists.
#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"

namespace zarn {

namespace {

std::string_view NoDisplayText(const Context& ctx) {
    return ctx.InLanguage("No display: windows cannot be shown here.",
                          "No hay pantalla: aqu\xED no se pueden mostrar ventanas.");
}

}  // namespace

void RefuseNoDisplay(const Context& ctx) { Refuse(kMsgFreeText, NoDisplayText(ctx)); }

}  // namespace zarn
