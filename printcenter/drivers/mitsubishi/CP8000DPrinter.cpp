// The CP8000D's commands, readiness check, mode page set-up and job.
#include "printcenter/drivers/mitsubishi/CP8000DPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/SCSIDevice.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

using namespace cp8000d;

// The sense key of a fixed-format sense block to the driver's result.
constexpr short kSenseKeyResults[16] = {0, 512, 513, -99, -100, 515, 1, -99, -99, -99, -99, 520, -99, -99, -99, -99};

// A print size in pixels with its paper code. A job has to match both numbers exactly to get the
// code.
struct PaperSize {
    unsigned short width, height;
    UInt8 code;
};
// The same codes select the row of cut positions when the print page is prepared.
constexpr PaperSize kPaperCodes[] = {{1592, 2176, 1}, {1892, 1268, 2}, {1592, 1112, 3}, {1892, 2788, 4}};

void LogLine(const std::string& text) {
    MessageLog::LogMessage(text);
}

} // namespace

MitsubishiPrinter::MitsubishiPrinter(std::string name, SCSIDevice* device) : SCSIPrinter(std::move(name), device) {
    Init();
}

// The zeroed records have page code 0, so encoding one before its page has been read is refused
// with -2. CheckSenseData looks at bytes 12 and 13, so the sense length must not drop below 14.
void MitsubishiPrinter::Init() {
    SetErrorMessage(fOwner, "MitsubishiPrinter::Init");
    fSenseLength = 18;
    fModeSenseData = mitsuModeData{};
    fModeSelectData = mitsuModeData{};
}

// Outcome of a command

short MitsubishiPrinter::CheckSenseData(unsigned char* sense) {
    if (sense == nullptr || GetSCSIDevice() == nullptr)
        return -1;
    // 0x70 is current fixed-format sense data, and 0xF0 is the same with the valid bit set. The
    // low four bits of byte 2 are the sense key, which therefore always falls inside the 16-entry
    // table: key 6, unit attention, gives 1 and key 5, illegal request, gives 515.
    if (sense[0] == 0x70 || sense[0] == 0xF0) {
        const UInt8 key = sense[2] & 0x0F;
        short result = kSenseKeyResults[key];
        // No sense counts as success only when the additional code and its qualifier are both 0;
        // otherwise the printer has something to report, and the result is -99.
        if (key == 0 && (sense[12] != 0 || sense[13] != 0))
            result = -99;
        if (result != 0) {
            LogLine("MitsubishiPrinter::CheckSenseData");
            LogLine(FormatMessage("senseKey = [0x%04x]    theErr = [%i]", unsigned(key), int(result)));
        }
        return result;
    }
    // Any other response code, deferred errors (0x71) included, ends here with an alert and -100,
    // since the byte positions used above hold only for the format accepted there.
    SysBeep(1);
    LogLine(FormatMessage("sPtr[0]==0x%04x sPtr[1]==0x%04x sPtr[2]==0x%04x", unsigned(sense[0]), unsigned(sense[1]),
                          unsigned(sense[2])));
    cocoa::NSRunAlertPanel("ALERT MitsubishiPrinter::CheckSenseData",
                           FormatMessage("sPtr[0]==0x%04x\nsPtr[1]==0x%04x\nsPtr[2]==0x%04x\n", unsigned(sense[0]),
                                         unsigned(sense[1]), unsigned(sense[2])));
    LogLine("Should not be here MitsubishiPrinter::CheckSenseData");
    return -100;
}

// Turns the outcome of the device's last command into a driver result, so it has to run before
// another command replaces that outcome. Sense data is consulted only when the task status decodes
// to 1; other status results are returned as they are. A 1 returned after that step therefore
// means unit attention.
short MitsubishiPrinter::CheckForScsiErrors(long flags) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    CheckIOReturnValue(device->fResults.returnCode, flags);
    const short status = CheckScsiTaskStatus(device->fResults.taskStatus);
    return status == 1 ? CheckSenseData(device->fSenseData) : status;
}

