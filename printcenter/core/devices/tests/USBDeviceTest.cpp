// The USB device over the simulated USB printer: opening (and opening again after a failure), the pipes it needs,
// strings and the device id, bounded transfers, and the removal notice.
#include "printcenter/core/devices/USBDevice.h"

#include "platform/testing/SimulatedUSBPrinter.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class USBDeviceTest : public pctest::PrintCenterWorld {
protected:
    std::unique_ptr<USBDevice> make(SimulatedUSBPrinter::Identity identity) {
        // fUnit is always the unit made last. A switch set through it after a second make() no
        // longer affects the earlier device.
        fUnit = std::make_shared<SimulatedUSBPrinter>(std::move(identity));
        // Calls the interface search directly, so no listener is involved and the test owns the
        // device. The answer is null when the unit has no printer interface.
        return USBDevice::USBFindInterfaces(fUnit->makeDeviceInterface());
    }
    static SimulatedUSBPrinter::Identity printer(const std::string& name = "UP-DR150") {
        SimulatedUSBPrinter::Identity identity;
        identity.product = name;
        identity.manufacturer = "Maker";
        identity.serialNumber = "SN 42";
        return identity;
    }
    static std::string openFailure(USBDevice& device) {
        // Turns the outcome into text that a table can compare: empty means that Open succeeded.
        // An exception of another type is not caught here and fails the test.
        try {
            device.Open();
        } catch (const Exception& e) {
            return e.GetExceptionText();
        }
        return {};
    }

    std::shared_ptr<SimulatedUSBPrinter> fUnit;
};

TEST_F(USBDeviceTest, AUnitWithoutAPrinterInterfaceGivesNoDevice) {
    SimulatedUSBPrinter::Identity identity = printer();
    identity.interfaceClass = 8; // mass storage
    EXPECT_EQ(make(identity), nullptr);
}

TEST_F(USBDeviceTest, OpenNeedsBothBulkPipesAndCanBeRetried) {
    struct Case {
        bool out, in;
        const char* failure;
    };
    // The bulk out pipe is checked first, so a unit with neither pipe is reported as lacking that
    // one. The device is still made in every row, because the pipes are looked for only in Open.
    for (const Case& c :
         {Case{true, true, ""}, Case{false, true, "Can't find bulk out endpoint"},
          Case{false, false, "Can't find bulk out endpoint"}, Case{true, false, "Can't find bulk in endpoint"}}) {
        SimulatedUSBPrinter::Identity identity = printer();
        identity.bulkOut = c.out;
        identity.bulkIn = c.in;
        std::unique_ptr<USBDevice> device = make(identity);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(openFailure(*device), c.failure);
        EXPECT_EQ(device->IsOpen(), std::string(c.failure).empty());
    }
    // A failed open leaves the device closed, so the next open succeeds.
    std::unique_ptr<USBDevice> device = make(printer());
    // Only the next open fails, which lets the same device object show both the failure and the
    // successful retry.
    fUnit->failNextOpens(1);
    EXPECT_NE(openFailure(*device), "");
    EXPECT_FALSE(device->IsOpen());
    EXPECT_EQ(openFailure(*device), "");
    EXPECT_TRUE(device->IsOpen());
    EXPECT_NE(device->GetBulkOutEndpoint(), 0);
    EXPECT_NE(device->GetBulkInEndpoint(), 0);
    // An open device refuses a second open before touching the unit.
    EXPECT_EQ(openFailure(*device), "device already open");
    // Three calls to Open leave a count of 1: the simulated failure is not counted, and the call
    // on the open device was refused before it reached the unit.
    EXPECT_EQ(fUnit->openCount(), 1);
}

TEST_F(USBDeviceTest, StringsAndDeviceID) {
    std::unique_ptr<USBDevice> device = make(printer());
    // Nothing in this test calls Open, so the names, the strings and the device id must all be
    // readable from a closed device.
    EXPECT_EQ(device->GetDeviceName(), "UP-DR150");
    EXPECT_EQ(device->GetProduct(), "UP-DR150");
    EXPECT_EQ(device->GetManufacturer(), "Maker");
    EXPECT_EQ(device->GetSerialNumber(), "SN 42");

    struct Case {
        std::string id;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"MFG:Dai Nippon Printing;MDL:DS40;", "MFG:Dai Nippon Printing;MDL:DS40;"},
        {"", std::nullopt},                       // a length of 2: nothing stored
        {"MFG:A\x01\x1F;MDL:B", "MFG:A**;MDL:B"}, // control bytes become "*"
    };
    for (const Case& c : cases) {
        SimulatedUSBPrinter::Identity identity = printer("Photo Printer    ");
        identity.deviceID = c.id;
        std::unique_ptr<USBDevice> unit = make(identity);
        // The marker tells "nothing stored" from "an empty string stored": GetDeviceID must leave
        // the string as it was when the printer has no id.
        std::string stored = "untouched";
        unit->GetDeviceID(&stored);
        EXPECT_EQ(stored, c.stored.value_or("untouched")) << c.id;
    }
    SimulatedUSBPrinter::Identity identity = printer();
    identity.deviceID = "MFG:X;";
    std::unique_ptr<USBDevice> failing = make(identity);
    // Set after make(), because that call replaces fUnit, and the failure has to be set on the
    // unit behind this device.
    fUnit->failDeviceIDRequest(true);
    std::string stored;
    EXPECT_THROW(failing->GetDeviceID(&stored), IOKitError);
}

