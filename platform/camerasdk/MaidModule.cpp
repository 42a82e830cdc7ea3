// The camera-control modules of the Nikon families over libgphoto2 (GPhotoPort.h): the module object finds the
// family's cameras among those libgphoto2 detects, a camera source is a libgphoto2 session, its settings
// capabilities are libgphoto2's settings of the same meaning, an item is a picture the camera announced, and a data
// object hands the picture's bytes to the data callback in blocks as they are read from the camera. A command that
// takes a completion does its work at once and calls the completion at the next asynchronous turn, in which the
// cameras' events are read as well: new pictures are announced to the source's event callback, and a camera gone
// from its port to the module's.
#include "platform/camerasdk/Maid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace camerasdk {
namespace maid {
namespace {

struct Family {
    const char* bundle;
    std::vector<const char*> models; // libgphoto2's names without "Nikon DSC " and " (PTP mode)"
};

// The position in this table is the family number kept in Node::family and used to pick the entry
// point. Lookup takes the first row that lists a model, so a model belongs in one row only.
const Family kFamilies[] = {
    {"Type0003 Module.bundle", {"D5000", "D3000", "D90"}},
    {"Type0002 Module.bundle", {"D3X"}},
    {"Type0001 Module.bundle", {"D3", "D3s", "D300", "D300s", "D700"}},
    {"D80 Module.bundle", {"D80"}},
    {"D40 Module.bundle", {"D40", "D40x", "D60"}},
    {"D50 Module.bundle", {"D50"}},
    {"D70 Module.bundle", {"D70", "D70s"}},
    {"D100 Module.bundle", {"D100"}},
    {"D200 Module.bundle", {"D200"}},
    {"D1 Module.bundle", {"D1", "D1H", "D1X"}},
    {"D2 Module.bundle", {"D2H", "D2Hs", "D2X", "D2Xs"}},
};
constexpr int kFamilyCount = int(sizeof kFamilies / sizeof kFamilies[0]);

// The settings capabilities of a camera source and libgphoto2's ptp2 settings for Nikon of the same meaning.
const MAIDSettingMapping kSettings[] = {
    {kNkMAIDCapability_RawJpegType, "", "list", "raw or not: libgphoto2 has no setting of its own for it"},
    {kNkMAIDCapability_CompressionLevel, "imagequality", "list", "file type and quality"},
    {kNkMAIDCapability_ExposureMode, "expprogram", "list", "exposure mode"},
    {kNkMAIDCapability_ShutterSpeed, "shutterspeed", "list", "shutter speed"},
    {kNkMAIDCapability_Aperture, "f-number", "list", "aperture"},
    {kNkMAIDCapability_ExposureComp, "exposurecompensation", "range", "exposure compensation in EV"},
    {kNkMAIDCapability_Sensitivity, "iso", "list", "sensitivity (ISO)"},
    {kNkMAIDCapability_WBMode, "whitebalance", "list", "white-balance mode"},
    {kNkMAIDCapability_WBTuneIncandescent, "wbtuneincandescent", "range", "white-balance fine tuning, incandescent"},
    {kNkMAIDCapability_WBTuneFluorescent, "wbtunefluorescent", "range", "white-balance fine tuning, fluorescent"},
    {kNkMAIDCapability_WBTuneSunny, "wbtunesunny", "range", "white-balance fine tuning, direct sunlight"},
    {kNkMAIDCapability_WBTuneFlash, "wbtuneflash", "range", "white-balance fine tuning, flash"},
    {kNkMAIDCapability_WBTuneShade, "wbtuneshade", "range", "white-balance fine tuning, shade"},
    {kNkMAIDCapability_WBTuneCloudy, "wbtunecloudy", "range", "white-balance fine tuning, cloudy"},
    {kNkMAIDCapability_ImageSize, "imagesize", "list", "image size"},
};

// Failed polls in a row a camera still on its port is given before it counts as gone.
constexpr int kPassingPollErrors = 5;
// Limit for one camera in one turn, so a camera with many events waiting does not hold up the
// other cameras or the callbacks.
constexpr int kEventsPerTurn = 16;
// Bytes read from the camera and handed to the data callback at a time.
constexpr std::uint32_t kTransferBlock = 0x40000;
// The setting that says where new pictures go, and the choice that keeps them in the camera's
// memory. open selects this choice, and poll compares against it to decide whether a picture is
// deleted from the camera after its transfer.
constexpr const char kCaptureTarget[] = "capturetarget";
constexpr const char kCameraMemory[] = "Internal RAM";

// Compares without regard to case. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Turns a libgphoto2 model name into a family number, or -1. "Nikon DSC D300 (PTP mode)" loses its
// maker prefix and its suffix, and "D300" is then found in row 2. The rest must match a whole
// name, so "D3X" is not taken for "D3".
int familyOfModel(std::string_view model) {
    constexpr std::string_view kMaker = "Nikon DSC ";
    constexpr std::string_view kPtpMode = " (PTP mode)";
    if (model.substr(0, kMaker.size()) != kMaker)
        return -1;
    model.remove_prefix(kMaker.size());
    if (model.size() > kPtpMode.size() && model.substr(model.size() - kPtpMode.size()) == kPtpMode)
        model.remove_suffix(kPtpMode.size());
    for (int f = 0; f < kFamilyCount; ++f)
        for (const char* name : kFamilies[f].models)
            if (sameText(model, name))
                return f;
    return -1;
}

// Finds the table entry of a capability; an entry without a setting name counts as not found.
// Callers must be ready for null, which they answer with "not supported".
const MAIDSettingMapping* settingOf(std::uint32_t capability) {
    for (const MAIDSettingMapping& m : kSettings)
        if (m.capability == capability && m.setting[0] != 0)
            return &m;
    return nullptr;
}

// A picture the camera announced. The identifier is given by the source and not reused during its
// session; folder and name are what the camera needs to read or delete the file.
struct Picture {
    std::uint32_t id = 0;
    std::string folder;
    std::string name;
    // Set when the picture was announced while the camera kept pictures in its memory; acquire
    // then deletes the file after a successful transfer.
    bool forComputer = false;
};

// The module's record of one open object, of whichever kind; `kind` decides which of the fields
// below are in use. `parent` and `root` are the callers' objects, which serve as keys into
// ModuleState::objects, so they are resolved through nodeOf and not followed directly.
struct Node {
    int family = -1;
    std::uint32_t kind = 0;
    std::uint32_t id = 0;
    tagNkMAIDObject* parent = nullptr;
    tagNkMAIDObject* root = nullptr;
    tagNkMAIDCallback progress;
    tagNkMAIDCallback event;
    tagNkMAIDCallback data;
    tagNkMAIDCallback uiRequest;
    std::uint32_t moduleMode = 0;
    // Module: the cameras seen, by port, and their identifiers.
    std::map<std::string, std::uint32_t> sourceIds;
    // Refilled at each listing of the cameras, while sourceIds only grows, so a camera that comes
    // back on the same port keeps its identifier.
    std::map<std::uint32_t, GPhotoCameraName> detected;
    // Source: its session and the pictures waiting.
    std::unique_ptr<GPhotoCameraPort> port;
    GPhotoCameraName name;
    std::vector<Picture> pictures;
    std::uint32_t nextPicture = 1;
    // Failed polls in a row; a successful one sets it back to 0.
    int failedPolls = 0;
    // Once set, the source is no longer polled, its settings are no longer offered, and capture
    // and acquisition are refused; the node itself stays until the caller closes it.
    bool gone = false;
    // Item and data object: the picture.
    Picture picture;
};

// A finished command whose completion still has to be called. It keeps the caller's arguments as
// they were passed, so `data` must stay valid until the next asynchronous turn if the completion
// uses it.
struct Completion {
    tagNkMAIDObject* object;
    std::uint32_t command;
    std::uint32_t parameter;
    std::uint32_t dataType;
    void* data;
    MAIDCompletionProc proc;
    void* reference;
    NkMAIDResult result;
};

// An event waiting for the next turn. It names the object and not the callback, so the callback
// set at delivery time is the one called.
struct EventCall {
    tagNkMAIDObject* object; // whose event callback
    std::uint32_t event;
    std::uint32_t child;
};

// The state shared by the modules of all families. Objects are keyed by the caller's address, so
// an object must stay in place from open to close. The queues are shared too: a turn on one module
// also delivers what another has queued. Nothing here is locked, so calls must not run at the same
// time.
struct ModuleState {
    std::shared_ptr<GPhotoLibrary> installed;
    std::shared_ptr<GPhotoLibrary> own;
    std::map<tagNkMAIDObject*, Node> objects;
    std::deque<Completion> completions;
    std::deque<EventCall> events;
    bool polling = false;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

// Gives the installed library if there is one, otherwise libgphoto2, which is created and started
// at the first need and then kept.
GPhotoLibrary* library() {
    ModuleState& s = state();
    if (s.installed)
        return s.installed.get();
    if (!s.own) {
        s.own = MakeLibGPhoto2();
        s.own->Start();
    }
    return s.own.get();
}

// Looks an object up by address and gives null when it is not open. The pointer stays good while
// other objects are opened, but not after this one is closed, so it has to be fetched again after
// a callback.
Node* nodeOf(tagNkMAIDObject* object) {
    auto found = state().objects.find(object);
    return found == state().objects.end() ? nullptr : &found->second;
}

// Folds libgphoto2's codes into the module's results; a code without a counterpart becomes an
// unexpected error.
NkMAIDResult fromGPhoto(int r) {
    switch (r) {
    case GP_OK:
        return kNkMAIDResult_NoError;
    case GP_ERROR_NOT_SUPPORTED:
    case GP_ERROR_BAD_PARAMETERS:
        return kNkMAIDResult_NotSupported;
    case GP_ERROR_CAMERA_BUSY:
        return kNkMAIDResult_DeviceBusy;
    case GP_ERROR_NO_MEMORY:
        return kNkMAIDResult_OutOfMemory;
    default:
        return kNkMAIDResult_UnexpectedError;
    }
}

struct Capability {
    std::uint32_t id;
    std::uint32_t type;
    std::uint32_t operations;
    std::string description;
};

// Reads a setting from the camera and says whether it can be offered. A "range" capability accepts
// a numeric range or a list of choices, since rangeOf and setRange handle both; a "list"
// capability needs at least one choice.
bool readSetting(Node& source, const MAIDSettingMapping& m, GPhotoSetting& setting) {
    if (!source.port || source.gone || source.port->GetSetting(m.setting, setting) != GP_OK)
        return false;
    return std::string_view(m.kind) == "range" ? setting.range || !setting.choices.empty() : !setting.choices.empty();
}

// Builds the capability list afresh at each call. For a source this reads every mapped setting
// from the camera, so the list follows the camera's present state and its length can change
// between two calls. A source whose camera has gone keeps four entries: the two callbacks, the
// pictures and capture.
std::vector<Capability> capabilitiesOf(Node& node) {
    const std::uint32_t callbackOps = kMAIDOperationGet | kMAIDOperationSet;
    std::vector<Capability> caps = {
        {kNkMAIDCapability_ProgressProc, kNkMAIDCapType_Callback, callbackOps, "Progress callback"},
        {kNkMAIDCapability_EventProc, kNkMAIDCapType_Callback, callbackOps, "Event callback"},
    };
    switch (node.kind) {
    case kMAIDObjectModule:
        caps.push_back({kNkMAIDCapability_UIRequestProc, kNkMAIDCapType_Callback, callbackOps, "UI request callback"});
        caps.push_back({kNkMAIDCapability_Children, kNkMAIDCapType_Enum, kMAIDOperationGet, "Cameras"});
        caps.push_back({kNkMAIDCapability_ModuleMode, kNkMAIDCapType_Unsigned, callbackOps, "Module mode"});
        break;
    case kMAIDObjectSource:
        caps.push_back({kNkMAIDCapability_Children, kNkMAIDCapType_Enum, kMAIDOperationGet, "Pictures"});
        caps.push_back({kNkMAIDCapability_Capture, kNkMAIDCapType_Process, kMAIDOperationStart, "Capture"});
        for (const MAIDSettingMapping& m : kSettings) {
            GPhotoSetting setting;
            if (m.setting[0] == 0 || !readSetting(node, m, setting))
                continue;
            const std::uint32_t type = std::string_view(m.kind) == "range" ? kNkMAIDCapType_Range : kNkMAIDCapType_Enum;
            // A setting the camera marks read-only is offered without the set operation, and
            // capSet then refuses it.
            caps.push_back({m.capability, type, setting.readOnly ? kMAIDOperationGet : callbackOps, m.meaning});
        }
        break;
    case kMAIDObjectItem:
        caps.push_back({kNkMAIDCapability_Children, kNkMAIDCapType_Enum, kMAIDOperationGet, "Data objects"});
        caps.push_back({kNkMAIDCapability_DataTypes, kNkMAIDCapType_Unsigned, kMAIDOperationGet, "Data types"});
        break;
    case kMAIDObjectData:
        caps.push_back({kNkMAIDCapability_DataProc, kNkMAIDCapType_Callback, callbackOps, "Data callback"});
        caps.push_back({kNkMAIDCapability_Acquire, kNkMAIDCapType_Process, kMAIDOperationStart, "Acquire"});
        break;
    default:
        break;
    }
    return caps;
}

// The module's names of a list setting's choices.
std::vector<std::string> choiceNames(const MAIDSettingMapping& m, const GPhotoSetting& setting) {
    std::vector<std::string> names;
    // The order of the choices is kept, because callers send back an index and not a name.
    for (const std::string& choice : setting.choices)
        names.push_back(m.capability == kNkMAIDCapability_CompressionLevel ? MAIDQualityName(choice) : choice);
    return names;
}

// A current value that is not among the choices is reported as index 0.
std::uint32_t currentIndex(const GPhotoSetting& setting) {
    auto found = std::find(setting.choices.begin(), setting.choices.end(), setting.current);
    return found == setting.choices.end() ? 0 : std::uint32_t(found - setting.choices.begin());
}

// Reads the number at the start of a text and ignores what follows, so "0.3 EV" gives 0.3. False
// means that the text does not start with a number.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str();
}

// Describes a setting as a range, from either of the two forms the camera may use. If the first or
// last choice of a list is not a number, the range stays all zero.
void rangeOf(const GPhotoSetting& setting, tagNkMAIDRange& range) {
    range = tagNkMAIDRange{};
    if (setting.range) {
        range.lower = setting.minimum;
        range.upper = setting.maximum;
        range.value = setting.value;
        // From -3 to 3 in steps of 0.5 there are 12 + 1 = 13 positions, and the value 1 is
        // position 8. Rounding absorbs the small errors of steps such as 1/3. Without a step,
        // `positions` stays 0, which means continuous.
        if (setting.step > 0) {
            range.positions = std::uint32_t(std::lround((setting.maximum - setting.minimum) / setting.step)) + 1;
            range.position = std::uint32_t(std::lround((setting.value - setting.minimum) / setting.step));
        }
        return;
    }
    // A list of numbers ("-0.333", "0", "0.333"): its positions between the first and the last.
    double first = 0, last = 0, value = 0;
    if (setting.choices.empty() || !number(setting.choices.front(), first) || !number(setting.choices.back(), last))
        return;
    range.lower = first;
    range.upper = last;
    range.positions = std::uint32_t(setting.choices.size());
    range.position = currentIndex(setting);
    if (number(setting.current, value))
        range.value = value;
}

// Writes a range back in the form the camera has. The caller's `positions` chooses the reading:
// above 0 the position counts, at 0 the value does.
NkMAIDResult setRange(Node& source, const MAIDSettingMapping& m, const GPhotoSetting& setting,
                      const tagNkMAIDRange& wanted) {
    if (setting.range) {
        double value = wanted.value;
        // Position 8 with a minimum of -3 and a step of 0.5 gives 1. A setting without a step has
        // no positions, so the value is taken even if the caller filled in positions.
        if (wanted.positions > 0 && setting.step > 0)
            value = setting.minimum + double(wanted.position) * setting.step;
        if (value < setting.minimum || value > setting.maximum)
            return kNkMAIDResult_ValueOutOfBounds;
        return fromGPhoto(source.port->SetRangeSetting(m.setting, float(value)));
    }
    std::size_t index = wanted.position;
    if (wanted.positions == 0) {
        // The choice nearest the value.
        double best = INFINITY;
        // For choices -1, 0 and 1, a wanted value of 0.4 selects 0. Choices that are not numbers
        // are passed over, and of two equally near the earlier one wins.
        for (std::size_t i = 0; i < setting.choices.size(); ++i)
            if (double v = 0; number(setting.choices[i], v) && std::fabs(v - wanted.value) < best) {
                best = std::fabs(v - wanted.value);
                index = i;
            }
    }
    if (index >= setting.choices.size())
        return kNkMAIDResult_ValueOutOfBounds;
    // The choice's own text is sent, not the number, because the camera takes only its listed
    // texts.
    return fromGPhoto(source.port->SetSetting(m.setting, setting.choices[index]));
}

// Lists the identifiers of an object's children. For a module this runs a detection and refills
// `detected`, which open relies on; for an item it is the single data object; a data object has
// none.
std::vector<std::uint32_t> childrenOf(Node& node) {
    std::vector<std::uint32_t> ids;
    if (node.kind == kMAIDObjectModule) {
        // The family's cameras plugged in now.
        std::vector<GPhotoCameraName> cameras;
        // Cleared before detection, so a camera that was unplugged, or a failed detection, leaves
        // no stale entry to open.
        node.detected.clear();
        if (library()->Detect(cameras) == GP_OK)
            for (GPhotoCameraName& camera : cameras) {
                if (familyOfModel(camera.model) != node.family)
                    continue;
                // An identifier is given once per port, counting from 1; emplace leaves a known
                // port unchanged. If the ports with identifiers 1 and 2 are seen and the first
                // camera is unplugged, the other is still 2.
                auto [at, added] = node.sourceIds.emplace(camera.port, std::uint32_t(node.sourceIds.size() + 1));
                ids.push_back(at->second);
                node.detected[at->second] = std::move(camera);
            }
    } else if (node.kind == kMAIDObjectSource) {
        for (const Picture& p : node.pictures)
            ids.push_back(p.id);
    } else if (node.kind == kMAIDObjectItem) {
        ids.push_back(kMAIDDataImage);
    }
    return ids;
}

// Gives the slot of a callback capability, or null when the capability is no callback or the
// object's kind does not have it. capGet and capSet use it to tell callbacks from the other
// capabilities.
tagNkMAIDCallback* callbackOf(Node& node, std::uint32_t capability) {
    switch (capability) {
    case kNkMAIDCapability_ProgressProc:
        return &node.progress;
    case kNkMAIDCapability_EventProc:
        return &node.event;
    case kNkMAIDCapability_DataProc:
        return node.kind == kMAIDObjectData ? &node.data : nullptr;
    case kNkMAIDCapability_UIRequestProc:
        return node.kind == kMAIDObjectModule ? &node.uiRequest : nullptr;
    default:
        return nullptr;
    }
}

// Checks that an object has a capability and permits the operation. On a source it goes through
// capabilitiesOf, so even a check for a callback reads the settings from the camera.
bool capabilityOffered(Node& node, std::uint32_t capability, std::uint32_t operation) {
    for (const Capability& c : capabilitiesOf(node))
        if (c.id == capability)
            return (c.operations & operation) != 0;
    return false;
}

// Answers one capability in the data type that fits its kind; any other type is refused. For lists
// it gives only the size and the current index: the caller then allocates memory and fetches the
// elements with capGetArray.
NkMAIDResult capGet(Node& node, std::uint32_t capability, std::uint32_t dataType, void* data) {
    if (!capabilityOffered(node, capability, kMAIDOperationGet) || data == nullptr)
        return kNkMAIDResult_NotSupported;
    if (tagNkMAIDCallback* cb = callbackOf(node, capability)) {
        if (dataType != kMAIDDataCallbackPtr)
            return kNkMAIDResult_NotSupported;
        *static_cast<tagNkMAIDCallback*>(data) = *cb;
        return kNkMAIDResult_NoError;
    }
    if (capability == kNkMAIDCapability_Children) {
        if (dataType != kMAIDDataEnumPtr)
            return kNkMAIDResult_NotSupported;
        auto* list = static_cast<tagNkMAIDEnum*>(data);
        // The caller's own data pointer is carried over when the record is replaced, here and for
        // settings lists below.
        const std::vector<std::uint32_t> ids = childrenOf(node);
        *list = tagNkMAIDEnum{kMAIDArrayUnsigned, std::uint32_t(ids.size()), 0, 0, 4, list->data};
        return kNkMAIDResult_NoError;
    }
    if (capability == kNkMAIDCapability_DataTypes || capability == kNkMAIDCapability_ModuleMode) {
        if (dataType != kMAIDDataUnsignedPtr)
            return kNkMAIDResult_NotSupported;
        *static_cast<std::uint32_t*>(data) =
            capability == kNkMAIDCapability_DataTypes ? std::uint32_t(kMAIDDataImage) : std::uint32_t(node.moduleMode);
        return kNkMAIDResult_NoError;
    }
    const MAIDSettingMapping* m = settingOf(capability);
    GPhotoSetting setting;
    if (m == nullptr || !readSetting(node, *m, setting))
        return kNkMAIDResult_NotSupported;
    if (dataType == kMAIDDataRangePtr && std::string_view(m->kind) == "range") {
        rangeOf(setting, *static_cast<tagNkMAIDRange*>(data));
        return kNkMAIDResult_NoError;
    }
    if (dataType == kMAIDDataEnumPtr && std::string_view(m->kind) == "list") {
        auto* list = static_cast<tagNkMAIDEnum*>(data);
        std::uint32_t bytes = 0;
        // The size of a packed list is in bytes, with a closing zero for each name: "100" and
        // "1600" take 4 + 5 = 9.
        for (const std::string& name : choiceNames(*m, setting))
            bytes += std::uint32_t(name.size() + 1);
        *list = tagNkMAIDEnum{kMAIDArrayPackedString, bytes, currentIndex(setting), 0, 1, list->data};
        return kNkMAIDResult_NoError;
    }
    return kNkMAIDResult_NotSupported;
}

// Fills the caller's array with the elements of a list. The caller must have sized it from an
// earlier capGet; if the list has grown since then, the call is refused and the caller has to ask
// for the size again.
NkMAIDResult capGetArray(Node& node, std::uint32_t capability, std::uint32_t dataType, void* data) {
    if (dataType != kMAIDDataEnumPtr || data == nullptr)
        return kNkMAIDResult_NotSupported;
    auto* list = static_cast<tagNkMAIDEnum*>(data);
    tagNkMAIDEnum now{};
    now.data = list->data;
    if (NkMAIDResult r = capGet(node, capability, dataType, &now); r != kNkMAIDResult_NoError)
        return r;
    // The caller's array must hold what the list holds now.
    if (list->data == nullptr || list->elements < now.elements || list->elementBytes != now.elementBytes)
        return kNkMAIDResult_ValueOutOfBounds;
    if (capability == kNkMAIDCapability_Children) {
        const std::vector<std::uint32_t> ids = childrenOf(node);
        // The children are listed anew after the size check, so the copy is limited to the room
        // the caller declared.
        std::memcpy(list->data, ids.data(), std::min<std::size_t>(ids.size(), list->elements) * 4);
        return kNkMAIDResult_NoError;
    }
    const MAIDSettingMapping* m = settingOf(capability);
    GPhotoSetting setting;
    if (m == nullptr || !readSetting(node, *m, setting))
        return kNkMAIDResult_NotSupported;
    auto* at = static_cast<char*>(list->data);
    std::size_t room = list->elements;
    for (const std::string& name : choiceNames(*m, setting)) {
        // The setting was read again after the size check, so the room is checked for each name;
        // copying stops before the first name that does not fit whole.
        if (name.size() + 1 > room)
            break;
        std::memcpy(at, name.c_str(), name.size() + 1);
        at += name.size() + 1;
        room -= name.size() + 1;
    }
    return kNkMAIDResult_NoError;
}

// Changes a callback, the module mode or a camera setting. Capabilities that cannot be set,
// read-only settings among them, are refused before the data is looked at.
NkMAIDResult capSet(Node& node, std::uint32_t capability, std::uint32_t dataType, void* data) {
    if (!capabilityOffered(node, capability, kMAIDOperationSet))
        return kNkMAIDResult_NotSupported;
    if (tagNkMAIDCallback* cb = callbackOf(node, capability)) {
        // The null data type removes the callback.
        if (dataType == kMAIDDataNull)
            *cb = tagNkMAIDCallback{};
        else if (dataType == kMAIDDataCallbackPtr && data != nullptr)
            *cb = *static_cast<tagNkMAIDCallback*>(data);
        else
            return kNkMAIDResult_NotSupported;
        return kNkMAIDResult_NoError;
    }
    if (capability == kNkMAIDCapability_ModuleMode) {
        if (dataType != kMAIDDataUnsigned)
            return kNkMAIDResult_NotSupported;
        // The value travels in the pointer argument itself, so `data` is not dereferenced here and
        // 0 is a valid mode.
        node.moduleMode = std::uint32_t(reinterpret_cast<std::uintptr_t>(data));
        return kNkMAIDResult_NoError;
    }
    const MAIDSettingMapping* m = settingOf(capability);
    GPhotoSetting setting;
    if (m == nullptr || data == nullptr || !readSetting(node, *m, setting))
        return kNkMAIDResult_NotSupported;
    if (dataType == kMAIDDataRangePtr && std::string_view(m->kind) == "range")
        return setRange(node, *m, setting, *static_cast<tagNkMAIDRange*>(data));
    if (dataType == kMAIDDataEnumPtr && std::string_view(m->kind) == "list") {
        // Only the current index is taken from the caller's list. It refers to the order
        // capGetArray gave, and the camera's own text is sent, not the name made by
        // MAIDQualityName.
        const std::uint32_t index = static_cast<tagNkMAIDEnum*>(data)->current;
        if (index >= setting.choices.size())
            return kNkMAIDResult_ValueOutOfBounds;
        return fromGPhoto(node.port->SetSetting(m->setting, setting.choices[index]));
    }
    return kNkMAIDResult_NotSupported;
}

// Judges by the text after the last dot, in any case: "DSC_0001.nef" is a NEF file. A name without
// a dot, or with an extension not listed here, is "other".
std::uint32_t fileKindOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (sameText(extension, "JPG") || sameText(extension, "JPEG"))
        return kMAIDFileJPEG;
    if (sameText(extension, "TIF") || sameText(extension, "TIFF"))
        return kMAIDFileTIFF;
    if (sameText(extension, "NEF"))
        return kMAIDFileNEF;
    return kMAIDFileOther;
}

void dropPicture(Node& source, std::uint32_t id) {
    auto& pictures = source.pictures;
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.id == id; }),
                   pictures.end());
}