// Commands

short MitsubishiPrinter::TestUnitReady() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    try {
        device->TestUnitReady();
    } catch (const IOKitError&) {
        // An I/O error ends the check with -102, while a LogicError is only logged and the
        // device's recorded results still decide the answer.
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::TestUnitReady");
        return -102;
    } catch (const LogicError& e) {
        SetErrorMessage(fOwner, e.GetExceptionText());
    }
    return CheckForScsiErrors(1);
}

short MitsubishiPrinter::RequestSense() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // The result tells whether the request itself succeeded. The sense block it fetched lies in
    // the device's data buffer and is not decoded here; ClearUnitAttention does that for its own
    // requests.
    device->RequestSense(fSenseLength);
    return CheckForScsiErrors(1);
}

short MitsubishiPrinter::ClearUnitAttention() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // A printer can have several unit attentions queued, and each request sense takes one off. The
    // loop ends at the first reply that decodes to something other than 1, and gives up after 20
    // rounds.
    for (int round = 0; round < 20; ++round) {
        device->RequestSense(fSenseLength);
        CheckForScsiErrors(1);
        // The reply to a request sense is ordinary command data, so it is decoded from
        // fDataBuffer; fSenseData is what CheckForScsiErrors examines after a failed command.
        const short decoded = CheckSenseData(device->fDataBuffer);
        if (decoded != 1)
            return decoded;
    }
    SetErrorMessage(fOwner, "Unable to Clear Unit Attention!");
    return 1;
}

short MitsubishiPrinter::ClearBuffer() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    try {
        device->WriteWithNoParams(0x19);
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::ClearBuffer");
    }
    return CheckForScsiErrors(0);
}

// Sent once, after the three colour planes. TransferDataInOneShot returns this result as its own,
// so a failure here fails the job although the image data went through.
short MitsubishiPrinter::Synchronize() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    try {
        device->WriteWithNoParams(0x10);
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::Synchronize");
        return -102;
    }
    const short result = CheckForScsiErrors(0);
    if (result != 0)
        SysBeep(1);
    return result;
}

short MitsubishiPrinter::ModeSenseCommand(unsigned char page) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // Accepts 0x20 to 0x22 and 0x3F for all pages; another code is refused before anything is
    // sent.
    if (page != kAllPages && (page < kDataTransferPage || page > kColorCoordinatePage))
        return -1;
    try {
        // 0x30 is 48 bytes, the size of one page, and 0xC0 is 192 for the request of all pages.
        // The reply stays in the device's data buffer, where ReadModeSense decodes it.
        device->ModeSense(page == kAllPages ? 0xC0 : 0x30, 0x08, page);
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::ModeSenseCommand");
        return -102;
    }
    return CheckForScsiErrors(1);
}

short MitsubishiPrinter::ReadModeSense(unsigned char page) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // A page that could not be read is a failure even when the request sense after it is clean: the copy held
    // would be the last one read.
    if (const short failed = ModeSenseCommand(page); failed != 0) {
        // The request sense only follows up the failed command; its own result is not used, and
        // the caller gets the first error.
        RequestSense();
        return failed;
    }
    short decoded = 0;
    switch (page) {
    case kDataTransferPage:
        decoded = ExtractTransferDataCP(device->fDataBuffer, &fModeSenseData.dataTransferCP);
        break;
    case kPrintPage:
        decoded = ExtractPrintCP(device->fDataBuffer, &fModeSenseData.printCP);
        break;
    case kColorCoordinatePage:
        decoded = ExtractColorCoordinateCP(device->fDataBuffer, &fModeSenseData.colorCoordinateCP);
        break;
    // Only the request for all pages arrives here, as ModeSenseCommand has refused other codes.
    // Its reply is left undecoded in the device's buffer.
    default:
        return 0;
    }
    // The decoders fail only on a null pointer and the record is a member, so this means the
    // device had no data buffer. The page code is not verified at this point.
    if (decoded != 0) {
        LogLine("Bad Page code or something");
        return -99;
    }
    return 0;
}

