// The Sony USB driver's readiness check before each job, and without one.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>

using sony::Command;
using sony::Transport;

namespace {

constexpr const char* kReady = "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady";

} // namespace

// Readiness

bool SonyUSBPrinter::CheckIfMediaMatches(const UInt8* status, bool log) {
    // Without a job there is no wanted media to compare with, so the answer is no match.
    if (fPrintInfo == nullptr)
        return false;
    // Starts as unknown, so a status from which no roll type can be read does not compare as an
    // arbitrary value.
    short found = sony::kRoll_Unknown;
    xupd_CheckRollPaperType(status, &found, log ? 1 : 0);
    // Only the low byte of the job's media type is used, and it is translated first so that both
    // sides of the comparison are in the same numbering.
    const short wanted = TranslateMediaCode(UInt8(sonyjob::WantedMediaType(*fPrintInfo) & 0xFF));
    if (wanted == found)
        return true;
    SetErrorMessage(fOwner, FormatMessage("Unable to Match media sizes!!\rJob wants media type = [%i]\rPrinter has "
                                          "media type = [%i] (if 0 = Ribbon/Media is NOT Installed...)",
                                          int(wanted), int(found)));
    fStatusText = "Unable to Match media sizes!!";
    return false;
}

// Decides whether the printer can take work now. It reads a first status, rules out reported
// errors, then hands over to the check with a job or the one without. When the answer is false,
// fStatusText usually holds the reason for the user.
bool SonyUSBPrinter::CheckIfPrinterFreeAndReady() {
    const std::string prefix = kReady;
    SetErrorMessage(fOwner, prefix);
    // Emptied first, so a reason from an earlier check is not shown for this one. Some refusals,
    // such as a stopped pause, leave it empty.
    fStatusText.clear();
    if (!PauseTicks(9))
        return false;
    const bool checkRibbon = fPrintInfo != nullptr && sonyjob::CheckRibbon(*fPrintInfo) != 0;
    const bool dualBuffers = Preferences::supportDualBuffers();
    SetErrorMessage(fOwner, dualBuffers ? "doCheckForMemoryQueue = true" : "doCheckForMemoryQueue = false");
    if (dualBuffers && !fSupportsMultiBuffer)
        SetErrorMessage(fOwner, "Forcing doCheckForMemoryQueue = false because fSupportsMultiBuffer = false!!!");
    // The preference alone is not enough: without multi-buffer support, the check with a job falls
    // back to waiting until printing has ended.
    const bool checkMemoryQueue = sonyusb::ChecksMemoryQueue(dualBuffers, fSupportsMultiBuffer);
    if (StatusSense() != 0) {
        SetErrorMessage(fOwner, prefix + " => Problem with StatusSense");
        fStatusText = "Problem with StatusSense";
        return false;
    }
    if (upd_CheckIfUSBUpdHasMoreErrors(fStatusCopy, fOwner) != 0) {
        SetErrorMessage(fOwner, "upd_CheckIfUSBUpdHasMoreErrors has errors");
        fStatusText = "upd_CheckIfUSBUpdHasMoreErrors has errors";
        return false;
    }
    return fPrintInfo != nullptr ? CheckWithJob(prefix, checkRibbon, checkMemoryQueue) : CheckWithoutJob(prefix);
}

