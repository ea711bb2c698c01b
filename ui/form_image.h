// form_image.h: TFormImage, the matrix image viewer with its pattern editor.
#pragma once

namespace zarn {

struct ImageRequest;
class TForm2;

// Opens the image window in the frame, or refreshes the open one.
bool ShowImageWindow(TForm2& frame, const ImageRequest& request);

}  // namespace zarn
