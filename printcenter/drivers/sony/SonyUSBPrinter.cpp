// The Sony USB driver: commands, readiness, initialisation, the job send and the utility operations.
#include "printcenter/drivers/sony/SonyUSBPrinter.h"

#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/sony/SonyFirmware.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>
#include <cstring>
#include <new>

using sony::Command;
using sony::Transport;

namespace {

constexpr const char* kEquals = "==========================================================";
constexpr const char* kReady = "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady";

std::string Text(const char* bytes, std::size_t n) {
    return std::string(bytes, n);
}

std::string ColorLine(const char* label, const SonyColorAdjustInfo& v) {
    return FormatMessage("%s\rred = %i\rgreen = %i\rblue = %i\rdark = %i\rlight = %i\rsharpness = %i\rgamma = %i",
                         label, int(v.red), int(v.green), int(v.blue), int(v.dark), int(v.light), int(v.sharpness),
                         int(v.gamma));
}

SInt16 ColorValue(SInt32 value) {
    // A value travels as one signed byte: one out of that range is held at its end rather than wrapped round.
    return SInt16(std::clamp<SInt32>(value, -128, 127));
}

} // namespace

SonyColorAdjustInfo sonyjob::WantedColors(const tPrintInfoStruct& h) {
    const auto& s = h.colorAdjustInfo.slots;
    SonyColorAdjustInfo v;
    v.red = ColorValue(s[0].value);
    v.green = ColorValue(s[1].value);
    v.blue = ColorValue(s[2].value);
    v.dark = ColorValue(s[3].value);
    v.light = ColorValue(s[4].value);
    v.sharpness = ColorValue(s[5].value);
    v.gamma = ColorValue(s[6].value);
    return v;
}

bool sonyjob::PageFitsHeader(const tPrintInfoStruct& h) {
    const long width = h.width, height = h.height;
    const UInt64 needed = UInt64(std::max(0L, width)) * UInt64(std::max(0L, height)) * 3;
    return width > 0 && height > 0 && h.dataType == kDataTypeRGBInterleaved && h.dataSize >= needed;
}

sonyPrintModeSelectData sonyjob::PrintModeFor(const tPrintInfoStruct& h, const UInt8* sensed, UInt16 width,
                                              UInt16 height) {
    sonyPrintModeSelectData mode;
    mode.laminationOn = 1;
    mode.pattern = 0;
    if (sensed != nullptr) {
        mode.laminationOn = (sensed[offsetof(sony::PrintModeBlock, lamination)] & 0x80) != 0 ? 1 : 0;
        mode.pattern = UInt8((sensed[offsetof(sony::PrintModeBlock, options)] >> 2) & 0x03);
    }
    if (UseColorSettings(h)) {
        const UInt8 lamination = LaminationType(h);
        mode.laminationOn = lamination >= 2 ? 1 : 0;
        mode.pattern = lamination >= 2 ? UInt8(std::min(lamination - 2, 3)) : 0;
    }
    mode.byte1 = mode.laminationOn != 0 ? 0x80 : 0;
    mode.byte2 = UInt8((mode.pattern & 0x03) << 2);
    if (h.resolution <= 150)
        mode.byte2 |= 0x01;
    mode.width = width;
    mode.height = height;
    return mode;
}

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
        MessageLog::LogMessage("Command version number is: " + Text(page->commandVersion, 5));
    }
    fSupportsMultiBuffer = true;
    fSelectionCheck = false;
}

// Commands

int SonyUSBPrinter::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                             unsigned long& answerLength) {
    return ExchangeCommand(command, length, answer, answerLength);
}

int SonyUSBPrinter::RunCommand(const char* trace, Command command, UInt32 length, UInt8 byte1, UInt8 byte2,
                               const UInt8* parameters, std::size_t count, unsigned long answerLength,
                               bool wholeAnswer) {
    SetErrorMessage(fOwner, trace);
    std::memset(fCommand, 0, sizeof fCommand);
    std::memset(fAnswer, 0, sizeof fAnswer);
    fAnswerLength = 0;
    const sony::CommandBlock block = sony::MakeBlock(Transport::USB, command, length, byte1, byte2);
    const std::vector<UInt8> packet = sony::USBPacket(fPadWithHeaderByte, block, parameters, count);
    if (block.length == 0 || packet.size() > sizeof fCommand)
        return kNoCommand;
    std::memcpy(fCommand, packet.data(), packet.size());
    const unsigned long wanted = std::min<unsigned long>(answerLength, sizeof fAnswer);
    unsigned long got = wanted;
    USBDevice* device = GetUSBDevice();
    if (device != nullptr)
        device->SetTimeOutLimit(cocoa::IsMainThread() ? kMainThreadTransferSeconds : 0);
    const int result = ProcessCommandAndGetData(fCommand, packet.size(), wanted != 0 ? fAnswer : nullptr, got);
    if (device != nullptr)
        device->SetTimeOutLimit(0);
    if (result != 0)
        return result;
    fAnswerLength = wanted != 0 ? got : 0;
    // The exchange itself succeeds with fewer bytes; a command whose answer is read needs all of it.
    if (wholeAnswer && fAnswerLength < wanted) {
        SetErrorMessage(fOwner,
                        FormatMessage("%s => the printer answered %lu of %lu bytes", trace, fAnswerLength, wanted));
        return kWrongAnswer;
    }
    return 0;
}

