// The OP800's commands, status decoding, readiness check and job.
#include "printcenter/drivers/olmec/OlmecUsbPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace olmec;

constexpr long kPollTicks = 6;   // 0.1 s between reads of an answer
constexpr int kAnswerPolls = 51; // 5 s of polls: an answer still short after these is incomplete
// Each line counts three bytes a pixel, so on a canvas 2444 wide a block is 1000 × 7332 =
// 7,332,000 bytes.
constexpr long kLinesPerBlockUSB1 = 1000;

const char* kSendAlertTitle = "OlmecUsbPrinter: Unable to Send Image Data";

} // namespace

// Starts with the 8x10 canvas; GetCurrentCanvasSize replaces it once the printer has reported its
// ribbon. Init loads the tone curves, so a bad table file raises its alert while the driver is
// being constructed.
OlmecUsbPrinter::OlmecUsbPrinter(std::string name, USBDevice* device) : GenericUSBPrinter(std::move(name), device) {
    fDisplayName = "OlmecUsbPrinter ????";
    fPadWithHeaderByte = false;
    fCanvasWidth = kCanvasWidth;
    fCanvasHeight = kCanvasHeight8x10;
    SetTestImageFileName("sample_2444x3044.jpg");
    Init();
    fAllowMultiBuffer = true;
    fPrintWithMatte = false;
    fCutMode = 0;
}

OlmecUsbPrinter::~OlmecUsbPrinter() = default;

void OlmecUsbPrinter::Init() {
    // The old filter goes first, so two never exist together. If the new one cannot be allocated
    // the pointer stays null, and ApplyCoreImageAlgorithms refuses the page.
    fSmearFilter.reset();
    fSmearFilter.reset(new (std::nothrow) AntiSmearFilter());
}

// Transfers and pauses

// Commands

int OlmecUsbPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                              unsigned long& answerLength) {
    ExchangeRules rules;
    // The OP800 hands its answer over in pieces: the driver reads on, a tenth of a second apart, for five seconds.
    rules.shortAnswer = ShortAnswer::ReadOn;
    rules.shortResult = kIncompleteAnswer;
    rules.ticksBeforeAnswer = kPollTicks;
    rules.reads = kAnswerPolls;
    rules.stoppedResult = kStopped;
    rules.noTimeLeftResult = kNoTimeLeft;
    // answerLength goes in as the length wanted and comes back as the length received, so the
    // wanted one is kept for the message below.
    const unsigned long expected = answerLength;
    ExchangeFailure failure = ExchangeFailure::None;
    const int result = ExchangeCommand(command, length, answer, answerLength, rules, &failure);
    // The two failures that get a log line here are a failed read and a short answer; for the
    // others the result alone tells the caller.
    if (failure == ExchangeFailure::Read)
        SetErrorMessage(fOwner, FormatMessage("OlmecUsbPrinter::ProcessCommandAndGetData=> GetInputData Failed "
                                              "with error code[0x%04x]",
                                              unsigned(UInt16(result))));
    if (failure == ExchangeFailure::ShortAnswer)
        SetErrorMessage(fOwner, FormatMessage("\r\rOlmecUsbPrinter::ProcessCommandAndGetData => GetInputData:\r"
                                              "Expected [%i] bytes\rRead Back [%i] bytes\r\r",
                                              int(expected), int(answerLength)));
    return result;
}

int OlmecUsbPrinter::SimpleCommand(UInt8 operation, UInt8 parameter1, UInt8 length, const unsigned char* data,
                                   std::size_t dataLength, unsigned char* answer, unsigned long answerLength) {
    // The length in the block is the size of the data for a select command and the size of the
    // wanted answer for a sense command, which carries no data. The caller has to pass the value
    // that fits.
    CommandBlock block{kEscape, operation, {parameter1, 0, 0}, length, 0};
    std::vector<unsigned char> packet(sizeof block + dataLength);
    std::memcpy(packet.data(), &block, sizeof block);
    if (dataLength > 0)
        std::memcpy(packet.data() + sizeof block, data, dataLength);
    // A local copy takes the received length, so callers do not see it and must judge the answer
    // by the result.
    unsigned long expected = answerLength;
    return ProcessCommandAndGetData(packet.data(), packet.size(), answer, expected);
}

namespace {

// Runs a sense command and copies the smaller of `size` and the answer length into the caller's buffer.
template <class Run> int SenseInto(unsigned char* buffer, unsigned long size, std::size_t answerLength, Run run) {
    // Holds the whole answer whatever the caller's buffer size, so answerLength must not exceed
    // 64. Starting from zeros keeps stray stack bytes out of a copy made after a failed exchange.
    unsigned char answer[64] = {};
    const int result = run(answer, answerLength);
    // The copy is made on failure too, so the result must be checked before the bytes are used. A
    // buffer longer than the answer keeps its own bytes beyond it.
    if (buffer != nullptr)
        std::memcpy(buffer, answer, std::min<std::size_t>(size, answerLength));
    return result;
}

} // namespace

