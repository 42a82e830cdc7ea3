// The Sony USB models' own decisions.
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include "platform/appkit/NSLog.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/sony/SonyStatus.h"

namespace {

// The roll code of status byte 9 (bits 3-7).
UInt8 RollBits(const UInt8* status) {
    // The low three bits are dropped: 0x88 gives 17. The status is not checked for null, so
    // callers do that first.
    return UInt8(status[offsetof(sony::StatusBlock, roll)] >> 3);
}

// Indexed by media size code, so the order must follow the kRoll_ values: A4 is code 7 and has the
// line at index 7. The empty first entry keeps the indices aligned.
constexpr const char* kFoundLines[] = {
    "",
    "upd_CheckRollPaperType Returned: 3.5x5 media size",
    "upd_CheckRollPaperType Returned: 5x7 media size",
    "upd_CheckRollPaperType Returned: 4x6 media size",
    "upd_CheckRollPaperType Returned: 6x8 media size",
    "upd_CheckRollPaperType Returned: 4x8 media size",
    "upd_CheckRollPaperType Returned: US Letter media size",
    "upd_CheckRollPaperType Returned: A4 media size",
    "upd_CheckRollPaperType Returned: A4+ media size",
};

// Pairs the number a printer reports with the driver's media size code, as in 17 for the 5x7 roll.
struct RollCode {
    UInt8 value;
    short code;
};

// The roll's media size code by the model's table, kept in the driver for its cutter rule; an unknown value stores
// 0 and is logged with `unknownPrefix`.
template <std::size_t N>
bool DecodeRoll(SonyUSBPrinter& driver, UInt8 value, const RollCode (&table)[N], short* code, short log,
                const char* unknownPrefix) {
    for (const RollCode& roll : table) {
        if (roll.value != value)
            continue;
        *code = roll.code;
        driver.fRollMediaCode = roll.code;
        // The log flag silences only this message for a recognised roll; an unknown one is
        // reported regardless.
        if (log != 0)
            SetErrorMessage(driver.fOwner, kFoundLines[roll.code]);
        return true;
    }
    *code = sony::kRoll_Unknown;
    // The driver's own copy is not touched on this path. It is Unknown because each
    // xupd_CheckRollPaperType resets it before calling here, and a new caller must do the same.
    SetErrorMessage(driver.fOwner, std::string(unknownPrefix) +
                                       FormatMessage("upd_CheckRollPaperType: Unknown Media Code is: %i", int(value)));
    return false;
}

} // namespace

// UP-D55

SonyUSB_UPD55Printer::SonyUSB_UPD55Printer(std::string productName, USBDevice* device)
    : SonyUSBPrinter(std::move(productName), device) {
    fDisplayName = "Sony UP-D55";
    // Must come after the base constructor, which sets this flag to true in its body.
    fSupportsMultiBuffer = false;
}

short SonyUSB_UPD55Printer::MatchPrinterDevice() {
    // The type code is kept only if the printer's name begins with this text; otherwise 0 is
    // stored as the type, replacing whatever was there.
    return MatchModel("UP-D55", kType);
}

// UP-D75

SonyUSB_UPD75Printer::SonyUSB_UPD75Printer(std::string productName, USBDevice* device)
    : SonyUSBPrinter(std::move(productName), device) {
    fDisplayName = "Sony UP-D75";
    fSupportsMultiBuffer = true;
}

short SonyUSB_UPD75Printer::MatchPrinterDevice() {
    return MatchModel("UP-D75", kType);
}

short SonyUSB_UPD75Printer::TranslateMediaCode(unsigned char) {
    return sony::kRoll_A4_Size;
}

bool SonyUSB_UPD75Printer::xupd_CheckRollPaperType(const UInt8* status, short* code, short log) {
    // Reset before the null test, so that a failed read cannot leave the previous roll's code
    // behind.
    fRollMediaCode = sony::kRoll_Unknown;
    if (status == nullptr || code == nullptr)
        return false;
    // The mask strips the busy bit and the others that share this byte: 0x98 shifts to 0x13 and
    // leaves 3, the A4+ roll. A value of 2 has no row and is reported as unknown.
    const UInt8 w = UInt8((status[offsetof(sony::StatusBlock, state)] >> 3) & 0x03);
    static constexpr RollCode kRolls[] = {
        {0, sony::kRoll_A4_Size}, {1, sony::kRoll_Letter_Size}, {3, sony::kRoll_A4Plus_Size}};
    return DecodeRoll(*this, w, kRolls, code, log, "");
}

// UP-DR150

SonyUSB_UPDR150Printer::SonyUSB_UPDR150Printer(std::string productName, USBDevice* device)
    : SonyUSBPrinter(std::move(productName), device) {
    fDisplayName = "Sony UP-DR150";
    fSupportsMultiBuffer = true;
}

