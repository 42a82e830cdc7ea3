// What the fuzz targets of the USB printer families share: a driver of the family made over a simulated printer
// whose every answer comes from the fuzzer's bytes, running one small job as the printer queue runs one. The
// input: byte 0 picks the driver (and the product it names), byte 1 the media type, then the printer's answers,
// each a length byte and that many bytes, one answer queued after each write the driver makes. When the answers
// run out, the queue's stop request is raised at the next write, as when the operator stops the queue, and a read
// that finds no answer gets a single zero byte (a reply cut short); a job still running after a quarter of a second
// of real time is stopped too. The drivers' own pauses pass at
// once on a virtual clock. The job runs as the printer queue runs one, and must end (printed, not printed, or left
// queued, a failure thrown being caught as the queue catches it) without a crash or a hang.
#pragma once

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SettingsFolderUntilExit.h"
#include "platform/testing/TempFolder.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace usbfuzz {

namespace fs = std::filesystem;

// The print center's settings and resources in a folder of their own, once per process.
inline void World() {
    static TempFolder folder;
    static ScopedScriptedAlerts alerts;
    static const bool made = [] {
        const fs::path contents = folder.path() / "Applications" / "Nelv-PrintCenter.app" / "Contents";
        fs::create_directories(contents / "MacOS");
        cocoa::SetExecutablePath(contents / "MacOS" / "Nelv-PrintCenter");
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-PrintCenter");
        KeepSettingsInFolderUntilExit(folder.path() / "config");
        cocoa::SetApplicationDomain("com.nelv.printcenter.fuzz");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::NSUserDefaults::standardUserDefaults().setObject(cocoa::PlistValue(std::int64_t(1)), "deviceTimeOut");
        cocoa::SetConsoleSink([](const std::string&) {});
        return true;
    }();
    (void)made;
}

// The printer's answers, cut from the input.
class Answers {
public:
    Answers(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}
    bool next(std::vector<UInt8>& answer) {
        if (fAt >= fSize)
            return false;
        const std::size_t length = fData[fAt++];
        const std::size_t take = std::min(length, fSize - fAt);
        answer.assign(fData + fAt, fData + fAt + take);
        fAt += take;
        return true;
    }
    // One byte, when one is left.
    bool nextByte(std::vector<UInt8>& byte) {
        if (fAt >= fSize)
            return false;
        byte.assign(1, fData[fAt++]);
        return true;
    }

private:
    const std::uint8_t* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
};

// Raises the stop request when the job has not ended within the limit (a read that found no answer).
class Watchdog {
public:
    Watchdog(std::atomic<bool>& stop, std::chrono::milliseconds limit)
        : fThread([this, &stop, limit] {
              std::unique_lock lock(fLock);
              if (!fEnded.wait_for(lock, limit, [this] { return fDone; }))
                  stop = true;
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(fLock);
            fDone = true;
        }
        fEnded.notify_all();
        fThread.join();
    }

private:
    std::mutex fLock;
    std::condition_variable fEnded;
    bool fDone = false;
    std::thread fThread;
};

// One job as the printer queue runs it: the readiness check, then the job, each failure thrown by the driver
// caught as the queue catches it.
template <class Driver> void RunAsTheQueue(Driver& driver, tPrintInfoStruct& header, unsigned char* page) {
    driver.fPrintInfo = &header;
    bool ready = false;
    try {
        ready = driver.CheckIfPrinterFreeAndReady();
    } catch (...) {
        ready = false;
    }
    if (ready) {
        try {
            if (driver.InitializePrinter(&header) == 0)
                driver.SendJobToPrinter(page, &header);
            driver.ClearUnitAttention();
            driver.ReleaseUnit();
        } catch (...) {
            try {
                driver.ClearUnitAttention();
                driver.ReleaseUnit();
            } catch (...) {
            }
        }
    }
    driver.fPrintInfo = nullptr;
}

template <class Driver>
void RunJob(const char*, const char* product, int mediaType, const std::uint8_t* data, std::size_t size) {
    World();
    ScopedVirtualClock clock;
    pctest::RecordingOwner owner; // outlives the driver, which writes to it to the end
    std::atomic<bool> stop{false};
    SimulatedUSBPrinter::Identity identity;
    identity.product = product;
    auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
    // Answered before the driver is made: some drivers ask the printer who it is as they are made.
    auto answers = std::make_shared<Answers>(data, size);
    unit->setResponder([answers, &stop](const std::vector<UInt8>&) {
        std::vector<UInt8> answer;
        if (!answers->next(answer))
            stop = true;
        return answer;
    });
    unit->setIdleReply({0x00});
    std::unique_ptr<USBDevice> device = USBDevice::USBFindInterfaces(unit->makeDeviceInterface());
    auto driver = std::make_unique<Driver>(product, device.release());
    driver->SetOwner(&owner);
    driver->SetStopRequest(&stop);
    driver->MatchPrinterDevice();
    tPrintInfoStruct header = usbrig::Header(4, 3, mediaType);
    usbrig::Bytes page = usbrig::ConstantPage(4, 3);
    {
        Watchdog watchdog(stop, std::chrono::milliseconds(250));
        RunAsTheQueue(*driver, header, page.data());
    }
    driver.reset();
    cocoa::NSRunLoop::mainRunLoop().reset();
}

// One entry of a family's table: the driver made over the simulated printer that names this product (and, on
// SCSI, this vendor).
struct Model {
    const char* vendor;
    const char* product;
    void (*run)(const char* vendor, const char* product, int mediaType, const std::uint8_t* data, std::size_t size);
};

template <std::size_t N> int RunModel(const Model (&models)[N], const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const Model& model = models[data[0] % N];
    model.run(model.vendor, model.product, data[1] % 16, data + 2, size - 2);
    return 0;
}

} // namespace usbfuzz