short MitsubishiPrinter::DoModeSelectCommand(unsigned char* page, unsigned char length) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr || page == nullptr)
        return -1;
    // The page travels without a mode parameter header, so the parameter data is exactly the 48
    // bytes of one page and its code is the first byte.
    if (length != kPageSize)
        return -2;
    if (page[0] < kDataTransferPage || page[0] > kColorCoordinatePage || page[1] != kPageLength) {
        cocoa::NSRunAlertPanel("ALERT from DoModeSelectCommand", FormatMessage("parameter[0] = 0x%04x\rparameter[1] "
                                                                               "= 0x%04x",
                                                                               unsigned(page[0]), unsigned(page[1])));
        return -3;
    }
    try {
        // The order matters: the command is formed first, then the page is placed in the device's
        // buffer, and only then is it sent, since WriteWithDefaults takes no data pointer.
        device->FormModeSelect(length, 0);
        std::memcpy(device->fDataBuffer, page, length);
        device->WriteWithDefaults();
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::DoModeSelectCommand");
        return -102;
    }
    const short result = CheckForScsiErrors(0);
    // The wait follows a refused page as well as an accepted one, and does not alter the result
    // taken before it.
    DoPollEventWithTimeout(30);
    return result;
}

short MitsubishiPrinter::WindowDataWriteLowLevel(unsigned char* data, const CDBInfo& cdb, unsigned long count) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr || data == nullptr)
        return -1;
    // Write takes a pointer to a modifiable block, so it gets a copy and the caller's stays
    // constant.
    CDBInfo block = cdb;
    try {
        device->Write(&block, data, count);
    } catch (const Exception&) {
        SetErrorMessage(fOwner, "Error Found in MitsubishiPrinter::WindowDataWrite");
        return -102;
    }
    const short result = CheckForScsiErrors(0);
    if (result != 0)
        SysBeep(1);
    return result;
}

// Sends one plane, or a window of it, with a 12-byte command: x in bytes 2 and 3, width in 4 and
// 5, y in 6 and 7, height in 8 and 9. A width of 1592 goes out as 0x0638. The command has no field
// for a plane, so the planes are told apart only by the order in which they are sent.
short MitsubishiPrinter::WindowDataWrite(unsigned char* data, unsigned short x, unsigned short width, unsigned short y,
                                         unsigned short height, unsigned long count) {
    SetErrorMessage(fOwner, "MitsubishiPrinter::WindowDataWrite");
    CDBInfo cdb;
    cdb.cdbLength = 12;
    cdb.cdb[0] = 0xC0;
    SetUInt16(x, cdb.cdb + 2);
    SetUInt16(width, cdb.cdb + 4);
    SetUInt16(y, cdb.cdb + 6);
    SetUInt16(height, cdb.cdb + 8);
    return WindowDataWriteLowLevel(data, cdb, count);
}

// Mode pages

short MitsubishiPrinter::SetupModeSelectParameter(unsigned short width, unsigned short height, unsigned short,
                                                  unsigned short, unsigned char page) {
    // The page is read afresh and its record copied, so values the job does not set go back as the
    // printer gave them. After a failed read the record is still filled, from the last page held,
    // but the error is returned and the caller must not send it.
    const short read = ReadModeSense(page);
    if (read != 0)
        SysBeep(1);
    switch (page) {
    case kDataTransferPage:
        fModeSelectData.dataTransferCP = fModeSenseData.dataTransferCP;
        fModeSelectData.dataTransferCP.width = width;
        fModeSelectData.dataTransferCP.height = height;
        // SetupDataTransfer sets this value before it calls here.
        fModeSelectData.dataTransferCP.byte19 = fTransferPageByte19;
        break;
    case kPrintPage:
        fModeSelectData.printCP = fModeSenseData.printCP;
        // The page has a single byte for the copies, so only the low eight bits of the quantity
        // are used. Without print information the job is one copy without a cut. The paper code
        // comes from the last readiness check, which therefore has to run first.
        PreparePrintPageForJob(fModeSelectData.printCP,
                               UInt8(fPrintInfo != nullptr ? UInt16(fPrintInfo->printQuantity) & 0xFF : 1),
                               fPrintInfo != nullptr && fPrintInfo->media.cutMode != 0, fPaperCode);
        break;
    case kColorCoordinatePage:
        fModeSelectData.colorCoordinateCP = fModeSenseData.colorCoordinateCP;
        if (fPrintInfo != nullptr)
            fModeSelectData.printCP.copies = UInt8(UInt16(fPrintInfo->printQuantity) & 0xFF);
        break;
    default:
        return -5;
    }
    return read;
}

