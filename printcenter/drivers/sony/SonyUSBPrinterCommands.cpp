// The Sony USB driver's commands: one exchange each over the bulk pipes, and the cutter.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>
#include <cstring>

using sony::Command;
using sony::Transport;

// Commands

int SonyUSBPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                             unsigned long& answerLength) {
    // The caller brings a finished packet and its own answer buffer, so this route skips
    // RunCommand and leaves fCommand, fAnswer and fAnswerLength for the driver's own commands.
    return ExchangeCommand(command, length, answer, answerLength);
}

// Sends one command and leaves its reply in fAnswer, with the byte count in fAnswerLength. It
// builds the block and its parameters into fCommand, runs the exchange, then sorts the outcome:
// kNoCommand if nothing could be sent, otherwise the result of the exchange. Both buffers are
// shared by all commands that come through here, so a caller must use or copy its answer before it
// issues the next one. An answerLength of 0 means that no reply is read.
int SonyUSBPrinter::RunCommand(const char* trace, Command command, UInt32 length, UInt8 byte1, UInt8 byte2,
                               const UInt8* parameters, std::size_t count, unsigned long answerLength,
                               bool wholeAnswer) {
    SetErrorMessage(fOwner, trace);
    // Clearing both buffers and the length first means that a failed or short exchange cannot
    // leave bytes of the previous command's answer to be read as this one's.
    std::memset(fCommand, 0, sizeof fCommand);
    std::memset(fAnswer, 0, sizeof fAnswer);
    fAnswerLength = 0;
    const sony::CommandBlock block = sony::MakeBlock(Transport::USB, command, length, byte1, byte2);
    const std::vector<UInt8> packet = sony::USBPacket(fPadWithHeaderByte, block, parameters, count);
    // A block of length 0 means there is no such command for this transport. The size test has to
    // come before the copy below, which would otherwise run past the end of fCommand.
    if (block.length == 0 || packet.size() > sizeof fCommand)
        return kNoCommand;
    std::memcpy(fCommand, packet.data(), packet.size());
    // The request is capped at the size of fAnswer. The variable got goes into the exchange as the
    // room available and comes back as the number of bytes received, so wanted is kept apart for
    // the comparison in the log.
    const unsigned long wanted = std::min<unsigned long>(answerLength, sizeof fAnswer);
    unsigned long got = wanted;
    // The Sony printers keep a rule of their own on the main thread: not half a second for the whole question, but
    // a second for each command, which is enough for the slowest answer they give.
    USBDevice* device = GetUSBDevice();
    if (device != nullptr)
        device->SetTimeOutLimit(cocoa::IsMainThread() ? kMainThreadTransferSeconds : 0);
    // The exchange itself takes fewer bytes; a command whose answer is read needs all of it.
    ExchangeRules rules;
    // With wholeAnswer set, an answer shorter than wanted makes the command fail with
    // kWrongAnswer. Without it the shortage is only logged, and the caller has to judge
    // fAnswerLength itself, as PrintModeSense does.
    rules.shortAnswer = wholeAnswer ? ShortAnswer::Fails : ShortAnswer::Logged;
    rules.shortResult = kWrongAnswer;
    ExchangeFailure failure = ExchangeFailure::None;
    // The answer pointer is null when no reply is wanted, so commands that only send do not ask
    // for one.
    const int result = ExchangeCommand(fCommand, packet.size(), wanted != 0 ? fAnswer : nullptr, got, rules, &failure);
    if (device != nullptr)
        device->SetTimeOutLimit(0);
    // A short answer still records how many bytes came, so the caller can examine the part that
    // arrived. The result is passed on as the exchange gave it; this branch does not turn it into
    // an error.
    if (failure == ExchangeFailure::ShortAnswer) {
        LogShortAnswer(wanted, got);
        fAnswerLength = got;
        SetErrorMessage(fOwner,
                        FormatMessage("%s => the printer answered %lu of %lu bytes", trace, fAnswerLength, wanted));
        return result;
    }
    if (result != 0)
        return result;
    // The count is set only once the exchange has succeeded. After any failure other than a short
    // answer it stays at the 0 set at the top.
    fAnswerLength = wanted != 0 ? got : 0;
    return 0;
}

