// The Kodak 8800/9810 block protocol: exchanges, status and product reads, error texts, page-command senders and
// the diagnostics of the settings sheet.
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/kodak/Rosetta.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

using namespace kodak8800;

namespace {

// Prefix of the log lines written in ReadAnswer. RTP_WriteData and RTP_WriteDataForDataBlock call
// ReadAnswer directly, so a line with this prefix can also come from a page command or an image
// chunk.
constexpr const char* kExchange = "Kodak8800Printer::ProcessCommandAndGetData => ";

// Builds the request in a zeroed RtpBlock and copies it over the start of the caller's buffer,
// which must have room for the whole struct. answerLength tells the printer how much answer data
// is expected after its header, dataLength how many bytes follow the block. Opening a job passes 4
// and 0, since a 4-byte number comes back and nothing follows. Bytes behind the block are left
// untouched, so inline data may be written before or after this call.
void FillBlock(UInt8* block, UInt8 command, UInt8 p1, UInt8 p2, UInt8 p3, unsigned long answerLength,
               unsigned long dataLength) {
    RtpBlock wire{};
    std::memcpy(wire.signature, kSignature, 4);
    wire.command = command;
    wire.p1 = p1;
    wire.p2 = p2;
    wire.p3 = p3;
    SetUInt32(answerLength, wire.answerLength);
    SetUInt32(dataLength, wire.dataLength);
    std::memcpy(block, &wire, sizeof wire);
}

// The text of a field that ends at its first NUL or at the field's end.
std::string FieldText(const char* field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

// Zeroing the whole field first supplies the terminator, and copying at most toWidth - 1 bytes
// keeps the last one NUL. A longer text is cut: a 20-byte field takes 19 characters. toWidth must
// be at least 1, because 0 - 1 would wrap to a huge size.
void CopyText(char* to, std::size_t toWidth, const std::string& text) {
    std::memset(to, 0, toWidth);
    std::memcpy(to, text.data(), std::min(text.size(), toWidth - 1));
}

} // namespace

// Pacing and the main thread's half second

bool Kodak8800Printer::Pace(long ticks) {
    // The 8800 keeps no pacing at all within the main thread's half second, only the look at the stop request.
    if (fMainThreadBudget.Active())
        return !StopRequested();
    // A false result ends the exchange: ReadAnswer turns it into -1 without reading further.
    return PauseTicks(ticks);
}

// Gate in front of each transfer. The budget is looked at only before the transfer starts; a
// running one is not interrupted here. If the time runs out between a block and its answer, the
// exchange ends with kNoTimeLeft and the answer unread. Without a USB device the budget does not
// count.
int Kodak8800Printer::WithinDeadline(const std::function<int()>& transfer) {
    if (GetUSBDevice() != nullptr && fMainThreadBudget.Spent()) {
        SetErrorMessage(fOwner, "Kodak8800Printer => no time left for the printer's answer on the main thread");
        return kNoTimeLeft;
    }
    return transfer();
}

// Zero means success. The callers hand any other value on unchanged, so kNoTimeLeft and the
// transfer's own codes reach the top of the call chain.
int Kodak8800Printer::Send(unsigned char* data, unsigned long length) {
    return WithinDeadline([&] { return int(SendOutputData(data, length)); });
}

// length works both ways: the caller sets it to the room in the buffer and finds the number of
// bytes received in it afterwards. It must be set again before each read, as ReadAnswer does with
// count.
int Kodak8800Printer::Receive(unsigned char* buffer, unsigned long& length) {
    return WithinDeadline([&] { return int(GetInputData(buffer, length)); });
}

// Exchanges

bool Kodak8800Printer::TranslateBufferToResponseHeaderStruct(unsigned char* answerHeader, sResponseHeader* out) {
    // Decodes the wire header into out, or into fLastResponseHeader when out is null. answerHeader
    // must hold at least sizeof(RtpAnswerHeader) bytes, since that many are copied
    // unconditionally.
    if (answerHeader == nullptr)
        return false;
    sResponseHeader& header = out != nullptr ? *out : fLastResponseHeader;
    RtpAnswerHeader wire;
    std::memcpy(&wire, answerHeader, sizeof wire);
    header = {};
    std::memcpy(header.cmdHeader, wire.cmdHeader, 4);
    std::memcpy(header.echoedCmd, wire.echoedCmd, 4);
    header.flagBits = wire.flagBits;
    // One byte carries two values: the high four bits are the device type, the low four the
    // severity. 0x23 gives type 2 and severity 3.
    header.deviceType = UInt8(wire.deviceTypeAndSeverity >> 4);
    header.errorInfo = {UInt8(wire.deviceTypeAndSeverity & 0x0F), wire.group, wire.code};
    std::memcpy(header.status, wire.status, 2);
    std::memcpy(header.product, wire.product, 2);
    std::memcpy(&header.dataLength, wire.dataLength, 4); // kept as received
    return true;
}

// The first eight bytes of the answer must equal the first eight of the block just sent, which
// ties the answer to its request. Only then is fLastResponseHeader replaced; on a mismatch it
// keeps the header of an earlier exchange. An error carried in a matching header is logged but
// does not make the result false, so callers that need the printer's verdict read a status record.
bool Kodak8800Printer::IsValidResponseHeader(unsigned char* answerHeader, unsigned char* block) {
    if (answerHeader == nullptr || block == nullptr || std::memcmp(answerHeader, block, 8) != 0)
        return false;
    TranslateBufferToResponseHeaderStruct(answerHeader, nullptr);
    CheckSErrorStruct(fLastResponseHeader.errorInfo);
    return true;
}

// Returns 0 only when severity, group and code are all zero; everything else gives -1, however
// mild the severity. The mask drops the high four bits, so a raw byte of 0x20 counts as severity
// 0. A pair without a text is logged as reserved, and the numbers follow in both cases.
int Kodak8800Printer::CheckSErrorStruct(sError error) {
    const UInt8 severity = error.severity & 0x0F;
    if (severity == 0 && error.group == 0 && error.code == 0)
        return 0;
    const std::string_view text = ErrorTextFor(error.group, error.code);
    if (text.empty())
        SetErrorMessage(fOwner, FormatMessage("Reserved: Group=0x%02x   Error=0x%02x   Severity=0x%02x",
                                              unsigned(error.group), unsigned(error.code), unsigned(severity)));
    else
        SetErrorMessage(fOwner, std::string(text));
    SetErrorMessage(fOwner, FormatMessage("Group = 0x%02x   Error=0x%02x   Severity=0x%02x", unsigned(error.group),
                                          unsigned(error.code), unsigned(severity)));
    return -1;
}

// The 8800's exchange stays its own: the answer's header must echo the block before any answer data is read, and
// within the main thread's half second the driver does not pace at all (Pace), where the frame's exchange pauses.
int Kodak8800Printer::ProcessCommandAndGetData(unsigned char* block, unsigned long blockLength, unsigned char* answer,
                                               unsigned long& answerLength) {
    // When the block could not be sent there is no answer to wait for, so the transfer's code is
    // returned at once.
    if (const int sent = Send(block, blockLength); sent != 0)
        return sent;
    return ReadAnswer(block, answer, answerLength);
}

// Second half of each exchange. It reads the header, checks it against the block, then reads the
// data if answerLength is not zero. On success answerLength becomes the number of bytes received,
// which may be more than was asked for; on failure it keeps the caller's value. The result is -1
// after a stop request, -104 for an answer that breaks the protocol, otherwise the transfer's own
// code.
int Kodak8800Printer::ReadAnswer(unsigned char* block, unsigned char* answer, unsigned long& answerLength) {
    if (!Pace(5))
        return -1;
    UInt8 received[kReceiveBufferLength] = {};
    unsigned long count = kAnswerHeaderLength;
    if (const int read = Receive(received, count); read != 0)
        return read;
    // A header cut short leaves no status to trust: the answer is not one.
    if (count < kAnswerHeaderLength) {
        SetErrorMessage(fOwner, FormatMessage("%sanswer header of %i bytes", kExchange, int(count)));
        return -104;
    }
    // The data phase must not start for a foreign header: its bytes would be taken for the answer
    // to this block.
    if (!IsValidResponseHeader(received, block))
        return -104;
    // The header was the whole answer. Commands that only need an acknowledgement, such as writes,
    // closing and cancelling, end here.
    if (answerLength == 0)
        return 0;
    if (!Pace(5))
        return -1;
    // The buffer is used a second time, now for the data. The header's contents are already in
    // fLastResponseHeader.
    std::memset(received, 0, sizeof received);
    // Clears the start of the caller's buffer so that a 4-byte number does not keep an old value
    // if the read brings nothing. The bound by answerLength matters for small answers: with 2
    // bytes wanted, only 2 are cleared.
    if (answer != nullptr)
        std::memset(answer, 0, std::min<unsigned long>(4, answerLength));
    const unsigned long wanted = answerLength;
    // An answer too large for the local buffer is read straight into the caller's memory, after a
    // longer pause. One of exactly kReceiveBufferLength bytes still takes the local buffer. With a
    // null answer the data is read into the local buffer and dropped.
    const bool direct = wanted > kReceiveBufferLength && answer != nullptr;
    if (direct && !Pace(60))
        return -1;
    // The limit is the true size of the buffer in use. A direct read may fill only what the caller
    // owns, while a buffered one may bring more than was wanted and is trimmed when copied.
    unsigned long limit = direct ? wanted : kReceiveBufferLength;
    count = limit;
    const int read = Receive(direct ? answer : received, count);
    if (read == 0 && count <= limit) {
        // Never more into the caller's buffer than the caller asked for.
        if (!direct && answer != nullptr)
            std::memcpy(answer, received, std::min(count, wanted));
        // Reports what arrived, not what was copied. If 4 bytes were wanted and 6 came, the
        // caller's buffer holds 4 and answerLength says 6, which is how OpenJob notices an answer
        // that is too long.
        answerLength = count;
        return 0;
    }
    SetErrorMessage(fOwner, FormatMessage("%sGetInputData returned [%i]", kExchange, read));
    // Reaching this point with a successful read means that the reported count exceeds the
    // buffer's limit.
    if (read == 0) {
        SetErrorMessage(fOwner, std::string(kExchange) + "GetInputData => gotDataSize > maxBufferSize");
        return -104;
    }
    return read;
}

// Sends the block, then the data as a transfer of its own, then waits for the acknowledging
// header. The block announces length bytes, so a failed second transfer leaves the request
// incomplete and no answer is read. With length 0 the block goes alone, and data may then be null.
int Kodak8800Printer::RTP_WriteData(unsigned char* data, unsigned long length) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_WriteData");
    if (data == nullptr && length > 0)
        return -1;
    MessageLog::LogMessage(data, length);
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpWriteData, 0, 0, 0, 0, length);
    if (const int sent = Send(block, kBlockLength); sent != 0)
        return sent;
    if (length > 0)
        if (const int sent = Send(data, length); sent != 0)
            return sent;
    // ReadAnswer takes the length by reference, hence the variable. Zero makes it stop after the
    // header.
    unsigned long none = 0;
    return ReadAnswer(block, nullptr, none);
}