short MitsubishiPrinter::SetupModeSelectParameter(unsigned short width, unsigned short height, unsigned short a,
                                                  unsigned short b) {
    // All three pages are read and prepared before SetupDataTransfer writes the first, so a failed
    // read leaves the printer's settings unchanged.
    for (UInt8 page : {kDataTransferPage, kPrintPage, kColorCoordinatePage})
        if (const short result = SetupModeSelectParameter(width, height, a, b, page); result != 0)
            return result;
    return 0;
}

// Reads a page back after it was written and logs whether it differs from what was prepared. This
// replaces the record in fModeSenseData with the printer's current page. A negative result means
// that the comparison could not be made, not that the pages differ.
short MitsubishiPrinter::CompareModeSenseAndModeSelect(unsigned char page) {
    if (page < kDataTransferPage || page > kColorCoordinatePage)
        return -1;
    if (RequestSense() != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CompareModeSenseAndModeSelect\rRequest Sense");
        return -2;
    }
    if (ReadModeSense(page) != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CompareModeSenseAndModeSelect");
        return -3;
    }
    // A difference is reported only: the printer may round what it was given.
    bool same = true;
    const char* text = "";
    switch (page) {
    case kDataTransferPage:
        same = fModeSelectData.dataTransferCP == fModeSenseData.dataTransferCP;
        text = "fModeSelectData.dataTransferCP != fModeSenseData.dataTransferCP";
        break;
    case kPrintPage:
        same = fModeSelectData.printCP == fModeSenseData.printCP;
        text = "fModeSelectData.printCP != fModeSenseData.printCP";
        break;
    // Only the colour coordinate page is left here, since the range check has already turned away
    // other codes.
    default:
        same = fModeSelectData.colorCoordinateCP == fModeSenseData.colorCoordinateCP;
        text = "fModeSelectData.colorCoordinateCP != fModeSenseData.colorCoordinateCP";
        break;
    }
    if (!same) {
        SysBeep(1);
        SetErrorMessage(fOwner, text);
    }
    return 0;
}

// Readiness

