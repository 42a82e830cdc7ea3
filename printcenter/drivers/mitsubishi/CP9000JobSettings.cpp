/*
 * Turns the operator's settings in a job header into a mitsuJobInfo record and looks up roll sizes
 * in fixed tables. GetAllJobInfo lays down the factory values first, bounds the quantity, then
 * sends the low byte of the settings through the translators, which fall back to a default and
 * report it instead of failing. The two roll look-ups stand apart from that path and do report a
 * miss to their caller. No state is kept between calls; the one thing changed in the header is its
 * quantity.
 */
#include "printcenter/drivers/mitsubishi/CP9000JobSettings.h"

#include "platform/appkit/NSLog.h"
#include "printcenter/core/MessageLog.h"
#include "records/PrintInfo.h"

#include <cstddef>

// The header fields this family reads.
static_assert(offsetof(tPrintInfoStruct, media.mediaType) == 700 && offsetof(tPrintInfoStruct, media.cutMode) == 702);
// GetAllJobInfo takes the gamma setting from this field, not from the one named gamma at 888. A
// member moved in the header struct stops the build here instead of shifting settings silently.
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.density) == 834);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.sharpness) == 836);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.printMode) == 842);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.lamination) == 886);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.gamma) == 888);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.printOption1) == 1012);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.mirror) == 1014);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs.printOption0) == 1016);

