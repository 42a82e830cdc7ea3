// The digital-I/O board layer against simulated boards on a simulated bus: which boards an enumeration takes and in
// what order, the requests a transfer puts on the default pipe, and a board pulled out and plugged in again.
#include "platform/usb/AccessIO.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/testing/SimulatedTriggerBoard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a bus of its own. The layer's functions are free functions that keep the bus
// between calls, so it is set before and taken away after each test.
class AccessIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        fBus = std::make_shared<SimulatedUSBBus>();
        AccessIO_UseBus(fBus);
    }
    void TearDown() override { AccessIO_UseBus(nullptr); }

    // Returns after the run loop has been pumped, so that the board's arrival has been delivered
    // before the test goes on.
    std::shared_ptr<SimulatedTriggerBoard> plug(UInt16 product, UInt8 bytes = 4) {
        auto board = std::make_shared<SimulatedTriggerBoard>(product, bytes);
        fBus->plugIn(board);
        pump();
        return board;
    }
    // The bus's reports arrive on the main run loop.
    static void pump() {
        for (int i = 0; i < 3; ++i)
            cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    }
    // The expectation sits in here, so a failing query shows up even if the caller compares only
    // the name.
    static std::string nameOf(SInt8 device) {
        char name[32] = {};
        EXPECT_EQ(AccessIO_queryDeviceInfo(device, nullptr, sizeof name, name, nullptr, nullptr), 0);
        return name;
    }

    std::shared_ptr<SimulatedUSBBus> fBus;
};

// The boards are plugged in as 0x8016, 0x8020, 0x8001 but expected as 0x8001, 0x8020, 0x8016. That
// is neither the order of arrival nor that of the ids, so it must come from the layer's own order
// of models.
TEST_F(AccessIOTest, BoardsAreTakenModelByModelWithTheirBytesAndCounters) {
    // Must come before the first plug.
    EXPECT_EQ(AccessIO_queryDevices(), 0) << "the bus is watched from the first enumeration";
    plug(0x8016);
    plug(0x8020);
    plug(0x8001);
    SimulatedUSBPrinter::Identity printer;
    printer.product = "a printer";
    printer.vendor = 0x04a9;
    // The same product id as a real board, so that the vendor alone can keep this unit out.
    printer.productID = 0x8001;
    auto other = std::make_shared<SimulatedUSBPrinter>(printer);
    fBus->plugIn(other);
    pump();
    ASSERT_EQ(AccessIO_queryDevices(), 3) << "another vendor's unit is not a board";
    struct Expected {
        const char* name;
        UInt16 product;
        SInt8 bytes, counters;
    };
    const Expected expected[] = {
        {"USB-DIO-32", 0x8001, 4, 3}, {"USB-CTR-15", 0x8020, 0, 5}, {"USB-RO-8", 0x8016, 4, 0}};
    for (SInt8 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        UInt16 product = 0;
        // Starts at -1 because 0 is an expected answer for both: an output left unwritten would
        // otherwise pass.
        SInt8 bytes = -1, counters = -1;
        EXPECT_EQ(AccessIO_queryDeviceInfo(i, &product, 0, nullptr, &bytes, &counters), 0);
        EXPECT_EQ(product, expected[i].product);
        EXPECT_EQ(bytes, expected[i].bytes);
        EXPECT_EQ(counters, expected[i].counters);
        EXPECT_EQ(nameOf(i), expected[i].name);
    }
    // Room for five characters: four of the name and the terminating zero.
    char shortName[5] = {};
    AccessIO_queryDeviceInfo(0, nullptr, sizeof shortName, shortName, nullptr, nullptr);
    EXPECT_STREQ(shortName, "USB-") << "the name is cut to the room given";
    EXPECT_EQ(AccessIO_queryDeviceInfo(3, nullptr, 0, nullptr, nullptr, nullptr), kAccessIOInvalidDeviceIndex);
    EXPECT_EQ(AccessIO_queryDeviceInfo(-1, nullptr, 0, nullptr, nullptr, nullptr), kAccessIOInvalidDeviceIndex);

    UInt8 data[4] = {};
    // Index 1 is the counter board, USB-CTR-15.
    EXPECT_EQ(AccessIO_DIO_ReadAll(1, data), kAccessIOOperationNotSupported) << "a counter board has no I/O bytes";
    UInt8 value = 0;
    // Four bytes have the indexes 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(AccessIO_DIO_Read8(0, 4, &value), kAccessIOInvalidByteIndex);
    EXPECT_EQ(AccessIO_DIO_Write8(2, 4, &value), kAccessIOInvalidByteIndex);
}

