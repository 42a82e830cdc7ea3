/*
 * Turns the family's printer commands into USB packets and interprets the status that comes back.
 * The setters build their bytes with the mitsu8x10 helpers and pass them to Command, which wraps
 * them and runs the exchange through ProcessCommandAndGetData. Which commands are really sent
 * depends on the printer type, so MatchPrinterDevice has to run before the settings.
 * CheckPrinterStatusForErrors decodes a status and keeps its text in fStatusText, and the last
 * functions run a planar page through the colour library.
 */
#include "printcenter/drivers/mitsubishi/Mitsubishi8x10BaseUSBPrinter.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"
#include "records/PrintInfo.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

using namespace mitsu8x10;

constexpr long kTicksBeforeReply = 5;
constexpr long kTicksAfterNotReady = 15; // 0.25 s

} // namespace

Mitsubishi8x10BaseUSBPrinter::Mitsubishi8x10BaseUSBPrinter(std::string name, USBDevice* device)
    : GenericUSBPrinter(std::move(name), device) {
    // Has to be set before the status question below, because Command reads it when it builds the
    // packet.
    fPadWithHeaderByte = false;
    fModelCode = 52;
    SetErrorMessage(fOwner, "fPadWithHeaderByte is false");
    fDisplayName = "Mitsu 8500";
    // The printer's state at discovery, for the log. The printer list makes drivers on the main thread, so the
    // question gets the half second of a readiness question there.
    if (GetUSBDevice() != nullptr) {
        fMainThreadBudget.Start();
        MitsuPrinterStatus status{};
        // The check is named with its class: while this constructor runs, the derived part does
        // not exist yet, so no override of it can take part.
        if (GetPrinterStatus(status) == 0)
            Mitsubishi8x10BaseUSBPrinter::CheckPrinterStatusForErrors(status);
        fMainThreadBudget.End();
    }
}

// The exchange

short Mitsubishi8x10BaseUSBPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length,
                                                             unsigned char* reply, unsigned long& replyLength) {
    ExchangeRules rules;
    // A reply cut short, or one of another command, says nothing about this one.
    rules.shortAnswer = ShortAnswer::Fails;
    rules.shortResult = kWrongReply;
    rules.ticksBeforeAnswer = kTicksBeforeReply;
    rules.stoppedResult = kStopped;
    rules.noTimeLeftResult = kNoTimeLeft;
    rules.bufferLimit = 512;
    // Kept for the log, because the exchange overwrites replyLength with the number of bytes
    // received. It is capped at the same limit as the exchange.
    const unsigned long wanted = std::min<unsigned long>(replyLength, rules.bufferLimit);
    ExchangeFailure failure = ExchangeFailure::None;
    const int result = ExchangeCommand(command, length, reply, replyLength, rules, &failure);
    // Only adds to the log; the result returned is the same with or without it, kWrongReply for a
    // short answer.
    if (failure == ExchangeFailure::ShortAnswer) {
        SetErrorMessage(fOwner, "ProcessCommandAndGetData failed for " + fPrinterName);
        SetErrorMessage(fOwner, FormatMessage("ProcessCommandAndGetData => the printer answered %lu of %lu bytes",
                                              replyLength, wanted));
    }
    return short(result);
}

short Mitsubishi8x10BaseUSBPrinter::Command(const std::vector<UInt8>& bytes, bool block, MitsuPrinterStatus* status) {
    std::vector<UInt8> packet = Packet(bytes, fPadWithHeaderByte, block);
    // Without a status the wanted length is 0 and no reply buffer is given, so the command is only
    // written.
    unsigned long replyLength = status != nullptr ? kStatusSize : 0;
    // Callers reuse one status for several commands. Clearing it keeps an earlier answer from
    // being taken for this one when the exchange fails.
    if (status != nullptr)
        status->fill(0);
    return ProcessCommandAndGetData(packet.data(), packet.size(), status != nullptr ? status->data() : nullptr,
                                    replyLength);
}

short Mitsubishi8x10BaseUSBPrinter::GetPrinterStatus(MitsuPrinterStatus& status) {
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::GetPrinterStatus");
    return Command(GetPrinterStatusCommand(), false, &status);
}

// A type without this command gets 0, not an error, so a chain of settings can call it for each
// model. The other setters that log NOT SUPPORTED do the same.
short Mitsubishi8x10BaseUSBPrinter::ResetAll() {
    if (GetPrinterType() == kMitsu8x10PrinterType) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::ResetAll => NOT SUPPORTED!!!");
        return 0;
    }
    return Command(ResetAllCommand(), false, nullptr);
}

