// The demonstration's command line, and the simulated printers it announces to the application delegate.
#include "printcenter/demo/SimulatedPrinters.h"

#include "platform/appkit/NSThread.h"
#include "platform/testing/SimulatedPrinterDevice.h"
#include "platform/testing/SteppedClock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

// Checks the argument reader and the announcement separately. The first tests pass argument lists
// straight to SimulatedPrintersFromArguments and compare the setup or the exact error text. The
// last one fills in a setup by hand, announces it to a real delegate and follows it through to the
// queues, the open units, the time a page takes and the journal line, on a stepped clock so that
// print time can be counted in ticks.
TEST(SimulatedPrinterArguments, DefaultsAndEveryOption) {
    std::string error;
    const std::optional<SimulatedPrinterSetup> none = SimulatedPrintersFromArguments({}, error);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->count, 2);
    EXPECT_EQ(none->printerType, 1);
    EXPECT_EQ(none->printSeconds, 0.5);
    EXPECT_TRUE(none->journal.empty());
    EXPECT_EQ(none->clockScale, 1.0);

    const std::optional<SimulatedPrinterSetup> all =
        SimulatedPrintersFromArguments({"--printers", "16", "--printer-type", "21", "--print-seconds", "1.5",
                                        "--journal", "/tmp/journal.txt", "--clock-scale", "40"},
                                       error);
    ASSERT_TRUE(all.has_value()) << error;
    EXPECT_EQ(all->count, 16);
    EXPECT_EQ(all->printerType, 21);
    EXPECT_EQ(all->printSeconds, 1.5);
    EXPECT_EQ(all->journal, "/tmp/journal.txt");
    EXPECT_EQ(all->clockScale, 40.0);
}

TEST(SimulatedPrinterArguments, AWrongArgumentIsRefusedByName) {
    struct Case {
        Arguments arguments;
        const char* error;
    };
    // The numbers sit just outside their ranges where there is an edge: 0 and 17 around 1 to 16,
    // -1 and 32768 around 0 to 32767. The others are text that parses only in part, is not finite
    // or is empty, then options without a value and unknown names.
    const Case cases[] = {
        {{"--printers", "0"}, "bad value for --printers: \"0\""},
        {{"--printers", "17"}, "bad value for --printers: \"17\""},
        {{"--printers", "2.5"}, "bad value for --printers: \"2.5\""},
        {{"--printers", "two"}, "bad value for --printers: \"two\""},
        {{"--printers", "2x"}, "bad value for --printers: \"2x\""},
        {{"--printer-type", "-1"}, "bad value for --printer-type: \"-1\""},
        {{"--printer-type", "32768"}, "bad value for --printer-type: \"32768\""},
        {{"--print-seconds", "-0.5"}, "bad value for --print-seconds: \"-0.5\""},
        {{"--print-seconds", "nan"}, "bad value for --print-seconds: \"nan\""},
        {{"--print-seconds", ""}, "bad value for --print-seconds: \"\""},
        {{"--journal", ""}, "bad value for --journal: \"\""},
        {{"--clock-scale", "0"}, "bad value for --clock-scale: \"0\""},
        {{"--clock-scale", "inf"}, "bad value for --clock-scale: \"inf\""},
        {{"--printers"}, "--printers needs a value"},
        {{"--printers", "2", "--journal"}, "--journal needs a value"},
        {{"--speed", "2"}, "unknown argument \"--speed\""},
        {{"2"}, "unknown argument \"2\""},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(SimulatedPrintersFromArguments(c.arguments, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The clock is a member of the fixture, so it is in place before the test body runs and outlives
// the delegate made there.
class AnnouncedPrinters : public pctest::PrintCenterWorld {
protected:
    ScopedSteppedClock fClock;
};

TEST_F(AnnouncedPrinters, EachUnitGetsAQueueOfTheTypeWithItsPrintTimeAndJournal) {
    makeJobFolders();
    SimulatedPrinterSetup setup;
    // These values differ from the defaults (2 printers, type 1, half a second), so a setup that
    // was ignored would fail the checks below.
    setup.count = 3;
    setup.printerType = 21;
    setup.printSeconds = 2;
    setup.journal = fRoot / "journal.txt";
    {
        // The delegate lives in an inner block, so it is gone before the wait for its threads at
        // the end.
        MyApplicationDelegate delegate(nullptr);
        const std::vector<std::shared_ptr<SimulatedPrinterDevice>> units = AnnounceSimulatedPrinters(delegate, setup);
        ASSERT_EQ(units.size(), 3u);
        const auto& queues = delegate.getPrinterQueueList();
        ASSERT_EQ(queues.size(), 3u);
        // The same index is used for queue and unit, which also checks that the queues stand in
        // the order of announcement.
        for (std::size_t i = 0; i < queues.size(); ++i) {
            EXPECT_EQ(queues[i]->getPrinterName(), "Simulated Printer " + std::to_string(i + 1));
            EXPECT_EQ(queues[i]->getPrinterID(), 21);
            EXPECT_TRUE(units[i]->isOpen());
        }
        const UInt8 page[3] = {1, 2, 3};
        const UInt64 start = fClock->ticks();
        EXPECT_EQ(units[1]->printPage("page", page, 3, 10, {}), SimulatedPrinterDevice::PrintResult::Printed);
        // Two seconds at 60 ticks a second are 120 ticks; the default half second would give 30.
        EXPECT_EQ(fClock->ticks() - start, 120u) << "two seconds a page";
        // The whole file is compared, so a line from another unit or a second line for this page
        // would fail too.
        EXPECT_EQ(pctest::ReadFile(setup.journal),
                  "Simulated Printer 2\tpage\t3\t" + std::to_string(SimulatedPrinterDevice::Checksum(page, 3)) + "\n");
    }
    EXPECT_TRUE(cocoa::WaitForDetachedThreads(10)) << "the printing threads end with the delegate";
}

} // namespace
