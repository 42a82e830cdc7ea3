// The Sony SCSI driver: commands, readiness, initialisation, the banded job send and the firmware upload.
#include "printcenter/drivers/sony/SonyScsiPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/drivers/DriverBytes.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

using sony::Command;
using sony::Transport;

constexpr const char* kReady = "Inside SonyScsiPrinter::CheckIfPrinterFreeAndReady";

// Several product names map to one type, as UP-D8800, UP-D70A and PLD8800 do. Everything later
// branches on the type alone, so such models are treated alike.
constexpr std::array<SCSIPrinter::ModelRow, 9> kModels{{
    {"UP-D7000", SonyScsiPrinter::kUPD7000Type, 0},
    {"UP-D8800", SonyScsiPrinter::kUPD70AType, 0},
    {"UP-D70A", SonyScsiPrinter::kUPD70AType, 0},
    {"PLD8800", SonyScsiPrinter::kUPD70AType, 0},
    {"UP-5500SERIES", SonyScsiPrinter::kUPD5500Type, 0},
    {"UP-D5500SERIES", SonyScsiPrinter::kUPD5500Type, 0},
    {"UP-D2600S", SonyScsiPrinter::kUPD2600Type, 0},
    {"UP-D50", SonyScsiPrinter::kUPD50Type, 0},
    {"UP-DR100", SonyScsiPrinter::kUPDR100Type, 0},
}};

// The loaded roll of the UP-DR100: status byte 9 bits 3-5 to the media size code.
struct RollRow {
    UInt8 bits;
    short code;
    const char* text;
};
// The values 2, 3, 6 and 7 of the three bits have no row; for them CheckRollMedia keeps
// kRoll_Unknown, which only a job that takes any roll accepts.
constexpr RollRow kRolls[] = {
    {0, sony::kRoll_L_Size, "upd_CheckRollPaperType Returned: 3.5x5 media size"},
    {1, sony::kRoll_2L_Size, "upd_CheckRollPaperType Returned: 5x7 media size"},
    {4, sony::kRoll_KG_Size, "upd_CheckRollPaperType Returned: 4x6 media size"},
    {5, sony::kRoll_2KG_Size, "upd_CheckRollPaperType Returned: 6x8 media size"},
};

// What a UP-DR100 job wants: its media type to the roll it needs (0: any roll will do).
struct WantedRow {
    short mediaType;
    short code;
    const char* text;
};
// A media type outside 1 to 5 has no row, and CheckRollMedia then refuses the job.
constexpr WantedRow kWanted[] = {
    {1, 0, "Dont Care What kind of media"},
    {2, sony::kRoll_2L_Size, "Checking if Printer has 5x7 media"},
    {3, sony::kRoll_KG_Size, "Checking if Printer has 4x6 media"},
    {4, sony::kRoll_L_Size, "Checking if Printer has 3.5x5 media"},
    {5, sony::kRoll_2KG_Size, "Checking if Printer has 6x8 media"},
};

// Positions of the job send whose reported result is 0 (the failure is not a command's).
bool ReportsNoResult(int position) {
    // 31 and 32 are kPositionNoMemory and kPositionTurnFailed from the shared steps; 22 is
    // SendBand's mismatch between the mode sent and the mode read back.
    return position == 31 || position == 32 || position == 22;
}
// Positions inside the band loop, after which the open transfer is closed.
bool InsideBands(int position) {
    // 2, 3, 21 and 22 come from SendBand and 23 from a stop between bands. A new failure position
    // in the band loop has to be added here too, or SendJobToPrinter would not send
    // QuitTransferData for it.
    return position == 2 || position == 3 || position == 21 || position == 22 || position == 23;
}

} // namespace

SonyScsiPrinter::SonyScsiPrinter(std::string productName, SCSIDevice* device)
    : SCSIPrinter(std::move(productName), device) {}

// Commands

void SonyScsiPrinter::LimitTimeout(SCSIDevice& device, unsigned long timeoutMs) {
    // An explicit timeout wins on every thread. Without one, only the main thread gets the limit,
    // and on another thread the device keeps the value it has.
    if (timeoutMs != 0)
        device.SetScsiTimeoutValue(timeoutMs);
    else if (cocoa::IsMainThread())
        device.SetScsiTimeoutValue(kMainThreadTimeoutMs);
}

