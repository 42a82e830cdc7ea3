// The Kodak 8500: commands, status and the job's stages.
#include "printcenter/drivers/kodak/Kodak8500Printer.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstring>

namespace {

// No length is passed, so the caller must supply at least the five signature bytes. A record that
// is still all zeros fails, because the signature starts with E4; the readiness check relies on
// that when nothing was read.
bool HasSignature(const unsigned char* bytes) {
    return std::memcmp(bytes, kodak8500::kSignature, sizeof kodak8500::kSignature) == 0;
}

// These classes end a job. Class 0 with a non-zero code, such as 0/50/59 while yellow prints, is
// not among them, so a command answered while the printer is working still succeeds, although the
// readiness check calls the same record not ready.
bool IsErrorClass(UInt8 statusClass) {
    return statusClass == 2 || statusClass == 4 || statusClass == 11;
}

} // namespace

Kodak8500Printer::Kodak8500Printer(std::string name, USBDevice* device) : GenericUSBPrinter(std::move(name), device) {
    // Packet reads this flag. With it set, a command would start with 03 and ESC would move to the
    // second byte, so it has to be settled before the first command is built.
    fPadWithHeaderByte = false;
    SetErrorMessage(fOwner, FormatMessage("fPadWithHeaderByte is %s", "false"));
    fDisplayName = "Kodak 8500";
    // The status is not read here: this runs on the main thread at the unit's arrival, and its answer was never
    // used. The first readiness check reads it within the device time-out.
}

// Commands

std::array<unsigned char, kodak8500::kPacketLength>
Kodak8500Printer::Packet(std::initializer_list<unsigned char> bytes) const {
    // The braces zero the whole packet, so a command shorter than 65 bytes goes out padded with
    // zeros: 1B 50 is followed by 63 of them.
    std::array<unsigned char, kodak8500::kPacketLength> packet{};
    std::size_t at = 0;
    if (fPadWithHeaderByte)
        packet[at++] = 0x03;
    for (unsigned char b : bytes)
        if (at < packet.size())
            packet[at++] = b;
    return packet;
}

// replyLength is the caller's capacity on entry and the number of bytes received on return. When
// ExchangeCommand fails, reply and replyLength keep what they held. A return of 0 says only that
// the transfers worked; the caller must still check the length and the signature.
short Kodak8500Printer::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* reply,
                                                 unsigned long& replyLength) {
    // The 8500 always answers a whole status packet, whatever the command asked: the driver reads one and judges
    // its length itself.
    ExchangeRules rules;
    rules.shortAnswer = ShortAnswer::Accepted;
    rules.ticksBeforeAnswer = 5;
    rules.stoppedResult = -1;
    unsigned char buffer[kodak8500::kReadLength] = {};
    unsigned long received = sizeof buffer;
    if (const int result = ExchangeCommand(command, length, buffer, received, rules); result != 0)
        return short(result);
    if (received != replyLength) {
        if (received == sizeof(KodakPrinterStatus) && HasSignature(buffer))
            SysBeep(1);
        else
            SetErrorMessage(fOwner, "ProcessCommandAndGetData failed for " + fPrinterName);
        // An answer too long for the caller is not copied at all, yet the result is 0 with the
        // real length. Exchange passes 8, so after a 64-byte answer it sees a length of 64 and a
        // cleared record, and refuses the command.
        if (received > replyLength) {
            replyLength = received;
            return 0;
        }
    }
    std::memcpy(reply, buffer, received);
    replyLength = received;
    return 0;
}

// The common path of the commands: send the packet, read the answer, then require a whole record
// with the signature and no error class. A failed transfer returns its own result, while a bad or
// error answer returns -1; in the error case status still holds the record for the caller.
short Kodak8500Printer::Exchange(const char* name, std::array<unsigned char, kodak8500::kPacketLength>& packet,
                                 KodakPrinterStatus& status) {
    SetErrorMessage(fOwner, std::string("Kodak8500Printer::") + name);
    MessageLog::LogMessage(packet.data(), 8);
    // The job stages reuse one record for several commands. Clearing it keeps the previous
    // command's valid answer from being taken for this one's.
    std::memset(&status, 0, sizeof status);
    unsigned long length = sizeof status;
    const short result =
        ProcessCommandAndGetData(packet.data(), packet.size(), reinterpret_cast<unsigned char*>(&status), length);
    if (result != 0)
        return result;
    // The printer answers every command with its status: without a whole, valid one nothing says it took the
    // command, and an error it reports ends the job.
    if (length != sizeof status || !HasSignature(status.signature)) {
        SetErrorMessage(fOwner,
                        FormatMessage("Kodak8500Printer::%s => no valid status answer (%i bytes)", name, int(length)));
        return -1;
    }
    if (IsErrorClass(status.statusClass)) {
        CheckPrinterStatusForErrors(&status);
        SetErrorMessage(fOwner, FormatMessage("Kodak8500Printer::%s => the printer reports an error [%02x %02x %02x]",
                                              name, unsigned(status.statusClass), unsigned(status.statusCode),
                                              unsigned(status.statusDetail)));
        return -1;
    }
    return 0;
}

