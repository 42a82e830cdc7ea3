// The GR700's job settings, conversion, ribbon measurement and information on the OP800 driver.
#include "printcenter/drivers/olmec/SonyGR700UsbPrinter.h"

#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/olmec/GR700Convert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using namespace olmec;

// Compared with the low byte of the job's finish in InitializePrinter; any other value there gives
// a glossy print.
constexpr UInt8 kMatteLamination = 3;

// Prints left on the ribbon by the take-up spool's diameter (tenths of a millimetre).
struct RibbonRow {
    // The exact key of the row, in tenths of a millimetre: 286 is 28.6 mm.
    short diameter;
    // Falls as the diameter grows, because used ribbon winds onto the take-up spool.
    short prints;
};
// Rows are matched by equality, with no interpolation: 286 gives 170, while 290 gives -1 from
// RibbonRemainsForDiameter. The rows from 589 on hold 0, which means an empty ribbon and not an
// unknown one.
constexpr RibbonRow kRibbonLeft[] = {
    {286, 170}, {295, 170}, {303, 170}, {311, 167}, {319, 163}, {327, 160}, {335, 156}, {344, 152}, {352, 149},
    {360, 145}, {368, 141}, {376, 137}, {385, 132}, {393, 128}, {401, 124}, {409, 119}, {417, 115}, {425, 111},
    {434, 105}, {442, 101}, {450, 96},  {458, 91},  {466, 86},  {475, 80},  {483, 75},  {491, 70},  {499, 65},
    {507, 59},  {515, 54},  {524, 48},  {532, 42},  {540, 36},  {548, 30},  {556, 25},  {565, 18},  {573, 12},
    {581, 5},   {589, 0},   {597, 0},   {605, 0},   {614, 0},   {622, 0},   {630, 0},   {638, 0},   {646, 0},
};

// The warning for an empty ribbon, by diameter; ready tells whether the printer may still take the job.
struct LowMediaRow {
    // Matched by equality against the measured diameter. Each diameter with 0 prints in
    // kRibbonLeft needs a row here, or CheckReadiness refuses the job instead of warning.
    short diameter;
    const char* text;
};
constexpr LowMediaRow kLowMedia[] = {
    {589, "Running Low on Media [589]!!!"},
    {597, "Running Low on Media [597]!!!"},
    {605, "Running Low on Media [605]!!!"},
    {614, "Running Low on Media [605]!!!"},
    {622, "Running Low on Media [605]!!!"},
    {630, "Running Low on Media - MUST RELOAD NEW Media [630] WARNING!!!"},
    {638, "Running Low on Media - MUST RELOAD NEW Media [638] FINAL WARNING!!!"},
    {646, "Running Low on Media - MUST RELOAD NEW Media [646] ABSOLUTE FINAL WARNING!!!"},
};

// Ten characters, which fill bytes 0 to 9 of the take-up answer; the comparison leaves out the
// terminating null.
constexpr char kTakeUpPrefix[] = "%MC0D!RBND";

// The caller's buffer must hold 512 bytes; a longer message is cut and still terminated. The
// message goes through "%s" because some contain a percent sign themselves, such as the one that
// quotes kTakeUpPrefix.
void PutText(char* text, const std::string& message) {
    std::snprintf(text, 512, "%s", message.c_str());
}

} // namespace

// The matte and sharpening values set here hold only until InitializePrinter runs with a job,
// which sets both again.
SonyGR700UsbPrinter::SonyGR700UsbPrinter(std::string name, USBDevice* device)
    : OlmecUsbPrinter(std::move(name), device) {
    // MatchPrinterDevice replaces this name once the device's name has matched.
    fDisplayName = "Sony-GR700";
    SetTestImageFileName("sample_2444x3644.jpg");
    fPrintWithMatte = false;
    fCutMode = 0;
    fSharpenLevel = 7;
}

// Commands