int SonyUSBPrinter::StatusSense() {
    std::memset(fStatusCopy, 0, sizeof fStatusCopy);
    const UInt8 length = sony::StatusSenseLength(Transport::USB);
    const int result =
        RunCommand("SonyUSBPrinter::StatusSense", Command::StatusSense, length, 0, 0, nullptr, 0, length, true);
    if (result == 0)
        std::memcpy(fStatusCopy, fAnswer, std::min<std::size_t>(fAnswerLength, sizeof fStatusCopy));
    return result;
}

int SonyUSBPrinter::RequestSense() {
    const UInt8 length = sony::kRequestSenseLength;
    const int result =
        RunCommand("SonyUSBPrinter::RequestSense", Command::RequestSense, length, 0, 0, nullptr, 0, length, true);
    if (result != 0)
        return result;
    std::memset(fRequestSenseCopy, 0, sizeof fRequestSenseCopy);
    std::memcpy(fRequestSenseCopy, fAnswer, std::min<std::size_t>(fAnswerLength, sizeof fRequestSenseCopy));
    return CheckRequestSenseData(fAnswer);
}

int SonyUSBPrinter::CheckRequestSenseData(const UInt8* sense) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckSenseData");
    return sony::ReportSense(Transport::USB, sense, fOwner, "SonyUSBPrinter::CheckSenseData");
}

void SonyUSBPrinter::KeepInquiry() {
    const auto* inquiry = reinterpret_cast<const sony::InquiryData*>(fAnswer);
    fInquiry.deviceType = inquiry->deviceType;
    std::memcpy(fInquiry.vendor, inquiry->vendor, sizeof fInquiry.vendor);
    std::memcpy(fInquiry.product, inquiry->product, sizeof fInquiry.product);
    std::memcpy(fInquiry.revision, inquiry->revision, sizeof fInquiry.revision);
}

int SonyUSBPrinter::Inquiry() {
    const UInt8 length = sony::InquiryLength(Transport::USB);
    return RunCommand("SonyUSBPrinter::Inquiry", Command::Inquiry, length, 0, 0, nullptr, 0, length, true);
}

int SonyUSBPrinter::InquiryPrinterSpecific() {
    const UInt8 length = sony::kPrinterSpecificInquiryLength;
    return RunCommand("SonyUSBPrinter::InquiryPrinterSpecific", Command::InquiryPrinterSpecific, length, 1, 0, nullptr,
                      0, length, true);
}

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

int SonyUSBPrinter::PrintModeSense(sonyPrintModeSelectData* data) {
    const UInt8 length = sony::kPrintModeLength;
    const int result =
        RunCommand("SonyUSBPrinter::PrintModeSense", Command::PrintModeSense, length, 0, 0, nullptr, 0, length, false);
    if (result != 0)
        return result;
    if (!sony::PrintModeAnswerValid(fAnswer, fAnswerLength))
        return kWrongAnswer;
    if (data != nullptr) {
        data->laminationOn = (fAnswer[1] & 0x80) != 0 ? 1 : 0;
        data->pattern = UInt8((fAnswer[2] >> 2) & 0x03);
        data->byte1 = fAnswer[1];
        data->byte2 = fAnswer[2];
        data->width = GetUInt16(fAnswer + offsetof(sony::PrintModeBlock, width));
        data->height = GetUInt16(fAnswer + offsetof(sony::PrintModeBlock, height));
    }
    return 0;
}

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
    const UInt8 length = sony::ColorAdjustSenseLength(Transport::USB);
    const int result = RunCommand("SonyUSBPrinter::ColorAdjustSense", Command::ColorAdjustSense, length, 0, 0, nullptr,
                                  0, length, true);
    if (result == 0 && values != nullptr)
        *values = sony::ColorValuesOf(fAnswer);
    return result;
}

int SonyUSBPrinter::SendImageData(unsigned char*, unsigned long length) {
    return RunCommand("SonyUSBPrinter::SendImageData", Command::SendImageData, UInt32(length), 0, 0, nullptr, 0, 0,
                      false);
}

int SonyUSBPrinter::PrintQuantity(unsigned char quantity) {
    const auto parameter = sony::TwoByteParameter(quantity);
    return RunCommand("SonyUSBPrinter::PrintQuantity", Command::PrintQuantity, parameter.size(), 0, 0, parameter.data(),
                      parameter.size(), 0, false);
}

int SonyUSBPrinter::RemainingSense(unsigned char allocation) {
    return RunCommand("SonyUSBPrinter::RemainingSense", Command::RemainingSense, allocation, 0, 0, nullptr, 0,
                      allocation, true);
}

int SonyUSBPrinter::Print() {
    return RunCommand("SonyUSBPrinter::Print", Command::Print, 0, 0, 0, nullptr, 0, 0, false);
}

int SonyUSBPrinter::ReserveUnit() {
    if (!fReserveFlag) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::ReserveUnit => NOT Called for this printer model!");
        return 0;
    }
    return RunCommand("SonyUSBPrinter::ReserveUnit", Command::ReserveUnit, 0, 0, 0, nullptr, 0, 0, false);
}

int SonyUSBPrinter::ReleaseUnit2() {
    if (!fReserveFlag) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::ReleaseUnit2 => NOT Called for this printer model!");
        return 0;
    }
    SetErrorMessage(nullptr, "SonyUSBPrinter::ReleaseUnit2");
    return RunCommand("SonyUSBPrinter::ReleaseUnit2", Command::ReleaseUnit, 0, 0, 0, nullptr, 0, 0, false);
}

