#include "station/camera/base/TCameraHandler.h"

#include "prefs/InputPrefs.h"

#include <algorithm>

namespace {

TCameraHandler* gCurrentCameraHandler = nullptr;

// The input types whose pictures come through a camera handler: the tethered cameras and the hot folders a camera
// program writes into.
constexpr SInt16 kCameraInputTypes[] = {2, 3, 5, 6, 7, 10, 14, 15, 17, 18};

} // namespace

bool IsCameraHandlerInputType(SInt16 inputType) {
    return std::find(std::begin(kCameraInputTypes), std::end(kCameraInputTypes), inputType) !=
           std::end(kCameraInputTypes);
}

TCameraHandler* getCurrentCameraHandler() {
    return IsCameraHandlerInputType(getMyInputPrefs()->inputType) ? gCurrentCameraHandler : nullptr;
}

void setCurrentCameraHandler(TCameraHandler* handler) {
    gCurrentCameraHandler = handler;
}