// Checks the printer against the waiting job: selection, cutter, paper size, media, state and
// remaining prints, in that order. It needs fPrintInfo to be set, which the caller has tested. The
// cutter is set before the final verdict, so a refused job may already have changed it.
bool SonyUSBPrinter::CheckWithJob(const std::string& prefix, bool checkRibbon, bool checkMemoryQueue) {
    tPrintInfoStruct& job = *fPrintInfo;
    const auto statusFailed = [&] {
        SetErrorMessage(fOwner, prefix + " => Problem with StatusSense");
        fStatusText = "Problem with StatusSense";
        return false;
    };
    if (!PauseTicks(6))
        return false;
    // Replaces the status the caller read, so the tests below work on one taken after the pause.
    if (StatusSense() != 0)
        return statusFailed();
    const short type = GetPrinterType();
    if (fSelectionCheck) {
        short selection = 3;
        if (upd_CheckStatusSenseSelectBits(fStatusCopy, &selection)) {
            if (selection == kUsbSelected_Any) {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_Any");
            } else if (selection == kUsbSelected_USB) {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_USB");
            } else {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_Printer");
                SetErrorMessage(fOwner, prefix + " => Please MAKE SURE the Printer is set to PC-Mode and ReBoot...");
                // Type 75 is let through even when the selection bits say the printer is not set
                // for the computer; other types are refused with a message to the user.
                if (type != 75) {
                    fStatusText = "Please MAKE SURE the Printer is set to PC-Mode and ReBoot...";
                    return false;
                }
                SetErrorMessage(fOwner, prefix + " => FORCING to Okay Regardless...");
            }
        }
    }
    const bool cutWanted = sonyjob::CutInHalf(job) != 0;
    const short cutter = sonyusb::CutterFor(type, cutWanted);
    if (type == 6 || type == 82) {
        eSonyCutMode current = eSonyCutMode_Off;
        GetCutMode(current); // read for the log; the job decides
    }
    // Type 82 takes its own route, with 1 or 0 as the cut number and not the value from CutterFor.
    // Only a busy printer or a stop holds the job back here; any other failure to set the cutter
    // lets it continue.
    if (type == 82) {
        short roll = sony::kRoll_Unknown;
        xupd_CheckRollPaperType(fStatusCopy, &roll, 1);
        const int result = SetCutModeIfAllowed(cutWanted ? 1 : 0);
        if (result == kWouldWait || result == kStopped) {
            fStatusText = "Printer is busy: the cutter cannot be set yet";
            return false;
        }
    } else if (!upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
        // Reached only while the printer is not printing. The cutter is set even when no cut is
        // wanted, which switches off a mode left by an earlier job. Its result is not tested. The
        // pause and the new status follow because the checks below must see the printer's state
        // after the change.
        SetCutMode(cutter);
        if (!PauseTicks(30))
            return false;
        if (StatusSense() != 0)
            return statusFailed();
    }
    if (!sonyjob::CheckPaperSize(*this, fStatusCopy, job, type))
        return false;
    if (!CheckIfMediaMatches(fStatusCopy, true))
        return false;
    // These readings all come from the same fStatusCopy, so they describe one moment and cannot
    // contradict each other through a change in between.
    const bool printing = upd_CheckIfUpdIsPrinting(fStatusCopy, 1, fOwner);
    const bool queueFull = upd_CheckIfMemoryQueueFull(type, fStatusCopy, 0);
    const bool mecha = upd_CheckIfMechaTrouble(fStatusCopy, 0);
    const bool ready = upd_CheckIfUpdReady(fStatusCopy, 1, fOwner);
    // 0 matches neither of the two ribbons that JudgeJobStatus accepts, so a type that stays
    // unread fails the media test whenever the ribbon is checked.
    short ribbon = 0;
    if (!upd_CheckRibbonType(fStatusCopy, &ribbon, 0))
        SetErrorMessage(fOwner, " Invalid Ribbon Type");
    if (checkMemoryQueue)
        SetErrorMessage(fOwner, "\rdoCheckForMemoryQueue = TRUE\r");
    // The values are matched to the fields of JobStatus by position. Several neighbours are plain
    // flags, so two of them swapped would still compile and give a wrong verdict.
    const sonyusb::JobVerdict verdict = sonyusb::JudgeJobStatus(
        {printing, queueFull, mecha, ready, checkRibbon, ribbon, sonyjob::RibbonChoice(job), checkMemoryQueue});
    const bool mediaValid = verdict.mediaValid, free = verdict.free;
    bool answer = verdict.ready;
    if (!answer) {
        SetErrorMessage(fOwner, FormatMessage("Printer Status is:%i\rPrinterReady %i\rvalidMedia: %i\ralsoOkay "
                                              "%i\rprinterIsPrinting %i\rFound Mecha Active = %i",
                                              0, int(ready), int(mediaValid), int(free), int(printing), int(mecha)));
        // The printer's own error byte gives the most exact reason and is looked up first. Failing
        // that, the text names the ribbon if the media was wrong, and a busy printer otherwise.
        if (const sony::ReadinessBit* row = sony::ReadinessOf(fStatusCopy[offsetof(sony::StatusBlock, errors)]))
            fStatusText = std::string(row->text);
        else
            fStatusText = !mediaValid ? "Wrong Ribbon Type" : "Printer is Busy Printing";
    }
    SetErrorMessage(fOwner, "Done inside SonyUSBPrinter::CheckIfPrinterFreeAndReady\r");
    if (!answer)
        return false;
    SetErrorMessage(fOwner, "Check If Printer Has Enough Paper Left");
    SetErrorMessage(fOwner, FormatMessage("Print Quantity is: %i", int(job.printQuantity)));
    // Asked only once the printer is otherwise ready. If the question fails or the count cannot be
    // interpreted, the job is not held back: only a known shortage turns the answer to false.
    if (RemainingSense(sony::RemainingSenseLength(Transport::USB)) == 0) {
        const int remaining = sony::RemainingPrints(Transport::USB, fAnswer, fAnswerLength);
        if (remaining >= 0) {
            SetErrorMessage(fOwner, FormatMessage("Paper Remains is: %i", remaining));
            // Never fewer prints than the job asks for: a job the media cannot finish waits for a media change.
            if (!sonyjob::EnoughMediaLeft(remaining, job.printQuantity)) {
                fStatusText = FormatMessage("not enough media: %i left", remaining);
                SetErrorMessage(fOwner, fStatusText);
                answer = false;
            }
        }
    }
    return answer;
}

