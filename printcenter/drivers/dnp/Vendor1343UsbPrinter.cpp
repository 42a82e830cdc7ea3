// The vendor 0x1343 command language and the CP3800DW's job: exchanges, the ready check, job initialisation and
// the plane transfer.
#include "printcenter/drivers/dnp/Vendor1343UsbPrinter.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Endian.h"
#include "platform/posix/XdgFolders.h"
#include "printcenter/core/ColorAdjustmentManager.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/DumpFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace vendor1343;

// Ticks are sixtieths of a second. An exchange waits before it reads an answer's header, again
// before the data behind it, and after a request that has no answer.
constexpr long kTicksBeforeHeader = 6; // 0.1 s
constexpr long kTicksBeforeData = 15;  // 0.25 s
constexpr long kTicksAfterRequest = 6; // 0.1 s
constexpr double kLastLookSeconds = 0.010;

// Fills the field with blanks and lays the text over its start. No terminating zero is written,
// and a text longer than the field is cut, so the block keeps its fixed layout.
void CopyPadded(char* field, std::size_t size, const char* text) {
    std::memset(field, ' ', size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

// The decimal number at the start of the text (after spaces), stopping at the first non-digit.
unsigned long DecimalAt(const unsigned char* text, std::size_t length) {
    // Blanks before the number are skipped, so `00000012` gives 12, and two blanks and a 7 give 7;
    // a text without digits gives 0. A long run of digits stays at 0xFFFFFFFF.
    std::size_t i = 0;
    while (i < length && text[i] == ' ')
        ++i;
    unsigned long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<unsigned long>(value * 10 + (text[i] - '0'), 0xFFFFFFFFul);
    return value;
}

// Takes both letter cases; -1 marks a character that is no hexadecimal digit and ends the reading
// in HexAt.
int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The hexadecimal number at the start of the text, stopping at the first non-digit; `complete` tells whether every
// character was a digit.
UInt32 HexAt(const unsigned char* text, std::size_t length, bool* complete = nullptr) {
    // Each digit adds four bits: `00123` gives 0x123. The callers read five digits, which is 20
    // bits, so nothing is shifted out of the 32.
    UInt32 value = 0;
    std::size_t i = 0;
    for (; i < length && HexDigit(text[i]) >= 0; ++i)
        value = (value << 4) | UInt32(HexDigit(text[i]));
    if (complete != nullptr)
        *complete = i == length;
    return value;
}

// Searches the whole buffer and not just the bytes received, so `answer` must be kAnswerBufferSize
// long and zeroed before the exchange; otherwise leftovers could match.
bool Contains(const unsigned char* answer, const char* text) {
    const std::size_t n = std::strlen(text);
    const unsigned char* end = answer + kAnswerBufferSize;
    return std::search(answer, end, text, text + n) != end;
}

// The page settings are 16-bit while the translations take a popup byte; 5 stays 5 and -1 becomes
// 255, which the printing-mode translation answers with its default.
UInt8 LowByte(SInt16 value) {
    return UInt8(UInt16(value) & 0xFF);
}

} // namespace

// Free helpers

bool GetExpectedWidthAndHeightFromCutMode(unsigned char mode, unsigned short& width, unsigned short& height) {
    // Modes count from 1, so mode 1 reads row 0. On an invalid mode, 0 included, `width` and
    // `height` keep what the caller put there.
    if (mode < 1 || mode > kCutModeSizes.size()) {
        cocoa::NSLog("INVALID CutMODE????????\n\n");
        cocoa::NSLog(FormatMessage("GetExpectedWidthAndHeightFromCutMode FAILED for mode [%i]: width = %i, height = %i",
                                   int(mode), int(width), int(height)));
        return false;
    }
    width = kCutModeSizes[mode - 1].width;
    height = kCutModeSizes[mode - 1].height;
    cocoa::NSLog(FormatMessage("GetExpectedWidthAndHeightFromCutMode SUCCESS for mode [%i]: width = %i, height = %i",
                               int(mode), int(width), int(height)));
    return true;
}

// Builds the bitmap header that goes before each plane: 8 bits a pixel with a 256-entry grey
// palette. Negative sizes count as 0 in the file size. A width of 10 is counted as 12, so 10 by 4
// pixels add 48 bytes to the stated size although 40 follow.
std::vector<unsigned char> setBMPHeaderForRasterWidthAndHeight(int width, int height, int resolution) {
    PlaneBitmapHeader header{};
    header.magic[0] = 'B';
    header.magic[1] = 'M';
    // The size counts rows padded to 4 bytes while the plane follows unpadded: the printer takes it so.
    const UInt32 paddedRow = (UInt32(std::max(width, 0)) + 3u) & ~3u;
    StoreUInt32LE(header.fileSize, UInt32(kPlaneHeaderSize + std::size_t(paddedRow) * UInt32(std::max(height, 0))));
    StoreUInt32LE(header.dataOffset, UInt32(kPlaneHeaderSize));
    StoreUInt32LE(header.infoSize, 40);
    StoreUInt32LE(header.width, UInt32(width));
    StoreUInt32LE(header.height, UInt32(height));
    StoreUInt16LE(header.planes, 1);
    StoreUInt16LE(header.bitsPerPixel, 8);
    StoreUInt32LE(header.xPixelsPerMetre, kPixelsPerMetre300);
    // The horizontal figure stays at 300 dpi: 600 dpi printing doubles just the lines, as
    // InitializePrinter does with py.
    StoreUInt32LE(header.yPixelsPerMetre, resolution == 600 ? kPixelsPerMetre600 : kPixelsPerMetre300);
    StoreUInt32LE(header.coloursUsed, 256);
    for (int i = 0; i < 256; ++i) {
        // The palette runs backwards: index 0 is level 255 and index 255 is level 0.
        const UInt8 level = UInt8(255 - i);
        header.palette[i][0] = header.palette[i][1] = header.palette[i][2] = level;
        header.palette[i][3] = 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
    return std::vector<unsigned char>(bytes, bytes + sizeof header);
}

// The driver

Vendor1343UsbPrinter::Vendor1343UsbPrinter(std::string name, USBDevice* device)
    : GenericUSBPrinter(std::move(name), device) {
    fDisplayName = "Mitsubishi 3800";
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::Init");
}

Vendor1343UsbPrinter::Vendor1343UsbPrinter(std::string name, USBDevice* device, std::string className,
                                           std::string modelName, short printerType)
    : Vendor1343UsbPrinter(std::move(name), device) {
    // The constructor delegated to has already set the CP3800DW's display name, so the model's own
    // values are put in afterwards.
    fClassName = std::move(className);
    fModelName = std::move(modelName);
    fModelType = printerType;
    fDisplayName = fModelName;
}

// Builds the fixed-size block that opens each request. `dataLength` is the number of bytes that
// follow the block; a negative value leaves the field blank, for commands without data.
CommandBlock Vendor1343UsbPrinter::MakeCommandBlock(const char* command, const char* argument, long dataLength) {
    CommandBlock block{};
    block.escape = 0x1B;
    block.letterP = 'P';
    CopyPadded(block.command, sizeof block.command, command);
    CopyPadded(block.argument, sizeof block.argument, argument);
    if (dataLength < 0) {
        std::memset(block.dataLength, ' ', sizeof block.dataLength);
    } else {
        char digits[16];
        // Capped so that the number keeps to eight digits: 8 becomes `00000008`. A larger number
        // would take nine digits and be cut by the copy.
        std::snprintf(digits, sizeof digits, "%08li", std::min(dataLength, 99999999L));
        std::memcpy(block.dataLength, digits, sizeof block.dataLength);
    }
    return block;
}

// The exchange

int Vendor1343UsbPrinter::ProcessCommandAndGetData(unsigned char* request, unsigned long requestLength,
                                                   unsigned char* answer, unsigned long& answerLength) {
    // Cleared first, so that after a failed exchange the callers that test the count do not take
    // an earlier answer for a new one.
    fLastAnswerBytes = 0;
    // The log shows the request up to its first zero byte and at most 64 bytes, which keeps a
    // plane's pixels out of it.
    const std::size_t shown = std::min<std::size_t>(
        std::find(request, request + std::min<unsigned long>(requestLength, 64), 0) - request, 64);
    SetErrorMessage(fOwner, FormatMessage("Sending %i Request = [%s]", int(requestLength),
                                          EscapedForLog(std::string(reinterpret_cast<char*>(request), shown)).c_str()));
    // The exchange reads the answer's header; the header announces the data that follows, which is read after it.
    const bool answered = answer != nullptr && answerLength != 0;
    ExchangeRules rules;
    // A short header is not a failure of the exchange here; it is logged below, and the number is
    // read from the bytes that came.
    rules.shortAnswer = ShortAnswer::Accepted;
    rules.ticksBeforeAnswer = kTicksBeforeHeader;
    rules.stoppedResult = kStopped;
    unsigned long headerBytes = answered ? kAnswerHeaderLength : 0;
    ExchangeFailure failure = ExchangeFailure::None;
    const int exchanged =
        ExchangeCommand(request, requestLength, answered ? answer : nullptr, headerBytes, rules, &failure);
    if (failure == ExchangeFailure::Write) {
        SetErrorMessage(fOwner, "ProcessCommandAndGetData FAILED while sending the command?????? for " + fPrinterName);
        return exchanged;
    }
    if (!answered) {
        SetErrorMessage(fOwner, "ProcessCommandAndGetData NO RESPONSE NEEDED... ");
        // A request without an answer ends here after a short pause. kStopped can come back
        // although the request has gone out, because the stop request is seen during the pause.
        return PauseTicks(kTicksAfterRequest) ? 0 : kStopped;
    }
    if (failure == ExchangeFailure::Read)
        SetErrorMessage(fOwner, "ProcessCommandAndGetData FAILED?????? for " + fPrinterName);
    if (exchanged != 0)
        return exchanged;
    // `answerLength` comes in as the whole length expected, header included, and goes out as the
    // length announced.
    const unsigned long expected = answerLength;
    fLastAnswerBytes = headerBytes;
    if (headerBytes < kAnswerHeaderLength)
        cocoa::NSLog(FormatMessage("Got the HeaderByteSize to be: [%i]...\n", int(headerBytes)));
    unsigned long announced = 0;
    if (expected > kAnswerHeaderLength) {
        announced = DecimalAt(answer, headerBytes);
        const unsigned long wanted = expected - kAnswerHeaderLength;
        // A difference is just logged: the announced number decides how much is read, so an answer
        // of another length than expected is still taken in full if the buffer holds it.
        if (announced < wanted)
            cocoa::NSLog(FormatMessage("actualLength LESS THAN respLen2...\n [%lu] < [%lu]", announced, wanted));
        else if (announced > wanted)
            cocoa::NSLog(FormatMessage("actualLength GREATER THAN respLen2...\n [%lu] > [%lu]", announced, wanted));
        // Never more than the buffer holds, and its last byte stays zero so that the answer reads as text.
        const unsigned long room = kAnswerBufferSize - kAnswerHeaderLength - 1;
        // An answer header of `00000008` has 8 more bytes read in behind it; an announced 0 skips
        // the second read.
        unsigned long dataBytes = std::min(announced, room);
        if (dataBytes > 0) {
            if (!PauseTicks(kTicksBeforeData))
                return kStopped;
            const unsigned long asked = dataBytes;
            const short dataRead = GetInputData(answer + kAnswerHeaderLength, dataBytes);
            if (dataRead != 0) {
                SetErrorMessage(fOwner, FormatMessage("still got status code to be [0x%02x] ", unsigned(dataRead)));
                SetErrorMessage(fOwner, "ProcessCommandAndGetData FAILED?????? for " + fPrinterName);
                return dataRead;
            }
            if (dataBytes < asked)
                cocoa::NSLog(
                    FormatMessage("GetInputData got [%i] Bytes INSTEAD of [%i]\n\n", int(dataBytes), int(asked)));
            fLastAnswerBytes += dataBytes;
        }
    }
    // The announced length, which may exceed what is in the buffer; code that needs the real
    // number uses fLastAnswerBytes.
    answerLength = announced + kAnswerHeaderLength;
    return 0;
}

// Sends a command without data and reads its answer. `answer` must be a buffer of
// kAnswerBufferSize bytes whatever `expected` says, since the announced length may be longer. The
// length that comes back is dropped; callers go by fLastAnswerBytes or by the text.
int Vendor1343UsbPrinter::Query(const char* command, const char* argument, unsigned char* answer,
                                unsigned long expected) {
    CommandBlock block = MakeCommandBlock(command, argument, -1);
    unsigned long length = expected;
    return ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&block), sizeof block, answer, length);
}