// Every command but the inquiry and the release goes through here, in one of three ways: bulk data
// straight from the caller's buffer, parameters copied into the device's buffer, or a read whose
// answer stays in that buffer for the caller. The result is -1 when nothing could be sent, -102
// after an exception, and otherwise what CheckForScsiErrors makes of the device's results.
short SonyScsiPrinter::Run(const char* name, Command command, UInt32 length, long flags, const UInt8* parameters,
                           bool write, UInt8 byte2, const unsigned char* bulk, unsigned long timeoutMs) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    const sony::CommandBlock block = sony::MakeBlock(Transport::SCSI, command, length, 0, byte2);
    // A block of length 0 means there is no command to send, so the device is left untouched.
    if (block.length == 0)
        return -1;
    try {
        device->PrepareCDB();
        device->fCDB.cdbLength = block.length;
        std::memcpy(device->fCDB.cdb, block.bytes.data(), block.length);
        LimitTimeout(*device, timeoutMs);
        // Image bands and firmware bodies take this path, which bypasses the device's own data
        // buffer and the size limit that goes with it.
        if (bulk != nullptr) {
            CDBInfo cdb = device->fCDB;
            device->Write(&cdb, const_cast<unsigned char*>(bulk), length);
        } else if (write) {
            // A command without parameters goes out with a data length of 0, whatever length was
            // passed in.
            device->fDataLength = parameters != nullptr ? length : 0;
            if (parameters != nullptr)
                std::memcpy(device->fDataBuffer, parameters, std::min<std::size_t>(length, kSCSIDataBufferSize));
            device->WriteWithDefaults();
        } else {
            // The length is what is asked for; fewer bytes may come, so callers that depend on the
            // answer compare transferCount with it.
            device->fDataLength = length;
            device->ReadWithDefaults();
        }
    } catch (const IOKitError&) {
        SetErrorMessage(fOwner, std::string("Error Found in SonyScsiPrinter::") + name);
        // Both handlers turn the exception into a result code, so callers have only results to
        // test.
        return -102;
    } catch (const Exception& e) {
        SetErrorMessage(fOwner, e.GetExceptionText());
        return -102;
    }
    return CheckForScsiErrors(flags);
}

short SonyScsiPrinter::CheckForScsiErrors(long flags) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    const short completion = CheckIOReturnValue(device->fResults.returnCode, flags);
    short task = CheckScsiTaskStatus(device->fResults.taskStatus);
    // Task result 1 means the sense data says more: its decoded value replaces the 1. This is
    // where results such as the 22 that AnalogModeSelect looks for can come from.
    if (task == 1)
        task = short(sony::ReportSense(Transport::SCSI, device->fSenseData, fOwner, "SonyScsiPrinter::CheckSenseData"));
    // The printer's own verdict goes before the transport's. With a task result of 0, or sense
    // data that decodes to 0, the completion result is answered.
    return task != 0 ? task : completion;
}

short SonyScsiPrinter::TestUnitReady() {
    // A command that carries no data is sent as a write with null parameters, which gives it a
    // data length of 0; as a read it would take the other branch of Run. Print, ReserveUnit and
    // QuitTransferData do the same.
    return Run("TestUnitReady", Command::TestUnitReady, 0, 1, nullptr, true);
}

short SonyScsiPrinter::RequestSense() {
    if (const short result = Run("RequestSense", Command::RequestSense, sony::kRequestSenseLength, 1); result != 0)
        return result;
    // Here the sense data is the command's answer and lies in fDataBuffer, while
    // CheckForScsiErrors decodes fSenseData, which belongs to a command that failed.
    return short(
        sony::ReportSense(Transport::SCSI, GetSCSIDevice()->fDataBuffer, fOwner, "SonyScsiPrinter::RequestSense"));
}

short SonyScsiPrinter::ClearUnitAttention() {
    SetErrorMessage(fOwner, "Inside SonyScsiPrinter::ClearUnitAttention");
    if (GetSCSIDevice() == nullptr)
        return -1;
    // Each request may bring up one more pending condition, reported as 1. Answers of 1, 1, 0 take
    // three rounds and return 0; any other error ends the loop at once. The limit of 20 keeps a
    // printer that answers 1 each time from holding the caller for good.
    for (int round = 0; round < 20; ++round) {
        const short result = RequestSense();
        if (result != 1)
            return result;
    }
    SetErrorMessage(fOwner, "Unable to Clear Unit Attention!");
    return 1;
}

// Fills fStatus, which the readiness, paper size and roll checks read. It is replaced only by a
// complete and valid answer, so after a failure it still holds the earlier status and must not be
// taken for a new one.
short SonyScsiPrinter::StatusSense(UInt8 length) {
    if (const short result = Run("StatusSense", Command::StatusSense, length, 1); result != 0)
        return result;
    SCSIDevice* device = GetSCSIDevice();
    if (device->fResults.transferCount < length || !sony::ScsiStatusAnswerValid(device->fDataBuffer, length)) {
        SetErrorMessage(fOwner, FormatMessage("SonyScsiPrinter::StatusSense => %lu bytes came of %u, byte 0 = %u",
                                              device->fResults.transferCount, unsigned(length),
                                              unsigned(device->fDataBuffer[0])));
        return kWrongAnswer;
    }
    // Cleared first, so that a short answer, such as one of 14 bytes, does not leave bytes of a
    // longer earlier one behind it.
    std::memset(fStatus, 0, sizeof fStatus);
    std::memcpy(fStatus, device->fDataBuffer, std::min<std::size_t>(length, sizeof fStatus));
    return 0;
}

short SonyScsiPrinter::PrintModeSelect(const sonyPrintModeSelectData& data) {
    // The block is sent byte for byte as it lies in memory, so its layout is the layout the
    // printer receives.
    const sony::PrintModeBlock block = sony::MakePrintModeBlock(data);
    return Run("PrintModeSelect", Command::PrintModeSelect, sizeof block, 1, reinterpret_cast<const UInt8*>(&block),
               true);
}

