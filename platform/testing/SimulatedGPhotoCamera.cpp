#include "platform/testing/SimulatedGPhotoCamera.h"

#include <algorithm>

namespace {

constexpr const char kCardFolder[] = "/store_00020001/DCIM/100CANON";
// libgphoto2 names pictures it is asked to take from the camera's memory under its root.
constexpr const char kMemoryFolder[] = "/";

// A session object of the simulated camera, as libgphoto2 makes one per camera opened.
class Port : public camerasdk::GPhotoCameraPort {
public:
    explicit Port(std::shared_ptr<SimulatedGPhotoCamera> camera) : fCamera(std::move(camera)) {}
    int Init() override { return fCamera->Init(); }
    void Exit() override { fCamera->Exit(); }
    int GetSetting(const std::string& name, camerasdk::GPhotoSetting& setting) override {
        return fCamera->GetSetting(name, setting);
    }
    int SetSetting(const std::string& name, const std::string& choice) override {
        return fCamera->SetSetting(name, choice);
    }
    int TriggerCapture() override { return fCamera->TriggerCapture(); }
    int WaitForEvent(camerasdk::GPhotoEvent& event) override { return fCamera->WaitForEvent(event); }
    int GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size) override {
        return fCamera->GetFileSize(folder, name, size);
    }
    int GetFile(const std::string& folder, const std::string& name, std::vector<unsigned char>& bytes) override {
        return fCamera->GetFile(folder, name, bytes);
    }
    int DeleteFile(const std::string& folder, const std::string& name) override {
        return fCamera->DeleteFile(folder, name);
    }

private:
    std::shared_ptr<SimulatedGPhotoCamera> fCamera;
};

} // namespace

SimulatedGPhotoCamera::SimulatedGPhotoCamera(std::string model, std::string port)
    : fModel(std::move(model)), fPort(std::move(port)) {
    setSetting("capturetarget", {"Internal RAM", "Memory card"}, "Memory card");
}

void SimulatedGPhotoCamera::setSetting(const std::string& name, std::vector<std::string> choices, std::string current) {
    fSettings[name] = {std::move(choices), std::move(current)};
}

void SimulatedGPhotoCamera::takePicture(const std::string& name, std::vector<unsigned char> bytes) {
    const std::string folder = current("capturetarget") == "Internal RAM" ? kMemoryFolder : kCardFolder;
    fPictures[name] = {folder, std::move(bytes)};
    camerasdk::GPhotoEvent event;
    event.type = camerasdk::GPhotoEvent::Type::fileAdded;
    event.folder = folder;
    event.name = name;
    fEvents.push_back(event);
}

void SimulatedGPhotoCamera::failPolls(std::vector<int> results) {
    fPollFailures.insert(fPollFailures.end(), results.begin(), results.end());
}

std::string SimulatedGPhotoCamera::current(const std::string& name) const {
    auto found = fSettings.find(name);
    return found == fSettings.end() ? std::string() : found->second.current;
}

std::string SimulatedGPhotoCamera::folderOf(const std::string& name) const {
    auto found = fPictures.find(name);
    return found == fPictures.end() ? std::string() : found->second.folder;
}

int SimulatedGPhotoCamera::reachable() const {
    if (!fPlugged)
        return GP_ERROR_IO;
    return fOpen ? GP_OK : GP_ERROR_BAD_PARAMETERS;
}

const SimulatedGPhotoCamera::Picture* SimulatedGPhotoCamera::find(const std::string& folder,
                                                                  const std::string& name) const {
    auto found = fPictures.find(name);
    return found == fPictures.end() || found->second.folder != folder ? nullptr : &found->second;
}

int SimulatedGPhotoCamera::Init() {
    if (!fPlugged)
        return GP_ERROR_IO_USB_FIND;
    fOpen = true;
    return GP_OK;
}