// Hands the picture of a data object to its data callback, block by block as it is read from the camera.
NkMAIDResult acquire(tagNkMAIDObject* object) {
    // The picture, its place in the source's list and the camera session belong to three levels,
    // so the whole chain from data object to source must be open.
    Node* data = nodeOf(object);
    Node* item = data != nullptr ? nodeOf(data->parent) : nullptr;
    Node* source = item != nullptr ? nodeOf(item->parent) : nullptr;
    if (source == nullptr || !source->port || source->gone)
        return kNkMAIDResult_InvalidObject;
    // The data callback must be set through its capability before the acquisition is started.
    if (data->data.procedure == nullptr)
        return kNkMAIDResult_NotInitialized;
    // Copied, because the folder, name and identifier are needed after the loop, when the item may
    // have been closed by the callback.
    const Picture picture = item->picture;
    const auto proc = reinterpret_cast<MAIDDataProc>(data->data.procedure);
    void* reference = data->data.reference;
    GPhotoCameraPort& port = *source->port;
    EdsUInt64 size = 0;
    std::vector<unsigned char> whole;
    bool readWhole = false;
    // A camera that cannot tell the size is asked for the whole file at once, and the blocks are
    // then cut from memory.
    if (port.GetFileSize(picture.folder, picture.name, size) != GP_OK) {
        if (int r = port.GetFile(picture.folder, picture.name, whole); r != GP_OK)
            return fromGPhoto(r);
        size = whole.size();
        readWhole = true;
    }
    // The lengths and offsets in the file information are 32 bits wide, so a larger file cannot be
    // described; an empty one has nothing to hand over.
    if (size == 0 || size > 0xFFFFFFFFu)
        return kNkMAIDResult_UnexpectedError;
    tagNkMAIDFileInfo info{};
    info.base.kind = kMAIDDataFile | kMAIDDataImage;
    info.fileKind = fileKindOf(picture.name);
    info.totalLength = std::uint32_t(size);
    // The item leaves the module's list once transferred (a picture on the card stays on the card).
    info.removeObject = 1;
    NkMAIDResult result = kNkMAIDResult_NoError;
    std::vector<unsigned char> block;
    // A file of 600,000 bytes goes out as blocks of 262,144, 262,144 and 75,712 bytes, starting at
    // 0, 262,144 and 524,288.
    for (EdsUInt64 done = 0; done < size;) {
        const EdsUInt64 want = std::min<EdsUInt64>(kTransferBlock, size - done);
        int r = GP_OK;
        if (readWhole) {
            block.assign(whole.begin() + std::ptrdiff_t(done), whole.begin() + std::ptrdiff_t(done + want));
        } else if (r = port.ReadFilePart(picture.folder, picture.name, done, want, block);
                   r == GP_ERROR_NOT_SUPPORTED && done == 0) {
            // A camera that cannot be read in parts is read whole.
            r = port.GetFile(picture.folder, picture.name, whole);
            // The size must match the total already worked out. On a match the loop starts over
            // with `done` still 0 and cuts its blocks from memory.
            readWhole = r == GP_OK && whole.size() == size;
            if (readWhole)
                continue;
        }
        // An empty block counts as an error even without an error code, because `done` would not
        // advance and the loop would not end.
        if (r != GP_OK || block.empty()) {
            result = r != GP_OK ? fromGPhoto(r) : NkMAIDResult(kNkMAIDResult_UnexpectedError);
            break;
        }
        info.start = std::uint32_t(done);
        info.length = std::uint32_t(block.size());
        // Any result but success from the callback ends the transfer and becomes the result of the
        // acquisition; this is how a caller aborts.
        if (NkMAIDResult taken = proc(reference, &info, block.data()); taken != kNkMAIDResult_NoError) {
            result = taken;
            break;
        }
        // Advances by what was read and not by what was asked for, so a short read is continued
        // where it stopped.
        done += block.size();
    }
    // The objects may have gone in the callback.
    data = nodeOf(object);
    item = data != nullptr ? nodeOf(data->parent) : nullptr;
    source = item != nullptr ? nodeOf(item->parent) : nullptr;
    if (source != nullptr) {
        // Deletes only after a complete transfer and only a picture that was taken into the
        // camera's memory; one on the card is left there.
        if (result == kNkMAIDResult_NoError && picture.forComputer && source->port)
            source->port->DeleteFile(picture.folder, picture.name);
        dropPicture(*source, picture.id);
    }
    return result;
}