short Kodak8500Printer::ResetAll(KodakPrinterStatus& status) {
    auto packet = Packet({0x1B, 0x51});
    return Exchange("ResetAll", packet, status);
}

short Kodak8500Printer::SetTransferFormat(KodakPrinterStatus& status, unsigned char format) {
    auto packet = Packet({0x1B, 0x5A, 0x46, format});
    return Exchange("SetTransferFormat", packet, status);
}

short Kodak8500Printer::SetPrintQuantity(KodakPrinterStatus& status, unsigned char count) {
    auto packet = Packet({0x1B, 0x4E, count});
    return Exchange("SetPrintQuantity", packet, status);
}

// Both sizes travel high byte first: 2508 by 2954 becomes 09 CC 0B 8A after the three command
// bytes.
short Kodak8500Printer::SetPrintSize(KodakPrinterStatus& status, unsigned short px, unsigned short py) {
    auto packet =
        Packet({0x1B, 0x5A, 0x53, GetUInt16_MSB(px), GetUInt16_LSB(px), GetUInt16_MSB(py), GetUInt16_LSB(py)});
    SetErrorMessage(fOwner, FormatMessage("Kodak8500Printer::SetPrintSize => [%i] x [%i]", int(px), int(py)));
    return Exchange("SetPrintSize", packet, status);
}

short Kodak8500Printer::SetSharpness(KodakPrinterStatus& status, signed char value) {
    auto packet = Packet({0x1B, 0x46, 0x50, UInt8(value)});
    return Exchange("SetSharpness", packet, status);
}

// Only matte carries a level. Glossy, and a type that is none of the three, keep type byte 0 and
// level 0.
short Kodak8500Printer::SetLaminationType(KodakPrinterStatus& status, unsigned char type, signed char level) {
    UInt8 typeByte = 0;
    SInt8 levelByte = 0;
    if (type == k8500_OPType_Matte) {
        typeByte = 1;
        // The level is held to -5 through 5 before it becomes a byte: -9 turns into -5 and is sent
        // as FB.
        levelByte = SInt8(std::clamp<int>(level, -5, 5));
    } else if (type == k8500_OPType_None) {
        typeByte = 2;
    }
    auto packet = Packet({0x1B, 0x59, typeByte, UInt8(levelByte)});
    SetErrorMessage(fOwner,
                    FormatMessage("Kodak8500Printer::SetLaminationType => [%i], [%i]", int(typeByte), int(levelByte)));
    return Exchange("SetLaminationType", packet, status);
}

short Kodak8500Printer::SelectContrastTable(KodakPrinterStatus& status, unsigned char table) {
    auto packet = Packet({0x1B, 0x46, 0x47, std::min<unsigned char>(table, 1)});
    return Exchange("SelectContrastTable", packet, status);
}

short Kodak8500Printer::PrintHeader(KodakPrinterStatus& status, KodakTransferDataStruct* geometry) {
    if (geometry == nullptr)
        return -1;
    // The fields are signed shorts; going through UInt16 keeps their bits, and part 0 picks the
    // high byte, so a width of 2508 gives 09 and then CC.
    auto word = [](short v, int part) { return part == 0 ? GetUInt16_MSB(UInt16(v)) : GetUInt16_LSB(UInt16(v)); };
    auto packet = Packet({0x1B, 0x5A, 0x54, word(geometry->x, 0), word(geometry->x, 1), word(geometry->y, 0),
                          word(geometry->y, 1), word(geometry->width, 0), word(geometry->width, 1),
                          word(geometry->height, 0), word(geometry->height, 1)});
    return Exchange("PrintHeader", packet, status);
}

short Kodak8500Printer::SendPrintCommand(KodakPrinterStatus& status) {
    auto packet = Packet({0x1B, 0x50});
    return Exchange("SendPrintCommand", packet, status);
}

// Status

