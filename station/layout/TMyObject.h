// A minimal layout object (type 'myob') used as a plain rectangle on a layout view (the camera white-balance view's).
#pragma once

#include "station/layout/TLayoutObject.h"

class TMyObject : public TLayoutObject {
public:
    TMyObject() = default;
    TMyObject(const TMyObject&) = default;
    ~TMyObject() override = default;
    TMyObject* Clone() const override { return new TMyObject(*this); }

    static constexpr OSType kMyObjectType = FOUR_CHAR_CODE("myob");

    // A new object with these bounds.
    static TMyObject* New(const CLongRect_AC& bounds);
    void IMyObject(const CLongRect_AC& bounds);
};