// Sends page commands and image bytes as the data of one write request: the block and the commands
// form the first transfer, the image the second. Both parts are refused before anything is sent if
// a pointer is null with a length above zero.
int Kodak8800Printer::RTP_WriteDataForDataBlock(unsigned char* commands, unsigned long commandLength,
                                                unsigned char* image, unsigned long imageLength) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_WriteDataForDataBlock");
    // The block and the commands go in one 1,024-byte transfer: more would not fit.
    if (commandLength > kMaxInlineData || (commands == nullptr && commandLength > 0) ||
        (image == nullptr && imageLength > 0)) {
        SetErrorMessage(fOwner, FormatMessage("Kodak8800Printer::RTP_WriteDataForDataBlock => %lu command bytes "
                                              "do not fit behind the block",
                                              commandLength));
        return kTooMuchData;
    }
    UInt8 first[kCommandBufferLength] = {};
    // The announced length covers both transfers. With 40 command bytes and 1,000 image bytes the
    // block says 1,040, although only the 40 travel in the first transfer.
    FillBlock(first, kRtpWriteData, 0, 0, 0, 0, commandLength + imageLength);
    if (commandLength > 0)
        std::memcpy(first + kBlockLength, commands, commandLength);
    const unsigned long requestLength = kBlockLength + commandLength;
    // Logs the block and the commands byte by byte. The image goes out unlogged; only its length
    // is noted below.
    for (unsigned long i = 0; i < requestLength; ++i)
        SetErrorMessage(fOwner, FormatMessage("Data[%03i] = [0x%03x]", int(i), unsigned(first[i])));
    SetErrorMessage(fOwner, FormatMessage("\r *********  requestLen = [%i]  and cmdPtrSize = [%i]", int(requestLength),
                                          int(commandLength)));
    SetErrorMessage(fOwner, FormatMessage("\r *********  imagePtrSize = [%i]", int(imageLength)));
    if (const int sent = Send(first, requestLength); sent != 0)
        return sent;
    if (imageLength > 0)
        if (const int sent = Send(image, imageLength); sent != 0)
            return sent;
    unsigned long none = 0;
    // first still starts with the block, so it serves as the pattern for the echo check.
    return ReadAnswer(first, nullptr, none);
}

