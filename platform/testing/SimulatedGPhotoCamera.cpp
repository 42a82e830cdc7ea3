/*
 * Simulates cameras at the level of libgphoto2 calls, so that the real gphoto backend can run on
 * top of them. The library lists the cameras and connects to one by its port; the Port it returns
 * forwards each call to the shared camera, which keeps settings, pictures, queued events and
 * scripted failures. A capture stores a picture and queues an event, which WaitForEvent() hands
 * out, and the picture is then read and deleted by folder and name. Calls other than Init() and
 * Exit() go through reachable(), so Init() has to come first.
 */
#include "platform/testing/SimulatedGPhotoCamera.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char kCardFolder[] = "/store_00020001/DCIM/100CANON";
constexpr const char kNikonCardFolder[] = "/store_00010001/DCIM/100NCD300";
// libgphoto2 names pictures it is asked to take from the camera's memory under its root.
constexpr const char kMemoryFolder[] = "/";

// A session object of the simulated camera, as libgphoto2 makes one per camera opened.
class Port : public camerasdk::GPhotoCameraPort {
public:
    // Shares ownership of the camera, so a port stays usable after the library has let go of it.
    // Ports to the same camera also share its open state, settings and events.
    explicit Port(std::shared_ptr<SimulatedGPhotoCamera> camera) : fCamera(std::move(camera)) {}
    int Init() override { return fCamera->Init(); }
    void Exit() override { fCamera->Exit(); }
    int GetSetting(const std::string& name, camerasdk::GPhotoSetting& setting) override {
        return fCamera->GetSetting(name, setting);
    }
    int SetSetting(const std::string& name, const std::string& choice) override {
        return fCamera->SetSetting(name, choice);
    }
    int SetRangeSetting(const std::string& name, float value) override { return fCamera->SetRangeSetting(name, value); }
    int TriggerCapture() override { return fCamera->TriggerCapture(); }
    int WaitForEvent(camerasdk::GPhotoEvent& event) override { return fCamera->WaitForEvent(event); }
    int GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size) override {
        return fCamera->GetFileSize(folder, name, size);
    }
    int GetFile(const std::string& folder, const std::string& name, std::vector<unsigned char>& bytes) override {
        return fCamera->GetFile(folder, name, bytes);
    }
    int ReadFilePart(const std::string& folder, const std::string& name, EdsUInt64 offset, EdsUInt64 size,
                     std::vector<unsigned char>& bytes) override {
        return fCamera->ReadFilePart(folder, name, offset, size, bytes);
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
    // takePicture() reads this setting to choose the folder, so each camera starts with it.
    setSetting("capturetarget", {"Internal RAM", "Memory card"}, "Memory card");
}

void SimulatedGPhotoCamera::setSetting(const std::string& name, std::vector<std::string> choices, std::string current) {
    // Replaces the whole entry, so anything else an earlier setting of this name held, such as its
    // range, is gone.
    fSettings[name] = {std::move(choices), std::move(current)};
}

// Files the picture under the card's folder, or under the root while "capturetarget" is "Internal
// RAM". A Nikon writing to its card uses "/store_00010001/DCIM/100NCD300". Pictures are keyed by
// name alone, so a second one of the same name replaces the first, even from another folder.
void SimulatedGPhotoCamera::takePicture(const std::string& name, std::vector<unsigned char> bytes) {
    // rfind() with position 0 can only match at the start, so this tests for a prefix.
    const std::string card = fModel.rfind("Nikon", 0) == 0 ? kNikonCardFolder : kCardFolder;
    const std::string folder = current("capturetarget") == "Internal RAM" ? kMemoryFolder : card;
    fPictures[name] = {folder, std::move(bytes)};
    camerasdk::GPhotoEvent event;
    event.type = camerasdk::GPhotoEvent::Type::fileAdded;
    event.folder = folder;
    event.name = name;
    fEvents.push_back(event);
}

