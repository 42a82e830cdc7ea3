// The hot-folder and memory-card input handler: pictures that appear in a watched folder, for every input type
// that has no tethered camera.
#pragma once

#include "station/camera/TCameraHandler.h"
#include "station/input/TNELVFileHandler.h"

// FIXME: the hot-folder and memory-card handler of the input folder replaces this least form (an input handler of
// the all-files kind that watches no folder, with a camera side that has no camera); the shell then creates that
// one, and takes its camera part when it has one.
class TDummyCameraHandler : public TAllFilesHandler, public TCameraHandler {
public:
    ~TDummyCameraHandler() override;
    void IDummyCameraHandler();
};