// Common reader behind the typed overloads. The type goes out as the first parameter, and
// StatusAnswerLength gives the size of the record to expect. jobNumber is used only for the job
// status and ignored otherwise. out may be null; if not, it must have room for kStatusBufferLength
// bytes, because the whole of that length is cleared, not just the record's size.
int Kodak8800Printer::RTP_ReadStatus(e8800ReadStatusType type, void* out, unsigned long jobNumber) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_ReadStatus");
    // Room for the block and a 4-byte job number. The last four bytes are set only for a job
    // status, and only then are they sent.
    UInt8 block[kBlockLength + 4];
    const UInt32 answerLength = StatusAnswerLength(type);
    const bool withJob = type == e8800ReadStatus_WithJobID;
    FillBlock(block, kRtpReadStatus, UInt8(type), 0, 0, answerLength, withJob ? 4 : 0);
    if (withJob)
        SetUInt32(jobNumber, block + kBlockLength);
    UInt8 answer[kStatusBufferLength] = {};
    unsigned long count = answerLength;
    const int result = ProcessCommandAndGetData(block, withJob ? sizeof block : kBlockLength, answer, count);
    if (result != 0)
        return result;
    // A record cut short would decode as zeros, which read as "no error": the status is not known.
    if (count < answerLength) {
        SetErrorMessage(fOwner, FormatMessage("Kodak8800Printer::RTP_ReadStatus => %i of %i status bytes", int(count),
                                              int(answerLength)));
        return -104;
    }
    if (out != nullptr) {
        std::memset(out, 0, kStatusBufferLength);
        std::memcpy(out, answer, std::min<unsigned long>(count, kStatusBufferLength));
    }
    return 0;
}

// The result comes from fLastResponseHeader, which the header check fills during the exchange, and
// not from the status buffer. out is assigned even when the read fails and may then hold the
// header of an earlier exchange, so the return value must be checked first.
int Kodak8800Printer::RTP_ReadStatus(sResponseHeader& out) {
    std::memset(fStatusBuffer, 0, sizeof fStatusBuffer);
    const int result = RTP_ReadStatus(e8800ReadStatus_Header, fStatusBuffer, 0);
    out = fLastResponseHeader;
    return result;
}

// The record is copied byte for byte without number conversion, unlike the media status. out
// changes only when the read succeeded.
int Kodak8800Printer::RTP_ReadStatus(sReadStatusResponse_SensorStatus& out) {
    if (const int result = RTP_ReadStatus(e8800ReadStatus_SensorStatus, fStatusBuffer, 0); result != 0)
        return result;
    std::memcpy(&out, fStatusBuffer, sizeof out);
    return 0;
}

int Kodak8800Printer::RTP_ReadStatus(sReadStatusResponse_CmdStatus& out) {
    if (const int result = RTP_ReadStatus(e8800ReadStatus_CmdStatus, fStatusBuffer, 0); result != 0)
        return result;
    std::memcpy(&out, fStatusBuffer, sizeof out);
    return 0;
}

// The numbers arrive as byte fields and are converted one by one, so out cannot simply be copied
// over like the sensor and command status. On a failed read out stays as it was.
int Kodak8800Printer::RTP_ReadStatus(sReadStatusResponse_MediaStatus& out) {
    if (const int result = RTP_ReadStatus(e8800ReadStatus_MediaStatus, fStatusBuffer, 0); result != 0)
        return result;
    MediaStatusWire wire;
    std::memcpy(&wire, fStatusBuffer, sizeof wire);
    out = {};
    out.markingMedia = GetUInt16(wire.markingMedia);
    out.pageMedia = GetUInt16(wire.pageMedia);
    out.markingMediaUnits = GetUInt16(wire.markingMediaUnits);
    out.pageMediaUnits = GetUInt16(wire.pageMediaUnits);
    out.markingMediaLeft = UInt32(GetUInt32(wire.markingMediaLeft));
    out.pageMediaLeft = UInt32(GetUInt32(wire.pageMediaLeft));
    return 0;
}

