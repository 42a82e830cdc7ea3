// The Sony USB driver's printer initialisation: cutter, colour settings and printable area before a job.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"
#include "printcenter/drivers/sony/SonyStatus.h"

using sony::Command;
using sony::Transport;

// Printer initialisation

int SonyUSBPrinter::ApplyColorSettings(tPrintInfoStruct& header, int& position) {
    // The caller logs position together with the returned error, so each failing path sets it just
    // before returning: 8 for the status, 3 for the first colour sense, 4 for the setting, 20 for
    // the read-back.
    const short type = GetPrinterType();
    // The busy test below reads fStatusCopy, so these two types ask for the status first.
    if (type == 6 || type == 82) {
        if (const int result = StatusSense(); result != 0) {
            position = 8;
            return result;
        }
        // A busy printer is not a failure: 0 lets the job go on with the colours the printer
        // already has.
        if (upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
            SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = true; BUT printer is busy!");
            return 0;
        }
    }
    SonyColorAdjustInfo current;
    if (const int result = ColorAdjustSense(&current); result != 0) {
        position = 3;
        return result;
    }
    SetErrorMessage(fOwner, sonyjob::ColorLine("CURRENT Color Adjust Values:", current));
    const SonyColorAdjustInfo wanted = sonyjob::WantedColors(header);
    SetErrorMessage(fOwner, sonyjob::ColorLine("DESIRED Color Adjust Values:", wanted));
    // All seven values must match before the write is skipped.
    if (current == wanted) {
        SetErrorMessage(fOwner, "NO NEED To Send Color Adjust Data - Printer Has Desired Setting");
        return 0;
    }
    if (const int result = ColorAdjust(wanted.red, wanted.green, wanted.blue, wanted.dark, wanted.light,
                                       wanted.sharpness, wanted.gamma);
        result != 0) {
        position = 4;
        return result;
    }
    // Type 34 leaves before the read-back, so for it the result of ColorAdjust is the last word.
    if (type == 34)
        return 0;
    SonyColorAdjustInfo returned;
    if (const int result = ColorAdjustSense(&returned); result != 0) {
        position = 20;
        return result;
    }
    SetErrorMessage(fOwner, sonyjob::ColorLine("RETURNED Color Adjust Values:", returned));
    // A printer that keeps other values still prints the job: the operator sees the line.
    SetErrorMessage(fOwner, returned == wanted
                                ? "Success in changing the color settings"
                                : "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5 FAILED in changing the color settings "
                                  "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5");
    return 0;
}

// Runs its steps in a fixed order, reserve, pause, cutter, colours, printable area, and stops at
// the first that fails. The result is 0 or -1; the detailed error goes to the log. A null header
// returns before any beep or failure line.
short SonyUSBPrinter::InitializePrinter(tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter");
    if (header == nullptr)
        return -1;
    int error = 0;
    int position = 0;
    // It captures error and position by reference and logs both, so they must be set before the
    // call.
    const auto fail = [&]() -> short {
        for (int i = 0; i < 3; ++i)
            SysBeep(1);
        SetErrorMessage(fOwner, sonyjob::kLogRule);
        SetErrorMessage(fOwner, FormatMessage("Sense Error from SonyUSBPrinter::InitializePrinter is: %x", error));
        SetErrorMessage(fOwner, FormatMessage("BOOBOO - Sense Error = [%i] at position = [%i]; Job is in the Jobs Not "
                                              "Printed Folder...",
                                              error, position));
        SetErrorMessage(fOwner, "Need To ReTry Job Again!");
        SetErrorMessage(fOwner, sonyjob::kLogRule);
        return -1;
    };
    if ((error = ReserveUnit()) != 0) {
        position = 2;
        return fail();
    }
    // Sixty ticks are about one second. A false result is turned into kStopped, since the pause
    // gives no error number of its own.
    if (!PauseTicks(60)) {
        error = kStopped;
        position = 21;
        return fail();
    }
    // Only 0, 1 and 2 pass through; a 3 or a -1 becomes 0. The cut mode is sent in each case, also
    // when it is 0.
    short cut = sonyjob::CutInHalf(*header);
    if (cut == 0) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf = off...");
    } else if (cut == 1 || cut == 2) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf = true...");
    } else {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf FORCED OFF...");
        cut = 0;
    }
    // A cutter the printer did not take would print the job uncut: the job is not printed instead.
    if ((error = SetCutModeIfAllowed(cut)) != 0) {
        position = 9;
        return fail();
    }
    // The result is not kept in error, so a failure here is logged and the job goes on.
    if (StatusSense() != 0)
        SetErrorMessage(fOwner, "\r\r\rStatusSense returned an error\r\r\r");
    if (sonyjob::UseColorSettings(*header)) {
        if ((error = ApplyColorSettings(*header, position)) != 0)
            return fail();
    } else {
        SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = false");
    }
    // Resolution is a copy, so the query below cannot change header->resolution.
    short width = 3000, height = 2400, resolution = header->resolution;
    if ((error = GetCurrentPrintableInfo(width, height, resolution)) != 0) {
        position = 6;
        return fail();
    }
    // Reached only when the query succeeded, so a failed one leaves the header without a new area.
    sonyjob::TakePrintableArea(*this, *header, width, height);
    return 0;
}