short SonyScsiPrinter::PrintModeSense(UInt8 length) {
    if (const short result = Run("PrintModeSense", Command::PrintModeSense, length, 1); result != 0)
        return result;
    // On success the block is left in fDataBuffer, and the caller has to use it before the next
    // command reuses the buffer.
    return GetSCSIDevice()->fResults.transferCount < length ? kWrongAnswer : short(0);
}

short SonyScsiPrinter::ColorAdjSet(const SonyColorAdjustInfo& values, UInt8 length) {
    const sony::ColorBlock block = sony::MakeColorBlock(values);
    // At most 8 bytes go out, whatever length the caller gives.
    return Run("ColorAdjSet", Command::ColorAdjustSet, std::min<UInt8>(length, 8), 1,
               reinterpret_cast<const UInt8*>(&block), true);
}

short SonyScsiPrinter::ColorAdjSense(SonyColorAdjustInfo* values, UInt8 length) {
    if (const short result = Run("ColorAdjSense", Command::ColorAdjustSense, length, 1); result != 0)
        return result;
    SCSIDevice* device = GetSCSIDevice();
    // The colour values need 8 bytes, so asking for fewer answers kWrongAnswer even when the
    // command itself went through.
    if (device->fResults.transferCount < length || length < 8)
        return kWrongAnswer;
    if (values != nullptr)
        *values = sony::ColorValuesOf(device->fDataBuffer);
    return 0;
}

short SonyScsiPrinter::SendImageData(const unsigned char* data, unsigned long length) {
    if (data == nullptr)
        return -1;
    const short result = Run("SendImageData", Command::SendImageData, UInt32(length), 0, nullptr, true, 0, data);
    // The command can succeed with only part of the data taken. That counts as a failure, since
    // the band would be incomplete on the printer.
    if (result == 0 && GetSCSIDevice()->fResults.transferCount < length)
        return kWrongAnswer;
    return result;
}

short SonyScsiPrinter::SetPrintQuantity(UInt8 quantity) {
    const auto parameter = sony::TwoByteParameter(quantity);
    return Run("SetPrintQuantity", Command::PrintQuantity, parameter.size(), 1, parameter.data(), true);
}

short SonyScsiPrinter::RemainingSense(UInt8 length, int& remaining) {
    // Set before the command, so a failed call leaves -1, which CheckIfPrinterFreeAndReady takes
    // as unknown.
    remaining = -1;
    if (const short result = Run("RemainingSense", Command::RemainingSense, length, 1); result != 0)
        return result;
    SCSIDevice* device = GetSCSIDevice();
    // Only the bytes that really came are handed on. A short answer is not an error here, so the
    // caller has to test the count as well as the result.
    remaining = sony::RemainingPrints(Transport::SCSI, device->fDataBuffer,
                                      std::min<std::size_t>(device->fResults.transferCount, length));
    return 0;
}

short SonyScsiPrinter::Print() {
    return Run("Print", Command::Print, 0, 1, nullptr, true);
}

short SonyScsiPrinter::QuitTransferData() {
    return Run("QuitTransferData", Command::QuitTransferData, 0, 1, nullptr, true);
}

short SonyScsiPrinter::AnalogModeSelect(UInt8 a, UInt8 b, UInt8 c, UInt8 d) {
    const auto block = sony::AnalogModeBlock(a, b, c, d);
    const short result = Run("AnalogModeSelect", Command::AnalogModeSelect, block.size(), 8, block.data(), true);
    // A model without analog modes refuses the command: nothing to set.
    return result == 22 ? short(0) : result;
}

short SonyScsiPrinter::ModeSelect(const sonyModeSelectData& data) {
    const sony::ModeBlock block = sony::MakeModeBlock(data);
    return Run("ModeSelect", Command::ModeSelect, sizeof block, 0, reinterpret_cast<const UInt8*>(&block), true);
}

short SonyScsiPrinter::ModeSense(sonyModeSelectData* data) {
    if (const short result = Run("ModeSense", Command::ModeSense, sony::kModeLength, 0); result != 0)
        return result;
    SCSIDevice* device = GetSCSIDevice();
    UInt8* answer = device->fDataBuffer;
    // The length is tested before the content, so the fields below are read only from an answer
    // that came whole.
    if (device->fResults.transferCount < sony::kModeLength || !sony::ModeSenseAnswerValid(answer, sony::kModeLength))
        return kWrongAnswer;
    // Null is allowed: the answer is then checked but not handed back.
    if (data != nullptr) {
        data->mode = answer[offsetof(sony::ModeBlock, mode)];
        data->horizontalStart = GetUInt16(answer + offsetof(sony::ModeBlock, horizontalStart));
        data->verticalStart = GetUInt16(answer + offsetof(sony::ModeBlock, verticalStart));
        data->width = GetUInt16(answer + offsetof(sony::ModeBlock, width));
        data->height = GetUInt16(answer + offsetof(sony::ModeBlock, height));
    }
    return 0;
}

short SonyScsiPrinter::ReserveUnit() {
    return Run("ReserveUnit", Command::ReserveUnit, 0, 1, nullptr, true);
}

void SonyScsiPrinter::ReleaseUnit() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return;
    // The device's own release is used instead of Run, with the same main-thread limit. A failure
    // is only logged, as there is no result to return.
    try {
        LimitTimeout(*device, 0);
        device->ReleaseUnit();
    } catch (const Exception& e) {
        SetErrorMessage(fOwner, e.GetExceptionText());
    }
}

