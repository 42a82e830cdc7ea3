// The printer list. The tables below are the rules by which units are matched to drivers; the order of the
// further steps of each row (speed, display name, debug test before or after the announcement) is kept as the
// drivers expect it. A field set after the announcement is set under the driver's operation lock, since the
// printing thread of its queue runs from the announcement on.
#include "printcenter/app/PrinterList.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/carbon/Events.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/dnp/DNP_UsbPrinters.h"
#include "printcenter/drivers/fuji/FujiScsiPrinter2.h"
#include "printcenter/drivers/kodak/Kodak8500Printer.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"
#include "printcenter/drivers/mitsubishi/CP8000DPrinter.h"
#include "printcenter/drivers/mitsubishi/MitsuCWD70DPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020DAPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020Printer.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9800Printer.h"
#include "printcenter/drivers/olmec/SonyGR700UsbPrinter.h"
#include "printcenter/drivers/shinko/Shinko2145Printer.h"
#include "printcenter/drivers/shinko/ShinkoModelPrinters.h"
#include "printcenter/drivers/sony/SonyScsiPrinter.h"
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// Owned here: GetPrinterList makes the list and DisposePrinterList deletes it. It is still null
// while the constructor runs, so nothing called from there may ask for the list through
// GetPrinterList.
PrinterList* gPrinterList = nullptr;

// The size test comes first, so the loop never reads past a short text. The casts are needed
// because std::tolower is undefined for a negative char, which a byte above 0x7F can be.
// "Mitsubishi Electric" starts with "MITSUBISHI" by this test, "MITSU" does not.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

struct NameRule {
    const char* name;
    // When not 0 it must be the length of name: the lookup compares that many characters of the
    // unit's name with the whole of this one. "CHC-S2145" has 9 characters; with 8 here the row
    // could not match a unit of that name.
    std::size_t prefix; // 0: the whole name must be equal; n: the first n characters
    PrinterDriverClass driver;
};

// USB units by name; the rows are tried in order.
constexpr NameRule kUSBNames[] = {
    {"Photo Printer 6800", 0, PrinterDriverClass::Kodak6800PrinterNew},
    {"Photo Printer 6850", 0, PrinterDriverClass::Kodak6800PrinterNew},
    {"UP-CX1", 0, PrinterDriverClass::SonyUSB_UPCX1Printer},
    {"UP-CR10L", 0, PrinterDriverClass::SonyUSB_UPCR10LPrinter},
    {"UP-D75", 0, PrinterDriverClass::SonyUSB_UPD75Printer},
    {"UP-DR150", 0, PrinterDriverClass::SonyUSB_UPDR150Printer},
    {"UP-DR200", 0, PrinterDriverClass::SonyUSB_UPDR200Printer},
    {"UP-D55", 0, PrinterDriverClass::SonyUSB_UPD55Printer},
    {"CHC-S9045", 9, PrinterDriverClass::Shinko9045Printer},
    {"CHC-S1245", 9, PrinterDriverClass::Shinko1245Printer},
    {"ICI USB Printer", 15, PrinterDriverClass::OlmecUsbPrinter},
    {"SONY USB Printer", 0, PrinterDriverClass::SonyGR700UsbPrinter},
    {"CHC-S2145", 9, PrinterDriverClass::Shinko2145Printer},
};

