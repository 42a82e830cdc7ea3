// The Kodak 8800/9810: matching, the ignore period, readiness and media, and the job of one page.
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/kodak/Rosetta.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace kodak8800;

namespace {

constexpr const char* kReadyPrefix = "Kodak8800Printer::CheckIfPrinterFreeAndReady => ";
// SendPlane gives up at the third failed query. The count goes back to 0 only when the printer
// shows room, so answers that show no room between failures do not clear it.
constexpr int kMaxFailedBufferQueries = 3;

std::string Blanks(std::string_view text) {
    return "         " + std::string(text);
}

} // namespace

Kodak8800Printer::Kodak8800Printer(std::string name, USBDevice* device)
    : GenericUSBPrinter(std::move(name), device), fRosetta(std::make_unique<Rosetta>()) {
    fPadWithHeaderByte = false;
    SetErrorMessage(fOwner, FormatMessage("fPadWithHeaderByte is %s", "false"));
    fDisplayName = "Kodak 8800";
    fRosetta->fLogOwner = fOwner;
}

// The unique_ptr needs Rosetta's complete type to delete it, which Rosetta.h gives here.
Kodak8800Printer::~Kodak8800Printer() = default;

void Kodak8800Printer::SetOwner(MessageOwner* owner) {
    GenericUSBPrinter::SetOwner(owner);
    if (fRosetta)
        fRosetta->fLogOwner = owner;
}

// After this fRosetta is null: SetOwner and ReadyVerdict test for that, and TransferDataInOneShot
// refuses the job before a plane is sent.
void Kodak8800Printer::DropRosetta() {
    fRosetta.reset();
}

short Kodak8800Printer::MatchPrinterDevice() {
    const bool match = NameBegins(fPrinterName, "KODAK Photo Printer 8800") ||
                       NameBegins(fPrinterName, "Photo Printer 9810") || NameBegins(fPrinterName, "Kodak 9810");
    SetSupportsFirmwareOption(false);
    return SetMatchedType(match ? kType : 0, false);
}

// The ignore period

void Kodak8800Printer::SetIgnorePrinter(bool ignore) {
    SetIgnorePeriod(ignore, "Kodak8800Printer", kIgnoreSeconds);
}

bool Kodak8800Printer::IgnorePrinter() {
    return InIgnorePeriod("Kodak8800Printer", kIgnoreSeconds);
}

// Readiness

void Kodak8800Printer::LogHeaderStates(const sResponseHeader& header) {
    SetErrorMessage(fOwner, FormatMessage("flagBits = 0x%02x   deviceType = 0x%02x   status = 0x%02x 0x%02x   product "
                                          "= 0x%02x 0x%02x",
                                          unsigned(header.flagBits), unsigned(header.deviceType),
                                          unsigned(header.status[0]), unsigned(header.status[1]),
                                          unsigned(header.product[0]), unsigned(header.product[1])));
    // status[0] holds two values: the upper four bits are the mode and the lower four the state.
    // 0x21 is mode 2 and state 1.
    SetErrorMessage(fOwner, Blanks(DeviceModeText(UInt8(header.status[0] >> 4))));
    SetErrorMessage(fOwner, Blanks(DeviceStatusText(UInt8(header.status[0] & 0x0F))));
    if (header.status[1] & 0x01)
        SetErrorMessage(fOwner, Blanks("Page Media Low"));
    if (header.status[1] & 0x02)
        SetErrorMessage(fOwner, Blanks("Marking Media Low"));
    SetErrorMessage(fOwner, Blanks("PrintingProgress = " + std::string(PrintingProgressText(header.product[0]))));
}

bool Kodak8800Printer::CheckIfPrinterFreeAndReady() {
    // On the main thread the whole check keeps within half a second: no pacing, transfers bounded by what is left.
    fMainThreadBudget.Start();
    bool ready = false;
    // The budget must end on each way out. If a call inside the check throws, it is ended here
    // before the exception goes on, or the limit would stay in force after the check.
    try {
        ready = ReadyVerdict();
    } catch (...) {
        fMainThreadBudget.End();
        throw;
    }
    fMainThreadBudget.End();
    return ready;
}

