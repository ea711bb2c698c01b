// palette.cpp: the palettes of the model grids.
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace zarn::modelwin {

Rgb Shade(Rgb base, int k) {
    // Each channel loses k times c / 14 (integer division), floored at 0. For example, 200 with k
    // = 3 gives 200 - 3 * 14 = 158.
    auto shade = [k](uint8_t c) { return uint8_t(std::max(0, c - k * (c / 14))); };
    return {shade(base.r), shade(base.g), shade(base.b)};
}

Palette WhitePalette() {
    Palette p;
    p.fill(Rgb{});
    return p;
}

Palette GreyRamp() {
    Palette p;
    // Index 0 is white and index 255 is black.
    for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(255 - i), uint8_t(255 - i), uint8_t(255 - i)};
    return p;
}

int64_t RoundHalfEven(double value) {
    // NaN and infinities map to 0.
    if (!std::isfinite(value)) return 0;
    return int64_t(std::nearbyint(value));  // the default rounding mode rounds halves to even
}

Palette TopographyPalette() {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        if (i < 128)
            p[size_t(i)] = {uint8_t(2 * i), uint8_t(i + 128), 0};
        else
            p[size_t(i)] = {uint8_t(RoundHalfEven(319 - i / 2.0)), uint8_t(383 - i), 0};
    }
    return p;
}

Palette RichnessPalette(int n) {
    Palette p = WhitePalette();
    if (n < 1) n = 1;
    // Grey steps down from 200 by 200 / n per level. n = 3 gives 200, 134, 68 and 2 for k 0..3,
    // and the entries beyond n stay as WhitePalette left them.
    const int step = 200 / n;
    for (int k = 0; k <= n && k < 256; ++k) {
        const auto grey = uint8_t(std::max(0, 200 - k * step));
        p[size_t(k)] = {grey, grey, grey};
    }
    return p;
}

uint8_t ClampedCode(double value) {
    // NaN and values not above 0 give 0.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return uint8_t(value);
}

uint8_t ScaledCode(double value, double maximum) {
    if (!(maximum > 0)) return 0;
    // The value is scaled so that maximum maps to 255, then truncated: a maximum of 510 and a
    // value of 100 give 50. A maximum not above 0 gives 0.
    return ClampedCode(std::trunc(value / (maximum / 255.0)));
}

}  // namespace zarn::modelwin
