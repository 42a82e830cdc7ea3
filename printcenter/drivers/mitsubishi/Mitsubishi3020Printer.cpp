/*
 * Prints one page as three colour planes. SendJobToPrinter rewrites the caller's image in place,
 * from red, green and blue to cyan, magenta and yellow, and then hands it to the base class's
 * template. SetupDataTransfer sends the job's settings; TransferDataInOneShot sends the size, the
 * page header, the planes and the print command. Both read fJobInfo, which InitializePrinter
 * fills, so that has to run first. A device command that does not return 0 ends the transfer, so
 * no print command follows an incomplete page.
 */
#include "printcenter/drivers/mitsubishi/Mitsubishi3020Printer.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myColorUtils.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr long kTicksBeforeHeader = 120; // 2 s
constexpr long kTicksAfterChunk = 3;     // 0.05 s
constexpr long kTicksAfterPrint = 300;   // 5 s

// Reads a two-byte field with the high byte first: 0x09, 0xCC gives 2508.
UInt16 Value(const UInt8 (&b)[2]) {
    return UInt16((b[0] << 8) | b[1]);
}

} // namespace

Mitsubishi3020Printer::Mitsubishi3020Printer(std::string name, USBDevice* device)
    : Mitsubishi8x10BaseUSBPrinter(std::move(name), device) {
    fTransferFormat = 0;
    // The base constructor sets this to false and uses it for its own status question, so it can
    // only be changed here, after that. Command reads it for each packet built from now on.
    fPadWithHeaderByte = true;
    fModelCode = 52;
    SetErrorMessage(fOwner, "Mitsubishi3020Printer");
}

short Mitsubishi3020Printer::ColorChangeImage(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::ColorChangeImage");
    ColorChangePlanarPage(image, header, 0, "Mitsubishi3020Printer::ColorChangeImage");
    return 0;
}

short Mitsubishi3020Printer::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::SendJobToPrinter");
    if (image == nullptr || header == nullptr || GetUSBDevice() == nullptr)
        return -1;
    // Comes before the colour work, which reads and writes three planes of width × height bytes
    // and relies on the header for that size.
    if (!PlanarPageFitsHeader(header, "Mitsubishi3020Printer::SendJobToPrinter"))
        return kPageMismatch;
    // The colour change works on red, green and blue, so it has to run before the conversion turns
    // the same buffer into cyan, magenta and yellow.
    ColorChangeImage(image, header);
    myColorUtils convert;
    convert.fOwner = fOwner;
    const unsigned long plane = std::size_t(header->width) * std::size_t(header->height);
    if (convert.convertRGBPlanarToCMYPlanar(image, header->dataSize, plane, 3) != 0)
        SetErrorMessage(fOwner,
                        "Mitsubishi3020Printer::SendJobToPrinter=> doConvertColor->convertRGBPlanarToCMYPlanar");
    return GenericUSBPrinter::SendJobToPrinter(image, header);
}

bool Mitsubishi3020Printer::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    MitsuPrinterStatus status{};
    // Each later step runs only while the result is still 0, so the first failure skips the rest
    // and is the one that decides the return value.
    short result = ResetAll();
    if (result == 0)
        result = SetPrintQuantity(status, UInt8(fJobInfo.printQuantity & 0xFF));
    if (result == 0)
        result = SetTransferFormat(status, 0);
    if (result == 0)
        result = SetLaminationType(
            status, fJobInfo.doOPPrint ? mitsu8x10::k8500_OPType_Glossy : mitsu8x10::k8500_OPType_None, 0);
    // For a printer type other than kMitsu8x10PrinterType, SetGamma sends nothing and returns 0,
    // so the chain still counts as successful.
    if (result == 0)
        result = SetGamma(status, fJobInfo.gammaValue);
    if (result != 0)
        SetErrorMessage(fOwner, "Mitsubishi3020Printer::SetupDataTransfer -> Error Occurred!");
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::SetupDataTransfer -> DONE");
    return result == 0;
}

short Mitsubishi3020Printer::PlaneHeader(UInt8 letter, const MitsuTransferDataStruct& data) {
    std::vector<UInt8> bytes =
        mitsu8x10::PrintHeaderCommand(Value(data.x), Value(data.y), Value(data.width), Value(data.height));
    // Only the third byte tells a plane header from the page header; position and size keep their
    // places. No status is passed, so Command asks for no reply.
    bytes[2] = letter;
    return Command(bytes, true, nullptr);
}

short Mitsubishi3020Printer::PrintHeaderCyan(MitsuPrinterStatus&, const MitsuTransferDataStruct& data) {
    return PlaneHeader('3', data);
}
short Mitsubishi3020Printer::PrintHeaderMagenta(MitsuPrinterStatus&, const MitsuTransferDataStruct& data) {
    return PlaneHeader('2', data);
}
short Mitsubishi3020Printer::PrintHeaderYellow(MitsuPrinterStatus&, const MitsuTransferDataStruct& data) {
    return PlaneHeader('1', data);
}

short Mitsubishi3020Printer::SendOutputDataInChunks(unsigned char* data, unsigned long length) {
    if (length % 64 != 0)
        SetErrorMessage(fOwner, "Mitsubishi3020Printer::SendOutputDataInChunk => Buffer Size NOT Integer of 64!");
    for (unsigned long sent = 0; sent < length;) {
        // A buffer of 7524032 bytes goes out as 4720056 and then 2803976. A length of 0 returns 0
        // without a write.
        const unsigned long chunk = std::min(kChunkSize, length - sent);
        // A stop takes effect between chunks, not during a write.
        if (StopRequested())
            return kStopped;
        // A chunk that did not go out spoils the plane: the rest of it is not sent.
        if (const short written = SendOutputData(data + sent, chunk); written != 0)
            return written;
        sent += chunk;
        // The result of the pause is not needed: a stop made during it is found by the check
        // before the next chunk.
        PauseTicks(kTicksAfterChunk);
    }
    return 0;
}