// A result of 0 means that the exchange went through. What the printer reported is in status,
// which is not decoded here; the caller has to pass it to CheckPrinterStatusForErrors.
short Mitsubishi8x10BaseUSBPrinter::SetPrintQuantity(MitsuPrinterStatus& status, UInt8 quantity) {
    SetErrorMessage(fOwner, FormatMessage("Mitsubishi8x10BaseUSBPrinter::SetPrintQuantity => %i", int(quantity)));
    return Command(SetPrintQuantityCommand(quantity), true, &status);
}

short Mitsubishi8x10BaseUSBPrinter::SetTransferFormat(MitsuPrinterStatus& status, UInt8 format) {
    SetErrorMessage(fOwner, FormatMessage("Mitsubishi8x10BaseUSBPrinter::SetTransferFormat => %i", int(format)));
    return Command(SetTransferFormatCommand(format), true, &status);
}

// The level belongs to the command only for types other than kMitsu8x10PrinterType; for that type
// withLevel is false.
short Mitsubishi8x10BaseUSBPrinter::SetLaminationType(MitsuPrinterStatus& status, UInt8 type, int level) {
    const bool withLevel = GetPrinterType() != kMitsu8x10PrinterType;
    if (withLevel)
        SetErrorMessage(fOwner, FormatMessage("                     Matte Level is => %i", level));
    return Command(SetLaminationTypeCommand(type, level, withLevel), true, &status);
}

// The test is the reverse of the one in SetSharpness and SelectContrastTable: gamma goes only to
// kMitsu8x10PrinterType, those two only to the other types.
short Mitsubishi8x10BaseUSBPrinter::SetGamma(MitsuPrinterStatus& status, UInt8 gamma) {
    if (GetPrinterType() != kMitsu8x10PrinterType) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SetGamma => NOT SUPPORTED!!!");
        return 0;
    }
    return Command(SetGammaCommand(gamma), true, &status);
}

short Mitsubishi8x10BaseUSBPrinter::SetSharpness(MitsuPrinterStatus& status, SInt8 sharpness) {
    if (GetPrinterType() == kMitsu8x10PrinterType) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SetSharpness => NOT SUPPORTED!!!");
        return 0;
    }
    return Command(SetSharpnessCommand(sharpness), true, &status);
}

short Mitsubishi8x10BaseUSBPrinter::SelectContrastTable(MitsuPrinterStatus& status, UInt8 table) {
    if (GetPrinterType() == kMitsu8x10PrinterType) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SelectContrastTable => NOT SUPPORTED!!!");
        return 0;
    }
    return Command(SelectContrastTableCommand(table), true, &status);
}

// Sends the size in pixels that belongs to the paper size, not the dimensions of the page being
// printed; those go out with PrintHeader.
short Mitsubishi8x10BaseUSBPrinter::SetPrintSize(MitsuPrinterStatus& status, eMitsuPaperSizes size) {
    UInt16 width = 0, height = 0;
    GetPixelValueFromPaperSize(size, width, height);
    SetErrorMessage(fOwner,
                    FormatMessage("Mitsubishi8x10BaseUSBPrinter::SetPrintSize => %i x %i", int(width), int(height)));
    return Command(SetPrintSizeCommand(width, height), true, &status);
}

short Mitsubishi8x10BaseUSBPrinter::PrintHeader(MitsuPrinterStatus& status, const MitsuTransferDataStruct& data) {
    if (GetPrinterType() == kMitsu8x10PrinterType) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::PrintHeader => NOT SUPPORTED!!!");
        return 0;
    }
    // Joins the two bytes with the high one first: 0x07, 0x5A gives 1882.
    const auto value = [](const UInt8(&b)[2]) { return UInt16((b[0] << 8) | b[1]); };
    return Command(PrintHeaderCommand(value(data.x), value(data.y), value(data.width), value(data.height)), true,
                   &status);
}

short Mitsubishi8x10BaseUSBPrinter::SendPrintCommand() {
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SendPrintCommand");
    // The namespace is needed: inside the class the plain name finds this method, which takes no
    // argument, and not the helper.
    return Command(mitsu8x10::SendPrintCommand(fModelCode), false, nullptr);
}