// Asks in order for the sensors, the error info, the status, the room in the buffer and, when a
// job is set, the media. The first question that fails decides: fStatusText gets its reason and
// the later questions are not asked.
bool Kodak8800Printer::ReadyVerdict() {
    if (fRosetta)
        fRosetta->fLogOwner = fOwner;
    const auto notReady = [this](const std::string& why) {
        fStatusText = why;
        Pace(10);
        return false;
    };
    if (fPrintInfo != nullptr)
        SetErrorMessage(fOwner,
                        std::string(kReadyPrefix) +
                            (fPrintInfo->media.cutMode != 0 ? "Cut In HALF is ON..." : "Cut In HALF is OFF OFF..."));
    sReadStatusResponse_SensorStatus sensors{};
    // A printer that does not answer its sensor status is not asked more.
    if (const int result = RTP_ReadStatus(sensors); result != 0)
        return notReady(FormatMessage("Printer does not answer [%i]", result));
    SetErrorMessage(fOwner, FormatMessage("alarmBits1 = 0x%02x  alarmBits2 = 0x%02x  sensorBits1 = 0x%02x  sensorBits2 "
                                          "= 0x%02x  ribbonUnderSensor = 0x%02x  mediaState = 0x%02x  curHeadTemp = "
                                          "0x%02x  targetHeadTemp = 0x%02x",
                                          unsigned(sensors.alarmBits1), unsigned(sensors.alarmBits2),
                                          unsigned(sensors.sensorBits1), unsigned(sensors.sensorBits2),
                                          unsigned(sensors.ribbonUnderSensor), unsigned(sensors.mediaState),
                                          unsigned(sensors.curHeadTemp), unsigned(sensors.targetHeadTemp)));
    // The sensor record is only logged; the verdict rests on the error info in
    // fLastResponseHeader, taken before the next request goes out. Only the low four bits of
    // severity count, so 0x10 with group and code 0 is no error, while a non-zero group or code is
    // one at any severity.
    const sError& error = fLastResponseHeader.errorInfo;
    if ((error.severity & 0x0F) != 0 || error.group != 0 || error.code != 0) {
        const std::string_view text = ErrorTextFor(error.group, error.code);
        return notReady(text.empty() ? std::string("Printer reports an error") : std::string(text));
    }
    sResponseHeader header{};
    // Without the status the printer's state is unknown.
    if (const int result = RTP_ReadStatus(header); result != 0)
        return notReady(FormatMessage("Printer does not answer its status [%i]", result));
    LogHeaderStates(header);
    const UInt8 deviceStatus = header.status[0] & 0x0F;
    const UInt8 progress = header.product[0];
    // The progress value can overrule the device state: 0 makes the printer ready even when the
    // state is not idle, 1 and 6 or more make it not ready even when it is idle, and 2 to 5 leave
    // the decision to the state.
    bool ready = deviceStatus == kDeviceIdle;
    if (progress == 0)
        ready = true;
    else if (progress == 1 || progress >= 6)
        ready = false;
    if (!ready)
        return notReady(std::string(DeviceStatusText(deviceStatus)) + " - " +
                        std::string(PrintingProgressText(progress)));
    // The result of the query is not tested here. The value starts at 0, so a query that fails
    // without setting it counts as a full buffer and the printer is not ready.
    unsigned long freeBytes = 0;
    RTP_GetInputBufferSize(freeBytes);
    if (freeBytes == 0) {
        SetErrorMessage(fOwner, "RTP_GetInputBufferSize returned 0... Cannot accept new image data...");
        return notReady("Printer cannot accept new image data");
    }
    if (fPrintInfo != nullptr) {
        sReadStatusResponse_MediaStatus media{};
        // The media decide whether this job may go: without their status it may not.
        if (const int result = RTP_ReadStatus(media); result != 0)
            return notReady(FormatMessage("Printer does not answer its media status [%i]", result));
        const unsigned pages = GetMinimumPageRemains(media);
        const unsigned quantity = unsigned(UInt16(fPrintInfo->printQuantity));
        // A shortage is logged at once but returned only after the media comparison, so when both
        // are wrong the stored reason is the mismatch.
        const bool shortage = pages < quantity;
        if (shortage) {
            SetErrorMessage(fOwner, FormatMessage("Minimum Number of Pages Left = %i", int(pages)));
            SetErrorMessage(fOwner, FormatMessage("\r\xA5\xA5\xA5 NOT ENOUGH PAPER/RIBBON In PRINTER for %i Print "
                                                  "Quantity!!!! \xA5\xA5\xA5\r",
                                                  int(quantity)));
        }
        if (!CheckIfMediaTypeMatches(media, UInt16(fPrintInfo->media.ribbonType),
                                     UInt16(fPrintInfo->media.mediaType))) {
            SetErrorMessage(fOwner, "\r\xA5\xA5\xA5 Media MIsMatch \xA5\xA5\xA5\r");
            return notReady("Media MIsMatch");
        }
        if (shortage)
            return notReady("NOT ENOUGH PAPER/RIBBON In PRINTER");
    }
    SetErrorMessage(fOwner, "   ===========  PRINTER IS READY  ==========");
    fStatusText.clear();
    return true;
}