int OlmecUsbPrinter::PrintQuantity(unsigned char count) {
    // The count is the second of two bytes: 2 copies go out as 0, 2, and 255 is the most that
    // fits.
    const unsigned char data[2] = {0, count};
    return SimpleCommand(kOpPrintQuantity, 0, 2, data, 2, nullptr, 0);
}

int OlmecUsbPrinter::StatusSense(unsigned char* buffer, unsigned long size) {
    return SenseInto(buffer, size, sizeof(StatusAnswer), [this](unsigned char* answer, std::size_t n) {
        return SimpleCommand(kOpStatusSense, 0, UInt8(n), nullptr, 0, answer, n);
    });
}

int OlmecUsbPrinter::StatusSense(statusStruct& status) {
    // Cleared before the exchange, because CheckForPrinterErrors passes fLastStatus here and a
    // failed exchange must not leave the previous answer's values in it.
    status = statusStruct{};
    StatusAnswer answer{};
    const int result = StatusSense(reinterpret_cast<unsigned char*>(&answer), sizeof answer);
    if (result != 0 || answer.count != kStatusCount)
        return result;
    status.errorCode = answer.errorCode;
    // Keeps the top three bits, so 0x65 becomes 0x60. The ribbon and paper types below keep their
    // low three bits and so lie between 0 and 7.
    status.printingColor = answer.printingColor & 0xE0;
    status.byte3 = answer.byte3;
    status.status1 = answer.status1;
    status.status2 = answer.status2;
    status.commStatus = answer.commStatus;
    status.byte7 = answer.byte7;
    status.ribbonType = answer.ribbonType & 7;
    status.paperType = answer.paperType & 7;
    status.maxPrintPixelsH = GetUInt16(answer.maxPrintPixelsH);
    status.maxPrintPixelsV = GetUInt16(answer.maxPrintPixelsV);
    return result;
}

int OlmecUsbPrinter::PrintModeSense(unsigned char* buffer, unsigned long size) {
    return SenseInto(buffer, size, kPrintModeAnswerLength, [this](unsigned char* answer, std::size_t n) {
        return SimpleCommand(kOpPrintModeSense, 0, UInt8(n), nullptr, 0, answer, n);
    });
}

int OlmecUsbPrinter::DataModeSense(unsigned char* buffer, unsigned long size) {
    return SenseInto(buffer, size, kDataModeAnswerLength, [this](unsigned char* answer, std::size_t n) {
        return SimpleCommand(kOpDataModeSense, 0, UInt8(n), nullptr, 0, answer, n);
    });
}

int OlmecUsbPrinter::Inquiry(unsigned char* buffer, unsigned long size) {
    // Unlike the other sense commands, this one sends 1 as its first parameter.
    return SenseInto(buffer, size, kInquiryAnswerLength, [this](unsigned char* answer, std::size_t n) {
        return SimpleCommand(kOpInquiry, 1, UInt8(n), nullptr, 0, answer, n);
    });
}

int OlmecUsbPrinter::PrintModeSelect(unsigned short width, unsigned short height) {
    PrintModePage page{};
    page.mode = 0x04;
    // The cut mode goes into the top three bits beside the fixed 0x04: 5 gives 0xA4 and 6 gives
    // 0xC4, while any other value leaves 0x04. fCutMode must therefore be set before this call, as
    // InitializePrinter does.
    if (fCutMode == 5 || fCutMode == 6)
        page.mode = UInt8(page.mode | (fCutMode << 5));
    SetUInt16(width, page.width);
    SetUInt16(height, page.height);
    return PrintModeSelect(reinterpret_cast<unsigned char*>(&page), UInt8(sizeof page));
}

int OlmecUsbPrinter::PrintModeSelect(unsigned char* page, unsigned char length) {
    // One length serves as both the block's length field and the number of bytes copied, so the
    // two cannot disagree; page must hold at least that many.
    return SimpleCommand(kOpPrintModeSelect, 0, length, page, length, nullptr, 0);
}

int OlmecUsbPrinter::DataModeSelect(unsigned char mode, unsigned short width, unsigned short height) {
    DataModePage page{};
    page.transferMode = mode;
    SetUInt16(width, page.width);
    SetUInt16(height, page.height);
    return DataModeSelect(reinterpret_cast<unsigned char*>(&page), UInt8(sizeof page));
}

int OlmecUsbPrinter::DataModeSelect(unsigned char* page, unsigned char length) {
    return SimpleCommand(kOpDataModeSelect, 0, length, page, length, nullptr, 0);
}

int OlmecUsbPrinter::PrintCommand() {
    return SimpleCommand(kOpPrintCommand, 0, 0, nullptr, 0, nullptr, 0);
}

