// The Pictrography job: the loaded paper width, the paper size code the image fits on (possibly turned), the pages
// read, the frame memory cleared, the frame configured and the image sent in bands of 20 lines.
#include "printcenter/drivers/fuji/FujiScsiPrinter2.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/SCSIDevice.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Prepares a two-model Fuji SCSI printer for one RGB job and then streams the image to it.
// InitializePrinter must succeed first: it turns the loaded paper width into a paper code, tries
// sizes until the image fits, and leaves the resolution code, paper dimensions and orientation in
// members. SendJobToPrinter relies on those members to decide whether to turn the image and where
// to centre it, then sends it band by band. Paper dimensions come from the printer's own mode
// page, read back after each size selection, while the tables here hold only codes.
struct PaperRow {
    short model;
    unsigned char widthCode;
    char paperCode;
    const char* name;
};
// The key is model and width code together, and the paper code need not equal the width code:
// model 21 with width code 4 gives paper code 6, which SizeCodes4000 expands to sizes 13 and 14.
constexpr PaperRow kPaperRows[] = {
    {21, 1, 1, "1"}, {21, 2, 2, "2"},  {21, 3, 3, "3"},  {21, 4, 6, "4"},
    {21, 5, 5, "5"}, {23, 6, 10, "6"}, {23, 7, 11, "7"}, {23, 8, 12, "8"},
};

// The paper size codes a 4000 tries for a paper code, smallest first.
std::vector<short> SizeCodes4000(char paperCode) {
    // An empty list is the signal for an unknown paper code. Code 0, which InitializePrinter
    // passes when it could not identify the width, ends up there too.
    switch (paperCode) {
    case 1:
        return {1, 2, 3};
    case 2:
        return {4, 5, 6};
    case 3:
        return {8, 9, 10};
    case 6:
        return {13, 14};
    case 5:
        return {15, 16, 17};
    default:
        return {};
    }
}

short Get16(const unsigned char* p) {
    // The high byte comes first, so bytes 0x0B 0xB8 give 3000.
    return static_cast<short>((p[0] << 8) | p[1]);
}

} // namespace

// Any poll result other than Ready becomes false, which the callers report as a failed setup or as
// -5.
bool FujiScsiPrinter2::WaitUntilReady() {
    // Each question is a vendor command and a page read; between two the printer gets a pause of its own.
    return PollUntil([this] { return CheckIfPrinterFreeAndReady(); }, DeviceTimeOut(), 0.5) == WaitResult::Ready;
}

// Initialisation

short FujiScsiPrinter2::InitializePrinter(tPrintInfoStruct* header) {
    // Returns 0 when ready, -1 without a header or device, -2 when the width query fails, -3 when
    // no paper size fits, or else the nonzero result of reading the mode pages.
    Log("\r\rFujiScsiPrinter2::InitializePrinter");
    if (header == nullptr)
        return -1;
    Log(FormatMessage("  Job Size Width  = [%04i]", int(header->width)));
    Log(FormatMessage("  Job Size Height = [%04i]", int(header->height)));
    Log(FormatMessage("  Job Resolution = [%i]", int(header->resolution)));
    fFujiColorAdjustInfo = header->fujiColorAdjustInfo;
    // The size loops test this rectangle against the paper, so it has to be set before
    // GetFujiPaperSizeLoop runs.
    fImageRect = {0, 0, float(header->width), float(header->height)};
    const int r = header->resolution;
    // Each step is an upper bound, and the model then raises codes it is not given. At 300 the
    // code is 4, which model 23 keeps and model 21 turns into 5; at 150 the code is 2, which model
    // 23 turns into 3.
    short code = r <= 133 ? 1 : r <= 200 ? 2 : r <= 267 ? 3 : r <= 320 ? 4 : 5;
    if (fModelCode == 21 && code == 4)
        code = 5;
    if (fModelCode == 23 && (code == 1 || code == 2))
        code = 3;
    // Must be stored before the paper search, because every size selection writes it into mode
    // page 0x20 beside the size code.
    fResolutionCode = code;
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    if (GetInformation(9, 1, 0) != 0) {
        device->RequestSense(26);
        CheckForScsiErrors(1);
        return -2;
    }
    // Stays 0 if the answer is for another page or the width is not in the table. No size list
    // matches 0, so the search then alerts and the job ends with -3.
    char paperCode = 0;
    if (device->fDataBuffer[0] != 9) {
        Log(FormatMessage("Expecting Page Code = [%i]\rBut Found Page Code = [%i]!", 9, int(device->fDataBuffer[0])));
    } else {
        const unsigned char widthCode = device->fDataBuffer[5];
        const PaperRow* found = nullptr;
        for (const PaperRow& row : kPaperRows)
            if (row.model == fModelCode && row.widthCode == widthCode)
                found = &row;
        if (found == nullptr) {
            Log(FormatMessage("Unknown PaperWidthCode is: [%i]!!!", int(widthCode)));
        } else {
            paperCode = found->paperCode;
            Log(FormatMessage("Found paperWidthCode to be: %s", found->name));
        }
    }
    if (!GetFujiPaperSizeLoop(paperCode)) {
        Log(std::string(1, kBulletByte) + "   Image Does NOT Fit On Paper!");
        return -3;
    }
    // Uses the dimensions left by the last size selected, so it must follow the search. Paper of
    // 3000 by 4000 gives 2, as does square paper; 4000 by 3000 gives 1.
    fOrientation = fPaperWidth <= fPaperHeight ? 2 : 1;
    const short pages = ReadFujiModeSense();
    if (pages != 0)
        return pages;
    if (fModelCode == 23)
        FrameMemoryClearCommand(255, 255, 255);
    else
        FrameMemoryClearCommand(1);
    return 0;
}

