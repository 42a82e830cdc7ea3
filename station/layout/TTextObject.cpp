/*
 * Turns a text record into a caption object and back, and picks the string, size and base-class
 * routine for each kind of drawing. Both New functions initialise the object first; the record one
 * then lets Set overwrite position, text, style and rotation. Drawing asks the virtual string
 * getters for its text, so a subclass can substitute another string without replacing the drawing
 * code.
 */
#include "station/layout/TTextObject.h"

#include "platform/macapp/CClassRegistration_AC.h"

#include <cmath>
#include <cstring>

TTextObject::TTextObject() {
    fText = "test String";
}

TTextObject* TTextObject::New(const CTextDesc* record) {
    auto* object = new TTextObject;
    object->ITextObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TTextObject* TTextObject::New(const CLongRect_AC& bounds) {
    auto* object = new TTextObject;
    object->ITextObject(bounds);
    return object;
}

void TTextObject::ITextObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kTextObjectType;
}

void TTextObject::Set(const CTextDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fText = ConstStr255Param(record->text);
    fTextInfo = record->textInfo;
    fRotation = record->rotation;
    // The offscreen may still hold the previous text or style, and previews would otherwise reuse
    // it.
    DisposeTextOffscreen();
}

void TTextObject::Get(CTextDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    // The extra byte is the Pascal length byte: "test String" copies 12 bytes, and the rest stays
    // zero from the memset.
    std::memcpy(record->text, fText.Ptr(), size_t(fText.Length()) + 1);
    record->textInfo = fTextInfo;
    record->rotation = fRotation;
}

void TTextObject::WriteToNew(CStream_AC* stream) {
    CTextDesc record;
    Get(&record);
    // Only the local copy is swapped, so the object keeps host byte order.
    swapFromHost_CTextDesc(&record, true);
    WriteFramedRecord(stream, kTextObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TTextObject::GetStringToDraw(CStr255_AC& out, bool) const {
    out = fText;
}

void TTextObject::GetStringToDraw4Preview(CStr255_AC& out, bool) const {
    out = fText;
}

Boolean TTextObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView*) {
    CStr255_AC text;
    GetStringToDraw(text, true);
    // Points become page pixels, rounded to nearest: size 10 at 100 dpi gives 13.89, hence 14.
    const SInt16 size = SInt16(std::lround(double(resolution) / 72.0 * double(fTextInfo.size)));
    DrawTextForPrinting(page, resolution, text, size, RotatedCopy::textColourPixels);
    return true;
}

void TTextObject::Draw4Preview(GWorldPtr destination) {
    CStr255_AC text;
    GetStringToDraw4Preview(text, true);
    DrawTextForPreview(destination, text);
}

void TTextObject::DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor) {
    CStr255_AC text;
    GetStringToDraw(text, false);
    DrawTextForEditor(port, rect, text, factor, 36, true);
}

Rect TTextObject::InvalidateForEditor(const Rect& rect, Float32 factor) {
    CStr255_AC text;
    // Same flag as DrawContentInto, so both work from the same string.
    GetStringToDraw(text, false);
    return RefreshForEditor(rect, text, factor);
}

MA_DEFINE_CLASS(TTextObject)