short SonyScsiPrinter::SendProductUniqueMode(UInt8 length, const UInt8* block) {
    if (length == 0 || block == nullptr)
        return -1;
    // The command block repeats the second byte of the data in its own byte 2; a block of one byte
    // has none, and 0 goes instead.
    return Run("SendProductUniqueMode", Command::ProductUniqueModeSelect, length, 1, block, true,
               length > 1 ? block[1] : UInt8(0));
}

short SonyScsiPrinter::SetCutMode(short cut) {
    SetErrorMessage(fOwner, "Inside SonyScsiPrinter::SetCutMode");
    // For other models this is a success with nothing sent, so a caller need not test the type
    // first.
    if (GetPrinterType() != kUPDR100Type) {
        SetErrorMessage(fOwner, "Not kSonyUPDR100Type - Did NOT send SetCutMode");
        return 0;
    }
    const bool on = cut == 1;
    SetErrorMessage(fOwner, on ? "SetCutMode = ON" : "SetCutMode = OFF");
    // Only a cut of exactly 1 switches the cutter on. The page then carries 2, not 1; any other
    // value sends 0.
    const sony::CutModePage page = sony::MakeCutModePage(on ? 2 : 0);
    return SendProductUniqueMode(UInt8(sizeof page), reinterpret_cast<const UInt8*>(&page));
}

short SonyScsiPrinter::VersionUploadInfo(unsigned char* header, unsigned long length) {
    // The length must match exactly: a header that is shorter or longer is refused before anything
    // reaches the printer.
    if (header == nullptr || length != sony::kVersionUploadInfoLength)
        return -1;
    return Run("VersionUploadInfo", Command::VersionUploadInfo, UInt32(length), 1, header, true);
}

short SonyScsiPrinter::VersionUploadData(unsigned char* body, unsigned long length) {
    if (body == nullptr || length == 0)
        return -1;
    // The body goes as bulk data with a timeout of its own. Being non-zero, it also overrides the
    // main-thread limit in LimitTimeout, which would otherwise apply when the upload runs there.
    const short result = Run("VersionUploadData", Command::VersionUploadData, UInt32(length), 1, nullptr, true, 0, body,
                             sony::kVersionUploadTimeOutMs);
    if (result == 0 && GetSCSIDevice()->fResults.transferCount < length)
        return kWrongAnswer;
    return result;
}

// Information

short SonyScsiPrinter::MatchPrinterDevice() {
    const short type = MatchModelByPrefix(kModels);
    // The option is set on every call, for a type outside the list as well, so a value from an
    // earlier match cannot remain.
    switch (type) {
    case kUPDR100Type:
    case kUPD70AType:
    case kUPD5500Type:
    case kUPD50Type:
        SetSupportsFirmwareOption(true);
        break;
    default:
        SetSupportsFirmwareOption(false);
        break;
    }
    return type;
}

std::string SonyScsiPrinter::GetPrinterInfo() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return {};
    _SCSIInquiry record{};
    try {
        LimitTimeout(*device, 0);
        device->Inquiry(record);
    } catch (const Exception& e) {
        SetErrorMessage(fOwner, e.GetExceptionText());
        return {};
    }
    // Copied only once the inquiry has succeeded. The record is kept because FirmwareTarget later
    // takes the printer's version from it.
    std::memcpy(fInquiry, record.bytes, sizeof fInquiry);
    const char* bytes = reinterpret_cast<const char*>(fInquiry);
    // The inquiry holds fixed-width fields: 8 bytes of vendor at 8, 16 of model at 16 and 4 of
    // revision at 32. They are cut by length, as no terminator follows them.
    return "Vendor : " + std::string(bytes + 8, 8) + "\r" + "Model  : " + std::string(bytes + 16, 16) + "\r" +
           "Version: [" + std::string(bytes + 32, 4) + "]";
}

short SonyScsiPrinter::GetCurrentPrintableInfo(short& width, short& height, short& resolution) {
    // These defaults are also what the caller holds when the status cannot be read.
    width = 3000;
    height = 2400;
    if (const short result = StatusSense(StatusLength()); result != 0)
        return result;
    // The resolution is changed in the caller's variable as well: 0 or less comes back as 300.
    if (resolution <= 0)
        resolution = 300;
    upd_CheckMaxPrinterSize(fStatus, &width, &height, resolution, GetPrinterType());
    return 0;
}

// Initialisation

