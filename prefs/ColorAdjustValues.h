// The value records of the printer settings: a value with the range it may take (myValueRec), gathered in tens
// into the two colour-adjust forms of foundation/StoredRecords.h, and their stream objects for the user-defaults
// store. The records travel big-endian in every background job (the swap functions of foundation/ByteOrder.h), so
// their layouts bind the print processor.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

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
    TUpdColorAdjustObject* Clone() const override { return new TUpdColorAdjustObject(*this); }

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
    TUpdColorAdjustInfoObject* Clone() const override { return new TUpdColorAdjustInfoObject(*this); }

    void WriteToUpdColorAdjustInfo(CStream_AC& stream, const myUpdColorAdjustInfo& record) const;
    void ReadFromUpdColorAdjustInfo(CStream_AC& stream, myUpdColorAdjustInfo& record);
    void WriteValueRec(CStream_AC& stream, const myValueRec& record) const;
    void ReadValueRec(CStream_AC& stream, myValueRec& record);
};