short Kodak8500Printer::GetPrinterStatus2(KodakPrinterStatus& status) {
    SetErrorMessage(fOwner, "Kodak8500Printer::GetPrinterStatus2");
    unsigned char buffer[kodak8500::kReadLength] = {};
    unsigned long received = sizeof buffer;
    // status is written only when a valid record arrives, so a caller must clear it first or it
    // may go on to judge an old one.
    const short read = GetInputData(buffer, received);
    if (read != 0) {
        SetErrorMessage(fOwner, "UNABLE TO GetInputData");
        return read;
    }
    // The length is tested before the signature so that a few stray bytes are not judged. A record
    // may arrive alone as 8 bytes or at the head of a full 64-byte read; other lengths are logged,
    // but a 12-byte answer that starts with a valid record is still used.
    const bool validRecord = received >= sizeof status && HasSignature(buffer);
    if (received != sizeof buffer && !(received == sizeof status && validRecord))
        SetErrorMessage(fOwner, "GetInputData failed for " + fPrinterName);
    if (!validRecord) {
        SetErrorMessage(fOwner, "What - invalid status data!!!");
        return 0;
    }
    std::memcpy(&status, buffer, sizeof status);
    return 0;
}

short Kodak8500Printer::GetPrinterStatus(KodakPrinterStatus& status) {
    SetErrorMessage(fOwner, "Kodak8500Printer::GetPrinterStatus");
    return GetPrinterStatus2(status);
}

// Only a valid record with class, code and detail all 0 gives false. Texts for normal work, such
// as 0/50/30 for paper feeding, are found in the same table and give true as well, which makes the
// printer not ready while it prints.
bool Kodak8500Printer::CheckPrinterStatusForErrors(const KodakPrinterStatus* status) {
    if (status == nullptr || !HasSignature(status->signature))
        return true;
    if (status->statusClass == 0 && status->statusCode == 0 && status->statusDetail == 0) {
        SetErrorMessage(fOwner, "GetPrinterStatus => NO ERROR");
        return false;
    }
    for (const kodak8500::StatusText& entry : kodak8500::kStatusTexts)
        if (entry.statusClass == status->statusClass && entry.statusCode == status->statusCode &&
            entry.statusDetail == status->statusDetail) {
            SetErrorMessage(fOwner, std::string(entry.text));
            return true;
        }
    SetErrorMessage(fOwner,
                    FormatMessage("GetPrinterStatus => unknown status [%02x %02x %02x]", unsigned(status->statusClass),
                                  unsigned(status->statusCode), unsigned(status->statusDetail)));
    return true;
}

bool Kodak8500Printer::CheckIfPrinterFreeAndReady() {
    // On the main thread the whole question keeps within half a second (pauses and transfers cut to what is left).
    const MainThreadBudget::Scope budget(fMainThreadBudget);
    KodakPrinterStatus status{};
    // A status that cannot be read (a silent printer within the time-out) or is invalid stays cleared: not ready.
    GetPrinterStatus(status);
    const bool ready = !CheckPrinterStatusForErrors(&status);
    if (ready) {
        SetErrorMessage(fOwner, "Kodak8500Printer::CheckIfPrinterFreeAndReady => READY");
        return true;
    }
    SetErrorMessage(fOwner, "Kodak8500Printer::CheckIfPrinterFreeAndReady => NOT READY");
    PauseTicks(15);
    return false;
}

// Matching and the job

short Kodak8500Printer::MatchPrinterDevice() {
    // The printer list chose this driver by the product id for both names the unit answers with.
    const bool match = NameBegins(fPrinterName, "USB PRNT") || NameBegins(fPrinterName, "USB PRINTER");
    SetSupportsFirmwareOption(false);
    return SetMatchedType(match ? kType : 0, false);
}

short Kodak8500Printer::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "Kodak8500Printer::InitializePrinter");
    return 0;
}

short Kodak8500Printer::CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* info) {
    if (GetUSBDevice() == nullptr || info == nullptr)
        return -1;
    // A square page counts as portrait. orientation is set even when the page is refused: 3000 by
    // 2000 gives orientation 1 and a return of -1.
    orientation = info->width <= info->height ? 2 : 1;
    return orientation == 2 ? 0 : -1;
}

Kodak8500Printer::eKodakPaperSizes Kodak8500Printer::TranslateMediaCode(unsigned char code, MessageOwner* owner) {
    if (code >= 1 && code <= 3)
        return eKodakPaperSizes(code);
    SetErrorMessage(owner, "Invalid Paper Media Value - Default Used!");
    return kKodak8500_Letter;
}