int Vendor1343UsbPrinter::GetRemainingPrintCount(unsigned char* answer) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetRemainingPrintCount");
    return Query("INFO", "MQTY", answer, kRemainingPrintsAnswerLength);
}

int Vendor1343UsbPrinter::GetNumberOfFreePrintBuffer(unsigned char* answer) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetNumberOfFreePrintBuffer");
    return Query("INFO", "FREE_PBUFFER", answer, kFreeBufferAnswerLength);
}

int Vendor1343UsbPrinter::GetPrinterMediaInfo(unsigned char* answer) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetPrinterMediaInfo");
    return Query("INFO", "MEDIA", answer, kMediaAnswerLength);
}

int Vendor1343UsbPrinter::GetPrinterVersion(unsigned char* answer) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetPrinterVersion");
    return Query("INFO", "FVER", answer, kVersionAnswerLength);
}

int Vendor1343UsbPrinter::GetPrinterStatus(unsigned char* answer) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetPrinterStatus");
    return Query("STATUS", "", answer, kStatusAnswerLength);
}

int Vendor1343UsbPrinter::SetPrintQuantity(long quantity) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::SetPrintQuantity");
    // One write of the block and its 8 data bytes: the quantity in 7 digits and a carriage return.
    unsigned char request[sizeof(CommandBlock) + 8];
    const CommandBlock block = MakeCommandBlock("CNTRL", "QTY", 8);
    std::memcpy(request, &block, sizeof block);
    char digits[16];
    // Seven digits keep the data at the 8 bytes the block announces: 2 is sent as `0000002` and a
    // carriage return. The clamp holds off a minus sign and an eighth digit.
    std::snprintf(digits, sizeof digits, "%07li%c", std::clamp(quantity, 0L, 9999999L), '\r');
    std::memcpy(request + sizeof block, digits, 8);
    unsigned long none = 0;
    return ProcessCommandAndGetData(request, sizeof request, nullptr, none);
}