// Closes an object with everything below it. Closing a module therefore ends the sessions of its
// cameras, after their items and data objects are gone.
void closeNode(tagNkMAIDObject* object) {
    // Its children first.
    std::vector<tagNkMAIDObject*> children;
    // The children are collected before any is closed, since closing erases entries from the map
    // this loop walks.
    for (auto& [child, node] : state().objects)
        if (node.parent == object)
            children.push_back(child);
    for (tagNkMAIDObject* child : children)
        closeNode(child);
    if (Node* node = nodeOf(object); node != nullptr && node->port)
        node->port->Exit();
    state().objects.erase(object);
}

// Opens an object under its parent, or a module when there is no parent. The node is built apart
// and enters the map only at the end, so a failed opening leaves no object behind and its camera
// port is released with the local node.
NkMAIDResult open(int family, tagNkMAIDObject* parent, std::uint32_t identifier, tagNkMAIDObject* child) {
    // An object that is already open cannot be opened again; its address is the key of its node.
    if (child == nullptr || nodeOf(child) != nullptr)
        return kNkMAIDResult_InvalidObject;
    Node node;
    node.family = family;
    node.id = identifier;
    node.parent = parent;
    if (parent == nullptr) {
        node.kind = kMAIDObjectModule;
        node.root = child;
    } else {
        Node* up = nodeOf(parent);
        if (up == nullptr)
            return kNkMAIDResult_InvalidObject;
        node.root = up->root;
        // A child takes the family of its parent, whichever module's entry point was called.
        node.family = up->family;
        if (up->kind == kMAIDObjectModule) {
            node.kind = kMAIDObjectSource;
            // A caller may open a camera by identifier without having listed the cameras since it
            // was plugged in, so an unknown identifier leads to one new detection.
            if (up->detected.count(identifier) == 0)
                childrenOf(*up);
            auto camera = up->detected.find(identifier);
            if (camera == up->detected.end())
                return kNkMAIDResult_InvalidObject;
            node.name = camera->second;
            node.port = library()->Connect(node.name);
            if (!node.port)
                return kNkMAIDResult_InvalidObject;
            if (int r = node.port->Init(); r != GP_OK)
                return fromGPhoto(r);
            // Pictures are taken into the camera's memory for the computer where the camera can.
            GPhotoSetting target;
            if (node.port->GetSetting(kCaptureTarget, target) == GP_OK &&
                std::find(target.choices.begin(), target.choices.end(), kCameraMemory) != target.choices.end())
                node.port->SetSetting(kCaptureTarget, kCameraMemory);
        } else if (up->kind == kMAIDObjectSource) {
            node.kind = kMAIDObjectItem;
            auto found = std::find_if(up->pictures.begin(), up->pictures.end(),
                                      [&](const Picture& p) { return p.id == identifier; });
            if (found == up->pictures.end())
                return kNkMAIDResult_InvalidObject;
            // Copied, so the item keeps its picture even after the source has dropped it from its
            // list.
            node.picture = *found;
        } else if (up->kind == kMAIDObjectItem && identifier == kMAIDDataImage) {
            node.kind = kMAIDObjectData;
            node.picture = up->picture;
        } else {
            return kNkMAIDResult_InvalidObject;
        }
    }
    child->kind = node.kind;
    child->identifier = identifier;
    state().objects.emplace(child, std::move(node));
    return kNkMAIDResult_NoError;
}

