// image_request.h: what `image` and `pattern.edit` hand to the front end.
#pragma once

namespace zarn {

class Matrix;

struct ImageRequest {
    // The whole matrix; its selection is the window first shown. The window
    // takes its own copy.
    const Matrix* matrix = nullptr;
    int firstRow = 1, lastRow = 1, firstCol = 1, lastCol = 1;
    int scale = 3;  // 0 red, 1 green, 2 blue, 3 gray, 4 terrain, 5 sea, 6 all
    bool reverse = false;
    double range = 0;  // width and origin of the frequency tree's bins
    double min = 0;
    bool patternEdit = false;  // show the pattern editor panel
};

}  // namespace zarn
