// The camera backend over libgphoto2's calls (GPhotoPort.h): the interface's values of its settings, its events and
// the download of a picture, which is read whole from the camera at its first chunk and handed out from memory.
// What the camera cannot be trusted to keep is decided here: a setting can always be set to any choice it lists; an
// error of the event poll closes the session only for a camera that is gone (or keeps failing), and the pictures it
// announced are handed out before; only a picture taken into the camera's memory for the computer is deleted there.
#include "platform/camerasdk/GPhotoPort.h"
#include "platform/camerasdk/GPhotoValues.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>

namespace camerasdk {
namespace {

// Cameras whose settings go through the newer remote protocol, the only kind libgphoto2 drives: the interface's
// device sub-type 0 is kept for the older kind, which needs its screen locked around every setting.
constexpr EdsUInt32 kRemoteProtocolSubType = 1;
// Failed polls in a row a camera still on its port is given before its session counts as lost.
constexpr int kPassingPollErrors = 5;
// Events read in one poll at most (folder and other events carry nothing the interface reports).
constexpr int kEventsPerPoll = 16;
// The capture target libgphoto2 names for the camera's memory, from which pictures come to the computer.
constexpr const char kCaptureTargetSetting[] = "capturetarget";
constexpr const char kCameraMemory[] = "Internal RAM";

void copyName(char (&to)[EDS_MAX_NAME], const std::string& from) {
    std::memset(to, 0, sizeof to);
    std::strncpy(to, from.c_str(), EDS_MAX_NAME - 1);
}

EdsError fromGPhoto(int result) {
    switch (result) {
    case GP_OK:
        return EDS_ERR_OK;
    case GP_ERROR_NOT_SUPPORTED:
        return EDS_ERR_NOT_SUPPORTED;
    case GP_ERROR_BAD_PARAMETERS:
        return EDS_ERR_INVALID_PARAMETER;
    case GP_ERROR_CAMERA_BUSY:
        return EDS_ERR_DEVICE_BUSY;
    case GP_ERROR_MODEL_NOT_FOUND:
    case GP_ERROR_IO_USB_FIND:
        return EDS_ERR_DEVICE_NOT_FOUND;
    case GP_ERROR_IO:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_USB_CLAIM:
    case GP_ERROR_TIMEOUT:
        return EDS_ERR_COMM_DISCONNECTED;
    default:
        return EDS_ERR_INTERNAL_ERROR;
    }
}

class GPhotoDevice : public CameraDevice {
public:
    GPhotoDevice(std::shared_ptr<GPhotoLibrary> library, GPhotoCameraName name)
        : fLibrary(std::move(library)), fName(std::move(name)) {}
    ~GPhotoDevice() override { CloseSession(); }

    EdsDeviceInfo DeviceInfo() override {
        EdsDeviceInfo info{};
        copyName(info.szPortName, fName.port);
        copyName(info.szDeviceDescription, fName.model);
        info.deviceSubType = kRemoteProtocolSubType;
        return info;
    }

    EdsError OpenSession() override {
        if (fPort)
            return EDS_ERR_OK;
        std::unique_ptr<GPhotoCameraPort> port = fLibrary->Connect(fName);
        if (!port)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (int r = port->Init(); r != GP_OK)
            return fromGPhoto(r);
        fPort = std::move(port);
        fFailedPolls = 0;
        fLost = false;
        fGone = false;
        fPending.clear();
        return EDS_ERR_OK;
    }

    EdsError CloseSession() override {
        dropFile();
        fPending.clear();
        if (!fPort)
            return EDS_ERR_OK;
        fPort->Exit();
        fPort.reset();
        return EDS_ERR_OK;
    }

    EdsError GetPropertyDesc(EdsPropertyID property, EdsPropertyDesc& desc) override {
        GPhotoSetting setting;
        if (EdsError error = readSetting(property, setting); error != EDS_ERR_OK)
            return error;
        // Every choice is listed: one the interface has no value for under its unnamed value.
        desc = EdsPropertyDesc{};
        for (const std::string& choice : setting.choices) {
            if (desc.numElements == 128)
                break;
            const auto value = static_cast<EdsInt32>(EdsValueOfGPhotoChoice(property, choice));
            if (std::find(desc.propDesc, desc.propDesc + desc.numElements, value) == desc.propDesc + desc.numElements)
                desc.propDesc[desc.numElements++] = value;
        }
        return EDS_ERR_OK;
    }