int SonyGR700UsbPrinter::GetTotalPhysicalPrintCount(unsigned char* buffer, unsigned long size) {
    // Zeroed first, so that bytes the printer does not fill read as 0.
    unsigned char answer[kTotalPrintCountAnswerLength] = {};
    CommandBlock block{kEscape, kOpTotalPrintCount, {0, 0, 0}, UInt8(sizeof answer), 0};
    unsigned long length = sizeof answer;
    const int result = ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&block), sizeof block, answer, length);
    // The copy is made whatever the result was, so a caller must check the result before using the
    // bytes. A null buffer or a size of 0 still sends the command but copies nothing.
    if (buffer != nullptr && size > 0)
        std::memcpy(buffer, answer, std::min<std::size_t>(size, sizeof answer));
    return result;
}

// Sends the request that GetTakeUpDiameter2 later reads the answer to; both parameters are
// ignored.
int SonyGR700UsbPrinter::GetTakeUpDiameter1(unsigned char*, unsigned long) {
    // The seven-byte command block and its data go out as one packet of 19 bytes. The 12 at index
    // 5 is the block's length byte and must equal the data size: 0xF3, 0x21, the four letters and
    // six zeros that the initialiser leaves implicit.
    unsigned char packet[sizeof(CommandBlock) + 12] = {
        kEscape, kOpTakeUpDiameter1, 0, 0, 0, 12, 0, 0xF3, 0x21, 'R', 'B', 'N', 'D'};
    // No answer is read in this step, hence the null buffer and the length of 0.
    unsigned long none = 0;
    return ProcessCommandAndGetData(packet, sizeof packet, nullptr, none);
}

int SonyGR700UsbPrinter::GetTakeUpDiameter2(unsigned char* buffer, unsigned long size) {
    unsigned char answer[kTakeUpAnswerLength] = {};
    // Unlike the print count command, this block carries 0 in its length byte; the 40 bytes
    // expected are given only through the length variable below.
    CommandBlock block{kEscape, kOpTakeUpDiameter2, {0, 0, 0}, 0, 0};
    unsigned long length = sizeof answer;
    const int result = ProcessCommandAndGetData(reinterpret_cast<unsigned char*>(&block), sizeof block, answer, length);
    // At most 40 bytes are copied; DoComputeRibbonRemains takes just the first 20, which cover the
    // prefix, the sign and the digits.
    if (buffer != nullptr && size > 0)
        std::memcpy(buffer, answer, std::min<std::size_t>(size, sizeof answer));
    return result;
}

short SonyGR700UsbPrinter::RibbonRemainsForDiameter(long diameter) {
    for (const RibbonRow& row : kRibbonLeft)
        if (row.diameter == diameter)
            return row.prints;
    // -1 keeps an unknown diameter apart from 0, an empty ribbon; CheckReadiness refuses the first
    // and may only warn about the second.
    return -1;
}

// Measures in two steps: request, pause, read. A result of 0 means only that the commands went
// through: an answer that cannot be interpreted also returns 0, with remaining at -1 and diameter
// untouched. Callers must therefore set diameter beforehand and test remaining as well as the
// result.
int SonyGR700UsbPrinter::DoComputeRibbonRemains(short& remaining, long& diameter, char* text) {
    SetErrorMessage(fOwner, "SonyGR700UsbPrinter::DoComputeRibbonRemains");
    PutText(text, "[SonyGR700UsbPrinter::DoComputeRibbonRemains]");
    // Set before the first command, so that every early return reports an unknown amount.
    remaining = -1;
    if (const int sent = GetTakeUpDiameter1(nullptr, 0); sent != 0) {
        SetErrorMessage(fOwner, "[Unable to GetTakeUpDiameter1]");
        PutText(text, "[Unable to GetTakeUpDiameter1]");
        return sent;
    }
    // The answer is read only after this pause; if the pause is broken off, the second command is
    // not sent.
    if (!PauseTicks(6))
        return kStopped;
    // Bytes 0 to 9 hold the prefix, byte 10 the sign and bytes 11 to 17 the diameter; the last two
    // are not used.
    unsigned char answer[20] = {};
    if (const int read = GetTakeUpDiameter2(answer, sizeof answer); read != 0)
        return read;
    // An answer with another prefix is not a measurement, so its digits are not read and remaining
    // stays -1.
    if (std::memcmp(answer, kTakeUpPrefix, 10) != 0) {
        SetErrorMessage(fOwner, " Returned Value Not Equal to [%MC0D!RBND] ");
        PutText(text, " Returned Value Not Equal to [%MC0D!RBND] ");
        return 0;
    }
    if (answer[10] != '+') {
        const std::string message = FormatMessage("Returned a Negative Value??? = [0x%x]", unsigned(answer[10]));
        SetErrorMessage(fOwner, message);
        PutText(text, message);
        return 0;
    }
    // Seven decimal characters, most significant first: "0000589" becomes 589, that is 58.9 mm.
    long value = 0;
    for (int i = 11; i <= 17; ++i)
        value = value * 10 + (long(answer[i]) - '0');
    // For 589 this is 0, for 581 it is 5, and for a value between two rows it is -1.
    const short count = RibbonRemainsForDiameter(value);
    PutText(text, FormatMessage("\rRibbon Left is Approximately = [%i] (TakeUp Diameter is: [%li]", int(count), value));
    remaining = count;
    diameter = value;
    return 0;
}

