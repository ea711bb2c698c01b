// image_functions.cpp: placeholder until the image window's functions land.
#include "library/builtins.h"

namespace zarn {

void AddImageHandlers(HandlerMap&) {}

}  // namespace zarn