int OlmecUsbPrinter::SendImageDataHeader(unsigned long byteCount) {
    // Built here instead of through SimpleCommand, because the byte count is written as a 32-bit
    // value, which the one-byte length of a command block could not carry.
    ImageDataHeader header{};
    header.escape = kEscape;
    header.operation = kOpImageDataHeader;
    SetUInt32(byteCount, header.byteCount);
    unsigned long none = 0;
    return ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&header), sizeof header, nullptr, none);
}

// Status decoding

int OlmecUsbPrinter::CheckForPrinterErrors() {
    // The outcome of the exchange is kept apart from the decoded codes, so that
    // CheckStatusDuringJob can tell a printer that did not answer from one that reported a
    // condition.
    fLastSenseResult = StatusSense(fLastStatus);
    if (const int sensed = fLastSenseResult; sensed != 0) {
        SetErrorMessage(fOwner, FormatMessage("CheckStatusSense ==> Problem with StatusSense which returned: [0x%02x] "
                                              "= [%i]",
                                              unsigned(UInt16(sensed)), sensed));
        return sensed;
    }
    const statusStruct& s = fLastStatus;
    // All seven decoders run while the array is filled, in the order written, so each one logs its
    // finding even when an earlier one has already found an error.
    const int codes[] = {
        CheckForPrinterErrors_errorCode(s.errorCode),   CheckForPrinterErrors_printingColor(s.printingColor),
        CheckForPrinterErrors_status1(s.status1),       CheckForPrinterErrors_status2(s.status2),
        CheckForPrinterErrors_commStatus(s.commStatus), CheckForPrinterErrors_paperType(s.paperType),
        CheckForPrinterErrors_ribbonType(s.ribbonType),
    };
    // The first non-zero code in the array's order is the answer: with no error code, a status1
    // code of 5 and a ribbon code of 31, the result is 5.
    int result = 0;
    for (int code : codes)
        if (result == 0)
            result = code;
    SetErrorMessage(
        fOwner, FormatMessage("CheckStatusSense ==> Current Maximum Print Pixels Horizontal = %i", s.maxPrintPixelsH));
    SetErrorMessage(
        fOwner, FormatMessage("CheckStatusSense ==>  Current Maximum Print Pixels Vertical = %i", s.maxPrintPixelsV));
    return result;
}

int OlmecUsbPrinter::CheckForPrinterErrors_errorCode(unsigned char code) {
    SetErrorMessage(fOwner,
                    FormatMessage("CheckStatusSense_errorCode = [0x%02x] or [%02i]", unsigned(code), int(code)));
    // The printer's own error code is passed on unchanged, so any non-zero value counts as an
    // error.
    return code;
}

int OlmecUsbPrinter::CheckForPrinterErrors_printingColor(unsigned char color) {
    const ColorEntry& entry = LookUpPrintingColor(color);
    SetErrorMessage(fOwner,
                    FormatMessage("CheckStatusSense_printingColor = [0x%02x] = %s", unsigned(color), entry.name));
    // Code 8 is the one this driver may overlook: with fAllowMultiBuffer set, as the constructor
    // does, it becomes 0 and the next job can be sent while a page is still printing. Every other
    // code is returned as the table has it.
    if (entry.code != 8)
        return entry.code;
    if (fAllowMultiBuffer) {
        SetErrorMessage(fOwner, "Allow Multi-Buffer Mode while Printing...");
        return 0;
    }
    SetErrorMessage(fOwner, "Multi-Buffer Mode NOT Allowed - Must wait for printing to complete!!!");
    return entry.code;
}

int OlmecUsbPrinter::CheckForPrinterErrors_status1(unsigned char status) {
    SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_status1 = [0x%02x]", unsigned(status)));
    int code = 0;
    // Each set bit is logged and overwrites the code, so the highest one decides: 0x05 logs bits 0
    // and 2 and returns the code of bit 2. status2 works the other way round.
    for (std::size_t bit = 0; bit < kStatus1Bits.size(); ++bit)
        if ((status & (1u << bit)) != 0) {
            SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_status1 ==> statusResponse.status1 Error: %s",
                                                  kStatus1Bits[bit].name));
            code = kStatus1Bits[bit].code;
        }
    return code;
}

int OlmecUsbPrinter::CheckForPrinterErrors_status2(unsigned char status) {
    SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_status2 = [0x%02x]", unsigned(status)));
    // The lowest error bit gives the code; the two buffer warnings only add a line, so that a printer without a
    // ribbon whose buffer 1 is in use is still a printer without a ribbon; a full buffer wins.
    int code = 0;
    for (std::size_t bit = 0; bit < kStatus2Bits.size(); ++bit) {
        if ((status & (1u << bit)) == 0)
            continue;
        const BitEntry& entry = kStatus2Bits[bit];
        SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_status2 ==> statusResponse.status2 %s: %s",
                                              entry.warning ? "Warning" : "Error", entry.name));
        // Bit 7 is the last a byte can have, so its code replaces whatever a lower bit has set.
        // With 0x84 both bits are logged and the code of bit 7 is returned.
        if (bit == 7)
            code = entry.code;
        else if (!entry.warning && code == 0)
            code = entry.code;
    }
    return code;
}

