// The tone curves the colour tools build from one adjustment per channel and apply to a buffer of 3-byte red,
// green, blue pixels.
#pragma once

#include "platform/carbon/MacTypes.h"

// Each adjustment must lie strictly between -1 and 1: the exponent of its curve is 1 / (1 + v) for v > 0 and
// 1 - v otherwise, entry i = trunc(0.5 + 256 × (i / 256)^p) (held at 255). The first byte of each pixel takes the
// red curve, the second the green, the third the blue. -1 with nothing changed for an adjustment out of range, a
// missing buffer or a size that is no multiple of 3; 0 when done.
// The value 255 of an exponent near 0.5 is held at 255 instead of wrapping to 0.
int SCadjustRGB(unsigned char* buffer, long size, double red, double green, double blue);
// Each pixel of `pixelSize` bytes has its first three bytes replaced through the red, green and blue tables (256
// entries each). -1 for a missing buffer, a pixel size below 3 or a size that is no multiple of it; 0 when done.
int SCcurveRGB(unsigned char* buffer, long size, const unsigned char* red, const unsigned char* green,
               const unsigned char* blue, int pixelSize);