// SCSI units by name (equality). PICTROGRAPHY3000, NC-600 and NC-660 go to the Pictrography driver, whose own
// table knows them; without them those printers were never given a driver.
struct ScsiRule {
    const char* name;
    PrinterDriverClass driver;
};
// A name has to match to the last character, which is why "XLS-8600" and "XLS 8600" both have a
// row. No name appears twice, so the order of the rows has no effect.
constexpr ScsiRule kScsiNames[] = {
    {"UP-D7000", PrinterDriverClass::SonyScsiPrinter},
    {"UP-D8800", PrinterDriverClass::SonyScsiPrinter},
    {"UP-D70A", PrinterDriverClass::SonyScsiPrinter},
    {"PLD8800", PrinterDriverClass::SonyScsiPrinter},
    {"UP-5500SERIES", PrinterDriverClass::SonyScsiPrinter},
    {"UP-D5500SERIES", PrinterDriverClass::SonyScsiPrinter},
    {"UP-D2600S", PrinterDriverClass::SonyScsiPrinter},
    {"UP-D50", PrinterDriverClass::SonyScsiPrinter},
    {"UP-DR100", PrinterDriverClass::SonyScsiPrinter},
    {"XLS-8600", PrinterDriverClass::KodakScsiPrinter},
    {"XLS 8600", PrinterDriverClass::KodakScsiPrinter},
    {"DS 8650", PrinterDriverClass::KodakScsiPrinter},
    {"DS 8657", PrinterDriverClass::KodakScsiPrinter},
    {"8670", PrinterDriverClass::KodakScsiPrinter},
    {"8660", PrinterDriverClass::KodakScsiPrinter},
    {"PICTROGRAPHY3500", PrinterDriverClass::FujiScsiPrinter2},
    {"PICTROGRAPHY4000", PrinterDriverClass::FujiScsiPrinter2},
    {"PICTROGRAPHY4500", PrinterDriverClass::FujiScsiPrinter2},
    {"PICTROGRAPHY3000", PrinterDriverClass::FujiScsiPrinter2},
    {"NC-600", PrinterDriverClass::FujiScsiPrinter2},
    {"NC-660", PrinterDriverClass::FujiScsiPrinter2},
    {"CP8000D", PrinterDriverClass::MitsubishiPrinter},
};

// "USB PRNT" and "USB PRINTER" units by product id.
struct ProductRule {
    UInt16 product;
    // Becomes the driver's name. The row for 0x0394 gives "CP9000D", while 0x038B leaves the
    // unit's own name, such as "USB PRNT", and differs only in what is displayed.
    const char* nameUsed; // null: the unit's name
    PrinterDriverClass driver;
    const char* displayName; // null: the name used
    bool displayFirstSpeed;  // the Mitsubishi 9000 family: announce before the speed
};
constexpr ProductRule kUSBPrntProducts[] = {
    {0x0394, "CP9000D", PrinterDriverClass::Mitsubishi9000Printer, nullptr, true},
    {0x0393, "CP9500D", PrinterDriverClass::Mitsubishi9500Printer, nullptr, true},
    {0x03A1, "CP9550D", PrinterDriverClass::Mitsubishi9550Printer, nullptr, true},
    {0x03AD, "CP9800D", PrinterDriverClass::Mitsubishi9800Printer, nullptr, true},
    {0x038B, nullptr, PrinterDriverClass::Mitsubishi3020Printer, "Mitsubishi 3020", false},
    {0x03AA, nullptr, PrinterDriverClass::Mitsubishi3020DAPrinter, "Mitsubishi 3020DAU", false},
    {0x3B30, "Mitsubishi CW-D70D", PrinterDriverClass::MitsuCWD70DPrinter, "Mitsubishi CWD70D", false},
};

void Log(const std::string& text) {
    SetErrorMessage(nullptr, text);
}

} // namespace