int OlmecUsbPrinter::CheckForPrinterErrors_commStatus(unsigned char status) {
    // Stops at the first entry whose bit is set, so one condition is logged and returned even when
    // several bits are on; the order of the table sets the priority, not the bit number.
    for (const CommEntry& entry : kOP800CommBits)
        if ((status & (1u << entry.bit)) != 0) {
            SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_commStatus ==> %s", entry.name));
            return entry.code;
        }
    return 0;
}

int OlmecUsbPrinter::CheckForPrinterErrors_paperType(unsigned char type) {
    const TypeEntry& entry = LookUpType(kPaperTypes, type);
    SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_paperType ==> Paper Type FOUND: %s", entry.name));
    return entry.code;
}

int OlmecUsbPrinter::CheckForPrinterErrors_ribbonType(unsigned char type) {
    // This judges whether the ribbon is an error; which canvas the same type stands for is decided
    // separately in GetCurrentCanvasSize.
    const TypeEntry& entry = LookUpType(kRibbonTypes, type);
    SetErrorMessage(fOwner, FormatMessage("CheckStatusSense_ribbonType ==> Ribbon Size FOUND: %s", entry.name));
    return entry.code;
}

int OlmecUsbPrinter::CheckStatusDuringJob() {
    // The full decoding runs for its log lines, but its code is dropped: during a job a reported
    // condition, such as a buffer in use, does not end the job, while a failed exchange does.
    CheckForPrinterErrors();
    return fLastSenseResult;
}

short OlmecUsbPrinter::GetCurrentCanvasSize() {
    SetErrorMessage(fOwner, "\rOlmecUsbPrinter::GetCurrentCanvasSize");
    // A status read of its own, kept in a local variable, so fLastStatus stays as
    // CheckForPrinterErrors left it.
    statusStruct status;
    const int sensed = StatusSense(status);
    // The two lowest command status bits make the ribbon type unusable here; other bits, 0x04 for
    // instance, do not prevent the canvas from being set.
    if (sensed == 0 && (status.commStatus & 0x03) == 0)
        return GetCurrentCanvasSize(status.ribbonType, fCanvasWidth, fCanvasHeight);
    SetErrorMessage(fOwner, "\rOlmecUsbPrinter::GetCurrentCanvasSize => Unable to Get Status Sense?????");
    // A printer that did not answer is not ready; one that reports a command error keeps the canvas it had.
    return short(sensed);
}

short OlmecUsbPrinter::GetCurrentCanvasSize(unsigned char ribbonType, unsigned short& width, unsigned short& height) {
    // The 8x10 size is set before the type is looked at, so each path leaves a usable canvas.
    // Types 0 and 1 still answer 31, which CheckReadiness takes as not ready, and types above 3
    // keep this size and answer 0.
    width = kCanvasWidth;
    height = kCanvasHeight8x10;
    const char* name = "";
    short result = 0;
    switch (ribbonType) {
    case 0:
        name = "NO Ribbon Info - Default Used!!!";
        result = 31;
        break;
    case 1:
        name = "Reserved!!! Should NOT be here!!!";
        result = 31;
        break;
    case 2:
        name = "8x10";
        break;
    case 3:
        name = "8x12";
        height = kCanvasHeight8x12;
        break;
    default:
        break;
    }
    SetErrorMessage(fOwner,
                    FormatMessage("GetCurrentCanvasSize Found: %s\r RibbonWidth = [%04i]\rRibbonHeight = [%04i]", name,
                                  int(width), int(height)));
    return result;
}

// Readiness

bool OlmecUsbPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::CheckIfPrinterFreeAndReady");
    // Without a device nothing can print: the job stays queued until the printer is there again.
    if (GetUSBDevice() == nullptr) {
        fStatusText = "... Printer is NOT Ready...";
        return false;
    }
    // Emptied first, so that any text found after the check was put there by CheckReadiness and
    // can be told from an old one.
    fStatusText.clear();
    fMainThreadBudget.Start();
    // CheckReadiness has several returns; keeping it a separate method brings them all back here,
    // where the time budget is ended.
    const bool ready = CheckReadiness();
    fMainThreadBudget.End();
    // The general text is a fallback: a specific reason such as a page that is too large must not
    // be overwritten by it.
    if (ready)
        fStatusText.clear();
    else if (fStatusText.empty())
        fStatusText = "... Printer is NOT Ready...";
    return ready;
}