int SonyScsiPrinter::ApplyColorSettings(const tPrintInfoStruct& header, int& position) {
    // Reads the current values, sends the wanted ones only when they differ, then reads them once
    // more for the log. The failing command's result is returned, with position 3, 4 or 20 telling
    // which of the three it was.
    const short type = GetPrinterType();
    SonyColorAdjustInfo current;
    if (const short result = ColorAdjSense(&current, sony::ColorAdjustSenseLength(Transport::SCSI)); result != 0) {
        position = 3;
        return result;
    }
    SetErrorMessage(fOwner, sonyjob::ColorLine("CURRENT Color Adjust Values:", current));
    SonyColorAdjustInfo wanted = sonyjob::WantedColors(header);
    // Done before the comparison, so for this type the job's gamma has no influence on whether
    // values are sent, and the printer is always asked for 0.
    if (type == kUPD5500Type)
        wanted.gamma = 0;
    SetErrorMessage(fOwner, sonyjob::ColorLine("DESIRED Color Adjust Values:", wanted));
    if (current == wanted) {
        SetErrorMessage(fOwner, "NO NEED To Send Color Adjust Data - Printer Has Desired Setting");
        return 0;
    }
    if (const short result = ColorAdjSet(wanted, sony::ColorAdjustSetLength(Transport::SCSI, type)); result != 0) {
        position = 4;
        return result;
    }
    SonyColorAdjustInfo returned;
    if (const short result = ColorAdjSense(&returned, sony::ColorAdjustSenseLength(Transport::SCSI)); result != 0) {
        position = 20;
        return result;
    }
    SetErrorMessage(fOwner, sonyjob::ColorLine("RETURNED Color Adjust Values:", returned));
    return 0;
}

short SonyScsiPrinter::InitializePrinter(tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "SonyScsiPrinter::InitializePrinter");
    if (header == nullptr)
        return -1;
    const short type = GetPrinterType();
    int error = 0;
    int position = 0;
    // Works on error and position by reference, so both have to be set before it is called. It
    // beeps, shows the alert, writes the log and gives the -1 that InitializePrinter returns for
    // every failed step.
    const auto fail = [&]() -> short {
        for (int i = 0; i < 3; ++i)
            SysBeep(1);
        // Position 9 stands for a status call that answered -1, so the alert shows 0 there; the
        // log line still gets the original value.
        const int reported = position == 9 ? 0 : error;
        cocoa::NSRunAlertPanel(
            "ALERT from SonyScsiPrinter::InitializePrinter",
            FormatMessage("Sense Error Occurred: %i\rPosition is: %i\rJob is in \"JOBS NOT PRINTED\" "
                          "Folder",
                          reported, position),
            "OK", "", "");
        SetErrorMessage(fOwner, FormatMessage("Sense Error from SonyScsiPrinter::InitializePrinter is: %x", error));
        SetErrorMessage(fOwner, "Need To ReTry Job Again!");
        return -1;
    };
    if (type == kUPD5500Type) {
        // Pending conditions are cleared first, as the next command could otherwise be refused
        // because of them. The result is not tested: a printer still in trouble fails one of the
        // steps that follow.
        ClearUnitAttention();
        if ((error = AnalogModeSelect(0, 0, 0, 0)) != 0) {
            position = 1;
            return fail();
        }
    } else if (type == kUPD70AType) {
        ClearUnitAttention();
    }
    if ((error = ReserveUnit()) != 0) {
        position = 2;
        return fail();
    }
    // Ends a transfer that may still be open before the new job sets anything. The result is not
    // tested, so a printer with nothing to end does not lose the job here.
    QuitTransferData();
    if (type == kUPDR100Type) {
        if (StatusSense(14) != 0)
            SetErrorMessage(fOwner, "\r\r\rStatusSense returned an error\r\r\r");
        // A cutter the printer did not take would print the job uncut: the job is not printed instead.
        if ((error = SetCutMode(sonyjob::CutInHalf(*header) == 1 ? 1 : 0)) != 0) {
            SetErrorMessage(fOwner, "\r\r\rSetCutMode returned an error\r\r\r");
            position = 10;
            return fail();
        }
    }
    bool colors = sonyjob::UseColorSettings(*header);
    if (!colors) {
        SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = false");
    } else if (type == kUPD50Type || type == kUPDR100Type) {
        if ((error = StatusSense(14)) != 0) {
            position = error == -1 ? 9 : 8;
            return fail();
        }
        // A busy printer does not fail the job: its colour values are left as they are and the
        // initialisation goes on.
        if (upd_CheckIfUpdIsPrinting(fStatus, 0, fOwner)) {
            SetErrorMessage(fOwner, "printInfoPtr->useColorSettings = true; BUT printer is busy!");
            colors = false;
        }
    }
    if (colors && (error = ApplyColorSettings(*header, position)) != 0)
        return fail();
    short width = 3000, height = 2400, resolution = header->resolution;
    // The resolution is a copy, so the default GetCurrentPrintableInfo may put in does not change
    // the job's header.
    if ((error = GetCurrentPrintableInfo(width, height, resolution)) != 0) {
        position = 6;
        return fail();
    }
    // Sets fOrientation, which SendJobToPrinter passes on to the job sequence; this method
    // therefore has to succeed before the page is sent.
    sonyjob::TakePrintableArea(*this, *header, width, height);
    SetErrorMessage(fOwner, "\r  DONE WITH SonyScsiPrinter::InitializePrinter\r");
    return 0;
}

// The job send

