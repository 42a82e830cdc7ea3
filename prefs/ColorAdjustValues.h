// The value records of the printer settings: a value with the range it may take (myValueRec), gathered in tens
// into the two colour-adjust forms of foundation/StoredRecords.h, their stream objects for the user-defaults store
// and the up/down-arrow editing every printer panel shares. The records travel big-endian in every background job
// (the swap functions of foundation/ByteOrder.h), so their layouts bind the print processor.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

class TEventHandler;
class TView;

static_assert(sizeof(myValueRec) == 12);
static_assert(sizeof(myUpdColorAdjustInfo) == 122 && offsetof(myUpdColorAdjustInfo, tailValue) == 120);
static_assert(sizeof(myUpdColorAdjustInfo2) == 176);
static_assert(offsetof(myUpdColorAdjustInfo2, useSettings) == 2 && offsetof(myUpdColorAdjustInfo2, slots) == 4);
static_assert(offsetof(myUpdColorAdjustInfo2, laminationType) == 124 &&
              offsetof(myUpdColorAdjustInfo2, reserved) == 126);

// The fields in record order. The stream form of myUpdColorAdjustInfo2 leaves out its 50 reserved bytes (126 bytes);
// that of myUpdColorAdjustInfo is the whole record (122 bytes).
const RecordLayout& ValueRecLayout();
const RecordLayout& UpdColorAdjustInfoLayout();
const RecordLayout& UpdColorAdjustInfo2Layout();

// The stream object of the Sony and Kodak records (one user-defaults value per model).
class TUpdColorAdjustObject : public MStreamable_AC {
public:
    TUpdColorAdjustObject() = default;
    TUpdColorAdjustObject(const TUpdColorAdjustObject&) = default;
    ~TUpdColorAdjustObject() override = default;
    TUpdColorAdjustObject* Clone() const { return new TUpdColorAdjustObject(*this); }

    void WriteTo(CStream_AC& stream, const myUpdColorAdjustInfo2& record) const;
    // The reserved bytes of `record` stay as they were.
    void ReadFrom(CStream_AC& stream, myUpdColorAdjustInfo2& record);
    void WriteValueRec(CStream_AC& stream, const myValueRec& record) const;
    void ReadValueRec(CStream_AC& stream, myValueRec& record);
};

// The base of the Fuji, Mitsubishi, Noritsu and Olmec stream objects: the first form and its value records.
class TUpdColorAdjustInfoObject : public MStreamable_AC {
public:
    TUpdColorAdjustInfoObject() = default;
    TUpdColorAdjustInfoObject(const TUpdColorAdjustInfoObject&) = default;
    ~TUpdColorAdjustInfoObject() override = default;
    TUpdColorAdjustInfoObject* Clone() const { return new TUpdColorAdjustInfoObject(*this); }

    void WriteToUpdColorAdjustInfo(CStream_AC& stream, const myUpdColorAdjustInfo& record) const;
    void ReadFromUpdColorAdjustInfo(CStream_AC& stream, myUpdColorAdjustInfo& record);
    void WriteValueRec(CStream_AC& stream, const myValueRec& record) const;
    void ReadValueRec(CStream_AC& stream, myValueRec& record);
};

// The printer panels' number fields 'num0' to 'num9', each with its arrows 'arr0' to 'arr9' beside it.
enum : EventNumber {
    kUpperArrowHit = 100, // the upper arrow of a number field's arrow control
    kLowerArrowHit = 101, // the lower arrow
};

// Shows `value` in the number field `field` of `panel`, held to the field's range; false when there is no such
// number field.
bool SetValueInRange(TView* panel, IDType field, long value);
// The common editing of the printer panels, run after the framework has had the event: an upper or lower arrow
// 'arrN' moves its field 'numN' one up or down within the field's range; a changed control (event 14) has its
// value copied into the number view 'valu' of its enclosing view. True when the event was one of these.
bool HandleValueRecEvent(EventNumber eventNumber, TEventHandler* source);
