// The simulated printer: what its driver answers for each state of the unit, and that every wait ends within the
// device time-out or at once on the queue's stop request.
#include "printcenter/simulated/SimulatedPrinter.h"

#include "platform/carbon/DateTime.h"
#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class SimulatedPrinterTest : public pctest::PrintCenterWorld {
protected:
    // The base set-up comes first because it points the settings at the test's own folder. The
    // header then describes a valid page, 2 × 2 pixels of 3 bytes, which gives the dataSize of 12;
    // tests spoil single fields of it.
    void SetUp() override {
        PrintCenterWorld::SetUp();
        fUnit = std::make_shared<SimulatedPrinterDevice>("Unit");
        fDriver = std::make_unique<SimulatedPrinter>(fUnit, 1);
        // The driver gets the flag's address, so a test can stop a running send by setting fStop.
        fDriver->SetStopRequest(&fStop);
        fHeader.version = kPrintInfoVersion;
        fHeader.width = 2;
        fHeader.height = 2;
        fHeader.dataType = kDataTypeRGBInterleaved;
        fHeader.dataSize = 12;
        std::strcpy(fHeader.jobName, "job-7");
        for (int i = 0; i < 12; ++i)
            fImage[i] = static_cast<unsigned char>(i);
    }

    // Sends the header as it stands at the call, so a test changes its fields first.
    short send() { return fDriver->SendJobToPrinter(fImage, &fHeader); }

    // Declared first, so the virtual clock is in place before the unit and the driver exist and
    // goes only after them.
    ScopedVirtualClock fClock;
    std::shared_ptr<SimulatedPrinterDevice> fUnit;
    std::unique_ptr<SimulatedPrinter> fDriver;
    std::atomic<bool> fStop{false};
    tPrintInfoStruct fHeader{};
    unsigned char fImage[12];
};

TEST_F(SimulatedPrinterTest, MatchesItsTypeAndPrints) {
    // Nothing in the fixture opens the device explicitly, so building the driver must have done
    // it.
    EXPECT_TRUE(fUnit->isOpen()) << "the driver opened its device";
    EXPECT_EQ(fDriver->MatchPrinterDevice(), 1);
    EXPECT_EQ(fDriver->fDisplayName, "Simulated Unit");
    EXPECT_TRUE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->InitializePrinter(&fHeader), 0);
    EXPECT_EQ(fDriver->InitializePrinter(nullptr), -1);
    EXPECT_EQ(send(), 0);
    const auto pages = fUnit->printedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].label, "job-7");
    EXPECT_EQ(pages[0].byteCount, 12u);
    EXPECT_EQ(pages[0].checksum, SimulatedPrinterDevice::Checksum(fImage, 12));
}

TEST_F(SimulatedPrinterTest, SendsOnlyWhatThePageHolds) {
    fHeader.dataSize = 100; // more than the page needs: only the page's 12 bytes go out
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(fUnit->printedPages().at(0).byteCount, 12u);
    // One byte short of the 12 the page needs, so the driver returns before it reaches the unit.
    fHeader.dataSize = 11; // a header the reader would have refused
    EXPECT_EQ(send(), -1);
    EXPECT_EQ(fDriver->SendJobToPrinter(nullptr, &fHeader), -1);
}

TEST_F(SimulatedPrinterTest, StatesOfTheUnit) {
    // Only one query is answered as busy; the second finds the unit ready and must also clear the
    // old status text.
    fUnit->setBusyForQueries(1);
    EXPECT_FALSE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->fStatusText, "Printer is Busy...");
    EXPECT_TRUE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->fStatusText, "");
    fUnit->setReady(false);
    EXPECT_FALSE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->fStatusText, "Printer is NOT Ready...");
    EXPECT_EQ(fDriver->TestUnitReady(), -1);
    fUnit->setReady(true);
    // One refusal is armed, so the first send fails, the second prints, and the refused count
    // stays at 1.
    fUnit->failNextPages(1);
    EXPECT_EQ(send(), SimulatedPrinter::kPageFailed);
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(fUnit->pagesRefused(), 1);
    // The page itself still succeeds; the busy state shows only in the query after it.
    fUnit->setBusyAfterPrint(1000);
    EXPECT_EQ(send(), 0);
    EXPECT_FALSE(fDriver->CheckIfPrinterFreeAndReady()) << "busy while it finishes the page";
}

// A unit that never answers: the job ends as not printed within the device time-out, and at once on a stop.
TEST_F(SimulatedPrinterTest, AHungUnitEndsTheJobAsNotPrinted) {
    setDefault("deviceTimeOut", 3);
    fUnit->hangFor(-1);
    // Ticks run at 60 a second, so the 3-second time-out must take at least 180 ticks, and the
    // upper bound of 1800 leaves room for polling.
    const UInt32 start = TickCount();
    EXPECT_EQ(send(), SimulatedPrinter::kDeviceTimedOut);
    const UInt32 waited = TickCount() - start;
    EXPECT_GE(waited, 3u * 60);
    EXPECT_LT(waited, 30u * 60) << "bounded by the time-out";
    // The status query is bounded as well, here by the 3-second device time-out, since that is
    // shorter than kStatusTimeOut.
    EXPECT_FALSE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->fStatusText, "Printer does NOT Answer...");
    EXPECT_TRUE(fUnit->printedPages().empty());

    // Long enough that only the stop request can end the next send, which tells
    // kStoppedWhileSending from kDeviceTimedOut.
    setDefault("deviceTimeOut", 100000);
    // Scheduled before the send, because the send does not return until its wait ends.
    fClock->schedule(fClock->ticks() + 60, [this] { fStop = true; }); // the queue asks to stop a second later
    EXPECT_EQ(send(), SimulatedPrinter::kStoppedWhileSending);
    EXPECT_TRUE(fUnit->printedPages().empty());
}

TEST_F(SimulatedPrinterTest, AUnitThatAnswersAgainPrints) {
    fUnit->hangFor(2);
    EXPECT_EQ(send(), 0) << "the hang ends before the time-out";
    EXPECT_EQ(fUnit->printedPages().size(), 1u);
}

TEST_F(SimulatedPrinterTest, AClosedDeviceCannotPrint) {
    // The driver still holds its device, but unit() gives null for a closed one. The header is
    // valid, so the -1 below can come only from the closed device.
    fDriver->fDevice->Close();
    EXPECT_EQ(fDriver->InitializePrinter(&fHeader), -1);
    EXPECT_FALSE(fDriver->CheckIfPrinterFreeAndReady());
    EXPECT_EQ(fDriver->fStatusText, "No Printer Device...");
}

} // namespace