short SonyUSB_UPDR150Printer::MatchPrinterDevice() {
    return MatchModel("UP-DR150", kType);
}

short SonyUSB_UPDR150Printer::TranslateMediaCode(unsigned char mediaType) {
    struct Row {
        short code;
        const char* line;
    };
    // The job's media type is the index, so rows may not be reordered. Type 3 gives 4x6 and type 5
    // gives 6x8; type 0 is forced to 5x7, and type 1 is the only one that answers Unknown.
    static constexpr Row kRows[] = {
        {sony::kRoll_2L_Size, "SonyUSB_UPDR150Printer::TranslateMediaCode => Default Forced = kRoll_2L_Size = 5x7"},
        {sony::kRoll_Unknown, "kRoll_Unknown"},
        {sony::kRoll_2L_Size, "kRoll_2L_Size = 5x7"},
        {sony::kRoll_KG_Size, "kRoll_KG_Size = 4x6"},
        {sony::kRoll_L_Size, "kRoll_L_Size = 3.5x5"},
        {sony::kRoll_2KG_Size, "kRoll_2KG_Size - 6x8"},
    };
    // The bound comes from the table itself, so an added row is accepted without a change here.
    // Types past the end fall back to 5x7.
    if (mediaType < std::size(kRows)) {
        MessageLog::LogMessage(kRows[mediaType].line);
        return kRows[mediaType].code;
    }
    MessageLog::LogMessage(FormatMessage("SonyUSB_UPDR150Printer::TranslateMediaCode=> Bad Value of [%i] => Forcing "
                                         "to kRoll_2L_Size = 5x7",
                                         int(mediaType)));
    return sony::kRoll_2L_Size;
}

bool SonyUSB_UPDR150Printer::xupd_CheckRollPaperType(const UInt8* status, short* code, short log) {
    // The cutter rule reads this field later, so after a failed or unknown read AllowedCut refuses
    // every cut.
    fRollMediaCode = sony::kRoll_Unknown;
    if (status == nullptr || code == nullptr)
        return false;
    // Roll numbers belong to the model: 21 is known here but not on the UP-CX1, which has 18
    // instead. A status byte of 0xA0 gives 20, the 4x6 roll.
    static constexpr RollCode kRolls[] = {
        {16, sony::kRoll_L_Size}, {17, sony::kRoll_2L_Size}, {20, sony::kRoll_KG_Size}, {21, sony::kRoll_2KG_Size}};
    const UInt8 v = RollBits(status);
    return DecodeRoll(*this, v, kRolls, code, log, "");
}

short SonyUSB_UPDR150Printer::AllowedCut(short cut, const char* forcedLine) {
    // Judges by the roll last decoded, so xupd_CheckRollPaperType has to run first; until then the
    // code is Unknown and any cut becomes 0. A cut of 0 passes without a message.
    if (cut != 0 && fRollMediaCode != sony::kRoll_2L_Size && fRollMediaCode != sony::kRoll_2KG_Size) {
        SetErrorMessage(fOwner, forcedLine);
        return 0;
    }
    return cut;
}

int SonyUSB_UPDR150Printer::SetCutModeIfAllowed(short cut) {
    // The cast to UInt16 keeps a negative cut from being widened in the log: -1 shows as 0xffff.
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSB_UPDR150Printer::SetCutModeIfAllowed => mode = [0x%02x]",
                                          unsigned(UInt16(cut))));
    cut = AllowedCut(cut, "Inside SonyUSB_UPDR150Printer::SetCutModeIfAllowed => mode FORCED to ZERO!!!");
    // A refused cut still goes through SetCutMode, as 0, rather than skipping the call.
    return SetCutMode(cut);
}

short SonyUSB_UPDR150Printer::PatternPrint(unsigned char pattern) {
    MessageLog::LogMessage(
        FormatMessage("SonyUSB_UPDR150Printer::PatternPrint -> Pattern Number = [%i]", int(pattern)));
    return short(SendPatternPrintCommand(pattern));
}

// UP-DR200

SonyUSB_UPDR200Printer::SonyUSB_UPDR200Printer(std::string productName, USBDevice* device)
    : SonyUSB_UPDR150Printer(std::move(productName), device) {
    // Replaces the name set by the UP-DR150 constructor. Media types, roll decoding, the cut rule
    // and the pattern print are inherited, so their log lines may still name
    // SonyUSB_UPDR150Printer.
    fDisplayName = "Sony UP-DR200";
    SetTestImageFileName("sonyTestImage.jpg");
    fSupportsMultiBuffer = true;
    fReserveFlag = true;
}

short SonyUSB_UPDR200Printer::MatchPrinterDevice() {
    return MatchModel("UP-DR200", kType);
}

