// The print center's register of attached printers and its driver factory: for every unit a transport reports it
// chooses the driver class from the unit's name (for some units from the USB product id or the IEEE-1284 device
// id), makes the driver around the device, keeps it and announces it, which gives it a queue; a unit that goes
// away is announced removed and forgotten. The queues own the drivers; the list only points at them. Everything
// here runs on the main thread.
#pragma once

#include "printcenter/drivers/PrinterDriverClasses.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AbstractDevice;
class AbstractPrinter;
class IOUSBDeviceInterface;
class SCSIDevice;
class USBDevice;

class PrinterList {
public:
    // Makes the driver of a class around its device (the driver takes the device).
    using DriverFactory =
        std::function<std::unique_ptr<AbstractPrinter>(PrinterDriverClass, std::string name, AbstractDevice*)>;
    // Where a new driver goes (true: it was taken) and where a removal is told.
    struct Announcer {
        std::function<bool(std::unique_ptr<AbstractPrinter>)> added;
        std::function<void(AbstractPrinter*)> removed;
    };

    // The one list: made on the first call, which then starts USB discovery.
    static PrinterList* GetPrinterList();
    // Forgets the one list (the end of a run, and tests): discovery stops, the drivers stay with their queues.
    static void DisposePrinterList();

    // A list of its own, announcing to the application unless told otherwise; it walks the SCSI units at once.
    explicit PrinterList(Announcer announcer = {}, DriverFactory factory = {});
    ~PrinterList();
    PrinterList(const PrinterList&) = delete;
    PrinterList& operator=(const PrinterList&) = delete;

    // A USB unit: true unless its name is not recognised. A device given to no driver is freed here.
    bool DeviceAdded(std::unique_ptr<USBDevice> device, unsigned char speed);
    // A SCSI unit: true when a driver was made for it (the driver then owns the device).
    bool DeviceAdded(SCSIDevice* device);
    // The first driver whose device this is is announced removed and forgotten; otherwise nothing.
    void DeviceRemoved(AbstractDevice* device);

    const std::vector<AbstractPrinter*>& Printers() const { return fPrinters; }

    // The choice for a SCSI unit's name; nothing for a name no driver serves.
    static std::optional<PrinterDriverClass> ScsiDriverForName(const std::string& name);
    // The manufacturer and model of an IEEE-1284 device id; empty where the id names none.
    static void ParseDeviceID(const std::string& deviceID, std::string& manufacturer, std::string& model);
    // What the log says of a USB unit without a name (its product string could not be read, which almost always
    // means the user may not open it): its vendor and product ids, its bus and address and the device node there
    // (under `nodeFolder`), and why it cannot be used, "permission denied" when the user may not open it.
    static std::string NamelessUnitText(IOUSBDeviceInterface& unit, const std::string& nodeFolder = "/dev/bus/usb");

private:
    // What becomes of a new driver, in the order of the printer list's tables.
    enum class Steps {
        SpeedAnnounceTest,        // fUSBSpeed, add and announce, DoDebugTest
        AnnounceSpeedTest,        // add and announce, fUSBSpeed, DoDebugTest
        AnnounceSpeedTestDisplay, // add and announce, fUSBSpeed, DoDebugTest, fDisplayName
        SpeedAnnounceTestDisplay, // fUSBSpeed, add and announce, DoDebugTest, fDisplayName
        AnnounceDisplaySpeedTest, // add and announce, fDisplayName, fUSBSpeed, DoDebugTest
    };
    void MakeUSBDriver(PrinterDriverClass driver, const std::string& name, std::unique_ptr<USBDevice>& device,
                       unsigned char speed, Steps steps, const std::string& displayName = {});
    bool DeviceAddedUSBPrnt(std::unique_ptr<USBDevice>& device, const std::string& name, unsigned char speed);
    bool DeviceAddedPhotoPrinter(std::unique_ptr<USBDevice>& device, unsigned char speed);
    AbstractPrinter* Announce(std::unique_ptr<AbstractPrinter> driver);

    std::vector<AbstractPrinter*> fPrinters;
    Announcer fAnnouncer;
    DriverFactory fFactory;
};

// The driver of a class, made for the device (a USB or SCSI device as the class needs).
std::unique_ptr<AbstractPrinter> MakePrinterDriver(PrinterDriverClass driver, std::string name, AbstractDevice* device);