std::unique_ptr<AbstractPrinter> MakePrinterDriver(PrinterDriverClass driver, std::string name,
                                                   AbstractDevice* device) {
    // A cast gives null when the device is of the other kind, and the driver's constructor is then
    // called with that null. The class therefore has to fit the device: the first four cases take
    // the SCSI pointer, the others the USB pointer.
    auto* usb = dynamic_cast<USBDevice*>(device);
    auto* scsi = dynamic_cast<SCSIDevice*>(device);
    // Every class has its case (no default): a class added without its driver does not build.
    switch (driver) {
    case PrinterDriverClass::KodakScsiPrinter:
        return std::make_unique<KodakScsiPrinter>(std::move(name), scsi);
    case PrinterDriverClass::FujiScsiPrinter2:
        return std::make_unique<FujiScsiPrinter2>(std::move(name), scsi);
    case PrinterDriverClass::MitsubishiPrinter:
        return std::make_unique<MitsubishiPrinter>(std::move(name), scsi);
    case PrinterDriverClass::SonyScsiPrinter:
        return std::make_unique<SonyScsiPrinter>(std::move(name), scsi);
    case PrinterDriverClass::Shinko1245Printer:
        return std::make_unique<Shinko1245Printer>(std::move(name), usb);
    case PrinterDriverClass::Shinko9045Printer:
        return std::make_unique<Shinko9045Printer>(std::move(name), usb);
    case PrinterDriverClass::Kodak6800PrinterNew:
        return std::make_unique<Kodak6800PrinterNew>(std::move(name), usb);
    case PrinterDriverClass::Shinko2145Printer:
        return std::make_unique<Shinko2145Printer>(std::move(name), usb);
    case PrinterDriverClass::Kodak8500Printer:
        return std::make_unique<Kodak8500Printer>(std::move(name), usb);
    case PrinterDriverClass::Vendor1343UsbPrinter:
        return std::make_unique<Vendor1343UsbPrinter>(std::move(name), usb);
    case PrinterDriverClass::DNP_DS40_UsbPrinter:
        return std::make_unique<DNP_DS40_UsbPrinter>(std::move(name), usb);
    case PrinterDriverClass::DNP_DS80_UsbPrinter:
        return std::make_unique<DNP_DS80_UsbPrinter>(std::move(name), usb);
    case PrinterDriverClass::Kodak8800Printer:
        return std::make_unique<Kodak8800Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPD55Printer:
        return std::make_unique<SonyUSB_UPD55Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPD75Printer:
        return std::make_unique<SonyUSB_UPD75Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPDR150Printer:
        return std::make_unique<SonyUSB_UPDR150Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPDR200Printer:
        return std::make_unique<SonyUSB_UPDR200Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPCX1Printer:
        return std::make_unique<SonyUSB_UPCX1Printer>(std::move(name), usb);
    case PrinterDriverClass::SonyUSB_UPCR10LPrinter:
        return std::make_unique<SonyUSB_UPCR10LPrinter>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi9000Printer:
        return std::make_unique<Mitsubishi9000Printer>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi9500Printer:
        return std::make_unique<Mitsubishi9500Printer>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi9550Printer:
        return std::make_unique<Mitsubishi9550Printer>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi9800Printer:
        return std::make_unique<Mitsubishi9800Printer>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi3020Printer:
        return std::make_unique<Mitsubishi3020Printer>(std::move(name), usb);
    case PrinterDriverClass::Mitsubishi3020DAPrinter:
        return std::make_unique<Mitsubishi3020DAPrinter>(std::move(name), usb);
    case PrinterDriverClass::MitsuCWD70DPrinter:
        return std::make_unique<MitsuCWD70DPrinter>(std::move(name), usb);
    case PrinterDriverClass::OlmecUsbPrinter:
        return std::make_unique<OlmecUsbPrinter>(std::move(name), usb);
    case PrinterDriverClass::SonyGR700UsbPrinter:
        return std::make_unique<SonyGR700UsbPrinter>(std::move(name), usb);
    }
    // Reached only by a value that is none of the enumerators, for example an integer cast to the
    // enum.
    throw LogicError("MakePrinterDriver => no driver class " + std::to_string(int(driver)));
}

// The one list

PrinterList* PrinterList::GetPrinterList() {
    if (gPrinterList == nullptr) {
        // The pointer is set before the USB listener and the scan, so a unit reported by the scan
        // finds the list. A later call skips the whole block and neither scans nor sets the
        // listeners again.
        gPrinterList = new PrinterList();
        // The listeners capture nothing and look the list up at each call, so they hold no pointer
        // to a deleted list. Without a list a USB unit is answered with false, and its device is
        // destroyed with the parameter.
        USBDevice::SetListener({[](std::unique_ptr<USBDevice> device, unsigned char speed) {
                                    return gPrinterList != nullptr &&
                                           gPrinterList->DeviceAdded(std::move(device), speed);
                                },
                                [](AbstractDevice* device) {
                                    if (gPrinterList != nullptr)
                                        gPrinterList->DeviceRemoved(device);
                                }});
        USBDevice::ScanForDevices();
        // Units found at start-up were walked by the constructor; later ones come through the device list.
        SCSIDeviceList::SetListener(
            {[](SCSIDevice* device) { return gPrinterList != nullptr && gPrinterList->DeviceAdded(device); },
             [](AbstractDevice* device) {
                 if (gPrinterList != nullptr)
                     gPrinterList->DeviceRemoved(device);
             }});
    }
    return gPrinterList;
}