void SimulatedGPhotoCamera::setRangeSetting(const std::string& name, float minimum, float maximum, float step,
                                            float value) {
    camerasdk::GPhotoSetting setting;
    setting.range = true;
    setting.minimum = minimum;
    setting.maximum = maximum;
    setting.step = step;
    setting.value = value;
    fSettings[name] = setting;
}

int SimulatedGPhotoCamera::SetRangeSetting(const std::string& name, float value) {
    if (int r = reachable(); r != GP_OK)
        return r;
    // Attempts are recorded before they are checked, so refused ones appear too. std::to_string()
    // writes six decimals: setting "wbtuneflash" to 2 is recorded as "wbtuneflash = 2.000000".
    fSets.push_back(name + " = " + std::to_string(value));
    auto found = fSettings.find(name);
    if (found == fSettings.end() || !found->second.range)
        return GP_ERROR_BAD_PARAMETERS;
    // A scripted refusal goes before the checks of the value; an entry of GP_OK refuses nothing.
    if (auto refused = fRefusals.find(name); refused != fRefusals.end() && refused->second != GP_OK)
        return refused->second;
    // Both ends of the range are accepted. The step is not enforced, so a value between two steps
    // is stored as given.
    if (found->second.readOnly || value < found->second.minimum || value > found->second.maximum)
        return GP_ERROR_BAD_PARAMETERS;
    found->second.value = value;
    return GP_OK;
}

int SimulatedGPhotoCamera::TriggerCapture() {
    if (int r = reachable(); r != GP_OK)
        return r;
    // Counts each trigger that reaches the camera, also when no picture is queued and so no event
    // will follow.
    ++fTriggers;
    if (!fCaptures.empty()) {
        // The name and bytes are moved out before pop_front() destroys the element they came from.
        auto [name, bytes] = std::move(fCaptures.front());
        fCaptures.pop_front();
        takePicture(name, std::move(bytes));
    }
    return GP_OK;
}

int SimulatedGPhotoCamera::ReadFilePart(const std::string& folder, const std::string& name, EdsUInt64 offset,
                                        EdsUInt64 size, std::vector<unsigned char>& bytes) {
    // Cleared first, so that after a failure the caller is not left with bytes of an earlier part.
    bytes.clear();
    if (int r = reachable(); r != GP_OK)
        return r;
    const Picture* picture = find(folder, name);
    if (picture == nullptr)
        return GP_ERROR_FILE_NOT_FOUND;
    // Compares the end of the part asked for, not of the bytes available: with a limit of 100,
    // asking for 64 at offset 64 fails even if the picture ends at 100.
    if (offset + size > fCutAfter)
        return fCutResult;
    // Reading at or past the end succeeds with no bytes. This also keeps the subtraction below
    // from wrapping round.
    if (offset >= picture->bytes.size())
        return GP_OK;
    // The last part may be short: a picture of 100 bytes read at 64 with size 64 gives 36 bytes.
    const EdsUInt64 n = std::min<EdsUInt64>(size, picture->bytes.size() - offset);
    bytes.assign(picture->bytes.begin() + std::ptrdiff_t(offset), picture->bytes.begin() + std::ptrdiff_t(offset + n));
    return GP_OK;
}

void SimulatedGPhotoCamera::failPolls(std::vector<int> results) {
    // Added behind the failures still waiting; WaitForEvent() uses up one per call.
    fPollFailures.insert(fPollFailures.end(), results.begin(), results.end());
}

// An unknown setting gives an empty string, which cannot be told from a setting whose current
// choice is empty.
std::string SimulatedGPhotoCamera::current(const std::string& name) const {
    auto found = fSettings.find(name);
    return found == fSettings.end() ? std::string() : found->second.current;
}

float SimulatedGPhotoCamera::rangeValue(const std::string& name) const {
    auto found = fSettings.find(name);
    return found == fSettings.end() ? 0.0f : found->second.value;
}