void SonyUSBPrinter::ReleaseUnit() {
    ReleaseUnit2();
}

int SonyUSBPrinter::GetServiceInfo(unsigned char item, unsigned char length) {
    const UInt8 allocation = sony::ServiceInfoLength(item, length);
    return RunCommand("SonyUSBPrinter::GetServiceInfo", Command::ServiceInformation, allocation, 0, item, nullptr, 0,
                      allocation, true);
}

int SonyUSBPrinter::GetProductUniqueMode(unsigned char page) {
    const UInt8 length = sony::ProductUniqueSenseLength(page);
    return RunCommand("SonyUSBPrinter::GetProductUniqueMode", Command::ProductUniqueModeSense, length, 0, page, nullptr,
                      0, length, true);
}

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

// The cutter

int SonyUSBPrinter::SetCutMode(short cut) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode");
    eSonyCutMode mode = eSonyCutMode_Off;
    switch (cut) {
    case 0:
        break;
    case 1:
        mode = eSonyCutMode_HalfHalf;
        break;
    case 2:
        mode = eSonyCutMode_ThreeQuarters;
        break;
    default:
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => FORCED to NO CUT!!");
        break;
    }
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::SetCutMode => sending to printer newCutMode = "
                                          "[0x%02x]",
                                          unsigned(mode)));
    return SetSonyCutMode(mode);
}

int SonyUSBPrinter::SetSonyCutMode(eSonyCutMode mode) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetSonyCutMode");
    if (mode > eSonyCutMode_ThreeQuarters)
        mode = eSonyCutMode_Off;
    static constexpr const char* kNames[] = {"SetSonyCutMode = OFF", "SetSonyCutMode = eSonyCutMode_Half",
                                             "SetSonyCutMode = eSonyCutMode_HalfHalf",
                                             "SetSonyCutMode = eSonyCutMode_ThreeQuarters"};
    SetErrorMessage(fOwner, kNames[mode]);
    sony::CutModePage page = sony::MakeCutModePage(mode);
    return SendProductUniqueMode(sony::kCutModePageNumber, reinterpret_cast<UInt8*>(&page), sizeof page);
}

int SonyUSBPrinter::WaitUntilPrinterTakesCommands() {
    const auto takes = [this] { return StatusSense() == 0 && !upd_CheckIfMemoryQueueFull(82, fStatusCopy, 0); };
    if (cocoa::IsMainThread()) {
        // The dispatcher asks on the main thread: a busy printer is not ready now rather than a minute from now.
        if (takes())
            return 0;
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => the printer is busy: asked again later");
        return kWouldWait;
    }
    for (int attempt = 1; attempt <= kCutModeBusyPolls; ++attempt) {
        if (StopRequested())
            return kStopped;
        if (takes())
            return 0;
        if (!Pause(30))
            return kStopped;
    }
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => TIMED OUT WAITING to send the cut mode command!!");
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetCutMode => Printer Buffer is ALWAYS FULL?????"
                            "!!");
    return -102;
}

// The hold-off after a not-ready answer

void SonyUSBPrinter::SetIgnorePrinter(bool ignore) {
    SetIgnorePeriod(ignore, "SonyUSBPrinter", kIgnoreSeconds);
}

bool SonyUSBPrinter::IgnorePrinter() {
    return InIgnorePeriod("SonyUSBPrinter", kIgnoreSeconds);
}

// Information and utilities

int SonyUSBPrinter::GetMediaRemains(short quantity, short& remains, short& ribbonRemains, short& paperRemains) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetMediaRemains");
    remains = 0;
    ribbonRemains = -1;
    paperRemains = -1;
    const short type = GetPrinterType();
    if (type != 6 && type != 75 && type != 76 && type != 82)
        SetErrorMessage(fOwner, "SonyUSBPrinter::GetMediaRemains => Possible Unsupported Printer Model...");
    const int result = RemainingSense(sony::RemainingSenseLength(Transport::USB));
    if (result != 0) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetMediaRemains => error in RemainingSense???");
        return result;
    }
    const int count = sony::RemainingPrints(Transport::USB, fAnswer, fAnswerLength);
    if (count < 0) {
        SetErrorMessage(fOwner,
                        "SonyUSBPrinter::GetMediaRemains => Remaining Sense Returned Bad allocationLength-1???");
        return 0;
    }
    remains = short(std::min(count, 32767));
    SetErrorMessage(fOwner,
                    FormatMessage("Media Remains is: %i\rDesired Print Quantity is: %i", int(remains), int(quantity)));
    if (remains < quantity)
        SetErrorMessage(fOwner, "Media Remains is: LESS than desired Print Quantity");
    return 0;
}

int SonyUSBPrinter::GetCurrentPrintableInfo(short& width, short& height, short& resolution) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetCurrentPrintableInfo");
    const int result = StatusSense();
    if (result != 0)
        return result;
    resolution = fPrintInfo != nullptr ? fPrintInfo->resolution : 300;
    upd_CheckMaxPrinterSize(fStatusCopy, &width, &height, resolution, GetPrinterType());
    return 0;
}

