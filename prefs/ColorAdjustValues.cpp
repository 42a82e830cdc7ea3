/*
 * Describes the value records field by field and streams them through those descriptions. Reading
 * and writing a record share one layout, so both directions keep the same field order. The stream
 * classes add no data of their own: the caller passes the record, which is read or filled in
 * place.
 */
#include "prefs/ColorAdjustValues.h"

const RecordLayout& ValueRecLayout() {
    static const RecordLayout layout = RecordLayout(sizeof(myValueRec)).Int32().Int32().Int32();
    return layout;
}

const RecordLayout& UpdColorAdjustInfoLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(myUpdColorAdjustInfo));
        // Ten slots of three 4-byte numbers fill 120 bytes, which puts the closing word at offset
        // 120.
        for (int slot = 0; slot < 10; ++slot)
            l.Int32().Int32().Int32();
        return l.Int16();
    }();
    return layout;
}

const RecordLayout& UpdColorAdjustInfo2Layout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(myUpdColorAdjustInfo2));
        // Two leading words put the slots at offset 4, so ten slots of 12 bytes end at 124, where
        // the last word goes. The 50 unstreamed bytes still count toward the record's 176.
        l.Int16().Int16();
        for (int slot = 0; slot < 10; ++slot)
            l.Int32().Int32().Int32();
        return l.Int16().Unstreamed(50);
    }();
    return layout;
}

void TUpdColorAdjustObject::WriteTo(CStream_AC& stream, const myUpdColorAdjustInfo2& record) const {
    WriteRecordFields(stream, &record, UpdColorAdjustInfo2Layout());
}
void TUpdColorAdjustObject::ReadFrom(CStream_AC& stream, myUpdColorAdjustInfo2& record) {
    ReadRecordFields(stream, &record, UpdColorAdjustInfo2Layout());
}
void TUpdColorAdjustObject::WriteValueRec(CStream_AC& stream, const myValueRec& record) const {
    WriteRecordFields(stream, &record, ValueRecLayout());
}
void TUpdColorAdjustObject::ReadValueRec(CStream_AC& stream, myValueRec& record) {
    ReadRecordFields(stream, &record, ValueRecLayout());
}

void TUpdColorAdjustInfoObject::WriteToUpdColorAdjustInfo(CStream_AC& stream,
                                                          const myUpdColorAdjustInfo& record) const {
    WriteRecordFields(stream, &record, UpdColorAdjustInfoLayout());
}
void TUpdColorAdjustInfoObject::ReadFromUpdColorAdjustInfo(CStream_AC& stream, myUpdColorAdjustInfo& record) {
    ReadRecordFields(stream, &record, UpdColorAdjustInfoLayout());
}
// Gives the same 12 bytes as the other class's WriteValueRec, because both use ValueRecLayout.
void TUpdColorAdjustInfoObject::WriteValueRec(CStream_AC& stream, const myValueRec& record) const {
    WriteRecordFields(stream, &record, ValueRecLayout());
}
void TUpdColorAdjustInfoObject::ReadValueRec(CStream_AC& stream, myValueRec& record) {
    ReadRecordFields(stream, &record, ValueRecLayout());
}
