// The input handlers of the tethered cameras: the Kodak professional camera (input type 7), the Nikon (17) and the
// Canon (18). Each is an input handler and a camera handler at once.
#pragma once

#include "station/camera/TMyCanonCameraHandler.h"
#include "station/camera/TNikonCameraHandler.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/TNELVFileHandler.h"

// Camera brands of the input settings.
constexpr SInt16 kKodakCameraBrand = 1;

// FIXME: the Kodak handler is not built (its camera interface, transfers, menus and windows); this is its least
// form: an input handler of the all-files kind whose camera side has no camera.
class TKodakCameraHandler : public TAllFilesHandler, public TCameraHandler {};
