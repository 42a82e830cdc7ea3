/*
 * Holds an image frame's settings, moves them to and from the stored record, and works out where a
 * picture lands in the frame. Creation runs through IImageObject for the defaults and, when a
 * record exists, then through Set, which overwrites them. Set and Get mirror each other field by
 * field, and WriteToNew streams what Get fills in. Printing and drag-and-drop go through two
 * function pointers that outer code installs, with a defined answer while they are null. The test
 * picture and the angle picture belong to the object, while the page view and drop image are only
 * referred to.
 */
#include "station/layout/TImageObject.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies a Pascal string between arrays of different sizes. The length is cut to N - 1, so a
// 40-character name going into 32 bytes keeps 31, and the tail is zeroed so that no old characters
// remain behind a shorter name.
template <size_t N> void copyName(UInt8 (&to)[N], const UInt8* from) {
    const size_t length = std::min<size_t>(from[0], N - 1);
    std::memset(to, 0, N);
    to[0] = UInt8(length);
    std::memcpy(to + 1, from + 1, length);
}

// The angle loses its fraction and is brought into 0 to 359 before the test. Adding 360 handles
// negative turns: -90 becomes 270 and counts as a quarter turn.
bool isQuarterTurned(Float32 angle) {
    const long degrees = ((long(angle) % 360) + 360) % 360;
    return degrees == 90 || degrees == 270;
}

GWorldPtr duplicateOrNull(GWorldPtr offscreen) {
    return offscreen != nullptr ? myDuplicateGWorld(offscreen) : nullptr;
}

} // namespace

TImageObject::TImageObject() = default;

// The destructor frees both offscreens, so sharing them between copies would free them twice. The
// drop image and page view pointers are copied as they are, because neither object owns them.
TImageObject::TImageObject(const TImageObject& other)
    : TLayoutObject(other), fResizeMode(other.fResizeMode), fImageFile(other.fImageFile),
      fColorAdjust(other.fColorAdjust), fComposite(other.fComposite), fFoorFlag(other.fFoorFlag),
      fForoChoice(other.fForoChoice), fFreeAngle(other.fFreeAngle), fAngle(other.fAngle),
      fAngleDirection(other.fAngleDirection), fAnglePicture(duplicateOrNull(other.fAnglePicture)),
      fSource(other.fSource), fDestination(other.fDestination), fBorder(other.fBorder), fBorderSize(other.fBorderSize),
      fBorderColor(other.fBorderColor), fExclusionPoints(other.fExclusionPoints), fGarbagePoints(other.fGarbagePoints),
      fPicture(duplicateOrNull(other.fPicture)), fNodeRotation(other.fNodeRotation), fRotation(other.fRotation),
      fOffset(other.fOffset), fZoom(other.fZoom), fImageSize(other.fImageSize), fMaskRecords(other.fMaskRecords),
      fOwnKeying(other.fOwnKeying), fDefocus(other.fDefocus), fInward(other.fInward), fShrink(other.fShrink),
      fExclusionMask(other.fExclusionMask), fScalingFactor(other.fScalingFactor), fDropImage(other.fDropImage),
      fPageView(other.fPageView) {
    std::memcpy(fOverlayFolder, other.fOverlayFolder, sizeof fOverlayFolder);
    std::memcpy(fGraphicName, other.fGraphicName, sizeof fGraphicName);
    std::memcpy(fNodeFileName, other.fNodeFileName, sizeof fNodeFileName);
    // The coefficient block has a single owner and needs a copy of its own; a frame without one
    // stays without one.
    if (other.fCoefficients)
        fCoefficients = std::make_unique<std::array<UInt8, kCoefficientBlockSize>>(*other.fCoefficients);
}

TImageObject::~TImageObject() {
    myDisposeGWorld(fPicture, false);
    myDisposeGWorld(fAnglePicture, false);
}

// The defaults must be set before the record is read, since IImageObject would otherwise overwrite
// what Set stored. The caller receives the new object and has to free it.
TImageObject* TImageObject::New(const CImageDesc* record) {
    auto* object = new TImageObject;
    object->IImageObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TImageObject* TImageObject::New(const CLongRect_AC& bounds) {
    auto* object = new TImageObject;
    object->IImageObject(bounds);
    return object;
}

void TImageObject::IImageObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kImageObjectType;
    fResizeMode = 1;
    // A zero length byte alone empties a Pascal string; the characters behind it no longer count.
    fOverlayFolder[0] = 0;
    fGraphicName[0] = 0;
    fBorder = 0;
    fBorderSize = 1;
    fBorderColor = RGBColor{0, 0, 0};
    fFoorFlag = 0;
    fForoChoice = 2;
}

