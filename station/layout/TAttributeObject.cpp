/*
 * Carries the layout-wide attributes between a live object and two stored forms, a CAttributeDesc
 * record and an older sequential stream. A creator allocates, runs the initialiser and, when it
 * has a record, copies the fields in through Set. Writing the record form goes back through Get
 * into a local copy, which is then swapped and framed.
 */
#include "station/layout/TAttributeObject.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"

#include <cstring>

TAttributeObject* TAttributeObject::New(const CAttributeDesc* record) {
    auto* object = new TAttributeObject;
    object->IAttributeObject(
        CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TAttributeObject* TAttributeObject::New(const CLongRect_AC& bounds) {
    auto* object = new TAttributeObject;
    object->IAttributeObject(bounds);
    return object;
}

void TAttributeObject::IAttributeObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kAttributeObjectType;
}

void TAttributeObject::Set(const CAttributeDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fResizeMode = record->resizeMode;
    fAsIsFlag = record->asIsFlag;
    fIgnoFlag = record->ignoFlag;
}

void TAttributeObject::Get(CAttributeDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->resizeMode = fResizeMode;
    record->asIsFlag = fAsIsFlag;
    record->ignoFlag = fIgnoFlag;
}

void TAttributeObject::WriteToNew(CStream_AC* stream) {
    CAttributeDesc record;
    Get(&record);
    // The swap works in place on the local copy, so the object's own fields stay in host order.
    swapFromHost_CAttributeDesc(&record, true);
    WriteFramedRecord(stream, kAttributeObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TAttributeObject::ReadFrom(CStream_AC* stream) {
    TLayoutObject::ReadFrom(stream);
    fResizeMode = stream->ReadInteger();
    fAsIsFlag = stream->ReadInteger();
    // The 2-byte flag and this padding make 1024 bytes, the count WriteTo puts out. fIgnoFlag has
    // no place in this form and keeps the value it had.
    stream->Skip(1022);
}

void TAttributeObject::WriteTo(CStream_AC* stream) const {
    TLayoutObject::WriteTo(stream);
    stream->WriteInteger(fResizeMode);
    stream->WriteInteger(fAsIsFlag);
    const UInt8 zeros[1022] = {};
    stream->WriteBytes(zeros, sizeof zeros);
}

MA_DEFINE_CLASS(TAttributeObject)
