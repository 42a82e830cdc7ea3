// Keyed picture frames in print: the picture part scaled to the frame's size, keyed over what the page already holds
// under the frame by the station's own keyer, and copied back with its matte. A keyer that cannot run fails the
// frame, and with it the job; the processor tells about it on its status line and in its log, never in an alert,
// since the job thread must never wait for an answer.
#include "foundation/DebugLog.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/ProcessorLayoutObjects.h"
#include "processor/render/SpoolerImages.h"
#include "processor/render/TBGPrintView.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/TPrimatteMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace processor {

namespace {

constexpr char kNoKeyingMemory[] = "Not enough memory availabe to do Chroma Keying!";
constexpr char kDrawingImage[] = "Drawing Image\xC9";

// An offscreen that the keyer may take over: it clears the reference then, and nothing is released twice.
class KeyerInput {
public:
    explicit KeyerInput(const Rect& bounds) : fWorld(myNewGWorld(&bounds)) {}
    ~KeyerInput() { myDisposeGWorld(fWorld, false); }
    KeyerInput(const KeyerInput&) = delete;
    KeyerInput& operator=(const KeyerInput&) = delete;
    GWorldPtr& get() { return fWorld; }

private:
    GWorldPtr fWorld;
};

// The part of r inside the offscreen's bounds.
Rect within(GWorldPtr offscreen, const Rect& r) {
    const Rect bounds = boundsOf(offscreen);
    return Rect{std::max(r.top, bounds.top), std::max(r.left, bounds.left), std::min(r.bottom, bounds.bottom),
                std::min(r.right, bounds.right)};
}

} // namespace

bool mySetGworldAlphaChannelToByteValue(GWorldPtr offscreen, unsigned char value, const Rect* only) {
    if (offscreen == nullptr)
        return false;
    const Rect r = only != nullptr ? within(offscreen, *only) : boundsOf(offscreen);
    LockedGWorldInfo locked(offscreen);
    if (!locked.ok)
        return false;
    for (int v = r.top; v < r.bottom; ++v) {
        auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v));
        for (int h = r.left; h < r.right; ++h)
            row[4 * h] = value;
    }
    return true;
}

bool myCopyMaskGworldToAlphaChannel(GWorldPtr destination, GWorldPtr maskSource, const Rect& sourceRect,
                                    const Rect& destinationRect) {
    if (destination == nullptr || maskSource == nullptr || widthOf(sourceRect) != widthOf(destinationRect) ||
        heightOf(sourceRect) != heightOf(destinationRect))
        return false;
    const Rect to = within(destination, destinationRect);
    LockedGWorldInfo d(destination), m(maskSource);
    if (!d.ok || !m.ok)
        return false;
    const Rect from = boundsOf(maskSource);
    for (int v = to.top; v < to.bottom; ++v) {
        const int sv = v - destinationRect.top + sourceRect.top;
        if (sv < from.top || sv >= from.bottom)
            continue;
        auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(d.info, v));
        const auto* source = reinterpret_cast<const UInt8*>(GWorldInfoRow(m.info, sv));
        for (int h = to.left; h < to.right; ++h) {
            const int sh = h - destinationRect.left + sourceRect.left;
            if (sh >= from.left && sh < from.right)
                row[4 * h] = source[4 * sh];
        }
    }
    return true;
}

bool doNewChromaKeyingEx(GWorldPtr& foreground, GWorldPtr& background, GWorldPtr result,
                         const tChromaKeySettings& settings, bool alphaOut, bool externalMask, GWorldPtr picture,
                         const Rect& part, const Rect& destination, SInt16 angle, const FSSpec& pictureFile,
                         TBGPrintView* job) {
    TPrimatteMgr2 keyer;
    fixcoef block;
    std::memcpy(&block, settings.coefficients, sizeof block);
    keyer.SetParameters(block);
    keyer.SetFGGWorldPtr(foreground);
    keyer.SetBGGWorldPtr(background);
    const int prepared = keyer.InitializeNew();
    // What the keyer released is gone for the caller too.
    foreground = keyer.GetFGGWorldPtr();
    background = keyer.GetBGGWorldPtr();
    if (prepared != 0) {
        if (prepared != -2) {
            job->Host().SetStatus(kNoKeyingMemory);
            writeToDebugLogFile(kNoKeyingMemory);
            std::fprintf(stderr, "Nelv-Processor: %s\n", kNoKeyingMemory);
        }
        keyer.CleanMemory();
        return false;
    }
    if (externalMask)
        keyer.SetDoExternalMask(true);
    keyer.SetOutGWorldPtr(result);
    keyer.SetDoExclusionMask(&pictureFile, picture, DestRect{destination}, SourceRect{part}, angle, false,
                             kPrintExclusionMaskScale);
    keyer.SetDefocusValues(gDefocusValue, gInwardFlag, gShrinkValue);
    if (keyer.DisplayImage() == 0)
        return false;
    if (alphaOut) {
        WorkOffscreen matte(myDuplicateGWorld(result));
        if (matte.get() == nullptr)
            return false;
        keyer.SetOutGWorldPtr(matte.get());
        keyer.SetDisplayMode(1);
        keyer.DisplayImage();
        mySetGworldAlphaChannelToByteValue(result, 0);
        ::myCopyMaskGworldToAlphaChannel(result, matte.get());
    }
    return true;
}