void PrinterList::DisposePrinterList() {
    // The order matters: scanning stops and both listeners are emptied before the SCSI units and
    // the list go, so disposing of the units reports nothing to a list that is being taken down.
    // With the pointer null again, a later GetPrinterList would start a fresh list.
    USBDevice::StopScanning();
    USBDevice::SetListener({});
    SCSIDeviceList::SetListener({});
    SCSIDeviceList::DisposeDeviceList();
    delete gPrinterList;
    gPrinterList = nullptr;
}

PrinterList::PrinterList(Announcer announcer, DriverFactory factory)
    : fAnnouncer(std::move(announcer)), fFactory(std::move(factory)) {
    // Each empty function is filled in by itself, so a caller can replace the announcement, the
    // removal or the factory alone and get the application's own for the rest. This has to come
    // before the walk below, which already makes and announces drivers.
    if (!fAnnouncer.added)
        fAnnouncer.added = [](std::unique_ptr<AbstractPrinter> driver) { return PrinterAdded(std::move(driver)); };
    if (!fAnnouncer.removed)
        fAnnouncer.removed = [](AbstractPrinter* driver) { PrinterRemoved(driver); };
    if (!fFactory)
        fFactory = MakePrinterDriver;
    SCSIDeviceList* units = SCSIDeviceList::GetDeviceList();
    for (SCSIDevice* device : units->UnclaimedDevices()) {
        // Stays false when DeviceAdded throws, so a failing unit is refused like one without a
        // driver. The exceptions are caught inside the loop so that one bad unit does not keep the
        // remaining ones from being tried.
        bool taken = false;
        try {
            taken = DeviceAdded(device);
        } catch (const IOKitError&) {
            Log("Catch Error inside PrinterList");
        } catch (const LogicError& e) {
            Log(e.GetExceptionText());
        }
        if (taken)
            units->DeviceTaken(device);
        else
            units->DeviceRefused(device);
    }
}

// Deletes no driver: fPrinters holds plain pointers, and the drivers themselves were moved to the
// announcer.
PrinterList::~PrinterList() = default;

std::optional<PrinterDriverClass> PrinterList::ScsiDriverForName(const std::string& name) {
    // Case and blanks count: "UP-D50" finds its driver, "up-d50" or "UP-D50 " with a trailing
    // blank gives no value.
    for (const ScsiRule& rule : kScsiNames)
        if (name == rule.name)
            return rule.driver;
    return std::nullopt;
}

// SCSI units

bool PrinterList::DeviceAdded(SCSIDevice* device) {
    if (device == nullptr)
        return false;
    // A SCSI unit can answer a command with a pending unit attention, as after power-on or a
    // reset, instead of carrying it out. It is cleared before the unit is asked anything else; if
    // that fails, the user is told and the unit is refused before its name is read.
    if (device->ClearUnitAttention() != 0) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT PrinterList::DeviceAdded", "Unable To Clear Unit Attention On A Printer!");
        return false;
    }
    device->RequestSense(19);
    const std::string name = device->GetDeviceName();
    const std::optional<PrinterDriverClass> driver = ScsiDriverForName(name);
    // No driver has been made at this point, so refusing the unit leaves nothing to undo.
    if (!driver)
        return false;
    Log("PrinterList::DeviceAdded => " + std::string(PrinterDriverClassName(*driver)));
    AbstractPrinter* printer = Announce(fFactory(*driver, name, device));
    if (printer == nullptr)
        return true; // made, and gone with its device already
    std::lock_guard lock(printer->GetOperationLock());
    printer->fDisplayName = name;
    return true;
}

// Announcing

AbstractPrinter* PrinterList::Announce(std::unique_ptr<AbstractPrinter> driver) {
    // Taken before the move, which leaves driver empty. The pointer serves the list and the caller
    // only as long as the announcer's side keeps the driver alive.
    AbstractPrinter* raw = driver.get();
    // Entered before the announcement, so the list already knows the driver while the announcer
    // runs. The pop_back below relies on this entry still being the last one when the announcer
    // returns false.
    fPrinters.push_back(raw);
    if (!fAnnouncer.added(std::move(driver))) {
        // Nobody took it (no application): it is gone already.
        fPrinters.pop_back();
        // Tells the caller that the driver no longer exists; neither it nor its device may be
        // touched after this.
        return nullptr;
    }
    return raw;
}

