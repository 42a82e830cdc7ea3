// The processor's resize: the parts held within their offscreens, both offscreens locked for the whole resize (also
// while the two jobs run) and the rows streamed through the station's resampler here or in two halves on the pool.
#include "processor/imaging/ResizeHelpers.h"

#include "foundation/DebugLog.h"
#include "foundation/MPJobs.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Resampler.h"
#include "platform/quickdraw/QuickDraw.h"
#include "processor/imaging/ImagingHooks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace processor {

namespace {

constexpr SInt16 kMissingImageItem = 30;     // of kPixelBufferErrorStrings
constexpr SInt16 kRectangleOutsideItem = 33; // of kCopyErrorStrings
// Counted from row 0, so a 120-row destination idles the progress bar before rows 0, 50 and 100.
constexpr SInt32 kIdleEveryRows = 50;

// Atomic because it can be set while another thread reads it. A threaded resize loads it once as
// it starts, so a new count applies from the next resize.
std::atomic<int> gResizeJobs{2};

// The part cut to the port (a negative top or left becomes the port's edge, a far edge beyond it is cut); false when
// nothing of it is left inside.
bool HoldWithin(Rect& r, const Rect& port) {
    // The intersection is written back into `r`. On a 150 by 200 page, a part with top -20, left
    // 30, bottom 90, right 130 becomes 0, 30, 90, 130.
    return SectRect(&r, &port, &r);
}

// The part's pixels in a locked offscreen, addressed from the port's own origin.
tResampleImage ImageOf(const theGworldInfoStruct& info, const Rect& port, const Rect& r) {
    // The left offset is added before the cast, while the pointer still counts whole pixels: 10
    // pixels in is 40 bytes. The result is a raw address, valid only while the caller keeps the
    // offscreen locked.
    UInt8* first = reinterpret_cast<UInt8*>(GWorldInfoRow(info, r.top - port.top) + (r.left - port.left));
    return tResampleImage{first, info.rowBytes, r.right - r.left, r.bottom - r.top};
}

bool ResizeHere(const tResampleImage& source, const tResampleImage& destination, SInt32 filter) {
    scale* record = initScale(filter, filter, 4, source.width, destination.width, source.height, destination.height);
    if (record == nullptr)
        return false;
    const bool done = runScaleRows(
        record, source, destination, destination.height,
        [](SInt32 row) {
            // The hook is called on the calling thread, which is why only the unthreaded path uses
            // this function.
            if (row % kIdleEveryRows == 0)
                IdleProcessorProgress();
            return true;
        },
        nullptr);
    // The record is released whether or not the rows were all made, so `done` is kept first.
    finishScale(record);
    return done;
}

// The halves as jobs of the pool; each reads from the source rows its first row needs, so the result is the one
// made here.
bool ResizeInJobs(const tResampleImage& source, const tResampleImage& destination, SInt32 filter) {
    writeToDebugLogFile("Begin Better Resizing\n");
    const bool done = resampleInBands(source, destination, filter, gResizeJobs.load());
    writeToDebugLogFile("Finished Better Resize\n");
    return done;
}

// Compares extents only; two parts at different positions still count as the same size.
bool SameSize(const Rect& a, const Rect& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

} // namespace

// Each part is cut on its own, so cutting one does not shrink the other and the scale can change.
// A 96 by 64 source part sent to rows 100 to 240 and columns 150 to 260 of a 150 by 200 page is
// still used whole, but for a target of only 50 by 50. When `to` has nothing left, `from` is not
// cut at all.
bool HoldResizeParts(const Rect& sourcePort, const Rect& destinationPort, Rect& from, Rect& to) {
    return HoldWithin(to, destinationPort) && HoldWithin(from, sourcePort);
}

bool ResizePartOnThisThread(const theGworldInfoStruct& source, const Rect& sourcePort, const Rect& from,
                            GWorldPtr destination, const Rect& to, SInt16 filter) {
    // Equal sizes are refused before anything is locked or written, so the caller can still copy
    // the part with CopyPartOnThisThread.
    if (destination == nullptr || SameSize(from, to))
        return false;
    const LockedGWorldInfo out(destination);
    if (!out.ok)
        return false;
    const tResampleImage sourcePart = ImageOf(source, sourcePort, from),
                         destinationPart = ImageOf(out.info, myGetPortRect(destination), to);
    scale* record = initScale(filter, filter, 4, sourcePart.width, destinationPart.width, sourcePart.height,
                              destinationPart.height);
    if (record == nullptr)
        return false;
    // The row callback does nothing but go on: the progress hook must not be reached from a worker
    // job.
    const bool done = runScaleRows(
        record, sourcePart, destinationPart, destinationPart.height, [](SInt32) { return true; }, nullptr);
    finishScale(record);
    return done;
}

bool ResizePartOnThisThread(GWorldPtr source, const Rect& from, GWorldPtr destination, const Rect& to, SInt16 filter) {
    if (source == nullptr)
        return false;
    // This lock lasts until the inner call has returned, which meets that overload's demand for a
    // source already locked.
    const LockedGWorldInfo in(source);
    return in.ok && ResizePartOnThisThread(in.info, myGetPortRect(source), from, destination, to, filter);
}

bool ResizeOnThisThread(GWorldPtr source, const Rect& from, GWorldPtr destination, SInt16 filter) {
    // The null test has to come first, because the destination's port is read to build the
    // arguments.
    return destination != nullptr &&
           ResizePartOnThisThread(source, from, destination, myGetPortRect(destination), filter);
}

bool CopyPartOnThisThread(const theGworldInfoStruct& source, const Rect& sourcePort, const Rect& from,
                          GWorldPtr destination, const Rect& to) {
    if (destination == nullptr || !SameSize(from, to))
        return false;
    const LockedGWorldInfo out(destination);
    if (!out.ok)
        return false;
    const Rect port = myGetPortRect(destination);
    const size_t rowBytes = size_t(to.right - to.left) * 4;
    // Copied row by row, since a part's rows are not adjacent in memory and the two offscreens may
    // have different row lengths. memcpy also requires that the two parts do not overlap.
    for (int row = 0; row < to.bottom - to.top; ++row)
        std::memcpy(GWorldInfoRow(out.info, to.top - port.top + row) + (to.left - port.left),
                    GWorldInfoRow(source, from.top - sourcePort.top + row) + (from.left - sourcePort.left), rowBytes);
    return true;
}

bool CopyResizedPart(GWorldPtr part, GWorldPtr destination, const Rect& to) {
    if (part == nullptr)
        return false;
    {
        // The braces end the part's lock before the event poll below. A failed copy returns
        // without polling.
        const LockedGWorldInfo in(part);
        if (!in.ok || !CopyPartOnThisThread(in.info, myGetPortRect(part), myGetPortRect(part), destination, to))
            return false;
    }
    ProcessorPollEvent();
    return true;
}

void SetResizeJobCount(int jobs) {
    // Zero or a negative count becomes 1, so a resize is always given at least one job.
    gResizeJobs = std::max(1, jobs);
}

int ResizeJobCount() {
    return gResizeJobs.load();
}

Boolean betterResizeGworldToGworld(GWorldPtr source, const Rect* sourceRect, GWorldPtr destination,
                                   const Rect* destinationRect, SInt16 filter, Boolean) {
    if (sourceRect == nullptr || destinationRect == nullptr) {
        DisplayNormalMessage(kCopyErrorStrings, kRectangleOutsideItem);
        return false;
    }
    if (source == nullptr || destination == nullptr) {
        DisplayNormalMessage(kPixelBufferErrorStrings, kMissingImageItem);
        return false;
    }
    // Copies are cut, so the caller's rectangles stay as they were passed.
    Rect from = *sourceRect, to = *destinationRect;
    if (!HoldWithin(to, myGetPortRect(destination)) || !HoldWithin(from, myGetPortRect(source))) {
        DisplayNormalMessage(kCopyErrorStrings, kRectangleOutsideItem);
        return false;
    }
    bool done = false;
    {
        // Each lock shows why it failed (4101/3, 4101/4).
        const LockedGWorldInfo in(source);
        if (!in.ok)
            return false;
        const LockedGWorldInfo out(destination);
        if (!out.ok)
            return false;
        // Compared after the cutting, so parts that differed as requested may now match and be
        // copied, and the reverse. This way out skips the event poll.
        if (SameSize(from, to))
            return copyGWorldToGWorld(source, destination, &from, &to);
        const tResampleImage sourcePart = ImageOf(in.info, myGetPortRect(source), from),
                             destinationPart = ImageOf(out.info, myGetPortRect(destination), to);
        done = gThreaded ? ResizeInJobs(sourcePart, destinationPart, filter)
                         : ResizeHere(sourcePart, destinationPart, filter);
    }
    // Reached once both locks are released, and also when the resampler failed.
    ProcessorPollEvent();
    return done;
}

} // namespace processor