bool MitsubishiPrinter::CheckIfPrinterFreeAndReady() {
    // Answers whether a job can start now, and on the way refreshes the transfer page record, the
    // paper size and the paper code that later steps use. The commands run from the cheapest
    // question to the mode page, and the first failure ends the check.
    SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady");
    if (GetSCSIDevice() == nullptr) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::aSCSIDevice is NIL");
        return false;
    }
    if (TestUnitReady() != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady\rTestUnitReadyCommand Failed");
        return false;
    }
    if (RequestSense() != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady\rRequest Sense");
        return false;
    }
    if (ReadModeSense(kDataTransferPage) != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady\rkPageCode_0x20");
        return false;
    }
    const mitsuDataTransferCP& page = fModeSenseData.dataTransferCP;
    // Stored before the remaining tests, so the paper size is up to date even when the answer is
    // false.
    fPaperWidth = SInt16(page.paperWidth);
    fPaperHeight = SInt16(page.paperHeight);
    // ReadModeSense does not verify which page came back, so the code and length are tested here
    // before the printing bit is relied on.
    if (page.pageCode != kDataTransferPage || page.pageLength != kPageLength)
        return false;
    if (page.printing != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady ==> Printer is PRINTING");
        fStatusText = "Printer is PRINTING";
        return false;
    }
    // Without print information there is no page size to compare, so an idle printer is ready and
    // the paper code keeps its earlier value.
    if (fPrintInfo == nullptr)
        return true;
    if (fPrintInfo->printQuantity <= 0) {
        fPrintInfo->printQuantity = 1;
        SetErrorMessage(fOwner, "MitsubishiPrinter::CheckIfPrinterFreeAndReady ==> Printer is forced to 1");
    }
    short roll = 0;
    mitsu_CheckRollPaperType(UInt16(fPaperWidth), UInt16(fPaperHeight), &roll);
    const int w = fPrintInfo->width, h = fPrintInfo->height;
    if (!CheckPageFitsPaper(w, h, fPaperWidth, fPaperHeight))
        return false;
    // Reset on each check so that a code from an earlier job can't remain. A page of 1592 x 2176
    // gets code 1; a size outside the table keeps 0.
    fPaperCode = 0;
    for (const PaperSize& size : kPaperCodes)
        if (size.width == w && size.height == h)
            fPaperCode = size.code;
    // The code of the page must equal the code found for the loaded paper: fitting on the paper is
    // not enough.
    if (fPaperCode == roll)
        return true;
    SetErrorMessage(fOwner, FormatMessage("Image Size and Paper Size MUST MATCH EXACTLY!!!\rImage Width = "
                                          "%i\rImageHeight = %i\rPaperWidth = %i\rPaperHeight = %i",
                                          w, h, int(fPaperWidth), int(fPaperHeight)));
    fStatusText = "Image Size and Paper Size MUST MATCH EXACTLY!!!";
    return false;
}

// Repeats the whole readiness check until it succeeds, the user stops or the time runs out. A
// paper mismatch counts as not ready too, and the paper size is read again on each attempt, so
// changing the paper during the wait can let the job continue.
short MitsubishiPrinter::WaitUntilReady() {
    switch (PollUntil([this] { return CheckIfPrinterFreeAndReady(); }, kReadyWaitSeconds, kReadyPollSeconds)) {
    case WaitResult::Ready:
        return 0;
    case WaitResult::Stopped:
        SetErrorMessage(fOwner, "MitsubishiPrinter => stopped while waiting for the printer");
        return kStopped;
    case WaitResult::TimedOut:
        break;
    }
    SetErrorMessage(fOwner, "MitsubishiPrinter => the printer did not become ready in time");
    return kTimedOut;
}

// The job

short MitsubishiPrinter::InitializePrinter(tPrintInfoStruct*) {
    // Failures are logged but still answered with 0, and fOrientation then keeps its previous
    // value. The argument is not used.
    SetErrorMessage(fOwner, "MitsubishiPrinter::InitializePrinter");
    if (GetSCSIDevice() == nullptr) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::InitializePrinter ==>  MitsubishiPrinter::aSCSIDevice is NIL");
        return 0;
    }
    if (RequestSense() != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::InitializePrinter\rRequest Sense");
        return 0;
    }
    if (ReadModeSense(kDataTransferPage) != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::InitializePrinter\rkPageCode_0x20");
        return 0;
    }
    fPaperWidth = SInt16(fModeSenseData.dataTransferCP.paperWidth);
    fPaperHeight = SInt16(fModeSenseData.dataTransferCP.paperHeight);
    // 2 stands for paper at least as high as wide, 1 for wider paper: 1592 x 2176 gives 2 and 1892
    // x 1268 gives 1. SendJobToPrinter compares the image with this value to decide on rotation.
    fOrientation = fPaperHeight >= fPaperWidth ? 2 : 1;
    return 0;
}

