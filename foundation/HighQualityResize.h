// The high-quality resize of offscreen images (previews, thumbnails, pictures placed in frames, cropped prints,
// pictures copied to the screen) through the separable resampler, split over the worker pool when there is more
// than one processor, and the resampled copies built on it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>

// The alert that asks whether a stopped operation should end (item 1) or go on.
constexpr SInt16 kStopOperationAlertID = 1035;

// What the resize asks of the one progress indicator: stop and resume the bar's animation, give it one animation
// step, and the text of its status action. The start-up installs the widgets' (InstallResizeProgressHooks); a hook
// missing does nothing (the status action is empty) and is reported as a read of an empty slot.
struct tResizeProgressHooks {
    std::function<void()> stopIdling;
    std::function<void()> startIdling;
    std::function<void()> idleProgress;
    std::function<CStr255_AC()> statusActionString;
};
void SetResizeProgressHooks(tResizeProgressHooks hooks);

// Resizes the source rectangle of one offscreen into the destination rectangle of another with the filter kind in
// both directions. Rectangles are first held within their offscreens (a negative top or left becomes 0, a far edge
// is cut to the offscreen's). With more than one processor the rows are made in one band per worker; otherwise here,
// with the progress animation. With `cancellable`, command-period or Escape asks (alert 1035) whether to stop.
// 1 when done, 0 on failure or when stopped (the destination then holds what was made so far).
Boolean betterResizeGworldToGworld(GWorldPtr source, const Rect* sourceRect, GWorldPtr destination,
                                   const Rect* destinationRect, SInt32 kind, Boolean cancellable);

// Resampled (kind 2) when the destination is larger than the source in width or height and all four sides are
// above 10 pixels; otherwise QuickDraw's own scaling. True when the copy was made.
Boolean myNewCopyGWorldToGWorld(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect,
                                const Rect* destinationRect);

// Draws the source rectangle into the destination rectangle of the current port. When the offscreen is smaller than
// the destination (or `force` is set) the picture is first resampled into a new offscreen of the destination's
// size, which replaces the offscreen (the old one is freed); the caller replaces its pointer with the result. The
// offscreen's pixels are left unlocked. Null (with a message) for a null offscreen.
GWorldPtr copyGWorldToScreen(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect, Boolean force);

// A new offscreen of `size` (v the height, h the width; exchanged for a portrait or square source) holding the
// centred crop of the source at that shape: copied for kind 1, resampled with the kind otherwise. A size of (0, 0)
// is refused with a message and the source returned. Null when the new offscreen cannot be made or filled. The
// source stays the caller's.
GWorldPtr cropGWorldToNewSize(GWorldPtr offscreen, Point size, SInt32 kind);
