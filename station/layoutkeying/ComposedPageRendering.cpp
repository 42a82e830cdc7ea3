/*
 * Renders image frames into a print page and supplies the station hooks that printing uses. The
 * drag-and-drop entry points share DropPrinting, which picks a picture, binds its file and
 * settings to the frame, fetches the pixels from the one-picture cache or the input handler,
 * computes source and destination rectangles, and draws. Draw4PrintingFrame instead tries a
 * composed n-up page, then a composed template page, then the current picture. Window state
 * arrives through the gCalls table, so the fallback answers apply until it is filled.
 * InstallFramePrinting connects these functions to the frame, overlay and node code.
 */
#include "station/layoutkeying/ComposedPageRendering.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/TFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrinterKinds.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/OverlayDisplay.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/SepiaToning.h"
#include "station/printing/TPrintView.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

FramePreviewCalls gCalls;
// The flag exists for its initialiser, which registers the table under its member names during
// static initialisation. gCalls has to stay declared above it, because objects in one source file
// are initialised in order of declaration.
[[maybe_unused]] const bool kFramePreviewCallsRegistered =
    RegisterHookTable("FramePreviewCalls", gCalls, HookMemberOf("previewMode", &FramePreviewCalls::previewMode),
                      HookMemberOf("canvasPrintMode", &FramePreviewCalls::canvasPrintMode),
                      HookMemberOf("nextChromaKeyPicture", &FramePreviewCalls::nextChromaKeyPicture),
                      HookMemberOf("composeNUpPage", &FramePreviewCalls::composeNUpPage),
                      HookMemberOf("composeTemplatePage", &FramePreviewCalls::composeTemplatePage),
                      HookMemberOf("offsetOfPreviewImage", &FramePreviewCalls::offsetOfPreviewImage),
                      HookMemberOf("printServerFolder", &FramePreviewCalls::printServerFolder),
                      HookMemberOf("pageAttributeResizeMode", &FramePreviewCalls::pageAttributeResizeMode));

// The fallback 0 equals none of the modes tested here: GetOffset then returns no offset, and
// Draw4PrintingFrame skips the template page.
SInt16 PreviewMode() {
    return gCalls.previewMode != nullptr ? gCalls.previewMode() : 0;
}

// The fallback 1 keeps DropPrinting on the drop image's own picture, because only modes 2 and 3
// ask the print view for the next one.
SInt16 CanvasPrintMode() {
    return gCalls.canvasPrintMode != nullptr ? gCalls.canvasPrintMode() : 1;
}