int SonyUSBPrinter::GetGrayAdjustValues(unsigned char& a, unsigned char& b, unsigned char& c) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetGrayAdjustValues");
    const int result = GetProductUniqueMode(sony::kGrayAdjustPage);
    if (result != 0) {
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetGrayAdjustValues => GetProductUniqueMode "
                                              "Failed => returned [%i]...",
                                              result));
        return result;
    }
    if (!std::equal(sony::kGrayAdjustPrefix, sony::kGrayAdjustPrefix + 4, fAnswer)) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetGrayAdjustValues => Got Back BAD or UNRecognized param...");
        return kWrongAnswer;
    }
    for (int i = 4; i <= 6; ++i)
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetGrayAdjustValues => GetProductUniqueMode[%i] "
                                              "= [0x%02x]...",
                                              i, unsigned(fAnswer[i])));
    a = fAnswer[4];
    b = fAnswer[5];
    c = fAnswer[6];
    return 0;
}

int SonyUSBPrinter::SetGrayAdjustValues(unsigned char a, unsigned char b, unsigned char) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::SetGrayAdjustValues");
    // The third value is accepted for the callers and not sent: the printer takes two.
    sony::GrayAdjustPage page =
        sony::MakeGrayAdjustPage(a > sony::kMaxGrayAdjust ? 0 : a, b > sony::kMaxGrayAdjust ? 0 : b);
    return SendProductUniqueMode(sony::kGrayAdjustPage, reinterpret_cast<UInt8*>(&page), sizeof page);
}

int SonyUSBPrinter::GetCutMode(eSonyCutMode& mode) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetCutMode");
    mode = eSonyCutMode_Off;
    const int result = GetProductUniqueMode(sony::kCutModePageNumber);
    if (result != 0) {
        SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetCutMode => GetProductUniqueMode Failed => "
                                              "returned [%i]...",
                                              result));
        return result;
    }
    if (!std::equal(sony::kCutModePrefix, sony::kCutModePrefix + 4, fAnswer)) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::GetCutMode => Got Back BAD or UNRecognized param...");
        return kWrongAnswer;
    }
    mode = eSonyCutMode(fAnswer[4]);
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSBPrinter::GetCutMode => GetProductUniqueMode[4] = [0x%02x]...",
                                          unsigned(fAnswer[4])));
    return 0;
}

std::string SonyUSBPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "SonyUSBPrinter::GetPrinterInfo");
    std::string text = "Unable To Get Printer Inquiry Info...";
    if (Inquiry() == 0) {
        KeepInquiry();
        text = "Vendor : " + Text(fInquiry.vendor, 8) + "\r" + "Model  : " + Text(fInquiry.product, 16) + "\r" +
               "Version: [" + Text(fInquiry.revision, 4) + "]";
    }
    long counters[2] = {0, 0};
    const UInt8 items[2] = {sony::kServiceHeadCount, sony::kServiceHeadLife};
    for (int i = 0; i < 2; ++i)
        if (GetServiceInfo(items[i], 7) == 0)
            counters[i] = sony::ServiceCounter(fAnswer, fAnswerLength, items[i]);
    text += "\r" + FormatMessage("ThermalHeadInfo (Current/Life): %li/%li", counters[0], counters[1]);
    short remains = 0, ribbon = 0, paper = 0;
    if (GetMediaRemains(1, remains, ribbon, paper) != 0) {
        text += "\r\rMedia Remains = [ERROR In Trying To Read RemainingSense???]";
    } else {
        const std::string line = FormatMessage("\r\rMedia Remains = %i", int(remains));
        SetErrorMessage(fOwner, line);
        text += line;
        if (remains <= 1)
            text += " [Please Double Check PRINTER!!!]";
    }
    if (StatusSense() == 0) {
        short code = 0;
        std::string media = "Unable To Get Media Type Info...";
        if (xupd_CheckRollPaperType(fStatusCopy, &code, 1))
            media = code >= 1 && code <= 8 ? sony::MediaSizeText(code)
                                           : FormatMessage("Unknown Value = [0x%02x]", unsigned(UInt16(code)));
        text += "\rMedia Type = [" + media + "]";
    }
    return text;
}

// Firmware

namespace {

sony::FirmwareTarget FirmwareTargetOf(SonyUSBPrinter& printer) {
    sony::FirmwareTarget target;
    target.className = "SonyUSBPrinter";
    target.printerType = printer.GetPrinterType();
    target.currentVersion = std::string(printer.fInquiry.revision, sizeof printer.fInquiry.revision);
    target.currentVersion = target.currentVersion.substr(0, target.currentVersion.find('\0'));
    target.owner = printer.fOwner;
    target.readyForFirmware = [&printer] { return printer.CheckIfPrinterFreeAndReadyForFirmware(); };
    target.requestSense = [&printer] { return printer.RequestSense(); };
    target.sendInfo = [&printer](unsigned char* header, unsigned long length) {
        return printer.VersionUploadInfo(header, length);
    };
    target.sendData = [&printer](unsigned char* body, unsigned long length) {
        return printer.VersionUploadData(body, length);
    };
    return target;
}

} // namespace

bool SonyUSBPrinter::CheckIfPrinterFreeAndReadyForFirmware() {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReadyForFirmware");
    if (GetPrinterType() != 6 && GetPrinterType() != 82)
        SetErrorMessage(fOwner, FormatMessage("USB PRINTER TYPE is: %i", int(GetPrinterType())));
    if (StatusSense() != 0) {
        SetErrorMessage(fOwner, "Inside SonyUSBPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense");
        return false;
    }
    if (upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
        SetErrorMessage(fOwner, "Printer is Busy Printing");
        return false;
    }
    return true;
}

