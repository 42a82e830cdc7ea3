// The CW-D70D's requests, its ready check, the colour step and the job sender.
#include "printcenter/drivers/mitsubishi/MitsuCWD70DPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace cwd70d {

namespace {

// An answer repeats the request's bytes after the first: 1B 56 32 31 is answered with E4 56 32 31,
// and the memory request 1B 56 33 with E4 56 33.
constexpr UInt8 kStatusHeader[4] = {0xE4, 0x56, 0x32, 0x31};
constexpr UInt8 kMemoryHeader[3] = {0xE4, 0x56, 0x33};

// Error byte 131: single values and ranges with their texts.
struct ErrorRange {
    // Both bounds belong to the range, and a single value has low equal to high. The text is a
    // format string that takes the error byte as its one argument.
    UInt8 low, high;
    const char* text;
};
// The ranges do not overlap, so the order of the rows does not matter. Values in the gaps, such as
// 18 to 31, and 0 have no row and get the three-byte line of StatusErrorText. A new text must keep
// exactly one numeric placeholder.
constexpr ErrorRange kErrorTexts[] = {
    {1, 1, "Missing Scrap Bin [0x%02x]"},
    {2, 2, "No Ribbon RFID [0x%02x]"},
    {3, 3, "No Paper [0x%02x]"},
    {4, 4, "Missing Paper/Ribbon [0x%02x]"},
    {5, 5, "Ribbon RFID Ended [0x%02x]"},
    {6, 6, "Ribbon MisMatch [0x%02x]"},
    {7, 7, "ImageData/Media MisMatch [0x%02x]"},
    {8, 8, "End Of Paper [0x%02x]"},
    {9, 9, "End Of Ribbon [0x%02x]"},
    {10, 10, "Printing Unit is Opened [0x%02x]"},
    {11, 11, "Printing Unit Opened While Printing [0x%02x]"},
    {12, 12, "Lost Power [0x%02x]"},
    {13, 17, "Ribbon Jam Error [0x%02x]"},
    {32, 44, "Paper Jam Error [0x%02x]"},
    {48, 55, "Mechanical Error [0x%02x]"},
};

// Writes two bytes, high byte first. The value becomes unsigned before the shift, so a negative
// short is split by its bit pattern.
void Put16(UInt8* at, short value) {
    at[0] = UInt8(UInt16(value) >> 8);
    at[1] = UInt8(UInt16(value));
}

} // namespace

unsigned long GetPadBytes(short width, short height) {
    // Negative sides count as 0 and give no padding. For 1568 × 1076 the plane has 3,374,336
    // bytes, which is 256 over a multiple of 512, so 256 pad bytes follow. The outer remainder
    // turns a pad of 512 into 0 when the plane already ends on a unit.
    const unsigned long bytes = 2ul * std::max<short>(width, 0) * std::max<short>(height, 0);
    return (512 - bytes % 512) % 512;
}

// The first byte alone selects a table text: 14 falls into 13 to 17 and gives "Ribbon Jam Error
// [0x0e]". The other two bytes appear only when no row matches.
std::string StatusErrorText(UInt8 b131, UInt8 b132, UInt8 b133) {
    for (const ErrorRange& row : kErrorTexts)
        if (b131 >= row.low && b131 <= row.high)
            return FormatMessage(row.text, unsigned(b131));
    return FormatMessage("PrinterStatusError [0x%02x 0x%02x 0x%02x]", unsigned(b131), unsigned(b132), unsigned(b133));
}

// The header starts zeroed, so every byte not assigned here is sent as 0. Only the lowest bit of
// lamination is kept: 1 and 3 are sent as 1, 2 as 0.
std::array<UInt8, kTransferHeaderSize> MakeTransferHeader(short index, short width, short height, UInt8 lamination) {
    std::array<UInt8, kTransferHeaderSize> header{};
    header[0] = 0x1B;
    header[1] = 0x5A;
    header[2] = 0x54;
    header[3] = 0x01;
    Put16(&header[4], index);
    Put16(&header[16], width);
    Put16(&header[18], height);
    header[40] = lamination & 1;
    return header;
}

} // namespace cwd70d