void queueEvent(tagNkMAIDObject* object, std::uint32_t event, std::uint32_t child) {
    state().events.push_back({object, event, child});
}

// Reads the events of the sources of a module.
void poll(tagNkMAIDObject* root) {
    std::vector<tagNkMAIDObject*> sources;
    for (auto& [object, node] : state().objects)
        if (node.root == root && node.kind == kMAIDObjectSource && !node.gone)
            sources.push_back(object);
    for (tagNkMAIDObject* object : sources) {
        for (int n = 0; n < kEventsPerTurn; ++n) {
            Node* source = nodeOf(object);
            if (source == nullptr || source->gone || !source->port)
                break;
            GPhotoEvent event;
            if (int r = source->port->WaitForEvent(event); r != GP_OK) {
                std::vector<GPhotoCameraName> cameras;
                // A failed detection does not prove that the camera is missing, so it counts as
                // still there.
                const bool detected = library()->Detect(cameras) != GP_OK ||
                                      std::any_of(cameras.begin(), cameras.end(), [&](const GPhotoCameraName& c) {
                                          return c.port == source->name.port;
                                      });
                // A camera missing from its port is gone at the first failed poll; one still
                // listed is given up at the fifth failure in a row. The module hears of it once,
                // since `gone` keeps the source out of later polls.
                if (++source->failedPolls >= kPassingPollErrors || !detected) {
                    source->gone = true;
                    queueEvent(source->parent, kMAIDEventRemoveChild, source->id);
                }
                break;
            }
            source->failedPolls = 0;
            // A timeout means that nothing is waiting, and a completed capture also ends this
            // camera's share of the turn; what follows is read in the next one.
            if (event.type == GPhotoEvent::Type::timeout || event.type == GPhotoEvent::Type::captureComplete)
                break;
            if (event.type != GPhotoEvent::Type::fileAdded)
                continue;
            GPhotoSetting target;
            Picture picture;
            picture.id = source->nextPicture++;
            picture.folder = event.folder;
            picture.name = event.name;
            // Decided for each picture as it arrives, from the target the camera reports now,
            // because open may not have been able to change it.
            picture.forComputer =
                source->port->GetSetting(kCaptureTarget, target) == GP_OK && target.current == kCameraMemory;
            source->pictures.push_back(picture);
            queueEvent(object, kMAIDEventAddChild, picture.id);
        }
    }
}

