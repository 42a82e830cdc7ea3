/*
 * Draws the picture of a layout frame onto a preview or a printed page and keys it over the page
 * when the frame is a composite. The preview path reads the picture, works out crop and placement
 * itself and keys directly; the print path takes the picture from a cache and gives the renderer a
 * callback that keys the crop. Both meet in DoChromaKeying, which works in scratch offscreens of
 * the destination's size. Settings stored with the picture's file are scaled by the frame's
 * scaling factor, and the matte values reach the keyer through globals set just before the call.
 */
#include "station/layoutkeying/FrameKeying.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/TFile.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/SepiaToning.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>
#include <memory>

namespace {

// An offscreen freed when the scope ends, unless the keyer took it (it clears the pointer then).
class KeyingWorld {
public:
    explicit KeyingWorld(const Rect& bounds) : fWorld(myNewGWorld(&bounds)) {}
    // Takes over a world that already exists; the caller must not dispose of it afterwards.
    explicit KeyingWorld(GWorldPtr adopted) : fWorld(adopted) {}
    ~KeyingWorld() { myDisposeGWorld(fWorld, false); }
    // Two holders of the same world would dispose of it twice.
    KeyingWorld(const KeyingWorld&) = delete;
    KeyingWorld& operator=(const KeyingWorld&) = delete;
    // Returned by reference so that a world can also be put in, as the print path does with a
    // turned picture. Assigning does not free the world held before, so assign only to an empty
    // holder.
    GWorldPtr& get() { return fWorld; }

private:
    GWorldPtr fWorld;
};

// A null result means that nothing could be loaded for the file; the callers then leave the frame
// as it was.
std::unique_ptr<tCKImageProperties> StoredPropertiesOf(const FSSpec& file) {
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    return loadCKPropertiesFromFile(file, stored.get()) ? std::move(stored) : nullptr;
}

// The stored masks (records 2 and 3, the exclusion mask and its points, at the frame's scale) and matte values.
void TakeStoredMasksAndMatte(TImageObject& frame, const tCKImageProperties& stored) {
    // Shapes are scaled but the three matte values are taken as stored. With factor 0.5 a mask
    // edge at 201 moves to 100. Of the two stored point lists only the first belongs to the
    // exclusion mask; the second goes to the garbage points elsewhere.
    const Float32 factor = frame.fScalingFactor;
    frame.fMaskRecords[1] = tChromaKeyMask{ScaledMaskRect(stored.garbageMask1, factor), stored.garbageMask1Shape};
    frame.fMaskRecords[2] = tChromaKeyMask{ScaledMaskRect(stored.garbageMask2, factor), stored.garbageMask2Shape};
    frame.fExclusionMask =
        tChromaKeyMask{ScaledMaskRect(stored.exclusionMask.rect, factor), stored.exclusionMask.shape};
    frame.fDefocus = stored.defocus;
    frame.fInward = stored.inward;
    frame.fShrink = stored.shrink;
    for (size_t i = 0; i < frame.fExclusionPoints.size(); ++i)
        frame.fExclusionPoints[i] = ScaledMaskPoint(stored.freeFormMask1[i], factor);
}

// The stored key of the frame's picture into the frame and the block; false, both unchanged, without one.
bool StoredKeyingOf(TImageObject& frame, fixcoef& block) {
    const auto stored = StoredPropertiesOf(frame.fImageFile);
    if (!stored)
        return false;
    TakeStoredMasksAndMatte(frame, *stored);
    block = stored->coefficients;
    return true;
}

bool IsLandscape(const Rect& r) {
    // A square picture does not count as landscape.
    return r.right - r.left > r.bottom - r.top;
}

// Crop positions 2 and 3 trade places when a quarter turn swaps the picture's sides.
SInt16 SwappedCropPosition(SInt16 position) {
    return position == 2 ? SInt16(3) : position == 3 ? SInt16(2) : position;
}

// The print view's keying of a composite frame's crop, with the frame's key.
bool KeyCropOntoPage(TImageObject& frame, GWorldPtr crop, GWorldPtr page, const Rect& source, const Rect& destination,
                     SInt16 quality) {
    fixcoef block;
    // The order matters: the block is filled by the first call and is used only if that call
    // succeeds.
    return FrameKeyingCoefficients(frame, block) &&
           DoChromaKeying(frame, crop, page, source, destination, quality, block);
}

} // namespace