// Turns what is left of ribbon and paper into whole pages and returns the smaller count. With 480
// of ribbon and 150 of paper, both units non-zero and both media of type 1, the ribbon gives 480 /
// 12 / 4 = 10 and the paper 150 / 12 = 12, so the result is 10.
unsigned Kodak8800Printer::GetMinimumPageRemains(sReadStatusResponse_MediaStatus media) {
    unsigned ribbon = media.markingMediaLeft;
    // The divisor depends on the media type: 12 for types 1 and 2, 14 for the others. Units of 0
    // skip this division, but the ribbon is still divided by 4 below. Integer division drops a
    // page that is only partly left.
    if (media.markingMediaUnits != 0)
        ribbon /= media.markingMedia == 1 || media.markingMedia == 2 ? 12 : 14;
    ribbon /= 4;
    unsigned paper = media.pageMediaLeft;
    if (media.pageMediaUnits != 0)
        paper /= media.pageMedia == 1 || media.pageMedia == 2 ? 12 : 14;
    const unsigned pages = std::min(ribbon, paper);
    SetErrorMessage(fOwner, FormatMessage("Marking Media is: [%02i]", int(media.markingMedia)));
    SetErrorMessage(fOwner, FormatMessage("Marking Media Units is: [%02i]", int(media.markingMediaUnits)));
    SetErrorMessage(fOwner, FormatMessage("Marking Media Left is: [%u]", unsigned(media.markingMediaLeft)));
    SetErrorMessage(fOwner, FormatMessage("Marking Media Pages Left = %u", ribbon));
    SetErrorMessage(fOwner, FormatMessage("Page Media is: [%02i]", int(media.pageMedia)));
    SetErrorMessage(fOwner, FormatMessage("Page Media Units is: [%02i]", int(media.pageMediaUnits)));
    SetErrorMessage(fOwner, FormatMessage("Page Media Left is: [%u]", unsigned(media.pageMediaLeft)));
    SetErrorMessage(fOwner, FormatMessage("Page Media Pages Left = %u", paper));
    SetErrorMessage(fOwner, FormatMessage("Minimum Number of Pages Left = %u", pages));
    return pages;
}

// Ribbon and paper must both equal the job's values; there is no wildcard, so a job value of 0
// matches only a printer that reports 0.
bool Kodak8800Printer::CheckIfMediaTypeMatches(sReadStatusResponse_MediaStatus media, unsigned short ribbonType,
                                               unsigned short paperType) {
    SetErrorMessage(fOwner, FormatMessage("Physical RibbonType = [%02i]\r Desired RibbonType = [%02i]",
                                          int(media.markingMedia), int(ribbonType)));
    SetErrorMessage(fOwner, FormatMessage("Physical paperType = [%02i]\r Desired paperType = [%02i]",
                                          int(media.pageMedia), int(paperType)));
    if (media.markingMedia == ribbonType && media.pageMedia == paperType) {
        SetErrorMessage(fOwner, "\r\xA5\xA5\xA5 Media MATCHES \xA5\xA5\xA5\r");
        return true;
    }
    SetErrorMessage(fOwner, "\r\xA5\xA5\xA5 Media MIsMatch \xA5\xA5\xA5\r");
    return false;
}

// The job