// One asynchronous turn: the cameras' events, the events waiting and the completions waiting.
void turn(tagNkMAIDObject* object) {
    ModuleState& s = state();
    Node* node = nodeOf(object);
    // A turn started while the cameras are being read does not read them again; it only delivers
    // what is queued.
    if (node != nullptr && !s.polling) {
        s.polling = true;
        poll(node->root);
        s.polling = false;
    }
    while (!s.events.empty()) {
        // Copied and taken off the queue before the call, because the callback may come back into
        // the module and change the queue.
        const EventCall call = s.events.front();
        s.events.pop_front();
        // An event for an object closed in the meantime, or for one without an event callback, is
        // dropped.
        if (Node* target = nodeOf(call.object); target != nullptr && target->event.procedure != nullptr)
            reinterpret_cast<MAIDEventProc>(target->event.procedure)(
                target->event.reference, call.event, reinterpret_cast<void*>(std::uintptr_t(call.child)));
    }
    // A completion is called with the arguments the command was given and the result it reached
    // then.
    while (!s.completions.empty()) {
        const Completion c = s.completions.front();
        s.completions.pop_front();
        c.proc(c.object, c.command, c.parameter, c.dataType, c.data, c.reference, c.result);
    }
}

// The common body of all entry points. Commands fall into three groups: those that return directly
// without a completion (turn, open, close), starts, which answer "pending" and report through the
// completion, and the rest, which return their result and also queue a completion on success.
NkMAIDResult entry(int family, tagNkMAIDObject* object, std::uint32_t command, std::uint32_t parameter,
                   std::uint32_t dataType, void* data, MAIDCompletionProc completion, void* reference) {
    NkMAIDResult result = kNkMAIDResult_NoError;
    Node* node = nodeOf(object);
    switch (command) {
    case kMAIDCommandAsync:
        if (node == nullptr)
            return kNkMAIDResult_InvalidObject;
        turn(object);
        return kNkMAIDResult_NoError;
    case kMAIDCommandOpen:
        // For an open, `object` is the parent and may be null, while `data` is the new object to
        // fill; that is why the check for an open object comes later.
        return open(family, object, parameter, static_cast<tagNkMAIDObject*>(data));
    case kMAIDCommandClose:
        if (node == nullptr)
            return kNkMAIDResult_InvalidObject;
        closeNode(object);
        return kNkMAIDResult_NoError;
    default:
        break;
    }
    if (node == nullptr)
        return kNkMAIDResult_InvalidObject;
    switch (command) {
    case kMAIDCommandGetCapCount:
        if (dataType != kMAIDDataUnsignedPtr || data == nullptr)
            return kNkMAIDResult_NotSupported;
        *static_cast<std::uint32_t*>(data) = std::uint32_t(capabilitiesOf(*node).size());
        break;
    case kMAIDCommandGetCapInfo: {
        const std::vector<Capability> caps = capabilitiesOf(*node);
        if (dataType != kMAIDDataCapInfoPtr || data == nullptr)
            return kNkMAIDResult_NotSupported;
        // The caller passes the number of records it has room for. If settings came or went since
        // it asked for the count, it is told to count again, and nothing is written.
        if (parameter != caps.size()) {
            result = kNkMAIDResult_BufferSize;
            break;
        }
        auto* info = static_cast<tagNkMAIDCapInfo*>(data);
        for (const Capability& c : caps) {
            *info = tagNkMAIDCapInfo{};
            info->identifier = c.id;
            info->type = c.type;
            info->operations = c.operations;
            // The record was cleared just before, so leaving out the last byte guarantees a
            // closing zero for a description that fills the field.
            std::strncpy(info->description, c.description.c_str(), sizeof info->description - 1);
            ++info;
        }
        break;
    }
    case kMAIDCommandCapGet:
        result = capGet(*node, parameter, dataType, data);
        break;
    case kMAIDCommandCapGetArray:
        result = capGetArray(*node, parameter, dataType, data);
        break;
    case kMAIDCommandCapSet:
        result = capSet(*node, parameter, dataType, data);
        break;
    case kMAIDCommandCapStart:
        if (!capabilityOffered(*node, parameter, kMAIDOperationStart))
            return kNkMAIDResult_NotSupported;
        // A capture that cannot be triggered is refused at once and gets no completion. Its
        // pictures arrive later as events read by poll.
        if (parameter == kNkMAIDCapability_Capture) {
            result = node->port && !node->gone ? fromGPhoto(node->port->TriggerCapture())
                                               : NkMAIDResult(kNkMAIDResult_InvalidObject);
            if (result != kNkMAIDResult_NoError)
                return result;
        } else {
            // An acquisition started ends in its completion, also when the transfer failed.
            result = acquire(object);
        }
        if (completion != nullptr)
            state().completions.push_back({object, command, parameter, dataType, data, completion, reference, result});
        // The work is already done at this point, but the answer is still "pending": the caller
        // learns the result from the completion in the next turn.
        return kNkMAIDResult_Pending;
    // The announcements are only queued here and reach the callback in the next turn, as for newly
    // taken pictures.
    case kMAIDCommandEnumChildren:
        // The pictures waiting are announced to the source's event callback.
        if (node->kind == kMAIDObjectSource)
            for (const Picture& p : node->pictures)
                queueEvent(object, kMAIDEventAddChild, p.id);
        break;
    default:
        return kNkMAIDResult_NotSupported;
    }
    // A command refused at once has no completion.
    if (completion != nullptr && result == kNkMAIDResult_NoError)
        state().completions.push_back({object, command, parameter, dataType, data, completion, reference, result});
    return result;
}