namespace {

// A tick is a sixtieth of a second, so the two pauses last 0.5 s and 0.25 s.
constexpr long kTicksAfterWakeUp = 30;           // 0.5 s on the printing thread
constexpr long kTicksAfterWakeUpMainThread = 15; // the rest of the main thread's half second is for the answers

// The length is tested first, so an answer shorter than the pattern is simply no match and is not
// read past its end.
bool Begins(const UInt8* data, std::size_t length, const UInt8* with, std::size_t n) {
    return length >= n && std::memcmp(data, with, n) == 0;
}

} // namespace

MitsuCWD70DPrinter::MitsuCWD70DPrinter(std::string name, USBDevice* device)
    : GenericUSBPrinter(std::move(name), device) {
    fDisplayName = "Mitsubishi CW-D70D";
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::Init");
}

// Requests

int MitsuCWD70DPrinter::ProcessCommandAndGetData(unsigned char* request, unsigned long requestLength,
                                                 unsigned char* answer, unsigned long& answerLength) {
    ExchangeRules rules;
    // The CW-D70D's short answer is only noted in the general log; its callers check the fields they read.
    rules.shortAnswer = ShortAnswer::Accepted;
    rules.noTimeLeftResult = kNoTimeLeft;
    // answerLength goes in as the wanted count and comes back as the received one, so the wanted
    // count is saved for the log line.
    const unsigned long wanted = answerLength;
    ExchangeFailure failure = ExchangeFailure::None;
    const int result = ExchangeCommand(request, requestLength, answer, answerLength, rules, &failure);
    // This branch only logs. The result stays as the exchange gave it, which is why callers must
    // look at the answer length before they trust a field.
    if (failure == ExchangeFailure::ShortAnswer) {
        const std::string line = FormatMessage("ProcessCommandAndGetData => Expected:[%i] But GotBack[%i]\n",
                                               int(wanted), int(answerLength));
        cocoa::NSLog(line);
        MessageLog::LogMessage(line);
    }
    return result;
}

// Sends a four-byte request and leaves the answer in fAnswer and its count in fAnswerLength. Both
// are overwritten by the next request, so a caller that needs the answer longer has to copy it, as
// the status and memory checks do.
int MitsuCWD70DPrinter::Request(const std::array<UInt8, 4>& bytes, std::size_t answerLength) {
    std::array<UInt8, 4> request = bytes;
    // Cleared first, so bytes the printer does not send read as 0 and not as leftovers of an
    // earlier answer.
    fAnswer.fill(0);
    // The wanted length is held to the size of fAnswer; a length of 0 passes a null buffer,
    // meaning that no answer is read.
    unsigned long length = std::min(answerLength, fAnswer.size());
    const int result =
        ProcessCommandAndGetData(request.data(), request.size(), length != 0 ? fAnswer.data() : nullptr, length);
    // After a failure the count is 0, so the header tests that follow cannot match.
    fAnswerLength = result == 0 && answerLength != 0 ? UInt32(length) : 0;
    return result;
}

int MitsuCWD70DPrinter::WakeUp() {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::WakeUp");
    return Request({0x1B, 0x45, 0x57, 0x55}, 0);
}

int MitsuCWD70DPrinter::PrinterStatus() {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::PrinterStatus");
    return Request({0x1B, 0x56, 0x32, 0x31}, cwd70d::kStatusPageSize);
}

// Asks about one page size, with both sides high byte first: 1568 × 1076 goes out as 06 20 04 34
// in bytes 4 to 7. The ten-byte request does not fit Request, so this method clears fAnswer and
// sets fAnswerLength itself under the same rules.
int MitsuCWD70DPrinter::MemoryStatus(short width, short height) {
    UInt8 request[10] = {0x1B, 0x56, 0x33, 0x00, 0, 0, 0, 0, 0x00, 0x00};
    request[4] = UInt8(UInt16(width) >> 8);
    request[5] = UInt8(UInt16(width));
    request[6] = UInt8(UInt16(height) >> 8);
    request[7] = UInt8(UInt16(height));
    fAnswer.fill(0);
    unsigned long length = cwd70d::kMemoryAnswerSize;
    const int result = ProcessCommandAndGetData(request, sizeof request, fAnswer.data(), length);
    fAnswerLength = result == 0 ? UInt32(length) : 0;
    return result;
}

