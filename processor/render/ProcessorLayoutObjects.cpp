#include "processor/render/ProcessorLayoutObjects.h"

#include "foundation/OffscreenImages.h"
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

Rect TLayoutObject::GetFrameRect(SInt16 resolution) const {
    const Float32 r = Float32(resolution);
    return Rect{SInt16(r * fTop), SInt16(r * fLeft), SInt16(r * (fTop + fHeight)), SInt16(r * (fLeft + fWidth))};
}

TAttributeObject::TAttributeObject(const CAttributeDesc& record)
    : fResizeMode(record.resizeMode), fAsIs(record.asIsFlag), fIgnoreOverlays(record.ignoFlag) {
    SetFromLayoutInfo(record.info, kAttributeObjectType);
}

TStoredObject::TStoredObject(OSType type, std::vector<UInt8> storedRecord, const tLayoutInfo& head)
    : fRecord(std::move(storedRecord)) {
    SetFromLayoutInfo(head, type);
}

TNodeObject::TNodeObject(std::vector<UInt8> storedRecord, const tLayoutInfo& head) : fRecord(std::move(storedRecord)) {
    SetFromLayoutInfo(head, kNodeObjectType);
}

TNodeObject::TNodeObject(const TNodeObject& other) : TLayoutObject(other), fRecord(other.fRecord) {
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
    if (other.fKeySettings)
        fKeySettings = std::make_unique<tChromaKeySettings>(*other.fKeySettings);
    // The picture belongs to the current-picture cache, never to a copy.
}

TImageObject::~TImageObject() = default;

TImageObject* TImageObject::New(const CImageDesc* record) {
    auto* object = new TImageObject;
    object->Set(record);
    return object;
}

void TImageObject::Set(const CImageDesc* record) {
    SetFromLayoutInfo(record->info, kImageObjectType);
    fFitMode = record->resizeMode;
    fImageFile.vRefNum = record->fileVRefNum;
    fImageFile.parID = record->fileParID;
    std::memcpy(fImageFile.name, record->fileName, sizeof fImageFile.name);
    fRotation = record->rotation;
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
    if (text.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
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

void DrawResizedGWorld(GWorldPtr destination, GWorldPtr source, const Rect&, const Rect& destinationRect) {
    if (source == nullptr || destination == nullptr)
        return;
    // FIXME: the Quartz drawing (an image over the source's pixels, drawn without smoothing) is not in the
    // platform layer; QuickDraw's scaled copy of the whole source gives the same nearest-pixel result.
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(source));
    copyGWorldToGWorld(source, destination, &whole, &destinationRect);
}

} // namespace processor
