// The resize of offscreens: rectangles checked and held within their offscreens, both offscreens locked for the
// whole resize (also while the bands run on the workers), and the rows streamed through the resampler here or in
// bands on the pool. The main thread alone talks to the operator: the bands only look at the stop flag it sets.
#include "foundation/HighQualityResize.h"

#include "foundation/DebugLog.h"
#include "foundation/MPJobs.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ReaderSlots.h"
#include "foundation/Resampler.h"
#include "platform/carbon/Dialogs.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

constexpr SInt16 kMissingImageItem = 30;     // of kPixelBufferErrorStrings
constexpr SInt16 kRectangleOutsideItem = 33; // of kCopyErrorStrings
constexpr SInt16 kNoBaseAddressItem = 4;     // of kOffscreenErrorStrings
constexpr SInt32 kIdleEveryRows = 50;
constexpr SInt16 kLargerThan = 10; // sides of at most this many pixels are copied by QuickDraw

tResizeProgressHooks gProgress;
using H = tResizeProgressHooks;
[[maybe_unused]] const bool kRegistered =
    RegisterHookTable("tResizeProgressHooks", gProgress, HookMemberOf("stopIdling", &H::stopIdling),
                      HookMemberOf("startIdling", &H::startIdling), HookMemberOf("idleProgress", &H::idleProgress),
                      HookMemberOf("statusActionString", &H::statusActionString));

constexpr RGBColor kBlack = {0, 0, 0};
constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

void BlackOnWhite() {
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
}

SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

// A negative top or left becomes 0 and a far edge beyond the port is cut to it; answers whether what is left lies
// within the port and holds at least one pixel.
bool HoldWithin(Rect& r, const Rect& port) {
    r.top = std::max<SInt16>(r.top, 0);
    r.left = std::max<SInt16>(r.left, 0);
    r.bottom = std::min(r.bottom, port.bottom);
    r.right = std::min(r.right, port.right);
    return r.top >= port.top && r.left >= port.left && r.top < r.bottom && r.left < r.right;
}

// The operator pressed command-period or Escape (a beep, no message): alert 1035 names what is being done and
// asks whether to stop (item 1). The bar's animation rests while the alert is up.
bool OperatorStops() {
    if (!checkForCmdDot(false))
        return false;
    CallIfInstalled("tResizeProgressHooks.stopIdling", gProgress.stopIdling);
    const CStr255_AC action =
        ReadOr("tResizeProgressHooks.statusActionString", gProgress.statusActionString, CStr255_AC());
    const unsigned char empty[1] = {0};
    ParamText(action, empty, empty, empty);
    if (MacAppAlert(kStopOperationAlertID) == 1)
        return true;
    CallIfInstalled("tResizeProgressHooks.startIdling", gProgress.startIdling);
    return false;
}

// Both offscreens locked for the length of one resize, their pixel states put back at the end.
class LockedPair {
public:
    LockedPair(GWorldPtr source, GWorldPtr destination) {
        fSourcePM = GetPixMapAndLockIt(source, &fSourceState);
        fDestinationPM = fSourcePM != nullptr ? GetPixMapAndLockIt(destination, &fDestinationState) : nullptr;
    }
    ~LockedPair() {
        mySetPixelsState(fDestinationPM, fDestinationState);
        mySetPixelsState(fSourcePM, fSourceState);
    }
    LockedPair(const LockedPair&) = delete;
    LockedPair& operator=(const LockedPair&) = delete;

    bool locked() const { return fSourcePM != nullptr && fDestinationPM != nullptr; }
    PixMapHandle source() const { return fSourcePM; }
    PixMapHandle destination() const { return fDestinationPM; }

private:
    PixMapHandle fSourcePM = nullptr, fDestinationPM = nullptr;
    GWorldFlags fSourceState = 0, fDestinationState = 0;
};

// The rectangle's pixels in a locked offscreen, addressed from the port's own origin.
tResampleImage ImageOf(PixMapHandle pm, const Rect& port, const Rect& r) {
    const SInt32 rowBytes = GetPixRowBytes(pm);
    UInt8* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm));
    UInt8* first = base + std::ptrdiff_t(r.top - port.top) * rowBytes + std::ptrdiff_t(r.left - port.left) * 4;
    return tResampleImage{first, rowBytes, Width(r), Height(r)};
}

// The rows made here, with the progress animation every 50 rows and, when asked, the operator's stop.
bool ResizeHere(const tResampleImage& source, const tResampleImage& destination, SInt32 kind, bool cancellable) {
    scale* record = initScale(kind, kind, 4, source.width, destination.width, source.height, destination.height);
    if (record == nullptr)
        return false;
    const bool done = runScaleRows(
        record, source, destination, destination.height,
        [&](SInt32 row) {
            if (cancellable && OperatorStops())
                return false;
            if (row % kIdleEveryRows == 0)
                CallIfInstalled("tResizeProgressHooks.idleProgress", gProgress.idleProgress);
            return true;
        },
        nullptr);
    finishScale(record);
    return done;
}

// One band per worker; this thread waits, and polls for the operator's stop when the resize may be stopped.
bool ResizeInBands(const tResampleImage& source, const tResampleImage& destination, SInt32 kind, bool cancellable) {
    std::atomic<bool> stop{false};
    writeToDebugLogFile("Begin Better Resizing\n");
    const bool done = resampleInBands(source, destination, kind, std::max(1, MPJobs_WorkerCount()), &stop,
                                      cancellable ? std::function<void()>([&] {
                                          if (!stop.load() && OperatorStops())
                                              stop = true;
                                      })
                                                  : nullptr);
    writeToDebugLogFile("Finished Better Resize\n");
    // Stopped is a failure even when the bands had already made every row.
    return done && !stop.load();
}

} // namespace

