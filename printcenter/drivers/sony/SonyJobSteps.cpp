// The job steps the Sony USB and SCSI drivers share.
#include "printcenter/drivers/sony/SonyJobSteps.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// For example 200 comes back as 127 and -300 as -128, while 40 passes unchanged.
SInt16 ColorValue(SInt32 value) {
    // A value travels as one signed byte: one out of that range is held at its end rather than wrapped round.
    return SInt16(std::clamp<SInt32>(value, -128, 127));
}

} // namespace

namespace sonyjob {

SonyColorAdjustInfo WantedColors(const tPrintInfoStruct& h) {
    // The index is the only link between a slot and its colour value, so this order has to stay
    // the one in which the header's slots are filled.
    const auto& s = h.colorAdjustInfo.slots;
    SonyColorAdjustInfo v;
    v.red = ColorValue(s[0].value);
    v.green = ColorValue(s[1].value);
    v.blue = ColorValue(s[2].value);
    v.dark = ColorValue(s[3].value);
    v.light = ColorValue(s[4].value);
    v.sharpness = ColorValue(s[5].value);
    v.gamma = ColorValue(s[6].value);
    return v;
}

std::string ColorLine(const char* title, const SonyColorAdjustInfo& v) {
    return FormatMessage("%s\rred = %i\rgreen = %i\rblue = %i\rdark = %i\rlight = %i\rsharpness = %i\rgamma = %i",
                         title, int(v.red), int(v.green), int(v.blue), int(v.dark), int(v.light), int(v.sharpness),
                         int(v.gamma));
}

bool PageFitsHeader(const tPrintInfoStruct& h) {
    return AbstractPrinter::PageFitsHeader(h, kDataTypeRGBInterleaved);
}

// Three sources are laid over one another, the later one winning: fixed defaults, then the block
// read back from the printer, then the job's own choice. The two packed bytes are built last, from
// whatever the three left.
sonyPrintModeSelectData PrintModeFor(const tPrintInfoStruct& h, const UInt8* sensed, UInt16 width, UInt16 height) {
    sonyPrintModeSelectData mode;
    mode.laminationOn = 1;
    mode.pattern = 0;
    if (sensed != nullptr) {
        // Lamination is the top bit of its byte and the pattern is bits 2 and 3 of the options
        // byte: an options byte of 0x0C gives pattern 3.
        mode.laminationOn = (sensed[offsetof(sony::PrintModeBlock, lamination)] & 0x80) != 0 ? 1 : 0;
        mode.pattern = UInt8((sensed[offsetof(sony::PrintModeBlock, options)] >> 2) & 0x03);
    }
    if (UseColorSettings(h)) {
        // One number in the job carries both choices: 0 and 1 switch lamination off, 2 to 5 switch
        // it on with pattern 0 to 3, and anything above 5 is held at pattern 3.
        const UInt8 lamination = LaminationType(h);
        mode.laminationOn = lamination >= 2 ? 1 : 0;
        mode.pattern = lamination >= 2 ? UInt8(std::min(lamination - 2, 3)) : 0;
    }
    // Packs the two values back into the bit positions they were read from above: pattern 2 on a
    // 150 dpi page gives byte2 = 0x08 | 0x01 = 0x09.
    mode.byte1 = mode.laminationOn != 0 ? 0x80 : 0;
    mode.byte2 = UInt8((mode.pattern & 0x03) << 2);
    if (h.resolution <= 150)
        mode.byte2 |= 0x01;
    mode.width = width;
    mode.height = height;
    return mode;
}

bool EnoughMediaLeft(int remaining, int quantity) {
    // A quantity of 0 or less still needs one print, so a remaining count of 0 or -1 is refused
    // for every quantity.
    return remaining >= std::max(1, quantity);
}

int CheckHeader(AbstractPrinter& printer, const char* driver, JobPage& job) {
    const tPrintInfoStruct& header = *job.header;
    // The page is read only as far as the header's own size says the file holds it.
    const long width = header.width, height = header.height;
    if (!PageFitsHeader(header)) {
        SetErrorMessage(printer.fOwner,
                        FormatMessage("%s::SendJobToPrinter => the page of %li x %li pixels (data type "
                                      "%u) does not fit the %u bytes the job holds",
                                      driver, width, height, unsigned(header.dataType), unsigned(header.dataSize)));
        return kPositionPageMismatch;
    }
    if (header.printQuantity > 255) {
        // The printer takes the count as one byte: a larger one would print fewer copies than asked.
        SetErrorMessage(printer.fOwner, FormatMessage("%s::SendJobToPrinter => a quantity of %i is more than the "
                                                      "printer takes (255)",
                                                      driver, int(header.printQuantity)));
        return kPositionTooManyCopies;
    }
    // The size is taken over only after both checks have passed; the turn, the bands and the print
    // mode work from these fields rather than from the header.
    job.width = unsigned(width);
    job.height = unsigned(height);
    // The page starts as the caller's own buffer; TurnOntoMedium points it at the turned copy when
    // one is made.
    job.page = job.image;
    return 0;
}

int TurnOntoMedium(AbstractPrinter& printer, short orientation, JobPage& job) {
    // A square page counts as 2 because its height is not less than its width. A page of 3000 x
    // 2400 pixels counts as 1 and is turned for a medium of orientation 2.
    if ((job.height < job.width ? 1 : 2) != orientation) {
        SetErrorMessage(printer.fOwner, "\rIMAGE NEEDS TO BE ROTATED\xC9\r");
        try {
            // Three bytes a pixel. Running out of memory here becomes a failed step with its own
            // position instead of an exception leaving the job sequence.
            job.turned.assign(std::size_t(job.width) * job.height * 3, 0);
        } catch (const std::bad_alloc&) {
            return kPositionNoMemory;
        }
        printcenter::bufferInfo info{short(job.width), short(job.height), 3};
        if (!printcenter::rotateBuffer90Degrees(1, info, reinterpret_cast<char*>(job.image),
                                                reinterpret_cast<char*>(job.turned.data())))
            return kPositionTurnFailed;
        // The page now points into the vector, so the vector must not be resized or emptied until
        // the page has been sent.
        job.page = job.turned.data();
        std::swap(job.width, job.height);
    }
    // The clock starts after the turn, so the logged times cover the sending and not the work done
    // in memory.
    job.startTicks = TickCount();
    // With an orientation of 1 or 2, a turned oblong page passes this second test. Only a square
    // page on a medium of orientation 1 still fails it, since swapping equal sides changes
    // nothing.
    if ((job.height < job.width ? 1 : 2) != orientation) {
        SetErrorMessage(printer.fOwner, "Printer Will Rotate DATA\xC9");
        job.printerTurns = true;
    }
    return 0;
}

sonyPrintModeSelectData PrintModeOf(const JobPage& job, const UInt8* sensed) {
    return PrintModeFor(*job.header, sensed, UInt16(job.printerTurns ? job.height : job.width),
                        UInt16(job.printerTurns ? job.width : job.height));
}

UInt8 QuantityToSend(AbstractPrinter& printer, tPrintInfoStruct& header) {
    SetErrorMessage(printer.fOwner, FormatMessage("Print Quantity is: %i", int(header.printQuantity)));
    if (header.printQuantity < 1)
        header.printQuantity = 1;
    // CheckHeader has already refused counts above 255, so the mask drops nothing when the job
    // runs through RunJob.
    return UInt8(header.printQuantity & 0xFF);
}

void LogPageSent(AbstractPrinter& printer, const JobPage& job) {
    // The difference is taken in 32 unsigned bits, so it stays right when the tick counter wraps
    // during a job. At 60 ticks a second, 90 ticks are logged as 1.5.
    SetErrorMessage(printer.fOwner,
                    FormatMessage("TotalSeconds: %f", double(UInt32(TickCount() - job.startTicks)) / 60.0));
}

void WaitAfterPrint(AbstractPrinter& printer, const JobPage& job) {
    SetErrorMessage(printer.fOwner, "Waiting for 3 seconds");
    // 180 ticks at 60 a second make the three seconds.
    printer.PauseTicks(180);
    SetErrorMessage(printer.fOwner, FormatMessage("TotalSeconds with print command: %f",
                                                  double(UInt32(TickCount() - job.startTicks)) / 60.0));
    SetErrorMessage(printer.fOwner, "\r======  DONE SENDING IMAGE DATA TO PRINTER  ======\r\r");
}

void TakePrintableArea(AbstractPrinter& printer, const tPrintInfoStruct& header, short width, short height) {
    SetErrorMessage(printer.fOwner, FormatMessage("Current Printable Area:\rprintPixelsH = %i\rprintPixelsV = %i",
                                                  int(width), int(height)));
    SetErrorMessage(printer.fOwner,
                    FormatMessage("Job Width = %i\rJob Height = %i", int(header.width), int(header.height)));
    // A square area gives 2, the same rule TurnOntoMedium applies to the page; the two must agree
    // or pages would be turned needlessly.
    printer.fOrientation = height < width ? 1 : 2;
}

bool CheckPaperSize(AbstractPrinter& printer, const UInt8* status, const tPrintInfoStruct& job, short printerType) {
    SetErrorMessage(printer.fOwner, "Check printer sizes");
    short paperWidth = 0, paperHeight = 0;
    upd_CheckMaxPrinterSize(status, &paperWidth, &paperHeight, job.resolution, printerType);
    return printer.CheckPageFitsPaper(job.width, job.height, paperWidth, paperHeight);
}

JobStep RunJobStep(AbstractPrinter& printer, JobTransport& transport, const JobSequence& sequence, JobStep step,
                   JobState& job) {
    // Records both values and yields the failing state, so a case can fail in a single return.
    const auto failAt = [&job](int error, int position) {
        job.error = error;
        job.position = position;
        return JobStep::Failed;
    };
    switch (step) {
    case JobStep::CheckHeader:
        if (const int position = CheckHeader(printer, sequence.driver, job); position != 0)
            return failAt(sequence.headerMismatchError, position);
        return JobStep::Turn;
    case JobStep::Turn:
        if (const int position = TurnOntoMedium(printer, sequence.orientation, job); position != 0)
            return failAt(0, position);
        return JobStep::SendPage;
    case JobStep::SendPage:
        // The transport has already set the error and the position, so they are not overwritten
        // here.
        if (!transport.SendJobPage(job))
            return JobStep::Failed;
        LogPageSent(printer, job);
        return JobStep::PrintMode;
    case JobStep::PrintMode: {
        const int result = transport.SelectJobPrintMode(job);
        return result == 0 ? JobStep::Quantity : failAt(result, 5);
    }
    case JobStep::Quantity: {
        const int result = transport.SendJobQuantity(QuantityToSend(printer, *job.header));
        return result == 0 ? JobStep::PrintCommand : failAt(result, 6);
    }
    case JobStep::PrintCommand: {
        const int result = transport.SendJobPrint();
        return result == 0 ? JobStep::WaitForPrint : failAt(result, 7);
    }
    case JobStep::WaitForPrint:
        WaitAfterPrint(printer, job);
        return JobStep::Done;
    case JobStep::Done:
    case JobStep::Failed:
        break;
    }
    // A finished or failed job answers its own state again, so a further call sends nothing.
    return step;
}

bool RunJob(AbstractPrinter& printer, JobTransport& transport, const JobSequence& sequence, unsigned char* image,
            tPrintInfoStruct* header, JobState& job) {
    job.image = image;
    job.header = header;
    JobStep step = JobStep::CheckHeader;
    while (step != JobStep::Done && step != JobStep::Failed)
        step = RunJobStep(printer, transport, sequence, step, job);
    // After a turn job.page still holds the address of this copy, so it must not be read once
    // RunJob has returned.
    job.turned = {};
    return step == JobStep::Done;
}

} // namespace sonyjob
