// The print drawing of the page's texts, graphics, group photos, background colours and nodes. Texts and graphics
// are drawn with the station's own text drawing and masked copies, so a page prints as the station composes it.
#include "foundation/GrayScale.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QuickDraw.h"
#include "processor/imaging/ColorHelpers.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ResizeHelpers.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/ProcessorLayoutObjects.h"
#include "processor/render/TBGPrintView.h"
#include "station/layout/TBaseTextObject.h"

#include <cmath>
#include <string>
#include <string_view>

namespace processor {

namespace {

std::string_view nameView(const UInt8* name) {
    return std::string_view(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The file `name` of the category folder of the graphics folder. Names come from the job: each must stay one name
// inside its folder (a '/' is a character of the name, stored as ':'). Only an existing file counts.
bool FindGraphicFile(const UInt8* name, const UInt8* category, FSSpec& found) {
    const FSSpec graphics = GetProcessorGraphicsFolder();
    if (graphics.vRefNum == 0 || !files::IsValidComponentName(nameView(name)) ||
        !files::IsValidComponentName(nameView(category)))
        return false;
    const auto folder = files::FolderPath(graphics.vRefNum, graphics.parID);
    if (!folder)
        return false;
    SInt16 vRefNum = 0;
    SInt32 categoryID = 0;
    if (!files::FolderID(*folder / files::MacNameToDiskName(nameView(category)), &vRefNum, &categoryID))
        return false;
    return FSMakeFSSpec(vRefNum, categoryID, name, &found) == noErr;
}

// A turned text: drawn upright into an offscreen that starts in a key colour other than the text's own, turned,
// and only the pixels of the text colour copied into the frame, so the page shows through everywhere else. With the
// white key that a copy would take as transparent a white text would be lost; a white text is keyed on black.
void DrawTurnedText(const ::TBaseTextObject& drawing, const CStr255_AC& text, GWorldPtr page, const Rect& frame,
                    SInt16 resolution) {
    const tTextInfo& style = drawing.fTextInfo;
    const RGBColor color{style.red, style.green, style.blue};
    const bool whiteText = style.red == 0xFFFF && style.green == 0xFFFF && style.blue == 0xFFFF;
    const RGBColor key = whiteText ? RGBColor{0, 0, 0} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    const bool quarter = drawing.fRotation == 90 || drawing.fRotation == 270;
    const Rect own{0, 0, heightOf(frame), widthOf(frame)};
    const Rect upright = quarter ? Rect{0, 0, widthOf(frame), heightOf(frame)} : own;
    if (widthOf(own) <= 0 || heightOf(own) <= 0)
        return;
    WorkOffscreen target(myNewGWorld(&own));
    WorkOffscreen flat(quarter ? myNewGWorld(&upright) : nullptr);
    if (target.get() == nullptr || (quarter && flat.get() == nullptr))
        return;
    GWorldPtr drawInto = quarter ? flat.get() : target.get();
    {
        const KeptPort kept;
        SetGWorld(drawInto, nullptr);
        RGBForeColor(&key);
        PaintRect(&upright);
        Float32 size = Float32(style.size);
        if (resolution > 72)
            size = Float32(double(resolution) / 72.0 * double(size));
        drawing.DrawTextInRect(text, upright, SInt16(size), SInt16(size), true);
    }
    if (drawing.fRotation == 180)
        rotateImage180Degrees(target.get());
    else if (quarter)
        rotateImage90Degrees(drawing.fRotation == 270 ? 1 : 2, flat.get(), target.get());
    myCopyGWorldToGWorldPixelByPixel2(target.get(), page, &frame, &color);
}

} // namespace

// Texts

Boolean TTextObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView*) {
    if (page == nullptr)
        return true;
    const Rect frame = GetFrameRect(resolution);
    const CStr255_AC text(fText.text);
    ::TBaseTextObject drawing;
    drawing.fTextInfo = fText.style;
    drawing.fRotation = fText.rotation;
    const KeptPort kept;
    if (drawing.IsRotated()) {
        DrawTurnedText(drawing, text, page, frame, resolution);
        return true;
    }
    const Float32 size = Float32(double(resolution) / 72.0 * double(fText.style.size));
    SetGWorld(page, nullptr);
    drawing.DrawTextInRect(text, frame, SInt16(size), SInt16(size), true);
    return true;
}

// Graphics

Boolean TFileOverlayObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) {
    job->Host().SetStatus("Loading Graphics");
    const Rect frame = GetFrameRect(resolution);
    FSSpec file{};
    WorkOffscreen graphic(FindGraphicFile(fFileName, fCategory, file) ? getFileOverlayGWorldFromFileSpec(file)
                                                                      : nullptr);
    job->Host().PollEvent();
    // A graphic that is missing or unreadable leaves the frame empty; the job goes on.
    if (graphic.get() == nullptr || page == nullptr)
        return true;
    const Rect whole = boundsOf(graphic.get());
    return myCopyOverlayWithMask(1, graphic.get(), page, &whole, &frame);
}

Boolean TGroupPhotoObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) {
    const Rect frame = GetFrameRect(resolution);
    job->Host().SetStatus("Loading Group Photo File");
    FSSpec file{};
    WorkOffscreen photo(FindGraphicFile(fFileName, fCategory, file) ? getGWorldFromFileSpec(file) : nullptr);
    job->Host().PollEvent();
    if (photo.get() == nullptr || page == nullptr)
        return true;
    const Rect whole = boundsOf(photo.get());
    Rect placed = CalculateMaximumRect(frame, whole, true);
    OffsetRect(&placed, frame.left, frame.top);
    if (widthOf(whole) >= widthOf(placed) && heightOf(whole) >= heightOf(placed))
        copyGWorldToGWorld(photo.get(), page, &whole, &placed);
    else
        // A failing resampler shows its own message and leaves the photo undrawn; the job goes on.
        betterResizeGworldToGworld(photo.get(), &whole, page, &placed, job->EnlargementMethod(), false);
    return true;
}