// An entry point has no parameter that says which module is called, so each family gets a function
// of its own with the family number compiled in.
template <int Family>
NkMAIDResult familyEntryPoint(tagNkMAIDObject* object, std::uint32_t command, std::uint32_t parameter,
                              std::uint32_t dataType, void* data, MAIDCompletionProc completion, void* reference) {
    return entry(Family, object, command, parameter, dataType, data, completion, reference);
}

// Builds the table of these functions in family order, one for each row of kFamilies, so a new row
// gets its entry point without further changes.
template <std::size_t... F> constexpr auto entryPoints(std::index_sequence<F...>) {
    return std::array<MAIDEntryPointProc, sizeof...(F)>{&familyEntryPoint<int(F)>...};
}
constexpr auto kEntryPoints = entryPoints(std::make_index_sequence<kFamilyCount>());

// The bundle name must match exactly, case included, unlike the model names; -1 means that there
// is no such module.
int familyOfBundle(std::string_view bundle) {
    for (int f = 0; f < kFamilyCount; ++f)
        if (bundle == kFamilies[f].bundle)
            return f;
    return -1;
}

} // namespace
} // namespace maid

const MAIDSettingMapping* MAIDSettingMappings(std::size_t& count) {
    count = sizeof maid::kSettings / sizeof maid::kSettings[0];
    return maid::kSettings;
}

