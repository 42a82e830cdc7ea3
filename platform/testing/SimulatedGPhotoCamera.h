// A simulated camera as libgphoto2 drives it, under the camera backend's seam (platform/camerasdk/GPhotoPort.h),
// answering with libgphoto2's own results: its settings as texts (choices and current value, a setting missing or
// refusing to change), the pictures it takes into its memory or onto its card with their file events, polls that
// fail for a while (busy, input/output errors) or for good, a camera unplugged (no longer detected on its port) and
// plugged in again, a size it cannot tell, a picture taken by the remote shutter and a transfer read in parts that
// is cut short. Every setting, deletion and poll is recorded. MakeSimulatedNikon gives a Nikon body with the settings
// libgphoto2's ptp2 driver names for Nikon's cameras. Install its library as the camera backend
// with ScopedGPhotoBackend. Main thread only.
#pragma once

#include "platform/camerasdk/GPhotoPort.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimulatedGPhotoCamera {
public:
    explicit SimulatedGPhotoCamera(std::string model = "Canon EOS 5D Mark II", std::string port = "usb:001,004");

    // Scripting
    void setSetting(const std::string& name, std::vector<std::string> choices, std::string current);
    void setRangeSetting(const std::string& name, float minimum, float maximum, float step, float value);
    // The camera reports the setting but does not let it change.
    void setReadOnly(const std::string& name, bool readOnly) { fSettings[name].readOnly = readOnly; }
    void removeSetting(const std::string& name) { fSettings.erase(name); }
    // Setting it fails with this libgphoto2 result (GP_OK: taken again).
    void refuseSetting(const std::string& name, int result) { fRefusals[name] = result; }
    // A picture taken: into the camera's memory while "capturetarget" is "Internal RAM", else onto the card.
    void takePicture(const std::string& name, std::vector<unsigned char> bytes);
    // The next polls fail with these results, one each, before the events are answered again.
    void failPolls(std::vector<int> results);
    // The size of a picture cannot be told for this many asks: its information fails with the result, and so do
    // its bytes (each such failure is one ask).
    void failSizes(int asks, int result) {
        fSizeFailures = asks;
        fSizeResult = result;
    }
    // The pictures the remote shutter takes, one each time, in order (none left: the shutter takes nothing).
    void queueCapture(const std::string& name, std::vector<unsigned char> bytes) {
        fCaptures.push_back({name, std::move(bytes)});
    }
    // Reads in parts fail with the result once this many bytes of a picture were read.
    void cutTransferAfter(EdsUInt64 bytes, int result) {
        fCutAfter = bytes;
        fCutResult = result;
    }
    void unplug() { fPlugged = false; }
    // Plugged in again: detected, with its session closed.
    void replug() {
        fPlugged = true;
        fOpen = false;
    }
    int captures() const { return fTriggers; }
    const std::string& port() const { return fPort; }
    const std::string& model() const { return fModel; }

    // What happened
    std::string current(const std::string& name) const;
    // The value of a range setting (0 for none).
    float rangeValue(const std::string& name) const;
    const std::vector<std::string>& sets() const { return fSets; }
    const std::vector<std::string>& deleted() const { return fDeleted; }
    int polls() const { return fPolls; }
    bool sessionOpen() const { return fOpen; }
    // The folder a picture was announced in ("" for none).
    std::string folderOf(const std::string& name) const;

    // libgphoto2's calls
    int Init();
    void Exit() { fOpen = false; }
    int GetSetting(const std::string& name, camerasdk::GPhotoSetting& setting);
    int SetSetting(const std::string& name, const std::string& choice);
    int SetRangeSetting(const std::string& name, float value);
    int TriggerCapture();
    int WaitForEvent(camerasdk::GPhotoEvent& event);
    int GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size);
    int GetFile(const std::string& folder, const std::string& name, std::vector<unsigned char>& bytes);
    int ReadFilePart(const std::string& folder, const std::string& name, EdsUInt64 offset, EdsUInt64 size,
                     std::vector<unsigned char>& bytes);
    int DeleteFile(const std::string& folder, const std::string& name);
    bool plugged() const { return fPlugged; }

private:
    struct Picture {
        std::string folder;
        std::vector<unsigned char> bytes;
    };
    int reachable() const;
    const Picture* find(const std::string& folder, const std::string& name) const;

    std::string fModel;
    std::string fPort;
    std::map<std::string, camerasdk::GPhotoSetting> fSettings;
    std::map<std::string, int> fRefusals;
    std::map<std::string, Picture> fPictures;
    std::deque<camerasdk::GPhotoEvent> fEvents;
    std::deque<int> fPollFailures;
    std::deque<std::pair<std::string, std::vector<unsigned char>>> fCaptures;
    int fTriggers = 0;
    EdsUInt64 fCutAfter = ~EdsUInt64(0);
    int fCutResult = GP_OK;
    int fSizeFailures = 0;
    int fSizeResult = GP_OK;
    std::vector<std::string> fSets;
    std::vector<std::string> fDeleted;
    int fPolls = 0;
    bool fOpen = false;
    bool fPlugged = true;
};

// A Nikon body ("Nikon DSC D300" by default) with the settings libgphoto2 names for it: image quality, image size,
// white balance, exposure program, shutter speed, f-number, ISO, exposure compensation (a list of thirds from -5 to
// +5), the six white-balance fine tunings (ranges of -6 to +6) and the capture target.
std::shared_ptr<SimulatedGPhotoCamera> MakeSimulatedNikon(std::string model = "Nikon DSC D300",
                                                          std::string port = "usb:002,007");

// The libgphoto2 of the simulated cameras: it detects the ones plugged in.
class SimulatedGPhotoLibrary : public camerasdk::GPhotoLibrary {
public:
    void plugIn(std::shared_ptr<SimulatedGPhotoCamera> camera) { fCameras.push_back(std::move(camera)); }
    // How often the cameras were detected.
    int detections() const { return fDetections; }

    int Start() override { return GP_OK; }
    void Stop() override {}
    int Detect(std::vector<camerasdk::GPhotoCameraName>& cameras) override;
    std::unique_ptr<camerasdk::GPhotoCameraPort> Connect(const camerasdk::GPhotoCameraName& camera) override;

private:
    std::vector<std::shared_ptr<SimulatedGPhotoCamera>> fCameras;
    int fDetections = 0;
};

// The libgphoto2 backend over a simulated library, installed for the camera interface while it exists.
class ScopedGPhotoBackend {
public:
    explicit ScopedGPhotoBackend(std::shared_ptr<SimulatedGPhotoLibrary> library);
    ~ScopedGPhotoBackend();
    ScopedGPhotoBackend(const ScopedGPhotoBackend&) = delete;
    ScopedGPhotoBackend& operator=(const ScopedGPhotoBackend&) = delete;

private:
    std::unique_ptr<camerasdk::CameraBackend> fBackend;
    camerasdk::CameraBackend* fBefore = nullptr;
};
