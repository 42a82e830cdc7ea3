/*
 * Translates the operator's menu choices for the 8x10 printers into printer codes and gathers them
 * in a mitsuJobInfo record. GetAllJobInfo resets the record, bounds the copies in the header, then
 * runs overcoat, gamma and media through their translators, which log the outcome and use a
 * default for a value they do not know. Pixel size and page orientation are separate checks that
 * the caller makes itself. Nothing is remembered between calls.
 */
#include "printcenter/drivers/mitsubishi/Mitsu8x10JobSettings.h"

#include "printcenter/core/MessageLog.h"
#include "records/PrintInfo.h"

namespace mitsu8x10 {

namespace {

UInt8 LowByte(SInt16 value) {
    return static_cast<UInt8>(value & 0xFF);
}

} // namespace

// The menu and the codes run in different orders: 1 gives none (code 2), 2 gives glossy (0) and 3
// gives matte (1). An unknown value prints without overcoat.
UInt8 TranslateLaminationValue(UInt8 menuValue, short printerType, MessageOwner* owner) {
    UInt8 type = k8500_OPType_None;
    switch (menuValue) {
    case 1:
        type = k8500_OPType_None;
        break;
    case 2:
        type = k8500_OPType_Glossy;
        break;
    case 3:
        // The type-65 printers have no matte finish of their own.
        type = printerType == 65 ? k8500_OPType_Glossy : k8500_OPType_Matte;
        break;
    default:
        SetErrorMessage(owner, "Invalid Lamination Value - Default Used!");
        break;
    }
    // Indexed by the code, so the names must stay in the order of the enum values; a new code
    // needs a name here too.
    static constexpr const char* kNames[] = {"k8500_OPType_Glossy", "k8500_OPType_Matte", "k8500_OPType_None"};
    SetErrorMessage(owner, FormatMessage("Lamination Value is [%s]", kNames[type]));
    return type;
}

// Menu 1 gives code 1, 2 gives 0 and 3 gives 2; an unknown value is treated like 2.
UInt8 TranslateGammaValue(UInt8 menuValue, MessageOwner* owner) {
    UInt8 gamma = kMitsu_Gamma_Photo;
    if (menuValue == 1)
        gamma = kMitsu_Gamma_HiContrast;
    else if (menuValue == 3)
        gamma = kMitsu_Gamma_Natural;
    else if (menuValue != 2)
        SetErrorMessage(owner, "Invalid Gamma Value - Default Used!");
    static constexpr const char* kNames[] = {"kMitsu_Gamma_Photo", "kMitsu_Gamma_HiContrast", "kMitsu_Gamma_Natural"};
    SetErrorMessage(owner, FormatMessage("Mitsubishi8x10BaseUSBPrinter::TranslateGammaValue => Gamma Value is [%s]",
                                         kNames[gamma]));
    return gamma;
}

eMitsuPaperSizes TranslateMediaCode(UInt8 menuValue, MessageOwner* owner) {
    eMitsuPaperSizes size = kMitsu_A4;
    if (menuValue == 2)
        size = kMitsu_Letter;
    else if (menuValue == 3)
        size = kMitsu_8x12;
    else if (menuValue != 1)
        SetErrorMessage(owner, "Invalid Paper Media Value - Default Used!");
    // The paper codes start at 1, so the empty first entry keeps each name at its own code.
    static constexpr const char* kNames[] = {"", "kMitsu_Letter", "kMitsu_8x12", "kMitsu_A4"};
    SetErrorMessage(owner, FormatMessage("Paper Media paperCode is [%s]", kNames[size]));
    return size;
}

// The unused height of a record filled by GetAllJobInfo stays at 3134 for every paper; the 3762
// lines of 8x12 come from here.
short GetPixelValueFromPaperSize(eMitsuPaperSizes size, UInt16& width, UInt16& height) {
    width = 2508;
    height = size == kMitsu_8x12 ? 3762 : 3134;
    return 0;
}

bool GetAllJobInfoFactoryDefault(mitsuJobInfo* info, MessageOwner* owner) {
    if (info == nullptr) {
        SetErrorMessage(owner, "Mitsubishi8x10BaseUSBPrinter::GetAllJobInfoFactoryDefault is NIL");
        return false;
    }
    *info = mitsuJobInfo{};
    return true;
}

bool GetAllJobInfo(tPrintInfoStruct* header, mitsuJobInfo* info, UInt16 modelCode, short printerType,
                   MessageOwner* owner) {
    // The reset comes first, so without a header the record still holds the factory values.
    if (!GetAllJobInfoFactoryDefault(info, owner) || header == nullptr)
        return false;
    if (header->printQuantity < 1)
        header->printQuantity = 1;
    if (header->printQuantity > kMaxCopies)
        header->printQuantity = kMaxCopies;
    info->printQuantity = static_cast<UInt16>(header->printQuantity);
    const tMitsubishiSettings& settings = header->mitsubishiPrinterPrefs;
    // Other models keep the false set by the reset, whatever the header asks.
    if (modelCode == kModel3020DA)
        info->mirrorMode = settings.mirror != 0;
    SetErrorMessage(owner, info->mirrorMode ? "Mirror Mode is True" : "Mirror Mode is false");
    // The record keeps only whether to overcoat, not which finish: glossy and matte both give
    // true.
    info->doOPPrint = TranslateLaminationValue(LowByte(settings.lamination), printerType, owner) != k8500_OPType_None;
    info->gammaValue = TranslateGammaValue(LowByte(settings.gamma), owner);
    info->paperSize = TranslateMediaCode(LowByte(header->media.mediaType), owner);
    // Taken over as the menu gives it, without a table, a default or a log line.
    info->sharpness = static_cast<SInt8>(LowByte(settings.sharpness));
    return true;
}

// The orientation is set on refusal too: 2508 by 3134 gives 2 and 0, 3134 by 2508 gives 1 and -1.
short PageOrientation(SInt16 width, SInt16 height, short& orientation) {
    orientation = width <= height ? 2 : 1;
    return orientation == 2 ? 0 : -1;
}

} // namespace mitsu8x10