// Readiness

bool SonyGR700UsbPrinter::CheckReadiness() {
    // The ribbon is measured only after the OP800's own check has passed.
    if (!OlmecUsbPrinter::CheckReadiness())
        return false;
    // Without a job the ribbon is not measured, and the base check alone decides.
    if (fPrintInfo == nullptr)
        return true;
    short remaining = -1;
    long diameter = 0;
    char text[512] = {};
    // Covers a failed command and a pause that was broken off. An answer that was read but not
    // understood returns 0 and is caught by the test for a negative count below.
    if (DoComputeRibbonRemains(remaining, diameter, text) != 0) {
        SetErrorMessage(fOwner,
                        "SonyGR700UsbPrinter::CheckIfPrinterFreeAndReady => UNABLE to DoComputeRibbonRemains!!!");
        return false;
    }
    SetErrorMessage(fOwner, FormatMessage("SonyGR700UsbPrinter::CheckIfPrinterFreeAndReady => Ribbon Remain = [%i] "
                                          "TakeUpDiameter = [%li]",
                                          int(remaining), diameter));
    // The take-up answer was malformed or its diameter is not in kRibbonLeft. The job is refused,
    // and the reason is also left in fStatusText.
    if (remaining < 0) {
        SetErrorMessage(fOwner, "Could NOT Get Info on Ribbon Media OR Ribbon/Paper is Missing OR !!!");
        fStatusText = "Could NOT Get Info on Ribbon Media OR Ribbon/Paper is Missing OR !!!";
        return false;
    }
    // Any count above 0 passes; it is not compared with the number of prints the job asks for.
    if (remaining > 0)
        return true;
    // With 0 prints left, a listed diameter only logs its warning and the job still goes ahead,
    // even at 646.
    for (const LowMediaRow& row : kLowMedia)
        if (row.diameter == diameter) {
            SetErrorMessage(fOwner, row.text);
            return true;
        }
    // Reached when kRibbonLeft gives 0 for a diameter that kLowMedia lacks. The two tables now
    // list the same eight such diameters, so this applies only if one is changed without the
    // other.
    SetErrorMessage(fOwner, "Running Low on Media - MUST RELOAD NEW Media [???]!!!!!!!");
    fStatusText = "Running Low on Media - MUST RELOAD NEW Media [???]!!!!!!!";
    return false;
}

// The job