// Announces the page; the planes must follow it. No answer is read, so 0 means only that the
// header went out, not that the printer accepted it.
int MitsuCWD70DPrinter::SetupAndSendTransferHeader(short index, short width, short height, unsigned char lamination) {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::SetupAndSendTransferHeader");
    std::array<UInt8, cwd70d::kTransferHeaderSize> header =
        cwd70d::MakeTransferHeader(index, width, height, lamination);
    cocoa::NSLog(echoBufferData("TransferHeader:\n", header.data(), long(header.size())));
    unsigned long none = 0;
    return ProcessCommandAndGetData(header.data(), header.size(), nullptr, none);
}

// The length must already include the pad bytes, since nothing is added here. A null buffer is
// refused before any transfer.
int MitsuCWD70DPrinter::SendImageData(unsigned char* data, unsigned long length) {
    if (data == nullptr)
        return -1;
    unsigned long none = 0;
    return ProcessCommandAndGetData(data, length, nullptr, none);
}

// Sixteen bytes go on a line at three characters each, and the whole text is cut at 2048
// characters, so a long buffer is shown only in part. With null data the title and length still
// appear, but no bytes.
std::string MitsuCWD70DPrinter::echoBufferData(const char* title, const unsigned char* data, long length) {
    std::string text = title != nullptr ? title : "";
    text += FormatMessage("displaying buffer[%i] = [\n", int(length));
    std::string body;
    for (long i = 0; data != nullptr && i < length; ++i) {
        body += FormatMessage("%02x ", unsigned(data[i]));
        if (i % 16 == 15)
            body += "\n";
    }
    text += FormatMessage("%s\n]\n", body.c_str());
    return text.substr(0, 2048);
}

// Status and memory

short MitsuCWD70DPrinter::CheckPrinterStatus(bool report) {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::CheckPrinterStatus");
    // Emptied before the request, so after a failure no old page is left in the copy.
    fStatusCopy.fill(0);
    if (PrinterStatus() != 0)
        return -1;
    // The copy takes no more than was received; the rest of the page stays 0.
    std::copy_n(fAnswer.begin(), std::min<std::size_t>(fAnswerLength, fStatusCopy.size()), fStatusCopy.begin());
    cocoa::NSLog(echoBufferData("PrinterStatus Returned:\n", fStatusCopy.data(), long(fStatusCopy.size())));
    // Bytes 131 to 133 are inside the page: an answer too short to hold them is no status page.
    if (!Begins(fAnswer.data(), fAnswerLength, cwd70d::kStatusHeader, 4) || fAnswerLength < 134) {
        cocoa::NSLog("PrinterStatus Returned UNKNOWN DATA Header????\n");
        SetErrorMessage(fOwner, "PrinterStatus Returned UNKNOWN DATA Header????");
        fStatusText = "... Printer is NOT Ready...";
        return -1;
    }
    const UInt8 b131 = fStatusCopy[131], b132 = fStatusCopy[132], b133 = fStatusCopy[133];
    cocoa::NSLog(FormatMessage("PrinterStatus ErrorStatus [0x%02x 0x%02x 0x%02x]\n", unsigned(b131), unsigned(b132),
                               unsigned(b133)));
    if (b131 == 0 && b132 == 0 && b133 == 0)
        return 0;
    const std::string text = cwd70d::StatusErrorText(b131, b132, b133);
    cocoa::NSLog(FormatMessage("PrinterStatus: %s \n", text.c_str()));
    // The log has the error text either way. The flag decides only whether it also becomes
    // fStatusText and the owner's message.
    if (report) {
        fStatusText = text;
        SetErrorMessage(fOwner, text);
    }
    return b131;
}