// Asks for the printer's status and keeps it in fStatusCopy. The copy is needed because later
// commands overwrite fAnswer, while the readiness checks go on reading the same status across
// several of them.
int SonyUSBPrinter::StatusSense() {
    // The old status is wiped before the question, so after a failure the copy holds zeros and not
    // a state the printer may have left. Callers therefore have to test the result before they
    // interpret it.
    std::memset(fStatusCopy, 0, sizeof fStatusCopy);
    const UInt8 length = sony::StatusSenseLength(Transport::USB);
    const int result =
        RunCommand("SonyUSBPrinter::StatusSense", Command::StatusSense, length, 0, 0, nullptr, 0, length, true);
    if (result == 0)
        std::memcpy(fStatusCopy, fAnswer, std::min<std::size_t>(fAnswerLength, sizeof fStatusCopy));
    return result;
}

// Fetches the sense data and interprets it in one go. A result other than 0 can come from the
// exchange or from CheckRequestSenseData, so it does not by itself show that the transfer failed.
int SonyUSBPrinter::RequestSense() {
    const UInt8 length = sony::kRequestSenseLength;
    const int result =
        RunCommand("SonyUSBPrinter::RequestSense", Command::RequestSense, length, 0, 0, nullptr, 0, length, true);
    if (result != 0)
        return result;
    // Unlike StatusSense, this clears its copy only after a successful exchange, so a failed
    // request leaves the last sense data in place.
    std::memset(fRequestSenseCopy, 0, sizeof fRequestSenseCopy);
    std::memcpy(fRequestSenseCopy, fAnswer, std::min<std::size_t>(fAnswerLength, sizeof fRequestSenseCopy));
    return CheckRequestSenseData(fAnswer);
}

int SonyUSBPrinter::CheckRequestSenseData(const UInt8* sense) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckSenseData");
    return sony::ReportSense(Transport::USB, sense, fOwner, "SonyUSBPrinter::CheckSenseData");
}

// Copies the identification out of fAnswer into fInquiry. It must directly follow a successful
// Inquiry, because it reads whatever the last command left in the buffer. The text fields are
// copied at full width with no terminator added, so readers have to give the length themselves.
void SonyUSBPrinter::KeepInquiry() {
    const auto* inquiry = reinterpret_cast<const sony::InquiryData*>(fAnswer);
    fInquiry.deviceType = inquiry->deviceType;
    std::memcpy(fInquiry.vendor, inquiry->vendor, sizeof fInquiry.vendor);
    std::memcpy(fInquiry.product, inquiry->product, sizeof fInquiry.product);
    std::memcpy(fInquiry.revision, inquiry->revision, sizeof fInquiry.revision);
}

// The reply stays in fAnswer only; fInquiry does not change until KeepInquiry is called.
int SonyUSBPrinter::Inquiry() {
    const UInt8 length = sony::InquiryLength(Transport::USB);
    return RunCommand("SonyUSBPrinter::Inquiry", Command::Inquiry, length, 0, 0, nullptr, 0, length, true);
}

// The same exchange as Inquiry, except that byte1 of the block is 1 and the length is that of the
// printer-specific answer.
int SonyUSBPrinter::InquiryPrinterSpecific() {
    const UInt8 length = sony::kPrinterSpecificInquiryLength;
    return RunCommand("SonyUSBPrinter::InquiryPrinterSpecific", Command::InquiryPrinterSpecific, length, 1, 0, nullptr,
                      0, length, true);
}