// out.jobNumber is input and output: it selects the job and is then replaced by the number in the
// printer's record. A result of -1 can also mean that the read worked and the record reports an
// error; out is filled in that case too.
int Kodak8800Printer::RTP_ReadStatus(sReadStatusResponse_WithJobID& out) {
    if (const int result = RTP_ReadStatus(e8800ReadStatus_WithJobID, fStatusBuffer, out.jobNumber); result != 0)
        return result;
    WithJobIDWire wire;
    std::memcpy(&wire, fStatusBuffer, sizeof wire);
    out.jobNumber = UInt32(GetUInt32(wire.jobNumber));
    out.reserved = wire.reserved;
    out.severity = wire.severity;
    out.group = wire.group;
    out.code = wire.code;
    for (int i = 0; i < 3; ++i)
        out.values[i] = GetUInt16(wire.values[i]);
    return CheckSErrorStruct({out.severity, out.group, out.code});
}

// The log line also appears when the read went well but the job's record carries an error, since
// both come back as a non-zero result.
int Kodak8800Printer::CheckRTPJob(unsigned long jobNumber) {
    sReadStatusResponse_WithJobID status{};
    status.jobNumber = UInt32(jobNumber);
    const int result = RTP_ReadStatus(status);
    if (result != 0)
        SetErrorMessage(fOwner, "Kodak8800Printer::CheckRTPJob => RTP_ReadStatus returned error");
    return result;
}

// Asks for the command status and turns its error fields into the result: 0 when all are zero, -1
// when the printer reports something, or the code of the failed read.
int Kodak8800Printer::CheckStatusTest() {
    sReadStatusResponse_CmdStatus status{};
    if (const int result = RTP_ReadStatus(status); result != 0)
        return result;
    return CheckSErrorStruct({status.severity, status.group, status.code});
}

// The result covers the exchange only. An accepted command whose answer does not have exactly 4
// bytes still returns 0, with a log line, numberRead false and jobNumber untouched. numberRead is
// therefore the test for a usable number.
int Kodak8800Printer::OpenJob(unsigned long& jobNumber, bool& numberRead) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_OpenJob");
    numberRead = false;
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpOpenJob, 0, 0, 0, 4, 0);
    UInt8 answer[kStatusBufferLength] = {};
    unsigned long count = 4;
    if (const int result = ProcessCommandAndGetData(block, kBlockLength, answer, count); result != 0)
        return result;
    if (count == 4) {
        jobNumber = GetUInt32(answer);
        numberRead = true;
    } else if (count < 4) {
        SetErrorMessage(fOwner, "Kodak8800Printer::OpenJob => not enough bytes read back!");
    } else {
        SetErrorMessage(fOwner, "Kodak8800Printer::OpenJob => read too much!");
    }
    return 0;
}

// Drops the numberRead flag: with a result of 0, jobNumber may still hold the caller's old value.
// Code that must tell the two apart calls OpenJob.
int Kodak8800Printer::RTP_OpenJob(unsigned long& jobNumber) {
    bool numberRead = false;
    return OpenJob(jobNumber, numberRead);
}

int Kodak8800Printer::RTP_GetInputBufferSize(unsigned long& size) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_GetInputBufferSize");
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpGetInputBufferSize, 0, 0, 0, 4, 0);
    UInt8 answer[kStatusBufferLength] = {};
    unsigned long count = 4;
    if (const int result = ProcessCommandAndGetData(block, kBlockLength, answer, count); result != 0)
        return result;
    // Only a short answer is refused here. A longer one is accepted and its first 4 bytes are
    // used. size changes only on success.
    if (count < 4) {
        SetErrorMessage(fOwner, "Kodak8800Printer::RTP_GetInputBufferSize => not enough bytes read back!");
        return -104;
    }
    size = GetUInt32(answer);
    SetErrorMessage(fOwner, FormatMessage("RTP_GetInputBufferSize returned ===> 0x%08x", unsigned(size)));
    return 0;
}

int Kodak8800Printer::RTP_CloseJob() {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_CloseJob");
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpCloseJob, 0, 0, 0, 0, 0);
    unsigned long count = 0;
    return ProcessCommandAndGetData(block, kBlockLength, nullptr, count);
}

// kind goes out as the first parameter byte. A job number other than 0 is appended behind the
// block as 4 bytes and announced as data; with 0 the block is sent alone, without a number. The
// announced length and the transfer length depend on the same test and must stay in step.
int Kodak8800Printer::RTP_CancelJob(char kind, unsigned long jobNumber) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_CancelJob");
    UInt8 block[kBlockLength + 4];
    FillBlock(block, kRtpCancelJob, UInt8(kind), 0, 0, 0, jobNumber != 0 ? 4 : 0);
    if (jobNumber != 0)
        SetUInt32(jobNumber, block + kBlockLength);
    unsigned long count = 0;
    return ProcessCommandAndGetData(block, jobNumber != 0 ? sizeof block : kBlockLength, nullptr, count);
}

int Kodak8800Printer::RTP_ResetDevice(e8800ResetDeviceType type) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_ResetDevice");
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpResetDevice, UInt8(type), 0, 0, 0, 0);
    unsigned long count = 0;
    return ProcessCommandAndGetData(block, kBlockLength, nullptr, count);
}

