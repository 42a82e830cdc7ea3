// The Shinko-protocol models: matching, media tables and sharpening.
#include "printcenter/drivers/shinko/ShinkoModelPrinters.h"

#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/shinko/ShinkoTestImage.h"

#include <cstring>
#include <new>

// CHC-S1245

Shinko1245Printer::Shinko1245Printer(std::string name, USBDevice* device) : ShinkoUsbPrinter(std::move(name), device) {
    SetErrorMessage(fOwner, "Shinko1245Printer::Shinko1245Printer");
    fDisplayName = "Shinko 1245";
    // PrintHeader reads this flag and passes the copy count through PackedBcd before writing it to
    // the header.
    fCopiesInPackedBcd = true;
}

short Shinko1245Printer::MatchPrinterDevice() {
    const bool match = NameBegins(fPrinterName, "CHC-S1245       ") || NameBegins(fPrinterName, "CHC-S1245");
    // Type 0 is what a name that does not match leaves behind.
    return SetMatchedType(match ? kShinko1245Type : 0, true);
}

short Shinko1245Printer::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "Shinko1245Printer::ApplyCoreImageAlgorithms");
    return short(TestCoreImageAlgorithm2(owner, image, info));
}

// Runs inside CheckMediaForJob, which compares neededSizeCode with the code of the loaded medium
// and then uses fHPix and fVPix for the page fit. The size reported by the printer stands only
// when there is no job; with a job, the canvas's media type replaces it below.
void Shinko1245Printer::FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) {
    SetErrorMessage(fOwner, "Shinko1245Printer::FillInMediaInfo");
    fHPix = GetUInt16(media.width);
    fVPix = GetUInt16(media.height);
    if (fPrintInfo == nullptr)
        return;
    const int type = fPrintInfo->media.mediaType;
    SetErrorMessage(fOwner, FormatMessage("\xA5 Found checkMediaPref.mediaType value of [%i] \xA5", type));
    // Every media type of this model needs size code 16; the type only chooses the combination and
    // the length. Any other loaded medium is therefore turned down by CheckMediaForJob.
    neededSizeCode = 16;
    struct Row {
        int type;
        UInt8 combo;
        UInt16 vPix; // 0: by the combination
    };
    // The 8x12 papers (types 9 to 11) have sizes of their own.
    constexpr Row kRows[] = {{2, 0, 0}, {3, 1, 0}, {4, 2, 0},    {5, 3, 0},     {6, 4, 0},
                             {7, 5, 0}, {8, 6, 0}, {9, 0, 3636}, {10, 7, 3672}, {11, 8, 3707}};
    // Type 4, for example, gives combination 2 and, through the length table, 2446 by 2468 pixels.
    // Type 10 gives combination 7 and takes its 3672 straight from the row.
    for (const Row& row : kRows) {
        if (row.type != type)
            continue;
        fComboMode = row.combo;
        // These lengths have to come from the row: the length table ends at combination 6, so 7
        // and 8 would fall back to 3036, and type 9 shares combination 0 with type 2.
        if (row.vPix != 0) {
            SetErrorMessage(fOwner, "Shinko1245Printer::FillInMediaInfo - found the new 8x12 paper size");
            fHPix = 2446;
            fVPix = row.vPix;
        } else {
            GetPixelSizeFromMediaAndComboCodes(16, fComboMode);
        }
        return;
    }
    // An unknown type does not stop the job. It is logged and then handled like type 2:
    // combination 0, 2446 by 3036 pixels.
    SetErrorMessage(fOwner,
                    FormatMessage("\r\xA5\xA5\xA5 BAD checkMediaPref.mediaType value of [%i] \xA5\xA5\xA5\r", type));
    fComboMode = 0;
    GetPixelSizeFromMediaAndComboCodes(16, fComboMode);
}

void Shinko1245Printer::GetPixelSizeFromMediaAndComboCodes(unsigned char, unsigned char combo) {
    SetErrorMessage(fOwner, "Shinko1245Printer::GetPixelSizeFromMediaAndComboCodes");
    // Indexed by the combination code, so the order of the entries matters.
    constexpr UInt16 kLengths[] = {3036, 3070, 2468, 3070, 1530, 1229, 1831};
    fHPix = 2446;
    // The bounds check keeps a code of 7 or more from reading past the table; such a code gets the
    // length of combination 0.
    fVPix = combo < std::size(kLengths) ? kLengths[combo] : 3036;
}