// Only what the record carries is replaced: pictures, masks and keying values stay as they were.
void TImageObject::Set(const CImageDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fResizeMode = record->resizeMode;
    fImageFile.vRefNum = record->fileVRefNum;
    fImageFile.parID = record->fileParID;
    copyName(fImageFile.name, record->fileName);
    // Assigned directly and not through SetImageRotation, so the position taken from the record is
    // not swapped a second time.
    fRotation = record->rotation;
    // A Point lists the vertical part first.
    fOffset = Point{record->offsetV, record->offsetH};
    fZoom = record->zoom;
    fColorAdjust.red = record->colorAdjust[0];
    fColorAdjust.green = record->colorAdjust[1];
    fColorAdjust.blue = record->colorAdjust[2];
    fColorAdjust.dark = record->colorAdjust[3];
    fColorAdjust.light = record->colorAdjust[4];
    fColorAdjust.gamma = record->colorAdjust[5];
    copyName(fOverlayFolder, record->overlayFolder);
    copyName(fGraphicName, record->graphicName);
    // Any nonzero value turns this on, and Get writes it back as 1.
    fComposite = record->composite != 0;
    fBorder = record->border;
    fBorderSize = record->borderSize;
    fBorderColor = RGBColor{record->borderColor[0], record->borderColor[1], record->borderColor[2]};
    fImageSize = record->imageSize;
    fFoorFlag = record->foorFlag;
    fForoChoice = record->foroChoice;
    fFreeAngle = record->freeAngle;
    fAngle = record->angle;
    fAngleDirection = record->angleDirection;
}

void TImageObject::Get(CImageDesc* record) const {
    // Clearing comes first, so padding and fields not filled below reach the stream as zeros and
    // not as stack contents.
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->resizeMode = fResizeMode;
    record->fileVRefNum = fImageFile.vRefNum;
    record->fileParID = fImageFile.parID;
    copyName(record->fileName, fImageFile.name);
    record->rotation = fRotation;
    record->offsetV = fOffset.v;
    record->offsetH = fOffset.h;
    record->zoom = fZoom;
    record->colorAdjust[0] = fColorAdjust.red;
    record->colorAdjust[1] = fColorAdjust.green;
    record->colorAdjust[2] = fColorAdjust.blue;
    record->colorAdjust[3] = fColorAdjust.dark;
    record->colorAdjust[4] = fColorAdjust.light;
    record->colorAdjust[5] = fColorAdjust.gamma;
    copyName(record->overlayFolder, fOverlayFolder);
    copyName(record->graphicName, fGraphicName);
    record->composite = fComposite ? 1 : 0;
    record->border = fBorder;
    record->borderSize = fBorderSize;
    record->borderColor[0] = fBorderColor.red;
    record->borderColor[1] = fBorderColor.green;
    record->borderColor[2] = fBorderColor.blue;
    record->imageSize = fImageSize;
    record->foorFlag = fFoorFlag;
    record->foroChoice = fForoChoice;
    record->freeAngle = fFreeAngle;
    record->angle = fAngle;
    record->angleDirection = fAngleDirection;
}