// Reads one half of the product record and stores it in fProductID, leaving the other half as it
// was. Any type other than Versions is handled as Info. Both wire structs must fit into the
// 512-byte answer buffer, since they are copied from it at full size.
int Kodak8800Printer::RTP_ReadProductID(e8800ReadProductIDType type) {
    SetErrorMessage(fOwner, "Kodak8800Printer::RTP_ReadProductID");
    const bool versions = type == e8800ReadProductID_Versions;
    const unsigned long wanted = versions ? sizeof(ProductVersionsWire) : sizeof(ProductInfoWire);
    UInt8 block[kBlockLength];
    FillBlock(block, kRtpReadProductID, UInt8(type), 0, 0, wanted, 0);
    // Starts zeroed, so fields that the printer did not deliver come out as empty texts.
    UInt8 answer[kStatusBufferLength] = {};
    unsigned long count = wanted;
    if (const int result = ProcessCommandAndGetData(block, kBlockLength, answer, count); result != 0)
        return result;
    if (versions) {
        ProductVersionsWire wire;
        std::memcpy(&wire, answer, sizeof wire);
        // The position in the answer decides which version a text is. The log lines and the copies
        // below use the same indexes, so a change of order has to be made in both.
        std::string texts[5];
        for (int i = 0; i < 5; ++i)
            texts[i] = FieldText(wire.texts[i], 12);
        SetErrorMessage(fOwner, "\rKodak8800Printer::RTP_ReadProductID=> e8800ReadProductID_Versions");
        SetErrorMessage(fOwner, "dsp version: [" + texts[0] + "]");
        SetErrorMessage(fOwner, "engine version: [" + texts[1] + "]");
        SetErrorMessage(fOwner, "system interface version: [" + texts[2] + "]");
        SetErrorMessage(fOwner, "head load controller version: [" + texts[3] + "]");
        SetErrorMessage(fOwner, "controller version: [" + texts[4] + "]");
        SetErrorMessage(fOwner, "\r");
        // A version text has at most 12 characters and a field here takes 19, so nothing is cut.
        CopyText(fProductID.dspVersion, 20, texts[0]);
        CopyText(fProductID.engineVersion, 20, texts[1]);
        CopyText(fProductID.systemInterfaceModule, 20, texts[2]);
        CopyText(fProductID.hlcVersion, 20, texts[3]);
        CopyText(fProductID.controllerVersion, 20, texts[4]);
        return 0;
    }
    ProductInfoWire wire;
    std::memcpy(&wire, answer, sizeof wire);
    const std::string vendor = FieldText(wire.vendorName, 64), model = FieldText(wire.modelName, 64),
                      serial = FieldText(wire.serialNumber, 64), version = FieldText(wire.versionNumber, 64);
    SetErrorMessage(fOwner, "\rKodak8800Printer::RTP_ReadProductID=> e8800ReadProductID_Info");
    SetErrorMessage(fOwner, "VendorName: [" + vendor + "]");
    SetErrorMessage(fOwner, "modelName: [" + model + "]");
    SetErrorMessage(fOwner, "serialNumber: [" + serial + "]");
    SetErrorMessage(fOwner, "versionNumber: [" + version + "]");
    SetErrorMessage(fOwner, "\r");
    // Each source field has at most 64 characters, half the width of its target, so these texts
    // are kept whole.
    CopyText(fProductID.vendorName, 128, vendor);
    CopyText(fProductID.modelName, 128, model);
    CopyText(fProductID.serialNumber, 128, serial);
    CopyText(fProductID.versionNumber, 128, version);
    return 0;
}

// Diagnostics

int Kodak8800Printer::ShortDiagnostic(UInt8 command, sKodakDiagCmdStruct* record) {
    // Shared by the short set and get. Only a set sends data: for a get, the record's sendLength
    // and sendData are ignored.
    if (record == nullptr)
        return -1;
    const bool withData = command == kRtpDiagnosticSet;
    const unsigned long dataLength = withData ? record->sendLength : 0;
    // Bytes 12..15 carry the whole length: data that does not fit behind the block is refused, not cut short.
    if (withData && (dataLength > kMaxInlineData || dataLength > record->sendBufferSize ||
                     (record->sendData == nullptr && dataLength > 0))) {
        SetErrorMessage(fOwner, FormatMessage("Kodak8800Printer::DiagnosticSet => %lu data bytes refused (at most "
                                              "%i fit behind the block)",
                                              dataLength, int(kMaxInlineData)));
        return kTooMuchData;
    }
    // Holds the block with the inline data right behind it, sent as a single transfer. The length
    // check above is what keeps the copy within this buffer.
    UInt8 block[kCommandBufferLength] = {};
    FillBlock(block, command, record->diagnosticCode, record->subCode1, record->subCode2, record->answerLength,
              withData ? record->sendLength : 0);
    if (dataLength > 0)
        std::memcpy(block + kBlockLength, record->sendData, dataLength);
    UInt8 answer[kStatusBufferLength] = {};
    // The answer lands in the 512-byte status buffer; a diagnostic never asks for more.
    unsigned long count = std::min<unsigned long>(record->answerLength, kStatusBufferLength);
    if (const int result = ProcessCommandAndGetData(block, kBlockLength + dataLength, answer, count); result != 0)
        return result;
    // Clears the whole target so that no old bytes remain behind a short answer. The copy is
    // bounded by three sizes: the bytes received, the status buffer they are read from and the
    // target. count is needed because it may be above or below the length asked for. The record
    // gets no received length back.
    if (record->answerBuffer != nullptr && record->answerLength > 0 && count > 0) {
        std::memset(record->answerBuffer, 0, record->answerBufferSize);
        std::memcpy(record->answerBuffer, answer,
                    std::min<unsigned long>({count, kStatusBufferLength, record->answerBufferSize}));
    }
    return 0;
}