int Vendor1343UsbPrinter::SetMultiCut(unsigned long mode) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::SetMultiCut");
    unsigned char request[sizeof(CommandBlock) + 8];
    const CommandBlock block = MakeCommandBlock("IMAGE", "MULTICUT", 8);
    std::memcpy(request, &block, sizeof block);
    char digits[16];
    // All eight bytes are digits here, with no carriage return: mode 2 goes out as `00000002`.
    std::snprintf(digits, sizeof digits, "%08lu", std::min<unsigned long>(mode, 99999999ul));
    std::memcpy(request + sizeof block, digits, 8);
    unsigned long none = 0;
    return ProcessCommandAndGetData(request, sizeof request, nullptr, none);
}

// Sends block and data as one write by joining them in a temporary buffer. It answers -1 for a
// null pointer or a buffer that could not be had, which SendDataBlock follows with two writes.
int Vendor1343UsbPrinter::SendColorPlane(unsigned char* block, unsigned long blockLength, unsigned char* data,
                                         unsigned long dataLength) {
    if (block == nullptr || data == nullptr)
        return -1;
    // nothrow gives null instead of an exception, so a large plane can still take the other path.
    std::unique_ptr<unsigned char[]> joined(new (std::nothrow) unsigned char[blockLength + dataLength]);
    if (!joined)
        return -1;
    std::memcpy(joined.get(), block, blockLength);
    std::memcpy(joined.get() + blockLength, data, dataLength);
    unsigned long none = 0;
    return ProcessCommandAndGetData(joined.get(), blockLength + dataLength, nullptr, none);
}

