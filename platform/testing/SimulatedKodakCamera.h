// A simulated Kodak professional camera under the Kodak camera calls (platform/camerasdk/KPDC.h), and the backend
// that lists it, installed while it lives. The camera keeps the files of its memory folder, records the property
// values and commands it was given, can refuse a property, fire a picture into its memory with the events a
// camera sends, cut a transfer short after a number of bytes, and be unplugged.
#pragma once

#include "platform/camerasdk/KodakCameraBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class SimulatedKodakCamera : public camerasdk::KodakCameraDevice {
public:
    explicit SimulatedKodakCamera(KPDCUInt32 family = 4, std::string model = "DCS Pro 14N",
                                  std::string folder = "DCS Pro 14N");

    // The test's side.
    // A file written into camera memory; `announce` sends the new-file and folder-content events (9, then 4).
    void AddPicture(const std::string& name, std::vector<unsigned char> bytes, bool announce = true);
    // The bytes the fire command writes into memory as the next "DCS_nnnn.DCR" (none: the command writes nothing).
    void SetPictureToFire(std::vector<unsigned char> bytes) { fToFire = std::move(bytes); }
    void RefuseProperty(const std::string& name) { fRefused.push_back(name); }
    void RefuseCommands() { fRefuseCommands = true; }
    // Reads of a file fail once they reach this many bytes of it.
    void CutReadsAfter(KPDCUInt32 bytes) { fCutAfter = bytes; }
    // From now on every call fails and no event comes.
    void Unplug() { fPlugged = false; }
    void SendEvent(KPDCUInt32 event);

    std::map<std::string, std::vector<unsigned char>> properties; // the values set, by name
    std::vector<std::string> propertyOrder;                       // the names, in the order they were set
    std::vector<KPDCUInt32> commands;
    std::vector<std::string> deleted;
    bool HasEventProc() const { return fProc != nullptr; }

    // The camera's side.
    KPDCUInt32 Family() override { return fFamily; }
    std::string Model() override { return fModel; }
    std::string FolderName() override { return fFolder; }
    bool HasProperty(const std::string& name) override;
    KPDCError SetProperty(const std::string& name, const std::vector<unsigned char>& value) override;
    KPDCError SendCommand(KPDCUInt32 command) override;
    std::vector<camerasdk::KodakCameraFile> MemoryFiles() override;
    KPDCError ReadFile(const std::string& name, KPDCUInt32 offset, KPDCUInt32 size,
                       std::vector<unsigned char>& bytes) override;
    KPDCError DeleteFile(const std::string& name) override;
    void SetEventProc(KPDCCameraEventProc proc, void* refcon) override;

private:
    KPDCUInt32 fFamily;
    std::string fModel, fFolder;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> fMemory;
    std::vector<unsigned char> fToFire;
    std::vector<std::string> fRefused;
    bool fRefuseCommands = false, fPlugged = true;
    KPDCUInt32 fCutAfter = ~0u;
    int fFired = 0;
    KPDCCameraEventProc fProc = nullptr;
    void* fRefcon = nullptr;
};

// Lists its cameras to the Kodak calls while it lives.
class SimulatedKodakBackend : public camerasdk::KodakCameraBackend {
public:
    SimulatedKodakBackend();
    ~SimulatedKodakBackend() override;
    std::shared_ptr<SimulatedKodakCamera> AddCamera(std::shared_ptr<SimulatedKodakCamera> camera);
    std::vector<std::shared_ptr<camerasdk::KodakCameraDevice>> Cameras() override;

private:
    std::vector<std::shared_ptr<SimulatedKodakCamera>> fCameras;
    camerasdk::KodakCameraBackend* fBefore = nullptr;
};

} // namespace testing_support