bool TImageObject::DrawKeyed(GWorldPtr source, GWorldPtr page, const Rect& e, const Rect& f, SInt16 method,
                             TBGPrintView* job, const Rect& maskPart, const Rect& maskDestination, SInt16 angle,
                             bool cropFirst) {
    if (source == nullptr || page == nullptr || fKeySettings == nullptr)
        return false;
    const Rect r{0, 0, heightOf(f), widthOf(f)};
    if (r.right <= 0 || r.bottom <= 0)
        return false;
    KeyerInput background(r), foreground(r);
    WorkOffscreen result(myNewGWorld(&r));
    if (background.get() == nullptr || foreground.get() == nullptr || result.get() == nullptr)
        return false;
    // Without a resize method the foreground would stay empty and key to nothing.
    if (method < 1 || method > 4 || !ScaleByMethod(method, source, e, foreground.get(), r))
        return false;
    copyGWorldToGWorld(page, background.get(), &f, &r);
    job->Host().SetStatus(kDrawingImage);
    const SInt16 alpha = job->AlphaOption();
    // Only the frame's own part of the page's alpha is cleared, so every keyed frame's matte stays on the page.
    if (alpha != 0)
        mySetGworldAlphaChannelToByteValue(page, 0, &f);
    const FSSpec file = PictureInImagesFolder();
    const bool external = hasExternalMask(&file);
    const bool keyed = doNewChromaKeyingEx(foreground.get(), background.get(), result.get(), *fKeySettings, alpha != 0,
                                           external, fPicture, maskPart, maskDestination, angle, file, job);
    if (keyed) {
        copyGWorldToGWorld(result.get(), page, &r, &f);
        if (alpha != 0)
            myCopyMaskGworldToAlphaChannel(page, result.get(), r, f);
    }
    if (cropFirst) {
        DisposeCurrentImageGWorldPtr();
        fPicture = nullptr;
    }
    return keyed;
}

bool TImageObject::DrawKeyedWithAngle(GWorldPtr source, GWorldPtr page, const Rect& e, const Rect& f,
                                      TBGPrintView* job) {
    const Rect r{0, 0, heightOf(f), widthOf(f)};
    WorkOffscreen turned(r.right > 0 && r.bottom > 0 ? myNewGWorld(&r) : nullptr);
    if (turned.get() == nullptr)
        return true;
    // The corners the turned picture leaves free carry the backing colour, so they key out to the page.
    Float32 centre[3];
    std::memcpy(centre, fKeySettings->coefficients, sizeof centre);
    const auto component = [](Float32 value) { return UInt16(std::clamp(value, 0.0f, 65535.0f)); };
    const RGBColor backing{component(centre[0]), component(centre[1]), component(centre[2])};
    {
        const KeptPort kept;
        SetGWorld(turned.get(), nullptr);
        RGBForeColor(&backing);
        PaintRect(&r);
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
    }
    DrawImageWithAngle(source, turned.get(), e, r);
    // The picture is keyed at its turned size; its exclusion mask follows the frame's last placement.
    const bool keyed =
        DrawKeyed(turned.get(), page, r, f, 1, job, fLastSource, fLastDestination, GetEffectiveAngle(), false);
    DisposeCurrentImageGWorldPtr();
    fPicture = nullptr;
    return keyed;
}

} // namespace processor
