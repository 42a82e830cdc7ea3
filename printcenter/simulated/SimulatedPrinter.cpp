// The simulated driver's job: the page's bytes go to the unit in one piece, its label the job's name.
#include "printcenter/simulated/SimulatedPrinter.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"

#include <algorithm>
#include <cstring>

// A unit that cannot be reached throws, as a real transport's open does.
void SimulatedDevice::Open() {
    // Runs before the base class's Open, so when the unit refuses, the throw leaves the base part
    // of the device unopened.
    if (!fUnit->open())
        throw Exception(-1, "SimulatedDevice::Open => " + fUnit->name() + " cannot be reached");
    AbstractDevice::Open();
}

void SimulatedDevice::Close() {
    fUnit->close();
    AbstractDevice::Close();
}

// The device keeps a shared_ptr copy, so the unit lives at least as long as the device. The
// pointer is copied, not moved, because the order in which the two base arguments are evaluated is
// not fixed and unit->name() still needs it.
SimulatedPrinter::SimulatedPrinter(std::shared_ptr<SimulatedPrinterDevice> unit, short printerType)
    : AbstractPrinter(unit->name(), new SimulatedDevice(unit)), fTypeForJobs(printerType) {}

// Null stands for a missing device, one of another type, or one that is not open; callers must
// test it before each use. The pointer is borrowed from the device.
SimulatedPrinterDevice* SimulatedPrinter::unit() const {
    auto* device = dynamic_cast<SimulatedDevice*>(fDevice);
    return device != nullptr && device->IsOpen() ? &device->Unit() : nullptr;
}

// Only checks that a job could be sent; nothing goes to the unit here.
short SimulatedPrinter::InitializePrinter(tPrintInfoStruct* header) {
    if (header == nullptr || unit() == nullptr) {
        SetErrorMessage(fOwner, "SimulatedPrinter::InitializePrinter => No device or no job header");
        return -1;
    }
    return 0;
}

short SimulatedPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SimulatedPrinterDevice* device = unit();
    if (image == nullptr || header == nullptr || device == nullptr)
        return -1;
    // A JPEG's length can't be worked out from its dimensions, so the header's dataSize is taken.
    // Other types send what the page needs: a 2 × 2 interleaved RGB page needs 12 bytes, so a
    // dataSize of 100 still sends 12, and one of 11 is refused below.
    const UInt64 count = header->dataType == kDataTypeJPEG ? header->dataSize : RequiredImageBytes(*header);
    if (count == 0 || count > header->dataSize)
        return -1;
    // The name may fill its whole field without a closing zero, so the length is capped at the
    // field's size.
    const std::string label(header->jobName, strnlen(header->jobName, sizeof header->jobName));
    // Progress goes through SetErrorMessage too, so a message from here does not by itself mean a
    // failure.
    SetErrorMessage(fOwner, FormatMessage("SimulatedPrinter::SendJobToPrinter => Number of bytes to send = [%llu]",
                                          static_cast<unsigned long long>(count)));
    switch (device->printPage(label, image, std::size_t(count), DeviceTimeOut(), [this] { return StopRequested(); })) {
    case SimulatedPrinterDevice::PrintResult::Printed:
        return 0;
    case SimulatedPrinterDevice::PrintResult::TimedOut:
        SetErrorMessage(fOwner, "SimulatedPrinter::SendJobToPrinter => The printer did not answer in time");
        return kDeviceTimedOut;
    case SimulatedPrinterDevice::PrintResult::Stopped:
        SetErrorMessage(fOwner, "SimulatedPrinter::SendJobToPrinter => Stopped while sending");
        return kStoppedWhileSending;
    default:
        SetErrorMessage(fOwner, "SimulatedPrinter::SendJobToPrinter => The printer refused the page");
        return kPageFailed;
    }
}

short SimulatedPrinter::TestUnitReady() {
    return CheckIfPrinterFreeAndReady() ? 0 : -1;
}

bool SimulatedPrinter::CheckIfPrinterFreeAndReady() {
    SimulatedPrinterDevice* device = unit();
    if (device == nullptr) {
        fStatusText = "No Printer Device...";
        return false;
    }
    // The shorter limit wins: a device time-out of 3 gives 3, one of 100000 gives kStatusTimeOut's
    // 10.
    const double timeOut = std::min(kStatusTimeOut, DeviceTimeOut());
    switch (device->queryStatus(timeOut, [this] { return StopRequested(); })) {
    case SimulatedPrinterDevice::Status::Ready:
        fStatusText.clear();
        return true;
    case SimulatedPrinterDevice::Status::Busy:
        fStatusText = "Printer is Busy...";
        return false;
    case SimulatedPrinterDevice::Status::NotReady:
        fStatusText = "Printer is NOT Ready...";
        return false;
    // A hung unit ends here once the wait runs out.
    default:
        fStatusText = "Printer does NOT Answer...";
        return false;
    }
}

// The prefix test looks at the start of the name only: "Unit" becomes "Simulated Unit".
short SimulatedPrinter::MatchPrinterDevice() {
    fModelCode = fTypeForJobs;
    // A unit already named as simulated ("Simulated Printer 1", the demonstration's) is not named so twice.
    fDisplayName = fPrinterName.rfind("Simulated", 0) == 0 ? fPrinterName : "Simulated " + fPrinterName;
    return SetPrinterType(fTypeForJobs);
}

std::string SimulatedPrinter::GetPrinterInfo() {
    return "Vendor: Nelv\rModel: " + fPrinterName + "\rVersion: simulated";
}

short SimulatedPrinter::UploadFirmware() {
    SetErrorMessage(fOwner, "SimulatedPrinter::UploadFirmware => NOT Supported!!!");
    return -1;
}