// An offscreen freed when the scope ends.
class Owned {
public:
    // Takes ownership of the offscreen, so a pointer that belongs to the image cache must be
    // duplicated before it is wrapped. Copying is deleted because two owners would dispose the
    // same offscreen twice.
    explicit Owned(GWorldPtr world) : fWorld(world) {}
    ~Owned() { myDisposeGWorld(fWorld, false); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    GWorldPtr get() const { return fWorld; }
    // Replaces the offscreen by a turned one (the turn frees the old one).
    void Replace(GWorldPtr world) { fWorld = world; }

private:
    GWorldPtr fWorld;
};

// Both sides must be no larger at the destination. 3000 by 2000 into 1500 by 1000 is a reduction
// and so is an equal size, while 3000 by 1000 into 1500 by 1200 is not, because the height grows.
bool IsReduction(const Rect& source, const Rect& destination) {
    return source.right - source.left >= destination.right - destination.left &&
           source.bottom - source.top >= destination.bottom - destination.top;
}

// A square counts as not landscape, so PlaceComposedPage sees it as differing from a landscape
// frame and matching a portrait one.
bool Landscape(const Rect& r) {
    return r.right - r.left > r.bottom - r.top;
}

// The offset (v, h) turned by a node's rotation in degrees.
Point TurnedByNode(Point offset, Float32 nodeRotation, bool halfTurn) {
    // The angle is cut to whole degrees before it is compared. An offset of v 10, h 4 becomes v 4,
    // h −10 at 270 and v −4, h 10 at 90. At 180 it becomes v −10, h −4 only when the caller asks
    // for the half turn, which Calculate4ZoomAndInset does and SetImageFSSpec does not.
    const long degrees = long(nodeRotation);
    if (degrees == 270 || degrees == -90)
        return Point{offset.h, SInt16(-offset.v)};
    if (degrees == 90)
        return Point{SInt16(-offset.h), offset.v};
    if (halfTurn && degrees == 180)
        return Point{SInt16(-offset.v), SInt16(-offset.h)};
    return offset;
}

// Copies a Pascal string, so the byte count is the length plus one for the length byte. The caller
// may pass null when it does not want the name.
void CopyName(Str255 name, const CStr255_AC& from) {
    if (name != nullptr)
        std::memcpy(name, static_cast<ConstStringPtr>(from), size_t(from.Length()) + 1);
}

// Leaves the file record untouched when the handler has no image at the index or the image has no
// file. Callers therefore pass either an empty record or one whose former value may stand.
void FileOf(TNELVFileHandler& handler, SInt16 index, FSSpec& file) {
    if (TImageFileObject* image = handler.ImageAt(index); image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(file);
}

// The mask records and the exclusion mask of the drop image, the rectangles of records 2 and 3 and of the
// exclusion mask at the full-size picture's scale.
void MasksFromDropImage(TImageObject& frame) {
    // Starts from the drop image's unscaled records on each call, so binding a picture again does
    // not scale the rectangles twice. The frame must have a drop image and its scaling factor must
    // already be set.
    frame.fMaskRecords = frame.fDropImage->maskRecords;
    for (size_t i : {size_t(1), size_t(2)})
        frame.fMaskRecords[i].rect = ScaledMaskRect(frame.fMaskRecords[i].rect, frame.fScalingFactor);
    frame.fExclusionMask = frame.fDropImage->exclusionMask;
    frame.fExclusionMask.rect = ScaledMaskRect(frame.fExclusionMask.rect, frame.fScalingFactor);
}

// The placed picture drawn into the page: keyed for a composite frame (turned first in an offscreen filled with
// the key colour for a free angle), turned for a free angle, else copied (quality 1) or resized.
SInt16 DrawPlacedPicture(TImageObject& frame, GWorldPtr picture, GWorldPtr page, const Rect& source,
                         const Rect& destination, SInt16 quality) {
    // The coefficients are looked up only for composite frames. If none can be found, the frame
    // falls through to the unkeyed cases below.
    fixcoef block;
    const bool keyed = frame.fComposite && FrameKeyingCoefficients(frame, block);
    if (keyed && frame.fFreeAngle == 1) {
        // A rectangle of the destination's size moved to the origin, in the order top, left,
        // bottom, right. A destination of 100, 200, 700, 1100 gives 0, 0, 600, 900.
        const Rect work{0, 0, SInt16(destination.bottom - destination.top),
                        SInt16(destination.right - destination.left)};
        Owned turned(myNewGWorld(&work));
        if (turned.get() == nullptr)
            return kFrameNotDrawn;
        // Packs the key colour's centre as red, green and blue bytes, each cut to a whole number.
        // A centre of 0, 200, 64 gives 0x00C840.
        const UInt32 key = (UInt32(UInt8(long(block.center_r))) << 16) | (UInt32(UInt8(long(block.center_g))) << 8) |
                           UInt32(UInt8(long(block.center_b)));
        // The turned picture does not cover the corners of the offscreen. Filling them with the
        // key colour first lets the keying treat them as background; otherwise whatever the
        // offscreen held there would be keyed into the page.
        fillPixelMap(turned.get(), key);
        frame.DrawImageWithAngle(picture, turned.get(), source, work);
        return DoChromaKeying(frame, turned.get(), page, work, destination, quality, block) ? kFrameDrawn
                                                                                            : kFrameNotDrawn;
    }
    if (keyed)
        return DoChromaKeying(frame, picture, page, source, destination, quality, block) ? kFrameDrawn : kFrameNotDrawn;
    if (frame.fFreeAngle == 1) {
        frame.DrawImageWithAngle(picture, page, source, destination);
        return kFrameDrawn;
    }
    // Quality 1 means a plain scaled copy. The two paths report failure differently:
    // kFrameNotDrawn for the copy, kResizeFailed for the high-quality resize.
    if (quality == 1)
        return copyGWorldToGWorld(picture, page, &source, &destination) ? kFrameDrawn : kFrameNotDrawn;
    return betterResizeGworldToGworld(picture, &source, page, &destination, quality, false) ? kFrameDrawn
                                                                                            : kResizeFailed;
}

// Tells DropPrinting where the picture index comes from: kFileToPrint uses the caller's index, the
// other two the drop image's pictureToPrint. kAlwaysCurrent also ignores template printing and
// starts with the plain copy.
enum class DropForm { kDropImagePicture, kFileToPrint, kAlwaysCurrent };

// Runs in a fixed order: choose the index, bind file and settings to the frame, get the pixels,
// fit the rectangles, apply zoom and offset, then draw and frame. Later steps read frame fields
// that earlier ones set, such as the file, the colour adjustment and the scaling factor, so the
// steps cannot be swapped freely.
SInt16 DropPrinting(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name, DropForm form,
                    SInt16 givenIndex, TNELVFileHandler* handler) {
    SInt16 quality = form == DropForm::kAlwaysCurrent ? 1 : ResizeQuality(false);
    const Rect frameRect = frame.GetFrameRect(resolution);
    ShowRenderingStatus("Reading Image");
    if (frame.fDropImage == nullptr || handler == nullptr || page == nullptr)
        return kFrameNotDrawn;
    SInt16 index = form == DropForm::kFileToPrint ? givenIndex : frame.fDropImage->pictureToPrint;
    const SInt16 printMode = CanvasPrintMode();
    // Template printing needs a print mode of 2 or 3 and a preview window outside drag-and-drop
    // mode. The print view then decides the picture, overriding the index chosen above when its
    // call is installed.
    const bool templatePrinting = PreviewMode() != kFramePreviewDragAndDrop && (printMode == 2 || printMode == 3);
    // Picture indexes run from 1 to the number of files, so 0 is outside the list.
    const auto inList = [&](SInt16 i) { return i >= 1 && i <= handler->GetNumberOfFiles(); };
    if (templatePrinting && form != DropForm::kAlwaysCurrent) {
        if (gCalls.nextChromaKeyPicture != nullptr)
            index = gCalls.nextChromaKeyPicture(form == DropForm::kDropImagePicture && printMode == 3);
        // Tested before the range check, which would also reject −1, so that the caller can tell a
        // missing picture from an unreadable one.
        if (index == -1)
            return kNoPictureIndex;
        if (!inList(index))
            return kPictureUnreadable;
        handler->SetCurrentFile(index);
        FSSpec file{};
        FileOf(*handler, index, file);
        // SetImageFSSpec binds the file, rotation, placement and masks here. The other branch sets
        // only the file, the colour adjustment and the masks.
        SetImageFSSpec(frame, file, handler);
        CopyName(name, handler->GetFileName());
    } else {
        if (index == -1)
            return kNoPictureIndex;
        // An index outside the list leaves the frame empty.
        if (!inList(index))
            return kPictureUnreadable;
        handler->SetCurrentFile(index);
        CopyName(name, handler->GetFileName());
        if (form == DropForm::kAlwaysCurrent)
            ShowRenderingFileName(handler->GetFileName());
        // Calculate4ZoomAndInset reads stored placement from fImageFile outside drag-and-drop
        // mode, so the file has to be bound before that call. The colour adjustment is reset
        // before the cache lookup because it is part of the cache key.
        FileOf(*handler, index, frame.fImageFile);
        frame.fColorAdjust = myImageColorAdjustInfo{};
        MasksFromDropImage(frame);
    }

    Float32 lookupRotation = frame.fDropImage->rotation - frame.fNodeRotation;
    // A hit needs the same index, rotation, colour adjustment and image size, the values
    // SetCurrentImageGWorldPtr stores below. Both calls must keep passing the same set, or a
    // picture would be cached under a key that is never looked up.
    GWorldPtr picture = GetCurrentImageGWorldPtr(index, lookupRotation, frame.fColorAdjust, frame.fImageSize);
    if (picture != nullptr) {
        frame.fScalingFactor = Float32(handler->GetScalingFactor());
    } else {
        // The rotation is given to the handler before the read, so that the full-size image is
        // fetched with it.
        handler->SetRotationFloat(templatePrinting ? frame.fRotation - frame.fNodeRotation : lookupRotation);
        frame.fScalingFactor = Float32(handler->GetScalingFactor());
        picture = handler->GetFullSizeImage();
        if (picture == nullptr)
            return kPictureUnreadable;
        // The factor is taken again so that the mask, zoom and offset steps that follow work with
        // the handler's value after the read.
        frame.fScalingFactor = Float32(handler->GetScalingFactor());
        FSSpec file{};
        FileOf(*handler, index, file);
        TakeStoredMaskRecords(frame, file);
        // Preparation happens before the picture enters the cache, so a later hit gets it already
        // prepared.
        PrepareReadPicture(picture, file, index, *handler);
        SetCurrentImageGWorldPtr(picture, index, lookupRotation, frame.fColorAdjust, frame.fImageSize);
    }
    // The frame only borrows the picture while it is being drawn. Calculate4ZoomAndInset takes its
    // bounds from fPicture, and both ways out from here clear the pointer again.
    frame.fPicture = picture;
    const Rect pictureRect = myGetPortRect(reinterpret_cast<GrafPtr>(picture));
    Rect source, destination;
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const SInt16 cropPosition = prefs != nullptr ? prefs->cropAnchor : 1;
    // Mode 1 crops the source so that it fills the whole frame. Other modes keep the whole picture
    // and shrink the destination to fit inside the frame.
    if (frame.fDropImage->resizeMode == 1) {
        source = CropAndResize(pictureRect, frameRect, cropPosition);
        destination = frameRect;
    } else {
        source = pictureRect;
        destination = ResizeToFit(frameRect, pictureRect);
    }
    // The quality is chosen from the fitted rectangles, before zoom and offset change them. This
    // also lifts kAlwaysCurrent off its plain copy when the picture is being reduced.
    if (IsReduction(source, destination))
        quality = ResizeQuality(true);
    Calculate4ZoomAndInset(frame, source, destination, frameRect);
    frame.fSource = source;
    frame.fDestination = destination;
    ShowRenderingStatus("Resizing Image");
    const SInt16 drawn = DrawPlacedPicture(frame, picture, page, source, destination, quality);
    if (drawn != kFrameDrawn) {
        frame.fPicture = nullptr;
        return drawn;
    }
    frame.DrawBorder(page, destination, resolution);
    frame.fPicture = nullptr; // the cache keeps it
    return kFrameDrawn;
}

// A composed page placed into the frame: turned to the frame's orientation when the preview settings ask, placed
// by the resize mode, copied with a plain scaled copy and framed on the destination.
SInt16 PlaceComposedPage(TImageObject& frame, Owned& composed, GWorldPtr page, SInt16 resolution, bool nUpWindow) {
    const Rect frameRect = frame.GetFrameRect(resolution);
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    Rect pageRect = myGetPortRect(reinterpret_cast<GrafPtr>(composed.get()));
    // A portrait page of 1200 by 1800 for a landscape frame is turned to 1800 by 1200. Its bounds
    // must then be read again, because the fitting below works from pageRect.
    if (prefs != nullptr && prefs->matchOrientation != 0 && Landscape(pageRect) != Landscape(frameRect)) {
        composed.Replace(rotateGWorld90Degrees(prefs->rotateDirection, composed.get()));
        if (composed.get() == nullptr)
            return kFrameNotDrawn;
        pageRect = myGetPortRect(reinterpret_cast<GrafPtr>(composed.get()));
    }
    SInt16 resizeMode = gCalls.pageAttributeResizeMode != nullptr ? gCalls.pageAttributeResizeMode(nUpWindow) : 0;
    // The page's own resize mode comes first, then the one-up settings' default, and finally 1,
    // crop to fill, when there are no settings either.
    if (resizeMode == 0) {
        const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
        resizeMode = oneUp != nullptr ? oneUp->defaultResizeMode : 1;
    }
    Rect source, destination;
    if (resizeMode == 1) {
        source = CropAndResize(pageRect, frameRect, prefs != nullptr ? prefs->printCropAnchor : 1);
        destination = frameRect;
    } else {
        source = pageRect;
        destination = ResizeToFit(frameRect, pageRect);
    }
    if (!copyGWorldToGWorld(composed.get(), page, &source, &destination))
        return kFrameNotDrawn;
    frame.DrawBorder(page, destination, resolution);
    return kFrameDrawn;
}

} // namespace

// The first block found wins: the frame's own when it has its own keying, then the drop image
// keyer's, then the frame's block even without own keying, and last the station default. A false
// result makes DrawPlacedPicture draw the frame unkeyed.
bool FrameKeyingCoefficients(const TImageObject& frame, fixcoef& block) {
    const UInt8* bytes = nullptr;
    if (frame.fOwnKeying && frame.fCoefficients)
        bytes = frame.fCoefficients->data();
    else if (frame.fDropImage != nullptr && frame.fDropImage->keyer != nullptr)
        bytes = frame.fDropImage->keyer->coefficients.data();
    else if (frame.fCoefficients)
        bytes = frame.fCoefficients->data();
    if (bytes == nullptr)
        return getDefaultChromaKeySettings(&block);
    // Copying the bytes avoids reading a byte array through a pointer to a struct that may need
    // stricter alignment. The block must hold at least as many bytes as fixcoef.
    std::memcpy(&block, bytes, sizeof block);
    return true;
}

void InstallFramePreviewCalls(const FramePreviewCalls& calls) {
    // The table is assigned as a whole, so a caller that wants to change one call should start
    // from a copy of GetFramePreviewCalls.
    gCalls = calls;
}

const FramePreviewCalls& GetFramePreviewCalls() {
    return gCalls;
}

// Works through side effects as well as its result: it clears fZoom on every call and may fill in
// the zoom, scaling factor, overlay folder and graphic name. The early return leaves fOffset as it
// was, so callers should use the returned point.
Point GetOffset(TImageObject& frame, TNELVFileHandler* handler) {
    frame.fZoom = 0;
    Point offset{0, 0};
    if (PreviewMode() == 0 || gCalls.offsetOfPreviewImage == nullptr)
        return offset;
    // The call works on copies of the two names, which are written back only if it answers true.
    // The offset and fZoom are handed over directly and take effect whatever it answers.
    Str31 folder, graphic;
    std::memcpy(folder, frame.fOverlayFolder, sizeof folder);
    std::memcpy(graphic, frame.fGraphicName, sizeof graphic);
    if (gCalls.offsetOfPreviewImage(offset, frame.fZoom, folder, graphic)) {
        // A Str31 holds at most 31 characters after its length byte. Limiting the length keeps
        // later copies of length plus one bytes inside the array.
        folder[0] = std::min<UInt8>(folder[0], 31);
        graphic[0] = std::min<UInt8>(graphic[0], 31);
        std::memcpy(frame.fOverlayFolder, folder, sizeof folder);
        std::memcpy(frame.fGraphicName, graphic, sizeof graphic);
    }
    if ((offset.v != 0 || offset.h != 0 || frame.fZoom != 0) && handler != nullptr) {
        frame.fScalingFactor = Float32(handler->GetScalingFactor());
        // The casts cut toward zero: with a factor of 2.5 an offset of 7 becomes 17 and −7 becomes
        // −17.
        offset = Point{SInt16(offset.v * frame.fScalingFactor), SInt16(offset.h * frame.fScalingFactor)};
        frame.fZoom = SInt16(frame.fZoom * frame.fScalingFactor);
    }
    frame.fOffset = offset;
    return offset;
}

void WriteChromaKeySettings(const TImageObject& frame, CStream_AC* stream, SInt16 canvasResolution,
                            const tChromaKeySettings* defaults, TNELVFileHandler* handler) {
    auto settings = std::make_unique<tChromaKeySettings>();
    // Fields that no branch below fills go into the stream as zero, for example the coefficients
    // of a frame with own keying but no block.
    std::memset(settings.get(), 0, sizeof *settings);
    const FrameDropImage* drop = frame.fDropImage;
    if (drop == nullptr || drop->keyer == nullptr) {
        // The station's default key, unless the writer gives one; zero without either.
        if (defaults == nullptr)
            readDefaultChromaKeySettings(settings.get());
        // This path writes the defaults as they are, without the resolution conversion applied at
        // the end.
        WriteChromaKeySettingsStream(stream, defaults != nullptr ? *defaults : *settings);
        return;
    }
    // An unknown canvas resolution gives a factor of 1. With templates at 300 and a canvas at 600
    // the factor is 0.5, so a defocus of 4 is written as 8 and covers the same share of the larger
    // picture.
    const Float32 factor = canvasResolution > 0 ? Float32(gDefaultCKTempateDPI) / Float32(canvasResolution) : 1;
    if (frame.fOwnKeying) {
        if (frame.fCoefficients)
            std::memcpy(settings->coefficients, frame.fCoefficients->data(), kCoefficientBlockSize);
        settings->defocus = frame.fDefocus;
        settings->inward = frame.fInward;
        settings->shrink = frame.fShrink;
        settings->exclusionMask = frame.fExclusionMask;
        // The copies run over the frame's arrays, so the arrays in the settings must have room for
        // at least as many entries.
        std::copy(frame.fMaskRecords.begin(), frame.fMaskRecords.end(), settings->masks);
        std::copy(frame.fExclusionPoints.begin(), frame.fExclusionPoints.end(), settings->exclusionPoints);
        std::copy(frame.fGarbagePoints.begin(), frame.fGarbagePoints.end(), settings->garbagePoints);
    } else {
        std::memcpy(settings->coefficients, drop->keyer->coefficients.data(), kCoefficientBlockSize);
        settings->defocus = drop->keyer->defocus;
        settings->inward = drop->keyer->inward;
        settings->shrink = drop->keyer->shrink;
        settings->exclusionMask = drop->exclusionMask;
        // The masks as binding the picture took them from the drop image.
        std::copy(frame.fMaskRecords.begin(), frame.fMaskRecords.end(), settings->masks);
        // The drop image's points are taken to the full-size picture's scale here. The frame's own
        // points in the other branch are written without this step.
        const Float32 scale = handler != nullptr ? Float32(handler->GetScalingFactor()) : 1;
        const auto scaled = [scale](Point p) { return Point{SInt16(p.v * scale), SInt16(p.h * scale)}; };
        std::transform(drop->exclusionPoints.begin(), drop->exclusionPoints.end(), settings->exclusionPoints, scaled);
        std::transform(drop->garbagePoints.begin(), drop->garbagePoints.end(), settings->garbagePoints, scaled);
    }
    settings->defocus = SInt16(settings->defocus / factor);
    settings->shrink = settings->shrink / factor;
    WriteChromaKeySettingsStream(stream, *settings);
}

void BeginLayoutPrint() {
    // Drops the cached picture only if it is a composed page. An ordinary picture stays available
    // to the next print.
    if (gCurrentImageNum == kComposedPageCacheEntry)
        DisposeCurrentImageGWorldPtr();
    EmptyNodeCache();
}

// Adjusts both rectangles in place and also copies the free angle and its direction into the
// frame. This happens even when there is no zoom or offset to apply, so DrawPlacedPicture still
// gets the angle.
void Calculate4ZoomAndInset(TImageObject& frame, Rect& source, Rect& destination, const Rect& frameRect) {
    Point offset{0, 0};
    SInt16 zoom = 0;
    if (frame.fDropImage != nullptr) {
        offset = frame.fDropImage->offset;
        zoom = frame.fDropImage->zoom;
        frame.fAngle = frame.fDropImage->angle;
        frame.fAngleDirection = frame.fDropImage->angleDirection;
    }
    if (PreviewMode() != kFramePreviewDragAndDrop) {
        // A picture's stored chroma-key properties place it instead (their zoom is a third of the frame's).
        auto stored = std::make_unique<tCKImageProperties>();
        // Stored properties replace the drop image's offset, zoom and angle together, zeros
        // included. A stored zoom of 4 becomes 12 and, with a scaling factor of 2.5, is applied as
        // 30.
        if (loadCKPropertiesFromFile(frame.fImageFile, stored.get())) {
            offset = stored->head.shift;
            zoom = SInt16(stored->head.zoom * 3);
            frame.fAngle = stored->freeRotation1;
            frame.fAngleDirection = stored->freeRotation2;
        }
    }
    if (offset.v == 0 && offset.h == 0 && zoom == 0)
        return;
    if (PreviewMode() == kFramePreviewDragAndDrop)
        offset = TurnedByNode(offset, frame.fNodeRotation, true);
    // The limits for zoom and offset come from the whole picture. The source rectangle may already
    // be cropped, so it stands in only when no picture is set.
    const Rect pictureRect =
        frame.fPicture != nullptr ? myGetPortRect(reinterpret_cast<GrafPtr>(frame.fPicture)) : source;
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (zoom != 0) {
        zoom = SInt16(frame.fScalingFactor * zoom);
        // Zoom goes first because it resizes the rectangles that OffsetRects then moves.
        InsetRects(source, destination, pictureRect, frameRect, zoom, prefs != nullptr ? prefs->cropAnchor : 1);
    }
    if (offset.v != 0 || offset.h != 0) {
        offset = Point{SInt16(offset.v * frame.fScalingFactor), SInt16(offset.h * frame.fScalingFactor)};
        OffsetRects(source, destination, pictureRect, frameRect, offset);
    }
}

SInt16 Draw4DragAndDropPrinting(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                TNELVFileHandler* handler) {
    return DropPrinting(frame, page, resolution, name, DropForm::kDropImagePicture, 0, handler);
}

SInt16 Draw4DragAndDropPrintingWithFileToPrint(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                               SInt16 pictureIndex, TNELVFileHandler* handler) {
    return DropPrinting(frame, page, resolution, name, DropForm::kFileToPrint, pictureIndex, handler);
}

// Prints the drop image's pictureToPrint even in print modes 2 and 3, where the other two forms
// ask the print view for the next picture. It is also the form that shows the file name while
// rendering.
SInt16 Draw4DragAndDropPrintingAlwaysCurrent(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                             TNELVFileHandler* handler) {
    return DropPrinting(frame, page, resolution, name, DropForm::kAlwaysCurrent, 0, handler);
}

SInt16 Draw4PrintingFrame(TImageObject& frame, GWorldPtr page, SInt16 resolution,
                          const TImageObject::PrintPlacement& placement, TNELVFileHandler* handler) {
    if (page == nullptr)
        return kFrameNotDrawn;
    if (gCalls.composeNUpPage != nullptr) {
        // An open n-up window takes precedence over the preview window's mode. The composed page
        // belongs to this function and is freed when the scope ends.
        if (GWorldPtr composed = gCalls.composeNUpPage(); composed != nullptr) {
            Owned owned(composed);
            return PlaceComposedPage(frame, owned, page, resolution, true);
        }
    }
    const SInt16 mode = PreviewMode();
    if (mode == kFramePreviewTemplateOneUp || mode == kFramePreviewChromaKeyTemplate) {
        GWorldPtr cached = GetCurrentImageGWorldPtr(kComposedPageCacheEntry, 0, 0);
        // The page is turned and disposed below, so it has to be a duplicate. Wrapping the cached
        // offscreen itself would leave the cache with a freed or already turned page.
        Owned composed(cached != nullptr ? myDuplicateGWorld(cached) : nullptr);
        if (composed.get() == nullptr) {
            composed.Replace(gCalls.composeTemplatePage != nullptr ? gCalls.composeTemplatePage() : nullptr);
            if (composed.get() == nullptr)
                return kFrameNotDrawn;
            // The cache gets its own copy before any turning, so each frame starts from the
            // unturned page. If the copy cannot be made, the page still prints and is composed
            // again for the next frame.
            if (GWorldPtr copy = myDuplicateGWorld(composed.get()); copy != nullptr)
                SetCurrentImageGWorldPtr(copy, kComposedPageCacheEntry, 0, 0);
        }
        const long rotation = long(frame.fRotation);
        // Only quarter and half turns are applied; a frame at 45 degrees keeps the page upright.
        // The half turn works in place, while the quarter turns return a new offscreen that may be
        // null, hence the check below.
        if (frame.fNodeFileName[0] == 0 && rotation != 0) {
            if (rotation == 90 || rotation == 270)
                composed.Replace(rotateGWorld90Degrees(rotation == 90 ? 2 : 1, composed.get()));
            else if (rotation == 180)
                rotateImage180Degrees(composed.get());
            if (composed.get() == nullptr)
                return kFrameNotDrawn;
        }
        return PlaceComposedPage(frame, composed, page, resolution, false);
    }
    return Draw4PrintingCurrentPicture(frame, page, resolution, placement, handler);
}

// Binds a picture file to the frame and derives its overlay, rotation, placement, masks and resize
// mode. The scaling factor comes first because the later steps multiply by it, and the colour
// adjustment is reset, so a caller with its own adjustment must set it afterwards.
void SetImageFSSpec(TImageObject& frame, const FSSpec& file, TNELVFileHandler* handler) {
    if (handler != nullptr && !handler->IsPrintPreview())
        frame.fScalingFactor = Float32(handler->GetScalingFactor());
    frame.fImageFile = file;
    frame.fZoom = 0;
    frame.fOffset = GetOffset(frame, handler);
    const size_t cutOut = std::strlen(kCutOutCategory);
    // Compares a Pascal string with a C string: the length byte first, then the characters.
    // Clearing the folder for this category also prevents the copy to the print server below.
    if (frame.fOverlayFolder[0] == cutOut && std::memcmp(frame.fOverlayFolder + 1, kCutOutCategory, cutOut) == 0)
        frame.fOverlayFolder[0] = 0;
    // The graphic over the picture goes with the job: the print processor finds it in the print server's folder.
    if (frame.fOverlayFolder[0] != 0 && frame.fGraphicName[0] != 0 && gCalls.printServerFolder != nullptr) {
        // A volume of 0 means there is no server folder, and nothing is copied.
        if (const FSSpec server = gCalls.printServerFolder(); server.vRefNum != 0) {
            FSSpec graphic{-99, -99, {0}};
            std::memcpy(graphic.name, frame.fGraphicName, size_t(frame.fGraphicName[0]) + 1);
            copyOverlayFileToSpoolerFolder(graphic, frame.fOverlayFolder, TFileOverlayObject::kOwnCategory, server);
        }
    }
    if (const FrameDropImage* drop = frame.fDropImage; drop != nullptr) {
        // On a composed page: the drop image's turn less the node's, its placement and masks at the full-size
        // picture's scale.
        frame.fRotation = drop->rotation - frame.fNodeRotation;
        if (frame.fRotation < 0)
            frame.fRotation += 360;
        frame.fOwnKeying = false;
        const SInt16 mode = PreviewMode();
        const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
        if (oneUp != nullptr && oneUp->keepCKPropertiesInFiles != 0 &&
            (mode == kFramePreviewTemplateOneUp || mode == kFramePreviewChromaKeyTemplate)) {
            // The template modes place and key the current picture by its own stored settings.
            const SInt16 index = handler != nullptr ? handler->GetCurrentFile() : SInt16(0);
            // Without a valid current picture there are no stored settings to take, and the frame
            // keeps just what was set up to here.
            if (handler == nullptr || index < 1 || index > handler->GetNumberOfFiles())
                return;
            FSSpec current{};
            FileOf(*handler, index, current);
            // Stored properties supply the frame's values when the file has them. If it has none,
            // the picture's own rotation replaces the one derived from the drop image.
            if (TakeStoredChromaKeyProperties(frame, current))
                frame.fColorAdjust = myImageColorAdjustInfo{};
            else if (const TImageFileObject* image = handler->ImageAt(index))
                frame.fRotation = image->GetRotation();
            frame.fResizeMode = drop->resizeMode;
            frame.fRotation = Float32(((long(frame.fRotation) % 360) + 360) % 360);
            return;
        }
        // A drop image bound to a picture brings its own placement; otherwise the preview
        // settings' one-up offset and zoom apply. Either way this replaces what GetOffset
        // returned, and the scaling below is applied to the unscaled values.
        if (drop->boundToPicture) {
            frame.fOffset = TurnedByNode(drop->offset, frame.fNodeRotation, false);
            frame.fZoom = drop->zoom;
        } else {
            const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
            frame.fOffset = prefs != nullptr ? Point{prefs->oneUpOffsetV, prefs->oneUpOffsetH} : Point{0, 0};
            frame.fZoom = prefs != nullptr ? prefs->oneUpZoom : 0;
        }
        frame.fOffset =
            Point{SInt16(frame.fOffset.v * frame.fScalingFactor), SInt16(frame.fOffset.h * frame.fScalingFactor)};
        frame.fZoom = SInt16(frame.fZoom * frame.fScalingFactor);
        frame.fAngle = drop->angle;
        frame.fAngleDirection = drop->angleDirection;
        MasksFromDropImage(frame);
        frame.fResizeMode = drop->resizeMode;
    } else {
        const SInt16 index = handler != nullptr ? handler->GetCurrentFile() : 0;
        TImageFileObject* image = handler != nullptr && index >= 1 ? handler->ImageAt(index) : nullptr;
        // With no current picture the input handler settings decide the rotation: code 1 gives
        // 270, code 2 gives 90, anything else 0.
        if (index < 1) {
            const SInt16 code = InputHandlerSettings().rotationCode;
            frame.fRotation = code == 1 ? 270.0f : code == 2 ? 90.0f : 0.0f;
        } else if (image != nullptr) {
            // The picture's rotation is added to the one the frame already holds. 270 plus 180
            // makes 450, which the last line brings back to 90.
            frame.fRotation += image->GetRotation();
        }
    }
    frame.fColorAdjust = myImageColorAdjustInfo{};
    // Adding 360 between the two remainders is needed because the C++ remainder keeps the sign:
    // −90 stays −90, becomes 270 and remains 270. The result is a whole number of degrees from 0
    // to 359.
    frame.fRotation = Float32(((long(frame.fRotation) % 360) + 360) % 360);
}

// Source and target are the same offscreen, so the picture is changed in place. A null offscreen
// or absent settings give false before any conversion is tried.
bool ToneLayoutOffscreen(GWorldPtr offscreen, SInt16 tone) {
    const tSepiatonePrefs* sepia = getMySepiatonePrefs();
    return offscreen != nullptr && sepia != nullptr &&
           ConvertOffscreenToSepiaNew(offscreen, sepia->tone, offscreen, tone);
}

// The installed functions capture nothing. They look up the settings, canvas and input handler
// each time they run, so later changes to these take effect without installing again.
void InstallFramePrinting() {
    InstallOverlayToning(ToneLayoutOffscreen);
    InstallFileOverlayDisplayOfTheStation();
    InstallExternalMaskReader([](GWorldPtr sizeOffscreen, const FSSpec& file, float scale) {
        return getNewJunkMaskOffscreen(sizeOffscreen, &file, scale);
    });
    InstallImageFramePrinting([](TImageObject& frame, GWorldPtr page, SInt16 resolution, TPrintView*) -> Boolean {
        TImageObject::PrintPlacement placement;
        if (const tPreviewPrefStruct* prefs = getMyPreviewPrefs(); prefs != nullptr) {
            placement.cropMode = prefs->cropMarkKind;
            placement.proportion1 = Float32(prefs->customCropWidth);
            placement.proportion2 = Float32(prefs->customCropHeight);
            placement.cropPosition = prefs->cropAnchor;
            placement.frameCropPosition = prefs->printCropAnchor;
        }
        placement.offset = GetOffset(frame);
        // GetOffset must run first, because it sets fZoom along with the offset it returns.
        placement.zoom = frame.fZoom;
        placement.quality = ResizeQuality(false);
        return Draw4PrintingFrame(frame, page, resolution, placement) == kFrameDrawn;
    });
    // Nodes written into background jobs bind their frames to the job's picture in the same way.
    NodeJobCalls node;
    // The colour adjustment is read last because SetImageFSSpec resets it. Reading it earlier
    // would lose the picture's values.
    node.bindPicture = [](TImageObject& frame, const FSSpec& file, SInt16 imageNumber, bool alreadyProcessed) {
        SetImageFSSpec(frame, file);
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && !alreadyProcessed)
            handler->PostProcessFile(imageNumber);
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr)
            if (TImageFileObject* image = handler->ImageAt(imageNumber); image != nullptr)
                image->GetColorAdjustValue(frame.fColorAdjust);
    };
    node.writeChromaKeySettings = [](const TImageObject& frame, CStream_AC* job) {
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        // A resolution of 0 makes WriteChromaKeySettings leave the defocus unscaled when there is
        // no current canvas.
        WriteChromaKeySettings(frame, job, canvas != nullptr ? canvas->resolution : SInt16(0));
    };
    node.makeCurrentPicture = [](SInt16 imageNumber) {
        const SInt16 mode = PreviewMode();
        TNELVFileHandler* handler = getCurrentInputHandler();
        // The template modes keep the handler's current picture, which SetImageFSSpec uses there
        // to find the stored settings.
        if (handler != nullptr && mode != kFramePreviewTemplateOneUp && mode != kFramePreviewChromaKeyTemplate)
            handler->SetCurrentFile(imageNumber);
    };
    node.printServerFolder = [] {
        return gCalls.printServerFolder != nullptr ? gCalls.printServerFolder() : FSSpec{0, 0, {0}};
    };
    InstallNodeJobCalls(std::move(node));
    NodePrintCalls nodePrint;
    nodePrint.imageToPrint = NodeImageToPrint;
    // Returns the former index so that the caller can restore it after composing the node, or 0
    // when there is no input handler.
    nodePrint.makeCurrent = [](SInt16 index) -> SInt16 {
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (handler == nullptr)
            return 0;
        const SInt16 previous = handler->GetCurrentFile();
        handler->SetCurrentFile(index);
        return previous;
    };
    InstallNodePrintCalls(std::move(nodePrint));
}

SInt16 NodeImageToPrint(TPrintView& page, SInt16 imageNumber) {
    // Called before the print mode is checked, so the page moves on to its next image even when
    // the numbered picture below is used instead.
    const SInt16 next = page.GetNextImageFile();
    if (page.PrintMode() != 2 || imageNumber == 0)
        return next;
    // Each group of nodes with equal image numbers takes the next marked pictures page by page.
    const SInt16 wanted = SInt16(imageNumber + page.SpecialCountImageObjects() * (page.fPageIndex - 1));
    // With image number 2, four groups on the page and page 3, the node takes marked picture 2 + 4
    // × 2 = 10. On page 1 the added part is 0 and the image number is used as it stands.
    return page.NthMarkedImage(wanted);
}