// Used for display only: the camera is given its own text back through the index. The single raw
// type is compared whole and the combined ones by their beginning, so a choice such as "JPEG
// Basic" passes through unchanged.
std::string MAIDQualityName(std::string_view choice) {
    constexpr std::string_view kRaw = "NEF (Raw)";
    constexpr std::string_view kRawPlus = "NEF+";
    if (choice == kRaw)
        return "RAW";
    if (choice.substr(0, kRawPlus.size()) == kRawPlus)
        return "RAW+JPEG " + std::string(choice.substr(kRawPlus.size()));
    return std::string(choice);
}

bool MAIDModuleAvailable(std::string_view bundleName) {
    return maid::familyOfBundle(bundleName) >= 0;
}

// Gives only the function; no camera is looked for until the module object is opened and its
// children are asked for.
MAIDEntryPointProc LoadMAIDModule(std::string_view bundleName) {
    const int family = maid::familyOfBundle(bundleName);
    return family < 0 ? nullptr : maid::kEntryPoints[std::size_t(family)];
}

std::string_view MAIDBundleOfModel(std::string_view model) {
    const int family = maid::familyOfModel(model);
    return family < 0 ? std::string_view() : maid::kFamilies[family].bundle;
}

void InstallMAIDLibrary(std::shared_ptr<GPhotoLibrary> library) {
    // Sources already open keep the port they were connected with; later detections and
    // connections go to the new library.
    maid::state().installed = std::move(library);
}

int MAIDOpenObjectCount() {
    // Counts modules, sources, items and data objects alike, so 0 means that everything opened has
    // been closed.
    return int(maid::state().objects.size());
}

} // namespace camerasdk
