// What does the camera work under the camera interface of EDSDK.h: a backend lists the cameras plugged in, and
// each camera answers its properties, takes commands, reports its events and hands out the bytes of a new picture.
// The library's own backend drives cameras through libgphoto2; tests install a simulated camera instead.
#pragma once

#include "platform/camerasdk/EDSDK.h"

#include <memory>
#include <string>
#include <vector>

namespace camerasdk {

// A picture on the camera waiting to be transferred.
struct CameraFile {
    std::string folder;
    std::string name;
    EdsUInt64 size = 0;
};

// One event a camera reports.
struct CameraEvent {
    enum class Kind { fileAdded, propertyChanged, shutDown };
    Kind kind = Kind::fileAdded;
    CameraFile file;            // fileAdded
    EdsPropertyID property = 0; // propertyChanged
};

class CameraDevice {
public:
    virtual ~CameraDevice() = default;

    virtual EdsDeviceInfo DeviceInfo() = 0;
    virtual EdsError OpenSession() = 0;
    virtual EdsError CloseSession() = 0;

    // Properties: the values allowed, the current value (its type and bytes) and a new value.
    virtual EdsError GetPropertyDesc(EdsPropertyID property, EdsPropertyDesc& desc) = 0;
    virtual EdsError GetProperty(EdsPropertyID property, EdsDataType& type, std::vector<unsigned char>& bytes) = 0;
    virtual EdsError SetProperty(EdsPropertyID property, const std::vector<unsigned char>& bytes) = 0;
    // How the camera names a value of the property that the interface has no name for (UTF-8); a camera whose
    // values all have names answers EDS_ERR_NOT_SUPPORTED.
    virtual EdsError GetValueName(EdsPropertyID, EdsUInt32, std::string&) { return EDS_ERR_NOT_SUPPORTED; }

    virtual EdsError SendCommand(EdsCameraCommand command, EdsInt32 parameter) = 0;
    virtual EdsError SendStatusCommand(EdsCameraStatusCommand command, EdsInt32 parameter) = 0;
    virtual EdsError SetCapacity(const EdsCapacity& capacity) = 0;

    // The next event waiting, without blocking; false when none waits.
    virtual bool NextEvent(CameraEvent& event) = 0;
    // Bytes [offset, offset + size) of a picture the camera reported.
    virtual EdsError ReadFile(const CameraFile& file, EdsUInt64 offset, EdsUInt64 size,
                              std::vector<unsigned char>& bytes) = 0;
    // The transfer of the picture ended: whole (the camera may forget it) or cancelled.
    virtual EdsError EndTransfer(const CameraFile& file, bool complete) = 0;
};

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    virtual EdsError Start() = 0;
    virtual void Stop() = 0;
    virtual EdsError ListCameras(std::vector<std::shared_ptr<CameraDevice>>& cameras) = 0;
};

// Replaces the backend the interface uses from the next EdsInitializeSDK on (null: libgphoto2's again); answers
// the one installed before. The caller keeps ownership of what it installs.
CameraBackend* InstallCameraBackend(CameraBackend* backend);

// The libgphoto2 backend.
std::unique_ptr<CameraBackend> MakeGPhotoCameraBackend();

} // namespace camerasdk