int SimulatedGPhotoCamera::GetSetting(const std::string& name, camerasdk::GPhotoSetting& setting) {
    if (int r = reachable(); r != GP_OK)
        return r;
    auto found = fSettings.find(name);
    // libgphoto2 answers a setting the camera does not have as a bad parameter.
    if (found == fSettings.end())
        return GP_ERROR_BAD_PARAMETERS;
    setting = found->second;
    return GP_OK;
}

int SimulatedGPhotoCamera::SetSetting(const std::string& name, const std::string& choice) {
    if (int r = reachable(); r != GP_OK)
        return r;
    fSets.push_back(name + " = " + choice);
    auto found = fSettings.find(name);
    if (found == fSettings.end())
        return GP_ERROR_BAD_PARAMETERS;
    if (auto refused = fRefusals.find(name); refused != fRefusals.end() && refused->second != GP_OK)
        return refused->second;
    if (std::find(found->second.choices.begin(), found->second.choices.end(), choice) == found->second.choices.end())
        return GP_ERROR_BAD_PARAMETERS;
    found->second.current = choice;
    return GP_OK;
}

int SimulatedGPhotoCamera::WaitForEvent(camerasdk::GPhotoEvent& event) {
    ++fPolls;
    if (!fPlugged)
        return GP_ERROR_IO;
    if (int r = reachable(); r != GP_OK)
        return r;
    if (!fPollFailures.empty()) {
        const int r = fPollFailures.front();
        fPollFailures.pop_front();
        return r;
    }
    event = camerasdk::GPhotoEvent{};
    if (!fEvents.empty()) {
        event = fEvents.front();
        fEvents.pop_front();
    }
    return GP_OK;
}

int SimulatedGPhotoCamera::GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size) {
    if (int r = reachable(); r != GP_OK)
        return r;
    if (fSizeFailures > 0)
        return fSizeResult;
    const Picture* picture = find(folder, name);
    if (picture == nullptr)
        return GP_ERROR_FILE_NOT_FOUND;
    size = picture->bytes.size();
    return GP_OK;
}

int SimulatedGPhotoCamera::GetFile(const std::string& folder, const std::string& name,
                                   std::vector<unsigned char>& bytes) {
    if (int r = reachable(); r != GP_OK)
        return r;
    if (fSizeFailures > 0) {
        --fSizeFailures;
        return fSizeResult;
    }
    const Picture* picture = find(folder, name);
    if (picture == nullptr)
        return GP_ERROR_FILE_NOT_FOUND;
    bytes = picture->bytes;
    return GP_OK;
}

int SimulatedGPhotoCamera::DeleteFile(const std::string& folder, const std::string& name) {
    if (int r = reachable(); r != GP_OK)
        return r;
    if (find(folder, name) == nullptr)
        return GP_ERROR_FILE_NOT_FOUND;
    fDeleted.push_back(folder + "/" + name);
    fPictures.erase(name);
    return GP_OK;
}

int SimulatedGPhotoLibrary::Detect(std::vector<camerasdk::GPhotoCameraName>& cameras) {
    ++fDetections;
    cameras.clear();
    for (const auto& camera : fCameras)
        if (camera->plugged())
            cameras.push_back({camera->model(), camera->port()});
    return GP_OK;
}

std::unique_ptr<camerasdk::GPhotoCameraPort> SimulatedGPhotoLibrary::Connect(const camerasdk::GPhotoCameraName& name) {
    for (const auto& camera : fCameras)
        if (camera->port() == name.port)
            return std::make_unique<Port>(camera);
    return nullptr;
}

ScopedGPhotoBackend::ScopedGPhotoBackend(std::shared_ptr<SimulatedGPhotoLibrary> library)
    : fBackend(camerasdk::MakeGPhotoCameraBackend(std::move(library))),
      fBefore(camerasdk::InstallCameraBackend(fBackend.get())) {}

ScopedGPhotoBackend::~ScopedGPhotoBackend() {
    camerasdk::InstallCameraBackend(fBefore);
}