// CHC-S9045

Shinko9045Printer::Shinko9045Printer(std::string name, USBDevice* device) : ShinkoUsbPrinter(std::move(name), device) {
    SetErrorMessage(fOwner, "Shinko9045Printer::Shinko9045Printer");
    fDisplayName = "Shinko 9045";
    // Without the lead byte, ShortCommand starts its packets directly with the escape sequence.
    fPadWithHeaderByte = false;
}

short Shinko9045Printer::MatchPrinterDevice() {
    const bool match = NameBegins(fPrinterName, "CHC-S9045   ") || NameBegins(fPrinterName, "CHC-S9045");
    return SetMatchedType(match ? kShinko9045Type : 0, true);
}

std::string Shinko9045Printer::GetPrinterInfo() {
    SetErrorMessage(fOwner, "Shinko9045Printer::GetPrinterInfo");
    return "Vendor : [Shinko]\rModel  : [CHC-S9045]\rVersion: [???]";
}

short Shinko9045Printer::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "Shinko9045Printer::ApplyCoreImageAlgorithms");
    return short(TestCoreImageAlgorithm2(owner, image, info));
}

void Shinko9045Printer::SendTestImage() {
    SetErrorMessage(fOwner, "Shinko9045Printer::SendTestImage");
    ShinkoMedia media{};
    GetShinkoMediaInfo(media);
    // A media answer that leaves the size code at 0 still gives a usable picture size, the default
    // of 1844 by 1240.
    GetPixelSizeFromMediaAndComboCodes(media.sizeCode, 3);
    SetErrorMessage(fOwner, FormatMessage("\rCreating Dummy Data Buffer\rMedia Code = %i\rCombo Print = %i\rhPix = "
                                          "%i\rvPix = %i\r",
                                          int(media.sizeCode), 3, int(fHPix), int(fVPix)));
    // The nothrow form returns null instead of throwing, which is what makes the check below work.
    // The default size needs 1844 * 1240 * 3 = 6859680 bytes for the ramp.
    unsigned char* buffer = new (std::nothrow) unsigned char[std::size_t(fHPix) * fVPix * 3 + 1];
    if (buffer == nullptr) {
        SetErrorMessage(fOwner, "ShinkoUsbPrinter::ShinkoUsbPrinter => Unable to create data");
        return;
    }
    FillShinkoGreyRamp(buffer, fHPix, fVPix);
    // This record is zeroed here and not read from the printer, so its answer code of 0 can only
    // classify as not ready.
    ShinkoStatus cleared{};
    CheckShinkoStatus(cleared);
    delete[] buffer;
}

void Shinko9045Printer::FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) {
    SetErrorMessage(fOwner, "Shinko9045Printer::FillInMediaInfo");
    fHPix = GetUInt16(media.width);
    fVPix = GetUInt16(media.height);
    if (fPrintInfo == nullptr)
        return;
    // Types 5 and 6 need the same medium and differ only in the combination that goes into the
    // print header. An unlisted type asks for size code 3, which is 1548 by 2140 pixels.
    switch (fPrintInfo->media.mediaType) {
    case 3:
        neededSizeCode = 1;
        fComboMode = 0;
        break;
    case 4:
        neededSizeCode = 5;
        fComboMode = 0;
        break;
    case 5:
        neededSizeCode = 0;
        fComboMode = 0;
        break;
    case 6:
        neededSizeCode = 0;
        fComboMode = 3;
        break;
    default:
        neededSizeCode = 3;
        fComboMode = 0;
        break;
    }
    GetPixelSizeFromMediaAndComboCodes(neededSizeCode, fComboMode);
}

// The combination is ignored here: on this model the pixel size depends on the size code alone, so
// media types 5 and 6 both end at 1844 by 1240.
void Shinko9045Printer::GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char) {
    SetErrorMessage(fOwner, "Shinko9045Printer::GetPixelSizeFromMediaAndComboCodes");
    switch (sizeCode) {
    case 1:
        fHPix = 1548;
        fVPix = 1088;
        break;
    case 3:
        fHPix = 1548;
        fVPix = 2140;
        break;
    case 5:
        fHPix = 1844;
        fVPix = 2740;
        break;
    // Size code 0, which FillInMediaInfo asks for with types 5 and 6, is served by this branch.
    default:
        fHPix = 1844;
        fVPix = 1240;
        break;
    }
}

