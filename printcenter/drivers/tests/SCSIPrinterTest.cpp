// The SCSI driver base: its wait between polls.
#include "printcenter/drivers/SCSIPrinter.h"

#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The driver base alone, for its wait.
class BarePrinter : public SCSIPrinter {
public:
    using SCSIPrinter::SCSIPrinter;
    // These stubs only give fixed answers, 0 or true; the test below calls none of them itself,
    // just the wait inherited from the base.
    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    short SendJobToPrinter(unsigned char*, tPrintInfoStruct*) override { return 0; }
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    bool CheckIfPrinterFreeAndReady() override { return true; }
    short MatchPrinterDevice() override { return 0; }
    std::string GetPrinterInfo() override { return {}; }
    short UploadFirmware() override { return 0; }
};

class SCSIDeviceTest : public pctest::PrintCenterWorld {};

TEST_F(SCSIDeviceTest, ThePollWaitCountsTicksAndEndsOnStop) {
    // Installed before any tick is read, so a wait of 600 ticks moves this clock instead of
    // holding up the test.
    ScopedVirtualClock clock;
    BarePrinter printer("DS 8650", nullptr);
    struct Case {
        long ticks;
        UInt64 waited;
    };
    // A count of zero or below still waits 60 ticks, so 0 and -5 both advance the clock by 60,
    // while 600 is taken as given.
    for (const Case c : {Case{0, 60}, Case{-5, 60}, Case{600, 600}}) {
        const UInt64 start = CurrentClock().ticks();
        EXPECT_EQ(printer.DoPollEventWithTimeout(c.ticks), 0);
        EXPECT_EQ(CurrentClock().ticks() - start, c.waited) << c.ticks;
    }
    // Already raised when the wait begins; the cases above ran with no stop request set, so they
    // waited in full.
    std::atomic<bool> stop{true};
    printer.SetStopRequest(&stop);
    const UInt64 start = CurrentClock().ticks();
    printer.DoPollEventWithTimeout(600);
    // Exact equality: with the stop raised, not even one tick of the 600 may pass.
    EXPECT_EQ(CurrentClock().ticks(), start);
}

} // namespace
