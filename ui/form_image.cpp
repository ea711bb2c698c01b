// form_image.cpp: placeholder until the image viewer lands.
#include "ui/form_image.h"

namespace zarn {

bool ShowImageWindow(TForm2&, const ImageRequest&) { return false; }

}  // namespace zarn