short Mitsubishi3020Printer::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::TransferDataInOneShot");
    if (plane == nullptr)
        return -1;
    MitsuPrinterStatus status{};
    if (const short sized = SetPrintSize(status, fJobInfo.paperSize); sized != 0)
        return sized;
    if (!PauseTicks(kTicksBeforeHeader))
        return kStopped;
    MitsuTransferDataStruct data{};
    // Negative sizes become 0. The bytes are stored high first, as Value reads them back; x and y
    // stay 0 from the initialiser.
    const UInt16 width = UInt16(std::max<int>(plane->pixelsPerLine, 0));
    const UInt16 height = UInt16(std::max<int>(plane->lineCount, 0));
    data.width[0] = UInt8(width >> 8);
    data.width[1] = UInt8(width);
    data.height[0] = UInt8(height >> 8);
    data.height[1] = UInt8(height);
    if (const short headed = PrintHeader(status, data); headed != 0)
        return headed;
    if (GetUSBDevice() == nullptr || plane->buffer == nullptr)
        return -1;
    const std::size_t planeBytes = std::size_t(width) * height;
    // Rounds down to 64 and adds a whole unit: 100 bytes become 128, and 128 become 192. The
    // buffer is therefore always larger than the plane, and even an empty plane gets 64 bytes.
    const std::size_t bufferBytes = planeBytes / 64 * 64 + 64;
    SetErrorMessage(fOwner, "Mitsubishi3020Printer::TransferDataInOneShot => Allocating for Memory");
    // One buffer serves all three planes in turn; nothrow turns a shortage into a null pointer,
    // which the check below catches.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bufferBytes]);
    if (!buffer) {
        SetErrorMessage(fOwner, "Mitsubishi3020Printer::TransferDataInOneShot => Unable to Allocate for New Single "
                                "Planar Buffer");
        return -1;
    }
    // Cyan, magenta and yellow: the plane headers ESC 'Z' '3', '2' and '1'.
    struct Plane {
        const char* name;
        UInt8 letter;
    };
    static constexpr Plane kPlanes[3] = {{"CYAN", '3'}, {"MAGENTA", '2'}, {"YELLOW", '1'}};
    for (std::size_t p = 0; p < 3; ++p) {
        // Clears what the previous plane left, so the padding after the plane's bytes is zero.
        std::memset(buffer.get(), 0, bufferBytes);
        // The planes lie one after another without gaps, so plane->buffer must hold three times
        // planeBytes.
        std::memcpy(buffer.get(), plane->buffer + p * planeBytes, planeBytes);
        if (const short headed = PlaneHeader(kPlanes[p].letter, data); headed != 0) {
            SetErrorMessage(fOwner, FormatMessage("Mitsubishi3020Printer::TransferDataInOneShot => the %s header did "
                                                  "not go out [%i]",
                                                  kPlanes[p].name, int(headed)));
            return headed;
        }
        const UInt32 start = TickCount();
        if (const short sent = SendOutputDataInChunks(buffer.get(), bufferBytes); sent != 0) {
            SetErrorMessage(fOwner, FormatMessage("Mitsubishi3020Printer::TransferDataInOneShot => the %s plane was "
                                                  "not sent [%i]",
                                                  kPlanes[p].name, int(sent)));
            return sent;
        }
        SetErrorMessage(fOwner, FormatMessage("Mitsubishi3020Printer::TransferDataInOneShot %s => Done Sending Data",
                                              kPlanes[p].name));
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x20
        // is 48 ticks, or 0.8 s.
        SetErrorMessage(fOwner, FormatMessage("TotalSeconds: %f", double(UInt32(TickCount() - start)) / 60.0));
        if (const short asked = GetPrinterStatus(status); asked != 0)
            return asked;
        // A printer at work (status class 0) goes on with the page; an error of paper, ribbon, cover or
        // mechanism ends the job.
        if (CheckPrinterStatusForErrors(status)) {
            SetErrorMessage(fOwner, FormatMessage("Mitsubishi3020Printer::TransferDataInOneShot => ERROR Occurred "
                                                  "during planar transfer %s",
                                                  kPlanes[p].name));
            if (status[5] != 0)
                return kPrinterTrouble;
        }
    }
    // Stricter than the check after each plane: here a not-ready status of class 0 also ends the
    // job, before the print command.
    if (const short asked = GetPrinterStatus(status); asked != 0)
        return asked;
    if (CheckPrinterStatusForErrors(status)) {
        SetErrorMessage(fOwner, "Mitsubishi3020Printer => ERROR Occurred during planar transfer");
        return kPrinterTrouble;
    }
    SetErrorMessage(fOwner, "Mitsubishi3020Printer => No error in sending image data\rReady to send print command");
    if (const short printed = SendPrintCommand(); printed != 0)
        return printed;
    // The state read after the print command is only reported; the request itself must succeed.
    PauseTicks(kTicksAfterPrint);
    const short asked = GetPrinterStatus(status);
    if (asked == 0)
        CheckPrinterStatusForErrors(status);
    return asked;
}