// `length` counts the bitmap header and the pixels together and is announced in the command, so it
// must be the exact size of `block`.
int Vendor1343UsbPrinter::SendDataBlock(unsigned char* block, unsigned long length, char plane) {
    SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::SendDataBlock for Color Plane = [%c]", plane));
    if (block == nullptr)
        return -1;
    const char argument[] = {plane, 'P', 'L', 'A', 'N', 'E', 0};
    CommandBlock command = MakeCommandBlock("IMAGE", argument, long(length));
    auto* commandBytes = reinterpret_cast<unsigned char*>(&command);
    const int joined = SendColorPlane(commandBytes, sizeof command, block, length);
    // Only a joined buffer that could not be had is sent again in two writes: after a failed transfer part of the
    // plane may have gone out already, and sending it again would garble the printer's stream.
    if (joined != -1)
        return joined;
    unsigned long none = 0;
    // The command must go first and must succeed: pixels without it would have no announcement.
    const int sent = ProcessCommandAndGetData(commandBytes, sizeof command, nullptr, none);
    if (sent != 0)
        return sent;
    return ProcessCommandAndGetData(block, length, nullptr, none);
}

// Asks the status and answers true when the printer needs attention, which includes a failed
// query, an answer of the wrong form and an unknown code. fStatusText gets the text for the
// operator in those cases; when the printer is ready it is left alone.
bool Vendor1343UsbPrinter::CheckForPrinterErrors() {
    cocoa::NSLog("Vendor1343UsbPrinter::CheckForPrinterErrors");
    unsigned char answer[kAnswerBufferSize] = {};
    // The mark for no code known. It stays when the query fails or the answer is malformed, and
    // the callers look at it after a true result.
    fLastStatusCode = 0xFFFFFFFFu;
    if (GetPrinterStatus(answer) != 0) {
        cocoa::NSLog("CheckForPrinterErrors FAILED????? \n");
        fStatusText = "... Printer is NOT Ready...";
        return true;
    }
    // An answer of any other form says nothing about the printer: it is not taken as ready.
    bool digits = fLastAnswerBytes >= kAnswerHeaderLength;
    // Each header byte must be a digit. This is stricter than DecimalAt, which would read a number
    // from a partly filled header.
    for (std::size_t i = 0; digits && i < kAnswerHeaderLength; ++i)
        digits = answer[i] >= '0' && answer[i] <= '9';
    bool hex = false;
    const UInt32 code = HexAt(answer + kAnswerHeaderLength, 5, &hex);
    // The answer must announce 8 data bytes, at least five of them must have come, and the first
    // five must all be hexadecimal digits.
    if (!digits || DecimalAt(answer, kAnswerHeaderLength) != 8 || fLastAnswerBytes < kAnswerHeaderLength + 5 || !hex) {
        SetErrorMessage(fOwner,
                        FormatMessage("Vendor1343UsbPrinter::CheckForPrinterErrors => STATUS answer of the "
                                      "wrong form (%i bytes): [%s]",
                                      int(fLastAnswerBytes), EscapedForLog(reinterpret_cast<char*>(answer)).c_str()));
        fStatusText = "... Printer is NOT Ready...";
        cocoa::NSLog("CheckForPrinterError returning: [0x0001]\n");
        return true;
    }
    fLastStatusCode = code;
    cocoa::NSLog(FormatMessage("errorCode = [0x%02x] = [%05i] = [%.5s]\n", unsigned(code), int(code),
                               reinterpret_cast<char*>(answer + kAnswerHeaderLength)));
    const StatusEntry* entry = LookUpStatus(code);
    bool attention = true;
    if (entry != nullptr) {
        SetErrorMessage(fOwner, std::string(entry->text));
        // Any kind but Ready counts as attention; TransferDataInOneShot looks the code up again to
        // tell an error from a state in which the page can go on.
        attention = entry->kind != StatusKind::Ready;
        if (attention)
            fStatusText = std::string(entry->text);
    } else {
        // No text for the operator; the code goes to the console so that it can be looked up.
        cocoa::NSLog(FormatMessage("Vendor1343UsbPrinter::CheckForPrinterErrors => unknown status code [0x%04x]",
                                   unsigned(code)));
        fStatusText = "... Printer is NOT Ready...";
    }
    cocoa::NSLog(FormatMessage("CheckForPrinterError returning: [0x%04x]\n", attention ? 1u : 0u));
    return attention;
}

// Readiness

