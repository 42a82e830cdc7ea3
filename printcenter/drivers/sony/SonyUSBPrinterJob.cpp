// The Sony USB driver's side of the job send: how the page and the job's commands travel on USB; the sequence
// itself, which the SCSI driver runs too, is in SonyJobSteps.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/usb/IOUSBLib.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"

#include <algorithm>

using sony::Command;
using sony::Transport;

// The job send

bool SonyUSBPrinter::SendJobPage(sonyjob::JobState& job) {
    // Records which step failed and returns false, so each failure can leave in one statement. The
    // position ends up in the log of SendJobToPrinter: 1 for the mode, 33 for the image command.
    const auto failAt = [&job](int error, int position) {
        job.error = error;
        job.position = position;
        return false;
    };
    sonyModeSelectData mode;
    // The order matters: the printer learns the page size first, then the number of bytes, and
    // only then receives the bytes themselves.
    mode.mode = job.printerTurns ? sony::kModePrinterTurns : sony::kModeNormal;
    mode.width = UInt16(job.width);
    mode.height = UInt16(job.height);
    if (const int result = ModeSelect(&mode); result != 0)
        return failAt(result, 1);
    // Three bytes for each pixel: a page of 1800 by 1200 makes 6,480,000 bytes. The same total is
    // announced and sent, so the two must stay one variable.
    const unsigned long total = job.width * job.height * 3ul;
    if (const int result = SendImageData(nullptr, total); result != 0) {
        SetErrorMessage(fOwner, "SendImageData Failed!");
        return failAt(result, 33);
    }
    unsigned long piece = total;
    if (fUSBSpeed != kUSBDeviceSpeedHigh) {
        SetErrorMessage(fOwner, "SendImageData In Chunks - Slower USB1 Speed Detected!");
        // On a slower connection the page goes out in halves. An odd total leaves one byte over,
        // so 9 bytes travel as 4, 4 and 1. The lower limit of 1 keeps the piece from becoming 0,
        // with which the loop would never advance.
        piece = std::max(1ul, total / 2);
    }
    for (unsigned long sent = 0; sent < total;) {
        const unsigned long n = std::min(piece, total - sent);
        // A failed transfer is recorded with error 0 and position 0, so the caller has to go by
        // the returned false and not by job.error. The cast is needed only because SendOutputData
        // takes a pointer that is not const.
        if (SendOutputData(const_cast<unsigned char*>(job.page) + sent, n) != 0)
            return failAt(0, 0);
        sent += n;
    }
    return true;
}

// Starts from the printer's present mode where it can be read. PrintModeSense is called with null
// for the sake of the raw answer in fAnswer, which PrintModeOf has to read before PrintModeSelect
// overwrites it. If the reading fails, PrintModeOf gets null and the job goes on.
int SonyUSBPrinter::SelectJobPrintMode(const sonyjob::JobPage& job) {
    const bool sensed = PrintModeSense(nullptr) == 0;
    sonyPrintModeSelectData mode = sonyjob::PrintModeOf(job, sensed ? fAnswer : nullptr);
    if (fMaskingThrough) {
        SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit ON \xA5\xA5\xA5");
        // The bit is added with an OR, so the other settings that PrintModeOf placed in byte2
        // survive.
        mode.byte2 |= 0x10;
    } else {
        SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit OFF \xA5\xA5\xA5");
    }
    return PrintModeSelect(&mode);
}

int SonyUSBPrinter::SendJobQuantity(UInt8 quantity) {
    return PrintQuantity(quantity);
}

int SonyUSBPrinter::SendJobPrint() {
    return Print();
}

// Runs the shared job sequence with this driver as the one that carries out its steps. It returns
// 0 on success and -1 for any failure; the error and the position are kept in the local job state
// and reach only the log. A missing image or header also gives -1, before anything is sent.
short SonyUSBPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r START SENDING JOB TO PRINTER \r");
    if (image == nullptr || header == nullptr)
        return -1;
    sonyjob::JobState job;
    // The job state is filled in by reference while the sequence runs, which is why the lines
    // below can report where it stopped.
    if (sonyjob::RunJob(*this, *this, {"SonyUSBPrinter", 0, fOrientation}, image, header, job))
        return 0;
    SetErrorMessage(fOwner, sonyjob::kLogRule);
    SetErrorMessage(fOwner, FormatMessage("Sense Error from SonyUSBPrinter::SendJobToPrinter is: %x", job.error));
    SetErrorMessage(fOwner, FormatMessage("BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: "
                                          "%x\rErrorPosition is: %i\r\r",
                                          job.error, job.position));
    SetErrorMessage(fOwner, "Need To ReTry Job Again!");
    SetErrorMessage(fOwner, sonyjob::kLogRule);
    for (int i = 0; i < 4; ++i)
        SysBeep(1);
    return -1;
}