TEST_F(AccessIOTest, TransfersMoveTheBoardsBytesAndReportAFailedRequest) {
    auto board = plug(0x8001);
    ASSERT_EQ(AccessIO_queryDevices(), 1);
    board->setByte(2, 0x5A);
    UInt8 all[4] = {};
    ASSERT_EQ(AccessIO_DIO_ReadAll(0, all), 0);
    // A byte that was not set reads 0xFF on the simulated board.
    EXPECT_EQ(all[0], 0xFF);
    EXPECT_EQ(all[2], 0x5A);
    // Byte 2 is written as 0x00 although the board holds 0x5A there; the one-byte write below
    // depends on that difference.
    const UInt8 written[4] = {0x12, 0x34, 0x00, 0x78};
    ASSERT_EQ(AccessIO_DIO_WriteAll(0, written), 0);
    EXPECT_EQ(board->writes().back(), (std::vector<UInt8>{0x12, 0x34, 0x00, 0x78}));
    EXPECT_EQ(board->byte(1), 0x34);

    // One byte: the others are written back as they were read.
    const UInt8 lamp = 0xFD;
    ASSERT_EQ(AccessIO_DIO_Write8(0, 0, &lamp), 0);
    // Byte 0 is the new value. Byte 2 goes out as 0x5A, which the board reads back, and not as the
    // 0x00 last written, which proves that the other bytes come from a fresh read.
    EXPECT_EQ(board->writes().back(), (std::vector<UInt8>{0xFD, 0x34, 0x5A, 0x78}));
    UInt8 input = 0;
    ASSERT_EQ(AccessIO_DIO_Read8(0, 2, &input), 0);
    EXPECT_EQ(input, 0x5A);

    board->failNextRequests(1);
    EXPECT_EQ(AccessIO_DIO_Read8(0, 2, &input), kAccessIORequestFailed);
    // Write8 reads before it writes, so the single failure hits the read; the unchanged count of
    // writes shows that it stopped there.
    board->failNextRequests(1);
    const size_t writes = board->writes().size();
    EXPECT_EQ(AccessIO_DIO_Write8(0, 0, &lamp), kAccessIORequestFailed) << "a failed read writes nothing";
    EXPECT_EQ(board->writes().size(), writes);
}

// Follows one index through the stages of a removal: the request fails, the report makes the board
// not connected, and the next enumeration drops it, after which the index itself is invalid.
TEST_F(AccessIOTest, ABoardPulledOutIsNotConnectedUntilItIsFoundAgain) {
    auto board = plug(0x8014);
    ASSERT_EQ(AccessIO_queryDevices(), 1);
    // No pump here on purpose: the layer still takes the board as present, and just the request on
    // the bus fails.
    fBus->pullOut(board);
    UInt8 value = 0;
    EXPECT_EQ(AccessIO_DIO_Read8(0, 2, &value), kAccessIORequestFailed) << "before the bus reported it";
    pump();
    EXPECT_EQ(AccessIO_DIO_Read8(0, 2, &value), kAccessIODeviceNotConnected);
    EXPECT_EQ(AccessIO_queryDeviceInfo(0, nullptr, 0, nullptr, nullptr, nullptr), kAccessIODeviceNotConnected);
    EXPECT_EQ(AccessIO_queryDevices(), 0);
    EXPECT_EQ(AccessIO_DIO_Read8(0, 2, &value), kAccessIOInvalidDeviceIndex);

    auto again = plug(0x8014);
    ASSERT_EQ(AccessIO_queryDevices(), 1);
    // Input 1 is bit 1 of byte 2, and an input that is on clears its bit: 0xFF without 0x02 is
    // 0xFD.
    again->setInput(1, true);
    ASSERT_EQ(AccessIO_DIO_Read8(0, 2, &value), 0);
    EXPECT_EQ(value, 0xFD) << "an input that is on reads 0";
}

// Plugs in one board more than the table holds: the indexes 0 to 30 are valid, and 31 is refused
// like any index past the end.
TEST_F(AccessIOTest, TheTableStopsAtThirtyOneBoards) {
    for (int i = 0; i < 32; ++i)
        fBus->plugIn(std::make_shared<SimulatedTriggerBoard>(0x8015, 4));
    pump();
    EXPECT_EQ(AccessIO_queryDevices(), kAccessIOMaxDevices);
    EXPECT_EQ(AccessIO_queryDeviceInfo(30, nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(AccessIO_queryDeviceInfo(31, nullptr, 0, nullptr, nullptr, nullptr), kAccessIOInvalidDeviceIndex);
}

// A code without a name, and 0 for success, give an empty string rather than a null pointer, which
// EXPECT_STREQ would tell apart.
TEST(AccessIOErrorNames, AreTheDriversNames) {
    EXPECT_STREQ(AccessIOErrorName(-4), "DEVICE_NOT_CONNECTED");
    EXPECT_STREQ(AccessIOErrorName(-9), "INVALID_BIT_INDEX");
    EXPECT_STREQ(AccessIOErrorName(-128), "");
    EXPECT_STREQ(AccessIOErrorName(0), "");
}

} // namespace