int SonyUSBPrinter::VersionUploadInfo(unsigned char* header, unsigned long length) {
    if (header == nullptr || length == 0)
        return -1;
    const int sent = RunCommand("SonyUSBPrinter::VersionUploadInfo", Command::VersionUploadInfo,
                                UInt32(sony::kVersionUploadInfoLength), 0, 0, nullptr, 0, 0, false);
    return sent != 0 ? sent : SendOutputData(header, std::min<unsigned long>(length, sony::kVersionUploadInfoLength));
}

int SonyUSBPrinter::VersionUploadData(unsigned char* body, unsigned long length) {
    if (body == nullptr || length == 0)
        return -1;
    const int sent = RunCommand("SonyUSBPrinter::VersionUploadData", Command::VersionUploadData, UInt32(length), 0, 0,
                                nullptr, 0, 0, false);
    return sent != 0 ? sent : SendOutputData(body, length);
}

short SonyUSBPrinter::UploadFirmware() {
    return sony::UploadFirmwareDialogue(FirmwareTargetOf(*this));
}

short SonyUSBPrinter::UploadFirmware(unsigned char* data, unsigned long length) {
    return sony::UploadFirmwareImage(FirmwareTargetOf(*this), data, length);
}

short SonyUSBPrinter::UploadFirmwareNew(unsigned char* data, unsigned long length) {
    SetErrorMessage(fOwner, "Inside SonyUSBPrinter::UploadFirmwareNew");
    return UploadFirmware(data, length);
}

// Readiness

bool SonyUSBPrinter::CheckIfMediaMatches(const UInt8* status, bool log) {
    if (fPrintInfo == nullptr)
        return false;
    short found = sony::kRoll_Unknown;
    xupd_CheckRollPaperType(status, &found, log ? 1 : 0);
    const short wanted = TranslateMediaCode(UInt8(sonyjob::WantedMediaType(*fPrintInfo) & 0xFF));
    if (wanted == found)
        return true;
    SetErrorMessage(fOwner, FormatMessage("Unable to Match media sizes!!\rJob wants media type = [%i]\rPrinter has "
                                          "media type = [%i] (if 0 = Ribbon/Media is NOT Installed...)",
                                          int(wanted), int(found)));
    fStatusText = "Unable to Match media sizes!!";
    return false;
}

bool SonyUSBPrinter::CheckIfPrinterFreeAndReady() {
    const std::string prefix = kReady;
    SetErrorMessage(fOwner, prefix);
    fStatusText.clear();
    if (!Pause(9))
        return false;
    const bool checkRibbon = fPrintInfo != nullptr && sonyjob::CheckRibbon(*fPrintInfo) != 0;
    bool checkMemoryQueue = Preferences::supportDualBuffers();
    SetErrorMessage(fOwner, checkMemoryQueue ? "doCheckForMemoryQueue = true" : "doCheckForMemoryQueue = false");
    if (checkMemoryQueue && !fSupportsMultiBuffer) {
        SetErrorMessage(fOwner, "Forcing doCheckForMemoryQueue = false because fSupportsMultiBuffer = false!!!");
        checkMemoryQueue = false;
    }
    if (StatusSense() != 0) {
        SetErrorMessage(fOwner, prefix + " => Problem with StatusSense");
        fStatusText = "Problem with StatusSense";
        return false;
    }
    if (upd_CheckIfUSBUpdHasMoreErrors(fStatusCopy, fOwner) != 0) {
        SetErrorMessage(fOwner, "upd_CheckIfUSBUpdHasMoreErrors has errors");
        fStatusText = "upd_CheckIfUSBUpdHasMoreErrors has errors";
        return false;
    }
    return fPrintInfo != nullptr ? CheckWithJob(prefix, checkRibbon, checkMemoryQueue) : CheckWithoutJob(prefix);
}

