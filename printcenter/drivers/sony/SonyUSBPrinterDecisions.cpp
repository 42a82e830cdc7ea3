// The Sony USB driver's decisions as plain functions: what the readiness check and the cutter make of what the
// printer answered.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

namespace sonyusb {

// Maps a cut number to a printer mode. Both 0 and an unknown number such as 3 give off; forced is
// what tells them apart. It is reset on each call, so the caller need not initialise it, and it
// may be null.
eSonyCutMode CutModeFor(short cut, bool* forced) {
    if (forced != nullptr)
        *forced = false;
    switch (cut) {
    case 0:
        return eSonyCutMode_Off;
    case 1:
        return eSonyCutMode_HalfHalf;
    case 2:
        return eSonyCutMode_ThreeQuarters;
    default:
        if (forced != nullptr)
            *forced = true;
        return eSonyCutMode_Off;
    }
}

// The 2 is a cut number for SetCutMode, which turns it into three quarters. Printer types other
// than 6 and 82 get 0 even when a cut is wanted.
short CutterFor(short printerType, bool cutWanted) {
    return (printerType == 6 || printerType == 82) && cutWanted ? 2 : 0;
}

bool ChecksMemoryQueue(bool dualBuffersSetting, bool supportsMultiBuffer) {
    return dualBuffersSetting && supportsMultiBuffer;
}

JobVerdict JudgeJobStatus(const JobStatus& status) {
    JobVerdict verdict;
    // A nonzero ribbon choice requires ribbon 1, and a choice of 0 requires ribbon 2. With choice
    // 0 and ribbon 1 the media is refused, unless checkRibbon is off.
    verdict.mediaValid = !status.checkRibbon || status.ribbon == (status.ribbonChoice != 0 ? 1 : 2);
    // When the queue is checked, a printer that is still printing counts as free as long as its
    // queue has room. Otherwise printing alone makes it busy.
    verdict.free = status.checkMemoryQueue ? !status.queueFull : !status.printing;
    verdict.ready = verdict.mediaValid && verdict.free && status.ready && !status.mechaTrouble;
    return verdict;
}

// The order of the tests decides the answer. A multi-buffer printer with room in its queue is
// Ready even while printing; if it is printing with a full queue, BusyPrinting wins over
// MemoryFull. ResetCutter remains for a printer without multi-buffer support that is ready, not
// printing and has no full queue.
IdleVerdict JudgeIdleStatus(bool ready, bool mechaTrouble, bool queueFull, bool printing, bool supportsMultiBuffer) {
    if (!ready)
        return IdleVerdict::NotReady;
    if (mechaTrouble)
        return IdleVerdict::MechaTrouble;
    if (supportsMultiBuffer && !queueFull)
        return IdleVerdict::Ready;
    if (printing)
        return IdleVerdict::BusyPrinting;
    if (queueFull)
        return IdleVerdict::MemoryFull;
    return IdleVerdict::ResetCutter;
}

} // namespace sonyusb
