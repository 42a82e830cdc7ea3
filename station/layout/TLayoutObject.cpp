#include "station/layout/TLayoutObject.h"

void TLayoutObject::ILayoutObject() {
    fResolution = 72;
}
