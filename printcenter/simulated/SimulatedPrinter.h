// The driver of a simulated printer unit (platform/testing's SimulatedPrinterDevice) on its simulated transport:
// it prints jobs of one printer type, and its waits follow the rules of every driver (bounded by the device
// time-out, ended at once by the queue's stop request). The tests and the demonstration program (printcenter/demo/)
// use it; the program never links it.
#pragma once

#include "platform/testing/SimulatedPrinterDevice.h"
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"

#include <memory>

class SimulatedDevice : public AbstractDevice {
public:
    explicit SimulatedDevice(std::shared_ptr<SimulatedPrinterDevice> unit) : fUnit(std::move(unit)) {}

    std::string GetDeviceName() override { return fUnit->name(); }
    void Open() override;
    void Close() override;

    SimulatedPrinterDevice& Unit() { return *fUnit; }

private:
    std::shared_ptr<SimulatedPrinterDevice> fUnit;
};

class SimulatedPrinter : public AbstractPrinter {
public:
    // Results of a page that did not print.
    enum : short { kPageFailed = -1, kDeviceTimedOut = -110, kStoppedWhileSending = -111 };

    SimulatedPrinter(std::shared_ptr<SimulatedPrinterDevice> unit, short printerType);

    short InitializePrinter(tPrintInfoStruct* header) override;
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override;
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override;
    bool CheckIfPrinterFreeAndReady() override;
    short MatchPrinterDevice() override;
    std::string GetPrinterInfo() override;
    short UploadFirmware() override;

    // A status query waits at most this long, so that a hung unit holds the main thread's dispatch only briefly.
    static constexpr double kStatusTimeOut = 10.0;

private:
    SimulatedPrinterDevice* unit() const;

    short fTypeForJobs;
};