void PrinterList::MakeUSBDriver(PrinterDriverClass driver, const std::string& name, std::unique_ptr<USBDevice>& device,
                                unsigned char speed, Steps steps, const std::string& displayName) {
    Log("PrinterList::DeviceAdded => " + std::string(PrinterDriverClassName(driver)));
    // release() empties the caller's pointer and passes the device on to the factory with the
    // driver, so callers must not use the device after this function. Everything they need from
    // it, such as the name, is read beforehand.
    std::unique_ptr<AbstractPrinter> made = fFactory(driver, name, device.release());
    // The steps are named in the order they run. SpeedAnnounceTest sets the speed, announces, then
    // tests; AnnounceDisplaySpeedTest announces, then sets the display name and the speed and
    // tests. In every order the speed is set before the debug test.
    const bool speedFirst = steps == Steps::SpeedAnnounceTest || steps == Steps::SpeedAnnounceTestDisplay;
    // No lock is needed yet, since the driver has not been announced and no queue has it.
    if (speedFirst)
        made->fUSBSpeed = speed;
    AbstractPrinter* printer = Announce(std::move(made));
    if (printer == nullptr)
        return;
    // Held to the end of the function, so the debug test and a display name set after it also fall
    // under the lock, and the printing thread cannot take it between the steps.
    std::lock_guard lock(printer->GetOperationLock());
    if (steps == Steps::AnnounceDisplaySpeedTest)
        printer->fDisplayName = displayName;
    if (!speedFirst)
        printer->fUSBSpeed = speed;
    printer->DoDebugTest();
    // The two orders without a display step, SpeedAnnounceTest and AnnounceSpeedTest, leave
    // fDisplayName as the driver has it; the displayName argument is then unused.
    if (steps == Steps::AnnounceSpeedTestDisplay || steps == Steps::SpeedAnnounceTestDisplay)
        printer->fDisplayName = displayName;
}

// USB units

bool PrinterList::DeviceAdded(std::unique_ptr<USBDevice> device, unsigned char speed) {
    // The device belongs to this function until MakeUSBDriver releases it. The helpers take it by
    // reference for that reason: on a path that makes no driver it is still held here and
    // destroyed on return.
    if (!device)
        return false;
    std::string name = device->GetDeviceName();
    // Both names lead to the same driver, and from here on, in the log too, the unit goes by the
    // second one.
    if (name == "KODAK Photo Printer 8800")
        name = "Kodak 9810";
    Log("Found USB Device Name ==>  [" + name + "]");
    if (name == "Kodak 9810") {
        MakeUSBDriver(PrinterDriverClass::Kodak8800Printer, name, device, speed, Steps::AnnounceDisplaySpeedTest,
                      "Kodak 9810");
        return true;
    }
    for (const NameRule& rule : kUSBNames) {
        // An exact row wants the whole name: "UP-D75" does not take a "UP-D750". A prefix row lets
        // a longer name through: "CHC-S1245 A" compares its first 9 characters and matches. A name
        // shorter than the prefix simply compares unequal. The first matching row ends the search.
        const bool match = rule.prefix == 0 ? name == rule.name : name.compare(0, rule.prefix, rule.name) == 0;
        if (match) {
            MakeUSBDriver(rule.driver, name, device, speed, Steps::SpeedAnnounceTest);
            return true;
        }
    }
    // These names do not tell the model, so the product id has to decide.
    if (name == "USB PRNT" || name == "USB PRINTER")
        return DeviceAddedUSBPrnt(device, name, speed);
    // The four trailing blanks are part of the name and must stay, as the comparison is exact.
    // "Photo Printer 6800" was already taken by the name table above.
    if (name == "Photo Printer    ")
        return DeviceAddedPhotoPrinter(device, speed);
    // A unit without a name cannot be matched to a driver; the log gets the reason it could not be
    // read or used, and the unit is refused.
    if (name.empty()) {
        Log(NamelessUnitText(*device->GetDeviceInterface()));
        return false;
    }
    Log("Device Name: " + name + " is NOT Recognized!");
    Log("PrinterList::DeviceAdded => This Printer Model is NOT Supported!");
    return false;
}