bool Kodak8800Printer::SetupDataTransfer(onePlaneStruct*) {
    // Nothing is sent at this stage and the page is not looked at; TransferDataInOneShot makes the
    // settings inside the job it opens.
    SetErrorMessage(fOwner, "Kodak8800Printer::SetupDataTransfer");
    return true;
}

Kodak8800Printer::JobSettings Kodak8800Printer::SettingsFromHeader() {
    JobSettings settings{"On      ", 18, true, 1};
    if (fPrintInfo == nullptr) {
        SetErrorMessage(fOwner, "Kodak8800Printer::TransferDataInOneShot => no job header: lamination On, sharpen "
                                "18, cut in half, 1 copy");
        return settings;
    }
    const myValueRec* values = fPrintInfo->colorAdjustInfo2.slots;
    const SInt16 laminate = SInt16(UInt16(values[7].value));
    const SInt16 sharpen = SInt16(UInt16(values[5].value));
    settings.lamination = laminate == 0 ? "Off     " : "On      ";
    SetErrorMessage(fOwner,
                    FormatMessage("laminateIndex = [%i] => lamination [%s]", int(laminate), settings.lamination));
    // The station stores the sharpness pop-up's item n as n + 1: 2 none, 3 medium, 4 high. Any other index was not
    // written by its panel; it is reported and printed at the medium level, as a job without a header is.
    switch (sharpen) {
    case 2:
        settings.sharpLevel = 0;
        break;
    case 3:
        settings.sharpLevel = 18;
        break;
    case 4:
        settings.sharpLevel = 25;
        break;
    default:
        settings.sharpLevel = 18;
        SetErrorMessage(fOwner, FormatMessage("sharpenIndex = [%i] is unexpected", int(sharpen)));
        break;
    }
    SetErrorMessage(fOwner,
                    FormatMessage("sharpenIndex = [%i] => sharpLevel [%i]", int(sharpen), int(settings.sharpLevel)));
    settings.cutInHalf = fPrintInfo->media.cutMode != 0;
    SetErrorMessage(fOwner, FormatMessage("cutInHalf = [%i]", int(fPrintInfo->media.cutMode)));
    settings.copies = UInt8(fPrintInfo->printQuantity);
    SetErrorMessage(fOwner, FormatMessage("printQuantity = [%i] => copies [%i]", int(fPrintInfo->printQuantity),
                                          int(settings.copies)));
    return settings;
}

// The results of the cancel command and of the check after it are ignored, since the job has
// already failed. The return is the same fixed code each time, so callers can use it as the job's
// result.
short Kodak8800Printer::CancelJob() {
    RTP_CancelJob(2, 0);
    CheckStatusTest();
    SetErrorMessage(fOwner, "\r========== TRYING TO CANCEL THIS Job ============\r");
    return kJobCancelled;
}