namespace cp9000 {

namespace {

struct MediaRow {
    UInt8 setting;
    SInt32 code;
    const char* name;
};
// The menu's order is not the paper codes' order, so a setting must not be used as a code: setting
// 1 gives code 3 (5x7) and setting 3 gives code 1 (3x5).
constexpr MediaRow kMediaRows[] = {
    {1, kMitsu_X_5x7, "kMitsu_X_5x7"},
    {2, kMitsu_L_4x6, "kMitsu_L_4x6"},
    {3, kMitsu_M_3x5, "kMitsu_M_3x5"},
    {4, kMitsu_W_6x9, "kMitsu_W_6x9"},
};

struct RollDim {
    short code;
    UInt16 width, height;
};
// Codes 2 and 3 share one size, so a size cannot be turned back into a single media code.
constexpr RollDim kRollDims[] = {{1, 1812, 1240}, {2, 2152, 1416}, {3, 2152, 1416}, {4, 1812, 2452}, {5, 2152, 3146}};

struct RollType {
    UInt16 horizontal, vertical;
    short type;
};
// These type numbers are not the media codes of kRollDims: 1812 by 2452 is code 4 there but type 1
// here. Each size appears once, so at most one row can match.
constexpr RollType kRollTypes[] = {{1812, 2452, 1}, {2152, 1416, 2}, {1812, 1240, 3}, {2152, 2792, 4}, {2152, 3146, 5}};

// The translators take one byte, so the high byte of a setting is dropped: 0x0102 is read as 2,
// and -1 becomes 255, which they treat as invalid.
UInt8 LowByte(SInt16 value) {
    return static_cast<UInt8>(value & 0xFF);
}

} // namespace

SInt32 TranslateMediaCode(UInt8 setting, MessageOwner* owner) {
    for (const MediaRow& row : kMediaRows)
        if (row.setting == setting) {
            SetErrorMessage(owner, FormatMessage("TranslateMediaCode => %s", row.name));
            return row.code;
        }
    SetErrorMessage(owner, "Invalid Paper Media Value - Default Used!");
    return kMitsu_X_5x7;
}

UInt8 TranslateGammaValue(UInt8 setting, MessageOwner* owner) {
    if (setting == 1) {
        SetErrorMessage(owner, "TranslateGammaValue => kMitsu_Gamma_HiContrast");
        return kMitsu_Gamma_HiContrast;
    }
    if (setting != 2)
        SetErrorMessage(owner, "Invalid Gamma Value - Default Used!");
    else
        SetErrorMessage(owner, "TranslateGammaValue => kMitsu_Gamma_Photo");
    return kMitsu_Gamma_Photo;
}

// Menu values 1 to 8 become 0 to 7, so 8 gives 7. Values outside that range, 0 included, give the
// middle value 4, the same as menu value 5.
SInt8 TranslateSharpValue(UInt8 setting, MessageOwner* owner) {
    SInt8 value = 4;
    if (setting >= 1 && setting <= 8)
        value = static_cast<SInt8>(setting - 1);
    else
        SetErrorMessage(owner, "Invalid Sharp Value - Default Used!");
    SetErrorMessage(owner, FormatMessage("TranslateSharpValue => %i", int(value)));
    return value;
}

UInt8 TranslatePrintingModeValue(UInt8 setting, MessageOwner* owner) {
    UInt8 mode = 1;
    if (setting == 2)
        mode = 2;
    else if (setting != 1)
        SetErrorMessage(owner, "Invalid PrintingMode Value - Default Used!");
    SetErrorMessage(owner, FormatMessage("TranslatePrintingModeValue => %i", int(mode)));
    return mode;
}

bool GetAllJobInfoFactoryDefault(mitsuJobInfo* info, MessageOwner* owner) {
    if (info == nullptr) {
        SetErrorMessage(owner, "MitsubishiUsbPrinter::GetAllJobInfoFactoryDefault is NIL");
        return false;
    }
    *info = mitsuJobInfo{};
    return true;
}

bool GetAllJobInfo(tPrintInfoStruct* header, mitsuJobInfo* info, MessageOwner* owner, GammaTranslation translateGamma) {
    // The order matters: the factory values are filled in before the header is tested, so a call
    // without a header still leaves a usable record. A null record ends the call before anything
    // is written.
    if (!GetAllJobInfoFactoryDefault(info, owner) || header == nullptr)
        return false;
    if (header->printQuantity < 1)
        header->printQuantity = 1;
    // A quantity of 700 becomes 680 and 0 becomes 1, in the caller's header as well as in the
    // record. After both limits the cast to UInt16 cannot lose anything.
    if (header->printQuantity > kMaxQuantity)
        header->printQuantity = kMaxQuantity;
    const tMitsubishiSettings& settings = header->mitsubishiPrinterPrefs;
    info->printQuantity = static_cast<UInt16>(header->printQuantity);
    info->mirrorMode = settings.mirror != 0 ? 1 : 0;
    // The overcoat setting shares the printing-mode translator because both menus use 1 and 2.
    // Setting 1 gives 0 (no overcoat) and 2 gives 1; an unknown value falls back to mode 1 and so
    // also gives 0, although the factory value is 1.
    info->doOPPrint = TranslatePrintingModeValue(LowByte(settings.lamination), owner) == 1 ? 0 : 1;
    // A null translation pointer selects this family's own table.
    info->gammaValue =
        (translateGamma != nullptr ? translateGamma : TranslateGammaValue)(LowByte(settings.density), owner);
    info->mediaCode = TranslateMediaCode(LowByte(header->media.mediaType), owner);
    info->sharpness = TranslateSharpValue(LowByte(settings.sharpness), owner);
    info->printingMode = TranslatePrintingModeValue(LowByte(settings.printMode), owner);
    SetErrorMessage(owner, FormatMessage("printQuantity = %i  mirrorMode = %i  doOPPrint = %i  gammaValue = %i  "
                                         "mediaCode = %i  sharpness = %i  printingMode = %i",
                                         int(info->printQuantity), int(info->mirrorMode), int(info->doOPPrint),
                                         int(info->gammaValue), int(info->mediaCode), int(info->sharpness),
                                         int(info->printingMode)));
    return true;
}

bool CheckRollPaperDim(short mediaCode, UInt16& width, UInt16& height) {
    // The high nibble of the media byte carries flags (0x40); the code is the low nibble.
    const short code = short(mediaCode & 0x0F);
    for (const RollDim& row : kRollDims)
        if (row.code == code) {
            width = row.width;
            height = row.height;
            return true;
        }
    // The outputs are cleared on a miss so that a size left over from an earlier call cannot be
    // taken for this roll. For a hit, 0x42 is masked to 2 and gives 2152 by 1416.
    width = 0;
    height = 0;
    cocoa::NSLog(
        FormatMessage("\nMitsubishiUsbPrinter::CheckRollPaperDim => Unknown mediaType = [%i]\n", int(mediaCode)));
    return false;
}

// Both sides must match exactly and in this order; a turned page is not found. The type is
// optional, and on a miss it is set to 0 rather than left alone.
bool CheckRollPaperType(UInt16 horizontal, UInt16 vertical, short* type) {
    short found = 0;
    for (const RollType& row : kRollTypes)
        if (row.horizontal == horizontal && row.vertical == vertical)
            found = row.type;
    if (type != nullptr)
        *type = found;
    return found != 0;
}

} // namespace cp9000
