/*
 * Plays a tethered camera over a list of named byte blocks, which AddPicture and the fire command
 * fill and the read and delete calls work on. Events go straight to the installed callback on the
 * caller's thread, before the call that caused them returns. The backend hands out the same camera
 * objects the test holds, so scripting one changes what the next camera call answers. Nothing here
 * locks.
 */
#include "platform/testing/SimulatedKodakCamera.h"

#include <algorithm>
#include <cstdio>

namespace testing_support {

namespace {
const char* const kProperties[] = {"saveEnable", "memoryFullDelete", "maxMemoryImages", "disableCapture", "clockTime"};
} // namespace

SimulatedKodakCamera::SimulatedKodakCamera(KPDCUInt32 family, std::string model, std::string folder)
    : fFamily(family), fModel(std::move(model)), fFolder(std::move(folder)) {}

void SimulatedKodakCamera::AddPicture(const std::string& name, std::vector<unsigned char> bytes, bool announce) {
    // The picture is stored before the events go out, so a callback that lists the memory at once
    // already finds it.
    fMemory.push_back({name, std::move(bytes)});
    if (announce) {
        SendEvent(KPDCAddFileEvent);
        SendEvent(KPDCFolderContentEvent);
    }
}

void SimulatedKodakCamera::SendEvent(KPDCUInt32 event) {
    // An event without a callback, or from an unplugged camera, is dropped and not kept for later.
    if (fProc && fPlugged)
        fProc(event, 0, nullptr, 0, fRefcon);
}

bool SimulatedKodakCamera::HasProperty(const std::string& name) {
    return fPlugged && std::find(std::begin(kProperties), std::end(kProperties), name) != std::end(kProperties);
}

KPDCError SimulatedKodakCamera::SetProperty(const std::string& name, const std::vector<unsigned char>& value) {
    if (!fPlugged)
        return KPDC_CameraGoneErr;
    // A refused property leaves no trace in properties or propertyOrder. Names outside kProperties
    // are still accepted here.
    if (std::find(fRefused.begin(), fRefused.end(), name) != fRefused.end())
        return KPDC_CommandRefusedErr;
    properties[name] = value;
    propertyOrder.push_back(name);
    return KPDC_NoErr;
}

KPDCError SimulatedKodakCamera::SendCommand(KPDCUInt32 command) {
    if (!fPlugged)
        return KPDC_CameraGoneErr;
    if (fRefuseCommands)
        return KPDC_CommandRefusedErr;
    commands.push_back(command);
    if (command == KPDCFireCommand && !fToFire.empty()) {
        char name[32];
        // The counter rises before it is used, so the first picture is DCS_0001.DCR. fToFire is
        // copied, so each further fire writes the same bytes under the next number.
        std::snprintf(name, sizeof name, "DCS_%04d.DCR", ++fFired);
        AddPicture(name, fToFire);
    }
    return KPDC_NoErr;
}

std::vector<camerasdk::KodakCameraFile> SimulatedKodakCamera::MemoryFiles() {
    std::vector<camerasdk::KodakCameraFile> files;
    if (fPlugged)
        for (const auto& [name, bytes] : fMemory)
            files.push_back({name, KPDCUInt32(bytes.size())});
    return files;
}

KPDCError SimulatedKodakCamera::ReadFile(const std::string& name, KPDCUInt32 offset, KPDCUInt32 size,
                                         std::vector<unsigned char>& bytes) {
    if (!fPlugged)
        return KPDC_CameraGoneErr;
    for (const auto& [n, data] : fMemory)
        if (n == name) {
            // The sum is made in 64 bits, since a large offset plus size could wrap in 32 bits and
            // pass as a small end position.
            if (uint64_t(offset) + size > data.size())
                return KPDC_IOErr;
            // With a cut after 1000 bytes, a read ending at 1000 succeeds and one ending at 1001
            // reports the camera gone, though it stays plugged in for other calls.
            if (uint64_t(offset) + size > fCutAfter)
                return KPDC_CameraGoneErr;
            bytes.assign(data.begin() + offset, data.begin() + offset + size);
            return KPDC_NoErr;
        }
    return KPDC_IterItemNotFoundErr;
}

KPDCError SimulatedKodakCamera::DeleteFile(const std::string& name) {
    if (!fPlugged)
        return KPDC_CameraGoneErr;
    for (auto it = fMemory.begin(); it != fMemory.end(); ++it)
        if (it->first == name) {
            fMemory.erase(it);
            deleted.push_back(name);
            return KPDC_NoErr;
        }
    return KPDC_IterItemNotFoundErr;
}

void SimulatedKodakCamera::SetEventProc(KPDCCameraEventProc proc, void* refcon) {
    fProc = proc;
    fRefcon = refcon;
}

SimulatedKodakBackend::SimulatedKodakBackend() : fBefore(camerasdk::InstallKodakCameraBackend(this)) {}

SimulatedKodakBackend::~SimulatedKodakBackend() {
    // Puts back the backend found at construction, so nested instances must end in reverse order.
    camerasdk::InstallKodakCameraBackend(fBefore);
}

std::shared_ptr<SimulatedKodakCamera> SimulatedKodakBackend::AddCamera(std::shared_ptr<SimulatedKodakCamera> camera) {
    fCameras.push_back(camera);
    return camera;
}

std::vector<std::shared_ptr<camerasdk::KodakCameraDevice>> SimulatedKodakBackend::Cameras() {
    return {fCameras.begin(), fCameras.end()};
}

} // namespace testing_support