// The result is false only when the input or scratch offscreens are unusable or the resize fails,
// and the page is then untouched. A failure of the keyer itself still returns true, since the
// unkeyed copy, if there is one, is drawn instead.
bool DoChromaKeying(TImageObject& frame, GWorldPtr foreground, GWorldPtr destination, const Rect& sourceRect,
                    const Rect& destinationRect, SInt16 quality, const fixcoef& coefficients) {
    if (foreground == nullptr || destination == nullptr)
        return false;
    // Same size as the destination but starting at zero: a destination from 100 to 500 across and
    // 50 to 350 down gives a work area 400 wide and 300 high.
    const Rect work{0, 0, SInt16(destinationRect.bottom - destinationRect.top),
                    SInt16(destinationRect.right - destinationRect.left)};
    if (work.right <= 0 || work.bottom <= 0)
        return false;
    KeyingWorld background(work), keyed(work), result(work);
    if (background.get() == nullptr || keyed.get() == nullptr || result.get() == nullptr)
        return false;
    // The crop is brought to its final size before keying, so picture, background and result match
    // pixel for pixel.
    if (!betterResizeGworldToGworld(foreground, &sourceRect, keyed.get(), &work, quality, false))
        return false;
    // What the page already shows behind the frame.
    copyGWorldToGWorld(destination, background.get(), &destinationRect, &work);
    ShowRenderingStatus("Chroma Keying");
    AdvanceRenderingProgress();
    // A drop image's keyer sets the matte values the keyer reads process-wide.
    if (frame.fDropImage != nullptr && frame.fDropImage->keyer != nullptr) {
        gDefocusValue = frame.fDropImage->keyer->defocus;
        gInwardFlag = frame.fDropImage->keyer->inward;
        gShrinkValue = frame.fDropImage->keyer->shrink;
    }
    // The picture's own stored key keys it wherever it is printed.
    fixcoef block = coefficients;
    // Success replaces the coefficients passed in and also the frame's masks, the first of which
    // is handed to the keyer below.
    if (StoredKeyingOf(frame, block)) {
        gDefocusValue = frame.fDefocus;
        gInwardFlag = frame.fInward;
        gShrinkValue = frame.fShrink;
    }
    // The frame's angle counts only when free rotation is switched on.
    const SInt16 angle = frame.fFreeAngle == 1 ? frame.GetEffectiveAngle() : 0;
    // The keyer takes the keyed picture and the background; for the fallback a copy of the unkeyed picture is kept.
    KeyingWorld unkeyed(work);
    // Must come before the keyer, which takes the keyed world away. If this world could not be
    // made, there is simply no fallback.
    if (unkeyed.get() != nullptr)
        copyGWorldToGWorld(keyed.get(), unkeyed.get(), &work, &work);
    const bool done = doNewChromaKeying2(keyed.get(), background.get(), result.get(), block, frame.fMaskRecords[1].rect,
                                         &frame.fImageFile, DestRect{frame.fDestination}, SourceRect{frame.fSource},
                                         angle, frame.fPicture, false);
    if (done)
        copyGWorldToGWorld(result.get(), destination, &work, &destinationRect);
    else if (unkeyed.get() != nullptr)
        copyGWorldToGWorld(unkeyed.get(), destination, &work, &destinationRect);
    DisposeCurrentImageGWorldPtr();
    return true;
}

GWorldPtr GetImageFromImageSize(TImageObject& frame, TNELVFileHandler& handler) {
    // Set here for the early return with the thumbnail and read again after the full-size read, so
    // that the frame holds the handler's factor as it stands when the picture is returned.
    frame.fScalingFactor = Float32(handler.GetScalingFactor());
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // The image's own offscreen is used only for image size 2 with the matching thumbnail
    // preference. It is duplicated because the caller disposes of what it gets, and the original
    // belongs to the image object.
    if (frame.fImageSize == 2 && prefs != nullptr && prefs->thumbnailSize == 3)
        if (const TImageFileObject* image = handler.ImageAt(handler.GetCurrentFile());
            image != nullptr && image->GetOffscreen() != nullptr)
            return myDuplicateGWorld(image->GetOffscreen());
    GWorldPtr picture = handler.GetFullSizeImage();
    frame.fScalingFactor = Float32(handler.GetScalingFactor());
    return picture;
}