bool OlmecUsbPrinter::CheckReadiness() {
    // The status comes first. Without a job there is no page to measure, so the status alone gives
    // the answer.
    const int errors = CheckForPrinterErrors();
    if (fPrintInfo == nullptr || errors != 0)
        return errors == 0;
    // Must come before the size check, because it writes the fCanvasWidth and fCanvasHeight that
    // the page is compared with.
    if (GetCurrentCanvasSize() != 0)
        return false;
    const int w = fPrintInfo->width, h = fPrintInfo->height;
    if (PageFitsPaper(w, h, fCanvasWidth, fCanvasHeight))
        return true;
    // The OP800's log names the canvas in a message of its own.
    SetErrorMessage(fOwner, "Image is Too Large To Print");
    SetErrorMessage(fOwner, FormatMessage("Image is Too Large To Print\r  Image Width = %i\r  ImageHeight = %i\r  "
                                          "PaperWidth = %i\r  PaperHeight = %i",
                                          w, h, int(fCanvasWidth), int(fCanvasHeight)));
    fStatusText = "Image is Too Large To Print";
    return false;
}

// The job

void OlmecUsbPrinter::SetCutModeFromJob(const tPrintInfoStruct& header) {
    // Turns the job's 1 and 2 into the 5 and 6 that PrintModeSelect puts into the mode byte.
    // Unknown values set 0 instead of leaving the field alone, or the previous job's cut would
    // carry over.
    switch (header.media.cutMode) {
    case 1:
        fCutMode = 5;
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set CutMode = HALF");
        break;
    case 2:
        fCutMode = 6;
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set CutMode = THIRD");
        break;
    case 0:
        fCutMode = 0;
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set CutMode = NONE");
        break;
    default:
        fCutMode = 0;
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set CutMode = UNKNOWN = NONE");
        break;
    }
}

short OlmecUsbPrinter::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter");
    // The job is read from fPrintInfo, not from the unnamed parameter; without one nothing is sent
    // and the answer is 0.
    if (fPrintInfo == nullptr)
        return 0;
    const tPrintInfoStruct& job = *fPrintInfo;
    const UInt8 copies = UInt8(UInt16(job.printQuantity) & 0xFF);
    SetErrorMessage(fOwner, FormatMessage("OlmecUsbPrinter::InitializePrinter => PrintQuantity is [%i]", int(copies)));
    // Every command must be taken: a printer left with the previous job's quantity, modes or size would print the
    // wrong page, so the first refused command fails the job.
    if (const int sent = PrintQuantity(copies); sent != 0)
        return short(sent);
    // Asked after each setup command, before the next one goes out. Only a failed exchange ends
    // the job here; reported conditions are just logged.
    if (const int sensed = CheckStatusDuringJob(); sensed != 0)
        return short(sensed);
    // Has to run before PrintModeSelect, which reads fCutMode.
    if (GetPrinterType() == kOP800Type)
        SetCutModeFromJob(job);
    // The size sent is the canvas, not the page, because ApplyCoreImageAlgorithms places the page
    // on a full canvas and all of it is transferred.
    if (const int sent = PrintModeSelect(fCanvasWidth, fCanvasHeight); sent != 0)
        return short(sent);
    if (const int sensed = CheckStatusDuringJob(); sensed != 0)
        return short(sensed);

    // One buffer serves both sense answers, so it has the size of the data mode answer, and the
    // print mode answer must not be longer than that.
    unsigned char page[kDataModeAnswerLength] = {};
    if (const int sensed = PrintModeSense(page, kPrintModeAnswerLength); sensed != 0)
        return short(sensed);
    unsigned h = 0, v = 0;
    // The first byte counts the bytes after it: 10 of them reach just to the end of the second
    // value, at bytes 9 and 10. The values read back are only logged; a difference from what was
    // sent does not fail the job.
    if (page[0] == 10 && page[4] == 4) {
        h = GetUInt16(page + 7);
        v = GetUInt16(page + 9);
    } else {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => PrintModeSense returned bad data buffer "
                                "values...");
    }
    SetErrorMessage(fOwner, FormatMessage("PrintModeSense Read Back:\rhValue = [%04i]\rvValue = [%04i]", h, v));
    if (const int sensed = CheckStatusDuringJob(); sensed != 0)
        return short(sensed);

    if (const int sent = DataModeSelect(kTransferMode, fCanvasWidth, fCanvasHeight); sent != 0)
        return short(sent);
    if (const int sensed = CheckStatusDuringJob(); sensed != 0)
        return short(sensed);
    // Cleared so that nothing of the print mode answer can be taken for part of the next one.
    std::memset(page, 0, sizeof page);
    if (const int sensed = DataModeSense(page, kDataModeAnswerLength); sensed != 0)
        return short(sensed);
    if (page[0] == 12) {
        SetErrorMessage(fOwner, FormatMessage("DataModeSense Read Back:\rhValue = [%04i]\rvValue = [%04i]",
                                              GetUInt16(page + 9), GetUInt16(page + 11)));
    } else {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => DataModeSense returned bad data buffer...");
        SetErrorMessage(fOwner, "DataModeSense Read Back:\rhValue = [0000]\rvValue = [0000]");
    }
    if (const int sensed = CheckStatusDuringJob(); sensed != 0)
        return short(sensed);

    const int planes = fPrintWithMatte ? 4 : 3;
    // The cast comes first so that the product is worked out in unsigned long. Three planes of
    // 2444 × 3044 make 22,318,608 bytes, the same product by which ApplyCoreImageAlgorithms sizes
    // fPlanes; the two must stay equal, since this is the amount announced to the printer.
    const unsigned long total = static_cast<unsigned long>(planes) * fCanvasWidth * fCanvasHeight;
    SetErrorMessage(fOwner, FormatMessage("\rSending Out %i Planes at one time!\rHorizontalWidth = [%i] "
                                          "pixels\rVerticalHeight = [%i] pixels",
                                          planes, int(fCanvasWidth), int(fCanvasHeight)));
    SetErrorMessage(fOwner, FormatMessage("Total Size of ALL %i Planar Data is: [%lu] bytes = [0x%lx] bytes", planes,
                                          total, total));
    // The last command of the setup: what the printer is told to expect next is the image data
    // itself.
    return short(SendImageDataHeader(total));
}

short OlmecUsbPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::SendJobToPrinter");
    if (image == nullptr || header == nullptr)
        return -1;
    // The page is checked against the size its header states before anything reads it.
    const UInt64 needed = UInt64(std::max<int>(header->width, 0)) * UInt64(std::max<int>(header->height, 0)) * 3;
    const int w = header->width, h = header->height;
    // Tested before the base class starts the job, so a page that does not fit is refused before
    // any command is sent from here.
    const bool fits = PageFitsPaper(w, h, fCanvasWidth, fCanvasHeight);
    if (!PageFitsHeader(*header, kDataTypeRGBInterleaved) || !fits) {
        SetErrorMessage(fOwner, FormatMessage("OlmecUsbPrinter::SendJobToPrinter => the page does not match its "
                                              "header or the canvas: %i x %i x 3 = %llu bytes, data type %u, the "
                                              "header states %u bytes, canvas %i x %i",
                                              w, h, static_cast<unsigned long long>(needed), unsigned(header->dataType),
                                              unsigned(header->dataSize), int(fCanvasWidth), int(fCanvasHeight)));
        return kPageMismatch;
    }
    // SetupDataTransfer takes a non-empty fPlanes as a prepared page, so planes from an earlier
    // job must be gone before this one starts.
    fPlanes.clear();
    const short result = GenericUSBPrinter::SendJobToPrinter(image, header);
    // Clearing alone would keep the capacity; shrinking as well asks for the page's memory, over
    // 20 MB for a 2444 × 3044 canvas, to be given back between jobs.
    fPlanes.clear();
    fPlanes.shrink_to_fit();
    return result;
}

std::vector<unsigned char> OlmecUsbPrinter::PageOnCanvas(const unsigned char* image,
                                                         const tPrintInfoStruct& header) const {
    const std::size_t cw = fCanvasWidth, ch = fCanvasHeight;
    std::size_t w = std::size_t(header.width), h = std::size_t(header.height);
    std::vector<unsigned char> canvas;
    std::vector<unsigned char> turned;
    try {
        // The page is put in the top left corner and whatever it does not cover stays 0xFF, which
        // is white in RGB.
        canvas.assign(cw * ch * 3, 0xFF);
        // A page that fits only turned is turned a quarter, so that its rows run across the canvas.
        if (w > cw) {
            turned.resize(w * h * 3);
            // Describes the page as it is before the turn; width and height are swapped only
            // afterwards. On a canvas of 2444 × 3044, a page of 3000 × 2400 becomes 2400 × 3000.
            printcenter::bufferInfo info{short(w), short(h), 3};
            printcenter::rotateBuffer90Degrees(1, info, reinterpret_cast<char*>(const_cast<unsigned char*>(image)),
                                               reinterpret_cast<char*>(turned.data()));
            // From here image points into turned, which is why that vector is declared outside the
            // try block and lives until the copy is done.
            image = turned.data();
            std::swap(w, h);
        }
    } catch (const std::bad_alloc&) {
        // An empty result means that memory ran out; the caller tests for it.
        return {};
    }
    // Both limits keep the copy inside the canvas. Source rows advance by the page's width and
    // target rows by the canvas width, neither with padding.
    for (std::size_t y = 0; y < std::min(h, ch); ++y)
        std::memcpy(canvas.data() + y * cw * 3, image + y * w * 3, std::min(w, cw) * 3);
    return canvas;
}