// Paper

bool FujiScsiPrinter2::GetFujiPaperSizeLoop(char paperCode) {
    Log("FujiScsiPrinter2::GetFujiPaperSizeLoop");
    if (fModelCode == 21)
        return GetFujiPaperSize4000Loop(paperCode);
    if (fModelCode == 23)
        return GetFujiPaperSize3500Loop(paperCode);
    Log("FujiScsiPrinter2::GetFujiPaperSizeLoop == ??? Unknown Printer???");
    return false;
}

bool FujiScsiPrinter2::GetFujiPaperSize4000Loop(char paperCode) {
    bool rotate = false;
    bool fits = false;
    const std::vector<short> codes = SizeCodes4000(paperCode);
    if (codes.empty()) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT from FujiScsiPrinter2::GetFujiPaperSize4000Loop", "Unknown Paper Code!");
    } else {
        // Tries all sizes but the last and stops at the first fit; the last is tried separately
        // below, so no size is selected twice. For paper code 2 the order is 4, 5, then 6. A
        // selection that fails counts as not fitting and the search moves on.
        for (std::size_t i = 0; i + 1 < codes.size() && !fits; ++i)
            fits = GetFujiPaperSize4000ByPaperSizeCode(codes[i]) == 0 && CheckIfImageFitsOnPaper(fImageRect, rotate);
        if (!fits)
            fits =
                GetFujiPaperSize4000ByPaperSizeCode(codes.back()) == 0 && CheckIfImageFitsOnPaper(fImageRect, rotate);
    }
    if (rotate)
        Log("need to rotate");
    Log(fits ? "does fit" : "does NOT fit");
    return fits;
}

bool FujiScsiPrinter2::GetFujiPaperSize3500Loop(char paperCode) {
    Log("FujiScsiPrinter2::GetFujiPaperSize3500Loop");
    bool rotate = false;
    bool fits = false;
    // A half code of 0 marks an unknown paper code. Codes 10 and 11 share sizes 1 and 2, while 12
    // uses 3 and 4.
    short half = 0, full = 0;
    if (paperCode == 10 || paperCode == 11) {
        half = 1;
        full = 2;
    } else if (paperCode == 12) {
        half = 3;
        full = 4;
    }
    if (half == 0) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT from FujiScsiPrinter2::GetFujiPaperSize3500Loop",
                               FormatMessage("Unknown Paper Code = [%i]!", int(paperCode)));
        Log(FormatMessage("FujiScsiPrinter2::GetFujiPaperSize3500Loop -> Passed Unknown PaperCode = [%i]",
                          int(paperCode)));
    } else {
        Log("  Checking to see image fits on HALF size paper");
        fits = GetFujiPaperSize4000ByPaperSizeCode(half) == 0 && CheckIfImageFitsOnPaper(fImageRect, rotate);
        if (!fits) {
            Log("  Checking to see image fits on FULL size paper");
            // Selection and fit are kept apart here so that the log can tell a printer error from
            // an image that is too large.
            const short selected = GetFujiPaperSize4000ByPaperSizeCode(full);
            if (selected != 0)
                Log(FormatMessage("  GetFujiPaperSize4000ByPaperSizeCode returned error code = [%i]", int(selected)));
            else
                fits = CheckIfImageFitsOnPaper(fImageRect, rotate);
        }
    }
    if (rotate)
        Log("need to rotate");
    Log(fits ? "does fit" : "does NOT fit");
    return fits;
}