TEST_F(USBDeviceTest, TransfersMoveBytesAndFailWithTheUnit) {
    std::unique_ptr<USBDevice> device = make(printer());
    device->Open();
    unsigned char data[] = {0x1B, 'P', 0, 1, 2, 3};
    device->WriteBulkOut(data, sizeof data);
    EXPECT_EQ(fUnit->written(), std::vector<UInt8>(data, data + sizeof data));
    fUnit->queueReply({9, 8, 7});
    unsigned char reply[8] = {};
    // A read takes only what it asks for: 9 and 8 come now and the 7 stays queued for the next
    // read.
    EXPECT_EQ(device->ReadBulkIn(reply, 2), 2u);
    EXPECT_EQ(device->ReadBulkIn(reply + 2, 8), 1u);
    EXPECT_EQ(reply[0], 9);
    EXPECT_EQ(reply[2], 7);

    // A stall fails the write until the pipe is cleared.
    fUnit->stallNextWrite();
    EXPECT_THROW(device->WriteBulkOut(data, sizeof data), IOKitError);
    // The stall outlasts the failed write in this test's sequence, so the pipes are cleared before
    // the one-byte write shows that the device is usable again.
    device->ClearPipeStalls();
    device->WriteBulkOut(data, 1);

    // A short answer is a failed transfer, never a sent one.
    fUnit->acceptShortWrites(2);
    EXPECT_THROW(device->WriteBulkOut(data, sizeof data), IOKitError);
    fUnit->acceptShortWrites(0);

    // A unit that vanishes mid-write fails it with no device.
    fUnit->vanishAfterBytes(3);
    try {
        device->WriteBulkOut(data, sizeof data);
        // Without this line a write that wrongly succeeds would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "the write went through";
    } catch (const IOKitError& e) {
        EXPECT_EQ(e.GetExceptionNumber(), kIOReturnNoDevice);
    }
}

// A unit that never answers: a transfer ends at the device time-out, and at once on the stop request.
TEST_F(USBDeviceTest, TransfersEndAtTheTimeOutAndOnStop) {
    // A small time-out keeps the test short. The ten-second limit below is deliberately loose, so
    // that a slow machine does not fail it.
    setDefault("deviceTimeOut", 1);
    std::unique_ptr<USBDevice> device = make(printer());
    device->Open();
    std::atomic<bool> stop{false};
    device->SetStopRequest(&stop);
    unsigned char data[4] = {};
    fUnit->hangTransfers(1);
    auto start = std::chrono::steady_clock::now();
    try {
        device->WriteBulkOut(data, sizeof data);
        ADD_FAILURE() << "the write went through";
    } catch (const IOKitError& e) {
        EXPECT_EQ(e.GetExceptionNumber(), kIOReturnTimeout);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // With the time-out this high, only the stop request can end the read within the ten-second
    // limit.
    setDefault("deviceTimeOut", 600);
    fUnit->hangTransfers(1);
    // The read blocks the test's own thread, so the stop has to come from another one, and the
    // flag is atomic because both threads use it. The delay gives the read time to start.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    start = std::chrono::steady_clock::now();
    try {
        device->ReadBulkIn(data, sizeof data);
        ADD_FAILURE() << "the read went through";
    } catch (const IOKitError& e) {
        EXPECT_EQ(e.GetExceptionNumber(), kIOReturnAborted);
    }
    // The thread must be joined before its object is destroyed, or the program is terminated; it
    // also still refers to the local flag.
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(USBDeviceTest, ARemovalReachesTheListenerOnce) {
    std::vector<AbstractDevice*> removed;
    // The arrival callback can stay empty because make() does not report devices to the listener.
    USBDevice::SetListener({{}, [&removed](AbstractDevice* d) { removed.push_back(d); }});
    std::unique_ptr<USBDevice> device = make(printer());
    // A notice names the unit by its registry id and not by a device pointer. The device
    // registered itself under this id when it was made.
    const UInt64 id = fUnit->registryEntryID();
    USBDevice::USBDeviceNotification(id, 0xE0000130u); // another interest message
    EXPECT_TRUE(removed.empty());
    USBDevice::USBDeviceNotification(id, kIOMessageServiceIsTerminated);
    // The first notice used up the registration, so this repeat finds nothing to report. A second
    // report could reach the list after the device was freed.
    USBDevice::USBDeviceNotification(id, kIOMessageServiceIsTerminated);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], device.get());
    // The lambda refers to the local vector, so the listener is removed before the test returns.
    USBDevice::SetListener({});
}

} // namespace