// The job's setting and the driver's type are numbered differently: 1 gives none (2), 2 gives
// glossy (0), 3 gives matte (1). The result goes to SetLaminationType, which turns it into the
// byte sent.
unsigned char Kodak8500Printer::TranslateLaminationValue(unsigned char value, MessageOwner* owner) {
    switch (value) {
    case 1:
        return k8500_OPType_None;
    case 2:
        return k8500_OPType_Glossy;
    case 3:
        return k8500_OPType_Matte;
    default:
        SetErrorMessage(owner, "Invalid Lamination Value - Default Used!");
        return k8500_OPType_None;
    }
}

// The swap is made in the caller's buffer, which must hold three bytes for each pixel. The page
// therefore stays green first after the job, and a second call on it would bring back the first
// order.
void Kodak8500Printer::ConvertImageBufferFromRGBToGRB(unsigned char* image, unsigned short width,
                                                      unsigned short height) {
    if (image == nullptr)
        return;
    const std::size_t pixels = std::size_t(width) * height;
    for (std::size_t i = 0; i < pixels; ++i)
        std::swap(image[3 * i], image[3 * i + 1]);
}

bool Kodak8500Printer::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Kodak8500Printer::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr || fPrintInfo == nullptr)
        return false;
    // The limited quantity is written back to the job header, so later readers see 1 to 50 too,
    // and the cast to a byte below loses nothing.
    fPrintInfo->printQuantity = std::clamp<SInt16>(fPrintInfo->printQuantity, 1, 50);
    const myValueRec* values = fPrintInfo->colorAdjustInfo2.slots;
    const SInt8 sharpness = SInt8(UInt8(values[5].value));
    const UInt8 lamination = UInt8(values[7].value);
    const SInt8 matte = SInt8(UInt8(values[8].value));
    KodakPrinterStatus status{};
    // The reset goes ahead of the settings, and the chain stops at the first command that fails,
    // so the later ones are not sent.
    const bool done = ResetAll(status) == 0 && SetPrintQuantity(status, UInt8(fPrintInfo->printQuantity)) == 0 &&
                      SetTransferFormat(status, 0) == 0 &&
                      SetLaminationType(status, TranslateLaminationValue(lamination, fOwner), matte) == 0 &&
                      SetSharpness(status, sharpness) == 0 && SelectContrastTable(status, 1) == 0;
    if (!done)
        SetErrorMessage(fOwner, "Kodak8500Printer::SetupDataTransfer -> Error Occurred!");
    SetErrorMessage(fOwner, "Kodak8500Printer::SetupDataTransfer -> DONE");
    return done;
}

short Kodak8500Printer::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Kodak8500Printer::TransferDataInOneShot");
    if (plane == nullptr || fPrintInfo == nullptr)
        return -1;
    const eKodakPaperSizes media = TranslateMediaCode(UInt8(fPrintInfo->media.mediaType), fOwner);
    // 8x12 and A4 share the longer page; Letter, which an unknown media code also becomes, gets
    // 2954.
    const unsigned short py = media == kKodak8500_8x12 || media == kKodak8500_A4 ? 3134 : 2954;
    KodakPrinterStatus status{};
    if (const short result = SetPrintSize(status, 2508, py); result != 0)
        return result;
    // The printer gets about two seconds, 120 ticks, after the size before the header follows; a
    // pause that returns false ends the job with -1.
    if (!PauseTicks(120))
        return -1;
    KodakTransferDataStruct geometry;
    geometry.width = plane->pixelsPerLine;
    geometry.height = plane->lineCount;
    geometry.data = plane->buffer;
    if (const short result = PrintHeader(status, &geometry); result != 0)
        return result;
    if (GetUSBDevice() == nullptr || plane->buffer == nullptr)
        return -1;
    // A negative size becomes 0 here; converted straight to unsigned, -1 would turn into 65535 and
    // the conversion would run far past the buffer.
    const unsigned short width = UInt16(std::max<short>(0, plane->pixelsPerLine));
    const unsigned short height = UInt16(std::max<short>(0, plane->lineCount));
    ConvertImageBufferFromRGBToGRB(plane->buffer, width, height);
    if (const short result = SendOutputData(plane->buffer, std::size_t(width) * height * 3); result != 0) {
        SetErrorMessage(fOwner, "Kodak8500Printer::TransferDataInOneShot\rUnable to Send Image Data!");
        AlertUnableToSendImageData("Kodak8500Printer: Unable to Send Image Data");
        return result;
    }
    if (!PauseTicks(120))
        return -1;
    // The print command follows only after the pixels have gone out, and its answer is the result
    // of the job.
    return SendPrintCommand(status);
}
