// The base of every layout object of a template: its bounds and its type code.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TObject.h"

// FIXME: only what the widgets' plain rectangle object uses; the layout objects' drawing, records, stream forms
// and the layout file reader and writer are not built yet.
class TLayoutObject : public TObject {
public:
    TLayoutObject() = default;
    TLayoutObject(const TLayoutObject&) = default;
    ~TLayoutObject() override = default;
    TLayoutObject* Clone() const override { return new TLayoutObject(*this); }

    // Second-stage initialisation: resolution 72.
    void ILayoutObject();

    CLongRect_AC fBounds; // zero after construction
    OSType fType = 0;
    SInt16 fResolution = 0;
};