int SonyScsiPrinter::SendBand(sonyjob::JobState& job, unsigned first, unsigned lines) {
    // Sends one band: sets its place and size, reads them back, compares, and only then sends the
    // rows. It answers 0 or the failing position (2, 21, 22 or 3) and leaves the command's result
    // in job.error.
    ClearUnitAttention();
    sonyModeSelectData sent;
    sent.mode = job.printerTurns ? sony::kModePrinterTurns : sony::kModeNormal;
    // When the printer turns the page, successive bands move along its horizontal axis, otherwise
    // down the vertical one. Width and height are given as the band lies in memory in both cases.
    if (job.printerTurns)
        sent.horizontalStart = UInt16(first);
    else
        sent.verticalStart = UInt16(first);
    sent.width = UInt16(job.width);
    sent.height = UInt16(lines);
    if ((job.error = ModeSelect(sent)) != 0)
        return 2;
    sonyModeSelectData back;
    if ((job.error = ModeSense(&back)) != 0)
        return 21;
    // The band must land where it was placed: any difference in what the printer read back stops the job.
    if (back.mode != sent.mode || back.horizontalStart != sent.horizontalStart ||
        back.verticalStart != sent.verticalStart || back.width != sent.width || back.height != sent.height) {
        SetErrorMessage(fOwner, "Mode Select or Mode Sense Failed!");
        SetErrorMessage(fOwner,
                        FormatMessage("Sent: mode 0x%02x start %u,%u size %u x %u\rRead back: mode 0x%02x "
                                      "start %u,%u size %u x %u",
                                      unsigned(sent.mode), unsigned(sent.horizontalStart), unsigned(sent.verticalStart),
                                      unsigned(sent.width), unsigned(sent.height), unsigned(back.mode),
                                      unsigned(back.horizontalStart), unsigned(back.verticalStart),
                                      unsigned(back.width), unsigned(back.height)));
        // Both commands succeeded, so there is no result to report; position 22 alone identifies
        // the mismatch.
        job.error = 0;
        return 22;
    }
    // Three bytes a pixel with no padding between rows: at a width of 2400 a row is 7200 bytes,
    // and a band whose first line is 100 starts 720000 bytes into the page.
    const unsigned long row = job.width * 3ul;
    if ((job.error = SendImageData(job.page + first * row, row * lines)) != 0)
        return 3;
    return 0;
}

bool SonyScsiPrinter::SendJobPage(sonyjob::JobState& job) {
    // The page goes in bands of kBandLines rows, the last one holding what is left: a page of two
    // full bands and 10 rows ends with a band of 10.
    for (unsigned first = 0; first < job.height; first += kBandLines) {
        // Tested before each band, the first included, so a stop takes effect between bands and a
        // band already begun is finished.
        if (StopRequested() || printcenter::checkForCmdDot(0)) {
            SetErrorMessage(fOwner, "SonyScsiPrinter::SendJobToPrinter => stopped");
            job.error = kStopped;
            job.position = 23;
            return false;
        }
        const unsigned lines = std::min<unsigned>(kBandLines, job.height - first);
        if (const int position = SendBand(job, first, lines); position != 0) {
            job.position = position;
            return false;
        }
    }
    return true;
}

int SonyScsiPrinter::SelectJobPrintMode(const sonyjob::JobPage& job) {
    // The printer's own lamination stands unless the job chooses one; no masking-through bit on SCSI.
    const bool sensed = PrintModeSense(sony::kPrintModeLength) == 0;
    // The sensed block is read from the device's buffer while the argument is built, before
    // PrintModeSelect sends its own block through that buffer. A failed read is not an error: the
    // null makes PrintModeFor start from its defaults.
    return PrintModeSelect(sonyjob::PrintModeOf(job, sensed ? GetSCSIDevice()->fDataBuffer : nullptr));
}

int SonyScsiPrinter::SendJobQuantity(UInt8 quantity) {
    return SetPrintQuantity(quantity);
}

int SonyScsiPrinter::SendJobPrint() {
    return Print();
}

short SonyScsiPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "\r START SENDING JOB TO PRINTER \r");
    if (image == nullptr || header == nullptr)
        return -1;
    sonyjob::JobState job;
    // The object serves both as the printer and as the transport, so the shared sequence calls
    // back into SendJobPage and the three command methods. The orientation is the one
    // InitializePrinter found.
    if (sonyjob::RunJob(*this, *this, {"SonyScsiPrinter", kPageMismatch, fOrientation}, image, header, job))
        return 0;
    const int reported = ReportsNoResult(job.position) ? 0 : job.error;
    SetErrorMessage(fOwner, FormatMessage("BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: "
                                          "%x\rErrorPosition is: %i\r\r",
                                          reported, job.position));
    SetErrorMessage(fOwner, "Need To ReTry Job Again!");
    // A stopped queue is halting: the operator is not asked to confirm anything.
    const bool stopped = job.error == kStopped || StopRequested();
    // QuitTransferData stands before the test of stopped, so the transfer is ended for a stopped
    // job too and only the alert is left out. Swapping the two would leave the transfer open after
    // a stop.
    if (InsideBands(job.position) && QuitTransferData() != 0 && !stopped)
        cocoa::NSRunAlertPanel("ALERT from SonyScsiPrinter::SendJobToPrinter", "Hmm - QuitTransfer Data Failed!", "OK",
                               "", "");
    // A stop ends without beeps or an alert but still answers -1, so the caller does not count the
    // job as printed.
    if (stopped)
        return -1;
    for (int i = 0; i < 4; ++i)
        SysBeep(1);
    cocoa::NSRunAlertPanel("ALERT from SonyScsiPrinter::SendJobToPrinter",
                           FormatMessage("Sense Error Occurred: %i\rError Position is: %i\rJob is in \"JOBS NOT "
                                         "PRINTED\" Folder",
                                         reported, job.position),
                           "OK", "", "");
    return -1;
}