bool SonyUSBPrinter::CheckWithJob(const std::string& prefix, bool checkRibbon, bool checkMemoryQueue) {
    tPrintInfoStruct& job = *fPrintInfo;
    const auto statusFailed = [&] {
        SetErrorMessage(fOwner, prefix + " => Problem with StatusSense");
        fStatusText = "Problem with StatusSense";
        return false;
    };
    if (!Pause(6))
        return false;
    if (StatusSense() != 0)
        return statusFailed();
    const short type = GetPrinterType();
    if (fSelectionCheck) {
        short selection = 3;
        if (upd_CheckStatusSenseSelectBits(fStatusCopy, &selection)) {
            if (selection == kUsbSelected_Any) {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_Any");
            } else if (selection == kUsbSelected_USB) {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_USB");
            } else {
                SetErrorMessage(fOwner, prefix + " => upd_CheckStatusSenseSelectBits is kUsbSelected_Printer");
                SetErrorMessage(fOwner, prefix + " => Please MAKE SURE the Printer is set to PC-Mode and ReBoot...");
                if (type != 75) {
                    fStatusText = "Please MAKE SURE the Printer is set to PC-Mode and ReBoot...";
                    return false;
                }
                SetErrorMessage(fOwner, prefix + " => FORCING to Okay Regardless...");
            }
        }
    }
    const bool cutWanted = sonyjob::CutInHalf(job) != 0;
    short cutter = 0;
    if (type == 6 || type == 82) {
        eSonyCutMode current = eSonyCutMode_Off;
        GetCutMode(current); // read for the log; the job decides
        cutter = cutWanted ? 2 : 0;
    }
    if (type == 82) {
        short roll = sony::kRoll_Unknown;
        xupd_CheckRollPaperType(fStatusCopy, &roll, 1);
        const int result = SetCutModeIfAllowed(cutWanted ? 1 : 0);
        if (result == kWouldWait || result == kStopped) {
            fStatusText = "Printer is busy: the cutter cannot be set yet";
            return false;
        }
    } else if (!upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
        SetCutMode(cutter);
        if (!Pause(30))
            return false;
        if (StatusSense() != 0)
            return statusFailed();
    }
    SetErrorMessage(fOwner, "Check printer sizes");
    short paperWidth = 0, paperHeight = 0;
    upd_CheckMaxPrinterSize(fStatusCopy, &paperWidth, &paperHeight, job.resolution, type);
    const int width = job.width, height = job.height;
    const bool fits = (paperWidth >= width && paperHeight >= height) || (paperWidth >= height && paperHeight >= width);
    if (!fits) {
        SetErrorMessage(fOwner, "Image is Too Large To Print");
        SetErrorMessage(fOwner, FormatMessage("Image Width = %i\rImageHeight = %i\rPaperWidth = %i\rPaperHeight = %i",
                                              width, height, int(paperWidth), int(paperHeight)));
        fStatusText = "Image is Too Large To Print";
        return false;
    }
    if (!CheckIfMediaMatches(fStatusCopy, true))
        return false;
    const bool printing = upd_CheckIfUpdIsPrinting(fStatusCopy, 1, fOwner);
    const bool queueFull = upd_CheckIfMemoryQueueFull(type, fStatusCopy, 0);
    const bool mecha = upd_CheckIfMechaTrouble(fStatusCopy, 0);
    const bool ready = upd_CheckIfUpdReady(fStatusCopy, 1, fOwner);
    short ribbon = 0;
    if (!upd_CheckRibbonType(fStatusCopy, &ribbon, 0))
        SetErrorMessage(fOwner, " Invalid Ribbon Type");
    const bool mediaValid = !checkRibbon || ribbon == (sonyjob::RibbonChoice(job) != 0 ? 1 : 2);
    bool free = !printing;
    if (checkMemoryQueue) {
        SetErrorMessage(fOwner, "\rdoCheckForMemoryQueue = TRUE\r");
        free = !queueFull;
    }
    bool answer = mediaValid && free && ready && !mecha;
    if (!answer) {
        SetErrorMessage(fOwner, FormatMessage("Printer Status is:%i\rPrinterReady %i\rvalidMedia: %i\ralsoOkay "
                                              "%i\rprinterIsPrinting %i\rFound Mecha Active = %i",
                                              0, int(ready), int(mediaValid), int(free), int(printing), int(mecha)));
        if (const sony::ReadinessBit* row = sony::ReadinessOf(fStatusCopy[offsetof(sony::StatusBlock, errors)]))
            fStatusText = std::string(row->text);
        else
            fStatusText = !mediaValid ? "Wrong Ribbon Type" : "Printer is Busy Printing";
    }
    SetErrorMessage(fOwner, "Done inside SonyUSBPrinter::CheckIfPrinterFreeAndReady\r");
    if (!answer)
        return false;
    SetErrorMessage(fOwner, "Check If Printer Has Enough Paper Left");
    SetErrorMessage(fOwner, FormatMessage("Print Quantity is: %i", int(job.printQuantity)));
    if (RemainingSense(sony::RemainingSenseLength(Transport::USB)) == 0) {
        const int remaining = sony::RemainingPrints(Transport::USB, fAnswer, fAnswerLength);
        if (remaining >= 0) {
            SetErrorMessage(fOwner, FormatMessage("Paper Remains is: %i", remaining));
            // Never fewer prints than the job asks for: a job the media cannot finish waits for a media change.
            const int wanted = std::max<int>(1, job.printQuantity);
            if (remaining < wanted) {
                fStatusText = FormatMessage("not enough media: %i left", remaining);
                SetErrorMessage(fOwner, fStatusText);
                answer = false;
            }
        }
    }
    return answer;
}

bool SonyUSBPrinter::CheckWithoutJob(const std::string& prefix) {
    SetErrorMessage(fOwner, prefix + " => NO JOB Has Been Set...");
    if (!upd_CheckIfUpdReady(fStatusCopy, 1, fOwner)) {
        SetErrorMessage(fOwner, "upd_CheckIfUpdReady is false");
        if (const sony::ReadinessBit* row = sony::ReadinessOf(fStatusCopy[offsetof(sony::StatusBlock, errors)]))
            fStatusText = std::string(row->text);
        return false;
    }
    if (upd_CheckIfMechaTrouble(fStatusCopy, 0)) {
        SetErrorMessage(fOwner, "Printer Has Mechanical Trouble !!!");
        return false;
    }
    const bool queueFull = upd_CheckIfMemoryQueueFull(GetPrinterType(), fStatusCopy, 0);
    if (fSupportsMultiBuffer && !queueFull)
        return true;
    if (upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
        SetErrorMessage(fOwner, "Printer is Busy Printing");
        fStatusText = "Printer is Busy Printing";
        return false;
    }
    if (queueFull) {
        SetErrorMessage(fOwner, "Printer's Memory is FULL");
        fStatusText = "Printer's Memory is FULL";
        return false;
    }
    SetCutMode(0);
    if (!Pause(30))
        return false;
    if (StatusSense() == 0) {
        short roll = sony::kRoll_Unknown;
        xupd_CheckRollPaperType(fStatusCopy, &roll, 1);
    }
    return true;
}

// Printer initialisation