// Tells the printer the mode and the size of the page. The caller's structure is first converted
// to a ModeBlock, and the size of that block serves both as the length in the command and as the
// count of parameter bytes, so the two cannot drift apart. A null pointer returns -1 before
// anything is sent.
int SonyUSBPrinter::ModeSelect(sonyModeSelectData* data) {
    if (data == nullptr)
        return -1;
    if (fLogSizes)
        SetErrorMessage(fOwner, FormatMessage("SonyUSBPrinter::ModeSelect => width = %i\rheight = %i", int(data->width),
                                              int(data->height)));
    const sony::ModeBlock block = sony::MakeModeBlock(*data);
    return RunCommand("SonyUSBPrinter::ModeSelect", Command::ModeSelect, sizeof block, 0, 0,
                      reinterpret_cast<const UInt8*>(&block), sizeof block, 0, false);
}

// Works as ModeSelect does, with the PrintModeBlock layout. The caller supplies the complete mode,
// so to change one setting it should start from what PrintModeSense reported, as
// SelectJobPrintMode does.
int SonyUSBPrinter::PrintModeSelect(sonyPrintModeSelectData* data) {
    if (data == nullptr)
        return -1;
    if (fLogSizes)
        SetErrorMessage(fOwner, FormatMessage("SonyUSBPrinter::PrintModeSelect => width = %i\rheight = %i",
                                              int(data->width), int(data->height)));
    const sony::PrintModeBlock block = sony::MakePrintModeBlock(*data);
    return RunCommand("SonyUSBPrinter::PrintModeSelect", Command::PrintModeSelect, sizeof block, 0, 0,
                      reinterpret_cast<const UInt8*>(&block), sizeof block, 0, false);
}

// Reads the print mode back. The data pointer may be null: the answer is still checked and remains
// in fAnswer, which is how SelectJobPrintMode uses it. On any failure the caller's structure is
// left untouched.
int SonyUSBPrinter::PrintModeSense(sonyPrintModeSelectData* data) {
    const UInt8 length = sony::kPrintModeLength;
    const int result =
        RunCommand("SonyUSBPrinter::PrintModeSense", Command::PrintModeSense, length, 0, 0, nullptr, 0, length, false);
    if (result != 0)
        return result;
    // RunCommand was told not to insist on the whole answer, so this test decides whether the
    // bytes received can be used, and it has to pass before any of them are decoded.
    if (!sony::PrintModeAnswerValid(fAnswer, fAnswerLength))
        return kWrongAnswer;
    if (data != nullptr) {
        // Lamination is the top bit of byte 1, and the pattern is bits 2 and 3 of byte 2: a byte 2
        // of 0x08 gives (0x08 >> 2) & 3 = 2. The raw bytes are handed over as well, since they
        // carry bits that the decoded fields leave out.
        data->laminationOn = (fAnswer[1] & 0x80) != 0 ? 1 : 0;
        data->pattern = UInt8((fAnswer[2] >> 2) & 0x03);
        data->byte1 = fAnswer[1];
        data->byte2 = fAnswer[2];
        data->width = GetUInt16(fAnswer + offsetof(sony::PrintModeBlock, width));
        data->height = GetUInt16(fAnswer + offsetof(sony::PrintModeBlock, height));
    }
    return 0;
}

// Sends the seven adjustments as one block. The length depends on the printer type and is used for
// both the command and the parameter count, so ColorAdjustSetLength must never return more than
// the size of ColorBlock.
int SonyUSBPrinter::ColorAdjust(short red, short green, short blue, short dark, short light, short sharpness,
                                short gamma) {
    const sony::ColorBlock block = sony::MakeColorBlock({red, green, blue, dark, light, sharpness, gamma});
    const UInt8 length = sony::ColorAdjustSetLength(Transport::USB, GetPrinterType());
    return RunCommand("SonyUSBPrinter::ColorAdjust", Command::ColorAdjustSet, length, 0, 0,
                      reinterpret_cast<const UInt8*>(&block), length, 0, false);
}

int SonyUSBPrinter::ColorAdjustSense() {
    return ColorAdjustSense(nullptr);
}

