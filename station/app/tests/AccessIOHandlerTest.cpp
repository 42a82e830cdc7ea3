// The station's trigger board handler on a simulated board: found or not, the lamps switched active low, the
// input byte read, the errors printed, and the preview's read routine when the board goes away and comes back.
#include "station/app/AccessIOHandler.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/testing/SimulatedTriggerBoard.h"
#include "platform/usb/AccessIO.h"

#include <gtest/gtest.h>

namespace {

class AccessIOHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fBus = std::make_shared<SimulatedUSBBus>();
        // The simulated bus has to be in use before a test plugs in a board or looks for one.
        AccessIO_UseBus(fBus);
        fPrevious = SetPreviewTriggerBoard(&fHandler);
    }
    void TearDown() override {
        // The preview's read routine was given a plain pointer to fHandler, a member of this
        // fixture, so the former board is put back before the fixture is destroyed.
        SetPreviewTriggerBoard(fPrevious);
        AccessIO_UseBus(nullptr);
    }
    std::shared_ptr<SimulatedTriggerBoard> plug(UInt16 product = 0x8001) {
        // Product 0x8020 stands for a counter board here and gets 0 digital-I/O bytes; other
        // products get 4, the number of ports the handler reports below.
        auto board = std::make_shared<SimulatedTriggerBoard>(product, product == 0x8020 ? 0 : 4);
        fBus->plugIn(board);
        pump();
        return board;
    }
    // Gives the main run loop three passes, so that what plugging in or pulling out has queued
    // there is handled before the test goes on.
    static void pump() {
        for (int i = 0; i < 3; ++i)
            cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    }

    std::shared_ptr<SimulatedUSBBus> fBus;
    AccessIOHandler fHandler;
    PreviewTriggerBoard* fPrevious = nullptr;
};

TEST_F(AccessIOHandlerTest, WithoutABoardOrWithACounterBoardNothingIsConnected) {
    EXPECT_FALSE(fHandler.FindDevice());
    EXPECT_FALSE(fHandler.IsConnected());
    plug(0x8020);
    EXPECT_FALSE(fHandler.FindDevice()) << "a board without digital-I/O bytes";
    EXPECT_EQ(fHandler.GetNumberOfCounters(), 5);
    // Starts at 1 so that the 0 expected below shows that a failed read still sets the value.
    UInt8 value = 1;
    EXPECT_EQ(fHandler.ReadInputPort(value), kAccessIOOperationNotSupported);
    EXPECT_EQ(value, 0);
}

TEST_F(AccessIOHandlerTest, LampsSwitchActiveLowAndOnlyWhenTheyChange) {
    auto board = plug();
    ASSERT_TRUE(fHandler.FindDevice());
    EXPECT_EQ(fHandler.GetNumberOfPorts(), 4);
    struct Case {
        UInt8 bit, on;
        UInt8 byteAfter;
        bool writes;
    };
    // The rows build on each other and must keep their order. From 0xFF, lamp 1 on clears bit 1
    // and gives 0xFD, and lamp 0 on gives 0xFC. Bit 9 is 9 modulo 8, so lamp 1 goes off and the
    // byte becomes 0xFE.
    const Case cases[] = {
        {1, 1, 0xFD, true},                      // on: its bit cleared
        {1, 1, 0xFD, false},                     // already on: nothing written
        {0, 1, 0xFC, true},  {9, 0, 0xFE, true}, // the bit is taken modulo 8
        {1, 0, 0xFE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bit) * 10 + c.on);
        const size_t writes = board->writes().size();
        EXPECT_EQ(fHandler.WriteOutputPort(c.bit, c.on), 0);
        EXPECT_EQ(board->byte(0), c.byteAfter);
        EXPECT_EQ(board->writes().size(), writes + (c.writes ? 1 : 0));
    }
    // With one argument the whole byte is written instead of one bit; 0xFF has all bits set, which
    // turns all lamps off.
    EXPECT_EQ(fHandler.WriteOutputPort(UInt8(0xFF)), 0);
    EXPECT_FALSE(board->outputOn(0));
    board->setInput(0, true);
    UInt8 input = 0;
    EXPECT_EQ(fHandler.ReadInputPort(input), 0);
    EXPECT_EQ(input, 0xFE) << "byte 2, the start input on";
}

// Code 0 prints nothing, so the captured text starts with the line for -4. A code without a known
// name is still printed, with empty brackets.
TEST_F(AccessIOHandlerTest, ErrorsArePrintedWithTheirNames) {
    testing::internal::CaptureStdout();
    fHandler.ShowAccessIOError(0);
    fHandler.ShowAccessIOError(-4);
    fHandler.ShowAccessIOError(-128);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "showAccessIOError Error Code = [-4] = [DEVICE_NOT_CONNECTED]\n"
                                                      "showAccessIOError Error Code = [-128] = []\n");
}

TEST_F(AccessIOHandlerTest, ABoardPulledOutIsReportedAndFoundAgain) {
    auto board = plug();
    ASSERT_TRUE(fHandler.FindDevice());
    board->setInput(1, true);
    UInt8 input = 0;
    // The routine is given no handler; it reaches fHandler through the registration in SetUp.
    // Input 1 being on clears bit 1, which turns 0xFF into 0xFD.
    ASSERT_EQ(doReadInputPortLoop(input), 0);
    EXPECT_EQ(input, 0xFD);

    testing::internal::CaptureStdout();
    fBus->pullOut(board);
    pump();
    // The read notices that the board is gone, prints the error and leaves the handler
    // disconnected, so the next read starts with a search.
    EXPECT_EQ(doReadInputPortLoop(input), -99);
    EXPECT_FALSE(fHandler.IsConnected());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DEVICE_NOT_CONNECTED"), std::string::npos);

    // FindDevice is not called here, so the successful read below has to do the search itself.
    // This is a new board with no input on, hence 0xFF.
    auto again = plug();
    EXPECT_EQ(doReadInputPortLoop(input), 0) << "the read routine finds the board again";
    EXPECT_TRUE(fHandler.IsConnected());
    EXPECT_EQ(input, 0xFF);
}

} // namespace