int SonyUSBPrinter::ApplyColorSettings(tPrintInfoStruct& header, int& position) {
    const short type = GetPrinterType();
    if (type == 6 || type == 82) {
        if (const int result = StatusSense(); result != 0) {
            position = 8;
            return result;
        }
        if (upd_CheckIfUpdIsPrinting(fStatusCopy, 0, fOwner)) {
            SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = true; BUT printer is busy!");
            return 0;
        }
    }
    SonyColorAdjustInfo current;
    if (const int result = ColorAdjustSense(&current); result != 0) {
        position = 3;
        return result;
    }
    SetErrorMessage(fOwner, ColorLine("CURRENT Color Adjust Values:", current));
    const SonyColorAdjustInfo wanted = sonyjob::WantedColors(header);
    SetErrorMessage(fOwner, ColorLine("DESIRED Color Adjust Values:", wanted));
    if (current == wanted) {
        SetErrorMessage(fOwner, "NO NEED To Send Color Adjust Data - Printer Has Desired Setting");
        return 0;
    }
    if (const int result = ColorAdjust(wanted.red, wanted.green, wanted.blue, wanted.dark, wanted.light,
                                       wanted.sharpness, wanted.gamma);
        result != 0) {
        position = 4;
        return result;
    }
    if (type == 34)
        return 0;
    SonyColorAdjustInfo returned;
    if (const int result = ColorAdjustSense(&returned); result != 0) {
        position = 20;
        return result;
    }
    SetErrorMessage(fOwner, ColorLine("RETURNED Color Adjust Values:", returned));
    // A printer that keeps other values still prints the job: the operator sees the line.
    SetErrorMessage(fOwner, returned == wanted
                                ? "Success in changing the color settings"
                                : "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5 FAILED in changing the color settings "
                                  "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5");
    return 0;
}

short SonyUSBPrinter::InitializePrinter(tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter");
    if (header == nullptr)
        return -1;
    int error = 0;
    int position = 0;
    const auto fail = [&]() -> short {
        for (int i = 0; i < 3; ++i)
            SysBeep(1);
        SetErrorMessage(fOwner, kEquals);
        SetErrorMessage(fOwner, FormatMessage("Sense Error from SonyUSBPrinter::InitializePrinter is: %x", error));
        SetErrorMessage(fOwner, FormatMessage("BOOBOO - Sense Error = [%i] at position = [%i]; Job is in the Jobs Not "
                                              "Printed Folder...",
                                              error, position));
        SetErrorMessage(fOwner, "Need To ReTry Job Again!");
        SetErrorMessage(fOwner, kEquals);
        return -1;
    };
    if ((error = ReserveUnit()) != 0) {
        position = 2;
        return fail();
    }
    if (!Pause(60)) {
        error = kStopped;
        position = 21;
        return fail();
    }
    short cut = sonyjob::CutInHalf(*header);
    if (cut == 0) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf = off...");
    } else if (cut == 1 || cut == 2) {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf = true...");
    } else {
        SetErrorMessage(fOwner, "SonyUSBPrinter::InitializePrinter => job.media.cutInHalf FORCED OFF...");
        cut = 0;
    }
    // A cutter the printer did not take would print the job uncut: the job is not printed instead.
    if ((error = SetCutModeIfAllowed(cut)) != 0) {
        position = 9;
        return fail();
    }
    if (StatusSense() != 0)
        SetErrorMessage(fOwner, "\r\r\rStatusSense returned an error\r\r\r");
    if (sonyjob::UseColorSettings(*header)) {
        if ((error = ApplyColorSettings(*header, position)) != 0)
            return fail();
    } else {
        SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = false");
    }
    short width = 3000, height = 2400, resolution = header->resolution;
    if ((error = GetCurrentPrintableInfo(width, height, resolution)) != 0) {
        position = 6;
        return fail();
    }
    SetErrorMessage(fOwner, FormatMessage("Current Printable Area:\rprintPixelsH = %i\rprintPixelsV = %i", int(width),
                                          int(height)));
    SetErrorMessage(fOwner, FormatMessage("Job Width = %i\rJob Height = %i", int(header->width), int(header->height)));
    fOrientation = height < width ? 1 : 2;
    return 0;
}

// The job send