int Kodak8800Printer::DiagnosticSet(sKodakDiagCmdStruct* record) {
    SetErrorMessage(fOwner, "Kodak8800Printer::DiagnosticSet");
    return ShortDiagnostic(kRtpDiagnosticSet, record);
}

int Kodak8800Printer::DiagnosticGet(sKodakDiagCmdStruct* record) {
    SetErrorMessage(fOwner, "Kodak8800Printer::DiagnosticGet");
    return ShortDiagnostic(kRtpDiagnosticGet, record);
}

// Long form, chosen by the record's type, for data of any length that does not have to fit behind
// the block in the command buffer. Block and data are joined in a heap buffer and go out as one
// transfer. workBuffer must be null or come from new[] on entry, because it is released first.
int Kodak8800Printer::DiagnosticSet(sKodakDiagCmdStruct2* record) {
    SetErrorMessage(fOwner, "Kodak8800Printer::DiagnosticSet (long)");
    if (record == nullptr || (record->sendData == nullptr && record->sendLength > 0))
        return -1;
    delete[] record->workBuffer;
    // Pointer and size are reset before the allocation. If that fails, the record holds null and
    // 0, and a later delete[] does nothing instead of releasing the old buffer twice.
    record->workBuffer = nullptr;
    record->workBufferSize = 0;
    const std::size_t size = kBlockLength + std::size_t(record->sendLength) + 128;
    record->workBuffer = new (std::nothrow) UInt8[size];
    if (record->workBuffer == nullptr)
        return -1;
    record->workBufferSize = UInt32(size);
    FillBlock(record->workBuffer, kRtpDiagnosticSet, record->diagnosticCode, record->subCode1, record->subCode2,
              record->answerLength, record->sendLength);
    if (record->sendLength > 0)
        std::memcpy(record->workBuffer + kBlockLength, record->sendData, record->sendLength);
    unsigned long none = 0;
    // The command status read after the transfer decides, not the transfer.
    ProcessCommandAndGetData(record->workBuffer, kBlockLength + record->sendLength, nullptr, none);
    // If the status cannot be read, the outcome of the transfer is unknown: the user hears a beep
    // and the read's code is returned. Otherwise the record's error fields decide between 0 and
    // -1.
    sReadStatusResponse_CmdStatus status{};
    if (const int result = RTP_ReadStatus(status); result != 0) {
        SysBeep(1);
        return result;
    }
    // The work buffer stays with the record until its next exchange (or its owner) releases it.
    return CheckSErrorStruct({status.severity, status.group, status.code});
}

// Writes a signed 16-bit offset with a 2-byte set; logs the outcome under the operation's name.
static int SetOffset(Kodak8800Printer& printer, MessageOwner* owner, sKodakDiagCmdStruct& record, UInt8 code,
                     short value, const char* name) {
    // Both buffers live on this stack frame, and the record points to them only during the
    // exchange.
    UInt8 data[kStatusBufferLength] = {}, answer[kStatusBufferLength] = {};
    record = {code, 0, 0, 0, 2, data, sizeof data, answer, sizeof answer};
    // The cast keeps the bit pattern, so a negative offset travels as two's complement: -5 is sent
    // as 0xFFFB.
    SetUInt16(UInt16(value), data);
    const int result = printer.DiagnosticSet(&record);
    SetErrorMessage(owner, FormatMessage("Kodak8800Printer::%s=> %s", name,
                                         result == 0 ? "Success" : "Problem with DiagnosticSet"));
    // The record belongs to the caller and outlives the buffers, so it must not keep pointers to
    // them. The other fields, sizes included, stay as set.
    record.sendData = record.answerBuffer = nullptr;
    return result;
}

// Reads a signed 16-bit offset with a 2-byte get; the value changes only when the read succeeded. Logs the outcome
// under the operation's name.
static int GetOffset(Kodak8800Printer& printer, MessageOwner* owner, sKodakDiagCmdStruct& record, UInt8 code,
                     short& value, const char* name) {
    UInt8 data[kStatusBufferLength] = {}, answer[kStatusBufferLength] = {};
    // Mirror image of the set: 2 answer bytes expected and none sent.
    record = {code, 0, 0, 2, 0, data, sizeof data, answer, sizeof answer};
    const int result = printer.DiagnosticGet(&record);
    // Done before the result is looked at, so that both ways out leave the record without pointers
    // into this frame. The local answer can still be read below.
    record.sendData = record.answerBuffer = nullptr;
    if (result != 0) {
        SetErrorMessage(owner, FormatMessage("Kodak8800Printer::%s=> Problem with DiagnosticGet", name));
        return result;
    }
    // Converting back to short restores the sign: 0xFFFB becomes -5. The log shows both forms.
    value = short(GetUInt16(answer));
    SetErrorMessage(owner,
                    FormatMessage("%s = [0x%04x] OR Signed16 = [%i]", name, unsigned(UInt16(value)), int(value)));
    return 0;
}

int Kodak8800Printer::DiagnosticSetCutterRegistration(sKodakDiagCmdStruct& record, short value) {
    return SetOffset(*this, fOwner, record, kDiagCutterRegistration, value, "DiagnosticSetCutterRegistration");
}

int Kodak8800Printer::DiagnosticSetHeadRcvrAlignment(sKodakDiagCmdStruct& record, short value) {
    return SetOffset(*this, fOwner, record, kDiagHeadRcvrAlignment, value, "DiagnosticSetHeadRcvrAlignment");
}

// The offset read here is only logged; the caller gets the result code. GetCutterAlignmentValue is
// the call that hands the number out.
int Kodak8800Printer::DiagnosticGetCutterRegistration(sKodakDiagCmdStruct& record) {
    short value = 0;
    return GetOffset(*this, fOwner, record, kDiagCutterRegistration, value, "DiagnosticGetCutterRegistration");
}