Rect TBackColorObject::GetPrintRect(SInt16 resolution) const {
    const Float32 r = Float32(resolution);
    return Rect{SInt16(std::lround(double(r * fTop))), SInt16(std::lround(double(r * fLeft))),
                SInt16(std::lround(double(r * (fTop + fHeight)) + 0.5)),
                SInt16(std::lround(double(r * (fLeft + fWidth)) + 0.5))};
}

Boolean TBackColorObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView*) {
    if (page == nullptr)
        return true;
    const Rect rect = GetPrintRect(resolution);
    const KeptPort kept;
    SetGWorld(page, nullptr);
    RGBForeColor(&fColor);
    PaintRect(&rect);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    return true;
}

// Nodes

TImageObject* TNodeViewObject::GetImageObjectFromNode() const {
    for (const auto& object : fObjects)
        if (object->fType == kImageObjectType)
            return static_cast<TImageObject*>(object.get());
    return nullptr;
}

void TNodeViewObject::DeleteFile(TBGPrintView* job) const {
    // The nested names were checked when the job was read: each is one name inside the images folder.
    for (const auto& object : fObjects)
        if (object->fType == kImageObjectType) {
            const auto* frame = static_cast<const TImageObject*>(object.get());
            if (!frame->IsNoFile())
                job->Insert(frame->PictureInImagesFolder());
        }
}

Boolean TNodeViewObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) {
    if (fObjects.empty() || page == nullptr)
        return true;
    if (fObjects.front()->fType == kImageObjectType &&
        static_cast<const TImageObject*>(fObjects.front().get())->IsNoFile())
        return true;
    const Float32 r = Float32(resolution);
    const bool upright = fOrientation == 3 || fOrientation == 4;
    const Float32 across = upright ? fWidth : fHeight;
    const Float32 down = upright ? fHeight : fWidth;
    Rect frame{SInt16(r * fTop), SInt16(r * fLeft), SInt16(r * (fTop + down)), SInt16(r * (fLeft + across))};
    const Rect atOrigin{0, 0, heightOf(frame), widthOf(frame)};
    if (widthOf(atOrigin) <= 0 || heightOf(atOrigin) <= 0)
        return true;

    const KeptPort kept;
    const Rect pageBounds = boundsOf(page);
    const bool onPage = fOrientation == 3 && pageBounds.top == 0 && pageBounds.left == 0 &&
                        pageBounds.bottom == atOrigin.bottom && pageBounds.right == atOrigin.right;
    WorkOffscreen own(onPage ? nullptr : myNewGWorld(&atOrigin));
    GWorldPtr node = onPage ? page : own.get();
    if (node == nullptr)
        return false;
    if (!onPage)
        copyGWorldToGWorld(page, node, &frame, &atOrigin);

    bool drawn = true;
    for (const auto& object : fObjects) {
        if (object->fType == kFileOverlayObjectType && job->IgnoreOverlays())
            continue;
        if (!object->Draw4Printing(node, resolution, job)) {
            drawn = false;
            break;
        }
    }
    if (drawn) {
        if (fOrientation == 1 || fOrientation == 2) {
            if (GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(fOrientation, node)) {
                own.reset(turned);
                node = turned;
                const Rect size = boundsOf(turned);
                frame.right = SInt16(frame.left + widthOf(size));
                frame.bottom = SInt16(frame.top + heightOf(size));
            } else {
                drawn = false;
            }
        } else if (fOrientation == 4) {
            rotateImage180Degrees(node);
        }
        if (fMirror)
            doMirrorTheImageInGWorld(node);
        if (!fColor)
            doGrayScaleTheImageInGWorld(node);
        if (fOldTime)
            ConvertOffscreenToSepiaSpooler(node, job->fSepiaColor, node, 98, job->fOldTimePhoto);
        else if (fSepia)
            ConvertOffscreenToSepiaSpooler(node, job->fSepiaColor, node, 99, job->fOldTimePhoto);
        if (!onPage) {
            const Rect whole = boundsOf(node);
            copyGWorldToGWorld(node, page, &whole, &frame);
        }
    }
    DeleteFile(job);
    // A node is drawn once per job.
    fObjects.clear();
    return drawn;
}

} // namespace processor