std::string SimulatedGPhotoCamera::folderOf(const std::string& name) const {
    auto found = fPictures.find(name);
    return found == fPictures.end() ? std::string() : found->second.folder;
}

// Tells an unplugged camera, an I/O error, from one that is plugged in but has not been opened
// with Init().
int SimulatedGPhotoCamera::reachable() const {
    if (!fPlugged)
        return GP_ERROR_IO;
    return fOpen ? GP_OK : GP_ERROR_BAD_PARAMETERS;
}

// A picture is found only with the folder it was stored in; the right name in another folder
// counts as missing. The pointer leads into fPictures and is valid until that picture is erased.
const SimulatedGPhotoCamera::Picture* SimulatedGPhotoCamera::find(const std::string& folder,
                                                                  const std::string& name) const {
    auto found = fPictures.find(name);
    return found == fPictures.end() || found->second.folder != folder ? nullptr : &found->second;
}

int SimulatedGPhotoCamera::Init() {
    // An absent camera is reported here as not found on USB, unlike the I/O error that later calls
    // give.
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
    // Recorded before the checks, so the list holds the attempts in order and not just the
    // accepted changes.
    fSets.push_back(name + " = " + choice);
    auto found = fSettings.find(name);
    if (found == fSettings.end())
        return GP_ERROR_BAD_PARAMETERS;
    if (auto refused = fRefusals.find(name); refused != fRefusals.end() && refused->second != GP_OK)
        return refused->second;
    // The choice has to match a listed one exactly, including case and spaces: "JPEG Fine" is
    // taken and "JPEG fine" is not.
    if (found->second.readOnly ||
        std::find(found->second.choices.begin(), found->second.choices.end(), choice) == found->second.choices.end())
        return GP_ERROR_BAD_PARAMETERS;
    found->second.current = choice;
    return GP_OK;
}

int SimulatedGPhotoCamera::WaitForEvent(camerasdk::GPhotoEvent& event) {
    // Polls are counted even when they fail, so retries against an unplugged camera can be
    // counted.
    ++fPolls;
    if (!fPlugged)
        return GP_ERROR_IO;
    if (int r = reachable(); r != GP_OK)
        return r;
    // Scripted failures go before events and leave them queued, so an event is delayed by the
    // failures but not lost.
    if (!fPollFailures.empty()) {
        const int r = fPollFailures.front();
        fPollFailures.pop_front();
        return r;
    }
    // With nothing queued the call returns at once, successfully and with a default event; it
    // never waits.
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
    // Fails without using up a failure; only GetFile() counts them down. With two failures set,
    // this call keeps failing until GetFile() has failed twice.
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
    // Comes before the picture is looked up, so a failure is used up even for a picture that does
    // not exist.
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
    // Only successful deletions are recorded, unlike settings, where each attempt is.
    fDeleted.push_back(folder + "/" + name);
    fPictures.erase(name);
    return GP_OK;
}