SonyUSBPrinter::JobStep SonyUSBPrinter::RunJobStep(JobStep step, JobState& job) {
    tPrintInfoStruct& header = *job.header;
    const auto failAt = [&job](int error, int position) {
        job.error = error;
        job.position = position;
        return JobStep::Failed;
    };
    switch (step) {
    case JobStep::CheckHeader: {
        // The page is read only as far as the header's own size says the file holds it.
        const long width = header.width, height = header.height;
        if (!sonyjob::PageFitsHeader(header)) {
            SetErrorMessage(fOwner, FormatMessage("SonyUSBPrinter::SendJobToPrinter => the page of %li x %li pixels "
                                                  "(data type %u) does not fit the %u bytes the job holds",
                                                  width, height, unsigned(header.dataType), unsigned(header.dataSize)));
            return failAt(0, 34);
        }
        if (header.printQuantity > 255) {
            // The printer takes the count as one byte: a larger one would print fewer copies than asked.
            SetErrorMessage(fOwner, FormatMessage("SonyUSBPrinter::SendJobToPrinter => a quantity of %i is more than "
                                                  "the printer takes (255)",
                                                  int(header.printQuantity)));
            return failAt(0, 35);
        }
        job.width = unsigned(width);
        job.height = unsigned(height);
        job.page = job.image;
        return JobStep::Turn;
    }
    case JobStep::Turn: {
        const short imageOrientation = job.height < job.width ? 1 : 2;
        if (imageOrientation != fOrientation) {
            SetErrorMessage(fOwner, "\rIMAGE NEEDS TO BE ROTATED\xC9\r");
            try {
                job.turned.assign(std::size_t(job.width) * job.height * 3, 0);
            } catch (const std::bad_alloc&) {
                return failAt(0, 31);
            }
            printcenter::bufferInfo info{short(job.width), short(job.height), 3};
            if (!printcenter::rotateBuffer90Degrees(1, info, reinterpret_cast<char*>(job.image),
                                                    reinterpret_cast<char*>(job.turned.data())))
                return failAt(0, 32);
            job.page = job.turned.data();
            std::swap(job.width, job.height);
        }
        job.startTicks = TickCount();
        if ((job.height < job.width ? 1 : 2) != fOrientation) {
            SetErrorMessage(fOwner, "Printer Will Rotate DATA\xC9");
            job.printerTurns = true;
        }
        return JobStep::ModeSelect;
    }
    case JobStep::ModeSelect: {
        sonyModeSelectData mode;
        mode.mode = job.printerTurns ? sony::kModePrinterTurns : sony::kModeNormal;
        mode.width = UInt16(job.width);
        mode.height = UInt16(job.height);
        const int result = ModeSelect(&mode);
        return result == 0 ? JobStep::ImageCommand : failAt(result, 1);
    }
    case JobStep::ImageCommand: {
        const int result = SendImageData(nullptr, job.width * job.height * 3ul);
        if (result != 0) {
            SetErrorMessage(fOwner, "SendImageData Failed!");
            return failAt(result, 33);
        }
        return JobStep::ImageData;
    }
    case JobStep::ImageData: {
        const unsigned long total = job.width * job.height * 3ul;
        unsigned long piece = total;
        if (fUSBSpeed != kUSBDeviceSpeedHigh) {
            SetErrorMessage(fOwner, "SendImageData In Chunks - Slower USB1 Speed Detected!");
            piece = std::max(1ul, total / 2);
        }
        for (unsigned long sent = 0; sent < total;) {
            const unsigned long n = std::min(piece, total - sent);
            if (SendOutputData(const_cast<unsigned char*>(job.page) + sent, n) != 0)
                return failAt(0, 0);
            sent += n;
        }
        SetErrorMessage(fOwner, FormatMessage("TotalSeconds: %f", double(UInt32(TickCount() - job.startTicks)) / 60.0));
        return JobStep::PrintMode;
    }
    case JobStep::PrintMode: {
        const bool sensed = PrintModeSense(nullptr) == 0;
        sonyPrintModeSelectData mode =
            sonyjob::PrintModeFor(header, sensed ? fAnswer : nullptr, UInt16(job.printerTurns ? job.height : job.width),
                                  UInt16(job.printerTurns ? job.width : job.height));
        if (fMaskingThrough) {
            SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit ON \xA5\xA5\xA5");
            mode.byte2 |= 0x10;
        } else {
            SetErrorMessage(fOwner, "\xA5\xA5\xA5 Set Masking Through Bit OFF \xA5\xA5\xA5");
        }
        const int result = PrintModeSelect(&mode);
        return result == 0 ? JobStep::Quantity : failAt(result, 5);
    }
    case JobStep::Quantity: {
        SetErrorMessage(fOwner, FormatMessage("Print Quantity is: %i", int(header.printQuantity)));
        if (header.printQuantity <= 0)
            header.printQuantity = 1;
        const int result = PrintQuantity(UInt8(header.printQuantity & 0xFF));
        return result == 0 ? JobStep::PrintCommand : failAt(result, 6);
    }
    case JobStep::PrintCommand: {
        const int result = Print();
        return result == 0 ? JobStep::WaitForPrint : failAt(result, 7);
    }
    case JobStep::WaitForPrint:
        SetErrorMessage(fOwner, "Waiting for 3 seconds");
        // Everything went out: a stop during the pause no longer unprints the job.
        Pause(180);
        SetErrorMessage(fOwner, FormatMessage("TotalSeconds with print command: %f",
                                              double(UInt32(TickCount() - job.startTicks)) / 60.0));
        SetErrorMessage(fOwner, "\r======  DONE SENDING IMAGE DATA TO PRINTER  ======\r\r");
        return JobStep::Done;
    case JobStep::Done:
    case JobStep::Failed:
        break;
    }
    return step;
}

short SonyUSBPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r START SENDING JOB TO PRINTER \r");
    if (image == nullptr || header == nullptr)
        return -1;
    JobState job;
    job.image = image;
    job.header = header;
    JobStep step = JobStep::CheckHeader;
    while (step != JobStep::Done && step != JobStep::Failed)
        step = RunJobStep(step, job);
    job.turned = {};
    if (step == JobStep::Done)
        return 0;
    SetErrorMessage(fOwner, kEquals);
    SetErrorMessage(fOwner, FormatMessage("Sense Error from SonyUSBPrinter::SendJobToPrinter is: %x", job.error));
    SetErrorMessage(fOwner, FormatMessage("BOOBOO from SonyUSBPrinter::SendJobToPrinter\rSenseError is: "
                                          "%x\rErrorPosition is: %i\r\r",
                                          job.error, job.position));
    SetErrorMessage(fOwner, "Need To ReTry Job Again!");
    SetErrorMessage(fOwner, kEquals);
    for (int i = 0; i < 4; ++i)
        SysBeep(1);
    return -1;
}
