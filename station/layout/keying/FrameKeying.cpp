#include "station/layout/keying/FrameKeying.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "station/chromakey/ChromaKeyForPrint.h"

namespace {

// An offscreen freed when the scope ends, unless the keyer took it (it clears the pointer then).
class KeyingWorld {
public:
    explicit KeyingWorld(const Rect& bounds) : fWorld(myNewGWorld(&bounds)) {}
    ~KeyingWorld() { myDisposeGWorld(fWorld, false); }
    KeyingWorld(const KeyingWorld&) = delete;
    KeyingWorld& operator=(const KeyingWorld&) = delete;
    GWorldPtr& get() { return fWorld; }

private:
    GWorldPtr fWorld;
};

} // namespace

bool DoChromaKeying(TImageObject& frame, GWorldPtr foreground, GWorldPtr destination, const Rect& sourceRect,
                    const Rect& destinationRect, SInt16 quality, const fixcoef& coefficients) {
    if (foreground == nullptr || destination == nullptr)
        return false;
    const Rect work{0, 0, SInt16(destinationRect.bottom - destinationRect.top),
                    SInt16(destinationRect.right - destinationRect.left)};
    if (work.right <= 0 || work.bottom <= 0)
        return false;
    KeyingWorld background(work), keyed(work), result(work);
    if (background.get() == nullptr || keyed.get() == nullptr || result.get() == nullptr)
        return false;
    if (!betterResizeGworldToGworld(foreground, &sourceRect, keyed.get(), &work, quality, false))
        return false;
    // What the page already shows behind the frame.
    copyGWorldToGWorld(destination, background.get(), &destinationRect, &work);
    const SInt16 angle = frame.fFreeAngle == 1 ? frame.GetEffectiveAngle() : 0;
    // The keyer takes the keyed picture and the background; for the fallback a copy of the unkeyed picture is kept.
    KeyingWorld unkeyed(work);
    if (unkeyed.get() != nullptr)
        copyGWorldToGWorld(keyed.get(), unkeyed.get(), &work, &work);
    const bool done = doNewChromaKeying2(keyed.get(), background.get(), result.get(), coefficients,
                                         frame.fMaskRecords[1].rect, &frame.fImageFile, DestRect{frame.fDestination},
                                         SourceRect{frame.fSource}, angle, frame.fPicture, false);
    if (done)
        copyGWorldToGWorld(result.get(), destination, &work, &destinationRect);
    else if (unkeyed.get() != nullptr)
        copyGWorldToGWorld(unkeyed.get(), destination, &work, &destinationRect);
    DisposeCurrentImageGWorldPtr();
    return true;
}
