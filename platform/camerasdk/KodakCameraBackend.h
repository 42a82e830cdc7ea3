// What does the camera work under the Kodak camera calls of KPDC.h: a backend lists the Kodak professional
// cameras connected, and each camera answers its names, takes property values and the fire command, keeps the
// files of its memory folder and reports its events. No backend drives a real Kodak body on this system; tests
// install a simulated camera (platform/testing/SimulatedKodakCamera.h).
#pragma once

#include "platform/camerasdk/KPDC.h"

#include <memory>
#include <string>
#include <vector>

namespace camerasdk {

struct KodakCameraFile {
    std::string name;
    KPDCUInt32 size = 0;
};

class KodakCameraDevice {
public:
    virtual ~KodakCameraDevice() = default;
    // The family code of KPDCLoadLibrary, the camera's model string and its folder name.
    virtual KPDCUInt32 Family() = 0;
    virtual std::string Model() = 0;
    virtual std::string FolderName() = 0;
    // Whether the camera has the named property, and a new 32-bit value of it.
    virtual bool HasProperty(const std::string& name) = 0;
    virtual KPDCError SetProperty(const std::string& name, const std::vector<unsigned char>& value) = 0;
    virtual KPDCError SendCommand(KPDCUInt32 command) = 0;
    // The files of the memory folder, oldest first; bytes of one; deleting one.
    virtual std::vector<KodakCameraFile> MemoryFiles() = 0;
    virtual KPDCError ReadFile(const std::string& name, KPDCUInt32 offset, KPDCUInt32 size,
                               std::vector<unsigned char>& bytes) = 0;
    virtual KPDCError DeleteFile(const std::string& name) = 0;
    // The callback that receives the camera's events (none: no events).
    virtual void SetEventProc(KPDCCameraEventProc proc, void* refcon) = 0;
};

class KodakCameraBackend {
public:
    virtual ~KodakCameraBackend() = default;
    virtual std::vector<std::shared_ptr<KodakCameraDevice>> Cameras() = 0;
};

// Replaces the backend the calls ask (null: none, so no camera is found); answers the one installed before. The
// caller keeps ownership.
KodakCameraBackend* InstallKodakCameraBackend(KodakCameraBackend* backend);

} // namespace camerasdk
