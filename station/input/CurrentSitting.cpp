#include "station/input/CurrentSitting.h"

namespace {
CStr255_AC gCurrentSittingFolderName;
}

CStr255_AC getCurrentSittingFolderName() {
    return gCurrentSittingFolderName;
}

void setCurrentSittingFolderName(const CStr255_AC& name) {
    gCurrentSittingFolderName = name;
}