    EdsError GetProperty(EdsPropertyID property, EdsDataType& type, std::vector<unsigned char>& bytes) override {
        if (!fPort)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (property == kEdsPropID_ProductName) {
            // The model as libgphoto2 names it, without the maker in front ("EOS 5D Mark II").
            std::string name = fName.model.rfind("Canon ", 0) == 0 ? fName.model.substr(6) : fName.model;
            type = kEdsDataType_String;
            bytes.assign(name.begin(), name.end());
            bytes.push_back(0);
            return EDS_ERR_OK;
        }
        GPhotoSetting setting;
        if (EdsError error = readSetting(property, setting); error != EDS_ERR_OK)
            return error;
        if (setting.current.empty())
            return EDS_ERR_PROPERTIES_UNAVAILABLE;
        // A current value the interface cannot name is read as its unnamed value, so the setting keeps its size and
        // can be changed.
        const EdsUInt32 value = EdsValueOfGPhotoChoice(property, setting.current);
        type = kEdsDataType_UInt32;
        bytes.resize(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return EDS_ERR_OK;
    }

    EdsError SetProperty(EdsPropertyID property, const std::vector<unsigned char>& bytes) override {
        if (bytes.size() != sizeof(EdsUInt32))
            return EDS_ERR_INVALID_PARAMETER;
        EdsUInt32 wanted = 0;
        std::memcpy(&wanted, bytes.data(), sizeof wanted);
        GPhotoSetting setting;
        if (EdsError error = readSetting(property, setting); error != EDS_ERR_OK)
            return error;
        // The first choice that stands for the value is the one set.
        for (const std::string& choice : setting.choices)
            if (EdsValueOfGPhotoChoice(property, choice) == wanted)
                return fromGPhoto(fPort->SetSetting(std::string(GPhotoSettingName(property)), choice));
        return EDS_ERR_INVALID_PARAMETER;
    }

    EdsError GetValueName(EdsPropertyID property, EdsUInt32 value, std::string& name) override {
        if (!IsGPhotoUnnamedValue(value))
            return EDS_ERR_NOT_SUPPORTED;
        GPhotoSetting setting;
        if (EdsError error = readSetting(property, setting); error != EDS_ERR_OK)
            return error;
        setting.choices.push_back(setting.current);
        for (const std::string& choice : setting.choices)
            if (!choice.empty() && EdsValueOfGPhotoChoice(property, choice) == value) {
                name = choice;
                return EDS_ERR_OK;
            }
        return EDS_ERR_INVALID_PARAMETER;
    }

    EdsError SendCommand(EdsCameraCommand command, EdsInt32) override {
        if (!fPort)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (command != kEdsCameraCommand_TakePicture)
            return EDS_ERR_NOT_SUPPORTED;
        return fromGPhoto(fPort->TriggerCapture());
    }

    // libgphoto2 locks and unlocks the camera's own controls around what it does itself.
    EdsError SendStatusCommand(EdsCameraStatusCommand, EdsInt32) override {
        return fPort ? EDS_ERR_OK : EDS_ERR_DEVICE_NOT_FOUND;
    }
    // libgphoto2 tells the camera the host's room itself.
    EdsError SetCapacity(const EdsCapacity&) override { return fPort ? EDS_ERR_OK : EDS_ERR_DEVICE_NOT_FOUND; }

    bool NextEvent(CameraEvent& event) override {
        if (!fPort || fGone)
            return false;
        if (fLost) {
            // The pictures the camera announced go out before it is reported gone: one still on its port may yet
            // hand them over, and the one in its memory is lost with the session otherwise.
            if (takePending(event, true))
                return true;
            fGone = true;
            event = CameraEvent{};
            event.kind = CameraEvent::Kind::shutDown;
            return true;
        }
        if (takePending(event, false))
            return true;
        for (int n = 0; n < kEventsPerPoll; ++n) {
            GPhotoEvent polled;
            if (int r = fPort->WaitForEvent(polled); r != GP_OK) {
                // A busy camera or a passing I/O error is asked again at the next poll; a camera no longer on its
                // port, or one that keeps failing, is lost.
                if (++fFailedPolls < kPassingPollErrors && stillOnItsPort())
                    return false;
                fLost = true;
                return NextEvent(event);
            }
            fFailedPolls = 0;
            if (polled.type == GPhotoEvent::Type::timeout || polled.type == GPhotoEvent::Type::captureComplete)
                return false;
            if (polled.type == GPhotoEvent::Type::fileAdded) {
                fPending.push_back({{polled.folder, polled.name, 0}, takenForTheComputer()});
                return takePending(event, false);
            }
        }
        return false;
    }

    EdsError ReadFile(const CameraFile& file, EdsUInt64 offset, EdsUInt64 size,
                      std::vector<unsigned char>& bytes) override {
        if (!fPort)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (EdsError error = fetch(file); error != EDS_ERR_OK)
            return error;
        if (offset > fFileBytes.size() || size > fFileBytes.size() - offset)
            return EDS_ERR_COMM_DISCONNECTED;
        bytes.assign(fFileBytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     fFileBytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
        return EDS_ERR_OK;
    }

    EdsError EndTransfer(const CameraFile& file, bool complete) override {
        dropFile();
        if (!fPort)
            return EDS_ERR_DEVICE_NOT_FOUND;
        // Only a picture taken into the camera's memory for the computer is gone from it once the computer has it;
        // a picture on the card stays there, also when switching the camera to the computer failed.
        const std::string key = file.folder + "/" + file.name;
        auto forComputer = std::find(fForComputer.begin(), fForComputer.end(), key);
        if (forComputer != fForComputer.end()) {
            fForComputer.erase(forComputer);
            if (complete)
                fPort->DeleteFile(file.folder, file.name);
        }
        return EDS_ERR_OK;
    }

private:
    struct Pending {
        CameraFile file;
        bool forComputer = false;
    };

    EdsError readSetting(EdsPropertyID property, GPhotoSetting& setting) {
        if (!fPort)
            return EDS_ERR_DEVICE_NOT_FOUND;
        std::string_view name = GPhotoSettingName(property);
        if (name.empty())
            return EDS_ERR_NOT_SUPPORTED;
        int r = fPort->GetSetting(std::string(name), setting);
        if (r != GP_OK)
            return r == GP_ERROR_BAD_PARAMETERS ? EDS_ERR_NOT_SUPPORTED : fromGPhoto(r);
        return EDS_ERR_OK;
    }

    // Whether the camera takes its pictures into its memory for the computer now; not knowing is "no".
    bool takenForTheComputer() {
        GPhotoSetting target;
        return fPort->GetSetting(kCaptureTargetSetting, target) == GP_OK && target.current == kCameraMemory;
    }

    bool stillOnItsPort() {
        std::vector<GPhotoCameraName> cameras;
        // A detection that fails tells nothing: the camera keeps its tries.
        if (fLibrary->Detect(cameras) != GP_OK)
            return true;
        return std::any_of(cameras.begin(), cameras.end(),
                           [&](const GPhotoCameraName& camera) { return camera.port == fName.port; });
    }

    // The first announced picture whose size is known now, as a file event. A picture whose size cannot be had yet
    // waits for a later poll instead of going out empty (its download would "complete" with nothing and delete it);
    // with `last`, a picture whose size cannot be had is given up.
    bool takePending(CameraEvent& event, bool last) {
        for (auto it = fPending.begin(); it != fPending.end();) {
            EdsUInt64 size = 0;
            if (!sizeOf(it->file, size) || size == 0) {
                it = last ? fPending.erase(it) : std::next(it);
                continue;
            }
            event = CameraEvent{};
            event.kind = CameraEvent::Kind::fileAdded;
            event.file = it->file;
            event.file.size = size;
            if (it->forComputer)
                fForComputer.push_back(it->file.folder + "/" + it->file.name);
            fPending.erase(it);
            return true;
        }
        return false;
    }

    bool sizeOf(const CameraFile& file, EdsUInt64& size) {
        if (fPort->GetFileSize(file.folder, file.name, size) == GP_OK)
            return true;
        if (fetch(file) != EDS_ERR_OK)
            return false;
        size = fFileBytes.size();
        return true;
    }

    EdsError fetch(const CameraFile& file) {
        const std::string key = file.folder + "/" + file.name;
        if (fHaveFile && fFileName == key)
            return EDS_ERR_OK;
        dropFile();
        if (int r = fPort->GetFile(file.folder, file.name, fFileBytes); r != GP_OK) {
            dropFile();
            return fromGPhoto(r);
        }
        fHaveFile = true;
        fFileName = key;
        return EDS_ERR_OK;
    }

    void dropFile() {
        fHaveFile = false;
        fFileBytes.clear();
        fFileName.clear();
    }

    std::shared_ptr<GPhotoLibrary> fLibrary;
    GPhotoCameraName fName;
    std::unique_ptr<GPhotoCameraPort> fPort;
    int fFailedPolls = 0;
    bool fLost = false;
    bool fGone = false;
    std::deque<Pending> fPending;
    // The pictures handed out that lie in the camera's memory for the computer ("folder/name").
    std::vector<std::string> fForComputer;
    bool fHaveFile = false;
    std::vector<unsigned char> fFileBytes;
    std::string fFileName;
};

class GPhotoBackend : public CameraBackend {
public:
    explicit GPhotoBackend(std::shared_ptr<GPhotoLibrary> library) : fLibrary(std::move(library)) {}
    EdsError Start() override {
        if (fStarted)
            return EDS_ERR_OK;
        if (int r = fLibrary->Start(); r != GP_OK)
            return fromGPhoto(r);
        fStarted = true;
        return EDS_ERR_OK;
    }
    void Stop() override {
        if (fStarted)
            fLibrary->Stop();
        fStarted = false;
    }
    EdsError ListCameras(std::vector<std::shared_ptr<CameraDevice>>& cameras) override {
        cameras.clear();
        if (!fStarted)
            return EDS_ERR_SDK_NOT_INITIALIZED;
        std::vector<GPhotoCameraName> found;
        if (int r = fLibrary->Detect(found); r != GP_OK)
            return fromGPhoto(r);
        for (GPhotoCameraName& name : found)
            cameras.push_back(std::make_shared<GPhotoDevice>(fLibrary, std::move(name)));
        return EDS_ERR_OK;
    }

private:
    std::shared_ptr<GPhotoLibrary> fLibrary;
    bool fStarted = false;
};

} // namespace

std::unique_ptr<CameraBackend> MakeGPhotoCameraBackend(std::shared_ptr<GPhotoLibrary> library) {
    return std::make_unique<GPhotoBackend>(std::move(library));
}

std::unique_ptr<CameraBackend> MakeGPhotoCameraBackend() {
    return MakeGPhotoCameraBackend(MakeLibGPhoto2());
}

} // namespace camerasdk
