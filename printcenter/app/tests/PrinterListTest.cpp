// The printer list over simulated USB printers: which driver each unit gets, with which name, display name and
// speed; the device id parsing; removal; and a unit whose device id request fails.
#include "printcenter/app/PrinterList.h"

#include "platform/testing/SimulatedSCSITarget.h"
#include "platform/testing/SimulatedUSBPrinter.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

using Driver = PrinterDriverClass;

// The driver the list's choice is seen through: it keeps the class it was made for and does nothing else.
class ChosenDriver : public AbstractPrinter {
public:
    // The name and the raw device pointer go to AbstractPrinter, and the class tag stays here. A
    // test can then read back from one object what the list decided: class, name and device.
    ChosenDriver(PrinterDriverClass driver, std::string name, AbstractDevice* device)
        : AbstractPrinter(std::move(name), device), fDriverClass(driver) {}
    PrinterDriverClass GetDriverClass() const { return fDriverClass; }
    // The overrides from here on send nothing to the device themselves and give fixed answers,
    // mostly refusals such as -1 and false. What a row checks after an arrival therefore comes
    // from the list's choice and not from a real driver's start-up.
    short InitializePrinter(tPrintInfoStruct*) override { return -1; }
    short SendJobToPrinter(unsigned char*, tPrintInfoStruct*) override { return -1; }
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return -1; }
    bool CheckIfPrinterFreeAndReady() override { return false; }
    short MatchPrinterDevice() override { return SetPrinterType(0); }
    std::string GetPrinterInfo() override { return {}; }
    short UploadFirmware() override { return -1; }
    void DoDebugTest() override {}

private:
    PrinterDriverClass fDriverClass;
};

// What the list has told its announcer so far. The added printers are owned here, while the
// removed ones are raw pointers kept for comparison, valid as long as their owner stays in added.
struct Announced {
    std::vector<std::unique_ptr<AbstractPrinter>> added;
    std::vector<AbstractPrinter*> removed;
};

// Gives a PrinterList test a world with an empty SCSI bus and an announcer that records into
// fAnnounced. The announcer captures the fixture, so a list made from it has to be a local of the
// test body, which ends before the fixture does.
class PrinterListTest : public pctest::PrintCenterWorld {
protected:
    // This machine's SCSI bus, as the start-up installs it: here one with no unit on it.
    void SetUp() override {
        PrintCenterWorld::SetUp();
        SCSIDeviceList::SetBus(std::make_shared<SimulatedSCSIBus>());
    }
    void TearDown() override {
        // The bus is set through a static call and would outlast the test. It is taken away before
        // the base class tears down its world, the reverse of SetUp.
        SCSIDeviceList::SetBus(nullptr);
        PrintCenterWorld::TearDown();
    }

    // The first callback takes ownership of the new printer and returns true to accept it; the
    // second notes a removal. The list is left with plain pointers to printers that fAnnounced
    // keeps alive, so emptying fAnnounced destroys them.
    PrinterList::Announcer announcer() {
        return {[this](std::unique_ptr<AbstractPrinter> p) {
                    fAnnounced.added.push_back(std::move(p));
                    return true;
                },
                [this](AbstractPrinter* p) { fAnnounced.removed.push_back(p); }};
    }

    // Goes the way a real arrival does: the simulated unit hands out a device interface, and
    // USBFindInterfaces turns it into a USBDevice that the caller owns. The test keeps its own
    // reference to the unit.
    static std::unique_ptr<USBDevice> deviceFor(const std::shared_ptr<SimulatedUSBPrinter>& unit) {
        return USBDevice::USBFindInterfaces(unit->makeDeviceInterface());
    }

    Announced fAnnounced;
};

// One arrival and its expected outcome. The first four fields are what the unit reports about
// itself, and the rest is what DeviceAdded must return and what the driver must have been given.
struct Row {
    std::string name;
    UInt16 vendor;
    UInt16 product;
    std::string deviceID;
    // The return value of DeviceAdded, which is not the same as a driver having been made. A "USB
    // PRNT" unit with product id 0x7777 answers true and gets no driver, while "UP-D55X" answers
    // false.
    bool answer;
    std::optional<Driver> driver; // nothing: no driver made
    // Expected fPrinterName. It can differ from the reported name: "KODAK Photo Printer 8800"
    // becomes "Kodak 9810", and a "USB PRNT" with ids 06d3:0394 becomes "CP9000D".
    std::string nameUsed;
    // Expected fDisplayName; an empty string means that the display name must still be empty after
    // the arrival.
    std::string displayName;
};

