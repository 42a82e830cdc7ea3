// What the colour filters share: the plan of a colour matrix (the form colour controls, hue and the colour
// matrix all take) and its two implementations. Not for code outside platform/imaging.
#pragma once

#include "platform/imaging/CIFilters.h"
#include "platform/imaging/PixelBuffer.h"

#include <functional>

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

// The taps of a blur: out[x] = (((0 + w[0] rows[0][x]) + w[1] rows[1][x]) + …) + w[taps − 1] rows[taps − 1][x]
// for x < count, summed in the kernel's order; the vector path runs the same float operations and gives the same
// bits. A pass down the columns gives the rows the kernel reaches; a pass along a padded row gives it at offsets.
void WeightedSumScalar(const float* const* rows, const float* weights, int taps, int count, float* out);
void WeightedSumVector(const float* const* rows, const float* weights, int taps, int count, float* out);
void WeightedSum(const float* const* rows, const float* weights, int taps, int count, float* out); // the chosen

// One row y of the luminance sharpening: its luminance (0.2125 r + 0.7154 g) + 0.0721 b, in bytes; and the row
// sharpened, each channel c becoming c + sharpness (luma − blurred) held and rounded as ToByte does. The vector
// path takes offscreen rows four pixels to a word and gives the scalar path's bytes; other layouts take the
// scalar path.
void LumaRowScalar(const PixelBuffer& buffer, int y, float* luma);
void LumaRowVector(const PixelBuffer& buffer, int y, float* luma);
void SharpenRowScalar(const PixelBuffer& buffer, int y, const float* luma, const float* blurred, float sharpness);
void SharpenRowVector(const PixelBuffer& buffer, int y, const float* luma, const float* blurred, float sharpness);
// Whether the buffer is an offscreen's alpha, red, green, blue bytes, the form the vector paths take whole.
inline bool IsARGBWords(const PixelBuffer& b) {
    return b.pixelStep == 4 && b.alpha != nullptr && b.red == b.alpha + 1 && b.green == b.alpha + 2 &&
           b.blue == b.alpha + 3;
}

// Whether the plan gives every pixel back as it was (the identity, no bias): such a step can be left out.
bool IsIdentity(const ColorMatrixPlan& plan);

// A filter that takes each channel alone: a table of the 256 byte values (alpha stays).
struct ByteTable {
    UInt8 value[256];
    bool IsIdentity() const;
};
void RunByteTable(const PixelBuffer& buffer, const ByteTable& table);

// The plans of the filters (what CIColorControls, CIColorMatrix, CIHueAdjust, CIGammaAdjust and CIExposureAdjust
// run), for a chain to make once and run row by row.
ColorMatrixPlan ColorControlsPlan(float saturation, float brightness, float contrast);
ColorMatrixPlan ColorMatrixPlanOf(ColorVector inputRVector, ColorVector inputGVector, ColorVector inputBVector,
                                  ColorVector inputAVector = {0, 0, 0, 1}, ColorVector inputBiasVector = {0, 0, 0, 0});
ColorMatrixPlan HuePlan(float inputAngle);
ByteTable GammaTable(float inputPower);
ByteTable ExposureTable(float inputEV);

// CISharpenLuminance streamed for a chain of row steps around it: `before(y)` is called once per row, in order,
// before the filter reads row y, and `after(y)` once row y is sharpened and no longer read. Either may be empty.
bool CISharpenLuminanceStreamed(const PixelBuffer& buffer, float inputSharpness, float inputRadius,
                                const std::function<void(int)>& before, const std::function<void(int)>& after);

} // namespace imaging
