// The grey-scale conversion of pictures: Y = 0.3 red + 0.59 green + 0.11 blue in single precision, truncated.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

// 0, or -1 for a null out pointer.
SInt16 convertToGrayScaleByte(UInt8 red, UInt8 green, UInt8 blue, UInt8* out);
// Red, green and blue of every pixel become its grey; alpha is kept. 0, or -1 for a null offscreen or pixels that
// cannot be locked.
SInt16 doGrayScaleTheImageInGWorld(GWorldPtr offscreen);