TEST_F(PrinterListTest, EachUSBUnitGetsItsDriverNameAndDisplayName) {
    // Near misses stand beside the matches to pin down how each name is compared. "ICI USB Printer
    // v2" is accepted with its suffix, but "SONY USB Printer 2" is not. "Photo Printer" without
    // the trailing spaces is refused, although its vendor and product ids are those of an accepted
    // unit. With the spaces, the device id decides first: "DS80 DX" still counts as a DS80, and an
    // unlisted model such as QW410 on product 4 falls back to the CP3800DW driver.
    const std::vector<Row> rows = {
        {"KODAK Photo Printer 8800", 0x040A, 1, "", true, Driver::Kodak8800Printer, "Kodak 9810", "Kodak 9810"},
        {"Kodak 9810", 0x040A, 1, "", true, Driver::Kodak8800Printer, "Kodak 9810", "Kodak 9810"},
        {"Photo Printer 6800", 0x040A, 2, "", true, Driver::Kodak6800PrinterNew, "Photo Printer 6800", ""},
        {"Photo Printer 6850", 0x040A, 3, "", true, Driver::Kodak6800PrinterNew, "Photo Printer 6850", ""},
        {"UP-CX1", 0x054C, 1, "", true, Driver::SonyUSB_UPCX1Printer, "UP-CX1", ""},
        {"UP-CR10L", 0x054C, 1, "", true, Driver::SonyUSB_UPCR10LPrinter, "UP-CR10L", ""},
        {"UP-D75", 0x054C, 1, "", true, Driver::SonyUSB_UPD75Printer, "UP-D75", ""},
        {"UP-DR150", 0x054C, 1, "", true, Driver::SonyUSB_UPDR150Printer, "UP-DR150", ""},
        {"UP-DR200", 0x054C, 1, "", true, Driver::SonyUSB_UPDR200Printer, "UP-DR200", ""},
        {"UP-D55", 0x054C, 1, "", true, Driver::SonyUSB_UPD55Printer, "UP-D55", ""},
        {"UP-D55X", 0x054C, 1, "", false, std::nullopt, "", ""}, // equality, not a prefix
        {"CHC-S9045", 0x10CE, 1, "", true, Driver::Shinko9045Printer, "CHC-S9045", ""},
        {"CHC-S1245-5A", 0x10CE, 1, "", true, Driver::Shinko1245Printer, "CHC-S1245-5A", ""}, // prefix 9
        {"ICI USB Printer v2", 0x1234, 1, "", true, Driver::OlmecUsbPrinter, "ICI USB Printer v2", ""},
        {"SONY USB Printer", 0x054C, 1, "", true, Driver::SonyGR700UsbPrinter, "SONY USB Printer", ""},
        {"SONY USB Printer 2", 0x054C, 1, "", false, std::nullopt, "", ""},
        {"CHC-S2145", 0x10CE, 0x000E, "", true, Driver::Shinko2145Printer, "CHC-S2145", ""},
        // "USB PRNT" and "USB PRINTER" by product id
        {"USB PRINTER", 0x040A, 0x4020, "", true, Driver::Kodak8500Printer, "USB PRINTER", ""},
        {"USB PRNT", 0x040A, 0x4020, "", true, Driver::Kodak8500Printer, "USB PRNT", ""},
        {"USB PRNT", 0x06D3, 0x0394, "", true, Driver::Mitsubishi9000Printer, "CP9000D", "CP9000D"},
        {"USB PRNT", 0x06D3, 0x0393, "", true, Driver::Mitsubishi9500Printer, "CP9500D", "CP9500D"},
        {"USB PRNT", 0x06D3, 0x03A1, "", true, Driver::Mitsubishi9550Printer, "CP9550D", "CP9550D"},
        {"USB PRNT", 0x06D3, 0x03AD, "", true, Driver::Mitsubishi9800Printer, "CP9800D", "CP9800D"},
        {"USB PRNT", 0x06D3, 0x038B, "", true, Driver::Mitsubishi3020Printer, "USB PRNT", "Mitsubishi 3020"},
        {"USB PRINTER", 0x06D3, 0x03AA, "", true, Driver::Mitsubishi3020DAPrinter, "USB PRINTER", "Mitsubishi 3020DAU"},
        {"USB PRNT", 0x06D3, 0x3B30, "", true, Driver::MitsuCWD70DPrinter, "Mitsubishi CW-D70D", "Mitsubishi CWD70D"},
        {"USB PRNT", 0x06D3, 0x0380, "", true, std::nullopt, "", ""}, // the CP8000: SCSI only
        {"USB PRNT", 0x06D3, 0x7777, "", true, std::nullopt, "", ""},
        // "Photo Printer    " by vendor, product and device id
        {"Photo Printer    ", 0x1343, 4, "MFG:Dai Nippon Printing;MDL:DS80 DX;", true, Driver::DNP_DS80_UsbPrinter,
         "DNP DS80", "DNP DS80"},
        {"Photo Printer    ", 0x1343, 4, "MANUFACTURER:Dai Nippon Printing;MODEL:DS40;", true,
         Driver::DNP_DS40_UsbPrinter, "DNP DS40", "DNP DS40"},
        {"Photo Printer    ", 0x1343, 5, "mfg:dai nippon printing;mdl:ds40;", true, Driver::DNP_DS40_UsbPrinter,
         "DNP DS40", "DNP DS40"},
        {"Photo Printer    ", 0x1343, 4, "MFG:dai nippon printing;MDL:QW410;", true, Driver::Vendor1343UsbPrinter,
         "CP3800DW", ""},
        {"Photo Printer    ", 0x1343, 5, "MFG:Mitsubishi Electric;MDL:CP3800DW;", true, Driver::Vendor1343UsbPrinter,
         "CP3800DW", ""},
        {"Photo Printer    ", 0x1343, 4, "", true, Driver::Vendor1343UsbPrinter, "CP3800DW", ""},
        {"Photo Printer    ", 0x1343, 5, "", true, std::nullopt, "", ""},
        {"Photo Printer    ", 0x1234, 4, "MFG:Dai Nippon Printing;MDL:DS80;", true, std::nullopt, "", ""},
        {"Photo Printer", 0x1343, 4, "", false, std::nullopt, "", ""},
        {"LaserJet 4", 0x03F0, 1, "", false, std::nullopt, "", ""},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(index++) + ": \"" + row.name + "\"");
        // Drops the printers of the row before, so the counts below are for this row alone. The
        // list that pointed to them ended with its own pass of the loop.
        fAnnounced = {};
        // One driver for every class, so that the list's choice shows.
        PrinterList list(announcer(), [](PrinterDriverClass driver, std::string name, AbstractDevice* device) {
            return std::unique_ptr<AbstractPrinter>(std::make_unique<ChosenDriver>(driver, std::move(name), device));
        });
        SimulatedUSBPrinter::Identity identity;
        identity.product = row.name;
        identity.vendor = row.vendor;
        identity.productID = row.product;
        identity.deviceID = row.deviceID;
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        // The trace line above has already advanced index, so row 0 runs at speed 1, row 1 at 2
        // and row 2 at 0. Neighbouring rows differ, so a fixed speed in the list would be noticed.
        const unsigned char speed = (index % 3); // low, full and high in turn
        EXPECT_EQ(list.DeviceAdded(deviceFor(unit), speed), row.answer);
        // The answer has been checked by now, for these rows too. Without a driver, nothing may
        // have been announced and nothing may stay in the list.
        if (!row.driver) {
            EXPECT_TRUE(fAnnounced.added.empty());
            EXPECT_TRUE(list.Printers().empty());
            continue;
        }
        ASSERT_EQ(fAnnounced.added.size(), 1u);
        // The cast succeeds only if the printer came from the factory passed to the list above, so
        // a built-in driver made in its place fails here.
        auto* printer = dynamic_cast<ChosenDriver*>(fAnnounced.added[0].get());
        ASSERT_NE(printer, nullptr);
        // Class names are compared in place of enum values, so a failure prints which driver was
        // chosen and which was expected.
        EXPECT_EQ(PrinterDriverClassName(printer->GetDriverClass()), PrinterDriverClassName(*row.driver));
        EXPECT_EQ(printer->fPrinterName, row.nameUsed);
        EXPECT_EQ(printer->fDisplayName, row.displayName);
        EXPECT_EQ(printer->fUSBSpeed, speed);
        // The driver must receive its device already open.
        EXPECT_TRUE(printer->fDevice->IsOpen());
        ASSERT_EQ(list.Printers().size(), 1u);
        // The list has to hold the very object it announced, not a second one, since removal later
        // works on that entry.
        EXPECT_EQ(list.Printers()[0], printer);
    }
}