SInt16 Draw4CKPreview(TImageObject& frame, GWorldPtr destination, SInt16 pictureIndex, SInt16 resolution,
                      TNELVFileHandler* handler) {
    if (pictureIndex == -1)
        return kNoPictureIndex;
    // Picture numbers start at 1; -1, handled above, stands for a frame without a picture.
    if (handler == nullptr || destination == nullptr || pictureIndex < 1 || pictureIndex > handler->GetNumberOfFiles())
        return kPictureUnreadable;
    const Rect frameRect = frame.GetFrameRect(resolution);
    ShowRenderingStatus("Reading Image");
    // The file name and the picture are asked for without an index, so the current file has to be
    // set first.
    handler->SetCurrentFile(pictureIndex);
    ShowRenderingFileName(handler->GetFileName());
    if (TImageFileObject* image = handler->ImageAt(pictureIndex); image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(frame.fImageFile);
    // Comes before the read because it can replace the frame's rotation, which the next line gives
    // to the handler.
    TakeStoredChromaKeyProperties(frame, frame.fImageFile);
    handler->SetRotationFloat(frame.fRotation);
    KeyingWorld picture(GetImageFromImageSize(frame, *handler));
    if (picture.get() == nullptr)
        return kPictureUnreadable;
    PrepareReadPicture(picture.get(), frame.fImageFile, pictureIndex, *handler);
    const Rect pictureRect = myGetPortRect(reinterpret_cast<GrafPtr>(picture.get()));
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const SInt16 cropPosition = prefs != nullptr ? prefs->cropAnchor : SInt16(1);
    // The source rectangle is in the picture's coordinates, the placed one in the page's.
    Rect source = CropAndResize(pictureRect, frameRect, cropPosition);
    Rect placed = frameRect;
    // Counts as a reduction only when the source is at least as large in both directions: 1200 by
    // 800 onto 600 by 400 is one, 1200 by 300 onto 600 by 400 is not. The quality is chosen before
    // zoom and offset alter the rectangles.
    const bool reduction = source.right - source.left >= placed.right - placed.left &&
                           source.bottom - source.top >= placed.bottom - placed.top;
    const SInt16 quality = ResizeQuality(reduction);
    // Zoom goes first; the offset then moves the rectangles that zoom has left.
    if (frame.fZoom != 0)
        InsetRects(source, placed, pictureRect, frameRect, frame.fZoom, cropPosition);
    if (frame.fOffset.v != 0 || frame.fOffset.h != 0)
        OffsetRects(source, placed, pictureRect, frameRect, frame.fOffset);
    // DoChromaKeying passes both rectangles on to the keyer from the frame, so they must be stored
    // before it is called.
    frame.fSource = source;
    frame.fDestination = placed;
    ShowRenderingStatus("Resizing Image");
    fixcoef block;
    // A composite frame without coefficients falls through and is drawn like an ordinary one.
    // Quality 1 means a plain copy; other values go through the resizer.
    if (frame.fComposite && FrameKeyingCoefficients(frame, block)) {
        if (!DoChromaKeying(frame, picture.get(), destination, source, placed, quality, block))
            return kFrameNotDrawn;
    } else if (frame.fFreeAngle == 1) {
        frame.DrawImageWithAngle(picture.get(), destination, source, placed);
    } else if (quality == 1) {
        copyGWorldToGWorld(picture.get(), destination, &source, &placed);
    } else if (!betterResizeGworldToGworld(picture.get(), &source, destination, &placed, quality, false)) {
        return kResizeFailed;
    }
    // Drawn last so that the picture does not cover it.
    frame.DrawBorder(destination, placed, 72);
    return kFrameDrawn;
}

SInt16 Draw4PrintingCurrentPicture(TImageObject& frame, GWorldPtr page, SInt16 resolution,
                                   const TImageObject::PrintPlacement& given, TNELVFileHandler* handler) {
    if (handler == nullptr || page == nullptr)
        return kFrameNotDrawn;
    ShowRenderingStatus("Reading Image");
    const SInt16 index = handler->GetCurrentFile();
    TImageFileObject* image = index >= 1 && index <= handler->GetNumberOfFiles() ? handler->ImageAt(index) : nullptr;
    if (image == nullptr)
        return kFrameNotDrawn;
    FSSpec file{};
    if (image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(file);
    // The frame's own turn is added to the one set on the image, and the sum is part of the cache
    // key.
    const Float32 rotation = frame.fRotation + image->GetRotation();
    TImageObject::PrintPlacement placement = given;
    myImageColorAdjustInfo colour{};
    image->GetColorAdjustValue(colour);
    const FramePreviewCalls& calls = GetFramePreviewCalls();
    // The stored colour has to be in place before the cache is searched, because the search
    // compares it.
    if (calls.previewMode != nullptr && calls.previewMode() == kFramePreviewOneUpOverlay)
        TakeStoredImageProperties(file, Float32(handler->GetScalingFactor()), placement, colour);

    // The cache holds the picture turned and coloured; its colour is part of the key, so that a picture whose
    // colour adjustment changed between two prints is read and coloured again.
    GWorldPtr picture = GetCurrentImageGWorldPtr(index, rotation, colour, frame.fImageSize);
    if (picture == nullptr) {
        handler->SetRotationFloat(rotation);
        picture = handler->GetFullSizeImage();
        if (picture == nullptr)
            return kFrameNotDrawn;
        ShowRenderingStatus("Applying Color Adjustments\xC9");
        // The colours are changed in place, before the picture enters the cache, so a later hit
        // needs no further work.
        ApplyColorSettingsToOffscreen(picture, colour, picture);
        PrepareReadPicture(picture, file, index, *handler);
        SetCurrentImageGWorldPtr(picture, index, rotation, colour, frame.fImageSize);
        ShowRenderingStatus("Resizing Image\xC9");
    }

    // A picture turned a quarter to the frame's orientation when the preview settings ask; the cached one stays as
    // it is.
    GWorldPtr source = picture;
    // Stays empty unless the picture is turned; otherwise it frees the turned copy on return,
    // after the rendering is done.
    KeyingWorld turned(nullptr);
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const Rect frameRect = frame.GetFrameRect(resolution);
    if (prefs != nullptr && prefs->matchOrientation != 0 &&
        IsLandscape(myGetPortRect(reinterpret_cast<GrafPtr>(picture))) != IsLandscape(frameRect)) {
        // Any preference other than 1 selects direction 2.
        const SInt16 direction = prefs->rotateDirection == 1 ? 1 : 2;
        turned.get() = rotateGWorld90DegreesDoNotDispose(direction, picture);
        if (turned.get() == nullptr)
            return kFrameNotDrawn;
        source = turned.get();
        // Copied first because the two coordinates trade places. An offset of 10 down and 20
        // across becomes -20 down and 10 across for direction 1, and 20 down and -10 across for
        // direction 2.
        const Point offset = placement.offset;
        placement.offset = direction == 1 ? Point{SInt16(-offset.h), offset.v} : Point{offset.h, SInt16(-offset.v)};
        // Measured on the turned picture: direction 1 swaps the crop position when it is now
        // upright or square, direction 2 when it is now landscape.
        const bool landscape = IsLandscape(myGetPortRect(reinterpret_cast<GrafPtr>(source)));
        if (direction == 1 ? !landscape : landscape)
            placement.cropPosition = SwappedCropPosition(placement.cropPosition);
    }
    fixcoef block;
    // The block only serves to find out whether the frame has a key; KeyCropOntoPage fetches the
    // coefficients again when it is called.
    placement.keyCrop = frame.fComposite && FrameKeyingCoefficients(frame, block) ? KeyCropOntoPage : nullptr;
    // Lent to the frame for the rendering, because DoChromaKeying hands this pointer to the keyer.
    frame.fPicture = source;
    const bool drawn = frame.RenderPicture(page, resolution, source, placement);
    frame.fPicture = nullptr; // the cache keeps the picture
    return drawn ? kFrameDrawn : kFrameNotDrawn;
}

SInt16 ResizeQuality(bool reduction) {
    const tResizePrefStruct* resize = getMyResizePrefs();
    // Entry 0 holds the quality for reductions, entry 1 the one for enlargements. Missing
    // preferences or a value below 1 give the factory quality.
    const SInt16 quality = resize != nullptr ? resize->fields[reduction ? 0 : 1] : SInt16(0);
    return quality >= 1 ? quality : kFactoryResizeQuality;
}

bool TakeStoredImageProperties(const FSSpec& file, Float32 factor, TImageObject::PrintPlacement& placement,
                               myImageColorAdjustInfo& colour) {
    // If nothing can be loaded, placement and colour keep the caller's values.
    tImageProperties stored{};
    if (!loadPropertiesFromFile(file, &stored))
        return false;
    // The record comes from the picture's file: values out of range take their defaults.
    validateProperties(&stored);
    placement.cropPosition = stored.mode;
    placement.cropMode = stored.cropKind;
    placement.proportion1 = stored.hScale;
    placement.proportion2 = stored.vScale;
    colour = stored.colorAdjust;
    placement.offset = stored.shift;
    placement.zoom = stored.zoom;
    // Offset and zoom are converted to the size of the picture as read, cut to whole numbers: a
    // zoom of 15 with factor 0.5 gives 7.
    if (placement.offset.v != 0 || placement.offset.h != 0 || placement.zoom != 0) {
        placement.offset = ScaledMaskPoint(placement.offset, factor);
        placement.zoom = SInt16(placement.zoom * factor);
    }
    return true;
}

void ShowRenderingStatus(const char* text) {
    // Rendering also runs without a progress window; the three progress helpers then do nothing.
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetStatus(CStr255_AC(text));
}

void ShowRenderingFileName(const CStr255_AC& name) {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetFileName(name);
}

void AdvanceRenderingProgress() {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Continue(1);
}

bool TakeStoredMaskRecords(TImageObject& frame, const FSSpec& file) {
    // Takes only the two garbage masks and the garbage points. The exclusion mask, the matte
    // values and the key stay as the frame has them.
    const auto stored = StoredPropertiesOf(file);
    if (!stored)
        return false;
    const Float32 factor = frame.fScalingFactor;
    frame.fMaskRecords[1] = tChromaKeyMask{ScaledMaskRect(stored->garbageMask1, factor), stored->garbageMask1Shape};
    frame.fMaskRecords[2] = tChromaKeyMask{ScaledMaskRect(stored->garbageMask2, factor), stored->garbageMask2Shape};
    for (size_t i = 0; i < frame.fGarbagePoints.size(); ++i)
        frame.fGarbagePoints[i] = ScaledMaskPoint(stored->freeFormMask2[i], factor);
    return true;
}

void PrepareReadPicture(GWorldPtr picture, const FSSpec& file, SInt16 index, TNELVFileHandler& handler) {
    // The factor comes from the handler, not from the frame. The handler's post-processing below
    // runs even without a picture.
    if (picture != nullptr && hasExternalMask(&file))
        copyJunkMaskToAlphaChannelOffscreen(picture, &file, float(handler.GetScalingFactor()));
    handler.PostProcessFile(index);
}

Rect ScaledMaskRect(const Rect& r, Float32 factor) {
    // Each edge is scaled and cut on its own: with factor 0.5, edges at 101 and 200 become 50 and
    // 100.
    return Rect{SInt16(r.top * factor), SInt16(r.left * factor), SInt16(r.bottom * factor), SInt16(r.right * factor)};
}

Point ScaledMaskPoint(Point p, Float32 factor) {
    // A (0, 0) point stays (0, 0), so the end mark of a point list survives scaling.
    return Point{SInt16(p.v * factor), SInt16(p.h * factor)};
}

bool TakeStoredChromaKeyProperties(TImageObject& frame, const FSSpec& file) {
    const auto stored = StoredPropertiesOf(file);
    if (!stored)
        return false;
    const Float32 factor = frame.fScalingFactor;
    frame.fOffset = ScaledMaskPoint(stored->head.shift, factor);
    frame.fRotation = stored->head.rotation;
    // The stored zoom is tripled before scaling: 10 with factor 0.5 gives 30 and then 15.
    frame.fZoom = SInt16(SInt16(stored->head.zoom * 3) * factor);
    frame.fAngle = stored->freeRotation1;
    frame.fAngleDirection = stored->freeRotation2;
    TakeStoredMasksAndMatte(frame, *stored);
    for (size_t i = 0; i < frame.fGarbagePoints.size(); ++i)
        frame.fGarbagePoints[i] = ScaledMaskPoint(stored->freeFormMask2[i], factor);
    frame.fOwnKeying = true;
    // A new block replaces any earlier one, which the pointer frees. The coefficients are copied
    // as raw bytes, so the frame does not depend on the loaded record, which is freed on return.
    frame.fCoefficients = std::make_unique<std::array<UInt8, kCoefficientBlockSize>>();
    std::memcpy(frame.fCoefficients->data(), &stored->coefficients, kCoefficientBlockSize);
    return true;
}
