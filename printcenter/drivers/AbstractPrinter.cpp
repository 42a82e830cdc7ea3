// What every driver shares: the device's life, the owner, the type code and the bounded wait.
#include "printcenter/drivers/AbstractPrinter.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/devices/AbstractDevice.h"

#include <algorithm>
#include <cmath>

// Opens the device when the driver is made and closes and deletes it when the driver goes; each
// use of the device here allows for a null one. The owner and the stop request are kept and also
// handed to the device, so that messages and a stop reach both. PauseTicks and PollUntil sleep on
// the process clock and end early on that stop request. The page checks come in pairs: a static
// test that only answers, and a member that also logs why a page was refused.
AbstractPrinter::AbstractPrinter(std::string name, AbstractDevice* device)
    : fDevice(device), fPrinterName(std::move(name)), fPrinterType(kUnmatchedPrinterType),
      fSupportsFirmwareOption(false), fIgnorePrinter(false) {
    if (fDevice != nullptr) {
        try {
            fDevice->Open();
        } catch (...) {
            // The driver is made anyway, with a closed device.
        }
    }
}

// An exception leaving a destructor would end the program, so whatever Close throws stops here.
// The delete comes after the catch, so the device is freed in either case.
AbstractPrinter::~AbstractPrinter() {
    if (fDevice != nullptr) {
        try {
            fDevice->Close();
        } catch (...) {
        }
        delete fDevice;
    }
}

void AbstractPrinter::SetOwner(MessageOwner* owner) {
    fOwner = owner;
    if (fDevice != nullptr)
        fDevice->SetOwner(owner);
}

// The pointer is kept, not the flag's value, so the flag must live as long as the driver may look
// at it. Null means that no stop is ever seen.
void AbstractPrinter::SetStopRequest(const std::atomic<bool>* stopRequest) {
    fStopRequest = stopRequest;
    if (fDevice != nullptr)
        fDevice->SetStopRequest(stopRequest);
}

short AbstractPrinter::DoUtility() {
    SetErrorMessage(fOwner, "AbstractPrinter::DoUtility Does Nothing...");
    return 0;
}

void AbstractPrinter::DoDebugTest() {
    SetErrorMessage(fOwner, "AbstractPrinter::DoDebugTest Does Nothing...");
}

// Answers failure, unlike DoUtility's 0, so a driver without its own version never reports an
// upload as done.
short AbstractPrinter::UploadFirmwareNew(unsigned char*, unsigned long) {
    SetErrorMessage(fOwner, "AbstractPrinter::UploadFirmwareNew Does Nothing...");
    return -1;
}

short AbstractPrinter::SetPrinterType(short type) {
    fPrinterType = type;
    SetErrorMessage(fOwner, FormatMessage("AbstractPrinter::SetPrinterType to: [%i]", int(type)));
    return type;
}

double AbstractPrinter::DeviceTimeOut() {
    return Preferences::getDeviceTimeOut();
}

bool AbstractPrinter::PauseTicks(long ticks) {
    const auto stopped = [this] { return StopRequested(); };
    // Looked at before the length, so a stop already raised answers false even for a pause of no
    // ticks.
    if (stopped())
        return false;
    ticks = fMainThreadBudget.FitPause(ticks);
    // Nothing left to sleep, whether asked for or cut by the budget, counts as a completed pause
    // and not as a stop.
    if (ticks <= 0)
        return true;
    // The cap keeps the count within 32 bits. The sleep answers true when the stop ended it, hence
    // the negation.
    return !CurrentClock().sleepTicksUntil(UInt32(std::min<long>(ticks, 4000000000L)), stopped);
}

bool AbstractPrinter::PageFitsPaper(int width, int height, int paperWidth, int paperHeight) {
    // A 6 × 4 page fits 4 × 6 paper by the second half, turned a quarter; equal sizes fit.
    return (paperWidth >= width && paperHeight >= height) || (paperWidth >= height && paperHeight >= width);
}

bool AbstractPrinter::CheckPageFitsPaper(int width, int height, int paperWidth, int paperHeight, bool showStatus) {
    if (PageFitsPaper(width, height, paperWidth, paperHeight))
        return true;
    SetErrorMessage(fOwner, "Image is Too Large To Print");
    SetErrorMessage(fOwner, FormatMessage("Image Width = %i\rImageHeight = %i\rPaperWidth = %i\rPaperHeight = %i",
                                          width, height, paperWidth, paperHeight));
    if (showStatus)
        fStatusText = "Image is Too Large To Print";
    return false;
}

namespace {

// A negative side counts as 0, and the product is formed in 64 bits so large sides do not wrap.
UInt64 PageBytes(const tPrintInfoStruct& header) {
    return UInt64(std::max<int>(header.width, 0)) * UInt64(std::max<int>(header.height, 0)) * 3;
}

} // namespace

bool AbstractPrinter::PageFitsHeader(const tPrintInfoStruct& header, UInt32 dataType) {
    // The sides are tested on their own because an empty page needs 0 bytes and would fit any
    // size. A 10 × 10 page needs 300 bytes; a header stating more passes too.
    return header.width > 0 && header.height > 0 && header.dataType == dataType && PageBytes(header) <= header.dataSize;
}

bool AbstractPrinter::CheckPageFitsHeader(const tPrintInfoStruct& header, UInt32 dataType, const std::string& where) {
    if (PageFitsHeader(header, dataType))
        return true;
    SetErrorMessage(fOwner, FormatMessage("%s => the page does not match its header: %i x %i x 3 = %llu bytes, data "
                                          "type %u, the header states %u bytes",
                                          where.c_str(), int(header.width), int(header.height),
                                          static_cast<unsigned long long>(PageBytes(header)), unsigned(header.dataType),
                                          unsigned(header.dataSize)));
    return false;
}

AbstractPrinter::WaitResult AbstractPrinter::PollUntil(const std::function<bool()>& ready, double timeoutSeconds,
                                                       double pollSeconds) {
    const UInt64 start = CurrentClock().ticks();
    // Rounded up to whole ticks: 0.51 seconds become 31. A negative time-out counts as 0, which
    // still asks `ready` once.
    const UInt64 limit = start + UInt64(std::max(0.0, std::ceil(timeoutSeconds * 60.0)));
    // At least one tick, so a poll time of 0 does not spin, and at most an hour.
    const UInt32 poll = UInt32(std::clamp(std::ceil(pollSeconds * 60.0), 1.0, 3600.0 * 60.0));
    for (;;) {
        if (StopRequested())
            return WaitResult::Stopped;
        // Asked before the deadline is looked at, so a printer that became ready during the last
        // sleep still counts as ready.
        if (ready())
            return WaitResult::Ready;
        const UInt64 now = CurrentClock().ticks();
        if (now >= limit)
            return WaitResult::TimedOut;
        // The last sleep is cut to the deadline: with 60 ticks allowed and a poll of 45, it sleeps
        // 45 and then 15. The limit is still ahead here, so the subtraction cannot wrap.
        const UInt32 wait = UInt32(std::min<UInt64>(poll, limit - now));
        CurrentClock().sleepTicksUntil(wait, [this] { return StopRequested(); });
    }
}