// Covers the parser by itself: parts are split at semicolons, long and short keys are equal, keys
// match in either case, and parts with other keys are skipped.
TEST_F(PrinterListTest, DeviceIDsGiveTheirManufacturerAndModel) {
    struct Case {
        std::string id, manufacturer, model;
    };
    const Case cases[] = {
        {"MFG:Dai Nippon Printing;MDL:DS80;CMD:DNP;", "Dai Nippon Printing", "DS80"},
        {"manufacturer:A;model:B", "A", "B"},
        {"MFG:A;MFG:B;MDL:C;MODEL:D;", "B", "D"}, // a later part overrides
        {"CMD:ESC;CLS:PRINTER;", "", ""},
        {"", "", ""},
        {";;MDL:X", "", "X"},
        {" MFG:A", "", ""}, // a key must begin its part
    };
    for (const Case& c : cases) {
        // Both outputs start with leftover text, so the cases that expect empty strings prove that
        // the parser clears them. For "CMD:ESC;CLS:PRINTER;" a parser that wrote only on a match
        // would leave "old" in both.
        std::string manufacturer = "old", model = "old";
        PrinterList::ParseDeviceID(c.id, manufacturer, model);
        EXPECT_EQ(manufacturer, c.manufacturer) << c.id;
        EXPECT_EQ(model, c.model) << c.id;
    }
}