// Text and readiness are separate: a status can bring a text and still return false. Without a
// text, a printer that is not ready gets bytes 5 to 7 in hex, so 5, 16 and 0 show as [05 10 00].
// If there is neither, fStatusText keeps its old value.
bool Mitsubishi8x10BaseUSBPrinter::CheckPrinterStatusForErrors(MitsuPrinterStatus& status) {
    const StatusDecoding decoded = DecodePrinterStatus(status.data(), status.size());
    if (!decoded.text.empty()) {
        SetErrorMessage(fOwner, decoded.text);
        fStatusText = decoded.text;
    } else if (decoded.notReady) {
        fStatusText = FormatMessage("Printer is NOT READY [%02x %02x %02x]", unsigned(status[5]), unsigned(status[6]),
                                    unsigned(status[7]));
    }
    return decoded.notReady;
}

// Readiness, matching and the job's settings

bool Mitsubishi8x10BaseUSBPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::CheckIfPrinterFreeAndReady");
    if (GetUSBDevice() == nullptr) {
        fStatusText = "... Printer is NOT Ready...";
        return false;
    }
    // Start and End enclose all the waiting, the pause after trouble included. There is no return
    // between them, so the budget is always closed.
    fMainThreadBudget.Start();
    MitsuPrinterStatus status{};
    const bool asked = GetPrinterStatus(status) == 0;
    // A status that could not be read is not decoded; it counts as trouble by itself.
    const bool trouble = !asked || CheckPrinterStatusForErrors(status);
    if (trouble) {
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::CheckIfPrinterFreeAndReady => NOT READY");
        // After an answered question the decoding has already set a more exact text, which this
        // must not overwrite.
        if (!asked)
            fStatusText = "... Printer is NOT Ready...";
        PauseTicks(kTicksAfterNotReady);
    }
    fMainThreadBudget.End();
    // Also removes a text that the decoding set for a printer that is ready.
    if (!trouble)
        fStatusText.clear();
    return !trouble;
}

short Mitsubishi8x10BaseUSBPrinter::MatchPrinterDevice() {
    const short type = PrinterTypeOfDeviceName(fPrinterName);
    // The setters choose by this type whether to send their command, and InitializePrinter passes
    // it on when it reads the job's settings.
    SetPrinterType(type);
    if (type == kMitsu8x10PrinterType)
        SetSupportsFirmwareOption(false);
    return type;
}

short Mitsubishi8x10BaseUSBPrinter::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::InitializePrinter");
    // Reads the member fPrintInfo, not the argument. The model code and printer type must be set
    // by now, since both are passed along.
    if (!GetAllJobInfo(fPrintInfo, &fJobInfo, fModelCode, GetPrinterType(), fOwner))
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::InitializePrinter => GetAllJobInfo Failed...");
    return 0;
}

short Mitsubishi8x10BaseUSBPrinter::CheckIfValidImageOrientation(short& orientation, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::CheckIfValidImageOrientation");
    if (GetUSBDevice() == nullptr || header == nullptr)
        return -1;
    return PageOrientation(header->width, header->height, orientation);
}

// Uses the header without a null check, so the caller has to make that check first.
bool Mitsubishi8x10BaseUSBPrinter::PlanarPageFitsHeader(const tPrintInfoStruct* header, const char* caller) {
    return CheckPageFitsHeader(*header, kDataTypeRGBPlanes, caller);
}

void Mitsubishi8x10BaseUSBPrinter::ColorChangePlanarPage(unsigned char* image, const tPrintInfoStruct* header,
                                                         short mode, const char* caller) {
    // Negative sizes become 0 before they are widened; otherwise they would turn into huge
    // unsigned values.
    const unsigned long width = std::max<int>(header->width, 0), height = std::max<int>(header->height, 0);
    // The extra byte keeps the request above zero for an empty page.
    std::unique_ptr<unsigned char[]> interleaved(new (std::nothrow) unsigned char[width * height * 3 + 1]);
    if (!interleaved) {
        SetErrorMessage(fOwner,
                        std::string(caller) + " => no memory for the colour change; the page goes out as it is");
        return;
    }
    // The library gets the page with the colours of each pixel side by side: two pixels stored as
    // R R G G B B become R G B R G B.
    InterleavePlanes(image, width, height, interleaved.get());
    // The band is built on the interleaved buffer, which therefore has to live until the call has
    // returned.
    tagCPDBandImageParams band = WholePageBand(interleaved.get(), UInt16(width), UInt16(height));
    myTimer timer;
    timer.fOwner = fOwner;
    const short result = call_CPColorChange(mode, &band);
    timer.showTotalElapsedTime(">>>> Total Time to Perform CPColorChange is");
    // Puts the changed pixels back into the caller's three planes, so the page keeps its layout
    // for the next step.
    SplitIntoPlanes(interleaved.get(), width, height, image);
    ShowCPDErrorMessage(fOwner, result, caller);
}