Vendor1343UsbPrinter::ReadyStep Vendor1343UsbPrinter::CheckMedia(ReadySnapshot& snapshot) {
    // fPrintInfo must be set; the ready loop comes here only with a job. The call is virtual, so
    // the DS40 answers with its own media table.
    const UInt32 expected = TranslateMediaCode(LowByte(fPrintInfo->media.mediaType));
    SetErrorMessage(fOwner, FormatMessage("Looking to Match for Media Type = [0x%05x]", unsigned(expected)));
    unsigned char answer[kAnswerBufferSize] = {};
    if (GetPrinterMediaInfo(answer) != 0) {
        snapshot.askable = false;
        return ReadyStep::Done;
    }
    if (!Contains(answer, "00000008MT")) {
        cocoa::NSLog(FormatMessage("Error In The Response??? Cannot find the string: [%s]\n\n", "00000008MT"));
        // Kept as the printers have always been read: an answer of another form does not hold the job back.
        return ReadyStep::RemainingPrints;
    }
    // The marker is 10 characters long, so the code is the five digits behind it:
    // `00000008MT00123` gives 0x123.
    const UInt32 loaded = HexAt(answer + 10, 5);
    SetErrorMessage(fOwner, FormatMessage("====> LOOKING to Match for Media Type = [0x%05x]", unsigned(expected)));
    SetErrorMessage(fOwner, FormatMessage("====> FOUND Media Type Code: [0x%05x]", unsigned(loaded)));
    if (const MediaEntry* entry = LookUpMedia(loaded)) {
        SetErrorMessage(fOwner, std::string(entry->foundText));
        // A mismatch does not end the checks: the log still gets the prints left and the free
        // buffers. A later check that fails replaces the status text.
        snapshot.mediaMatches = SameMedia(loaded, expected);
        if (!snapshot.mediaMatches) {
            SetErrorMessage(fOwner, "====> Media Type Does NOT MATCH....");
            fStatusText = "====> Media Type Does NOT MATCH....";
        }
    } else {
        SetErrorMessage(fOwner, FormatMessage("UNKNOWN Media Type [0x%05x]", unsigned(loaded)));
        fStatusText = FormatMessage("UNKNOWN Media Type [0x%05x]", unsigned(loaded));
        snapshot.mediaMatches = false;
    }
    return ReadyStep::RemainingPrints;
}

// Only a count of 0 holds the job back; the number of copies wanted is not compared. An answer
// without the marker leaves the snapshot as it was.
Vendor1343UsbPrinter::ReadyStep Vendor1343UsbPrinter::CheckRemainingPrints(ReadySnapshot& snapshot) {
    unsigned char answer[kAnswerBufferSize] = {};
    if (GetRemainingPrintCount(answer) != 0) {
        snapshot.askable = false;
        return ReadyStep::Done;
    }
    if (Contains(answer, "00000012MQTY")) {
        // The count follows the 12 characters of the marker: `00000012MQTY00150` gives 150, and no
        // digit there gives 0.
        const unsigned long remaining = DecimalAt(answer + 12, 5);
        SetErrorMessage(fOwner, FormatMessage("Total Print Remains: [%i]\n\n", int(remaining)));
        if (remaining == 0) {
            SetErrorMessage(fOwner, "May NOT have enough media remaining...");
            fStatusText = "May NOT have enough media remaining...";
            snapshot.hasEnoughMedia = false;
        }
    }
    return ReadyStep::FreeBuffers;
}

Vendor1343UsbPrinter::ReadyStep Vendor1343UsbPrinter::CheckFreeBuffers(ReadySnapshot& snapshot) {
    unsigned char answer[kAnswerBufferSize] = {};
    if (GetNumberOfFreePrintBuffer(answer) != 0) {
        snapshot.askable = false;
        return ReadyStep::Done;
    }
    // The number follows the 11 characters of the marker: `00000008FPB002` means two free buffers.
    // An answer without the marker leaves the snapshot as it was.
    if (Contains(answer, "00000008FPB") && DecimalAt(answer + 11, 3) == 0) {
        cocoa::NSLog("NO MORE FREE BUFFERS - NEED To Wait...\n");
        fStatusText = "NO MORE FREE BUFFERS - NEED To Wait...";
        snapshot.hasFreeBuffers = false;
    }
    return ReadyStep::Done;
}