int Kodak8800Printer::DiagnosticGetHeadRcvrAlignment(sKodakDiagCmdStruct& record) {
    short value = 0;
    return GetOffset(*this, fOwner, record, kDiagHeadRcvrAlignment, value, "DiagnosticGetHeadRcvrAlignment");
}

// value is only read, although it is passed by a non-const reference.
int Kodak8800Printer::SetCutterAlignmentValue(short& value) {
    sKodakDiagCmdStruct record{};
    return DiagnosticSetCutterRegistration(record, value);
}

int Kodak8800Printer::SetRcvrAlignmentValue(short& value) {
    sKodakDiagCmdStruct record{};
    return DiagnosticSetHeadRcvrAlignment(record, value);
}

// There is no result code, and a failed read leaves value as the caller set it. A caller that
// needs to notice a failure has to preset a recognisable value.
void Kodak8800Printer::GetCutterAlignmentValue(short& value) {
    sKodakDiagCmdStruct record{};
    GetOffset(*this, fOwner, record, kDiagCutterRegistration, value, "DiagnosticGetCutterRegistration");
}

// Unlike the cutter's getter, this one clears value first, so a failed read gives 0, which is also
// a possible offset.
void Kodak8800Printer::GetRcvrAlignmentValue(short& value) {
    value = 0;
    sKodakDiagCmdStruct record{};
    GetOffset(*this, fOwner, record, kDiagHeadRcvrAlignment, value, "DiagnosticGetHeadRcvrAlignment");
}

// which goes out as the first sub-code: 0 asks for the printer's number, anything else is logged
// as the print head's. On failure out receives a message to display rather than an empty text, so
// only the result tells a number from a message.
int Kodak8800Printer::ReadSerial(sKodakDiagCmdStruct& record, unsigned char which, std::string& out) {
    UInt8 data[kStatusBufferLength] = {}, answer[kStatusBufferLength] = {};
    // Asks for a 64-byte text and sends no data. A number that fills all 64 bytes needs no NUL,
    // since FieldText stops at the field's end.
    record = {kDiagSerialNumber, which, 0, 64, 0, data, sizeof data, answer, sizeof answer};
    const int result = DiagnosticGet(&record);
    record.sendData = record.answerBuffer = nullptr;
    if (result != 0) {
        SetErrorMessage(fOwner, "Kodak8800Printer::DiagnosticGetSerialNumber=> Problem with DiagnosticGet");
        out = "Unable to Read Serial Number";
        return result;
    }
    const bool head = which != 0;
    out = FieldText(reinterpret_cast<const char*>(answer), 64);
    SetErrorMessage(fOwner,
                    (head ? "PrintHead Serial Number" : "Printer Serial Number") + std::string(" = [") + out + "]");
    SetErrorMessage(fOwner,
                    (head ? "\xA5\xA5\xA5 Print Head Number is: " : "\xA5\xA5\xA5 Printer Serial Number is: ") + out);
    return 0;
}

// Reads the number for the log only; the text is dropped and the result code returned.
int Kodak8800Printer::DiagnosticGetSerialNumber(sKodakDiagCmdStruct& record, unsigned char which) {
    std::string text;
    return ReadSerial(record, which, text);
}

// A failure shows only in the text, which is then the message set by ReadSerial.
void Kodak8800Printer::GetPrinterSerialNumber(std::string& out) {
    sKodakDiagCmdStruct record{};
    ReadSerial(record, 0, out);
}

void Kodak8800Printer::GetPrintHeadSerialNumber(std::string& out) {
    sKodakDiagCmdStruct record{};
    ReadSerial(record, 1, out);
}

// Reads both halves of the product record, the versions only if the names could be read. out
// receives whatever arrived, even on failure: if the second read fails, the names are filled, the
// versions are empty and the result is not 0.
int Kodak8800Printer::GetProductIDStruct(s8800ProductIDStruct& out) {
    // Each read fills only its own half, so without this an incomplete read would show texts from
    // an earlier one.
    std::memset(&fProductID, 0, sizeof fProductID);
    std::memset(&out, 0, sizeof out);
    int result = RTP_ReadProductID(e8800ReadProductID_Info);
    if (result == 0)
        result = RTP_ReadProductID(e8800ReadProductID_Versions);
    out = fProductID;
    return result;
}

// Sends the image through the long diagnostic set, so the inline limit does not apply. record must
// be initialised, with workBuffer null or from new[]. Afterwards it owns a new work buffer holding
// a copy of the image, which the caller has to release, while sendData still points to the
// caller's own image.
int Kodak8800Printer::DiagnosticSetUpdateFirmware(sKodakDiagCmdStruct2& record, unsigned char* image,
                                                  unsigned long length) {
    delete[] record.workBuffer; // zeroing the record must not lose a buffer a former exchange left in it
    record = {};
    record.diagnosticCode = kDiagFirmwareImage;
    record.sendLength = UInt32(length);
    record.sendData = image;
    const int result = DiagnosticSet(&record);
    SetErrorMessage(fOwner, result == 0 ? "Kodak8800Printer::DiagnosticSetUpdateFirmware=> Success"
                                        : "Kodak8800Printer::DiagnosticSetUpdateFirmware=> Problem with DiagnosticSet");
    return result;
}

// Page commands

