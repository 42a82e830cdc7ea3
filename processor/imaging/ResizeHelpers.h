// The processor's high-quality resize of one offscreen part into another: the station's resampler, without the
// operator's cancel, split into two worker jobs (the top and bottom halves of the destination) when the machine
// schedules more than one processor. Both paths make the same pixels: each half streams from the source rows its
// own first destination row reads, so the seam between the halves is invisible.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

// Resizes `sourceRect` of the source into `destinationRect` of the destination with the resampler filter kind in
// both directions (0 rows copied, 1 nearest, 2 linear or box average, 3 Lanczos2, 4 Lanczos3). A part reaching past
// its offscreen is first cut to it (a negative top or left becomes 0). Equal part sizes are a plain copy. With
// gThreaded the destination rows 0 … H/2 − 1 and H/2 … H − 1 are made by two worker jobs while this thread waits;
// otherwise here, with the progress bar idled before every 50th row. `unused` has no effect: the processor offers
// no cancel. False (with the message) for a missing offscreen (4106/30), a part outside its offscreen (4105/33),
// pixels without a base address (4101/4), or when the resampler could not run.
Boolean betterResizeGworldToGworld(GWorldPtr source, const Rect* sourceRect, GWorldPtr destination,
                                   const Rect* destinationRect, SInt16 filter, Boolean unused);

// The parts the resize works on: each cut to its port as betterResizeGworldToGworld cuts them. False when nothing
// of one is left (the resize would refuse them).
bool HoldResizeParts(const Rect& sourcePort, const Rect& destinationPort, Rect& from, Rect& to);

// The resize of `from` (held within the source) into the whole destination, on the calling thread whatever
// gThreaded says, without the progress bar or the event poll: for a worker job. The pixels are those
// betterResizeGworldToGworld writes into a target of the destination's size. False when the parts are the same
// size (the resize copies those), a pixel buffer cannot be locked or the resampler could not run.
bool ResizeOnThisThread(GWorldPtr source, const Rect& from, GWorldPtr destination, SInt16 filter);
// The same into the part `to` of the destination (held within it), the rest of the destination left as it is.
bool ResizePartOnThisThread(GWorldPtr source, const Rect& from, GWorldPtr destination, const Rect& to, SInt16 filter);
// The same from a source the caller holds locked (its pixels as the lock gave them, and its port), so that several
// jobs read one offscreen at once without each locking it.
bool ResizePartOnThisThread(const theGworldInfoStruct& source, const Rect& sourcePort, const Rect& from,
                            GWorldPtr destination, const Rect& to, SInt16 filter);

// The part `from` of a source the caller holds locked copied pixel for pixel to the part `to` of the destination
// (both held within their offscreens, of one size), as a QuickDraw copy of equal sizes into an offscreen that is
// not clipped copies it; on the calling thread, for a worker job. False when the destination's pixels cannot be
// locked or the sizes differ.
bool CopyPartOnThisThread(const theGworldInfoStruct& source, const Rect& sourcePort, const Rect& from,
                          GWorldPtr destination, const Rect& to);

// A part resized ahead (an offscreen of the size of `to`, held within the destination) copied to `to` of the
// destination, with the event poll that ends a resize. False when a pixel buffer cannot be locked or the sizes
// differ.
bool CopyResizedPart(GWorldPtr part, GWorldPtr destination, const Rect& to);

// The two-job split as the resize makes it: the first destination row of the second job (H / 2).
inline SInt32 SecondResizeJobFirstRow(SInt32 destinationHeight) {
    return destinationHeight / 2;
}

// How many jobs the resize splits into when threaded (2); the benchmarks compare other counts through this.
void SetResizeJobCount(int jobs);
int ResizeJobCount();

} // namespace processor
