/*
 * Paints one rectangle in one colour and stores that colour in a record or in an older stream.
 * Printing and preview differ in how they turn the position in inches into pixels; both then hand
 * the rectangle to DrawBackground. A creator must run the initialiser before Set, because the
 * initialiser makes the colour white and would overwrite the one from the record.
 */
#include "station/layout/TBackColorObject.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"

#include <cmath>
#include <cstring>

namespace {

constexpr RGBColor kWhite{65535, 65535, 65535};
constexpr RGBColor kBlack{0, 0, 0};

} // namespace

TBackColorObject* TBackColorObject::New(const CBackColorDesc* record) {
    auto* object = new TBackColorObject;
    object->IBackColorObject(
        CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TBackColorObject* TBackColorObject::New(const CLongRect_AC& bounds) {
    auto* object = new TBackColorObject;
    object->IBackColorObject(bounds);
    return object;
}

void TBackColorObject::IBackColorObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kBackColorObjectType;
    fColor = kWhite;
}

void TBackColorObject::Set(const CBackColorDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fColor = RGBColor{record->red, record->green, record->blue};
}

void TBackColorObject::Get(CBackColorDesc* record) const {
    // Bytes that no field below fills would otherwise go into the stored record as leftover stack
    // contents.
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->red = fColor.red;
    record->green = fColor.green;
    record->blue = fColor.blue;
}

void TBackColorObject::WriteToNew(CStream_AC* stream) {
    CBackColorDesc record;
    Get(&record);
    swapFromHost_CBackColorDesc(&record, true);
    WriteFramedRecord(stream, kBackColorObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TBackColorObject::ReadFrom(CStream_AC* stream) {
    TLayoutObject::ReadFrom(stream);
    fColor.red = stream->ReadUnsignedShort();
    fColor.green = stream->ReadUnsignedShort();
    fColor.blue = stream->ReadUnsignedShort();
    // Must equal the padding WriteTo puts out, or whatever follows in the stream is read from the
    // wrong place.
    stream->Skip(1024);
}

void TBackColorObject::WriteTo(CStream_AC* stream) const {
    TLayoutObject::WriteTo(stream);
    stream->WriteUnsignedShort(fColor.red);
    stream->WriteUnsignedShort(fColor.green);
    stream->WriteUnsignedShort(fColor.blue);
    const UInt8 zeros[1024] = {};
    stream->WriteBytes(zeros, sizeof zeros);
}

void TBackColorObject::DrawBackground(const Rect& rect, GWorldPtr destination) const {
    if (destination == nullptr)
        return;
    // Taken before SetGWorld, so that it holds the caller's port and device. It puts them back
    // only on return, so the reset to black below still reaches the destination.
    KeptGWorld kept;
    SetGWorld(destination, nullptr);
    RGBForeColor(&fColor);
    PaintRect(&rect);
    RGBForeColor(&kBlack);
}

Rect TBackColorObject::GetPrintRect(SInt16 resolution) const {
    const double r = resolution;
    Rect rect;
    rect.left = SInt16(std::lround(r * double(fLeft)));
    rect.top = SInt16(std::lround(r * double(fTop)));
    // The far edges come from the unrounded sum, so the rounding of the left edge does not add to
    // theirs. With left 0.5, width 1 and 300 dpi, left is 150 and right is 450.5 rounded to 451,
    // one pixel past the exact edge.
    rect.right = SInt16(std::lround(0.5 + r * (double(fLeft) + double(fWidth))));
    rect.bottom = SInt16(std::lround(0.5 + r * (double(fTop) + double(fHeight))));
    return rect;
}

Rect TBackColorObject::GetPreviewRect() const {
    Rect rect;
    // A left edge at 0.51 inch gives 36.72 and becomes 36; a slightly negative one, such as -0.72,
    // becomes 0.
    rect.left = SInt16(std::trunc(double(fLeft) * 72.0));
    rect.top = SInt16(std::trunc(double(fTop) * 72.0));
    rect.right = SInt16(std::trunc((double(fLeft) + double(fWidth)) * 72.0));
    rect.bottom = SInt16(std::trunc((double(fTop) + double(fHeight)) * 72.0));
    return rect;
}

Boolean TBackColorObject::Draw4Printing(GWorldPtr destination, SInt16 resolution, TPrintView*) {
    DrawBackground(GetPrintRect(resolution), destination);
    return true;
}

void TBackColorObject::Draw4Preview(GWorldPtr destination) {
    DrawBackground(GetPreviewRect(), destination);
}

MA_DEFINE_CLASS(TBackColorObject)
