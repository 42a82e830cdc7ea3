/*
 * Turns stored layout records into page objects and supplies the frame geometry and scaling for
 * drawing them. A constructor or Set copies its record's own fields and passes the common head to
 * SetFromLayoutInfo, which keeps the frame in inches; GetFrameRect turns that into pixels for a
 * given resolution. Text and node records arrive as raw bytes and are decoded at fixed big-endian
 * offsets after a length check. ScaleByMethod chooses how a source rectangle is fitted into a
 * destination rectangle.
 */
#include "processor/render/ProcessorLayoutObjects.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/Endian.h"
#include "processor/imaging/ResizeHelpers.h"

#include <cstring>
#include <string_view>

namespace processor {

Boolean TLayoutObject::Draw4Printing(GWorldPtr, SInt16, TBGPrintView*) {
    return true;
}

void TLayoutObject::SetFromLayoutInfo(const tLayoutInfo& info, OSType type) {
    fBoundsTop = info.top;
    fBoundsLeft = info.left;
    fBoundsBottom = info.bottom;
    fBoundsRight = info.right;
    fLeft = info.leftInches;
    fTop = info.topInches;
    fWidth = info.widthInches;
    fHeight = info.heightInches;
    fType = type;
}

// Each edge is computed from inches and cut to a whole pixel by itself, so frames that touch in
// inches also touch in pixels. At 300, a left of 1.25 and a width of 2.5 give 375 and 1125, and a
// neighbour starting at 3.75 begins at 1125 too. At 150, the left edge of 187.5 becomes 187.
Rect TLayoutObject::GetFrameRect(SInt16 resolution) const {
    const Float32 r = Float32(resolution);
    return Rect{SInt16(r * fTop), SInt16(r * fLeft), SInt16(r * (fTop + fHeight)), SInt16(r * (fLeft + fWidth))};
}

TAttributeObject::TAttributeObject(const CAttributeDesc& record)
    : fResizeMode(record.resizeMode), fAsIs(record.asIsFlag), fIgnoreOverlays(record.ignoFlag) {
    SetFromLayoutInfo(record.info, kAttributeObjectType);
}

tStoredText ReadStoredText(const std::vector<UInt8>& r) {
    tStoredText t;
    // Every text-like record holds its string at 160, its style at 416 and its rotation at 430.
    if (r.size() < 432)
        return t;
    std::memcpy(t.text, r.data() + 160, sizeof t.text);
    const UInt8* style = r.data() + 416;
    // Seven 16-bit values fill bytes 416 to 429: the first three are unsigned, the last four
    // signed.
    t.style = tTextInfo{LoadUInt16BE(style),
                        LoadUInt16BE(style + 2),
                        LoadUInt16BE(style + 4),
                        SInt16(LoadUInt16BE(style + 6)),
                        SInt16(LoadUInt16BE(style + 8)),
                        SInt16(LoadUInt16BE(style + 10)),
                        SInt16(LoadUInt16BE(style + 12))};
    t.rotation = SInt16(LoadUInt16BE(r.data() + 430));
    return t;
}

TTextObject::TTextObject(OSType type, const std::vector<UInt8>& storedRecord, const tLayoutInfo& head)
    : fText(ReadStoredText(storedRecord)) {
    SetFromLayoutInfo(head, type);
}

TFileOverlayObject::TFileOverlayObject(const COverlayDesc& record) {
    SetFromLayoutInfo(record.info, kFileOverlayObjectType);
    // The sizes are those of the destination fields, so the record's arrays must be at least as
    // long.
    std::memcpy(fFileName, record.fileName, sizeof fFileName);
    std::memcpy(fCategory, record.category, sizeof fCategory);
}

TGroupPhotoObject::TGroupPhotoObject(const CGroupPhotoDesc& record) {
    SetFromLayoutInfo(record.info, kGroupPhotoObjectType);
    std::memcpy(fFileName, record.fileName, sizeof fFileName);
    std::memcpy(fCategory, record.category, sizeof fCategory);
}

TBackColorObject::TBackColorObject(const CBackColorDesc& record) : fColor{record.red, record.green, record.blue} {
    SetFromLayoutInfo(record.info, kBackColorObjectType);
}

TNodeViewObject::TNodeViewObject(std::vector<UInt8> r, const tLayoutInfo& head) {
    SetFromLayoutInfo(head, kNodeObjectType);
    // The node's settings, each a 16-bit value from byte 230 on; the flags count by their low byte.
    if (r.size() >= 244) {
        fOrientation = SInt16(LoadUInt16BE(r.data() + 230));
        fMirror = r[235] != 0;
        fColor = r[237] != 0;
        fSepia = r[239] != 0;
        fOldTime = LoadUInt16BE(r.data() + 242) != 0;
    }
}

TNodeViewObject::TNodeViewObject(const TNodeViewObject& other)
    : TLayoutObject(other), fOrientation(other.fOrientation), fMirror(other.fMirror), fColor(other.fColor),
      fSepia(other.fSepia), fOldTime(other.fOldTime) {
    // Children are cloned, not shared, so the copy and the original can be changed or destroyed
    // independently.
    for (const auto& object : other.fObjects)
        fObjects.emplace_back(object->Clone());
}

// The image frame

TImageObject::TImageObject(const TImageObject& other)
    : TLayoutObject(other), fFitMode(other.fFitMode), fImageFile(other.fImageFile), fColorAdjust(other.fColorAdjust),
      fBorder(other.fBorder), fBorderWidth(other.fBorderWidth), fBorderColor(other.fBorderColor),
      fFreeAngleFlag(other.fFreeAngleFlag), fFreeAngle(other.fFreeAngle),
      fFreeAngleDirection(other.fFreeAngleDirection), fFoorFlag(other.fFoorFlag), fForoChoice(other.fForoChoice),
      fRotation(other.fRotation), fShift(other.fShift), fZoom(other.fZoom), fImageSize(other.fImageSize),
      fChromaKey(other.fChromaKey), fLastSource(other.fLastSource), fLastDestination(other.fLastDestination) {
    std::memcpy(fGraphicCategory, other.fGraphicCategory, sizeof fGraphicCategory);
    std::memcpy(fGraphicName, other.fGraphicName, sizeof fGraphicName);
    // The copy gets key settings of its own; without any in the original, the pointer stays null.
    if (other.fKeySettings)
        fKeySettings = std::make_unique<tChromaKeySettings>(*other.fKeySettings);
    // The picture belongs to the current-picture cache, never to a copy.
}

TImageObject::~TImageObject() = default;

// The caller owns the returned object. The record must not be null, since Set reads it unchecked.
TImageObject* TImageObject::New(const CImageDesc* record) {
    auto* object = new TImageObject;
    object->Set(record);
    return object;
}

// Overwrites the fields that come from the record; fKeySettings, fLastSource and fLastDestination
// keep what they held, which matters when an object is set again.
void TImageObject::Set(const CImageDesc* record) {
    SetFromLayoutInfo(record->info, kImageObjectType);
    fFitMode = record->resizeMode;
    fImageFile.vRefNum = record->fileVRefNum;
    fImageFile.parID = record->fileParID;
    std::memcpy(fImageFile.name, record->fileName, sizeof fImageFile.name);
    fRotation = record->rotation;
    // A Point holds the vertical part first, hence offsetV before offsetH.
    fShift = Point{record->offsetV, record->offsetH};
    fZoom = record->zoom;
    fColorAdjust = myImageColorAdjustInfo{record->colorAdjust[0], record->colorAdjust[1], record->colorAdjust[2],
                                          record->colorAdjust[3], record->colorAdjust[4], record->colorAdjust[5]};
    std::memcpy(fGraphicCategory, record->overlayFolder, sizeof fGraphicCategory);
    std::memcpy(fGraphicName, record->graphicName, sizeof fGraphicName);
    fChromaKey = record->composite != 0;
    fBorder = record->border;
    fBorderWidth = record->borderSize;
    fBorderColor = RGBColor{record->borderColor[0], record->borderColor[1], record->borderColor[2]};
    fImageSize = record->imageSize;
    fFoorFlag = record->foorFlag;
    fForoChoice = record->foroChoice;
    fFreeAngleFlag = record->freeAngle;
    fFreeAngle = record->angle;
    fFreeAngleDirection = record->angleDirection;
}

// Direction 1 turns the angle round the circle and direction 2 takes it as stored: 30 gives 330 or
// 30, and a stored 0 under direction 1 gives 360. Other directions give 0. fFreeAngleFlag is not
// consulted here.
SInt16 TImageObject::GetEffectiveAngle() const {
    if (fFreeAngleDirection == 1)
        return SInt16(360 - fFreeAngle);
    if (fFreeAngleDirection == 2)
        return fFreeAngle;
    return 0;
}

bool IsSafeJobFileName(ConstStr255Param name, bool emptyAllowed) {
    const std::string_view text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text.empty())
        return emptyAllowed;
    // A counted string can hold a zero byte, at which C string calls stop, so the name they use
    // could differ from the one checked here.
    if (text.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Checks each part between slashes as a whole: "a/../b" is refused, while "a..b" passes.
    // Without a further slash, min turns npos into the end of the text, and the next start lies
    // one past it, which ends the loop.
    while (start <= text.size()) {
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, slash - start);
        if (part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

bool ScaleByMethod(SInt16 method, GWorldPtr source, const Rect& sourceRect, GWorldPtr destination,
                   const Rect& destinationRect) {
    switch (method) {
    case 1:
        return copyGWorldToGWorld(source, destination, &sourceRect, &destinationRect);
    case 2:
    case 3:
        return processor::betterResizeGworldToGworld(source, &sourceRect, destination, &destinationRect, method, false);
    // DrawResizedGWorld scales the whole of its source, so the wanted part is first copied out at
    // its own size. A source rectangle with top 100, left 50, bottom 400 and right 250 becomes a
    // temporary 300 high and 200 wide, starting at 0, 0.
    case 4: {
        const Rect size{0, 0, SInt16(sourceRect.bottom - sourceRect.top), SInt16(sourceRect.right - sourceRect.left)};
        GWorldPtr temporary = myNewGWorld(&size);
        if (temporary == nullptr)
            return false;
        copyGWorldToGWorld(source, temporary, &sourceRect, &size);
        DrawResizedGWorld(destination, temporary, size, destinationRect);
        myDisposeGWorld(temporary, false);
        return true;
    }
    default:
        // Kept as the stored jobs expect: an unknown method leaves the frame as it is and the job goes on.
        return true;
    }
}

// The source rectangle passed in is not used; the port's own bounds are, so a caller wanting part
// of a picture must crop it first, as method 4 does.
void DrawResizedGWorld(GWorldPtr destination, GWorldPtr source, const Rect&, const Rect& destinationRect) {
    if (source == nullptr || destination == nullptr)
        return;
    // The whole source scaled into the frame, nearest pixel.
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(source));
    copyGWorldToGWorld(source, destination, &whole, &destinationRect);
}

} // namespace processor
