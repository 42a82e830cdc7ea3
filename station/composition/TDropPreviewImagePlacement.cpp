// Where the frame's picture lies in it: resize mode, zoom, shift, any-angle turn and border, and the crop source or
// fitted destination they make.
#include "station/composition/TDropPreviewImage.h"

#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Events.h"
#include "station/composition/DropPreviewImageInternals.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Placement

void TDropPreviewImage::SetResizeMode(SInt16 mode) {
    // UpdateDropImage runs last because it should see the rectangle that CalculateResizeRects has
    // just made for the new mode.
    fResizeMode = mode;
    CalculateResizeRects();
    UpdateDropImage();
}

void TDropPreviewImage::SetZoomLevel(SInt16 level) {
    fZoomLevel = level;
    Prepare4Drawing(true);
}

// Gives the shift as seen on the frame: a stored shift of v 5, h 12 comes back as v 5, h -12 when
// the frame is mirrored. The setters below store their argument without this flip.
Point TDropPreviewImage::GetOffset() const {
    return fMirrored ? Point{fShift.v, SInt16(-fShift.h)} : fShift;
}

void TDropPreviewImage::SetShift(Point shift) {
    fShift = shift;
    Prepare4Drawing(true);
}

void TDropPreviewImage::SetOffset(Point shift) {
    fShift = shift;
    Prepare4Drawing(true);
    // While the mouse button is held the shift is stored and prepared, but the redraw is left out.
    if (!Button())
        Redraw();
}

void TDropPreviewImage::Offset(SInt16 h, SInt16 v) {
    fShift = Point{SInt16(fShift.v + v), SInt16(fShift.h + h)};
    Prepare4Drawing(true);
}

// The first call's angle and direction are kept for good in fFirstAngle and fFirstAngleDirection;
// later calls change just the current ones.
void TDropPreviewImage::SetDoOtherAngle(bool on, SInt16 angle, SInt16 direction, bool redraw) {
    if (!fFirstAngleSet) {
        fFirstAngleSet = true;
        fFirstAngle = angle;
        fFirstAngleDirection = direction;
    }
    fAngleOn = on;
    fAngle = angle;
    fAngleDirection = direction;
    CLongRect_AC frame;
    GetFrame(frame);
    const long w = frame.right - frame.left, h = frame.bottom - frame.top;
    // The frame grows about its centre to a square with its diagonal as side, which holds it at
    // whatever angle. A 300 by 400 frame has diagonal 500, so it grows by 100 left and right and
    // by 50 above and below.
    const long diagonal = long(std::sqrt(double(w * w + h * h)));
    const long growH = (diagonal - w) / 2, growV = (diagonal - h) / 2;
    fRotatedSquare = Rect{SInt16(frame.top - growV), SInt16(frame.left - growH), SInt16(frame.bottom + growV),
                          SInt16(frame.right + growH)};
    UpdateDropImage();
    if (redraw)
        Prepare4Drawing(true);
}

void TDropPreviewImage::SetBorderSpecs(bool on, SInt16 width, const RGBColor& colour) {
    fBorder = on;
    fBorderWidth = width;
    fBorderColour = colour;
}

// Turns angle and direction into one value: 30 gives 330 for direction 1 and 30 for direction 2.
// Another direction, or the turn switched off, gives 0.
SInt16 TDropPreviewImage::DrawingAngle() const {
    if (!fAngleOn)
        return 0;
    if (fAngleDirection == 1)
        return SInt16(360 - fAngle);
    if (fAngleDirection == 2)
        return fAngle;
    return 0;
}

SInt16 TDropPreviewImage::GetEmptyFrameIconID() const {
    switch (fRotationStart) {
    case 0:
        return 1121;
    case 90:
        return 1122;
    case 180:
        return 1123;
    case 270:
        return 1124;
    default:
        return 1101;
    }
}

// Without a picture both rectangles stay as they were. Otherwise one is renewed, the crop source
// in mode 1 and the fitted destination in the other modes, so the one not in use may be stale.
void TDropPreviewImage::CalculateResizeRects() {
    if (fOffscreen == nullptr)
        return;
    const Rect picture = myGetPortRect(fOffscreen);
    const Rect extent = Extent();
    // The crop keeps the part the preview settings name, as the print's crop of the same frame does.
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (fResizeMode == 1)
        fCropSource = CropAndResize(picture, extent, prefs != nullptr ? prefs->cropAnchor : 1);
    else
        fFittedDestination = CalculateMaximumRect(extent, picture, true);
}