// Runs the checks as a small state machine: each step writes its finding into the snapshot and
// names the next step. The status is asked first, because a printer in trouble need not be asked
// for anything more. One failed check is enough for false.
bool Vendor1343UsbPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::CheckIfPrinterFreeAndReady");
    // Dispatch asks on the main thread: there only the status is asked, within half a second; the media, the
    // prints left and the free buffers are asked by the printing thread before the job's data goes out.
    const bool mainThread = cocoa::IsMainThread();
    // Even with the half second spent, a transfer of these printers still gets 10 ms, so that an answer already on
    // its way is read rather than left in the pipe.
    fMainThreadBudget.Start(kLastLookSeconds);
    ReadySnapshot snapshot;
    ReadyStep step = ReadyStep::Status;
    while (step != ReadyStep::Done) {
        switch (step) {
        case ReadyStep::Status:
            snapshot.needsAttention = CheckForPrinterErrors();
            if (snapshot.needsAttention)
                cocoa::NSLog(FormatMessage("CheckIfPrinterFreeAndReady => CheckForPrinterErrors returned: [0x%04x]\n",
                                           unsigned(fLastStatusCode == 0xFFFFFFFFu ? 1 : fLastStatusCode)));
            // The media checks need the job's settings, so without fPrintInfo, as on the main
            // thread, a good status alone makes the printer ready.
            step = snapshot.needsAttention || fPrintInfo == nullptr || mainThread ? ReadyStep::Done : ReadyStep::Media;
            break;
        case ReadyStep::Media:
            step = CheckMedia(snapshot);
            break;
        case ReadyStep::RemainingPrints:
            step = CheckRemainingPrints(snapshot);
            break;
        case ReadyStep::FreeBuffers:
            step = CheckFreeBuffers(snapshot);
            break;
        case ReadyStep::Done:
            break;
        }
    }
    fMainThreadBudget.End();
    if (snapshot.needsAttention)
        return false;
    const bool ready = snapshot.askable && snapshot.hasFreeBuffers && snapshot.hasEnoughMedia && snapshot.mediaMatches;
    if (!ready) {
        if (!snapshot.askable)
            fStatusText = "... Printer is NOT Ready...";
        cocoa::NSLog("printer is NOT READY...");
        cocoa::NSLog(FormatMessage("hasFreeBuffers = %i", int(snapshot.hasFreeBuffers)));
        cocoa::NSLog(FormatMessage("hasEnoughMedia = %i", int(snapshot.hasEnoughMedia)));
        cocoa::NSLog(FormatMessage("mediaMatches = %i", int(snapshot.mediaMatches)));
        return false;
    }
    // Removes the reason of an earlier refusal, which would otherwise still stand.
    fStatusText.clear();
    return true;
}

// The job

short Vendor1343UsbPrinter::InitializePrinter(tPrintInfoStruct* header) {
    // Turns the job's popups into the printer's values and sends cut mode and quantity. The order
    // of the translations matters: the media code picks the cut row, the cut mode picks the page
    // size, and the resolution then corrects the height.
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::InitializePrinter");
    if (header == nullptr)
        return -1;
    const UInt8 media = LowByte(header->media.mediaType);
    const UInt8 cut = LowByte(header->media.cutMode);
    const UInt8 mode = LowByte(header->mitsubishiPrinterPrefs.printMode);
    const UInt8 quantity = LowByte(header->printQuantity);
    // Starts from fresh values, so that nothing of the job before remains; TransferDataInOneShot
    // reads the resolution from here later.
    fFinalPrintJobInfo = FinalPrintJobInfo{};
    fFinalPrintJobInfo.paperSize = TranslateMediaCode(media);
    fFinalPrintJobInfo.doCutInHalfMode = TranslateCutInHalfCode(fFinalPrintJobInfo.paperSize, cut);
    fFinalPrintJobInfo.printingMode = TranslatePrintingModeValue(mode);
    GetExpectedWidthAndHeightFromCutMode(fFinalPrintJobInfo.doCutInHalfMode, fFinalPrintJobInfo.px,
                                         fFinalPrintJobInfo.py);
    // At 600 dpi just the lines double: a page of 1000 by 1500 becomes 1000 by 3000.
    if (fFinalPrintJobInfo.printingMode == 600)
        fFinalPrintJobInfo.py = UInt16(fFinalPrintJobInfo.py * 2);
    fFinalPrintJobInfo.printQuantity = quantity;
    if (quantity == 0) {
        cocoa::NSLog(FormatMessage("FORCING fFinalPrintJobInfo.printQuantity back to ONE [was %i] ", int(quantity)));
        fFinalPrintJobInfo.printQuantity = 1;
    }
    const FinalPrintJobInfo& info = fFinalPrintJobInfo;
    cocoa::NSLog(FormatMessage("fFinalPrintJobInfo.px = %i ", int(info.px)));
    cocoa::NSLog(FormatMessage("fFinalPrintJobInfo.py = %i ", int(info.py)));
    cocoa::NSLog(FormatMessage("fFinalPrintJobInfo.printQuantity = %i ", int(info.printQuantity)));
    cocoa::NSLog(
        FormatMessage("fFinalPrintJobInfo.paperSize = %i = [0x%05x]", int(info.paperSize), unsigned(info.paperSize)));
    cocoa::NSLog(FormatMessage("fFinalPrintJobInfo.printingMode = %i ", int(info.printingMode)));
    cocoa::NSLog(FormatMessage("fFinalPrintJobInfo.doCutInHalfMode = [0x%05x] ", unsigned(info.doCutInHalfMode)));

    SetErrorMessage(
        fOwner, FormatMessage("Should be sending the MultiCut Mode Command = [%02i]...", int(info.doCutInHalfMode)));
    // A command that did not go out fails the job: the printer would cut or count the page wrongly.
    if (const int sent = SetMultiCut(info.doCutInHalfMode); sent != 0)
        return short(sent);
    // The result is not used here; the check after the second command decides. The call still logs
    // the state between the two commands.
    CheckForPrinterErrors();
    SetErrorMessage(fOwner,
                    FormatMessage("Should be sending the Print Quantity Command = [%02i]...", int(info.printQuantity)));
    if (const int sent = SetPrintQuantity(info.printQuantity); sent != 0)
        return short(sent);
    return CheckForPrinterErrors() ? kNeedsAttention : 0;
}

