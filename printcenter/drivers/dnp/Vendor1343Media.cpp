// The translations of the canvas's media, cut and printing-mode popups into what the vendor 0x1343 printers
// understand: table lookups, each with the default of its table, reported to the queue's log.
#include "printcenter/drivers/dnp/Vendor1343UsbPrinter.h"

#include "platform/appkit/NSLog.h"
#include "printcenter/core/MessageLog.h"

using namespace vendor1343;

namespace {

// A code without a table entry is shown as five hexadecimal digits, so 0x123 reads [0x00123].
std::string SizeLabel(UInt32 code) {
    const MediaEntry* entry = LookUpMedia(code);
    return entry != nullptr ? std::string(entry->label) : FormatMessage("[0x%05x]", unsigned(code));
}

} // namespace

// Popups count from 1, so popup 1 reads row 0. The range test keeps popup 0 from reading before
// the table; 0 and numbers past the end take the default media, and the log tells so.
UInt32 Vendor1343UsbPrinter::TranslateMediaCode(unsigned char popup) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TranslateMediaCode");
    if (popup >= 1 && popup <= kMediaPopups.size()) {
        const UInt32 code = kMediaPopups[popup - 1];
        SetErrorMessage(fOwner,
                        "Vendor1343UsbPrinter::TranslateMediaCode => Job Wants Media Code [" + SizeLabel(code) + "]");
        return code;
    }
    SetErrorMessage(fOwner, "Invalid Paper Media Value - Default Used!");
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TranslateMediaCode => Job Wants Media Code [" +
                                SizeLabel(kDefaultMedia) + "] - Default");
    return kDefaultMedia;
}

// Needs the media code from TranslateMediaCode, not the popup itself, since rows are chosen by
// size code. The mode returned is the number that GetExpectedWidthAndHeightFromCutMode turns into
// a page size.
UInt8 Vendor1343UsbPrinter::TranslateCutInHalfCode(UInt32 sizeCode, unsigned char cutOption) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TranslateCutInHalfCode");
    // The rows of a size code are tried in order; its last row (any option) is its default.
    for (const CutEntry& entry : kCutModes) {
        // A negative cutOption in a row fits any option. With rows for option 2 and then -1,
        // option 2 takes the first and option 3 the second.
        if (entry.size != sizeCode || (entry.cutOption >= 0 && entry.cutOption != int(cutOption)))
            continue;
        SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::TranslateCutInHalfCode => [%s] and the "
                                              "multiCutMode is [%02i]",
                                              std::string(entry.label).c_str(), int(entry.mode)));
        return entry.mode;
    }
    // Reached when no row fits both the size code and the option.
    SetErrorMessage(fOwner, "Invalid Paper Media Value - Default Used!");
    SetErrorMessage(fOwner, FormatMessage("Vendor1343UsbPrinter::TranslateCutInHalfCode => [%s] and the multiCutMode "
                                          "is [%02i]",
                                          SizeLabel(sizeCode).c_str(), int(kDefaultCutMode)));
    return kDefaultCutMode;
}

// Answers a resolution in dpi: 600 for popup 2, otherwise 300. InitializePrinter doubles the page
// height on 600, and the plane header states it as the vertical resolution.
UInt16 Vendor1343UsbPrinter::TranslatePrintingModeValue(unsigned char popup) {
    UInt16 resolution = 300;
    std::string label;
    switch (popup) {
    case 1:
        label = "300 dpi";
        break;
    case 2:
        resolution = 600;
        label = "600 dpi";
        break;
    default:
        cocoa::NSLog(FormatMessage("Passed Invalid value of [%i] to TranslatePrintingModeValue", int(popup)));
        SetErrorMessage(fOwner, "Invalid PrintingMode Value - Default Used!");
        label = "Vendor1343UsbPrinter::TranslatePrintingModeValue = set PrintingMode to 1 (Fine Mode) as Default";
        break;
    }
    SetErrorMessage(fOwner, "PrintingMode Value is [" + label + "]");
    return resolution;
}

// Popup 1 gives 1; popup 2 and every other number give 0, the others with a log line that shows
// the number passed.
UInt8 Vendor1343UsbPrinter::TranslateGammaValue(unsigned char popup) {
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TranslateGammaValue");
    UInt8 gamma = 0;
    std::string label = "kMitsu_Gamma_Photo";
    if (popup == 1) {
        gamma = 1;
        label = "kMitsu_Gamma_HiContrast";
    } else if (popup != 2) {
        SetErrorMessage(
            fOwner, FormatMessage("Vendor1343UsbPrinter::TranslateGammaValue passed popup value of: [%i]", int(popup)));
    }
    SetErrorMessage(fOwner, "Vendor1343UsbPrinter::TranslateGammaValue is [" + label + "]");
    return gamma;
}

// Roll-paper types are the multi-cut modes here: a type is the mode whose page has the size.
short Vendor1343UsbPrinter::CheckRollPaperType(unsigned short width, unsigned short height, short* type) {
    // The inverse of CheckRollPaperDim: row 0 is type 1. If two rows shared a size, the lower type
    // would be answered. `type` may be null when only the fit matters, and is left alone on -1.
    for (std::size_t i = 0; i < kCutModeSizes.size(); ++i)
        if (kCutModeSizes[i].width == width && kCutModeSizes[i].height == height) {
            if (type != nullptr)
                *type = short(i + 1);
            return 0;
        }
    return -1;
}

short Vendor1343UsbPrinter::CheckRollPaperDim(short type, unsigned short& width, unsigned short& height) {
    // The range is tested before the narrowing to 8 bits, or type 257 would pass as mode 1.
    return type > 0 && type <= 255 && GetExpectedWidthAndHeightFromCutMode(UInt8(type), width, height) ? 0 : -1;
}