// Builds a camera with a Nikon's settings and choices. The model given should start with "Nikon"
// if its pictures are to land in the Nikon card folder, since takePicture() looks at the name and
// not at these settings.
std::shared_ptr<SimulatedGPhotoCamera> MakeSimulatedNikon(std::string model, std::string port) {
    auto camera = std::make_shared<SimulatedGPhotoCamera>(std::move(model), std::move(port));
    camera->setSetting("imagequality",
                       {"JPEG Basic", "JPEG Normal", "JPEG Fine", "NEF (Raw)", "NEF+Basic", "NEF+Normal", "NEF+Fine"},
                       "JPEG Fine");
    camera->setSetting("imagesize", {"4288x2848", "3216x2136", "2144x1424"}, "4288x2848");
    camera->setSetting(
        "whitebalance",
        {"Automatic", "Daylight", "Fluorescent", "Tungsten", "Flash", "Cloudy", "Shade", "Color Temperature", "Preset"},
        "Automatic");
    camera->setSetting("expprogram", {"M", "P", "A", "S"}, "P");
    camera->setSetting("shutterspeed", {"1/8000", "1/6400", "1/5000", "1/4000", "1/3200", "1/2500", "1/2000", "1/1600",
                                        "1/1250", "1/1000", "1/800",  "1/640",  "1/500",  "1/400",  "1/320",  "1/250",
                                        "1/200",  "1/160",  "1/125",  "1/100",  "1/80",   "1/60",   "1/50",   "1/40",
                                        "1/30",   "1/25",   "1/20",   "1/15",   "1/13",   "1/10",   "1/8",    "1/6",
                                        "1/5",    "1/4",    "1/3",    "0.4",    "0.5",    "0.6",    "0.8",    "1",
                                        "1.3",    "1.6",    "2",      "2.5",    "3",      "4",      "5",      "6",
                                        "8",      "10",     "13",     "15",     "20",     "25",     "30",     "Bulb"},
                       "1/125");
    camera->setSetting("f-number",
                       {"f/3.5", "f/4", "f/4.5", "f/5", "f/5.6", "f/6.3", "f/7.1", "f/8", "f/9", "f/10", "f/11", "f/13",
                        "f/14", "f/16", "f/18", "f/20", "f/22"},
                       "f/5.6");
    camera->setSetting("iso",
                       {"100", "125", "160", "200", "250", "320", "400", "500", "640", "800", "1000", "1250", "1600",
                        "2000", "2500", "3200", "4000", "5000", "6400"},
                       "200");
    std::vector<std::string> thirds;
    for (int n = -15; n <= 15; ++n) {
        char text[16];
        // Thirds of a stop from -5 to 5, cut and not rounded to three decimals by the integer
        // division: n = 2 gives 2000 / 3 = 666 and the text "0.666", n = -1 gives "-0.333", and n
        // = 3 gives plain "1". The current choice "0" below has to match the text made for n = 0.
        std::snprintf(text, sizeof text, "%g", double(n * 1000 / 3) / 1000);
        thirds.emplace_back(text);
    }
    camera->setSetting("exposurecompensation", thirds, "0");
    for (const char* tune :
         {"wbtuneincandescent", "wbtunefluorescent", "wbtunesunny", "wbtuneflash", "wbtuneshade", "wbtunecloudy"})
        camera->setRangeSetting(tune, -6, 6, 1, 0);
    return camera;
}

// Unplugged cameras stay in the library but are left out of the list, so one shows up again once
// it is plugged in.
int SimulatedGPhotoLibrary::Detect(std::vector<camerasdk::GPhotoCameraName>& cameras) {
    ++fDetections;
    cameras.clear();
    for (const auto& camera : fCameras)
        if (camera->plugged())
            cameras.push_back({camera->model(), camera->port()});
    return GP_OK;
}

// Finds the camera by port alone, so cameras of the same model can be told apart; of two on one
// port the first is used. An unplugged camera still gets a port, and its Init() then fails. An
// unknown port gives null.
std::unique_ptr<camerasdk::GPhotoCameraPort> SimulatedGPhotoLibrary::Connect(const camerasdk::GPhotoCameraName& name) {
    for (const auto& camera : fCameras)
        if (camera->port() == name.port)
            return std::make_unique<Port>(camera);
    return nullptr;
}

ScopedGPhotoBackend::ScopedGPhotoBackend(std::shared_ptr<SimulatedGPhotoLibrary> library)
    : fBackend(camerasdk::MakeGPhotoCameraBackend(std::move(library))),
      fBefore(camerasdk::InstallCameraBackend(fBackend.get())) {}

// The earlier backend is put back before the members are destroyed, so the interface is not left
// pointing at a destroyed fBackend. Nested scopes have to end in reverse order.
ScopedGPhotoBackend::~ScopedGPhotoBackend() {
    camerasdk::InstallCameraBackend(fBefore);
}