int SonyUSB_UPDR200Printer::SetCutModeIfAllowed(short cut) {
    SetErrorMessage(fOwner, "Inside SonyUSB_UPDR200Printer::SetCutModeIfAllowed...");
    SetErrorMessage(fOwner, FormatMessage("Inside SonyUSB_UPDR200Printer::SetCutModeIfAllowed => mode = [0x%02x]",
                                          unsigned(UInt16(cut))));
    cut = AllowedCut(cut, "Inside SonyUSB_UPDR200Printer::SetCutModeIfAllowed => mode FORCED to ZERO!!!");
    // A non-zero result is passed on and no cutter command is sent, so the caller must not assume
    // that the cut was set.
    if (const int waited = WaitUntilPrinterTakesCommands(); waited != 0)
        return waited;
    // A pause that is cut short also ends the call before the cutter command.
    if (!PauseTicks(6))
        return kStopped;
    return SetCutMode(cut);
}

// UP-CX1

SonyUSB_UPCX1Printer::SonyUSB_UPCX1Printer(std::string productName, USBDevice* device)
    : SonyUSBPrinter(std::move(productName), device) {
    fDisplayName = "Sony UP-CX1";
    SetTestImageFileName("UPCX1_4x8LS.jpg");
    fLogSizes = true;
    // These flags differ from the values set in the base constructor, and the UP-CR10L gets them
    // too, since it is built through this one.
    fSupportsMultiBuffer = false;
    fMaskingThrough = true;
    fReserveFlag = true;
    fSelectionCheck = true;
}

short SonyUSB_UPCX1Printer::MatchPrinterDevice() {
    return MatchModel("UP-CX1", kType);
}

short SonyUSB_UPCX1Printer::TranslateMediaCode(unsigned char mediaType) {
    // The numbering is not that of the UP-DR150: type 3 is 4x8 here and 4x6 there. Types 0, 5 and
    // anything past the table answer Unknown instead of falling back to 5x7.
    static constexpr short kCodes[] = {sony::kRoll_Unknown,  sony::kRoll_2L_Size, sony::kRoll_KG_Size,
                                       sony::kRoll_4x8_Size, sony::kRoll_L_Size,  sony::kRoll_Unknown};
    return mediaType < std::size(kCodes) ? kCodes[mediaType] : short(sony::kRoll_Unknown);
}

bool SonyUSB_UPCX1Printer::xupd_CheckRollPaperType(const UInt8* status, short* code, short log) {
    SetErrorMessage(fOwner, "Inside SonyUSB_UPCX1Printer::xupd_CheckRollPaperType");
    fRollMediaCode = sony::kRoll_Unknown;
    if (status == nullptr || code == nullptr)
        return false;
    static constexpr RollCode kRolls[] = {
        {16, sony::kRoll_L_Size}, {17, sony::kRoll_2L_Size}, {18, sony::kRoll_4x8_Size}, {20, sony::kRoll_KG_Size}};
    // A status byte of 0x90 gives 18, the 4x8 roll, which is the only one this model cuts.
    const UInt8 v = RollBits(status);
    return DecodeRoll(*this, v, kRolls, code, log, "\xA5\xA5\xA5\xA5\xA5 ");
}

int SonyUSB_UPCX1Printer::SetCutModeIfAllowed(short cut) {
    SetErrorMessage(fOwner, "SonyUSB_UPCX1Printer::SetCutModeIfAllowed");
    // The cut is dropped without a message, unlike in AllowedCut. The roll must have been decoded
    // beforehand here too, or the cut becomes 0.
    if (cut != 0 && fRollMediaCode != sony::kRoll_4x8_Size)
        cut = 0;
    return SetCutMode(cut);
}

void SonyUSB_UPCX1Printer::DoDebugTest() {
    // Fetched once, so the console and the owner's messages show the same text.
    const std::string info = GetPrinterInfo();
    cocoa::NSLog("This Printer's Info:\n" + info + "\n\n");
    SetErrorMessage(fOwner, info);
}

// UP-CR10L

SonyUSB_UPCR10LPrinter::SonyUSB_UPCR10LPrinter(std::string productName, USBDevice* device)
    : SonyUSB_UPCX1Printer(std::move(productName), device) {
    // Only the name differs from what the UP-CX1 constructor sets; roll table, media types and
    // cutter rule are inherited, and their log lines name SonyUSB_UPCX1Printer.
    fDisplayName = "Sony UP-CR10L SnapLab";
}

short SonyUSB_UPCR10LPrinter::MatchPrinterDevice() {
    return MatchModel("UP-CR10L", kType);
}

void SonyUSB_UPCR10LPrinter::DoDebugTest() {
    SonyUSB_UPCX1Printer::DoDebugTest();
}
