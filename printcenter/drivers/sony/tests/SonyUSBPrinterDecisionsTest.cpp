// The Sony USB driver's decisions, as tables: the cutter settings, whether the memory queue decides, and what the
// readiness check makes of the printer's status with a job and without one.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include <gtest/gtest.h>

namespace {

using sonyusb::IdleVerdict;

// Job cuts 0, 1 and 2 select off, half-half and three-quarters. A value outside that range, here 3
// and -1, becomes off with the forced flag raised, so a caller can tell a wanted "no cut" from one
// put in place of an unknown value.
TEST(SonyUSBDecisions, CutModeForTheJobsCut) {
    struct Case {
        short cut;
        eSonyCutMode mode;
        bool forced;
    };
    for (const Case c : {Case{0, eSonyCutMode_Off, false}, Case{1, eSonyCutMode_HalfHalf, false},
                         Case{2, eSonyCutMode_ThreeQuarters, false}, Case{3, eSonyCutMode_Off, true},
                         Case{-1, eSonyCutMode_Off, true}}) {
        // The flag starts as the opposite of the expected answer, so a CutModeFor that left it
        // unwritten would fail in the forced and the unforced rows alike.
        bool forced = !c.forced;
        EXPECT_EQ(sonyusb::CutModeFor(c.cut, &forced), c.mode) << c.cut;
        EXPECT_EQ(forced, c.forced) << c.cut;
    }
}

// Types 6 and 82 (the UP-DR150 and UP-DR200) answer cutter setting 2 when a cut is wanted and 0
// when it is not. The other types tested answer 0 even when a cut is wanted.
TEST(SonyUSBDecisions, OnlyTheCuttingModelsAskForACut) {
    struct Case {
        short type;
        bool wanted;
        short cutter;
    };
    for (const Case c : {Case{6, true, 2}, Case{6, false, 0}, Case{82, true, 2}, Case{82, false, 0}, Case{34, true, 0},
                         Case{75, true, 0}, Case{0, true, 0}})
        EXPECT_EQ(sonyusb::CutterFor(c.type, c.wanted), c.cutter) << c.type << " " << c.wanted;
}

// The whole truth table: one missing buffer flag is enough to take the decision away from the
// memory queue.
TEST(SonyUSBDecisions, TheMemoryQueueDecidesOnlyWithBothBuffers) {
    EXPECT_TRUE(sonyusb::ChecksMemoryQueue(true, true));
    EXPECT_FALSE(sonyusb::ChecksMemoryQueue(true, false));
    EXPECT_FALSE(sonyusb::ChecksMemoryQueue(false, true));
    EXPECT_FALSE(sonyusb::ChecksMemoryQueue(false, false));
}

// Each row changes one or two inputs from the idle printer to show which verdict field they move.
// In these rows ready holds exactly when the media is valid, the printer is free, it reports ready
// and there is no mechanical trouble.
TEST(SonyUSBDecisions, JobStatus) {
    struct Case {
        const char* what;
        sonyusb::JobStatus status;
        bool mediaValid, free, ready;
    };
    // printing, queueFull, mechaTrouble, ready, checkRibbon, ribbon, ribbonChoice, checkMemoryQueue
    const Case cases[] = {
        {"idle and ready", {false, false, false, true, false, 0, 0, false}, true, true, true},
        {"printing", {true, false, false, true, false, 0, 0, false}, true, false, false},
        {"printing with room in the queue", {true, false, false, true, false, 0, 0, true}, true, true, true},
        {"queue full", {false, true, false, true, false, 0, 0, true}, true, false, false},
        {"queue full counts only with the queue", {false, true, false, true, false, 0, 0, false}, true, true, true},
        {"mecha trouble", {false, false, true, true, false, 0, 0, false}, true, true, false},
        {"not ready", {false, false, false, false, false, 0, 0, false}, true, true, false},
        {"colour ribbon for a colour job", {false, false, false, true, true, 1, 1, false}, true, true, true},
        {"grey ribbon for a colour job", {false, false, false, true, true, 2, 1, false}, false, true, false},
        {"grey ribbon for a grey job", {false, false, false, true, true, 2, 0, false}, true, true, true},
        {"unknown ribbon", {false, false, false, true, true, 0, 0, false}, false, true, false},
        {"the ribbon unchecked", {false, false, false, true, false, 2, 1, false}, true, true, true},
    };
    // Two rules show in pairs of rows. With the queue check on, a printing printer is still free
    // and a full queue blocks it; with the check off it is the reverse. With the ribbon check on,
    // choice 1 wants ribbon 1 and choice 0 wants ribbon 2, so ribbon 0 fails.
    for (const Case& c : cases) {
        const sonyusb::JobVerdict verdict = sonyusb::JudgeJobStatus(c.status);
        EXPECT_EQ(verdict.mediaValid, c.mediaValid) << c.what;
        EXPECT_EQ(verdict.free, c.free) << c.what;
        EXPECT_EQ(verdict.ready, c.ready) << c.what;
    }
}

// The rows fix the order of the tests: not ready wins over everything else, then mechanical
// trouble. With several buffers, printing alone is still Ready, and printing with a full queue is
// busy.
TEST(SonyUSBDecisions, IdleStatus) {
    struct Case {
        bool ready, mecha, queueFull, printing, multiBuffer;
        IdleVerdict verdict;
    };
    // The last row is the quiet printer without several buffers, which gets ResetCutter where a
    // multi-buffer printer gets Ready. A full queue with nothing printing is MemoryFull, not
    // BusyPrinting.
    for (const Case c : {
             Case{false, false, false, false, true, IdleVerdict::NotReady},
             Case{false, true, true, true, true, IdleVerdict::NotReady},
             Case{true, true, false, false, true, IdleVerdict::MechaTrouble},
             Case{true, false, false, false, true, IdleVerdict::Ready},
             Case{true, false, false, true, true, IdleVerdict::Ready},
             Case{true, false, true, true, true, IdleVerdict::BusyPrinting},
             Case{true, false, false, true, false, IdleVerdict::BusyPrinting},
             Case{true, false, true, false, true, IdleVerdict::MemoryFull},
             Case{true, false, false, false, false, IdleVerdict::ResetCutter},
         })
        EXPECT_EQ(sonyusb::JudgeIdleStatus(c.ready, c.mecha, c.queueFull, c.printing, c.multiBuffer), c.verdict)
            << c.ready << c.mecha << c.queueFull << c.printing << c.multiBuffer;
}

// A quantity of zero or less counts as one copy: 1 left for quantity 0 is enough, while 0 left for
// quantity 0 or -3 is not. Having exactly the wanted number left is enough.
TEST(SonyJobSteps, EnoughMediaLeft) {
    struct Case {
        int remaining, quantity;
        bool enough;
    };
    for (const Case c : {Case{5, 5, true}, Case{4, 5, false}, Case{1, 0, true}, Case{0, 0, false}, Case{0, -3, false},
                         Case{10, 1, true}})
        EXPECT_EQ(sonyjob::EnoughMediaLeft(c.remaining, c.quantity), c.enough) << c.remaining << " " << c.quantity;
}

} // namespace