short SonyGR700UsbPrinter::InitializePrinter(tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\rOlmecUsbPrinter::InitializePrinter => Check if user selected glossy or matte");
    // A missing job or header is only logged here; the base method at the end is called in either
    // case.
    if (fPrintInfo == nullptr)
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => GetPrintJobInfoPtr = NIL");
    if (header == nullptr)
        SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => printInfoPtr = NIL");
    if (fPrintInfo != nullptr) {
        const tPrintInfoStruct& job = *fPrintInfo;
        // Cleared for each job, so that a glossy job does not inherit matte from the one before
        // it.
        fPrintWithMatte = false;
        // Only the low byte counts: a finish of 0x0103 gives 3 and so selects matte.
        const int item = UInt16(job.media.finish) & 0xFF;
        SetErrorMessage(fOwner, FormatMessage("OlmecUsbPrinter::InitializePrinter => User Selected PullDown Index = "
                                              "[%i]",
                                              item));
        if (item == kMatteLamination) {
            fPrintWithMatte = true;
            SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set Lamination to MATTE Print");
        } else {
            SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set Lamination to MATTE to False = "
                                    "Glossy Print");
        }
        SetCutModeFromJob(job);
        // Every job starts from no sharpening: a job without colour settings never inherits the level of the
        // job before it.
        fSharpenLevel = 0;
        if (job.useColorSettings != 0) {
            static constexpr struct {
                short level;
                const char* text;
            } kLevels[] = {{0, "NONE"}, {6, "Low"}, {7, "Medium"}, {8, "High"}};
            // The low 16 bits index kLevels: 1 gives level 6, 2 gives 7 and 3 gives 8. A value of
            // -1 becomes 65535, falls outside the table and leaves the level at 0.
            const SInt32 choice = job.colorAdjustInfo.slots[5].value & 0xFFFF;
            if (choice >= 0 && choice <= 3) {
                fSharpenLevel = kLevels[choice].level;
                SetErrorMessage(fOwner, std::string("OlmecUsbPrinter::InitializePrinter => User Set Sharpen = ") +
                                            kLevels[choice].text);
            } else {
                SetErrorMessage(fOwner, "OlmecUsbPrinter::InitializePrinter => User Set Sharpen = UNKNOWN = NONE");
            }
        }
        SetErrorMessage(fOwner, fPrintWithMatte ? "\rOlmecUsbPrinter::InitializePrinter => fPrintWithMatte = TRUE"
                                                : "\rOlmecUsbPrinter::InitializePrinter => fPrintWithMatte = FALSE = "
                                                  "GLOSSY PRINT");
    }
    // Called last, when the finish, cut mode and sharpening of this job are already set.
    return OlmecUsbPrinter::InitializePrinter(header);
}

short SonyGR700UsbPrinter::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    // Both are emptied before the first check, so that a job that fails at any later step leaves
    // no planes of an earlier page behind.
    fPlanes.clear();
    fMattePlane.clear();
    if (info == nullptr)
        return kNoHeader;
    if (image == nullptr)
        return kNoImage;
    // Sharpening comes first and works on the page itself, before it is placed on the canvas.
    if (TestCoreImageUnsharpMask(owner, image, info, SInt8(fSharpenLevel)) != 0) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => the page could not be "
                                "sharpened");
        return kPageNotPrepared;
    }
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Begin to Apply SmearFilter");
    // The conversion works on the whole canvas, which the image data header announces: the page is placed on it.
    std::vector<unsigned char> canvas = PageOnCanvas(image, *info);
    // The samples in one plane: a 2444 by 3044 canvas has 7,439,536, so the four planes below take
    // 29,758,144 bytes.
    const std::size_t n = std::size_t(fCanvasWidth) * fCanvasHeight;
    std::vector<unsigned char> converted;
    try {
        // Room for four planes is taken for glossy prints too. If the allocation fails, the canvas
        // is emptied, so that the single test below covers both this and a canvas that could not
        // be made.
        if (!canvas.empty())
            converted.resize(4 * n);
    } catch (const std::bad_alloc&) {
        canvas.clear();
    }
    if (canvas.empty()) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Unable to Malloc for "
                                "myFilteredData ");
        return -301;
    }
    SetErrorMessage(fOwner, fPrintWithMatte ? "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Preparing to call "
                                              "GR700_Convert() with doMatte = 1 [MATTE]"
                                            : "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Preparing to call "
                                              "GR700_Convert() with doMatte = 0 [GLOSSY]");
    myTimer timer;
    timer.fOwner = fOwner;
    const int result =
        GR700_Convert(canvas.data(), converted.data(), fCanvasWidth, fCanvasHeight, fPrintWithMatte ? 1 : 0);
    timer.showTotalElapsedTime("\r>>>> total time to Perform GR700_Convert() ");
    // The canvas is no longer needed. Clearing alone would keep its memory, so shrink_to_fit asks
    // for its release before the matte plane is copied.
    canvas.clear();
    canvas.shrink_to_fit();
    if (result != 0) {
        // Nothing is sent of a page that was not converted.
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => GR700_Convert() FAILED!!!");
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => END of Apply SmearFilter");
        return short(result);
    }
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => GR700_Convert() SUCCEEDED!!!");
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Copy YMC Data Back to SrcBuffer");
    if (fPrintWithMatte) {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Saving OP Matte Planar Data!!");
        // The converted buffer holds the three colour planes in its first 3 * n samples and the
        // matte plane in the last n. This copy must come before the resize below, which cuts that
        // plane off.
        fMattePlane.assign(converted.begin() + long(3 * n), converted.end());
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => Saving OP Matte Planar Data "
                                "DONE!!");
    } else {
        SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => NO NEED TO SAVE MATTE Planar "
                                "Data - doMatte is false!!");
    }
    converted.resize(3 * n);
    fPlanes = std::move(converted);
    // Kept with the planes because TransferDataInOneShot takes the matte plane's dimensions from
    // them.
    fPlanesWidth = fCanvasWidth;
    fPlanesHeight = fCanvasHeight;
    SetErrorMessage(fOwner, "OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => END of Apply SmearFilter");
    return 0;
}