short FujiScsiPrinter2::GetFujiPaperSize4000ByPaperSizeCode(short paperSizeCode) {
    Log("FujiScsiPrinter2::GetFujiPaperSize4000ByPaperSizeCode");
    // The page is read, changed in two bytes, sent and read again. Starting from the printer's
    // current page keeps its other settings as they were.
    short result = ReadFujiModeSense(0x20);
    if (result == 0) {
        // Points into fModeData itself, so the two edits below change the member and not a local
        // copy.
        unsigned char* page = fModeData.header.data();
        std::memcpy(page, SensePage(0x20), fModeData.header.size());
        page[7] = static_cast<unsigned char>(fResolutionCode & 0xFF);
        page[8] = static_cast<unsigned char>(paperSizeCode & 0xFF);
        ClearUnitAttention();
        result = SendModePage(0x20);
        if (result == 0)
            result = ReadFujiModeSense(0x20);
        if (result == 0) {
            // Width and height are taken only after the second read succeeds, from bytes 9 to 10
            // and 11 to 12. On any error the members keep their earlier values, and the log lines
            // below then show those.
            fPaperWidth = Get16(SensePage(0x20) + 9);
            fPaperHeight = Get16(SensePage(0x20) + 11);
        }
    }
    if (result != 0)
        Log(FormatMessage("  Status Returned Error  = [%i]", int(result)));
    Log(FormatMessage("  Printer Size Width  = [%04i]", int(fPaperWidth)));
    Log(FormatMessage("  Printer Size Height = [%04i]", int(fPaperHeight)));
    return result;
}

bool FujiScsiPrinter2::CheckIfImageFitsOnPaper(FujiRect rect, bool& rotate) {
    Log("FujiScsiPrinter2::CheckIfImageFitsOnPaper");
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones. The caller's rotate flag is left untouched in this case.
    if (!(rect.width > 0) || !(rect.height > 0)) {
        Log("NSIsEmptyRect ( srcNSRect) is EMPTY!!");
        return false;
    }
    rotate = false;
    if (rect.width <= fPaperWidth && rect.height <= fPaperHeight)
        return true;
    // Set before the turned test, so it stays true even if the image fits neither way; only the
    // return value tells whether it fits. An image of 4000 by 3000 on paper of 3000 by 4000
    // returns true with rotate set.
    rotate = true;
    return rect.width <= fPaperHeight && rect.height <= fPaperWidth;
}

// Printing

short FujiScsiPrinter2::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    Log("FujiScsiPrinter2::SendJobToPrinter");
    if (GetSCSIDevice() == nullptr || header == nullptr)
        return -1;
    const long width = std::max<short>(header->width, 0);
    const long height = std::max<short>(header->height, 0);
    // Same rule as for the paper in InitializePrinter, and a mismatch is what causes the turn, not
    // the rotate flag of the fit test. An image of 2000 by 1500 on paper of 3000 by 4000 would fit
    // as it is, but has 1 against 2 and is turned.
    const short orientation = width <= height ? 2 : 1;
    // Declared outside the branch because send points into it until the last band has gone out.
    std::vector<unsigned char> turned;
    unsigned char* send = image;
    long sendWidth = width, sendHeight = height;
    short result = 0;
    if (image == nullptr) {
        result = -5;
    } else if (orientation != fOrientation) {
        Log("\rIMAGE NEEDS TO BE ROTATED" + std::string(1, '\xC9') + "\r");
        try {
            turned.resize(std::size_t(width * height * 3));
        } catch (const std::bad_alloc&) {
            result = -5;
        }
        printcenter::bufferInfo info{short(width), short(height), 3};
        // The result is tested first so that nothing is rotated into a buffer whose allocation
        // failed.
        if (result == 0 && !printcenter::rotateBuffer90Degrees(1, info, reinterpret_cast<char*>(image),
                                                               reinterpret_cast<char*>(turned.data())))
            result = -5;
        send = turned.data();
        sendWidth = height;
        sendHeight = width;
    }
    const UInt64 start = CurrentClock().ticks();
    if (result == 0) {
        onePlaneStruct frame{};
        frame.buffer = send;
        // The printer is set up with the turned dimensions, so that page layout and centring match
        // the pixels in send.
        frame.pixelsPerLine = short(sendWidth);
        frame.lineCount = short(sendHeight);
        if (!SetupForRGBDotSequentialDataTransfer(&frame)) {
            SysBeep(1);
            cocoa::NSRunAlertPanel("ALERT FujiScsiPrinter2::SendJobToPrinter", "Need To CANCEL This JOB!!!!!");
            result = -5;
        }
    }
    if (result == 0) {
        Log(FormatMessage("NEED TO TRANSFER %i Lines", int(height)));
        // The bands follow the job's own width and height also when the image was turned: the bytes are one stream.
        long sent = 0;
        while (sent < height) {
            const long lines = std::min(kBandLines, height - sent);
            onePlaneStruct band{};
            // Three bytes per pixel: with a width of 3000, the band after 40 lines starts at byte
            // 360,000. A 50-line image goes out as 20, 20 and 10 lines.
            band.buffer = send + sent * width * 3;
            band.pixelsPerLine = short(width);
            band.lineCount = short(lines);
            band.byteCount = lines * width * 3;
            band.dataOffset = 0;
            band.chunkSize = 255000;
            // A stop request is looked at before each band, and every transfer error is reduced to
            // -5 for the caller.
            if (StopRequested() || TransferDotSequentialDataInChunks(&band) != 0) {
                result = -5;
                break;
            }
            sent += lines;
            Log(FormatMessage("Transferred %i Lines", int(sent)));
        }
    }
    Log(FormatMessage("TotalSeconds with print command: %f", double(CurrentClock().ticks() - start) / 60.0));
    if (result == 0) {
        Log("Waiting for 3 seconds");
        // 180 ticks at 60 a second make the 3 seconds; the wait follows only a fully sent image.
        CurrentClock().sleepTicksUntil(180, [this] { return StopRequested(); });
    }
    return result;
}