// Asks the static name lookup directly, with no unit on the bus. The last three cases guard
// against loose matching: "UP-D70" is refused though "UP-D70A" is known, and "CP8000DX" is refused
// though "CP8000D" is known.
TEST_F(PrinterListTest, ScsiNamesChooseTheirDrivers) {
    const std::pair<const char*, std::optional<Driver>> cases[] = {
        {"UP-D7000", Driver::SonyScsiPrinter},
        {"UP-D8800", Driver::SonyScsiPrinter},
        {"UP-D70A", Driver::SonyScsiPrinter},
        {"PLD8800", Driver::SonyScsiPrinter},
        {"UP-5500SERIES", Driver::SonyScsiPrinter},
        {"UP-D5500SERIES", Driver::SonyScsiPrinter},
        {"UP-D2600S", Driver::SonyScsiPrinter},
        {"UP-D50", Driver::SonyScsiPrinter},
        {"UP-DR100", Driver::SonyScsiPrinter},
        {"XLS-8600", Driver::KodakScsiPrinter},
        {"XLS 8600", Driver::KodakScsiPrinter},
        {"DS 8650", Driver::KodakScsiPrinter},
        {"DS 8657", Driver::KodakScsiPrinter},
        {"8670", Driver::KodakScsiPrinter},
        {"8660", Driver::KodakScsiPrinter},
        {"PICTROGRAPHY3500", Driver::FujiScsiPrinter2},
        {"PICTROGRAPHY4000", Driver::FujiScsiPrinter2},
        {"PICTROGRAPHY4500", Driver::FujiScsiPrinter2},
        {"PICTROGRAPHY3000", Driver::FujiScsiPrinter2},
        {"NC-600", Driver::FujiScsiPrinter2},
        {"NC-660", Driver::FujiScsiPrinter2},
        {"CP8000D", Driver::MitsubishiPrinter},
        {"UP-D70", std::nullopt},
        {"CP8000DX", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, driver] : cases) {
        const std::optional<Driver> chosen = PrinterList::ScsiDriverForName(name);
        // This has to stop the test on a mismatch, because chosen is dereferenced below whenever
        // the row expects a driver.
        ASSERT_EQ(chosen.has_value(), driver.has_value()) << name;
        if (driver) {
            EXPECT_EQ(PrinterDriverClassName(*chosen), PrinterDriverClassName(*driver)) << name;
        }
    }
}