int SonyUSBPrinter::ColorAdjustSense(SonyColorAdjustInfo* values) {
    // The command asks for 9 bytes; the printer answers 8, and all 8 are needed.
    const UInt8 length = sony::ColorAdjustSenseLength(Transport::USB);
    const int result = RunCommand("SonyUSBPrinter::ColorAdjustSense", Command::ColorAdjustSense, length, 0, 0, nullptr,
                                  0, sony::kColorAdjustAnswerLength, true);
    // The caller's values are written only after a full answer, so a failure leaves them as they
    // were. With a null pointer the answer can still be read from fAnswer.
    if (result == 0 && values != nullptr)
        *values = sony::ColorValuesOf(fAnswer);
    return result;
}

// Only announces how many image bytes will follow; the pointer is ignored. The caller must send
// exactly that many with SendOutputData straight afterwards, as SendJobPage does.
int SonyUSBPrinter::SendImageData(unsigned char*, unsigned long length) {
    return RunCommand("SonyUSBPrinter::SendImageData", Command::SendImageData, UInt32(length), 0, 0, nullptr, 0, 0,
                      false);
}

// The quantity is one byte, so at most 255 copies can be asked for; TwoByteParameter puts it into
// the form the command takes.
int SonyUSBPrinter::PrintQuantity(unsigned char quantity) {
    const auto parameter = sony::TwoByteParameter(quantity);
    return RunCommand("SonyUSBPrinter::PrintQuantity", Command::PrintQuantity, parameter.size(), 0, 0, parameter.data(),
                      parameter.size(), 0, false);
}

// The allocation is both the length in the command and the number of bytes that must come back.
// The count is not decoded here: callers pass fAnswer and fAnswerLength to sony::RemainingPrints.
int SonyUSBPrinter::RemainingSense(unsigned char allocation) {
    return RunCommand("SonyUSBPrinter::RemainingSense", Command::RemainingSense, allocation, 0, 0, nullptr, 0,
                      allocation, true);
}

int SonyUSBPrinter::Print() {
    return RunCommand("SonyUSBPrinter::Print", Command::Print, 0, 0, 0, nullptr, 0, 0, false);
}

// Models without fReserveFlag get no command, and the result is 0, so callers can treat the step
// as done and need not ask about the model.
int SonyUSBPrinter::ReserveUnit() {
    if (!fReserveFlag) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::ReserveUnit => NOT Called for this printer model!");
        return 0;
    }
    return RunCommand("SonyUSBPrinter::ReserveUnit", Command::ReserveUnit, 0, 0, 0, nullptr, 0, 0, false);
}

// Counterpart of ReserveUnit under the same flag, so a unit that was never reserved is not
// released either.
int SonyUSBPrinter::ReleaseUnit2() {
    if (!fReserveFlag) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::ReleaseUnit2 => NOT Called for this printer model!");
        return 0;
    }
    SetErrorMessage(nullptr, "SonyUSBPrinter::ReleaseUnit2");
    return RunCommand("SonyUSBPrinter::ReleaseUnit2", Command::ReleaseUnit, 0, 0, 0, nullptr, 0, 0, false);
}

// Drops the result, for callers that can do nothing about a failed release.
void SonyUSBPrinter::ReleaseUnit() {
    ReleaseUnit2();
}

// The item number travels in byte2. The length passed in is only a proposal: ServiceInfoLength
// settles the allocation for the item, and that many bytes must come back.
int SonyUSBPrinter::GetServiceInfo(unsigned char item, unsigned char length) {
    const UInt8 allocation = sony::ServiceInfoLength(item, length);
    return RunCommand("SonyUSBPrinter::GetServiceInfo", Command::ServiceInformation, allocation, 0, item, nullptr, 0,
                      allocation, true);
}

