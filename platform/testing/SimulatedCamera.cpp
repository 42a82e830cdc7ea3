/*
 * Simulates a tethered camera in memory, with a backend that lists it. Scripting calls fill the
 * properties, pictures and failures; the interface calls then answer from that state and log
 * commands as text. A picture is stored by name and announced by a queued event, read in parts by
 * ReadFile(), and dropped when EndTransfer() reports it complete. Most interface calls first pass
 * reachable(), so they need the camera plugged in and a session opened by OpenSession().
 */
#include "platform/testing/SimulatedCamera.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Copies the value in the machine's own byte order; value() and SetProperty() read it back the
// same way.
std::vector<unsigned char> bytesOf(EdsUInt32 value) {
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

std::string hex(EdsUInt32 value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

} // namespace

SimulatedCamera::SimulatedCamera(std::string description, EdsUInt32 deviceSubType)
    : fDescription(std::move(description)), fSubType(deviceSubType) {
    setProductName(fDescription);
}

// Replaces type, value and allowed list but keeps a refusal set earlier, so refuseProperty() and
// this can be called in either order.
void SimulatedCamera::setProperty(EdsPropertyID property, EdsUInt32 value, std::vector<EdsInt32> allowed) {
    Property& p = fProperties[property];
    p.type = kEdsDataType_UInt32;
    p.bytes = bytesOf(value);
    p.allowed = std::move(allowed);
}

void SimulatedCamera::setProductName(const std::string& name) {
    Property& p = fProperties[kEdsPropID_ProductName];
    p.type = kEdsDataType_String;
    p.bytes.assign(name.begin(), name.end());
    // The stored string includes its terminating zero, so its size is one more than the name's
    // length.
    p.bytes.push_back(0);
}

void SimulatedCamera::removeProperty(EdsPropertyID property) {
    fProperties.erase(property);
}

void SimulatedCamera::refuseProperty(EdsPropertyID property, EdsError error) {
    // Creates the property when it is missing. Such an entry has no bytes, so reading it is
    // answered as not supported, while setting it gives the refusal.
    fProperties[property].refusal = error;
}

void SimulatedCamera::takePicture(const std::string& name, std::vector<unsigned char> bytes) {
    camerasdk::CameraEvent event;
    event.kind = camerasdk::CameraEvent::Kind::fileAdded;
    // The size has to be taken before the bytes are moved into fFiles on the next line. Taking a
    // second picture of the same name replaces the bytes, but both events stay queued.
    event.file = {"/store_00000001/DCIM/100CANON", name, bytes.size()};
    fFiles[name] = std::move(bytes);
    fEvents.push_back(event);
}

void SimulatedCamera::queueShutterPicture(const std::string& name, std::vector<unsigned char> bytes) {
    fShutterPictures.emplace_back(name, std::move(bytes));
}

void SimulatedCamera::unplug() {
    if (!fPlugged)
        return;
    fPlugged = false;
    // Only an open session is told of the shut-down. fOpen itself stays set until CloseSession()
    // or plugIn(); reachable() tests fPlugged first, so calls still fail as disconnected.
    if (fOpen) {
        camerasdk::CameraEvent event;
        event.kind = camerasdk::CameraEvent::Kind::shutDown;
        fEvents.push_back(event);
    }
}

// Drops the old session and a pending unplugAfter() limit, which would otherwise cut off the new
// connection too. Queued events and the cutDownloadsAfter() limit are kept.
void SimulatedCamera::plugIn() {
    fPlugged = true;
    fOpen = false;
    fUnplugAfter = ~EdsUInt64(0);
}

// Gives 0 for a missing property and for one whose bytes are not the size of a 32-bit value, such
// as a longer product name.
EdsUInt32 SimulatedCamera::value(EdsPropertyID property) const {
    auto found = fProperties.find(property);
    EdsUInt32 value = 0;
    if (found != fProperties.end() && found->second.bytes.size() == sizeof value)
        std::memcpy(&value, found->second.bytes.data(), sizeof value);
    return value;
}

EdsError SimulatedCamera::reachable() const {
    if (!fPlugged)
        return EDS_ERR_COMM_DISCONNECTED;
    return fOpen ? EDS_ERR_OK : EDS_ERR_SESSION_NOT_OPEN;
}

EdsDeviceInfo SimulatedCamera::DeviceInfo() {
    EdsDeviceInfo info{};
    // The structure starts zeroed and at most EDS_MAX_NAME - 1 characters are copied, so both
    // strings stay terminated.
    std::strncpy(info.szPortName, "usb:001,004", EDS_MAX_NAME - 1);
    std::strncpy(info.szDeviceDescription, fDescription.c_str(), EDS_MAX_NAME - 1);
    info.deviceSubType = fSubType;
    return info;
}

EdsError SimulatedCamera::OpenSession() {
    if (!fPlugged)
        return EDS_ERR_DEVICE_NOT_FOUND;
    // Logged before the scripted error is checked, so refused attempts can be counted as well.
    fCommands.push_back("OpenSession");
    if (fSessionError != EDS_ERR_OK)
        return fSessionError;
    fOpen = true;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::CloseSession() {
    fCommands.push_back("CloseSession");
    fOpen = false;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::GetPropertyDesc(EdsPropertyID property, EdsPropertyDesc& desc) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    auto found = fProperties.find(property);
    if (found == fProperties.end())
        return EDS_ERR_NOT_SUPPORTED;
    desc = EdsPropertyDesc{};
    // At most 128 allowed values are handed out; a property without any gives numElements 0.
    desc.numElements = static_cast<EdsInt32>(std::min<std::size_t>(found->second.allowed.size(), 128));
    std::copy_n(found->second.allowed.begin(), desc.numElements, desc.propDesc);
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::GetProperty(EdsPropertyID property, EdsDataType& type, std::vector<unsigned char>& bytes) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    auto found = fProperties.find(property);
    if (found == fProperties.end() || found->second.bytes.empty())
        return EDS_ERR_NOT_SUPPORTED;
    type = found->second.type;
    bytes = found->second.bytes;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::SetProperty(EdsPropertyID property, const std::vector<unsigned char>& bytes) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    EdsUInt32 value = 0;
    if (bytes.size() == sizeof value)
        std::memcpy(&value, bytes.data(), sizeof value);
    // Logged before any refusal. A value that is not four bytes long is logged as 0x0.
    fCommands.push_back("Set " + hex(property) + " = " + hex(value));
    auto found = fProperties.find(property);
    if (found == fProperties.end())
        return EDS_ERR_NOT_SUPPORTED;
    if (found->second.refusal != EDS_ERR_OK)
        return found->second.refusal;
    // The new value must be as long as the stored one. The allowed list is not consulted here.
    if (bytes.size() != found->second.bytes.size())
        return EDS_ERR_INVALID_PARAMETER;
    found->second.bytes = bytes;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::GetValueName(EdsPropertyID property, EdsUInt32 value, std::string& name) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    auto found = fValueNames.find({property, value});
    if (found == fValueNames.end())
        return EDS_ERR_NOT_SUPPORTED;
    name = found->second;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::SendCommand(EdsCameraCommand command, EdsInt32 parameter) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    fCommands.push_back("Command " + std::to_string(command) + " " + std::to_string(parameter));
    if (command != kEdsCameraCommand_TakePicture)
        return EDS_ERR_NOT_SUPPORTED;
    if (!fShutterPictures.empty()) {
        // The pair is moved out before pop_front() destroys the queue's element. With nothing
        // queued the command still succeeds, but no event follows.
        auto [name, bytes] = std::move(fShutterPictures.front());
        fShutterPictures.pop_front();
        takePicture(name, std::move(bytes));
    }
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::SendStatusCommand(EdsCameraStatusCommand command, EdsInt32) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    fCommands.push_back(command == kEdsCameraStatusCommand_UILock ? "UILock" : "UIUnLock");
    return command == kEdsCameraStatusCommand_UILock ? fUILockError : EDS_ERR_OK;
}

EdsError SimulatedCamera::SetCapacity(const EdsCapacity& capacity) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    // The cluster count is logged in hex and the rest in decimal: 0x7fffffff clusters of 512 bytes
    // with reset give "SetCapacity 0x7fffffff 512 1".
    fCommands.push_back("SetCapacity " + hex(static_cast<EdsUInt32>(capacity.numberOfFreeClusters)) + " " +
                        std::to_string(capacity.bytesPerSector) + " " + (capacity.reset ? "1" : "0"));
    return fCapacityError;
}

// Works without a session or connection, since the shut-down event has to be delivered after the
// camera is gone.
bool SimulatedCamera::NextEvent(camerasdk::CameraEvent& event) {
    if (fEvents.empty())
        return false;
    event = fEvents.front();
    fEvents.pop_front();
    return true;
}

EdsError SimulatedCamera::ReadFile(const camerasdk::CameraFile& file, EdsUInt64 offset, EdsUInt64 size,
                                   std::vector<unsigned char>& bytes) {
    if (EdsError error = reachable(); error != EDS_ERR_OK)
        return error;
    auto found = fFiles.find(file.name);
    if (found == fFiles.end())
        return EDS_ERR_INVALID_PARAMETER;
    fReadSizes.push_back(size);
    // The limit counts down over all reads, and a read that would pass it hands out nothing. With
    // unplugAfter(100) and reads of 64, the first leaves 36 and the second unplugs the camera. All
    // bits set means no limit and is never reduced.
    if (size > fUnplugAfter) {
        unplug();
        return EDS_ERR_COMM_DISCONNECTED;
    }
    if (fUnplugAfter != ~EdsUInt64(0))
        fUnplugAfter -= size;
    // This limit is a position in the picture, not a running total: with 100, a read of 64 at 0
    // works and one at 64 fails, as it would end at 128.
    if (offset + size > fCutAfter)
        return EDS_ERR_COMM_DISCONNECTED;
    const auto& data = found->second;
    // Subtracting from the data's size, after the offset is known to lie within it, avoids an
    // overflowing sum. A read past the end is refused, not shortened.
    if (offset > data.size() || size > data.size() - offset)
        return EDS_ERR_INVALID_PARAMETER;
    bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(offset),
                 data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return EDS_ERR_OK;
}

// A cancelled transfer leaves the picture in place, so it can be downloaded again. The counts
// change even when the camera is unplugged; only the result tells of that.
EdsError SimulatedCamera::EndTransfer(const camerasdk::CameraFile& file, bool complete) {
    if (complete) {
        ++fCompleted;
        fFiles.erase(file.name);
    } else {
        ++fCancelled;
    }
    return fPlugged ? EDS_ERR_OK : EDS_ERR_COMM_DISCONNECTED;
}

SimulatedCameraBackend::SimulatedCameraBackend() : fBefore(camerasdk::InstallCameraBackend(this)) {}

// Puts back the backend found at construction, so nested backends have to be destroyed in reverse
// order.
SimulatedCameraBackend::~SimulatedCameraBackend() {
    camerasdk::InstallCameraBackend(fBefore);
}

EdsError SimulatedCameraBackend::Start() {
    if (fStartError != EDS_ERR_OK)
        return fStartError;
    fStarted = true;
    return EDS_ERR_OK;
}

EdsError SimulatedCameraBackend::ListCameras(std::vector<std::shared_ptr<camerasdk::CameraDevice>>& cameras) {
    ++fListings;
    cameras.clear();
    for (const auto& camera : fCameras)
        if (camera->plugged())
            cameras.push_back(camera);
    return EDS_ERR_OK;
}