int Kodak8800Printer::SendPageCommand(const char* name, bool textLength) {
    // Takes the command that the preceding fRosetta call prepared, copies it to fCommandBuffer and
    // writes it to the printer. The caller must have checked fRosetta. If the copy fails, the
    // result is -1 and nothing is sent.
    SetErrorMessage(fOwner, std::string("Kodak8800Printer::") + name);
    unsigned long length = 0;
    if (fRosetta->CopyToRosettaBuffer(reinterpret_cast<char*>(fCommandBuffer), length, textLength) != 0)
        return -1;
    return RTP_WriteData(fCommandBuffer, length);
}

int Kodak8800Printer::RosettaLangID() {
    if (!fRosetta)
        return -1;
    fRosetta->RosettaLangID(nullptr, nullptr, nullptr);
    // The one sender that passes true for textLength; the others use the default.
    return SendPageCommand("RosettaLangID", true);
}

// Body of a simple page command: prepare it in fRosetta, then send it at once, so that the two
// steps cannot be separated by another command. It expands to several statements and returns, so
// it must be the whole body of a function and not the branch of an if. The final semicolon comes
// from the place of use.
#define KODAK8800_SENDER(call, name)                                                                                   \
    if (!fRosetta)                                                                                                     \
        return -1;                                                                                                     \
    fRosetta->call;                                                                                                    \
    return SendPageCommand(name)

int Kodak8800Printer::BgnJob() {
    KODAK8800_SENDER(BgnJob(nullptr), "BgnJob");
}
int Kodak8800Printer::SrtJbDef() {
    KODAK8800_SENDER(SrtJbDef(nullptr), "SrtJbDef");
}
int Kodak8800Printer::JbLam(const char* text) {
    KODAK8800_SENDER(JbLam(text), "JbLam");
}
int Kodak8800Printer::StpJbDef() {
    KODAK8800_SENDER(StpJbDef(), "StpJbDef");
}
int Kodak8800Printer::SetLPage(unsigned long width, unsigned long height) {
    KODAK8800_SENDER(SetLPage(width, height), "SetLPage");
}
int Kodak8800Printer::BgnLPage(unsigned long value) {
    KODAK8800_SENDER(BgnLPage(nullptr, value), "BgnLPage");
}
int Kodak8800Printer::ImSpec_Size(unsigned long a, unsigned long b, unsigned long c, unsigned long d) {
    KODAK8800_SENDER(ImSpec_Size(a, b, c, d), "ImSpec_Size");
}
int Kodak8800Printer::ImPositn(unsigned long x, unsigned long y) {
    KODAK8800_SENDER(ImPositn(nullptr, x, y), "ImPositn");
}
int Kodak8800Printer::PgCopies(unsigned char copies) {
    KODAK8800_SENDER(PgCopies(copies), "PgCopies");
}
int Kodak8800Printer::EndLPage() {
    KODAK8800_SENDER(EndLPage(), "EndLPage");
}
int Kodak8800Printer::EndJob() {
    KODAK8800_SENDER(EndJob(), "EndJob");
}

#undef KODAK8800_SENDER

// Only three levels reach the printer: 0 and 25 pass unchanged, everything else becomes 18. A
// level of 10 is logged as unknown and sent as 18; 18 itself takes the same branch without that
// log line.
int Kodak8800Printer::ImSharp(unsigned char level) {
    if (!fRosetta)
        return -1;
    SetErrorMessage(fOwner, FormatMessage("User Originally Passed SharpLevel = [%i]", int(level)));
    unsigned char mapped = level;
    if (level == 0) {
        SetErrorMessage(fOwner, FormatMessage("Setting sharpLevel value to: [%i] = NO Sharpening", int(mapped)));
    } else if (level == 25) {
        SetErrorMessage(fOwner, FormatMessage("Setting sharpLevel value to: [%i] = High Sharpening", int(mapped)));
    } else {
        if (level != 18)
            SetErrorMessage(fOwner, FormatMessage("Unknown Sharpen Value = [%i]", int(level)));
        mapped = 18;
        SetErrorMessage(fOwner, FormatMessage("Setting sharpLevel value to: [%i] = Medium Sharpening", int(mapped)));
    }
    fRosetta->ImSharp(nullptr, mapped);
    return SendPageCommand("ImSharp");
}

// values[0] is the number of cuts and the entries follow it. The array needs at least four
// elements even for a single cut, because the log line reads values[0] to values[3] before the
// count is checked.
int Kodak8800Printer::CutList16(unsigned short* values) {
    if (!fRosetta)
        return -1;
    if (values == nullptr)
        return -102;
    SetErrorMessage(fOwner, FormatMessage("ArraySize is %i\rdata[1] = %i\rdata[2] = %i\rdata[3] = %i", int(values[0]),
                                          int(values[1]), int(values[2]), int(values[3])));
    // The count must lie between 1 and Rosetta::kMaxCuts. An empty or too long list is refused
    // with -102 before fRosetta sees it.
    if (values[0] == 0 || values[0] > Rosetta::kMaxCuts)
        return -102;
    fRosetta->CutList16(values);
    return SendPageCommand("CutList16");
}

// Starts an image plane. The command carries planeLength, while only chunkLength bytes of image go
// out with it, so the two may differ. image must hold at least chunkLength bytes.
int Kodak8800Printer::DataBlock_Image2(unsigned long chunkLength, unsigned char* image, unsigned long planeLength) {
    SetErrorMessage(fOwner, "Kodak8800Printer::DataBlock_Image2");
    if (!fRosetta)
        return -1;
    fRosetta->DataBlock("Image   ", planeLength, image);
    unsigned long length = 0;
    // Does not go through SendPageCommand, because command and image have to share one write
    // request whose length covers both.
    if (fRosetta->CopyToRosettaBuffer(reinterpret_cast<char*>(fCommandBuffer), length, false) != 0)
        return -1;
    return RTP_WriteDataForDataBlock(fCommandBuffer, length, image, chunkLength);
}
