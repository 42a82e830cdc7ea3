/*
 * Converts quarter-turn angles to rotation codes and back, and sorts rectangles into landscape or
 * portrait by comparing their sides.
 */
#include "foundation/Rotation.h"

SInt16 degreesToConstant(SInt16 degrees) {
    switch (degrees) {
    case 90:
        return kRotate90;
    case 180:
        return kRotate180;
    case 270:
        return kRotate270;
    // Angles are not reduced modulo 360, so 450 or -90 lands here.
    default:
        return kRotateNone;
    }
}

SInt16 constantToDegrees(SInt16 constant) {
    switch (constant) {
    case kRotate270:
        return 270;
    case kRotate90:
        return 90;
    case kRotate180:
        return 180;
    default:
        return 0;
    }
}

Boolean isLandscape(const Rect& r) {
    // The comparison is strict, so a square counts as portrait.
    return (r.bottom - r.top) < (r.right - r.left);
}

SInt16 getRectOrientation(const Rect& r) {
    return isLandscape(r) ? kLandscape : kPortrait;
}