short SonyGR700UsbPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    std::vector<unsigned char> matte;
    if (fPrintWithMatte) {
        SetErrorMessage(fOwner, "SonyGR700UsbPrinter::TransferDataInOneShot -> Preparing OP Planar Data");
        if (fMattePlane.empty()) {
            SetErrorMessage(fOwner, "SonyGR700UsbPrinter::TransferDataInOneShot -> ERROR: FORCING MATTE DATA to be ALL "
                                    "Zero!!!!");
            // A matte job without a saved plane still sends a fourth one, of the same size and
            // filled with zeros.
            matte.assign(std::size_t(fPlanesWidth) * fPlanesHeight, 0);
        } else {
            matte = std::move(fMattePlane);
        }
    }
    // Emptied before anything is sent, so that no matte plane is left for the next job even if a
    // transfer fails. The clear is needed after the move too, since a moved-from vector has no
    // guaranteed content.
    fMattePlane.clear();
    const short colour = OlmecUsbPrinter::TransferDataInOneShot(plane);
    short matteResult = 0;
    // The matte plane follows the colour planes and is left out only when the job was stopped;
    // after another colour error it is still sent.
    if (fPrintWithMatte && colour != kStopped) {
        SetErrorMessage(fOwner, "SonyGR700UsbPrinter::TransferDataInOneShot -> TransferOnePlaneOfData for OP Plane");
        onePlaneStruct mattePlane{matte.data(),      short(fPlanesWidth), short(fPlanesHeight), long(matte.size()), 0,
                                  long(matte.size())};
        matteResult = TransferOnePlaneOfData(&mattePlane);
    }
    // An error on the matte plane hides one from the colour planes; the colour result is returned
    // only when the matte result is 0.
    return matteResult != 0 ? matteResult : colour;
}

int SonyGR700UsbPrinter::PrintModeSelect(unsigned short width, unsigned short height) {
    return OlmecUsbPrinter::PrintModeSelect(width, height);
}

int SonyGR700UsbPrinter::CheckForPrinterErrors_commStatus(unsigned char status) {
    if (const int code = OlmecUsbPrinter::CheckForPrinterErrors_commStatus(status); code != 0)
        return code;
    // Asked only when the OP800's check returned 0. The first match in table order wins: with bits
    // 4 and 3 both set, the result is 22.
    for (const CommEntry& entry : kGR700CommBits)
        if ((status & (1u << entry.bit)) != 0) {
            SetErrorMessage(fOwner,
                            FormatMessage("SonyGR700UsbPrinter::CheckForPrinterErrors_commStatus ==> %s", entry.name));
            return entry.code;
        }
    return 0;
}