// Judges the printer from the status that CheckIfPrinterFreeAndReady has just read; nothing is
// asked again before the verdict. Mechanical trouble leaves fStatusText empty, and a printer that
// is not ready gets a text only if its error byte has an entry.
bool SonyUSBPrinter::CheckWithoutJob(const std::string& prefix) {
    SetErrorMessage(fOwner, prefix + " => NO JOB Has Been Set...");
    switch (sonyusb::JudgeIdleStatus(upd_CheckIfUpdReady(fStatusCopy, 1, fOwner),
                                     upd_CheckIfMechaTrouble(fStatusCopy, 0),
                                     upd_CheckIfMemoryQueueFull(GetPrinterType(), fStatusCopy, 0),
                                     upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner), fSupportsMultiBuffer)) {
    case sonyusb::IdleVerdict::NotReady:
        SetErrorMessage(fOwner, "upd_CheckIfUpdReady is false");
        if (const sony::ReadinessBit* row = sony::ReadinessOf(fStatusCopy[offsetof(sony::StatusBlock, errors)]))
            fStatusText = std::string(row->text);
        return false;
    case sonyusb::IdleVerdict::MechaTrouble:
        SetErrorMessage(fOwner, "Printer Has Mechanical Trouble !!!");
        return false;
    case sonyusb::IdleVerdict::Ready:
        return true;
    case sonyusb::IdleVerdict::BusyPrinting:
        SetErrorMessage(fOwner, "Printer is Busy Printing");
        fStatusText = "Printer is Busy Printing";
        return false;
    case sonyusb::IdleVerdict::MemoryFull:
        SetErrorMessage(fOwner, "Printer's Memory is FULL");
        fStatusText = "Printer's Memory is FULL";
        return false;
    case sonyusb::IdleVerdict::ResetCutter:
        break;
    }
    // An idle printer gets its cutter switched off, so the mode of the last job does not carry
    // over. The outcome is not tested: once the verdict is ResetCutter, only a stopped pause makes
    // the answer false.
    SetCutMode(0);
    if (!PauseTicks(30))
        return false;
    // Refreshes fStatusCopy after the cutter change. A failure here does not alter the answer.
    if (StatusSense() == 0) {
        short roll = sony::kRoll_Unknown;
        xupd_CheckRollPaperType(fStatusCopy, &roll, 1);
    }
    return true;
}
