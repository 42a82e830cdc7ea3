// The Sony USB driver: its making, the model's part that the model classes replace, and the hold-off after a
// not-ready answer. The other roles are in SonyUSBPrinter<Role>.cpp beside it.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"

using sony::Command;
using sony::Transport;

SonyUSBPrinter::SonyUSBPrinter(std::string productName, USBDevice* device)
    : GenericUSBPrinter(std::move(productName), device) {
    SetTestImageFileName("NoTestImageFileName Defined");
    fLogSizes = false;
    fMaskingThrough = false;
    fReserveFlag = false;
    fPadWithHeaderByte = true; // every Sony USB command begins with the escape byte
    fDisplayName = "Sony USB Printer - Type Unknown";
    if (Inquiry() == 0)
        KeepInquiry();
    if (InquiryPrinterSpecific() == 0) {
        const auto* page = reinterpret_cast<const sony::PrinterSpecificInquiry*>(fAnswer);
        MessageLog::LogMessage("Command version number is: " + std::string(page->commandVersion, 5));
    }
    fSupportsMultiBuffer = true;
    fSelectionCheck = false;
}

// The model's part: the base versions

short SonyUSBPrinter::MatchPrinterDevice() {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => Should NOT Get Here...");
    return 0;
}

short SonyUSBPrinter::MatchModel(const char* modelName, short typeCode) {
    const short type = NameBegins(fPrinterName, modelName) ? typeCode : 0;
    SetPrinterType(type);
    fModelCode = type;
    SetSupportsFirmwareOption(true);
    return type;
}

short SonyUSBPrinter::PatternPrint(unsigned char) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::PatternPrint => NOT Supported!!!");
    return 0;
}

short SonyUSBPrinter::TranslateMediaCode(unsigned char) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::TranslateMediaCode - Should NEVER be here!!!");
    return sony::kRoll_Unknown;
}

bool SonyUSBPrinter::xupd_CheckRollPaperType(const UInt8*, short*, short) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::xupd_CheckRollPaperType - Should NEVER be here!!!");
    return false;
}

int SonyUSBPrinter::SetCutModeIfAllowed(short) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutModeIfAllowed => NOT Available for this printer");
    return 0;
}

// The hold-off after a not-ready answer

void SonyUSBPrinter::SetIgnorePrinter(bool ignore) {
    SetIgnorePeriod(ignore, "SonyUSBPrinter", kIgnoreSeconds);
}

bool SonyUSBPrinter::IgnorePrinter() {
    return InIgnorePeriod("SonyUSBPrinter", kIgnoreSeconds);
}