// Reads one page, numbered in byte2, whose length follows from the page number. The page stays in
// fAnswer, where GetCutMode and GetGrayAdjustValues check its prefix before they trust the values
// behind it.
int SonyUSBPrinter::GetProductUniqueMode(unsigned char page) {
    const UInt8 length = sony::ProductUniqueSenseLength(page);
    return RunCommand("SonyUSBPrinter::GetProductUniqueMode", Command::ProductUniqueModeSense, length, 0, page, nullptr,
                      0, length, true);
}

// Writes one page, with its number in byte2. A null or empty block returns -1 and sends nothing.
int SonyUSBPrinter::SendProductUniqueMode(unsigned char page, unsigned char* block, unsigned char length) {
    if (block == nullptr || length == 0)
        return -1;
    return RunCommand("SonyUSBPrinter::SendProductUniqueMode", Command::ProductUniqueModeSelect, length, 0, page, block,
                      length, 0, false);
}

int SonyUSBPrinter::SendPatternPrintCommand(unsigned char pattern) {
    const auto parameter = sony::TwoByteParameter(pattern);
    return RunCommand("SonyUSBPrinter::PatternPrint", Command::PatternPrint, parameter.size(), 0, 0, parameter.data(),
                      parameter.size(), 0, false);
}

// The cutter

int SonyUSBPrinter::SetCutMode(short cut) {
    // The incoming number is not an eSonyCutMode: CutModeFor translates it, so 1 becomes half-half
    // and 2 becomes three quarters. A number it does not know is logged as forced, and the command
    // still goes out with the cutter off.
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode");
    bool forced = false;
    const eSonyCutMode mode = sonyusb::CutModeFor(cut, &forced);
    if (forced)
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => FORCED to NO CUT!!");
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::SetCutMode => sending to printer newCutMode = "
                                          "[0x%02x]",
                                          unsigned(mode)));
    return SetSonyCutMode(mode);
}

int SonyUSBPrinter::SetSonyCutMode(eSonyCutMode mode) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetSonyCutMode");
    // Anything above the last mode becomes off, which also keeps the index into the four names
    // below within the table. The names must stay in the order of the enumeration.
    if (mode > eSonyCutMode_ThreeQuarters)
        mode = eSonyCutMode_Off;
    static constexpr const char* kNames[] = {"SetSonyCutMode = OFF", "SetSonyCutMode = eSonyCutMode_Half",
                                             "SetSonyCutMode = eSonyCutMode_HalfHalf",
                                             "SetSonyCutMode = eSonyCutMode_ThreeQuarters"};
    SetErrorMessage(fOwner, kNames[mode]);
    sony::CutModePage page = sony::MakeCutModePage(mode);
    return SendProductUniqueMode(sony::kCutModePageNumber, reinterpret_cast<UInt8*>(&page), sizeof page);
}

// Returns 0 once the printer can accept a command, kWouldWait if it is busy and the caller is on
// the main thread, kStopped if the wait was called off, and -102 if every poll found it busy.
int SonyUSBPrinter::WaitUntilPrinterTakesCommands() {
    // Each call fetches a new status, so the queue test never works on an old one. A failed status
    // query counts as not ready and is simply tried again.
    const auto takes = [this] { return StatusSense() == 0 && !upd_CheckIfMemoryQueueFull(82, fStatusCopy, 0); };
    if (cocoa::IsMainThread()) {
        // The dispatcher asks on the main thread: a busy printer is not ready now rather than a minute from now.
        if (takes())
            return 0;
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => the printer is busy: asked again later");
        return kWouldWait;
    }
    // A poll is followed by a pause of 30 ticks, about half a second, so the wait lasts roughly
    // kCutModeBusyPolls / 2 seconds plus the time of the queries. A stop is noticed both before a
    // poll and during the pause.
    for (int attempt = 1; attempt <= kCutModeBusyPolls; ++attempt) {
        if (StopRequested())
            return kStopped;
        if (takes())
            return 0;
        if (!PauseTicks(30))
            return kStopped;
    }
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => TIMED OUT WAITING to send the cut mode command!!");
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => Printer Buffer is ALWAYS FULL?????"
                            "!!");
    return -102;
}
