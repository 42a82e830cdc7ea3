// The tone curves the colour tools build from one adjustment per channel and apply to a buffer of 3-byte red,
// green, blue pixels.
#pragma once

#include "platform/carbon/MacTypes.h"

// Each adjustment must lie strictly between -1 and 1: the exponent of its curve is 1 / (1 + v) for v > 0 and
// 1 - v otherwise, entry i = trunc(0.5 + 256 × (i / 256)^p) (held at 255). The first byte of each pixel takes the
// red curve, the second the green, the third the blue. -1 with nothing changed for an adjustment out of range, a
// missing buffer or a size that is no multiple of 3; 0 when done.
int SCadjustRGB(unsigned char* buffer, long size, double red, double green, double blue);