// Checks the page, notes its layout and leaves the sending to the base class.
short Vendor1343UsbPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, ClassName() + "::SendJobToPrinter");
    if (image == nullptr || header == nullptr)
        return -1;
    // The page is checked against the size its header states before anything reads it: a header that claims
    // more pixels than the page holds fails the job.
    const UInt64 needed = UInt64(std::max<int>(header->width, 0)) * UInt64(std::max<int>(header->height, 0)) * 3;
    const bool layout = header->dataType == kDataTypeRGBInterleaved || header->dataType == kDataTypeRGBPlanes;
    // The page may hold more than its header needs, not less: 1000 by 1500 pixels need 4,500,000
    // bytes. The product is taken in 64 bits, so it cannot wrap before the comparison.
    if (header->width <= 0 || header->height <= 0 || !layout || needed > header->dataSize) {
        SetErrorMessage(fOwner, FormatMessage("%s::SendJobToPrinter => the page does not match its header: %i x %i "
                                              "x 3 = %llu bytes, data type %u, the header states %u bytes",
                                              ClassName().c_str(), int(header->width), int(header->height),
                                              static_cast<unsigned long long>(needed), unsigned(header->dataType),
                                              unsigned(header->dataSize)));
        return kPageMismatch;
    }
    // Set before the base class takes over, as the colour step and TransferDataInOneShot go by it.
    fPageIsPlanar = header->dataType == kDataTypeRGBPlanes;
    return GenericUSBPrinter::SendJobToPrinter(image, header);
}

short Vendor1343UsbPrinter::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image,
                                                     tPrintInfoStruct* info) {
    // The base's step comes first, on the page as it arrived; its result is returned whatever the
    // split does. If the split fails, fPageIsPlanar stays false and TransferDataInOneShot refuses
    // the page.
    const short result = GenericUSBPrinter::ApplyCoreImageAlgorithms(owner, image, info);
    // The CP3800DW's pages come planar; one that came interleaved is split, or the planes would be garbled.
    if (!fPageIsPlanar && info != nullptr && MakeInterleavedPagePlanar(image, info->width, info->height)) {
        SetErrorMessage(fOwner, "Vendor1343UsbPrinter::ApplyCoreImageAlgorithms => interleaved page made planar");
        fPageIsPlanar = true;
    }
    return result;
}

// Nothing to prepare: InitializePrinter sends the cut mode and the quantity, and each plane
// carries its own header.
bool Vendor1343UsbPrinter::SetupDataTransfer(onePlaneStruct*) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::SetupDataTransfer");
    return true;
}

// Expects `buffer` to hold three planes one after the other, each pixelsPerLine times lineCount
// bytes. InitializePrinter must have run, because the plane header takes its resolution from
// fFinalPrintJobInfo.
short Vendor1343UsbPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TransferDataInOneShot");
    if (plane == nullptr || plane->buffer == nullptr || plane->pixelsPerLine <= 0 || plane->lineCount <= 0)
        return -1;
    if (!fPageIsPlanar) {
        SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TransferDataInOneShot => the page is not in planes; nothing "
                                "is sent");
        return -1;
    }
    const std::size_t width = std::size_t(plane->pixelsPerLine);
    const std::size_t height = std::size_t(plane->lineCount);
    const std::size_t planeSize = width * height;
    const std::vector<unsigned char> header =
        setBMPHeaderForRasterWidthAndHeight(int(width), int(height), fFinalPrintJobInfo.printingMode);
    // One block serves all three planes: the header is copied once and just the pixels behind it
    // change in the loop.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kPlaneHeaderSize + planeSize]);
    if (!block)
        return -1;
    std::memcpy(block.get(), header.data(), kPlaneHeaderSize);
    cocoa::NSLog(FormatMessage("TransferDataInOneShot width = %i", int(width)));
    cocoa::NSLog(FormatMessage("TransferDataInOneShot dummyImageHeight = %i", int(height)));
    cocoa::NSLog(FormatMessage("TransferDataInOneShot planarSize = %zu", planeSize));
    cocoa::NSLog(FormatMessage("TransferDataInOneShot mitsuBmpDataSize = %zu", kPlaneHeaderSize + planeSize));
    cocoa::NSLog(FormatMessage("TransferDataInOneShot kMitsuBmpHeaderSize = %zu", kPlaneHeaderSize));
    // The red, green and blue planes go out as the C, M and Y planes, each followed by a status check. The job is
    // sent only when all three went out and no check found the printer in trouble.
    const char letters[3] = {'C', 'M', 'Y'};
    for (std::size_t p = 0; p < 3; ++p) {
        std::memcpy(block.get() + kPlaneHeaderSize, plane->buffer + p * planeSize, planeSize);
        const int sent = SendDataBlock(block.get(), kPlaneHeaderSize + planeSize, letters[p]);
        if (sent != 0) {
            SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::TransferDataInOneShot => the %c plane was "
                                                  "not sent [%i]",
                                                  letters[p], sent));
            return short(sent);
        }
        if (CheckForPrinterErrors()) {
            const StatusEntry* entry = LookUpStatus(fLastStatusCode);
            // A printer that only cools down goes on with the page; any other trouble ends the job.
            if (entry == nullptr || entry->kind == StatusKind::Error) {
                SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::TransferDataInOneShot => the printer "
                                                      "needs attention after the %c plane",
                                                      letters[p]));
                return kPrinterTrouble;
            }
        }
    }
    return 0;
}