TEST_F(PrinterListTest, ARemovedUnitIsAnnouncedOnce) {
    // No factory is given here, so the list makes its own driver for the UP-DR150.
    PrinterList list(announcer());
    SimulatedUSBPrinter::Identity identity;
    identity.product = "UP-DR150";
    auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
    ASSERT_TRUE(list.DeviceAdded(deviceFor(unit), 2));
    ASSERT_EQ(fAnnounced.added.size(), 1u);
    // Removal is reported by device, not by printer, so the pointer is read from the driver while
    // it is at hand.
    AbstractDevice* device = fAnnounced.added[0]->fDevice;
    list.DeviceRemoved(device);
    // The second report finds no entry for this device and must pass silently, without a second
    // announcement.
    list.DeviceRemoved(device);
    ASSERT_EQ(fAnnounced.removed.size(), 1u);
    // The removed printer can still be compared because fAnnounced owns it; the list drops its
    // entry and does not destroy the driver.
    EXPECT_EQ(fAnnounced.removed[0], fAnnounced.added[0].get());
    EXPECT_TRUE(list.Printers().empty());
}

// A unit whose device id request fails: the failure stays inside the arrival callback, the device is freed (the
// leak check of the sanitizer build sees it), and the next arrival is still handled.
TEST_F(PrinterListTest, AFailingDeviceIDRequestDropsOnlyThatUnit) {
    PrinterList list(announcer());
    // Connects the USB layer to the list as a running program would, so the arrivals below go
    // through USBDeviceAdded and its error handling and not straight into DeviceAdded.
    USBDevice::SetListener(
        {[&list](std::unique_ptr<USBDevice> d, unsigned char s) { return list.DeviceAdded(std::move(d), s); },
         [&list](AbstractDevice* d) { list.DeviceRemoved(d); }});
    SimulatedUSBPrinter::Identity broken;
    broken.product = "Photo Printer    ";
    broken.vendor = 0x1343;
    broken.productID = 4;
    broken.deviceID = "MFG:Dai Nippon Printing;MDL:DS40;";
    auto failing = std::make_shared<SimulatedUSBPrinter>(broken);
    // The unit's name and ids lead the list to ask for the device id, and that request is the one
    // made to fail.
    failing->failDeviceIDRequest(true);
    USBDevice::USBDeviceAdded(failing->makeDeviceInterface());
    EXPECT_TRUE(fAnnounced.added.empty());

    // The same identity without the fault. That it becomes a "DNP DS40" shows that the failed
    // request alone kept the first unit out, and that the listener survived it.
    auto working = std::make_shared<SimulatedUSBPrinter>(broken);
    USBDevice::USBDeviceAdded(working->makeDeviceInterface());
    ASSERT_EQ(fAnnounced.added.size(), 1u);
    EXPECT_EQ(fAnnounced.added[0]->fPrinterName, "DNP DS40");
    // The handlers hold list by reference and the listener is static, so it is cleared before list
    // goes out of scope.
    USBDevice::SetListener({});
}

// A unit as the libusb bus layer gives one the user may not open: no product name, and an open that fails with the
// answer the test picks; bus 3, address 7. The rest is the simulated printer's.
class RefusingUnit : public IOUSBDeviceInterface {
public:
    RefusingUnit(std::unique_ptr<IOUSBDeviceInterface> unit, IOReturn open) : fUnit(std::move(unit)), fOpen(open) {}
    // Gives back the chosen answer without opening the wrapped unit. With kIOReturnSuccess the
    // open appears to work, which leaves the missing name as the reason to report.
    IOReturn USBDeviceOpen() override { return fOpen; }
    IOReturn USBDeviceClose() override { return kIOReturnSuccess; }
    std::string GetRegistryName() override { return {}; }
    // Bus and address packed into one number: 0x0307 is 3 * 256 + 7, which the message shows as
    // bus 3, address 7 and as 003/007 in the node path.
    UInt64 GetRegistryEntryID() override { return 0x0307; }
    IOReturn GetDeviceVendor(UInt16* vendor) override { return fUnit->GetDeviceVendor(vendor); }
    IOReturn GetDeviceProduct(UInt16* product) override { return fUnit->GetDeviceProduct(product); }
    IOReturn GetDeviceSpeed(UInt8* speed) override { return fUnit->GetDeviceSpeed(speed); }
    IOReturn USBGetManufacturerStringIndex(UInt8* index) override {
        return fUnit->USBGetManufacturerStringIndex(index);
    }
    IOReturn USBGetProductStringIndex(UInt8* index) override { return fUnit->USBGetProductStringIndex(index); }
    IOReturn USBGetSerialNumberStringIndex(UInt8* index) override {
        return fUnit->USBGetSerialNumberStringIndex(index);
    }
    IOReturn DeviceRequest(IOUSBDevRequest& request) override { return fUnit->DeviceRequest(request); }
    std::vector<std::unique_ptr<IOUSBInterfaceInterface>> CreateInterfaceInterfaces() override {
        return fUnit->CreateInterfaceInterfaces();
    }

private:
    std::unique_ptr<IOUSBDeviceInterface> fUnit;
    IOReturn fOpen;
};

