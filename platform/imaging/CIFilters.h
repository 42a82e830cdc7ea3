// Core Image's filters as operations on pixel buffers (PixelBuffer.h), named after the filters the programs ask
// for by name and taking their input values. Samples are read as values of 0 to 1 (a byte / 255) and written
// back rounded and held to 0 to 1, as Core Image renders into 8-bit bitmaps; the filters work on the stored
// values as they are (Core Image works on light made linear first, so strong changes look a little different).
// Alpha is read where a buffer has it and is changed only by the colour matrix.
#pragma once

#include "platform/imaging/PixelBuffer.h"
#include "platform/quartz/CGGeometry.h"

namespace imaging {

// "CIColorControls": l = 0.2125 r + 0.7154 g + 0.0721 b (Rec. 709); each channel c becomes
// ((l + saturation (c − l)) + brightness − 0.5) × contrast + 0.5.
void CIColorControls(const PixelBuffer& buffer, float inputSaturation, float inputBrightness, float inputContrast);
// "CIColorMatrix": each channel the dot product of its vector with (r, g, b, a), plus the bias; the defaults are
// the identity vectors and no bias.
struct ColorVector {
    float x, y, z, w;
};
void CIColorMatrix(const PixelBuffer& buffer, ColorVector inputRVector, ColorVector inputGVector,
                   ColorVector inputBVector, ColorVector inputAVector = {0, 0, 0, 1},
                   ColorVector inputBiasVector = {0, 0, 0, 0});
// "CIHueAdjust": the colour turned about the grey axis by inputAngle radians (red towards green for a positive
// angle); greys stay.
void CIHueAdjust(const PixelBuffer& buffer, float inputAngle);
// "CIGammaAdjust": c^inputPower.
void CIGammaAdjust(const PixelBuffer& buffer, float inputPower);
// "CIExposureAdjust": c × 2^inputEV.
void CIExposureAdjust(const PixelBuffer& buffer, float inputEV);
// "CISharpenLuminance": the detail of the luminance added to every channel, so the colours keep their hue:
// c + sharpness (l − blur(l)), blur a Gaussian of standard deviation inputRadius pixels. Samples beyond the
// edges repeat the edge. False when the working memory cannot be had (the buffer is then unchanged).
bool CISharpenLuminance(const PixelBuffer& buffer, float inputSharpness = 0.4f, float inputRadius = 1.69f);
// "CIUnsharpMask": c + intensity (c − blur(c)) per channel, blur a Gaussian of standard deviation inputRadius.
bool CIUnsharpMask(const PixelBuffer& buffer, float inputRadius = 2.5f, float inputIntensity = 0.5f);
// "CIColorCube": each colour looked up in a cube of dimension³ entries of four floats (red, green, blue,
// alpha; red varying fastest, then green, then blue) by trilinear interpolation; the entry's red, green and
// blue replace the pixel's. False (nothing changed) for a dimension below 2 or above 64, or no data.
bool CIColorCube(const PixelBuffer& buffer, int inputCubeDimension, const float* inputCubeData);

// "CIAffineTransform": the picture under the transform, in Quartz's upward coordinates. The result's extent is
// the smallest rectangle of whole pixels holding the transformed picture (a quarter turn of 400 × 600 gives
// 600 × 400); its pixels are sampled between the four nearest source pixels, those outside the picture clear.
CGRect CIAffineTransformExtent(int width, int height, CGAffineTransform inputTransform);
// Renders into a buffer of the extent's size (false, nothing written, for another size or invalid buffers).
// A destination without alpha gets the picture over black.
bool CIAffineTransform(const PixelBuffer& source, CGAffineTransform inputTransform, const PixelBuffer& destination);

// The colour filters' vectorised path is used unless switched off (to compare it with the scalar reference);
// both give the same bytes.
void SetVectorPath(bool on);
bool VectorPath();

} // namespace imaging
