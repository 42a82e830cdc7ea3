// The attribute object ('attr'): layout-wide printing attributes (how pictures fit their frames, and the as-is and
// 'igno' flags of chroma-key and special templates). It draws nothing.
#pragma once

#include "records/LayoutRecords.h"
#include "station/layout/TLayoutObject.h"

class TAttributeObject : public TLayoutObject {
public:
    TAttributeObject() = default;
    TAttributeObject(const TAttributeObject&) = default;
    ~TAttributeObject() override = default;
    TAttributeObject* Clone() const override { return new TAttributeObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    // Creators: from a record in host order (readers), from bounds (the editor).
    static TAttributeObject* New(const CAttributeDesc* record);
    static TAttributeObject* New(const CLongRect_AC& bounds);
    void IAttributeObject(const CLongRect_AC& bounds);

    // Between object and record: Set takes the four floats and the fields (bounds come from the initialiser);
    // Get clears the record, then fills the head and the fields.
    void Set(const CAttributeDesc* record);
    void Get(CAttributeDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // Old stream form: the base form, resize mode, as-is flag and 1022 zero bytes.
    void ReadFrom(CStream_AC* stream) override;
    void WriteTo(CStream_AC* stream) const override;

    // 1: pictures are cropped to fill their frames; any other value: fitted inside them.
    SInt16 fResizeMode = 0;
    SInt16 fAsIsFlag = 0;
    SInt16 fIgnoFlag = 0;
};