// Kodak Photo Printer 6800/6850

Kodak6800PrinterNew::Kodak6800PrinterNew(std::string name, USBDevice* device)
    : ShinkoUsbPrinter(std::move(name), device) {
    SetErrorMessage(fOwner, "Kodak6800PrinterNew::Kodak6800PrinterNew");
    fDisplayName = "Kodak 6800";
    fCopiesInPackedBcd = true;
    fPadWithHeaderByte = false;
}

// Besides the type, a match sets the packet padding and the length of the media answer.
// ShortCommand and GetShinkoMediaInfo read these, so matching has to come before the first command
// to the unit.
short Kodak6800PrinterNew::MatchPrinterDevice() {
    SetErrorMessage(fOwner, "Kodak6800PrinterNew::MatchPrinterDevice");
    struct Model {
        const char* name;
        const char* display;
        unsigned long mediaAnswer;
    };
    constexpr Model kModels[] = {{"Photo Printer 6800", "Kodak 6800", 58}, {"Photo Printer 6850", "Kodak 6850", 98}};
    for (const Model& model : kModels) {
        if (!NameBegins(fPrinterName, model.name))
            continue;
        fDisplayName = model.display;
        fPadWithHeaderByte = true;
        // The two models differ in how many bytes GetShinkoMediaInfo asks for; it further limits
        // this to the size of its own record.
        fMediaInfoRespLen = model.mediaAnswer;
        SetErrorMessage(fOwner, "Kodak6800PrinterNew::MatchPrinterDevice -> fPadWithHeaderByte = true");
        return SetMatchedType(kType, true);
    }
    return SetMatchedType(0, true);
}

std::string Kodak6800PrinterNew::GetPrinterInfo() {
    SetErrorMessage(fOwner, "Kodak6800PrinterNew::GetPrinterInfo");
    // The base's text is dropped; both models report the fixed text below.
    ShinkoUsbPrinter::GetPrinterInfo(); // the probe only
    return "Vendor : [Shinko???]\rModel  : [Photo Printer 6800???]\rVersion: [???]";
}

short Kodak6800PrinterNew::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "Kodak6800PrinterNew::ApplyCoreImageAlgorithms");
    return short(TestCoreImageAlgorithm2(owner, image, info));
}

void Kodak6800PrinterNew::FillInMediaInfo(ShinkoMedia& media, unsigned char& neededSizeCode) {
    fHPix = GetUInt16(media.width);
    fVPix = GetUInt16(media.height);
    if (fPrintInfo == nullptr)
        return;
    struct Row {
        int type;
        UInt8 size, combo;
    };
    // Type 3 leads to size 6 with combination 2, so 1844 by 2490 pixels; type 4 uses the same
    // medium with combination 1, so 1844 by 1240.
    constexpr Row kRows[] = {{3, 6, 2}, {4, 6, 1}, {5, 7, 0}, {6, 0, 0}, {7, 1, 0}};
    // Set before the search because a type without a row changes nothing: it keeps size 6 and
    // combination 0, which means 1844 by 2434.
    neededSizeCode = 6;
    fComboMode = 0;
    for (const Row& row : kRows)
        if (row.type == fPrintInfo->media.mediaType) {
            neededSizeCode = row.size;
            fComboMode = row.combo;
        }
    GetPixelSizeFromMediaAndComboCodes(neededSizeCode, fComboMode);
}

// The combination matters for size code 6 only; for the other codes it is ignored.
void Kodak6800PrinterNew::GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo) {
    switch (sizeCode) {
    case 1:
        fHPix = 1548;
        fVPix = 1088;
        break;
    case 3:
    case 7:
        fHPix = 1548;
        fVPix = 2140;
        break;
    case 6:
        fHPix = 1844;
        fVPix = combo == 1 ? 1240 : combo == 2 ? 2490 : 2434;
        break;
    default:
        fHPix = 1844;
        fVPix = 1240;
        break;
    }
}
