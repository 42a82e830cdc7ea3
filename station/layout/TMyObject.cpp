/*
 * Sets up a bounds-only layout object; its position in inches stays zero until SetConstants runs.
 */
#include "station/layout/TMyObject.h"

TMyObject* TMyObject::New(const CLongRect_AC& bounds) {
    auto* object = new TMyObject;
    object->IMyObject(bounds);
    return object;
}

void TMyObject::IMyObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kMyObjectType;
}