void SetResizeProgressHooks(tResizeProgressHooks hooks) {
    gProgress = std::move(hooks);
}

Boolean betterResizeGworldToGworld(GWorldPtr source, const Rect* sourceRect, GWorldPtr destination,
                                   const Rect* destinationRect, SInt32 kind, Boolean cancellable) {
    if (source == nullptr || destination == nullptr || sourceRect == nullptr || destinationRect == nullptr) {
        DisplayNormalMessage(kPixelBufferErrorStrings, kMissingImageItem);
        return false;
    }
    const Rect sourcePort = myGetPortRect(source), destinationPort = myGetPortRect(destination);
    Rect from = *sourceRect, to = *destinationRect;
    if (!HoldWithin(from, sourcePort) || !HoldWithin(to, destinationPort)) {
        DisplayNormalMessage(kCopyErrorStrings, kRectangleOutsideItem);
        return false;
    }
    LockedPair pixels(source, destination);
    if (!pixels.locked() || GetPixBaseAddr(pixels.source()) == nullptr ||
        GetPixBaseAddr(pixels.destination()) == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, kNoBaseAddressItem);
        return false;
    }
    if (Width(from) == Width(to) && Height(from) == Height(to))
        return copyGWorldToGWorld(source, destination, &from, &to);

    const tResampleImage in = ImageOf(pixels.source(), sourcePort, from);
    const tResampleImage out = ImageOf(pixels.destination(), destinationPort, to);
    return gThreaded ? ResizeInBands(in, out, kind, cancellable) : ResizeHere(in, out, kind, cancellable);
}

Boolean myNewCopyGWorldToGWorld(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect,
                                const Rect* destinationRect) {
    if (sourceRect != nullptr && destinationRect != nullptr) {
        const Rect& s = *sourceRect;
        const Rect& d = *destinationRect;
        const bool larger = Width(d) > Width(s) || Height(d) > Height(s);
        const bool bigEnough =
            Width(s) > kLargerThan && Height(s) > kLargerThan && Width(d) > kLargerThan && Height(d) > kLargerThan;
        if (larger && bigEnough)
            return betterResizeGworldToGworld(source, sourceRect, destination, destinationRect, kScaleLinear, false);
    }
    return myCopyBits(source, destination, sourceRect, destinationRect, srcCopy, nullptr);
}

GWorldPtr copyGWorldToScreen(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect, Boolean force) {
    if (offscreen == nullptr) {
        DisplayNormalMessage("GWorldPtr is nil");
        return nullptr;
    }
    if (sourceRect == nullptr || destinationRect == nullptr)
        return offscreen;
    GetPixMapAndLockIt(offscreen, nullptr);
    BlackOnWhite();
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    const Rect whole = myGetPortRect(offscreen);
    GWorldPtr holder = offscreen;
    if (Width(whole) < Width(*destinationRect) || Height(whole) < Height(*destinationRect) || force) {
        const Rect sized{0, 0, Height(*destinationRect), Width(*destinationRect)};
        GWorldPtr resized = myNewGWorld(&sized);
        if (resized != nullptr) {
            protectTheGworld(resized);
            if (betterResizeGworldToGworld(offscreen, sourceRect, resized, &sized, kScaleLinear, false)) {
                // The resized copy now holds the picture; callers replace their pointer with it.
                myDisposeGWorld(offscreen, false);
                holder = resized;
                SetGWorld(port, device);
                GetPixMapAndLockIt(holder, nullptr);
                CopyBits(GetPortBitMapForCopyBits(holder), GetPortBitMapForCopyBits(port), &sized, destinationRect,
                         srcCopy, nullptr);
                protectTheGworld(holder);
                return holder;
            }
            // A copy that could not be resampled is not shown: the picture is drawn from the source instead.
            myDisposeGWorld(resized, false);
        }
        SetGWorld(port, device);
    }
    CopyBits(GetPortBitMapForCopyBits(holder), GetPortBitMapForCopyBits(port), sourceRect, destinationRect, srcCopy,
             nullptr);
    protectTheGworld(holder);
    return holder;
}

GWorldPtr cropGWorldToNewSize(GWorldPtr offscreen, Point size, SInt32 kind) {
    if (size.v == 0 && size.h == 0) {
        DisplayNormalMessage("Invalid Crop Size!");
        return offscreen;
    }
    if (offscreen == nullptr)
        return nullptr;
    const Rect port = myGetPortRect(offscreen);
    const bool landscape = Width(port) > Height(port);
    const Rect target = landscape ? Rect{0, 0, size.v, size.h} : Rect{0, 0, size.h, size.v};
    const Rect region = CropAndResize(port, target, 1);
    GWorldPtr cropped = nullptr;
    bool filled = false;
    {
        KeptGWorld kept;
        cropped = myNewGWorld(&target);
        if (cropped == nullptr)
            return nullptr;
        filled = kind == kScaleNearest ? myCopyBits(offscreen, cropped, &region, &target, srcCopy, nullptr)
                                       : betterResizeGworldToGworld(offscreen, &region, cropped, &target, kind, false);
    }
    if (!filled) {
        // An empty white picture in place of the crop would be printed as if it were the picture.
        myDisposeGWorld(cropped, false);
        return nullptr;
    }
    return cropped;
}
