// What the libgphoto2 camera backend asks of libgphoto2: the cameras it detects (model and port), and per camera its
// session, its configuration settings (the texts of a setting's choices and of its current value), the remote
// shutter, the event poll, and the size, bytes and deletion of a picture. Results are libgphoto2's own (GP_OK,
// GP_ERROR_…). The backend's decisions (values, retries, what is deleted) sit above this seam; libgphoto2 itself is
// below it (GPhotoCamera.cpp), or the simulated libgphoto2 camera of platform/testing in tests.
#pragma once

#include "platform/camerasdk/CameraBackend.h"

#include <gphoto2/gphoto2-result.h>

#include <memory>
#include <string>
#include <vector>

namespace camerasdk {

// A camera libgphoto2 detected: its model ("Canon EOS 5D Mark II", maker first) and port ("usb:001,004").
struct GPhotoCameraName {
    std::string model;
    std::string port;
};

// A setting: a menu or radio with the texts of its choices and of its current value, as libgphoto2 names them, or
// a range of numbers (`range`: its bounds, step and current value); one the camera does not let change is
// `readOnly`.
struct GPhotoSetting {
    std::vector<std::string> choices;
    std::string current;
    bool readOnly = false;
    bool range = false;
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    float value = 0;
};

// One event of the poll.
struct GPhotoEvent {
    enum class Type { timeout, fileAdded, folderAdded, captureComplete, other };
    Type type = Type::timeout;
    std::string folder; // fileAdded, folderAdded
    std::string name;
};

class GPhotoCameraPort {
public:
    virtual ~GPhotoCameraPort() = default;
    // gp_camera_init on the camera's model and port; gp_camera_exit.
    virtual int Init() = 0;
    virtual void Exit() = 0;
    // gp_camera_get_single_config / gp_camera_set_single_config of a named setting.
    virtual int GetSetting(const std::string& name, GPhotoSetting& setting) = 0;
    virtual int SetSetting(const std::string& name, const std::string& choice) = 0;
    // The value of a range setting.
    virtual int SetRangeSetting(const std::string& name, float value) = 0;
    // gp_camera_trigger_capture.
    virtual int TriggerCapture() = 0;
    // gp_camera_wait_for_event without waiting.
    virtual int WaitForEvent(GPhotoEvent& event) = 0;
    // The picture's size (gp_camera_file_get_info), its bytes (gp_camera_file_get) and its deletion.
    virtual int GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size) = 0;
    virtual int GetFile(const std::string& folder, const std::string& name, std::vector<unsigned char>& bytes) = 0;
    // Bytes [offset, offset + size) of the picture (gp_camera_file_read); fewer at its end.
    virtual int ReadFilePart(const std::string& folder, const std::string& name, EdsUInt64 offset, EdsUInt64 size,
                             std::vector<unsigned char>& bytes) = 0;
    virtual int DeleteFile(const std::string& folder, const std::string& name) = 0;
};

class GPhotoLibrary {
public:
    virtual ~GPhotoLibrary() = default;
    virtual int Start() = 0;
    virtual void Stop() = 0;
    // gp_camera_autodetect: the cameras plugged in now (none is an empty list, not a failure).
    virtual int Detect(std::vector<GPhotoCameraName>& cameras) = 0;
    // A camera object for the detected camera; its session is opened with Init.
    virtual std::unique_ptr<GPhotoCameraPort> Connect(const GPhotoCameraName& camera) = 0;
};

// libgphoto2 itself.
std::shared_ptr<GPhotoLibrary> MakeLibGPhoto2();
// The camera backend over the given library (MakeGPhotoCameraBackend() is the one over libgphoto2).
std::unique_ptr<CameraBackend> MakeGPhotoCameraBackend(std::shared_ptr<GPhotoLibrary> library);

} // namespace camerasdk