// Brings the printer to the point where image data can follow: wait until it is ready, clear unit
// attentions, read and prepare the three pages, write them, and clear the buffer last. False at
// any step means that no plane may be sent.
bool MitsubishiPrinter::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "MitsubishiPrinter::SetupDataTransfer");
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    // Must be set before the pages are prepared, because the transfer page takes its byte 19 from
    // here.
    fTransferPageByte19 = 0;
    if (WaitUntilReady() != 0)
        return false;
    ClearUnitAttention();
    if (SetupModeSelectParameter(UInt16(plane->pixelsPerLine), UInt16(plane->lineCount), 0, 0) != 0) {
        SysBeep(1);
        SysBeep(1);
        return false;
    }
    // A page that could not be written leaves out the later ones; the job then fails.
    for (UInt8 page : {kDataTransferPage, kPrintPage, kColorCoordinatePage}) {
        UInt8 buffer[256] = {};
        short result = CopyModeSelectParamToBuffer(&fModeSelectData, buffer, page);
        // A record that could not be encoded is not sent, and its error takes the place of the
        // command's.
        if (result == 0)
            result = DoModeSelectCommand(buffer, UInt8(kPageSize));
        // Runs before the result is tested, so the page is read back and any difference logged
        // even when the write failed.
        CompareModeSenseAndModeSelect(page);
        if (result != 0) {
            SetErrorMessage(fOwner, FormatMessage("MitsubishiPrinter::SetupDataTransfer => mode page 0x%02x was not "
                                                  "written [%i]",
                                                  unsigned(page), int(result)));
            return false;
        }
    }
    if (ClearBuffer() != 0) {
        SetErrorMessage(fOwner, "MitsubishiPrinter::InitializePrinter\r ClearBuffer failed");
        return false;
    }
    return true;
}

// The plane structure describes one plane, but its buffer must hold all three, one directly after
// the other. The readiness wait is repeated because the mode pages and the buffer command have
// only just been sent.
short MitsubishiPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "MitsubishiPrinter::TransferDataInOneShot");
    if (plane == nullptr || plane->buffer == nullptr)
        return -1;
    if (const short waited = WaitUntilReady(); waited != 0)
        return waited;
    ClearUnitAttention();
    if (const short waited = WaitUntilReady(); waited != 0)
        return waited;
    ClearUnitAttention();
    const UInt16 width = UInt16(plane->pixelsPerLine), height = UInt16(plane->lineCount);
    // Widened before multiplying, so that two 16-bit sizes can't overflow an int. At one byte per
    // pixel, 1592 x 2176 makes 3464192 bytes, and the second and third passes start at 3464192 and
    // 6928384.
    const unsigned long planeSize = static_cast<unsigned long>(width) * height;
    for (int pass = 0; pass < 3; ++pass) {
        const short result = WindowDataWrite(plane->buffer + pass * planeSize, 0, width, 0, height, planeSize);
        if (result != 0) {
            SetErrorMessage(fOwner, "MitsubishiPrinter::TransferDataInOneShot\r Unable to Send WindowDataWrite!");
            cocoa::NSRunAlertPanel("ALERT from MitsubishiPrinter::TransferDataInOneShot",
                                   FormatMessage("Unable to Send WindowDataWrite during Pass #%i!", pass + 1));
            SetErrorMessage(fOwner, "MitsubishiPrinter::TransferDataInOneShot\r Unable to Complete the Process!");
            cocoa::NSRunAlertPanel("ALERT from MitsubishiPrinter::TransferDataInOneShot",
                                   "Unable to Complete the Process!");
            return result;
        }
    }
    // A stop is noticed here, after the planes but before the synchronize command, which is then
    // not sent.
    if (DoPollEventWithTimeout(60) != 0 || StopRequested())
        return kStopped;
    const short synced = Synchronize();
    // The answer of this last wait is not used; the result is that of the synchronize command.
    DoPollEventWithTimeout(60);
    return synced;
}

short MitsubishiPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "MitsubishiPrinter::SendJobToPrinter");
    if (GetSCSIDevice() == nullptr || header == nullptr || image == nullptr)
        return -1;
    // The page is checked against the size its header states before anything reads it.
    if (!CheckPageFitsHeader(*header, kDataTypeRGBPlanes, "MitsubishiPrinter::SendJobToPrinter"))
        return kPageMismatch;
    const int w = header->width, h = header->height;
    // Three bytes for each pixel, counted in 64 bits so that large sizes don't overflow.
    const UInt64 needed = UInt64(w) * UInt64(h) * 3;
    unsigned char* page = image;
    int width = w, height = h;
    // Declared outside the rotation block because page may point into it until the transfer has
    // finished.
    std::vector<unsigned char> turned;
    // A square image counts as 2, matching the rule InitializePrinter uses for the paper, so a
    // square image on square paper is not turned.
    const short orientation = w <= h ? 2 : 1;
    if (orientation != fOrientation) {
        SetErrorMessage(fOwner, "\rMitsubishiPrinter::SendJobToPrinter => IMAGE NEEDS TO BE ROTATED...\r");
        try {
            turned.resize(std::size_t(needed));
        } catch (const std::bad_alloc&) {
            return -5;
        }
        // The page is three planes: each plane is turned on its own.
        const std::size_t plane = std::size_t(w) * std::size_t(h);
        for (std::size_t p = 0; p < 3; ++p) {
            // One byte per pixel, as a plane holds a single colour. Turning keeps the plane's byte
            // count, so source and target planes start at the same offsets.
            printcenter::bufferInfo info{short(w), short(h), 1};
            if (!printcenter::rotateBuffer90Degrees(1, info, reinterpret_cast<char*>(image + p * plane),
                                                    reinterpret_cast<char*>(turned.data() + p * plane)))
                return -5;
        }
        page = turned.data();
        // From here width and height describe the turned page, while w and h keep the size from
        // the header.
        std::swap(width, height);
    }
    // The byte counts are those of a single plane, although the pointer leads to all three.
    onePlaneStruct whole{page, short(width), short(height), long(width) * height, 0, long(width) * height};
    if (!SetupDataTransfer(&whole)) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("ALERT MitsubishiPrinter::SendJobToPrinter", "Need To CANCEL This JOB!!!!!");
        return -5;
    }
    SetErrorMessage(fOwner, FormatMessage("MitsubishiPrinter::SendJobToPrinter => NEED TO TRANSFER %i Lines", height));
    // A stop, a timeout and a write error all reach the caller as -5; the messages logged before
    // tell them apart.
    if (TransferDataInOneShot(&whole) != 0)
        return -5;
    SetErrorMessage(fOwner, FormatMessage("Transferred %i Lines", height));
    return 0;
}

// Logs the call only; no command goes to the printer.
void MitsubishiPrinter::ReleaseUnit() {
    SetErrorMessage(fOwner, "MitsubishiPrinter::ReleaseUnit");
}

short MitsubishiPrinter::MatchPrinterDevice() {
    // Only the first seven characters are compared, so a name with something after CP8000D matches
    // too. Any other name gives type 0.
    const short type = fPrinterName.compare(0, 7, "CP8000D") == 0 ? kCP8000DType : 0;
    fModelCode = type;
    return SetPrinterType(type);
}

std::string MitsubishiPrinter::GetPrinterInfo() {
    SetErrorMessage(fOwner, "MitsubishiPrinter::GetPrinterInfo");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return {};
    _SCSIInquiry record{};
    device->Inquiry(record);
    const char* bytes = reinterpret_cast<const char*>(record.bytes);
    // Standard inquiry data holds the vendor in bytes 8 to 15, the product in 16 to 31 and the
    // revision in 32 to 35. These fields are padded, not null-terminated, so each string is built
    // with an explicit length and keeps its padding.
    return "Vendor : [" + std::string(bytes + 8, 8) + "]\r" + "Model  : [" + std::string(bytes + 16, 16) + "]\r" +
           "Version: [" + std::string(bytes + 32, 4) + "]";
}

// Sends nothing to the printer; the 0 does not mean that firmware was loaded.
short MitsubishiPrinter::UploadFirmware() {
    SetErrorMessage(fOwner, "MitsubishiPrinter::UploadFirmware!");
    return 0;
}