bool FujiScsiPrinter2::SetupForRGBDotSequentialDataTransfer(onePlaneStruct* plane) {
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    // Centres the image on the paper: 2000 pixels on a width of 3000 start at 500. An image larger
    // than the paper gets offset 0 instead of a negative one.
    const short xOffset = short(std::max(0, (fPaperWidth - plane->pixelsPerLine) / 2));
    const short yOffset = short(std::max(0, (fPaperHeight - plane->lineCount) / 2));
    if (!WaitUntilReady())
        return false;
    ClearUnitAttention();
    const short prepared = SetupModeSelectParameter(plane->pixelsPerLine, plane->lineCount, xOffset, yOffset, 1, 0, 5);
    if (prepared != 0)
        SysBeep(1);
    ClearUnitAttention();
    if (prepared != 0) {
        SysBeep(1);
        return false;
    }
    // Page 0x21 goes last for either model, with 0x25 just before it on model 21 only. The first
    // page that fails ends the setup, and the remaining ones are not sent.
    std::vector<unsigned char> pages = {0x20, 0x22, 0x23};
    if (fModelCode == 21)
        pages.push_back(0x25);
    pages.push_back(0x21);
    for (unsigned char page : pages)
        if (SendModePage(page) != 0) {
            SysBeep(1);
            return false;
        }
    return true;
}

short FujiScsiPrinter2::TransferDotSequentialDataInChunks(onePlaneStruct* plane) {
    Log("FujiScsiPrinter2::TransferDotSequentialDataInChunks");
    if (plane == nullptr || plane->buffer == nullptr)
        return -1;
    if (!WaitUntilReady())
        return -5;
    long sent = 0;
    // SendJobToPrinter passes at most one band, so this runs once for it; a taller plane would be
    // split in the same way. Readiness is checked again before every print command.
    while (sent < plane->lineCount) {
        ClearUnitAttention();
        if (!WaitUntilReady())
            return -5;
        ClearUnitAttention();
        const long lines = std::min(kBandLines, long(plane->lineCount) - sent);
        const unsigned long bytes = (unsigned long)(plane->pixelsPerLine) * (unsigned long)(lines)*3;
        const short result = PrintCommand(plane->buffer + sent * plane->pixelsPerLine * 3, bytes);
        if (result != 0) {
            Log("FujiScsiPrinter2::TransferDotSequentialDataInChunks\r Unable to Send Print Command!");
            cocoa::NSRunAlertPanel("ALERT from FujiScsiPrinter2::TransferDotSequentialDataInChunks",
                                   "Unable to Send PrintCommand!");
            // The printer's own error code is returned, and any bands already sent are not taken
            // back.
            return result;
        }
        sent += lines;
    }
    return 0;
}