bool PrinterList::DeviceAddedUSBPrnt(std::unique_ptr<USBDevice>& device, const std::string& name, unsigned char speed) {
    UInt16 product = 0;
    // A failed read throws before anything is released, so the device stays with the caller and
    // goes as the exception passes through it.
    IOKitError::ThrowIfIOError(device->GetDeviceInterface()->GetDeviceProduct(&product));
    Log(FormatMessage("            Device ID ==>  [0x%04x]\r", unsigned(product)));
    if (product == 0x4020) {
        // The 8500 driver is chosen by the product id, and matches both names.
        MakeUSBDriver(PrinterDriverClass::Kodak8500Printer, name, device, speed, Steps::SpeedAnnounceTest);
        return true;
    }
    for (const ProductRule& rule : kUSBPrntProducts) {
        if (rule.product != product)
            continue;
        // The display name falls back on the name used, and that on the unit's name. For 0x0394
        // both are "CP9000D"; for 0x038B a "USB PRINTER" keeps that name and is shown as
        // "Mitsubishi 3020".
        const std::string used = rule.nameUsed != nullptr ? rule.nameUsed : name;
        const std::string shown = rule.displayName != nullptr ? rule.displayName : used;
        MakeUSBDriver(rule.driver, used, device, speed,
                      rule.displayFirstSpeed ? Steps::AnnounceSpeedTestDisplay : Steps::SpeedAnnounceTestDisplay,
                      shown);
        return true;
    }
    if (product == 0x0380)
        Log("PrinterList::DeviceAdded => Found Mitsubishi CP8000 - No USB Specs Available\r\tPlease Connect Via SCSI "
            "Port...");
    else
        Log("PrinterList::DeviceAdded => USB PRNT ===> Unknown Printer Found...");
    return true;
}

std::string PrinterList::NamelessUnitText(IOUSBDeviceInterface& unit, const std::string& nodeFolder) {
    // Both start at 0 because the results of the two calls are not checked; a value that is not
    // filled in appears as 0000 in the text.
    UInt16 vendor = 0, product = 0;
    unit.GetDeviceVendor(&vendor);
    unit.GetDeviceProduct(&product);
    // The USB bus layer numbers a unit by its bus and address (bus × 256 + address), as lsusb and the device nodes
    // under /dev/bus/usb name them.
    const UInt64 id = unit.GetRegistryEntryID();
    // An id of 259 (0x0103) gives bus 1 and address 3, and with them a node ending in "/001/003".
    // The three digits with leading zeros are needed to match the node's file name.
    const unsigned bus = unsigned((id >> 8) & 0xFF), address = unsigned(id & 0xFF);
    const std::string node = nodeFolder + FormatMessage("/%03u/%03u", bus, address);
    // Opened only to learn why the unit cannot be used, and closed again at once when that
    // succeeds.
    const IOReturn opened = unit.USBDeviceOpen();
    std::string reason;
    const cocoa::NSFileManager& files = cocoa::NSFileManager::defaultManager();
    if (opened == kIOReturnSuccess) {
        unit.USBDeviceClose();
        reason = "it gives no product name";
    } else if (opened == kIOReturnNotPrivileged ||
               (files.fileExistsAtPath(node) && !files.isWritableFileAtPath(node))) {
        reason = "permission denied";
    } else if (opened == kIOReturnExclusiveAccess) {
        reason = "it is busy (another program has it)";
    } else {
        reason = FormatMessage("it cannot be opened (0x%08x)", unsigned(opened));
    }
    std::string text = FormatMessage("USB printer %04x:%04x at bus %u, address %u (", unsigned(vendor),
                                     unsigned(product), bus, address) +
                       node + ") cannot be used: " + reason;
    // Compares with the very text assigned above, so the two must be changed together. A full
    // message begins like "USB printer 1343:0004 at bus 1, address 3 (" and goes on with the node,
    // the reason and, in this case, the advice.
    if (reason == "permission denied")
        text += ". Install the print center's udev rules (see README) and plug the printer in again.";
    return text;
}