// Sends one plane in chunks no larger than the room the printer reports. Each turn of the loop
// asks for the free space, then waits or sends; 0 comes back only when the whole plane is out and
// the job check finds no error. On any other result the caller must cancel the job.
int Kodak8800Printer::SendPlane(int index, unsigned char* plane, unsigned long length, unsigned long job) {
    SetErrorMessage(fOwner, FormatMessage("\r------------\rTransferring Plane [%i]\rtotalPlaneDataBytes = "
                                          "%lu\r------------",
                                          index, length));
    unsigned long sent = 0;
    int failedQueries = 0;
    // The printer must make room within the device time-out of the last chunk it took.
    const double limitTicks = DeviceTimeOut() * 60.0;
    // The clock starts before the first chunk, so a printer that shows no room from the beginning
    // is given the same time as one that stops partway.
    UInt32 lastProgress = TickCount();
    while (true) {
        if (!Pace(60))
            return -1;
        unsigned long freeBytes = 0;
        if (const int query = RTP_GetInputBufferSize(freeBytes); query != 0) {
            if (++failedQueries >= kMaxFailedBufferQueries) {
                SetErrorMessage(
                    fOwner, FormatMessage("Kodak8800Printer => the input buffer query failed %i times", failedQueries));
                return query;
            }
            // A failed query is repeated from here only when CheckStatusTest also finds an error.
            // When the check finds none, control falls to the room test below with freeBytes as
            // the query left it, 0 unless it was set.
            if (CheckStatusTest() != 0) {
                SetErrorMessage(fOwner, "\r=============> SomeThing WRONG with RTP_GetInputBufferSize\r");
                if (!Pace(15))
                    return -1;
                continue;
            }
        }
        SetErrorMessage(fOwner, FormatMessage("maxInputBufferSize ===> 0x%08x", unsigned(freeBytes)));
        // Room at or below the margin counts as none. This test also guards the subtraction below:
        // with unsigned numbers a smaller freeBytes would wrap to a huge room.
        if (freeBytes <= kBufferMargin) {
            SetErrorMessage(fOwner, "\r=============> maxSendBufferSize is NIL\r");
            if (sent >= length)
                break;
            // The unsigned 32-bit difference stays right when the tick counter wraps: from
            // 0xFFFFFFF0 to 0x10 it gives 32. The limit is in ticks, 60 to the second, so a
            // time-out of 10 seconds allows 600.
            if (double(UInt32(TickCount() - lastProgress)) > limitTicks) {
                SetErrorMessage(fOwner, FormatMessage("Kodak8800Printer => the printer made no room for %.0f seconds",
                                                      DeviceTimeOut()));
                return -1;
            }
            SetErrorMessage(fOwner, "\r=============> Waiting 2 second before checking buffer again .... \r");
            if (!Pace(120) || !Pace(15))
                return -1;
            continue;
        }
        failedQueries = 0;
        const unsigned long room = freeBytes - kBufferMargin;
        SetErrorMessage(fOwner, FormatMessage("maxSendBufferSize ===> 0x%08x", unsigned(room)));
        // The last chunk is cut to what remains: with 1000 bytes in the plane, 600 sent and room
        // for 500, it is 400.
        const unsigned long chunk = std::min(length - sent, room);
        SetErrorMessage(fOwner, FormatMessage("\r------------ SENDING OUT %lu bytes", chunk));
        // The first chunk goes through DataBlock_Image2, which is also given the length of the
        // whole plane; later ones go out with RTP_WriteData alone. The value of sent tells them
        // apart, so it may grow only after a chunk has gone out.
        const int result =
            sent == 0 ? DataBlock_Image2(chunk, plane + sent, length) : RTP_WriteData(plane + sent, chunk);
        if (result != 0) {
            SetErrorMessage(fOwner,
                            CheckStatusTest() != 0
                                ? "\r========== CheckStatusTest status2!= kUsbSenseError_NoError============\r"
                                : "\r========== DataBlock_Image status2!= kUsbSenseError_NoError============\r");
            return result;
        }
        sent += chunk;
        lastProgress = TickCount();
        SetErrorMessage(fOwner, FormatMessage("\r------------ BytesTransferred = %lu\r------------ ", sent));
        if (sent >= length)
            break;
        if (!Pace(15))
            return -1;
    }
    SetErrorMessage(fOwner, FormatMessage("\rTotal Data Sent in Plane[%i] = %08lu bytes\r\r", index, sent));
    SetErrorMessage(fOwner, "\r\r!!  DONE WITH ONE PLANE  !!!\r\r");
    if (!Pace(15))
        return -1;
    // A plane can go out whole and the job still be in error, so its state is asked before the
    // next plane starts.
    if (const int check = CheckRTPJob(job); check != 0) {
        SetErrorMessage(fOwner,
                        "========== CheckRTPJob at end of plane status != kUsbSenseError_NoError============\r");
        return check;
    }
    return 0;
}

