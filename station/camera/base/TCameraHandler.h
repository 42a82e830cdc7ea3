// The camera side of the input handlers that take pictures from a camera or a hot folder: a mix-in combined with an
// input handler (TAllFilesHandler), and the shell's current camera handler, which is the camera part of the current
// input handler for the input types that have one.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: only the least of the camera mix-in is built: its initialisation, the camera brand and taking a picture
// (GrabImage), each with the base behaviour of a handler that has no camera. The rest of its operations (the
// sitting stages, the naming of captured pictures, the save-confirmation window, the hot-folder copy and the file
// filter) are not built.
class TCameraHandler {
public:
    TCameraHandler() = default;
    // The handlers are destroyed through their input-handler side; a virtual destructor here is harmless.
    virtual ~TCameraHandler() = default;
    TCameraHandler(const TCameraHandler&) = delete;
    TCameraHandler& operator=(const TCameraHandler&) = delete;

    virtual void ICameraHandler() {}
    virtual void InitCameraHandler() {}
    // Takes a picture; 0 when there is no camera to take one with.
    virtual SInt16 GrabImage() { return 0; }
    // How often the camera is polled: never for a handler without a camera.
    virtual SInt32 GetIdleFrequency() const { return 0x7FFFFFFF; }

    // The camera brand code of the input settings.
    void SetCameraBrand(SInt16 brand) { fCameraBrand = brand; }
    SInt16 GetCameraBrand() const { return fCameraBrand; }

private:
    SInt16 fCameraBrand = 0;
};

// Whether an input type (of the input settings) takes its pictures through a camera handler.
bool IsCameraHandlerInputType(SInt16 inputType);
// The current camera handler while the input settings' type is one that has one (none for every other type, even
// while a handler is stored); none before the shell made the input handler and while it rebuilds it.
TCameraHandler* getCurrentCameraHandler();
// Stored by the shell with the input handler it belongs to (none when it freed that handler).
void setCurrentCameraHandler(TCameraHandler* handler);