void PrinterList::ParseDeviceID(const std::string& deviceID, std::string& manufacturer, std::string& model) {
    // Cleared first, so a key that does not occur leaves its result empty and nothing from an
    // earlier call survives.
    manufacturer.clear();
    model.clear();
    std::size_t start = 0;
    // With "MFG:A;MDL:B;", 12 characters long, the parts start at 0, 6 and 12; the last is empty
    // and matches no key. Start then becomes 13 and the loop ends. An empty id makes one such
    // pass. Start may equal the size, since substr allows that position and gives an empty string.
    while (start <= deviceID.size()) {
        std::size_t end = deviceID.find(';', start);
        if (end == std::string::npos)
            end = deviceID.size();
        const std::string part = deviceID.substr(start, end - start);
        // A key counts only at the very start of a part, so a blank after the semicolon hides it.
        // The value is kept as written, blanks included, and when a key comes again the later
        // value replaces the earlier one.
        for (const char* key : {"MANUFACTURER:", "MFG:"})
            if (StartsWithNoCase(part, key)) {
                manufacturer = part.substr(std::char_traits<char>::length(key));
                break;
            }
        for (const char* key : {"MODEL:", "MDL:"})
            if (StartsWithNoCase(part, key)) {
                model = part.substr(std::char_traits<char>::length(key));
                break;
            }
        start = end + 1;
    }
}

bool PrinterList::DeviceAddedPhotoPrinter(std::unique_ptr<USBDevice>& device, unsigned char speed) {
    UInt16 vendor = 0, product = 0;
    IOKitError::ThrowIfIOError(device->GetDeviceInterface()->GetDeviceVendor(&vendor));
    IOKitError::ThrowIfIOError(device->GetDeviceInterface()->GetDeviceProduct(&product));
    std::optional<PrinterDriverClass> choice;
    // A first choice from the ids alone, which holds when the device id below is empty or names no
    // known maker.
    if (vendor == 0x1343 && product == 4)
        choice = PrinterDriverClass::Vendor1343UsbPrinter;
    std::string deviceID;
    device->GetDeviceID(&deviceID);
    std::string manufacturer, model;
    ParseDeviceID(deviceID, manufacturer, model);
    // What the device id says overrides the choice made from the product. With product 4, "MFG:Dai
    // Nippon Printing;MDL:DS80;" ends with the DS80 driver, while the same maker with another
    // model keeps the first choice. With a different product that other model is left without a
    // choice.
    if (vendor == 0x1343 && !manufacturer.empty()) {
        if (StartsWithNoCase(manufacturer, "MITSUBISHI")) {
            choice = PrinterDriverClass::Vendor1343UsbPrinter;
        } else if (StartsWithNoCase(manufacturer, "Dai Nippon Printing")) {
            if (StartsWithNoCase(model, "DS40"))
                choice = PrinterDriverClass::DNP_DS40_UsbPrinter;
            else if (StartsWithNoCase(model, "DS80"))
                choice = PrinterDriverClass::DNP_DS80_UsbPrinter;
        }
    }
    if (!choice)
        return true;
    // The drivers get fixed names here, since the unit's own name is the same for all these
    // models.
    switch (*choice) {
    case PrinterDriverClass::DNP_DS40_UsbPrinter:
        MakeUSBDriver(*choice, "DNP DS40", device, speed, Steps::AnnounceSpeedTestDisplay, "DNP DS40");
        break;
    case PrinterDriverClass::DNP_DS80_UsbPrinter:
        MakeUSBDriver(*choice, "DNP DS80", device, speed, Steps::AnnounceSpeedTestDisplay, "DNP DS80");
        break;
    // Only Vendor1343UsbPrinter can arrive here, as choice takes no other value besides the two
    // DNP classes. A further class assigned above needs its own case, or it would be named
    // "CP3800DW".
    default:
        MakeUSBDriver(*choice, "CP3800DW", device, speed, Steps::AnnounceSpeedTest);
        break;
    }
    return true;
}

// Removal

void PrinterList::DeviceRemoved(AbstractDevice* device) {
    // The device pointer is only compared, not followed, but fDevice is read from the entries up
    // to the match. Each driver in the list must therefore still exist, and has to leave the list
    // before it is destroyed.
    const auto found =
        std::find_if(fPrinters.begin(), fPrinters.end(), [device](AbstractPrinter* p) { return p->fDevice == device; });
    // A unit that was never given a driver ends here, with nothing to announce.
    if (found == fPrinters.end())
        return;
    // Copied out before the erase, which makes the iterator invalid. The entry goes before the
    // announcement, so whoever handles the removal may destroy the driver without leaving its
    // pointer in the list.
    AbstractPrinter* driver = *found;
    fPrinters.erase(found);
    fAnnouncer.removed(driver);
}