// A unit without a name is named in the log by its ids, its bus and address with the device node there, and why it
// cannot be used ("permission denied" with what to do about it), never as an empty name; no driver is made for it.
TEST_F(PrinterListTest, ANamelessUnitIsNamedByItsIdsBusAndReason) {
    const std::string nodes = (fRoot / "dev-bus-usb").string(); // no device node there
    // The expected text is built from the constant itself, in the message's own form of eight hex
    // digits. "0x", the digits and the closing zero take 11 of the 32 bytes.
    char notOpen[32];
    std::snprintf(notOpen, sizeof notOpen, "0x%08x", unsigned(kIOReturnNotOpen));
    struct Case {
        const char* what;
        IOReturn open;
        std::string reason;
    };
    // Two open errors have a wording of their own, another one is shown by its number, and a
    // successful open falls through to the missing name.
    const Case cases[] = {
        {"the user may not open it", kIOReturnNotPrivileged,
         "permission denied. Install the print center's udev rules (see README) and plug the printer in again."},
        {"another program has it", kIOReturnExclusiveAccess, "it is busy (another program has it)"},
        {"it does not open", kIOReturnNotOpen, "it cannot be opened (" + std::string(notOpen) + ")"},
        {"it opens but has no name", kIOReturnSuccess, "it gives no product name"},
    };
    pctest::RecordingOwner log;
    // Messages go to the recording owner from here on. The previous owner is kept and put back
    // before log, a local, is destroyed.
    MessageOwner* before = gApplicationDelegate.exchange(&log);
    for (const Case& c : cases) {
        SimulatedUSBPrinter::Identity identity;
        identity.vendor = 0x10CE;
        identity.productID = 0x000E;
        auto printer = std::make_shared<SimulatedUSBPrinter>(identity);
        const std::string expected =
            "USB printer 10ce:000e at bus 3, address 7 (" + nodes + "/003/007) cannot be used: " + c.reason;
        // The text is made from the interface alone, with no list or USBDevice involved. The node
        // folder is passed in, so the expected path lies under the test's own root.
        RefusingUnit unit(printer->makeDeviceInterface(), c.open);
        EXPECT_EQ(PrinterList::NamelessUnitText(unit, nodes), expected) << c.what;
    }
    // Through the arrival: the line for the unit at /dev/bus/usb, and nothing made.
    PrinterList list(announcer());
    SimulatedUSBPrinter::Identity identity;
    identity.vendor = 0x10CE;
    identity.productID = 0x000E;
    auto printer = std::make_shared<SimulatedUSBPrinter>(identity);
    // A refused open must still yield a device here. Otherwise the arrival would end before the
    // list could say why the unit is unusable.
    std::unique_ptr<USBDevice> device = USBDevice::USBFindInterfaces(
        std::make_unique<RefusingUnit>(printer->makeDeviceInterface(), kIOReturnNotPrivileged));
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(list.DeviceAdded(std::move(device), 2));
    gApplicationDelegate = before;
    EXPECT_TRUE(fAnnounced.added.empty());
    // The whole line is matched, with its closing carriage return and the system's own device
    // folder, which DeviceAdded uses when no other is given.
    EXPECT_TRUE(log.hasError("USB printer 10ce:000e at bus 3, address 7 (/dev/bus/usb/003/007) cannot be used: "
                             "permission denied. Install the print center's udev rules (see README) and plug the "
                             "printer in again.\r"))
        << (log.errors().empty() ? std::string() : log.errors().back());
    // The nameless unit must not also get the usual message for an unknown product, which would
    // show an empty name.
    for (const std::string& line : log.errors())
        EXPECT_EQ(line.find("is NOT Recognized"), std::string::npos) << line;
}

} // namespace