// Refuses an unlisted size before anything is sent. Width and height must come from the same row:
// 1568 × 1228 is refused although both numbers occur in the table.
short MitsuCWD70DPrinter::CheckMemoryStatus(short width, short height, bool report) {
    const bool known = std::any_of(std::begin(cwd70d::kPageSizes), std::end(cwd70d::kPageSizes),
                                   [&](const cwd70d::PageSize& s) { return s.width == width && s.height == height; });
    if (!known) {
        fStatusText = FormatMessage("Invalid width[%i] or height[%i]\n", int(width), int(height));
        SetErrorMessage(fOwner, fStatusText);
        cocoa::NSLog(FormatMessage("MitsuCWD70DPrinter::CheckMemoryStatus => Invalid width[%i] or height[%i]\n",
                                   int(width), int(height)));
        return -1;
    }
    fMemoryCopy.fill(0);
    // The memory question that cannot be asked is no yes: the printer is not ready then.
    if (MemoryStatus(width, height) != 0)
        return 1;
    std::copy_n(fAnswer.begin(), std::min<std::size_t>(fAnswerLength, fMemoryCopy.size()), fMemoryCopy.begin());
    cocoa::NSLog(echoBufferData("MemoryStatus Returned:\n", fMemoryCopy.data(), long(fMemoryCopy.size())));
    // Logs a text, and with report set also stores it as fStatusText and the owner's message. A
    // later call replaces the stored text of an earlier one.
    const auto say = [&](const std::string& text) {
        cocoa::NSLog(text);
        if (report) {
            fStatusText = text;
            SetErrorMessage(fOwner, text);
        }
    };
    if (!Begins(fAnswer.data(), fAnswerLength, cwd70d::kMemoryHeader, 3)) {
        // An answer of another form says nothing about the memory: ready as far as memory goes.
        say("MemoryStatus Returned UNKNOWN DATA Header????\n");
        return 0;
    }
    short result = 0;
    // A full memory does not return at once, so a refused size is still looked for. When both
    // apply, the size text is the one that stays in fStatusText.
    if (fMemoryCopy[3] == 1) {
        say("Memory is FULL\n");
        result = 1;
    }
    if (fMemoryCopy[4] == 1) {
        say(FormatMessage("Image Size (%i,%i) NOT Supported\n", int(width), int(height)));
        return 1;
    }
    return result;
}

// The checks run in a fixed order and the first failure skips the rest: wake-up, pause, status
// page and, with a job, the memory for its page size. The pause gives the printer time between the
// wake-up and the first question, and is shorter on the main thread to leave time for the answers.
bool MitsuCWD70DPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::CheckIfPrinterFreeAndReady");
    // A printer that is not there is not ready: its jobs stay queued until it is plugged in again.
    if (GetUSBDevice() == nullptr) {
        fStatusText = "... Printer is NOT Ready...";
        return false;
    }
    // The budget brackets all the exchanges below. The outcome is held in a variable, so that End
    // is reached on success and failure alike.
    fMainThreadBudget.Start();
    // Without a job the printer is free once its status is: the queue asks so after every job, and a printer that
    // never answered "ready" then would hold its queue for good.
    const bool ready = WakeUp() == 0 &&
                       PauseTicks(cocoa::IsMainThread() ? kTicksAfterWakeUpMainThread : kTicksAfterWakeUp) &&
                       CheckPrinterStatus(true) == 0 &&
                       (fPrintInfo == nullptr || CheckMemoryStatus(fPrintInfo->width, fPrintInfo->height, true) == 0);
    fMainThreadBudget.End();
    // Only success clears the text; after a failure it keeps what the failing check stored.
    if (ready)
        fStatusText.clear();
    return ready;
}

// The job

