// The rules the driver frame keeps for every family: whether a page fits the paper and its header, and the main
// thread's half second that bounds the pauses of a readiness question.
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/MainThreadBudget.h"

#include "platform/appkit/NSThread.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Both sides must fit in the same position, and equal sizes fit. A page of 1900x1100 has less area
// than the 1200x1800 paper, yet fails both ways because 1900 exceeds either side.
TEST(DriverRules, APageFitsThePaperAsItLiesOrTurned) {
    struct Case {
        int width, height, paperWidth, paperHeight;
        bool fits;
    };
    for (const Case c : {Case{1200, 1800, 1200, 1800, true}, Case{1800, 1200, 1200, 1800, true},
                         Case{1201, 1800, 1200, 1800, false}, Case{1200, 1801, 1200, 1800, false},
                         Case{1900, 1100, 1200, 1800, false}, Case{0, 0, 0, 0, true}, Case{1, 1, 0, 0, false}})
        EXPECT_EQ(AbstractPrinter::PageFitsPaper(c.width, c.height, c.paperWidth, c.paperHeight), c.fits)
            << c.width << "x" << c.height << " on " << c.paperWidth << "x" << c.paperHeight;
}

TEST(DriverRules, APageFitsItsHeaderOnlyInTheLayoutAskedFor) {
    struct Case {
        const char* what;
        int width, height;
        UInt32 dataType, dataSize, asked;
        bool fits;
    };
    // A page needs width x height x 3 bytes, here 4 x 3 x 3 = 36, and the header may announce more
    // but not less. For 65536 x 65536 the product is far above 0xFFFFFFFF; computed in 32 bits it
    // would wrap to 0 and seem to fit.
    const Case cases[] = {
        {"exactly", 4, 3, kDataTypeRGBInterleaved, 36, kDataTypeRGBInterleaved, true},
        {"room to spare", 4, 3, kDataTypeRGBPlanes, 40, kDataTypeRGBPlanes, true},
        {"one byte short", 4, 3, kDataTypeRGBInterleaved, 35, kDataTypeRGBInterleaved, false},
        {"another layout", 4, 3, kDataTypeRGBPlanes, 36, kDataTypeRGBInterleaved, false},
        {"no width", 0, 3, kDataTypeRGBInterleaved, 36, kDataTypeRGBInterleaved, false},
        {"a negative height", 4, -3, kDataTypeRGBInterleaved, 36, kDataTypeRGBInterleaved, false},
        {"a size beyond 32 bits", 65536, 65536, kDataTypeRGBInterleaved, 0xFFFFFFFFu, kDataTypeRGBInterleaved, false},
    };
    for (const Case& c : cases) {
        // The header starts zeroed, so just the four fields set below can decide the answer.
        tPrintInfoStruct header{};
        header.width = c.width;
        header.height = c.height;
        header.dataType = c.dataType;
        header.dataSize = c.dataSize;
        EXPECT_EQ(AbstractPrinter::PageFitsHeader(header, c.asked), c.fits) << c.what;
    }
}

TEST(DriverRules, TheMainThreadsHalfSecondBoundsPausesAndTransfers) {
    ScopedVirtualClock clock;
    MainThreadBudget budget;
    EXPECT_FALSE(budget.Active());
    EXPECT_EQ(budget.FitPause(600), 600) << "no budget: the pause keeps its length";
    EXPECT_EQ(budget.TransferLimit(), 0.0) << "no budget: the device's own time-out";
    // Start has an effect only on the main thread, so the steps below would prove nothing if the
    // test ran on another one.
    ASSERT_TRUE(cocoa::IsMainThread());
    budget.Start();
    ASSERT_TRUE(budget.Active());
    // A pause longer than the time left is cut to it, while a shorter one such as 10 stays as it
    // is. Asking doesn't use up time.
    EXPECT_EQ(budget.FitPause(600), long(MainThreadBudget::kTicks));
    EXPECT_EQ(budget.FitPause(10), 10);
    EXPECT_FALSE(budget.Spent());
    // The condition never comes true, so the clock advances by the full budget and leaves exactly
    // nothing.
    CurrentClock().sleepTicksUntil(MainThreadBudget::kTicks, [] { return false; });
    EXPECT_TRUE(budget.Spent());
    EXPECT_EQ(budget.FitPause(600), 0);
    EXPECT_GT(budget.TransferLimit(), 0.0) << "a spent budget still bounds the transfer, never leaves it open";
    // Starting again replaces the spent budget. The argument is the transfer limit that remains
    // once the time has run out, as the check after the next sleep shows.
    budget.Start(0.010);
    CurrentClock().sleepTicksUntil(MainThreadBudget::kTicks, [] { return false; });
    EXPECT_DOUBLE_EQ(budget.TransferLimit(), 0.010);
    budget.End();
    EXPECT_FALSE(budget.Active());
    // The budget is ended first, so an active one afterwards could come only from this thread.
    // Joining before the check keeps the two threads from touching it at once.
    std::thread other([&budget] { budget.Start(); });
    other.join();
    EXPECT_FALSE(budget.Active()) << "the printing thread has no budget";
}

} // namespace