short SonyGR700UsbPrinter::GetCurrentCanvasSize(unsigned char ribbonType, unsigned short& width,
                                                unsigned short& height) {
    // The 8x10 canvas is set before the switch, so every ribbon type yields a usable size, even
    // those that return an error code.
    width = kCanvasWidth;
    height = kCanvasHeight8x10;
    const char* name = "";
    short result = 0;
    switch (ribbonType) {
    case 0:
        name = "NO Ribbon Info - Default Used!!!";
        result = 31;
        break;
    case 1:
        name = "Reserved!!! Should NOT be here!!!";
        result = 31;
        break;
    case 2:
        name = "8x10";
        break;
    case 3:
        // The 8x12 ribbon prints an 8x10 page on its 8x10 canvas.
        if (fPrintInfo != nullptr && fPrintInfo->height > kCanvasHeight8x10 && fPrintInfo->height <= kCanvasHeight8x12)
            height = kCanvasHeight8x12;
        break;
    case 4:
        name = "8x10 - Sony";
        break;
    default:
        break;
    }
    SetErrorMessage(fOwner,
                    FormatMessage("GetCurrentCanvasSize Found: %s\r RibbonWidth = [%04i]\rRibbonHeight = [%04i]", name,
                                  int(width), int(height)));
    // 31 for types 0 and 1, otherwise 0, also for a type the switch does not list.
    return result;
}

// Matching and information

short SonyGR700UsbPrinter::MatchPrinterDevice() {
    // A device whose name begins otherwise gets type 0 and keeps the display name it had.
    if (!NameBegins(fPrinterName, "SONY USB Printer"))
        return SetMatchedType(0, false);
    fDisplayName = "Sony GR-700";
    SetMatchedType(kGR700Type, false);
    SetSupportsFirmwareOption(false);
    return kGR700Type;
}

std::string SonyGR700UsbPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "SonyGR700UsbPrinter::GetPrinterInfo");
    unsigned char inquiry[kInquiryAnswerLength] = {};
    std::string version = "Reading Inquiry Failed...";
    // The version is the last five bytes, 20 to 24, of the 25-byte answer. Each part of the text
    // has its own fallback, so one failed command does not lose the others.
    if (Inquiry(inquiry, sizeof inquiry) == 0)
        version.assign(reinterpret_cast<char*>(inquiry + 20), 5);
    unsigned char count[kTotalPrintCountAnswerLength] = {};
    std::string countText = "[Unable to Get Total Print Count - GetTotalPhysicalPrintCount Failed]";
    if (GetTotalPhysicalPrintCount(count, sizeof count) == 0) {
        // Bytes 4 to 7 are taken as the count only if byte 0 is 2 and byte 3 is 4; any other
        // answer is shown as 0.
        const unsigned long total = count[0] == 2 && count[3] == 4 ? GetUInt32(count + 4) : 0;
        countText = FormatMessage("[%04lu] = [0x%04lx]", total, total);
    }
    std::string ribbonText = "[Media Missing???]";
    // The spool is measured only when the printer reports no error; otherwise the media text above
    // stands.
    if (CheckForPrinterErrors() == 0) {
        short remaining = -1;
        long diameter = 0;
        char text[512] = {};
        // A result of 0 can still come with -1 prints and a diameter of 0, and these are then
        // shown as they are.
        if (DoComputeRibbonRemains(remaining, diameter, text) == 0)
            ribbonText = FormatMessage("[%i] (TakeUp Diameter is: %li mm*10)", int(remaining), diameter);
        else
            ribbonText = text;
    }
    return "Vendor : [Sony]\rModel  : [GR700]\rVersion: [" + version + "]\r\rTotal Print Count: " + countText +
           "\rTotal Ribbon Left is APPROXIMATELY : " + ribbonText;
}