short MitsuCWD70DPrinter::ColorProcessImage(unsigned char* page, tPrintInfoStruct* header) {
    // Rewrites the page in place with the library's result. Every path returns 0, so trouble in
    // this step is reported but does not stop the job.
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::ColorProcessImage");
    // Negative sides become 0 before the unsigned arithmetic, where they would turn into huge
    // sizes.
    const unsigned long width = std::max<int>(header->width, 0), height = std::max<int>(header->height, 0);
    auto params = std::make_unique<CPDParams>();
    SetErrorMessage(fOwner, "Looking for Contrast Table:");
    // A missing table is reported and the step goes on, with useTable not set here.
    if (GetContrastTable(3, params->rawTable.data(), kContrastTableSize) == 0) {
        params->useTable = true;
        ArrangeContrastTable(*params, true);
    } else {
        SetErrorMessage(fOwner, "Unable to Get Contrast Table");
    }
    params->first = 0.4;
    params->second = 1.4;
    params->third = 16;
    // The library takes interleaved pixels while this printer's page comes in planes: the page is interleaved
    // for the call and split into planes again after it, or the colours would be mixed up.
    std::unique_ptr<unsigned char[]> interleaved(new (std::nothrow) unsigned char[width * height * 3 + 1]);
    // The nothrow allocation gives null when memory is short. The page has not been touched by
    // then, so it is still whole and in planes.
    if (!interleaved) {
        SetErrorMessage(fOwner, "MitsuCWD70DPrinter::ColorProcessImage => no memory for the colour step; the page goes "
                                "out as it is");
        return 0;
    }
    InterleavePlanes(page, width, height, interleaved.get());
    // The band refers to the interleaved buffer, and the library's changes are read back from
    // there, so the buffer must live until the split below.
    tagCPDBandImageParams band = WholePageBand(interleaved.get(), UInt16(width), UInt16(height));
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = call_CP95ChangeImage(&band, params.get());
    timer.showTotalElapsedTime(">>>> Total Time to Perform CP95ChangeImage is");
    // The split runs whatever the library returned, so the page is in planes again for the sender
    // in each case.
    SplitIntoPlanes(interleaved.get(), width, height, page);
    ShowCPDErrorMessage(fOwner, result, "MitsuCWD70DPrinter::ColorProcessImage");
    return 0;
}

// The job enters here from the base class interface; this override only passes it on to the planar
// sender.
short MitsuCWD70DPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    return SendJobToPrinterPlanar(image, header);
}