void TImageObject::WriteToNew(CStream_AC* stream) {
    CImageDesc record;
    Get(&record);
    // The swap works on the local record, so the object's own fields stay in host order.
    swapFromHost_CImageDesc(&record, true);
    WriteFramedRecord(stream, kImageObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

// For a frame with left 10, top 20, width 200 and height 100, going from 0 to 90 gives right 110
// and bottom 220. Both sizes are read before an edge moves. Nothing here tests the page; CanRotate
// answers that beforehand.
void TImageObject::SetImageRotation(Float32 angle) {
    if (isQuarterTurned(angle) != isQuarterTurned(fRotation)) {
        const long width = fBounds.right - fBounds.left;
        const long height = fBounds.bottom - fBounds.top;
        fBounds.right = fBounds.left + height;
        fBounds.bottom = fBounds.top + width;
    }
    fRotation = angle;
}

bool TImageObject::CanRotate(Float32 angle, CLongPoint_AC pageSize) const {
    // A turn that keeps the shape is allowed even when the frame already reaches outside the page.
    if (isQuarterTurned(angle) == isQuarterTurned(fRotation))
        return true;
    const long width = fBounds.right - fBounds.left;
    const long height = fBounds.bottom - fBounds.top;
    const long right = fBounds.left + height;
    const long bottom = fBounds.top + width;
    // LayoutFixed brings the page's size into the units of the bounds, so the two can be compared.
    return fBounds.left >= 0 && fBounds.top >= 0 && right <= LayoutFixed(pageSize.h) &&
           bottom <= LayoutFixed(pageSize.v);
}

void TImageObject::SetImage(GWorldPtr picture) {
    // Handing in the picture already held must not free it, as it is kept on the next line.
    if (picture != fPicture)
        myDisposeGWorld(fPicture, false);
    fPicture = picture;
    myDisposeGWorld(fAnglePicture, false);
    // A separate copy is needed because DrawContentInto makes the angle picture opaque in place,
    // which would otherwise change the test picture. A null picture leaves both empty.
    fAnglePicture = duplicateOrNull(picture);
}

SInt16 TImageObject::GetEffectiveAngle() const {
    switch (fAngleDirection) {
    case 1:
        // An angle of 90 gives 270, and an angle of 0 gives 360, not 0.
        return SInt16(360 - fAngle);
    case 2:
        return fAngle;
    default:
        return 0;
    }
}

// The far edges come from the sum of position and size, not from a truncated size added to a
// truncated edge. At 72, left 0.51 and width 1.25 give 36 and 126.
Rect TImageObject::GetFrameRect(SInt16 resolution) const {
    const double r = resolution;
    Rect rect;
    rect.left = SInt16(std::trunc(r * double(fLeft)));
    rect.top = SInt16(std::trunc(r * double(fTop)));
    rect.right = SInt16(std::trunc(r * (double(fLeft) + double(fWidth))));
    rect.bottom = SInt16(std::trunc(r * (double(fTop) + double(fHeight))));
    return rect;
}

TImageObject::Placement TImageObject::PlacePicture(const Rect& picture, const Rect& frame, SInt16 cropPosition) const {
    // The crop position matters only in this mode; fitting keeps the whole picture as the source.
    if (fResizeMode == 1)
        return Placement{CropAndResize(picture, frame, cropPosition), frame};
    return Placement{picture, ResizeToFit(frame, picture)};
}

MA_DEFINE_CLASS(TImageObject)

namespace {

// Both pointers are null until their install function runs, and the methods below test for that
// before calling.
ImageDropViewMaker gImageDropViewMaker = nullptr;
ImageFramePrinting gImageFramePrinting = nullptr;

// Degrees of a node's rotation code: 1 270, 2 90, 4 180, any other 0.
SInt16 NodeDegrees(SInt16 code) {
    return code == 1 ? 270 : code == 2 ? 90 : code == 4 ? 180 : 0;
}

} // namespace

void InstallImageFramePrinting(ImageFramePrinting printing) {
    gImageFramePrinting = printing;
}

Boolean TImageObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) {
    if (gImageFramePrinting == nullptr)
        return TLayoutObject::Draw4Printing(page, resolution, printView);
    return gImageFramePrinting(*this, page, resolution, printView);
}

void InstallImageDropViewMaker(ImageDropViewMaker maker) {
    gImageDropViewMaker = maker;
}

bool TImageObject::Draw4DragAndDrop(TView* page, SInt16 resolution, CPoint_AC offset, SInt16 nodeRotation, bool flag1,
                                    bool flag2, ConstStr255Param nodeName, CPoint_AC nodeSize, SInt16 number1,
                                    SInt16 number2) {
    const double r = resolution;
    // These edges are rounded, unlike those of GetFrameRect: 36.72 becomes 37 here and 36 there.
    CRect_AC rect(SInt16(std::lround(r * fLeft)), SInt16(std::lround(r * fTop)),
                  SInt16(std::lround(r * (double(fLeft) + fWidth))), SInt16(std::lround(r * (double(fTop) + fHeight))));
    const bool inNode = nodeName != nullptr && nodeName[0] != 0;
    if (inNode && (nodeRotation == 1 || nodeRotation == 2 || nodeRotation == 4))
        rect = getNewRectInNodeWithRotation(rect, nodeSize, nodeRotation);
    fPageView = page;
    std::memset(fNodeFileName, 0, sizeof fNodeFileName);
    // One byte more than the length is copied, to take in the length byte itself.
    if (inNode)
        std::memcpy(fNodeFileName, nodeName, size_t(std::min<UInt8>(nodeName[0], 31)) + 1);
    // The copied length byte may still say more than was copied; a 40-character name gets its
    // length set to 31 here.
    if (inNode && fNodeFileName[0] > 31)
        fNodeFileName[0] = 31;
    // The sum wraps at a full turn: 270 with node code 2 makes 360 and so 0, while 90 with code 4
    // makes 270.
    const SInt16 total = SInt16((long(fRotation) + NodeDegrees(nodeRotation)) % 360);
    const bool turned = total == 90 || total == 180 || total == 270;
    // The sum replaces the frame's own rotation, so a further call would start from the turned
    // value.
    fRotation = turned ? total : 0;
    fNodeRotation = fRotation;
    Rect placed = rect;
    // The offset is applied after the node's turn, so it is measured on the page and not inside
    // the node.
    OffsetRect(&placed, offset.h, offset.v);
    fDropImage = gImageDropViewMaker != nullptr
                     ? gImageDropViewMaker(page, placed, *this, flag1, flag2, number1, number2, fRotation)
                     : nullptr;
    // Set only after the maker has run, which sees the summed rotation in this field when it reads
    // the object.
    fNodeRotation = NodeDegrees(nodeRotation);
    return fDropImage != nullptr;
}