// Belongs after the three planes. The result tells whether the command went out, not whether the
// printer took it; no status is asked afterwards.
short Vendor1343UsbPrinter::IssuePrintCommand() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::IssuePrintCommand => sending the print start [CNTRL START]");
    CommandBlock block = MakeCommandBlock("CNTRL", "START", -1);
    unsigned long none = 0;
    const int sent = ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&block), sizeof block, nullptr, none);
    if (sent != 0)
        SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::IssuePrintCommand => the print start was not "
                                              "sent [%i]",
                                              sent));
    return short(sent);
}

// Matching and information

short Vendor1343UsbPrinter::MatchPrinterDevice() {
    // Matches by the beginning of the name, so text after the model name does no harm. The DS40
    // and DS80 share this code through the fModelName and fModelType given to the constructor.
    if (!NameBegins(fPrinterName, fModelName.c_str()))
        return SetMatchedType(0, false);
    fDisplayName = fModelName;
    SetMatchedType(fModelType, false);
    SetSupportsFirmwareOption(false);
    return fModelType;
}

std::string Vendor1343UsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::GetPrinterInfo");
    unsigned char answer[kAnswerBufferSize] = {};
    std::string version;
    // The count is tested first because the subtraction is unsigned: with fewer bytes than a
    // header it would wrap to a huge number.
    if (GetPrinterVersion(answer) == 0 && fLastAnswerBytes > kAnswerHeaderLength)
        version.assign(reinterpret_cast<char*>(answer + kAnswerHeaderLength),
                       std::min<std::size_t>(12, fLastAnswerBytes - kAnswerHeaderLength));
    version = version.substr(0, version.find('\0'));
    return "Vendor : [Mitsubishi]\rModel  : [Photo Printer CP3800DW]\rVersion: [" + version + "]";
}

// Sends nothing and answers 0; MatchPrinterDevice turns the firmware option off for these models.
short Vendor1343UsbPrinter::UploadFirmware() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::UploadFirmware");
    return 0;
}

// The test print

void Vendor1343UsbPrinter::SendTestImage() {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::SendTestImage");
    unsigned short width = 0, height = 0;
    // Media popup 5 and cut option 2 must agree with the header filled in below, or the file's
    // size would not be that of the page InitializePrinter sets up.
    GetExpectedWidthAndHeightFromCutMode(TranslateCutInHalfCode(TranslateMediaCode(5), 2), width, height);
    // The test file is looked for on the Desktop, with the drivers' other test pictures.
    const std::filesystem::path desktop = posix::DesktopFolder();
    char name[64];
    // The size is part of the name, in four digits each: 900 by 1200 gives mitsu0900x1200.raw.
    std::snprintf(name, sizeof name, "mitsu%04ix%04i.raw", int(width), int(height));
    const std::size_t size = std::size_t(width) * height * 3;
    std::unique_ptr<cocoa::NSFileHandle> file =
        desktop.empty() ? nullptr : cocoa::NSFileHandle::fileHandleForReadingAtPath((desktop / name).string());
    // The end position is the file's size, which must be exactly three planes. The test leaves the
    // position at the end, hence the seek back to 0 before reading.
    if (!file || file->seekToEndOfFile() != size) {
        cocoa::NSLog("Something is WRONG - test image file [" + (desktop / name).string() +
                     "] is NOT correct in length?????\n");
        return;
    }
    std::vector<unsigned char> image(size);
    file->seekToFileOffset(0);
    if (file->readData(image.data(), size) != size)
        return;
    file->closeFile();
    SaveAsRaw(nullptr, image.data(), size, DumpFilePath("SaveTheTestImageFile.raw"));
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = 44;
    header.resolution = 300;
    header.printQuantity = 1;
    // The test file holds the three planes, as a CP3800DW page does.
    header.dataType = kDataTypeRGBPlanes;
    header.dataSize = UInt32(size);
    header.media.rotate = 1;
    header.media.mediaType = 5;
    header.media.cutMode = 2;
    header.mitsubishiPrinterPrefs.copies = 1;
    header.mitsubishiPrinterPrefs.density = 1;
    header.mitsubishiPrinterPrefs.sharpness = -1;
    // Printing mode 1 is 300 dpi, so the height is not doubled and fits the file.
    header.mitsubishiPrinterPrefs.printMode = 1;
    // Without a job set, the ready check would skip the media, the prints left and the buffers.
    fPrintInfo = &header;
    if (CheckIfPrinterFreeAndReady()) {
        if (InitializePrinter(&header) == 0)
            SendJobToPrinter(image.data(), &header);
    } else {
        SetErrorMessage(fOwner, "Vendor1343UsbPrinter::SendTestImage => Printer Was NOT Ready...");
    }
    // `header` is a local of this method, so the pointer must not outlive the return.
    fPrintInfo = nullptr;
}
