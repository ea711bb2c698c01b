// palette.h: the 256-colour palettes of the model grids, indexed by a cell's
// view code (one byte), and the scaling of counts into codes. Display-free:
// colours are plain red, green, blue triples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zarn::modelwin {

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};

// 256 entries; a code is a byte, so it never indexes past the last one.
using Palette = std::array<Rgb, 256>;

inline const Rgb& Entry(const Palette& palette, int code) {
    return palette[size_t(code < 0 ? 0 : code > 255 ? 255 : code)];
}

// Rgb from a 0x00BBGGRR colour word (the form the model objects store).
inline Rgb FromColourWord(uint32_t word) { return {uint8_t(word & 0xFF), uint8_t((word >> 8) & 0xFF), uint8_t((word >> 16) & 0xFF)}; }

// Shade k of a colour: each component c becomes c - k * (c div 14).
Rgb Shade(Rgb base, int k);

// Every entry white.
Palette WhitePalette();
// Entry i is the grey 255 - i (fuel and disturbance-record views).
Palette GreyRamp();
// Entry i < 128: (2i, i + 128, 0); i >= 128: (Round(319 - i / 2), 383 - i, 0), halves to even.
Palette TopographyPalette();
// Entry k = 0..n: the grey 200 - k * (200 div n); n below 1 counts as 1.
Palette RichnessPalette(int n);

// Trunc(value / (maximum / 255)) clamped to 0..255, real division; 0 when maximum is 0.
uint8_t ScaledCode(double value, double maximum);
// A real clamped into a code, for rounded elevations and the like.
uint8_t ClampedCode(double value);

// Rounding half to even, as the model's maps round.
int64_t RoundHalfEven(double value);

}  // namespace zarn::modelwin
