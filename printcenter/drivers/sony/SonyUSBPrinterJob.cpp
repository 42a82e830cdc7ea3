// The Sony USB driver's job send, one step at a time; the steps the SCSI driver takes too are in SonyJobSteps.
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

SonyUSBPrinter::JobStep SonyUSBPrinter::RunJobStep(JobStep step, JobState& job) {
    tPrintInfoStruct& header = *job.header;
    const auto failAt = [&job](int error, int position) {
        job.error = error;
        job.position = position;
        return JobStep::Failed;
    };
    switch (step) {
    case JobStep::CheckHeader:
        if (const int position = sonyjob::CheckHeader(*this, "SonyUSBPrinter", job); position != 0)
            return failAt(0, position);
        return JobStep::Turn;
    case JobStep::Turn:
        if (const int position = sonyjob::TurnOntoMedium(*this, fOrientation, job); position != 0)
            return failAt(0, position);
        return JobStep::ModeSelect;
    case JobStep::ModeSelect: {
        sonyModeSelectData mode;
        mode.mode = job.printerTurns ? sony::kModePrinterTurns : sony::kModeNormal;
        mode.width = UInt16(job.width);
        mode.height = UInt16(job.height);
        const int result = ModeSelect(&mode);
        return result == 0 ? JobStep::ImageCommand : failAt(result, 1);
    }
    case JobStep::ImageCommand: {
        const int result = SendImageData(nullptr, job.width * job.height * 3ul);
        if (result != 0) {
            SetErrorMessage(fOwner, "SendImageData Failed!");
            return failAt(result, 33);
        }
        return JobStep::ImageData;
    }
    case JobStep::ImageData: {
        const unsigned long total = job.width * job.height * 3ul;
        unsigned long piece = total;
        if (fUSBSpeed != kUSBDeviceSpeedHigh) {
            SetErrorMessage(fOwner, "SendImageData In Chunks - Slower USB1 Speed Detected!");
            piece = std::max(1ul, total / 2);
        }
        for (unsigned long sent = 0; sent < total;) {
            const unsigned long n = std::min(piece, total - sent);
            if (SendOutputData(const_cast<unsigned char*>(job.page) + sent, n) != 0)
                return failAt(0, 0);
            sent += n;
        }
        sonyjob::LogPageSent(*this, job);
        return JobStep::PrintMode;
    }
    case JobStep::PrintMode: {
        const bool sensed = PrintModeSense(nullptr) == 0;
        sonyPrintModeSelectData mode = sonyjob::PrintModeOf(job, sensed ? fAnswer : nullptr);
        if (fMaskingThrough) {
            SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit ON \xA5\xA5\xA5");
            mode.byte2 |= 0x10;
        } else {
            SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit OFF \xA5\xA5\xA5");
        }
        const int result = PrintModeSelect(&mode);
        return result == 0 ? JobStep::Quantity : failAt(result, 5);
    }
    case JobStep::Quantity: {
        const int result = PrintQuantity(sonyjob::QuantityToSend(*this, header));
        return result == 0 ? JobStep::PrintCommand : failAt(result, 6);
    }
    case JobStep::PrintCommand: {
        const int result = Print();
        return result == 0 ? JobStep::WaitForPrint : failAt(result, 7);
    }
    case JobStep::WaitForPrint:
        sonyjob::WaitAfterPrint(*this, job);
        return JobStep::Done;
    case JobStep::Done:
    case JobStep::Failed:
        break;
    }
    return step;
}

short SonyUSBPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r START SENDING JOB TO PRINTER \r");
    if (image == nullptr || header == nullptr)
        return -1;
    JobState job;
    job.image = image;
    job.header = header;
    JobStep step = JobStep::CheckHeader;
    while (step != JobStep::Done && step != JobStep::Failed)
        step = RunJobStep(step, job);
    job.turned = {};
    if (step == JobStep::Done)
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
