// The network-printer search.
#include "printcenter/app/GenericTCPIP_Device.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/noritsu/NoritsuQSS_Printer.h"

#include <memory>

namespace GenericTCPIP_Device {

void ScanForDevices() {
    if (!Preferences::boolForKey("networkPrinter"))
        return;
    SetErrorMessage(nullptr, "GenericTCPIP_Device::ScanForDevices");
    SetErrorMessage(nullptr, "network printer specified");
    const std::optional<std::string> address = Preferences::stringForKey("networkPrinterAddress");
    if (!address) {
        SetErrorMessage(nullptr, "NSString* networkPrinterAddress is NILL");
        SetErrorMessage(nullptr, "Did NOT Scan for Network Printer!!!");
        return;
    }
    if (address->empty()) {
        SetErrorMessage(nullptr, "NSString* networkPrinterAddress has zero length");
        SetErrorMessage(nullptr, "Did NOT Scan for Network Printer!!!");
        return;
    }
    long port = Preferences::integerForKey("networkPrinterPort");
    if (port < 1)
        port = kDefaultPort;
    const std::string shown = EscapedForLog(*address);
    SetErrorMessage(nullptr, "Looking for NORITSU Printer AT:\r  IP: " + shown +
                                 FormatMessage("\rPort: %i", int(port)) + "\rLooking....");
    myTimer timer;
    auto printer = std::make_unique<NoritsuQSS_Printer>(*address, port);
    timer.showTotalElapsedTime(">>>> Total Time to instantiate NoritsuQSS_Printer is");
    if (printer->GetDevice() == nullptr || !printer->GetDevice()->IsOpen()) {
        SetErrorMessage(nullptr, "FAILED To Find Printer At:\r  IP: " + shown + FormatMessage("\rPort: %i", int(port)));
        return;
    }
    // The identity is set before anyone else sees the driver; its queue (made on the main thread) then asks the
    // minilab for its model.
    printer->Init();
    // The model is asked here, where the minilab may take its time; the queue's own question on the main thread
    // keeps to the half second and keeps this name when the minilab answers later than that.
    try {
        printer->GetRealModelName();
    } catch (const Exception&) {
        // A minilab that does not answer keeps an empty model name; its queue asks again.
    }
    const std::string deviceName = printer->GetDevice()->GetDeviceName();
    auto* handed = printer.release();
    const bool ran = cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [handed] { PrinterAdded(std::unique_ptr<AbstractPrinter>(handed)); }, true);
    if (!ran) {
        delete handed; // the program is ending
        return;
    }
    SetErrorMessage(nullptr, "Noritsu @ " + EscapedForLog(deviceName));
}

} // namespace GenericTCPIP_Device
