// Placement and crop geometry: the part of a picture that fills a frame of another shape, the largest
// rectangle of one shape inside another, the crop of a print format, and the paired source and destination
// rectangles of a picture zoomed or shifted inside its frame. Plain functions on rectangles; the zoom keeps
// one global scale. Rectangles with a zero side give ratios of infinity or not-a-number; callers do not pass
// them.
#pragma once

#include "platform/carbon/MacTypes.h"

// Destination width / source width, set by InsetRects at the start of each call for its destination
// computations.
extern Float32 gScaleFactor;

// 1 landscape (height < width), 2 portrait (width < height), 3 square.
SInt16 GetRectOrientation(const Rect& r);

// The largest region of the source's size with the destination's shape, at the origin: where 2 keeps the top
// (or left) part, 3 the bottom (or right) part, any other value centres it.
Rect CropAndResize(const Rect& source, const Rect& destination, SInt16 where);
Rect CropAndResizeTop(const Rect& source, const Rect& destination);
Rect CropAndResizeBottom(const Rect& source, const Rect& destination);
// The largest rectangle of the shape's proportions inside the container, centred, offset by the container's
// top-left corner.
Rect ResizeToFit(const Rect& container, const Rect& shape);
// The shape reduced (with the flag also enlarged) to fit the container, centred, at the container's origin.
Rect CalculateMaximumRect(const Rect& container, const Rect& shape, Boolean enlarge);
// The crop rectangle of a print format at the origin, oriented like the image; the resolution does not change
// it.
Rect getCropRect(const Rect& image, SInt16 format, Float32 first, Float32 second, SInt16 resolution);

// Zoom: insets the shown part of the picture by the amount (positive zooms in) and recomputes where it
// appears.
void InsetRects(Rect& source, Rect& destination, const Rect& sourceBounds, const Rect& destinationBounds, SInt16 amount,
                SInt16 where);
void InsetRectsFromWhere(Rect& source, Rect& destination, Rect sourceBounds, Rect destinationBounds, SInt16 amount,
                         SInt16 where);
void InsetSrcBound_Compute(Point& inset, SInt16 amount, const Rect& source, const Rect& sourceBounds);
void SrcBound_ComputeTopOrLeft(Rect& source, const Rect& sourceBounds, Point inset);
void SrcBound_ComputeBottomOrRight(Rect& source, const Rect& sourceBounds, Point inset);
void SrcBound_ComputeCenter(Rect& source, const Rect& sourceBounds, Point inset);
void DstBound_ComputeLandscape(const Rect& source, Rect& destination, const Rect& sourceBounds,
                               const Rect& destinationBounds, Point inset);
void DstBound_ComputePortrait(const Rect& source, Rect& destination, const Rect& sourceBounds,
                              const Rect& destinationBounds, Point inset);

// Shift: moves the picture by the shift (in source pixels), moving the destination instead where the source
// would leave its bounds, and keeps the destination inside its bounds.
void OffsetRects(Rect& source, Rect& destination, const Rect& sourceBounds, const Rect& destinationBounds, Point shift);