// Checks, colours and converts the whole page before the printer is woken, so a failure up to then
// sends nothing. After that the order is wake-up, transfer header, yellow, magenta, cyan, and the
// first failed transfer ends the job. The caller's page is changed by the colour step.
short MitsuCWD70DPrinter::SendJobToPrinterPlanar(unsigned char* page, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::SendJobToPrinterPlanar");
    const UInt32 start = TickCount();
    if (page == nullptr || header == nullptr)
        return -1;
    // The page is read as three planes of width × height bytes: a header that claims more, or another layout,
    // fails the job before anything reads the page.
    if (!CheckPageFitsHeader(*header, kDataTypeRGBPlanes, "MitsuCWD70DPrinter::SendJobToPrinter"))
        return kPageMismatch;
    // Samples in one plane, computed in 64 bits after the header was checked.
    const UInt64 n = UInt64(header->width) * UInt64(header->height);
    ColorProcessImage(page, header);
    // Header and buffer must agree on the sizes: the pad is computed from the same width and
    // height that the transfer header announces.
    const unsigned long pad = cwd70d::GetPadBytes(header->width, header->height);
    // For 1568 × 1076 that is 3,374,336 sample bytes plus 256 pad bytes, or 3,374,592, exactly
    // 6591 units of 512.
    const std::size_t planeBytes = std::size_t(2 * n + pad);
    // Zeroed: the pad bytes after each plane are zeros.
    std::unique_ptr<unsigned char[]> converted(new (std::nothrow) unsigned char[3 * planeBytes]());
    if (!converted)
        return -1;
    // Yellow from blue, magenta from green, cyan from red; each sample inverted and widened to 16 bits.
    for (std::size_t p = 0; p < 3; ++p) {
        // The source planes are read backwards: p = 0 starts at 2n, the blue plane, and p = 2 at
        // 0, the red one.
        const unsigned char* from = page + (2 - p) * n;
        unsigned char* to = converted.get() + p * planeBytes;
        // Both bytes of a sample get the same value, so their order does not matter. An input of
        // 200 becomes 55 and is written as 0x3737; 255 becomes 0x0000 and 0 becomes 0xFFFF.
        for (std::size_t i = 0; i < n; ++i)
            to[2 * i] = to[2 * i + 1] = UInt8(255 - from[i]);
    }
    // The device is needed only from here on, so it is tested after the conversion and before the
    // first command.
    if (GetUSBDevice() == nullptr)
        return -1;
    // The preference is cut to its low byte here; MakeTransferHeader then keeps only bit 0 of it.
    const UInt8 lamination = UInt8(header->mitsubishiPrinterPrefs.lamination & 0xFF);
    short orientation = 2;
    if (CheckIfValidImageOrientation(orientation, header) != 0)
        return -1;
    if (const int woken = WakeUp(); woken != 0) {
        SetErrorMessage(fOwner, FormatMessage("MitsuCWD70DPrinter::SendJobToPrinter => the wake-up did not go out "
                                              "[%i]",
                                              woken));
        return -5;
    }
    // The three planes belong to one transfer, so each job uses index 0.
    fTransferIndex = 0;
    if (SetupAndSendTransferHeader(fTransferIndex, header->width, header->height, lamination) != 0) {
        SetErrorMessage(fOwner, "MitsuCWD70DPrinter::SendJobToPrinter => the transfer header did not go out");
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT MitsuCWD70DPrinter::SendJobToPrinter", "Need To CANCEL This JOB!!!!!", "OK", "",
                               "");
        PauseTicks(15);
        SetErrorMessage(fOwner, FormatMessage("Total Time is %5.2f", double(UInt32(TickCount() - start)) / 60.0));
        return -5;
    }
    // The names follow the order in which the conversion stored the planes and serve only the
    // messages below.
    static constexpr const char* kPlanes[3] = {"yellow", "magenta", "cyan"};
    for (std::size_t p = 0; p < 3; ++p) {
        // A stop is noticed only between planes; a plane already being sent is finished first.
        if (StopRequested()) {
            SetErrorMessage(fOwner, "MitsuCWD70DPrinter::SendJobToPrinter => stopped before the " +
                                        std::string(kPlanes[p]) + " plane");
            return -5;
        }
        // The pad bytes lie behind the samples in the same buffer and go out in the same transfer.
        if (const int sent = SendImageData(converted.get() + p * planeBytes, planeBytes); sent != 0) {
            SetErrorMessage(fOwner, FormatMessage("MitsuCWD70DPrinter::SendJobToPrinter => the %s plane was not sent "
                                                  "[%i]",
                                                  kPlanes[p], sent));
            return -5;
        }
    }
    // Unsigned 32-bit subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x20
    // is 48 ticks, or 0.8 s. The time includes the colour step and the conversion.
    SetErrorMessage(fOwner, FormatMessage("Total Time is %5.2f", double(UInt32(TickCount() - start)) / 60.0));
    return 0;
}

short MitsuCWD70DPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::TransferDataInOneShot");
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr)
        return -1;
    const unsigned long lines = std::max<long>(plane->lineCount, 0);
    // Two bytes per sample and three planes: 100 lines of 1568 pixels are 940,800 bytes. Negative
    // counts become 0, and no padding is added.
    const unsigned long block = lines * std::max<long>(plane->pixelsPerLine, 0) * 2 * 3;
    SetErrorMessage(fOwner,
                    FormatMessage("MitsuCWD70DPrinter::TransferDataInOneShot => %lu bytes, %lu lines", block, lines));
    if (SendOutputData(plane->buffer, block) != 0) {
        AlertUnableToSendImageData("MitsuCWD70DPrinter: Unable to Send Image Data");
        return -200;
    }
    return 0;
}

// Matching and information

short MitsuCWD70DPrinter::MatchPrinterDevice() {
    // Only the beginning of the name is compared, so a suffix does not prevent the match. Type 0
    // stands for no match.
    if (!NameBegins(fPrinterName, "Mitsubishi CW-D70D"))
        return SetMatchedType(0, false);
    SetSupportsFirmwareOption(false);
    return SetMatchedType(kCWD70DType, false);
}

// Built from the stored name alone: the printer is not asked, and the version is a fixed text.
std::string MitsuCWD70DPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "MitsuCWD70DPrinter::GetPrinterInfo");
    return "Vendor : [Mitsubishi]\rModel  : [" + fPrinterName + "]\rVersion: [???]";
}
