// The image frame's print drawing: the picture read from the print server's images folder (or taken from the
// current-picture cache), turned, colour-adjusted, cropped and scaled into its frame on the page, then the graphic
// over it and its border; and the sub-job picture.
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/Rotation.h"
#include "platform/files/Files.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/posix/NoFollowFile.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/imaging/ColorHelpers.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/ProcessorImageRecords.h"
#include "processor/render/ProcessorLayoutObjects.h"
#include "processor/render/SpoolerImages.h"
#include "processor/render/TBGPrintView.h"
#include "processor/render/TSpoolerPrintView.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/layout/RotatedDrawing.h"
#include "station/picturefiles/PerImageRecords.h"

#include <cstring>
#include <string>

namespace processor {

namespace {

constexpr RGBColor kBlackPen{0, 0, 0};
constexpr char kReadingImage[] = "Reading Image";
constexpr char kDrawingImage[] = "Drawing Image\xC9";
constexpr char kApplyingColors[] = "Applying Color Adjustments\xC9";

bool quarterTurn(Float32 rotation) {
    return rotation == 90.0f || rotation == 270.0f;
}

bool anyColor(const myImageColorAdjustInfo& c) {
    return c.red != 0 || c.green != 0 || c.blue != 0 || c.dark != 0 || c.light != 0 || c.gamma != 0;
}

std::string nameOf(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// Turns by the stored rotation: 90 and 270 degrees a quarter turn into a new offscreen (which replaces the
// picture), 0 not at all, any other value half a turn in place. Null when the quarter turn cannot be made; the
// picture is released then.
GWorldPtr turnByRotation(GWorldPtr picture, Float32 rotation) {
    if (quarterTurn(rotation)) {
        GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(rotation == 90.0f ? 2 : 1, picture);
        myDisposeGWorld(picture, false);
        return turned;
    }
    // Kept as stored jobs expect: free angles travel in their own fields, so any other rotation is a half turn.
    if (rotation != 0.0f)
        rotateImage180Degrees(picture);
    return picture;
}

bool emptyRect(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool sameSize(const Rect& a, const Rect& b) {
    return widthOf(a) == widthOf(b) && heightOf(a) == heightOf(b);
}

// A drawing's parts held within their offscreens as the resizes hold them, the first step's source being of the
// bounds `picture`. Nothing when a resize would refuse its parts, the resize into the page would copy them (equal
// sizes) or the method is not the resampler's: such a drawing is not done ahead. A crop step of equal sizes is a
// plain copy, which its job makes as the drawing here makes it.
std::optional<tFrameResize> Held(tFrameResize resize, const Rect& picture, const Rect& page) {
    if (resize.filter != 2 && resize.filter != 3)
        return std::nullopt;
    Rect source = picture;
    if (!emptyRect(resize.crop)) {
        if (!HoldResizeParts(picture, resize.crop, resize.cropFrom, resize.cropTo))
            return std::nullopt;
        source = resize.crop;
    }
    if (!HoldResizeParts(source, page, resize.from, resize.to) || sameSize(resize.from, resize.to))
        return std::nullopt;
    return resize;
}

} // namespace

FSSpec TImageObject::PictureInImagesFolder() const {
    FSSpec file = fImageFile;
    const tPrintServerPrefs* server = getMyPrintServerPrefs();
    file.vRefNum = server->imagesVRefNum;
    file.parID = server->imagesDirID;
    return file;
}

bool TImageObject::PictureIsAPlainFile() const {
    const std::optional<std::filesystem::path> path = files::SpecPath(PictureInImagesFolder());
    return path && posix::FactsOfRegularFile(*path).has_value();
}

bool TImageObject::IsNoFile() const {
    return nameOf(fImageFile) == "No File";
}

// The frame is left empty and the job goes on, so the operator is told which job, which frame and which picture,
// or a print would come out without its picture and no word why.
void TImageObject::ReportUnreadPicture(TBGPrintView* job, const FSSpec& file) const {
    const auto* spooler = dynamic_cast<const TSpoolerPrintView*>(job);
    const std::string frame =
        spooler != nullptr ? "image frame " + std::to_string(spooler->CurrentObject()) : std::string("an image frame");
    const bool missing = !IsExistingFile(file);
    job->Host().ReportJobProblem(frame + ": the picture \"" + nameOf(file) + "\" " +
                                 (missing ? "is missing from the images folder" : "cannot be read") +
                                 "; the frame is left empty");
}

TImageObject::tPictureScale TImageObject::PictureScale(const TBGPrintView& job, GWorldPtr page,
                                                       SInt16 resolution) const {
    tPictureScale scale;
    if (page == nullptr || !PictureIsAPlainFile())
        return scale;
    const FSSpec file = PictureInImagesFolder();
    const std::optional<tOpaquePicture> opaque = FindOpaquePicture(file);
    if (!opaque || OpaquePictureEighths(*opaque, 1) == 8)
        return scale;
    scale.width = opaque->info.width;
    scale.height = opaque->info.height;
    // The page's scale for the file, so every frame of it draws from one decode (the one made ahead, or the
    // cache's); more when this frame needs more (a frame the page's list does not hold, as one in a node).
    const SInt16 own = DecodeEighths(scale.width, scale.height, boundsOf(page), resolution, PlacementSettingsOf(job));
    scale.eighths = std::max(own, PageDecodeEighths(file, scale.width, scale.height).value_or(own));
    return scale;
}

GWorldPtr TImageObject::ObtainPicture(TBGPrintView* job, bool ahead, const tPictureScale& scale) {
    const FSSpec file = PictureInImagesFolder();
    // A link (or anything else that is not a plain file) is never read; it is reported as a missing picture is.
    if (!PictureIsAPlainFile()) {
        ReportUnreadPicture(job, file);
        return nullptr;
    }
    GWorldPtr picture = GetCurrentImageGWorldPtr(file, fRotation, fColorAdjust, fImageSize, scale.eighths);
    if (picture == nullptr) {
        TFile object(file);
        job->Host().AddFilesToDelete(file);
        job->Insert(file);
        std::optional<tPrefetchedFrame> made = ahead ? TakePrefetchedFrame(file) : std::nullopt;
        if (made && (made->rotation != fRotation || anyColor(fColorAdjust) || made->eighths < scale.eighths)) {
            // Made for another drawing of the picture: read it as always.
            myDisposeGWorld(made->picture, false);
            made.reset();
        }
        SInt16 decoded = 8;
        if (made) {
            // Turned as turnByRotation turns it; the read's protection as ReadFile2 gives it.
            picture = made->picture;
            decoded = made->eighths;
            protectTheGworld(picture);
        } else {
            if (scale.eighths < 8) {
                // A plain frame of an opaque JPEG: no colour record or mask for ReadFile2's handler to apply.
                picture = TakePrefetchedPicture(file, scale.eighths, &decoded);
                if (picture == nullptr)
                    picture = getGWorldFromFileSpecAtScale(file, scale.eighths, &decoded);
                if (picture != nullptr)
                    protectTheGworld(picture);
            } else {
                bool unused = false;
                picture = ReadFile2(&object, 0, 0, unused);
            }
            if (picture == nullptr) {
                ReportUnreadPicture(job, file);
                return nullptr;
            }
            picture = turnByRotation(picture, fRotation);
            if (picture == nullptr)
                return nullptr;
        }
        if (anyColor(fColorAdjust)) {
            job->Host().SetStatus(kApplyingColors);
            ApplyColorSettingsToOffscreen(picture, fColorAdjust, picture);
        }
        copyJunkMaskToAlphaChannelOffscreen(picture, &file, kPrintExclusionMaskScale);
        const bool across = quarterTurn(fRotation);
        const Rect stored{0, 0, SInt16(across ? scale.width : scale.height),
                          SInt16(across ? scale.height : scale.width)};
        SetCurrentImageGWorldPtr(picture, file, fRotation, fColorAdjust, fImageSize, decoded, stored);
    }
    job->Host().SetStatus(kDrawingImage);
    return picture;
}

GWorldPtr TImageObject::ObtainPicture(TBGPrintView* job, bool ahead) {
    return ObtainPicture(job, ahead, tPictureScale{});
}

Rect TImageObject::StoredBoundsOfPicture() const {
    return fPicture != nullptr && fPicture == gCurrentGWorld ? CurrentImageStoredBounds() : boundsOf(fPicture);
}

bool TImageObject::DrawMadeAhead(tFrameResize resize, const Rect& sourcePort, GWorldPtr page, bool& drawn) const {
    if (page == nullptr)
        return false;
    const std::optional<tFrameResize> held = Held(resize, sourcePort, boundsOf(page));
    if (!held)
        return false;
    const WorkOffscreen made(TakeFrameMadeAhead(PictureInImagesFolder(), *held));
    if (made.get() == nullptr)
        return false;
    drawn = CopyResizedPart(made.get(), page, held->to);
    return true;
}

void TImageObject::CopyEdgeSettingsToKeyer() const {
    if (fKeySettings == nullptr)
        return;
    gDefocusValue = fKeySettings->defocus;
    gInwardFlag = fKeySettings->inward;
    gShrinkValue = fKeySettings->shrink;
}

Boolean TImageObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) {
    CopyEdgeSettingsToKeyer();
    const bool subJobPending = job->HasSubJob() && !job->IsDrawingSubJob();
    const SInt16 mode = job->GetPrintMode();
    if (!((mode == 5 || mode == 6) && subJobPending))
        job->SetCurrentImageName(nameOf(fImageFile));
    if (mode == 0 || mode == 1 || mode == 2 || mode == 4)
        return Draw4PrintingNew(page, resolution, job);

    const Rect frame = GetFrameRect(resolution);
    const KeptPort kept;
    job->Host().SetStatus(kReadingImage);
    if (IsNoFile())
        return true;

    if (subJobPending) {
        GWorldPtr subJob = job->GetSubJobOffscreen();
        // Without a sub-job page the frame stays as the page was; the job goes on.
        if (subJob == nullptr)
            return true;
        WorkOffscreen turned;
        if (job->MatchRotationForPrint() != 0 && isLandscape(boundsOf(subJob)) != isLandscape(frame)) {
            // A turn that cannot be made answers the sub-job's page itself, which the job keeps: drawn unturned.
            GWorldPtr made = rotateGWorld90DegreesDoNotDispose(job->RotationForPrint(), subJob);
            if (made != subJob)
                turned.reset(made);
            if (turned.get() != nullptr)
                subJob = turned.get();
        }
        const Rect whole = boundsOf(subJob);
        Rect source = whole, destination = frame;
        if (job->SubjobResizeMode() == 1)
            source = CropAndResize(whole, frame, job->FinalCropWhere());
        else
            destination = ResizeToFit(frame, whole);
        SInt16 method = job->EnlargementMethod();
        if (method == 3)
            method = 2;
        else if (method == 4)
            method = 1;
        ScaleByMethod(method, subJob, source, page, destination);
        return true;
    }

    fPicture = ObtainPicture(job, true, PictureScale(*job, page, resolution));
    if (fPicture == nullptr)
        return false;
    // The parts are the picture's at its own size; a picture decoded smaller takes them to its own pixels (only a
    // frame drawn by the resampler has one: the keyed and turned drawings read the picture at its own size).
    const Rect picture = StoredBoundsOfPicture();
    const auto [source, destination, method] = PlaceInFrame(picture, frame, PlacementSettingsOf(*job));
    fLastSource = source;
    fLastDestination = destination;
    bool drawn = true;
    if (IsKeyed() && fFreeAngleFlag != 0)
        drawn = DrawKeyedWithAngle(fPicture, page, source, destination, job);
    else if (IsKeyed())
        drawn = DrawKeyed(fPicture, page, source, destination, method, job, fLastSource, fLastDestination, 0, false);
    else if (fFreeAngleFlag != 0)
        DrawImageWithAngle(fPicture, page, source, destination);
    else if (!DrawMadeAhead(tFrameResize{fRotation, source, destination, method}, picture, page, drawn))
        drawn = ScaleByMethod(method, fPicture, DecodedPart(source, picture, boundsOf(fPicture)), page, destination);
    if (drawn) {
        if (fGraphicName[0] != 0 && fGraphicCategory[0] != 0) {
            DrawGraphics(page, frame, job->MatchRotationForPrint(), job->RotationForPrint());
            DrawBorder(page, frame, resolution);
        } else {
            DrawBorder(page, destination, resolution);
        }
    }
    fPicture = nullptr;
    return drawn;
}

TImageObject::tPlacementSettings TImageObject::PlacementSettingsOf(const TBGPrintView& job) {
    return tPlacementSettings{job.GetPrintMode(),          job.HasSubJob(),       job.CropWhere(),
                              job.EnlargementMethod(),     job.ReductionMethod(), job.FinalCropWhere(),
                              job.GetCropMode(),           job.GetCropHSize(),    job.GetCropVSize(),
                              job.MatchRotationForPrint(), job.RotationForPrint()};
}

TImageObject::tPlacement TImageObject::PlaceInFrame(const Rect& picture, const Rect& frame,
                                                    const tPlacementSettings& job) const {
    const SInt16 where = job.cropWhere;
    Rect source = picture, destination = frame;
    if (fFitMode == 1)
        source = CropAndResize(picture, frame, where);
    else
        destination = ResizeToFit(frame, picture);
    SInt16 method = job.enlargementMethod;
    if (widthOf(source) >= widthOf(destination) && heightOf(source) >= heightOf(destination))
        method = job.reductionMethod;
    if (fZoom != 0) {
        const Rect bounds = destination;
        InsetRects(source, destination, picture, bounds, fZoom, where);
    }
    if (fShift.v != 0 || fShift.h != 0)
        OffsetRects(source, destination, picture, frame, fShift);
    return tPlacement{source, destination, method};
}

std::optional<tFrameResize> TImageObject::PlanResizeAhead(SInt32 width, SInt32 height, const Rect& page,
                                                          SInt16 resolution, const tPlacementSettings& job) const {
    const std::optional<tPlainDrawing> plain = PlainDrawing(width, height, resolution, job);
    return plain ? Held(plain->resize, plain->picture, page) : std::nullopt;
}

SInt16 TImageObject::DecodeEighths(SInt32 width, SInt32 height, const Rect& page, SInt16 resolution,
                                   const tPlacementSettings& job) const {
    const std::optional<tPlainDrawing> plain = PlainDrawing(width, height, resolution, job);
    if (!plain || (plain->resize.filter != 2 && plain->resize.filter != 3))
        return 8;
    // The parts held as the resizes hold them. The crop-first modes' crop is of the picture's pixels: it is
    // taken to the decoded picture with them.
    tFrameResize r = plain->resize;
    if (emptyRect(r.crop))
        return HoldResizeParts(plain->picture, page, r.from, r.to) ? LeastDecodeEighths(plain->picture, r.from, r.to)
                                                                   : SInt16(8);
    if (!HoldResizeParts(plain->picture, r.crop, r.cropFrom, r.cropTo) || !HoldResizeParts(r.crop, page, r.from, r.to))
        return 8;
    return LeastDecodeEighths(plain->picture, r.cropFrom, r.cropTo, r.from, r.to);
}

std::optional<TImageObject::tPlainDrawing> TImageObject::PlainDrawing(SInt32 width, SInt32 height, SInt16 resolution,
                                                                      const tPlacementSettings& job) const {
    const SInt16 mode = job.printMode;
    const bool cropFirst = mode == 0 || mode == 1 || mode == 2 || mode == 4;
    if (job.subJob || IsNoFile() || IsKeyed() || fFreeAngleFlag != 0)
        return std::nullopt;
    const tCropFirstProperties properties = CropFirstProperties(job);
    if (anyColor(cropFirst ? properties.colorAdjust : fColorAdjust))
        return std::nullopt;
    const FSSpec file = PictureInImagesFolder();
    myCocoaImageColorAdjustInfo record{};
    if (processor::loadColorAdjustFromFile(file, &record) || readMaskShapes(&file, kJunkMaskResourceID))
        return std::nullopt;
    const bool turned = quarterTurn(fRotation);
    const Rect picture{0, 0, SInt16(turned ? width : height), SInt16(turned ? height : width)};
    const Rect frame = GetFrameRect(resolution);
    if (!cropFirst) {
        const auto [source, destination, method] = PlaceInFrame(picture, frame, job);
        return tPlainDrawing{tFrameResize{fRotation, source, destination, method}, picture};
    }
    const tCropFirstPlacement p = PlaceCropFirst(picture, frame, resolution, properties, job);
    if (emptyRect(p.crop) || (p.printTurn != 0 && p.printTurn != 1 && p.printTurn != 2))
        return std::nullopt;
    return tPlainDrawing{tFrameResize{fRotation, p.from, p.to, p.method, p.printTurn, p.crop, p.cropFrom, p.cropTo},
                         p.turned};
}

TImageObject::tCropFirstProperties TImageObject::CropFirstProperties(const tPlacementSettings& job) const {
    tCropFirstProperties p{job.cropWhere, job.cropMode, job.cropWidth, job.cropHeight,
                           fZoom,         fShift,       Point{0, 0},   fColorAdjust};
    tImageProperties properties{};
    if (processor::loadPropertiesFromFile(fImageFile, &properties)) {
        p.shift = properties.shift;
        p.zoom = properties.zoom;
        p.cropKind = properties.cropKind;
        p.cropWidth = properties.hScale;
        p.cropHeight = properties.vScale;
        p.where = properties.mode;
        p.colorAdjust = properties.colorAdjust;
        p.reference = properties.pictureSize;
    }
    return p;
}

TImageObject::tCropFirstPlacement TImageObject::PlaceCropFirst(const Rect& bounds, const Rect& frame, SInt16 resolution,
                                                               const tCropFirstProperties& properties,
                                                               const tPlacementSettings& job) const {
    SInt16 where = properties.where;
    SInt16 zoom = properties.zoom;
    Point shift = properties.shift;
    Rect picture = bounds;
    // The operator's zoom and shift were made on a picture of the reference size. A reference without a width
    // cannot give a ratio and is taken as none.
    if (properties.reference.h != 0) {
        const Float32 ratio = Float32(widthOf(picture)) / Float32(properties.reference.h);
        zoom = SInt16(Float32(zoom) * ratio);
        shift.h = SInt16(Float32(shift.h) * ratio);
        shift.v = SInt16(Float32(shift.v) * ratio);
    }
    tCropFirstPlacement p{};
    if (job.matchRotation != 0 && isLandscape(frame) != isLandscape(picture)) {
        const SInt16 direction = job.rotationForPrint;
        p.printTurn = direction;
        // The turn keeps the top and left and exchanges the far edges.
        picture = Rect{picture.top, picture.left, picture.right, picture.bottom};
        shift = direction == 1 ? Point{SInt16(-shift.h), shift.v} : Point{shift.h, SInt16(-shift.v)};
        const bool landscape = isLandscape(picture);
        if ((direction == 1 && !landscape) || (direction == 2 && landscape))
            where = where == 2 ? 3 : where == 3 ? 2 : where;
    }
    p.turned = picture;
    p.crop = getCropRect(picture, properties.cropKind, properties.cropWidth, properties.cropHeight, resolution);
    p.cropFrom = CropAndResize(picture, p.crop, where);
    p.cropTo = p.crop;
    if (zoom != 0)
        InsetRects(p.cropFrom, p.cropTo, picture, p.crop, zoom, where);
    if (shift.v != 0 || shift.h != 0)
        OffsetRects(p.cropFrom, p.cropTo, picture, p.crop, shift);
    p.method = job.enlargementMethod;
    if (fFitMode == 1) {
        p.from = CropAndResize(p.crop, frame, job.finalCropWhere);
        p.to = frame;
    } else {
        p.from = p.crop;
        p.to = ResizeToFit(frame, p.crop);
    }
    return p;
}

Boolean TImageObject::Draw4PrintingNew(GWorldPtr page, SInt16 resolution, TBGPrintView* job) {
    const tPlacementSettings settings = PlacementSettingsOf(*job);
    const tCropFirstProperties properties = CropFirstProperties(settings);
    fColorAdjust = properties.colorAdjust;

    const Rect frame = GetFrameRect(resolution);
    const KeptPort kept;
    job->Host().SetStatus(kReadingImage);
    if (IsNoFile())
        return true;
    job->Host().PollEvent();
    fPicture = ObtainPicture(job, true, PictureScale(*job, page, resolution));
    if (fPicture == nullptr)
        return false;
    const tCropFirstPlacement p = PlaceCropFirst(StoredBoundsOfPicture(), frame, resolution, properties, settings);
    const Rect& e = p.from;
    const Rect& f = p.to;
    fLastSource = e;
    fLastDestination = f;
    bool drawn = true;
    // A frame whose picture's job did the turn, the crop and the resize has only its part to copy.
    const bool plain = !IsKeyed() && fFreeAngleFlag == 0;
    if (!plain || !DrawMadeAhead(tFrameResize{fRotation, e, f, p.method, p.printTurn, p.crop, p.cropFrom, p.cropTo},
                                 p.turned, page, drawn)) {
        WorkOffscreen turned;
        GWorldPtr source = fPicture;
        if (p.printTurn != 0) {
            job->Host().PollEvent();
            // A turn that cannot be made answers the picture itself, which is the cache's and not the frame's.
            GWorldPtr made = rotateGWorld90DegreesDoNotDispose(p.printTurn, fPicture);
            if (made == nullptr || made == fPicture) {
                fPicture = nullptr;
                return false;
            }
            turned.reset(made);
            source = turned.get();
        }
        // The crop is of the picture's pixels: for a picture decoded smaller, it and its parts are taken to the
        // picture as decoded (the part of the page it goes to stays).
        const Rect decoded = boundsOf(source);
        const Rect crop = DecodedPart(p.crop, p.turned, decoded);
        const Rect part = DecodedPart(p.from, p.turned, decoded);
        WorkOffscreen cropped(!emptyRect(p.crop) ? myNewGWorld(&crop) : nullptr);
        if (cropped.get() == nullptr) {
            fPicture = nullptr;
            return false;
        }
        // A failing resampler here leaves the crop unfilled and the drawing goes on, as it always has.
        ScaleByMethod(p.method, source, DecodedPart(p.cropFrom, p.turned, decoded), cropped.get(),
                      DecodedPart(p.cropTo, p.turned, decoded));

        if (IsKeyed() && fFreeAngleFlag != 0) {
            drawn = DrawKeyedWithAngle(cropped.get(), page, part, f, job);
        } else if (IsKeyed()) {
            const Rect keyed{0, 0, heightOf(f), widthOf(f)};
            drawn = DrawKeyed(cropped.get(), page, part, f, p.method, job, part, keyed, 0, true);
        } else if (fFreeAngleFlag != 0)
            DrawImageWithAngle(cropped.get(), page, part, f);
        else
            drawn = ScaleByMethod(p.method, cropped.get(), part, page, f);
    }
    if (drawn) {
        if (fGraphicName[0] != 0 && fGraphicCategory[0] != 0) {
            DrawGraphics(page, frame, job->MatchRotationForPrint(), job->RotationForPrint());
            DrawBorder(page, frame, resolution);
        } else {
            DrawBorder(page, f, resolution);
        }
    }
    fPicture = nullptr;
    return drawn;
}

GWorldPtr TImageObject::Draw4PrintingSpecial(SInt16, TBGPrintView* job) {
    CopyEdgeSettingsToKeyer();
    job->SetCurrentImageName(nameOf(fImageFile));
    job->Host().SetStatus(kReadingImage);
    if (IsNoFile())
        return nullptr;
    if (!PictureIsAPlainFile())
        return nullptr;
    const FSSpec file = PictureInImagesFolder();
    TFile object(file);
    job->Host().AddFilesToDelete(file);
    job->Insert(file);
    bool unused = false;
    GWorldPtr picture = ReadFile2(&object, 0, 0, unused);
    if (picture == nullptr)
        return nullptr;
    picture = turnByRotation(picture, fRotation);
    if (picture == nullptr)
        return nullptr;
    copyJunkMaskToAlphaChannelOffscreen(picture, &file, kPrintExclusionMaskScale);
    job->Host().SetStatus(kDrawingImage);
    GWorldPtr fitted = ResizeToNewSize(picture, Rect{0, 0, 640, 640});
    if (fitted == nullptr) {
        myDisposeGWorld(picture, false);
        return nullptr;
    }
    fLastSource = fLastDestination = boundsOf(fitted);
    return fitted;
}

void TImageObject::DrawGraphics(GWorldPtr page, const Rect& frame, SInt16 matchRotation, SInt16 rotation) {
    WorkOffscreen graphic(getGraphicOnOffscreen(CStr255_AC(fGraphicName), CStr255_AC(fGraphicCategory), false));
    if (graphic.get() == nullptr || page == nullptr)
        return;
    if (matchRotation != 0 && isLandscape(frame) != isLandscape(boundsOf(graphic.get())))
        if (GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(rotation, graphic.get()))
            graphic.reset(turned);
    const Rect whole = boundsOf(graphic.get());
    myCopyOverlayWithMask(1, graphic.get(), page, &whole, &frame);
}

void TImageObject::DrawBorder(GWorldPtr page, const Rect& rect, SInt16 resolution) const {
    if (fBorder == 0 || page == nullptr)
        return;
    const SInt16 pen = SInt16(Float32(fBorderWidth) * (Float32(resolution) / 72.0f));
    if (pen <= 0)
        return;
    const KeptPort kept;
    SetGWorld(page, nullptr);
    PenSize(pen, pen);
    RGBForeColor(&fBorderColor);
    FrameRect(&rect);
    RGBForeColor(&kBlackPen);
    PenNormal();
}

void TImageObject::DrawImageWithAngle(GWorldPtr source, GWorldPtr destination, const Rect& sourceRect,
                                      const Rect& destinationRect) const {
    if (source == nullptr || destination == nullptr || widthOf(destinationRect) <= 0 || heightOf(destinationRect) <= 0)
        return;
    const Rect size{0, 0, heightOf(destinationRect), widthOf(destinationRect)};
    WorkOffscreen scaled(myNewGWorld(&size));
    if (scaled.get() == nullptr)
        return;
    copyGWorldToGWorld(source, scaled.get(), &sourceRect, &size);
    myFillOffscreen(scaled.get());
    DrawRotatedGWorld(GetEffectiveAngle(), destination, scaled.get(), CRect_AC(destinationRect));
}

} // namespace processor