// Readiness

bool SonyScsiPrinter::CheckRollMedia(const tPrintInfoStruct& job) {
    // Bits 3 to 5 of the byte: 0x28 gives 5, the 6x8 roll, and 0x20 gives 4, the 4x6 roll. The
    // other bits are masked off.
    const UInt8 bits = UInt8((fStatus[offsetof(sony::StatusBlock, roll)] >> 3) & 0x07);
    short found = sony::kRoll_Unknown;
    for (const RollRow& row : kRolls)
        if (row.bits == bits) {
            found = row.code;
            SetErrorMessage(fOwner, row.text);
        }
    if (found == sony::kRoll_Unknown)
        SetErrorMessage(fOwner, FormatMessage("upd_CheckRollPaperType: Unknown Media Code is: %i", int(bits)));
    const short wantedType = sonyjob::WantedMediaType(job);
    const WantedRow* wanted = nullptr;
    for (const WantedRow& row : kWanted)
        if (row.mediaType == wantedType)
            wanted = &row;
    if (wanted == nullptr)
        SetErrorMessage(fOwner, "Checking for invalid/unknown media");
    else
        SetErrorMessage(fOwner, wanted->text);
    // A wanted code of 0 is tested first, so a job that takes any roll passes even when the loaded
    // one was not recognised.
    if (wanted != nullptr && (wanted->code == 0 || wanted->code == found))
        return true;
    SetErrorMessage(fOwner, FormatMessage("Unable to Match media sizes!!\rJob wants media type %i\rFound media type %i",
                                          int(wantedType), int(found)));
    fStatusText = "Unable to Match media sizes!!";
    return false;
}

bool SonyScsiPrinter::CheckIfPrinterFreeAndReady() {
    SetErrorMessage(fOwner, kReady);
    fStatusText.clear();
    if (GetSCSIDevice() == nullptr)
        return false;
    // The checks run from cheap to specific: the unit, the prints left, the paper size, the roll,
    // and last the busy, ribbon and error bits together. The first that fails ends the call with
    // false, so the order decides which reason is reported.
    const short type = GetPrinterType();
    const bool checkRibbon = fPrintInfo != nullptr && sonyjob::CheckRibbon(*fPrintInfo) != 0;
    // Only these two types can take a job while another prints, and only when the job asks for
    // dual buffers.
    const bool checkMemoryQueue =
        (type == kUPD50Type || type == kUPDR100Type) && fPrintInfo != nullptr && fPrintInfo->useDualBuffers != 0;
    SetErrorMessage(fOwner, checkMemoryQueue ? "doCheckForMemoryQueue = true" : "doCheckForMemoryQueue = false");
    const auto statusFailed = [this] {
        SetErrorMessage(fOwner, std::string(kReady) + " => Problem with StatusSense");
        fStatusText = "Problem with StatusSense";
        ClearUnitAttention();
        return false;
    };
    if (const short unit = TestUnitReady(); unit != 0) {
        // Clearing the condition does not rescue this call, which still answers false; it lets a
        // later check find the printer ready.
        if (unit == 1 || unit == -100 || unit == -101)
            ClearUnitAttention();
        fStatusText = FormatMessage("Test Unit Ready failed [%i]", int(unit));
        return false;
    }
    // Without a job there is no page, ribbon or quantity to compare, so a readable status and a
    // printer that is not printing are enough.
    if (fPrintInfo == nullptr) {
        ClearUnitAttention();
        if (StatusSense(StatusLength()) != 0)
            return statusFailed();
        if (upd_CheckIfUpdIsPrinting(fStatus, 0, fOwner)) {
            fStatusText = "Printer is Busy Printing";
            return false;
        }
        return true;
    }
    tPrintInfoStruct& job = *fPrintInfo;
    if ((type == kUPDR100Type || type == kUPD50Type) && job.printQuantity > 1) {
        SetErrorMessage(fOwner, "Check If Printer Has Enough Paper Left");
        SetErrorMessage(fOwner, FormatMessage("Print Quantity is: %i", int(job.printQuantity)));
        int remaining = -1;
        // When the count cannot be read, or comes back negative, the check is skipped and the job
        // is not held up for it.
        if (RemainingSense(sony::RemainingSenseLength(Transport::SCSI), remaining) == 0 && remaining >= 0) {
            SetErrorMessage(fOwner, FormatMessage("Paper Remains is: %i", remaining));
            // Never fewer prints than the job asks for: a job the media cannot finish waits for a media change.
            if (!sonyjob::EnoughMediaLeft(remaining, job.printQuantity)) {
                fStatusText = FormatMessage("not enough media: %i left", remaining);
                SetErrorMessage(fOwner, fStatusText);
                return false;
            }
        }
    }
    ClearUnitAttention();
    if (StatusSense(StatusLength()) != 0)
        return statusFailed();
    if (!sonyjob::CheckPaperSize(*this, fStatus, job, type))
        return false;
    // The job's rotate field serves here as the switch for the roll check: at 0 any roll is
    // accepted without a look at the media type.
    if (type == kUPDR100Type && job.media.rotate != 0 && !CheckRollMedia(job))
        return false;
    // All the tests from here on read the same fStatus, so they describe one moment of the
    // printer.
    const bool printing = upd_CheckIfUpdIsPrinting(fStatus, 1, fOwner);
    const bool queueFull = upd_CheckIfMemoryQueueFull(type, fStatus, 0);
    const bool ready = upd_CheckIfUpdReady(fStatus, 0, fOwner);
    short ribbon = 0;
    // An invalid ribbon is only logged at this point; mediaValid decides whether it matters, and
    // that depends on the job asking for the ribbon check.
    if (!upd_CheckRibbonType(fStatus, &ribbon, 0))
        SetErrorMessage(fOwner, " Invalid Ribbon Type");
    // With the check on, a non-zero ribbon choice needs type 1 and zero needs type 2. With it off,
    // any ribbon passes.
    const bool mediaValid = !checkRibbon || ribbon == (sonyjob::RibbonChoice(job) != 0 ? 1 : 2);
    // A printing printer still counts as free when the job may use the memory queue and the queue
    // has room.
    const bool free = !printing || (checkMemoryQueue && !queueFull);
    const bool answer = mediaValid && free && ready;
    if (!answer) {
        SetErrorMessage(fOwner, FormatMessage("Printer Status is:%i\rPrinterReady %i\rvalidMedia: %i\ralsoOkay "
                                              "%i\rprinterIsPrinting %i",
                                              0, int(ready), int(mediaValid), int(free), int(printing)));
        // The operator sees one reason: an error bit the printer reports comes first, then the
        // wrong ribbon, and busy is what remains.
        if (const sony::ReadinessBit* row = sony::ReadinessOf(fStatus[offsetof(sony::StatusBlock, errors)]))
            fStatusText = std::string(row->text);
        else
            fStatusText = !mediaValid ? "Wrong Ribbon Type" : "Printer is Busy Printing";
    }
    SetErrorMessage(fOwner, "Done inside SonyScsiPrinter::CheckIfPrinterFreeAndReady\r");
    return answer;
}

