// A simulated tethered camera and the backend that lists it, behind the camera interface of
// platform/camerasdk/EDSDK.h. The camera answers the properties it was given (their values and allowed values, and
// the camera's own names of values the interface has none for), refuses the ones a test picks, takes its shutter
// command, reports the pictures taken as file events, hands their bytes out to downloads, and can cut a download short,
// refuse its session or be unplugged, also in the middle of a download. Every command and setting is recorded. Main
// thread only, as the interface's events are.
#pragma once

#include "platform/camerasdk/CameraBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimulatedCamera : public camerasdk::CameraDevice {
public:
    explicit SimulatedCamera(std::string description, EdsUInt32 deviceSubType = 1);

    // Scripting
    // A 32-bit property with its value and allowed values.
    void setProperty(EdsPropertyID property, EdsUInt32 value, std::vector<EdsInt32> allowed = {});
    void setProductName(const std::string& name);
    // How the camera names a value the interface has no name for.
    void nameValue(EdsPropertyID property, EdsUInt32 value, const std::string& name) {
        fValueNames[{property, value}] = name;
    }
    // The property is not there at all: reading, describing and setting it fail.
    void removeProperty(EdsPropertyID property);
    // Setting the property fails with this error (0: taken again).
    void refuseProperty(EdsPropertyID property, EdsError error = EDS_ERR_INVALID_PARAMETER);
    void refuseSession(EdsError error) { fSessionError = error; }
    void refuseUILock(EdsError error) { fUILockError = error; }
    void refuseCapacity(EdsError error) { fCapacityError = error; }
    // A picture taken on the camera: a file event waits for the next delivery.
    void takePicture(const std::string& name, std::vector<unsigned char> bytes);
    // The picture the shutter command takes (each command takes the next one queued; none: nothing happens).
    void queueShutterPicture(const std::string& name, std::vector<unsigned char> bytes);
    // Reads of a picture fail once this many of its bytes were handed out (the camera stops answering); the
    // camera stays connected.
    void cutDownloadsAfter(EdsUInt64 bytes) { fCutAfter = bytes; }
    // The camera is unplugged once this many more bytes were read: later calls fail and a shut-down event waits.
    void unplugAfter(EdsUInt64 bytes) { fUnplugAfter = bytes; }
    void unplug();
    // Plugged in again (a new session can be opened).
    void plugIn();

    // What happened
    const std::vector<std::string>& commands() const { return fCommands; }
    EdsUInt32 value(EdsPropertyID property) const;
    // The size of every read, in order.
    const std::vector<EdsUInt64>& readSizes() const { return fReadSizes; }
    int completedTransfers() const { return fCompleted; }
    int cancelledTransfers() const { return fCancelled; }
    bool sessionOpen() const { return fOpen; }
    bool plugged() const { return fPlugged; }
    // Pictures still on the camera (taken and not transferred whole).
    std::size_t picturesOnCamera() const { return fFiles.size(); }

    // The camera interface
    EdsDeviceInfo DeviceInfo() override;
    EdsError OpenSession() override;
    EdsError CloseSession() override;
    EdsError GetPropertyDesc(EdsPropertyID property, EdsPropertyDesc& desc) override;
    EdsError GetProperty(EdsPropertyID property, EdsDataType& type, std::vector<unsigned char>& bytes) override;
    EdsError SetProperty(EdsPropertyID property, const std::vector<unsigned char>& bytes) override;
    EdsError GetValueName(EdsPropertyID property, EdsUInt32 value, std::string& name) override;
    EdsError SendCommand(EdsCameraCommand command, EdsInt32 parameter) override;
    EdsError SendStatusCommand(EdsCameraStatusCommand command, EdsInt32 parameter) override;
    EdsError SetCapacity(const EdsCapacity& capacity) override;
    bool NextEvent(camerasdk::CameraEvent& event) override;
    EdsError ReadFile(const camerasdk::CameraFile& file, EdsUInt64 offset, EdsUInt64 size,
                      std::vector<unsigned char>& bytes) override;
    EdsError EndTransfer(const camerasdk::CameraFile& file, bool complete) override;

private:
    struct Property {
        EdsDataType type = kEdsDataType_UInt32;
        std::vector<unsigned char> bytes;
        std::vector<EdsInt32> allowed;
        EdsError refusal = EDS_ERR_OK;
    };
    EdsError reachable() const;

    std::string fDescription;
    EdsUInt32 fSubType;
    std::map<EdsPropertyID, Property> fProperties;
    std::map<std::pair<EdsPropertyID, EdsUInt32>, std::string> fValueNames;
    std::map<std::string, std::vector<unsigned char>> fFiles;
    std::deque<std::pair<std::string, std::vector<unsigned char>>> fShutterPictures;
    std::deque<camerasdk::CameraEvent> fEvents;
    std::vector<std::string> fCommands;
    std::vector<EdsUInt64> fReadSizes;
    EdsError fSessionError = EDS_ERR_OK;
    EdsError fUILockError = EDS_ERR_OK;
    EdsError fCapacityError = EDS_ERR_OK;
    EdsUInt64 fCutAfter = ~EdsUInt64(0);
    EdsUInt64 fUnplugAfter = ~EdsUInt64(0);
    bool fOpen = false;
    bool fPlugged = true;
    int fCompleted = 0;
    int fCancelled = 0;
};

// The backend of the simulated cameras plugged in; installed for the interface while it exists.
class SimulatedCameraBackend : public camerasdk::CameraBackend {
public:
    SimulatedCameraBackend();
    ~SimulatedCameraBackend() override;
    SimulatedCameraBackend(const SimulatedCameraBackend&) = delete;
    SimulatedCameraBackend& operator=(const SimulatedCameraBackend&) = delete;

    void plugIn(std::shared_ptr<SimulatedCamera> camera) { fCameras.push_back(std::move(camera)); }
    void unplugAll() { fCameras.clear(); }
    void failStart(EdsError error) { fStartError = error; }
    bool started() const { return fStarted; }
    // How often the cameras plugged in were listed.
    int listings() const { return fListings; }

    EdsError Start() override;
    void Stop() override { fStarted = false; }
    EdsError ListCameras(std::vector<std::shared_ptr<camerasdk::CameraDevice>>& cameras) override;

private:
    std::vector<std::shared_ptr<SimulatedCamera>> fCameras;
    camerasdk::CameraBackend* fBefore = nullptr;
    EdsError fStartError = EDS_ERR_OK;
    bool fStarted = false;
    int fListings = 0;
};