short OlmecUsbPrinter::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms");
    // Emptied before any check, so that whichever return is taken on a failure, SetupDataTransfer
    // finds nothing to send.
    fPlanes.clear();
    if (info == nullptr)
        return kNoHeader;
    if (image == nullptr)
        return kNoImage;
    // Done on the page itself, while image and info still describe the same size; the canvas made
    // below has other dimensions.
    if (TestCoreImageUnsharpMask(owner, image, info, 7) != 0) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => the page could not be sharpened");
        return kPageNotPrepared;
    }
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => Begin to Apply SmearFilter");
    if (!fSmearFilter) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => fSmearFilter is NIL");
        return kPageNotPrepared;
    }
    // Without its tone curves the filter would print near-blank pages: the job is not printed instead.
    if (!fSmearFilter->HasTable()) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => the tone curve table \"op800lut.bin\" "
                                "is missing or bad: the page is not printed");
        return kPageNotPrepared;
    }
    // The whole canvas goes out, as the image data header announces it: the page is placed on it first.
    std::vector<unsigned char> canvas = PageOnCanvas(image, *info);
    const unsigned long width = fCanvasWidth, height = fCanvasHeight;
    std::vector<unsigned char> filtered;
    try {
        filtered.resize(AntiSmearFilter::AlignedRowBytes(width) * height);
        fPlanes.resize(std::size_t(width) * height * 3);
    } catch (const std::bad_alloc&) {
        // Emptying the canvas sends this failure through the same test as a failed PageOnCanvas.
        canvas.clear();
    }
    if (canvas.empty()) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => Unable to Malloc for myFilteredData ");
        fPlanes.clear();
        return kPageNotPrepared;
    }
    // Reverses the samples, so the page's third sample is filtered with tone curve 0 and later
    // becomes plane 0, and its first sample ends up in plane 2.
    AntiSmearFilter::Convert3ChannelSeqTo3ChannelSeqSwapped(canvas.data(), filtered.data(), width, height);
    // The canvas is no longer needed, and its memory is released before the filter allocates its
    // own.
    canvas.clear();
    canvas.shrink_to_fit();
    // The filter borrows this local buffer and works in it. The pointer is taken back after the
    // run because the buffer ends with this method.
    fSmearFilter->fInputBuffer = filtered.data();
    fSmearFilter->fWidth = width;
    fSmearFilter->fHeight = height;
    fSmearFilter->fOwner = fOwner;
    myTimer timer;
    timer.fOwner = fOwner;
    const unsigned long done = fSmearFilter->SmearFix();
    timer.showTotalElapsedTime("\r>>>> total time to Perform SmearFix() ");
    fSmearFilter->fInputBuffer = nullptr;
    // The filter answers 0 when it did no work, for instance when its memory could not be had, so
    // the samples must not go out as if they were corrected.
    if (done == 0) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => SmearFix() did not filter the page");
        fPlanes.clear();
        return kPageNotPrepared;
    }
    AntiSmearFilter::Convert3ChannelSeqTo3ChannelPlanar(filtered.data(), fPlanes.data(), width, height);
    // The size is kept with the planes, because a later status check may change the canvas while
    // TransferDataInOneShot still needs the size these bytes were made for.
    fPlanesWidth = fCanvasWidth;
    fPlanesHeight = fCanvasHeight;
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithms => END of Apply SmearFilter");
    return 0;
}

bool OlmecUsbPrinter::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    // An empty fPlanes is the sign that preparation failed or did not run; stopping here keeps an
    // unfiltered page from being sent.
    if (fPlanes.empty()) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::SetupDataTransfer => the page was not prepared: nothing is sent");
        return false;
    }
    if (fPrintInfo != nullptr)
        fPrintInfo->printQuantity = SInt16(std::clamp<int>(fPrintInfo->printQuantity, 1, 255));
    return true;
}

// Sends count bytes in order, the last block being whatever is left: 10 bytes in blocks of 4 go as
// 4, 4 and 2. blockBytes must be at least 1, or the loop would make no progress; both callers see
// to that.
short OlmecUsbPrinter::SendBlocks(const unsigned char* data, std::size_t count, std::size_t blockBytes,
                                  const char* where) {
    for (std::size_t sent = 0; sent < count;) {
        // Looked at before each block, so a stop takes effect between blocks and a smaller block
        // size makes it act sooner.
        if (StopRequested())
            return kStopped;
        const std::size_t n = std::min(blockBytes, count - sent);
        SetErrorMessage(
            fOwner, FormatMessage("OlmecUsbPrinter::%s => SendOutputData -> blockSize of [%08i] bytes", where, int(n)));
        const short result = SendOutputData(const_cast<unsigned char*>(data + sent), n);
        if (result != 0) {
            SetErrorMessage(fOwner, FormatMessage("OlmecUsbPrinter::%s => SendOutputData returned ErrorCode = [%i] = "
                                                  "[0x%x]",
                                                  where, int(result), unsigned(UInt16(result))));
            SetErrorMessage(fOwner, std::string("OlmecUsbPrinter::") + where + "\rUnable to Send Image Data!");
            AlertUnableToSendImageData(kSendAlertTitle);
            // The device's own error code is only logged; callers get this one value for any
            // failed block and can compare against it.
            return kSendFailed;
        }
        sent += n;
    }
    return 0;
}

short OlmecUsbPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::TransferDataInOneShot");
    // The plane is only checked for being there. The bytes sent come from fPlanes, which holds all
    // three planes one after another.
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr || fPlanes.empty())
        return -1;
    const std::size_t lineBytes = std::size_t(fPlanesWidth) * 3;
    // At high speed the block covers the whole page. Otherwise, a 2444 × 3044 page goes as three
    // blocks of 7,332,000 bytes and one of 322,608; block borders need not fall on plane borders.
    std::size_t lines = fPlanesHeight;
    if (fUSBSpeed != kUSBDeviceSpeedHigh) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::TransferDataInOneShot => NOT Connected to USB 2.x Port...");
        lines = kLinesPerBlockUSB1;
    }
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = SendBlocks(fPlanes.data(), fPlanes.size(), std::max<std::size_t>(1, lines * lineBytes),
                                    "TransferDataInOneShot");
    if (result != 0)
        return result;
    timer.showTotalElapsedTime("\r>>>> OlmecUsbPrinter::TransferDataInOneShot Done in:  ");
    return 0;
}

short OlmecUsbPrinter::TransferOnePlaneOfData(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::TransferOnePlaneOfData");
    if (GetUSBDevice() == nullptr || plane == nullptr || plane->buffer == nullptr)
        return -1;
    // Negative sizes count as 0; nothing is then sent and the answer is 0.
    const std::size_t width = std::size_t(std::max<int>(plane->pixelsPerLine, 0));
    const std::size_t height = std::size_t(std::max<int>(plane->lineCount, 0));
    std::size_t lines = height;
    if (fUSBSpeed != kUSBDeviceSpeedHigh) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::TransferOnePlaneOfData => NOT Connected to USB 2.x Port...");
        // Below high speed the plane goes in halves: 3044 lines as two blocks of 1522. An odd
        // height adds a short third block, 5 lines going as 2, 2 and 1.
        lines = std::max<std::size_t>(1, height / 2);
    }
    const short result =
        SendBlocks(plane->buffer, width * height, std::max<std::size_t>(1, lines * width), "TransferOnePlaneOfData");
    if (result == kSendFailed)
        SetErrorMessage(fOwner, "OlmecUsbPrinter::TransferOnePlaneOfData => SendOutputData Failed???");
    return result;
}

short OlmecUsbPrinter::IssuePrintCommand() {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::IssuePrintCommand");
    // 60 ticks are one second. A stop during this pause returns before the print command has been
    // sent.
    if (!PauseTicks(60))
        return kStopped;
    // The page is printed only when the printer took the print command.
    const int printed = PrintCommand();
    // The command is already out by now, so a stop here or in the longer wait below gives kStopped
    // in place of the command's own result.
    if (!PauseTicks(60))
        return kStopped;
    if (GetPrinterType() == kGR700Type) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::IssuePrintCommand -> Need to Wait some more...");
        if (!PauseTicks(180))
            return kStopped;
    }
    // Status problems after the print command are reported only: the page is already with the printer.
    if (const int code = CheckForPrinterErrors(); code != 0)
        SetErrorMessage(fOwner, FormatMessage("\rAn Error Occurred: [0x%02x] = [%2i]\r", unsigned(UInt16(code)), code));
    // The answer is the print command's result, kept from before the pauses, and not the status
    // code logged above.
    return short(printed);
}

// Matching and information

short OlmecUsbPrinter::MatchPrinterDevice() {
    // Only the beginning of the name is compared. Both known names get the same type and so the
    // same commands; with neither, the code stays 0 and the display name is left as it was.
    short code = 0;
    if (NameBegins(fPrinterName, "ICI USB Printer")) {
        fDisplayName = "Olmec OP800";
        code = kOP800Type;
    } else if (NameBegins(fPrinterName, "SONY USB Printer")) {
        fDisplayName = "Sony GR-700";
        code = kOP800Type;
    }
    return SetMatchedType(code, code == kOP800Type);
}

std::string OlmecUsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::GetPrinterInfo");
    unsigned char answer[kInquiryAnswerLength] = {};
    // Stays in the text when the inquiry fails. Otherwise bytes 20 to 24 of the answer replace it,
    // so the answer length must be at least 25; vendor and model are fixed words, not read from
    // the printer.
    std::string version = "???";
    if (Inquiry(answer, sizeof answer) == 0)
        version.assign(reinterpret_cast<char*>(answer + 20), 5);
    return "Vendor : [Olmec]\rModel  : [Olmec OP800]\rVersion: [" + version + "]";
}

short OlmecUsbPrinter::UploadFirmware() {
    SetErrorMessage(fOwner, "OlmecUsbPrinter::UploadFirmware - NOT Supported!");
    // Nothing was sent: the request is not reported as done.
    return -1;
}