// Firmware

bool SonyScsiPrinter::CheckIfPrinterFreeAndReadyForFirmware() {
    SetErrorMessage(fOwner, "Inside SonyScsiPrinter::CheckIfPrinterFreeAndReadyForFirmware");
    if (GetPrinterType() != 6)
        SetErrorMessage(fOwner, FormatMessage("USB PRINTER TYPE is: %i", int(GetPrinterType())));
    // A shorter test than the one for jobs: paper, ribbon and queue do not matter to an upload, so
    // a readable status and a printer that is not printing suffice.
    if (StatusSense(14) != 0) {
        SetErrorMessage(fOwner, "Inside SonyScsiPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense");
        return false;
    }
    if (upd_CheckIfUpdIsPrinting(fStatus, 0, fOwner)) {
        SetErrorMessage(fOwner, "Printer is Busy Printing");
        return false;
    }
    return true;
}

sony::FirmwareTarget SonyScsiPrinter::FirmwareTarget() {
    sony::FirmwareTarget target;
    target.className = "SonyScsiPrinter";
    target.printerType = GetPrinterType();
    // Four bytes from the inquiry record, which GetPrinterInfo must have filled before; the field
    // has no terminator, hence the explicit length.
    target.currentVersion = std::string(reinterpret_cast<const char*>(fInquiry) + 32, 4);
    target.owner = fOwner;
    // This callback and the ones below keep a plain pointer to the driver, so the target must not
    // be used after the driver is gone.
    target.readyForFirmware = [this] { return CheckIfPrinterFreeAndReadyForFirmware(); };
    target.requestSense = [this] {
        // The first request takes the sense data of the command that failed and logs it;
        // ClearUnitAttention then works off what is still pending.
        RequestSense();
        return int(ClearUnitAttention());
    };
    target.sendInfo = [this](unsigned char* header, unsigned long length) {
        return int(VersionUploadInfo(header, length));
    };
    target.sendData = [this](unsigned char* body, unsigned long length) {
        return int(VersionUploadData(body, length));
    };
    return target;
}

short SonyScsiPrinter::UploadFirmware(unsigned char* data, unsigned long length) {
    // Only the device is tested here. UploadFirmwareImage checks the image itself and calls back
    // through the target to send the header and then the body.
    if (GetSCSIDevice() == nullptr) {
        SetErrorMessage(fOwner, "Inside SonyScsiPrinter::UploadFirmware");
        return -1;
    }
    return sony::UploadFirmwareImage(FirmwareTarget(), data, length);
}

short SonyScsiPrinter::UploadFirmwareNew(unsigned char* image, unsigned long length) {
    SetErrorMessage(fOwner, "Inside SonyScsiPrinter::UploadFirmwareNew");
    return UploadFirmware(image, length);
}

short SonyScsiPrinter::UploadFirmware() {
    // The version shown is the printer's own: read it when no inquiry was made yet.
    if (fInquiry[32] == 0)
        GetPrinterInfo();
    // The target copies the version when it is built, so it has to be built after the inquiry
    // above.
    return sony::UploadFirmwareDialogue(FirmwareTarget());
}