// Checks the page, then runs the job as a chain of steps: open, define, page, image setup, three
// planes, finish. Each step names the next one. Once an open has been tried, a failure goes
// through the cancel so that the printer is not left with a half-sent job; the return is then
// kJobCancelled, not the code of the command that failed.
short Kodak8800Printer::TransferDataInOneShot(onePlaneStruct* page) {
    SetErrorMessage(fOwner, "Kodak8800Printer::TransferDataInOneShot");
    const JobSettings settings = SettingsFromHeader();
    const long width = page != nullptr ? page->pixelsPerLine : 0;
    const long lines = page != nullptr ? page->lineCount : 0;
    // More lines than the normal height switch to the tall page. An image above that height too is
    // only reported in the log; it is neither cut nor refused here.
    unsigned long pageHeight = kPageHeight;
    if (lines > long(kPageHeight)) {
        SetErrorMessage(fOwner,
                        "\r\xA5\xA5 TransferDataInOneShot => Forcing Logical Page Height to 3624!!  \xA5\xA5\r");
        pageHeight = kTallPageHeight;
        if (lines > long(kTallPageHeight))
            SetErrorMessage(fOwner,
                            "\r\xA5\xA5 TransferDataInOneShot => ImageHeight is GREATER Than 3624!!  \xA5\xA5\r");
    }
    if (page == nullptr || page->buffer == nullptr) {
        SetErrorMessage(fOwner, "Kodak8800Printer::TransferDataInOneShot => dummyImage is nil!");
        return -1;
    }
    // The page must be the three whole planes the header describes before a byte of it is read.
    const unsigned long planeBytes =
        width > 0 && lines > 0 ? static_cast<unsigned long>(width) * static_cast<unsigned long>(lines) : 0;
    // The header's size must equal three planes exactly, while the buffer may be larger. A 2 by 3
    // page has planes of 6 bytes, so dataSize must be 18 and byteCount at least 18. A width or
    // height of 0 or less gives planeBytes 0 and is refused too.
    const bool headerMatches = fPrintInfo == nullptr || fPrintInfo->dataSize == planeBytes * 3;
    if (planeBytes == 0 || page->byteCount < long(planeBytes * 3) || !headerMatches) {
        SetErrorMessage(fOwner, FormatMessage("Kodak8800Printer::TransferDataInOneShot => the page of %li x %li "
                                              "pixels does not hold three planes (%li bytes, header %lu)",
                                              width, lines, page->byteCount,
                                              fPrintInfo != nullptr ? (unsigned long)fPrintInfo->dataSize : 0ul));
        return -1;
    }
    SetErrorMessage(fOwner, FormatMessage("pageXPix = %i\rpageYPix = %i\rimageW = %i\rimageH = %i", int(kPageWidth),
                                          int(pageHeight), int(width), int(lines)));
    if (!fRosetta) {
        // Without its page commands the printer gets no job: close whatever may be open and fail.
        SetErrorMessage(fOwner, "Kodak8800Printer::TransferDataInOneShot => no page-command builder");
        RTP_CloseJob();
        CheckRTPJob(0);
        return -1;
    }

    enum class Step { Prepare, Open, Define, Page, Setup, Planes, Finish, Cancel, Done };
    Step step = Step::Prepare;
    short result = 0;
    unsigned long job = 0;
    // A page command counts only when it went out and both checks after it found no error.
    const auto command = [this, &job](int sent) {
        // The argument is evaluated before this body runs, so the command has already been tried.
        // Both checks are made even when the send failed; the first non-zero of send, status and
        // job is returned.
        const int status = CheckStatusTest();
        const int jobStatus = CheckRTPJob(job);
        return sent != 0 ? sent : status != 0 ? status : jobStatus;
    };
    try {
        while (step != Step::Done) {
            switch (step) {
            case Step::Prepare: {
                unsigned long freeBytes = 0;
                // No job is open yet, so a failure here leaves without a cancel. The status is
                // checked only when the query worked.
                if (const int r = RTP_GetInputBufferSize(freeBytes); r != 0 || CheckStatusTest() != 0) {
                    SetErrorMessage(fOwner, "Kodak8800Printer::TransferDataInOneShot => the printer is not ready for "
                                            "a job");
                    result = short(r != 0 ? r : -1);
                    step = Step::Done;
                    break;
                }
                step = Step::Open;
                break;
            }
            case Step::Open: {
                bool numberRead = false;
                const int opened = OpenJob(job, numberRead);
                const int checked = opened == 0 && numberRead ? CheckRTPJob(job) : -1;
                SetErrorMessage(fOwner, FormatMessage("\r   Current Job ID is: %lu\r", job));
                // Without its job number the job cannot be followed: cancel whatever the printer opened.
                step = checked == 0 ? Step::Define : Step::Cancel;
                break;
            }
            case Step::Define: {
                int r = command(RosettaLangID());
                if (r == 0)
                    r = command(BgnJob());
                if (r != 0) {
                    step = Step::Cancel;
                    break;
                }
                // The lamination command is sent between SrtJbDef and StpJbDef, the pair that
                // encloses the job's settings. After a failure the closing command is not sent,
                // because the whole job is cancelled.
                r = command(SrtJbDef());
                if (r == 0)
                    r = command(JbLam(settings.lamination));
                if (r == 0)
                    r = command(StpJbDef());
                if (r != 0) {
                    SetErrorMessage(fOwner,
                                    "\r========== Failed to Setup Job Info Inside SrtJbDef Block ============\r");
                    step = Step::Cancel;
                    break;
                }
                step = Step::Page;
                break;
            }
            case Step::Page: {
                // The page size goes out ahead of BgnLPage; the image commands and planes that
                // follow belong to the page it begins, until EndLPage in the finish step.
                int r = command(SetLPage(kPageWidth, pageHeight));
                if (r == 0)
                    r = command(BgnLPage(1));
                step = r == 0 ? Step::Setup : Step::Cancel;
                break;
            }
            case Step::Setup: {
                int r = command(ImSpec_Size(width, lines, width, 0));
                // Centres a narrower image: 100 pixels less than the page gives an offset of 50,
                // and an odd difference rounds down. An image as wide as the page or wider gets 0,
                // and then no position command is sent.
                const unsigned long x = width < long(kPageWidth) ? (kPageWidth - width) / 2 : 0;
                SetErrorMessage(fOwner, FormatMessage("\rxOffset = %lu\ryOffset = %i\r\r", x, 0));
                if (r == 0 && x != 0)
                    r = command(ImPositn(x, 0));
                if (r == 0)
                    r = command(ImSharp(settings.sharpLevel));
                if (r == 0) {
                    r = command(PgCopies(settings.copies));
                    SetErrorMessage(fOwner, FormatMessage("\r   Sending Print Quantity: %i\r", int(settings.copies)));
                }
                if (r == 0 && settings.cutInHalf) {
                    cocoa::NSLog(FormatMessage("CutInHalfPoint = %lu", pageHeight / 2));
                    // The cut positions follow the logical page height, not the image's. For a
                    // height of 3624 the list is 3, 12, 1824, 3624.
                    unsigned short cuts[4] = {3, 12, UInt16(pageHeight / 2 + 12), UInt16(pageHeight)};
                    r = command(CutList16(cuts));
                }
                if (r != 0) {
                    SetErrorMessage(fOwner,
                                    "\r========== Failed to Setup Job Info Inside BgnLPage Block ============\r");
                    step = Step::Cancel;
                    break;
                }
                step = Step::Planes;
                break;
            }
            case Step::Planes: {
                // Success is assumed first and replaced when a plane fails. The break inside the
                // loop leaves only the for; the one after it leaves the switch.
                step = Step::Finish;
                for (int plane = 0; plane < 3; ++plane)
                    if (SendPlane(plane + 1, page->buffer + plane * planeBytes, planeBytes, job) != 0) {
                        SetErrorMessage(fOwner, "\r========== Need to Cancel This Job ============\r");
                        step = Step::Cancel;
                        break;
                    }
                break;
            }
            case Step::Finish: {
                // The order mirrors the opening: EndLPage for BgnLPage, EndJob for BgnJob, then
                // RTP_CloseJob for OpenJob.
                int r = command(EndLPage());
                if (r == 0)
                    r = command(EndJob());
                if (r != 0) {
                    step = Step::Cancel;
                    break;
                }
                r = RTP_CloseJob();
                if (r == 0)
                    r = CheckRTPJob(job);
                result = short(r == 0 ? 0 : kJobCancelled);
                if (r != 0)
                    CancelJob();
                step = Step::Done;
                break;
            }
            case Step::Cancel:
                result = CancelJob();
                step = Step::Done;
                break;
            case Step::Done:
                break;
            }
        }
    } catch (...) {
        // An exception from a step, whichever it was, ends as a cancelled job and is not passed on
        // to the caller.
        SetErrorMessage(fOwner, "\r========== Need to Cancel This Job ============\r");
        result = CancelJob();
    }
    return result;
}
