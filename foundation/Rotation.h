// The program's rotation codes and the orientation of rectangles.
#pragma once

#include "platform/carbon/MacTypes.h"

enum : SInt16 {
    kRotate270 = 1,
    kRotate90 = 2,
    kRotateNone = 3,
    kRotate180 = 4,
};

enum : SInt16 { kLandscape = 1, kPortrait = 2 };

SInt16 degreesToConstant(SInt16 degrees);
SInt16 constantToDegrees(SInt16 constant);
Boolean isLandscape(const Rect& r);
SInt16 getRectOrientation(const Rect& r);
