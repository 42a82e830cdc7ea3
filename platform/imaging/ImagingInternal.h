// What the colour filters share: the plan of a colour matrix (the form colour controls, hue and the colour
// matrix all take) and its two implementations. Not for code outside platform/imaging.
#pragma once

#include "platform/imaging/PixelBuffer.h"

namespace imaging {

// out[c] = ((((m[c][0] r + m[c][1] g) + m[c][2] b) + m[c][3] a) + k[c]) for c = red, green, blue (and alpha
// when writesAlpha), with samples and k in bytes (0 to 255; a is 255 for a buffer without alpha); each result is
// held to 0 to 255 (NaN gives 0) and rounded half up. The scalar and the vector path run these float operations
// in this order and give the same bytes.
struct ColorMatrixPlan {
    float m[4][4];
    float k[4];
    bool writesAlpha = false;
};

inline UInt8 ToByte(float v) {
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return UInt8(int(v + 0.5f));
}

void RunColorMatrixScalar(const PixelBuffer& buffer, const ColorMatrixPlan& plan);
void RunColorMatrixVector(const PixelBuffer& buffer, const ColorMatrixPlan& plan);
void RunColorMatrix(const PixelBuffer& buffer, const ColorMatrixPlan& plan); // the one chosen

// Plans of the filters, for the tests to compare the paths on.
ColorMatrixPlan ColorControlsPlan(float saturation, float brightness, float contrast);

} // namespace imaging
