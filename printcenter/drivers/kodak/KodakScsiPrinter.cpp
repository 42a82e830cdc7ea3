// The Kodak 8600-series driver: commands, status, printer state, the ready check and the job sequence. The job
// header and its tables are in KodakScsiHeader.cpp.
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/SCSIDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// The plane codes in the order the planes are sent; a code's plane starts at (3 - code) × width × height.
constexpr short cCheckPlaneIndex[] = {3, 2, 1};

// The blocks are raw bytes without a terminator, so the length is compared first; a block shorter
// than the text does not match and is not read past its end.
bool BeginsWith(const std::vector<unsigned char>& block, const char* text) {
    const std::size_t n = std::strlen(text);
    return block.size() >= n && std::memcmp(block.data(), text, n) == 0;
}

std::string AsText(const std::vector<unsigned char>& block) {
    return std::string(block.begin(), block.end());
}

} // namespace

KodakScsiPrinter::KodakScsiPrinter(std::string name, SCSIDevice* device) : SCSIPrinter(std::move(name), device) {
    Init();
}

KodakScsiPrinter::~KodakScsiPrinter() {
    CleanUp();
}

void KodakScsiPrinter::Init() {
    Log("KodakScsiPrinter::Init");
    // The status record is made once here and refilled by each status read. Methods that take it
    // by reference without a null test rely on it living until CleanUp.
    fStatusInfo = std::make_unique<kodakPrinterStatusInfo>();
    // Starting limits, in force until a ready check decodes the loaded media and replaces them.
    fKodakXmax = 2400;
    fKodakYmax = 3000;
    fPaperSizeLine.clear();
    fPaperTypeLine.clear();
    // One buffer serves the header text, the image chunks and the write requests. Its front is
    // kept for the command header and the data stands behind it.
    fKodakBlockDataHandle.assign(kJobBufferSize, 0);
    InitKodakJobHeaderToDefault(&fKodakSettings, fOwner);
    fSurfaceCode = 0;
}

void KodakScsiPrinter::CleanUp() {
    // The owner may be going away itself (a queue deletes its driver as it ends): the line goes to the general log.
    SetErrorMessage(nullptr, "KodakScsiPrinter::CleanUp");
    fStatusInfo.reset();
    fKodakBlockDataHandle.clear();
    // Clearing alone keeps the capacity; this asks for the memory itself to be given back. From
    // here on the methods that test for an empty buffer refuse to send.
    fKodakBlockDataHandle.shrink_to_fit();
}

void KodakScsiPrinter::Log(const std::string& text) {
    SetErrorMessage(fOwner, text);
}

// Waits the given ticks, about 60 to the second, and answers false if a stop was requested before
// or during the wait. Callers in retry loops must leave on false, or a stop would be held up by
// the remaining tries.
bool KodakScsiPrinter::WaitTicks(long ticks) {
    if (StopRequested())
        return false;
    // A count of 0 or less is raised to one tick, so a loop around this call does not spin without
    // a pause.
    CurrentClock().sleepTicksUntil(UInt32(std::max(ticks, 1l)), [this] { return StopRequested(); });
    return !StopRequested();
}

// Matching and information

short KodakScsiPrinter::MatchPrinterDevice() {
    // The 14 in the 8660 row is the value that the media and printer block checks compare
    // fModelCode with to take their 8660 paths; if one changes the other must follow.
    static constexpr ModelRow kModels[] = {{"XLS 8600", 10, 10}, {"XLS-8600", 10, 10}, {"DS 8650", 11, 11},
                                           {"DS 8657", 12, 12},  {"8670", 11, 13},     {"8660", 11, 14}};
    return MatchModelByPrefix(kModels);
}

std::string KodakScsiPrinter::GetPrinterInfo() {
    return InquiryInfoText();
}

short KodakScsiPrinter::UploadFirmware() {
    Log("KodakScsiPrinter::UploadFirmware => NOT SUPPORTED!");
    return 0;
}

void KodakScsiPrinter::ReleaseUnit() {
    Log("KodakScsiPrinter::ReleaseUnit");
}

// Commands

short KodakScsiPrinter::WriteOutcome(unsigned long length) {
    // Judges the write just made from the results the device keeps, so no other command may run
    // between the write and this call.
    SCSIDevice* device = GetSCSIDevice();
    const SCSIResults& r = device->fResults;
    if (r.returnCode == 0 && r.taskStatus == 0 && r.transferCount == length)
        return 0;
    // A SCSI error gives the more exact code and is asked for first. Only when it finds nothing is
    // the short count itself reported, as -102.
    const short checked = CheckForScsiErrors(0);
    if (checked != 0)
        return checked;
    Log(FormatMessage("KodakScsiPrinter::FormSendCommand => only %lu of %lu bytes were written", r.transferCount,
                      length));
    return -102;
}

// Sends a finished block, command header included, with a 6-byte command. The answer is 0 only
// when every byte went out; -102 stands for a failed transfer and -1 for a missing device, missing
// data or a logic error.
short KodakScsiPrinter::SendCommand(unsigned char* data, unsigned long length) {
    Log("KodakScsiPrinter::FormSendCommand");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr || data == nullptr)
        return -1;
    device->PrepareCDB();
    device->fCDB.cdbLength = 6;
    device->fCDB.cdb[0] = 0x0A;
    // The length travels in three bytes, highest first: 0x012345 becomes 01 23 45. Anything above
    // 0xFFFFFF would lose its top bits here.
    device->fCDB.cdb[2] = (length >> 16) & 0xFF;
    device->fCDB.cdb[3] = (length >> 8) & 0xFF;
    device->fCDB.cdb[4] = length & 0xFF;
    try {
        device->Write(&device->fCDB, data, length);
    } catch (const IOKitError& e) {
        Log("Error Found in KodakScsiPrinter::FormSendCommand");
        return short(-102);
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
        return -1;
    }
    // A write that did not go whole is a failure: the job must not count as sent.
    return WriteOutcome(length);
}

// Writes the command header into the front of the caller's buffer and sends it with the payload
// behind it. The buffer must therefore start with kKodakCommandHeaderSize free bytes, whose old
// contents are overwritten. The length field and the payload are separate because a write request
// announces a length without sending the data.
short KodakScsiPrinter::SendBlock(const char* name, unsigned char* buffer, unsigned char code, unsigned char subCode,
                                  unsigned long lengthField, unsigned long payload) {
    Log(std::string("KodakScsiPrinter::") + name);
    if (buffer == nullptr)
        return -1;
    FormKodakCommandBlock(buffer, code, subCode, std::uint32_t(lengthField));
    return SendCommand(buffer, kKodakCommandHeaderSize + payload);
}

// The one command here that carries a payload: the caller must have placed that many bytes behind
// the header room before the call.
short KodakScsiPrinter::Kodak_NoControl(unsigned char* buffer, unsigned long length) {
    return SendBlock("Kodak_NoControl", buffer, kKodakCommandData, 0x00, length, length);
}

short KodakScsiPrinter::Kodak_NewJob(unsigned char* buffer) {
    return SendBlock("Kodak_NewJob", buffer, kKodakCommandNewJob, 0x0C, 0, 0);
}

short KodakScsiPrinter::Kodak_EndJob(unsigned char* buffer) {
    return SendBlock("Kodak_EndJob", buffer, kKodakCommandEndJob, 0x00, 0, 0);
}

short KodakScsiPrinter::Kodak_CancelJob(unsigned char* buffer) {
    return SendBlock("Kodak_CancelJob", buffer, kKodakCommandCancelJob, 0x00, 0, 0);
}

// Only the command header goes out; the length in it tells the printer how much the host wants to
// send next. Whether it agrees is read from the port status by CheckForWriteRequestGranted.
short KodakScsiPrinter::Kodak_WriteRequest(unsigned char* buffer, unsigned long length) {
    return SendBlock("Kodak_WriteRequest", buffer, kKodakCommandWriteRequest, 0x00, length, 0);
}

// Status

short KodakScsiPrinter::ReceiveCommand(long& allocationLength) {
    SCSIDevice* device = GetSCSIDevice();
    // The cut length is written back to the caller, who can see how much was really asked for.
    // Zero or a negative length is refused with -1.
    allocationLength = std::min(allocationLength, kKodakReceiveMaxBlockSize);
    if (allocationLength <= 0 || device == nullptr)
        return -1;
    try {
        device->ReadWithDefaults(0x08, static_cast<unsigned long>(allocationLength));
    } catch (const IOKitError&) {
        Log("Error Found in KodakScsiPrinter::ReceiveCommand (long &allocationLength)");
        return -102;
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
    }
    return CheckForScsiErrors(1);
}

short KodakScsiPrinter::ReceiveCommand() {
    // Reads a full status block and decodes it into fStatusInfo. The SCSI verdict is returned
    // ahead of the read's own code, and the data is decoded only when both are 0, so a failed read
    // does not feed old buffer contents to the parser.
    long length = kKodakReceiveMaxBlockSize;
    const short read = ReceiveCommand(length);
    const short checked = CheckForScsiErrors(1);
    if (checked != 0)
        return checked;
    if (read != 0) {
        Log("KodakScsiPrinter::ReceiveCommand\rUnable to execute receive command");
        return read;
    }
    return CheckDataFromReceiveCommand();
}

short KodakScsiPrinter::SIB_TransferSIBInfo(const unsigned char* sib) {
    Log("KodakScsiPrinter::SIB_TransferSIBInfo");
    SCSIDevice* device = GetSCSIDevice();
    // Only the bytes the last read brought are status; a SIB from elsewhere is taken at its full size.
    std::size_t available = kKodakReceiveMaxBlockSize;
    if (device != nullptr && sib == device->fDataBuffer)
        available = std::min<std::size_t>(device->fResults.transferCount, kKodakReceiveMaxBlockSize);
    // The parser gets the number of bytes that count as status, so that block lengths claimed by
    // the printer can be held against what was really read.
    const KodakSIBParse parse = ParseKodakSIB(sib, available, fStatusInfo.get());
    switch (parse.step) {
    case KodakSIBStep::Done:
        if (parse.dbCut)
            Log("KodakScsiPrinter::SIB_GetDBInfo\rcopyLength is larger than kKodakReceiveMaxBlockSize");
        Log("  KodakScsiPrinter::SIB_TransferSIBInfo DONE");
        break;
    case KodakSIBStep::NoSIB:
    case KodakSIBStep::NoRecord:
        Log(FormatMessage("KodakScsiPrinter::SIB_TransferSIBInfo => no SIB or no status record [%i]",
                          int(parse.result)));
        break;
    case KodakSIBStep::Truncated:
        Log(FormatMessage("KodakScsiPrinter::SIB_TransferFixedHeaderInfo => the blocks run past the %u bytes read",
                          unsigned(available)));
        break;
    case KodakSIBStep::CIB:
        Log(FormatMessage("KodakScsiPrinter::SIB_GetCIBInfo\rcibLength is not valid: %i", int(fStatusInfo->cibLength)));
        break;
    case KodakSIBStep::PIB:
        Log("KodakScsiPrinter::SIB_GetPIBInfo\rBad");
        break;
    }
    // The cases above differ only in what they log; the caller gets the parser's own result, with
    // 0 as success.
    return parse.result;
}

short KodakScsiPrinter::CheckDataFromReceiveCommand() {
    Log("\rKodakScsiPrinter::CheckDataFromReceiveCommand");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    const short parsed = SIB_TransferSIBInfo(device->fDataBuffer);
    if (parsed != 0)
        return parsed;
    // An idle printer is the ordinary case and logs nothing more. The test looks at the start of
    // the block only, so further text after "status: idle" does no harm.
    if (BeginsWith(fStatusInfo->smb, "status: idle"))
        return 0;
    if (!fStatusInfo->smb.empty()) {
        Log("KodakScsiPrinter::CheckDataFromReceiveCommand => Printer NOT IDLE!");
        Log(AsText(fStatusInfo->smb));
        Log("\r");
        // A block that does not even start with "status" was probably not decoded from the right
        // place, so the decoded fields and the raw bytes are logged for comparison.
        if (!BeginsWith(fStatusInfo->smb, "status"))
            DisplayReceiveDataContents(device->fDataBuffer);
    }
    // A printer that is not idle still gives 0: this result says the status could be read, not
    // that the printer is free. Callers who need that must ask CheckIfPrinterIdle afterwards.
    return 0;
}

short KodakScsiPrinter::SIB_CopySMBInfoString(unsigned char* out, short length) {
    if (!fStatusInfo || fStatusInfo->smb.empty() || out == nullptr)
        return -1;
    // A positive length cuts the copy and fills the rest with zeros: a 40-byte block into 64 bytes
    // leaves 24 zeros, into 16 bytes it gives the first 16 and no terminator. With a length of 0
    // or less the whole block is copied, and the caller must have room for it.
    std::size_t count = fStatusInfo->smb.size();
    if (length > 0) {
        std::memset(out, 0, std::size_t(length));
        count = std::min<std::size_t>(count, std::size_t(length));
    }
    std::memcpy(out, fStatusInfo->smb.data(), count);
    return 0;
}

// A status that cannot be read is neither idle nor busy, and counts as an error: the printer is not ready.
bool KodakScsiPrinter::CheckIfPrinterIdle() {
    return fStatusInfo && BeginsWith(fStatusInfo->smb, "status: idle");
}

bool KodakScsiPrinter::CheckIfPrinterBusy() {
    return fStatusInfo && BeginsWith(fStatusInfo->smb, "status: busy");
}

bool KodakScsiPrinter::CheckIfPrinterError() {
    return !fStatusInfo || fStatusInfo->smb.empty() || BeginsWith(fStatusInfo->smb, "status: printererror");
}

bool KodakScsiPrinter::CheckForExistingHostConnection() {
    Log("KodakScsiPrinter::CheckForExistingHostConnection");
    // Any bit set in activePort counts as a connection. The value is that of the last status read,
    // so a fresh read has to come first.
    if (!fStatusInfo || fStatusInfo->activePort == 0)
        return false;
    Log(FormatMessage("Has connection at %x", unsigned(fStatusInfo->activePort)));
    return true;
}

void KodakScsiPrinter::DisplayReceiveDataContents(unsigned char* sib) {
    if (!fStatusInfo)
        return;
    const kodakPrinterStatusInfo& s = *fStatusInfo;
    Log("\rKodakScsiPrinter::CheckDataFromReceiveCommand => POSSIBLY Bad SMB data??"
        "!");
    Log(FormatMessage("statusVersion = 0x%02x (0x13 expected)", unsigned(s.statusVersion)));
    Log(FormatMessage("cibLength = %u, pibLength = %u, smbLength = %u, embLength = %u, dataLength = %u",
                      unsigned(s.cibLength), unsigned(s.pibLength), unsigned(s.smbLength), unsigned(s.embLength),
                      unsigned(s.dataLength)));
    Log(FormatMessage("activePort = 0x%02x", unsigned(s.activePort)));
    for (int i = 0; i < 8; ++i)
        Log(FormatMessage("portStatus[%i] = 0x%02x", i, unsigned(s.portStatus[i])));
    Log(FormatMessage("ncopies = %u, mediaType = %u, mediaSize = %u, jobsToPrint = %u, memorySize = %u, donorType = "
                      "%u, surfaceType = %u",
                      unsigned(s.ncopies), unsigned(s.mediaType), unsigned(s.mediaSize), unsigned(s.jobsToPrint),
                      unsigned(s.memorySize), unsigned(s.donorType), unsigned(s.surfaceType)));
    SCSIDevice* device = GetSCSIDevice();
    if (sib != nullptr && device != nullptr) {
        // The raw log is limited by the last transfer count, so the pointer passed in should be
        // the device's data buffer, and by 4999 bytes to keep the line bounded.
        const std::size_t count = std::min<std::size_t>(device->fResults.transferCount, 4999);
        Log(std::string(reinterpret_cast<const char*>(sib), count));
    }
}

// SCSI

short KodakScsiPrinter::TestUnitReady() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    try {
        device->TestUnitReady();
    } catch (const IOKitError&) {
        Log("Error Found in KodakScsiPrinter::TestUnitReady");
        return -102;
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
    }
    return CheckForScsiErrors(1);
}

bool KodakScsiPrinter::TestUnitReadyCommandLoop() {
    Log("KodakScsiPrinter::TestUnitReadyCommandLoop");
    // Eighteen tries with 600 ticks, about ten seconds, after each failure give the printer about
    // three minutes. A stop request ends the wait early with the same answer as a timeout.
    for (int test = 0; test < 18; ++test) {
        if (TestUnitReady() == 0)
            return true;
        if (!WaitTicks(600))
            return false;
    }
    Log("XXXX => TestUnitReadyCommandLoop timedOut");
    Log("XXXX => TestUnitReadyCommandLoop ret!=noErr");
    return false;
}

// Turns the results of the last command into one code: 0 for success, the sense result or task
// status when the unit reported something, -102 when the transfer failed below that level. It
// sends nothing itself, so it may be called again for the same command.
short KodakScsiPrinter::CheckForScsiErrors(long flags) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    const short io = CheckIOReturnValue(device->fResults.returnCode, flags);
    short status = CheckScsiTaskStatus(device->fResults.taskStatus);
    // A status of 1 only says that sense data is there; the sense bytes decide, and they may
    // reduce it to 0.
    if (status == 1)
        status = CheckSenseData(device->fSenseData);
    // A command that failed below the SCSI status (the unit gone, no answer) is no success either.
    if (status == 0 && io != 0)
        return -102;
    return status;
}

// Reads sense bytes in the fixed format: the key in the low 4 bits of byte 2, the additional code
// in byte 12 and its qualifier in byte 13. The buffer must reach byte 13. Result 0 means nothing
// to report and 1 unit attention, which ClearUnitAttention waits to see disappear; 22, 23 and 25
// are illegal requests, -99 is any other key and -100 an unexpected first byte.
short KodakScsiPrinter::CheckSenseData(unsigned char* sense) {
    if (sense == nullptr || GetSCSIDevice() == nullptr)
        return -1;
    if (sense[0] == 0x70) {
        if (sense[2] == 0 && sense[3] == 0 && sense[12] == 0)
            return 0;
        // The upper bits of this byte are flags and not part of the key: 0x46 still means key 6.
        const unsigned char key = sense[2] & 0x0F;
        short result = -99;
        std::string text;
        if (key == 6) {
            result = 1;
            text = "Unit Attention";
        } else if (key == 5 && sense[12] == 0x21) {
            result = 23;
            text = "illegal request - corrupt cdb parameters";
        } else if (key == 5 && sense[12] == 0x81) {
            result = 25;
            text = "illegal request - corrupt scsi protocol params";
        } else if (key == 5 && sense[12] == 0x20) {
            result = 22;
            text = "illegal request - unrecognized scsi command";
        } else {
            text = FormatMessage("Unknown Sense Key Error:\rByte02: 0x%03x\rByte12: 0x%03x\rByte13: 0x%03x\r",
                                 unsigned(sense[2]), unsigned(sense[12]), unsigned(sense[13]));
        }
        Log("Sense Error Detected!!\r" + text + "\r");
        return result;
    }
    // A first byte other than 0x70 beeps and puts up an alert, which holds the driver until
    // someone answers it. A first byte of 0 then counts as no error, anything else as -100.
    SysBeep(1);
    if (sense[0] == 0) {
        cocoa::NSRunAlertPanel("ALERT KodakScsiPrinter::CheckSenseData", "sPtr[0]==0x0???");
        return 0;
    }
    cocoa::NSRunAlertPanel("ALERT KodakScsiPrinter::CheckSenseData",
                           FormatMessage("sPtr[0]==0x%04x", unsigned(sense[0])));
    Log("Should not be here KodakScsiPrinter::CheckSenseData::CheckSenseData");
    return -100;
}

short KodakScsiPrinter::ClearUnitAttention() {
    Log("KodakScsiPrinter::ClearUnitAttention");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // Asks for sense data until it reports something other than unit attention, at most 20 times.
    // The answer is judged from the data buffer, not from fSenseData, so a status block read
    // earlier must be taken as gone; callers read the status again after this.
    for (int attempt = 0; attempt < 20; ++attempt) {
        device->RequestSense(18);
        CheckForScsiErrors(1);
        const short result = CheckSenseData(device->fDataBuffer);
        if (result != 1)
            return result;
    }
    Log("Unable to Clear Unit Attention!");
    return 1;
}

// Printer state

short KodakScsiPrinter::CheckForPrinterError(short) {
    Log("KodakScsiPrinter::CheckForPrinterError");
    // A unit attention still pending would otherwise be reported against the status read that
    // follows. The result is not used, since that read shows by itself whether the printer
    // answers.
    ClearUnitAttention();
    const short received = ReceiveCommand();
    // A failed read returns its own code, so a caller can meet values here besides 0 and the two
    // printer error codes.
    if (received != 0)
        return received;
    const kodakPrinterStatusInfo& s = *fStatusInfo;
    short index = 0;
    unsigned char portStatus = 0;
    // Without a port index portStatus stays 0, so the three port tests below find nothing and only
    // the media fields can still raise an error.
    if (printcenter::getBitPositionFromByte(s.activePort, &index) != 0) {
        Log("*********  Unable to Get Active Port Index  *********");
        Log(FormatMessage("    myKodakCIBPtr->activePort byte: 0x%02x", unsigned(s.activePort)));
    } else {
        portStatus = s.portStatus[index];
    }
    Log(FormatMessage("    myKodakCIBPtr->activePort byte: 0x%02x", unsigned(s.activePort)));
    Log(FormatMessage("    Active Port Index is: %i", int(index)));
    short result = 0;
    if ((portStatus & kKodakPortParseError) != 0) {
        Log(" -----------> ParseError");
        result = kKodakMajorPrinterError;
    }
    if ((portStatus & kKodakPortProcessError) != 0) {
        Log(" -----------> processError");
        result = kKodakMajorPrinterError;
    }
    if ((portStatus & kKodakPortJobCancelled) != 0) {
        Log(" -----------> jobCancel");
        result = kKodakMajorPrinterError;
    }
    // Tested after the port bits, so a missing ribbon, paper type or size replaces a major error
    // found above: with both present the caller sees the media error.
    if (s.mediaType == 0 || s.mediaSize == 0 || s.donorType == 0) {
        Log(std::string(1, kBulletByte) + " Please Check Printer! " + std::string(1, kBulletByte) + " ");
        if (s.mediaType == 0)
            Log("myKodakPIBPtr->mediaType==0");
        if (s.mediaSize == 0)
            Log("myKodakPIBPtr->mediaSize==0");
        if (s.donorType == 0)
            Log("myKodakPIBPtr->donorType==0");
        result = kKodakPrinterMediaError;
    }
    // The message blocks are logged only for an error, to keep the check quiet when it runs after
    // each chunk of a job.
    if (result == kKodakMajorPrinterError || result == kKodakPrinterMediaError) {
        Log(result == kKodakMajorPrinterError ? " -----------> kKodakMajorPrinterError"
                                              : " -----------> kKodakPrinterMediaError");
        Log(s.smb.empty() ? "KodakScsiPrinter::CheckForPrinterError:\rHas kKodakMajorPrinterError but no smb data"
                          : AsText(s.smb));
        Log("*************   DB Data contains:  ************");
        Log(s.dataLength == 0 ? "  NO DB Data" : AsText(s.db));
        Log("*************   EMB Data contains:  ************");
        Log(s.embLength == 0 ? "  NO EMB Data" : AsText(s.emb));
        if (!s.smb.empty()) {
            Log("Status Message Block is to follow:");
            Log(AsText(s.smb));
        }
        if (!s.emb.empty()) {
            Log("Error Message Block is to follow:");
            Log(AsText(s.emb));
        }
    }
    return result;
}

short KodakScsiPrinter::CheckForWriteRequestGranted(short) {
    Log("KodakScsiPrinter::CheckForWriteRequestGranted");
    if (!fStatusInfo) {
        Log("Unable to create Handle!!!");
        return -1;
    }
    // The grant is judged from a new status block, so the attention is cleared first and the
    // answer to the write request is read after it.
    ClearUnitAttention();
    const short received = ReceiveCommand();
    if (received != 0)
        return received;
    const short parsed = SIB_TransferSIBInfo(GetSCSIDevice()->fDataBuffer);
    if (parsed != 0) {
        Log("CheckForWriteRequestGranted: TransferKodakStatusInfo Failed!");
        return parsed;
    }
    short index = 0;
    // The port bits are kept per port, and the active port byte tells which entry is this host's.
    // Without an index there is no entry to judge, and -3 is returned.
    if (printcenter::getBitPositionFromByte(fStatusInfo->activePort, &index) != 0) {
        Log("What - Cant get activePortIndex inside CheckForWriteRequestGranted???");
        return -3;
    }
    const unsigned char status = fStatusInfo->portStatus[index];
    // Cancellation is tested first, so a port showing both bits counts as cancelled, -5. With
    // neither bit the answer is -1, meaning not granted yet.
    if ((status & kKodakPortJobCancelled) != 0)
        return -5;
    if ((status & kKodakPortWriteGranted) != 0)
        return 0;
    return -1;
}

// Asks for permission to send the given length and waits until the printer grants it, a stop is
// requested or about ten minutes, 36000 ticks, have gone by. False covers both the stop and the
// timeout; the log tells them apart.
bool KodakScsiPrinter::GetWritePermissionNew(long length) {
    Log("KodakScsiPrinter::GetWritePermissionNew");
    const UInt64 deadline = CurrentClock().ticks() + 36000;
    bool granted = false;
    for (;;) {
        // The whole request is sent again on each round, not only the status read. It is formed in
        // the front of the job buffer, so data standing behind the header room survives it.
        if (Kodak_WriteRequest(fKodakBlockDataHandle.data(), static_cast<unsigned long>(length)) == 0 &&
            CheckForWriteRequestGranted(0) == 0) {
            granted = true;
            break;
        }
        // The clock is read before the wait: a round that fails just ahead of the deadline is
        // still followed by one more request about eight seconds later, while a round that fails
        // after it is the last.
        const bool timedOut = CurrentClock().ticks() > deadline;
        if (!WaitTicks(480) || timedOut)
            break;
    }
    // Runs whether or not permission came. Its result is not used; it logs the printer's condition
    // and leaves a fresh status in fStatusInfo.
    CheckForPrinterError(0);
    if (!granted) {
        Log(StopRequested() ? "  KodakScsiPrinter::GetWritePermissionNew: stopped"
                            : std::string("  KodakScsiPrinter::GetWritePermissionNew: ") + kBulletByte + kBulletByte +
                                  " Timed OUT " + kBulletByte + kBulletByte);
        return false;
    }
    Log("  KodakScsiPrinter::GetWritePermissionNew: Granted");
    return true;
}

// Sends data already standing behind the header room of the job buffer. 1 is success, 0 a refused
// length, failed write or major printer error, and -1 a missing buffer; callers must not read 0 as
// success here.
short KodakScsiPrinter::TransferData(long length) {
    Log(FormatMessage("==> KodakScsiPrinter::TransferData\r Transferring Length = %i", int(length)));
    if (fKodakBlockDataHandle.empty())
        return -1;
    if (length < 0 || length > kJobBufferSize - long(kKodakCommandHeaderSize))
        return 0;
    if (Kodak_NoControl(fKodakBlockDataHandle.data(), static_cast<unsigned long>(length)) != 0)
        return 0;
    WaitTicks(10);
    // Only a major error spoils the transfer. Any other result of the check, a media error for
    // instance, still counts as sent.
    return CheckForPrinterError(0) == kKodakMajorPrinterError ? 0 : 1;
}

// Readiness

bool KodakScsiPrinter::CheckForValidPIB() {
    Log("Inside TKodakScsiPrinterDevice::CheckKodakPrinterPIB");
    if (fModelCode == 14)
        return CheckKodakPrinterPIB2();
    // The record is used without a null test: the caller has to have read a status first, as
    // CheckIfPrinterFreeAndReady does.
    const kodakPrinterStatusInfo& s = *fStatusInfo;
    // Ready means nothing queued, no copies outstanding, and media type, size and ribbon all
    // known. Unlike the 8660 path, a copy count other than 0 is enough to refuse here.
    return s.jobsToPrint == 0 && s.ncopies == 0 && s.mediaType != 0 && s.mediaSize != 0 && s.donorType != 0;
}

// The 8660 variant counts faults instead of stopping at the first, so the log shows everything
// that is wrong at once. A copy count other than 0 is not a fault in itself; it only leads to a
// closer look at the status text.
bool KodakScsiPrinter::CheckKodakPrinterPIB2() {
    Log("Inside TKodakScsiPrinterDevice::CheckKodakPrinterPIB2");
    const kodakPrinterStatusInfo& s = *fStatusInfo;
    int faults = 0;
    if (s.mediaType == 0) {
        Log("CheckKodakPrinterPIB2 Error => myKodakPIBPtr->mediaType==0");
        ++faults;
    }
    if (s.mediaSize == 0) {
        Log("CheckKodakPrinterPIB2 Error => myKodakPIBPtr->mediaSize==0");
        ++faults;
    }
    if (s.jobsToPrint != 0) {
        Log("CheckKodakPrinterPIB2 Error => myKodakPIBPtr->jobsToPrint!=0");
        ++faults;
    }
    if (s.donorType == 0) {
        Log("CheckKodakPrinterPIB2 Error => myKodakPIBPtr->donorType==0");
        ++faults;
    }
    SCSIDevice* device = GetSCSIDevice();
    // The text is looked at only when the printer block had no fault. It is taken from the
    // device's data buffer, so no command may come between the last status read, made by
    // CheckForPrinterError in the ready check, and this point.
    if (faults == 0 && s.ncopies != 0 && device != nullptr) {
        // The 8660's SMB fields, read where they stand after a 9-byte CIB and a 6-byte PIB, as the printer
        // sends them; each field is cut at 254 characters and at the end of what was read.
        const std::size_t available = std::min<std::size_t>(device->fResults.transferCount, kKodakReceiveMaxBlockSize);
        const char* text = reinterpret_cast<const char*>(device->fDataBuffer);
        std::size_t at = 32;
        char fields[4][255] = {};
        for (auto& field : fields) {
            short length = 0;
            if (at < available)
                getAKodakStatusField(text + at, available - at, field, &length);
            // Each step passes the field and two bytes more: a first field "status: idle" of 12
            // characters moves the position from 32 to 46. Once the position is past the bytes
            // read, the remaining fields stay empty, and an empty field fails the comparisons
            // below.
            at += std::size_t(length) + 2;
        }
        const std::string status = fields[0];
        // The whole field is compared here, unlike the prefix test of CheckIfPrinterIdle, and
        // "status: wait" is accepted too.
        if (status != "status: idle" && status != "status: wait") {
            Log("\r\r");
            Log(FormatMessage("CheckKodakPrinterPIB2 Error => statusString is [%s] with strlen = [%i]", fields[0],
                              int(status.size())));
            DisplayReceiveDataContents(device->fDataBuffer);
            ++faults;
        }
        // The fourth field must say that no job is in the pipe; a missing field counts as a fault
        // as well.
        if (std::string(fields[3]) != "jobsinpipe: 0") {
            Log(FormatMessage("CheckKodakPrinterPIB2 Error => jobsInPipeString is %s", fields[3]));
            ++faults;
        }
    }
    Log("CheckKodakPrinterPIB2 DONE");
    return faults == 0;
}

bool KodakScsiPrinter::CheckIfPrinterFreeAndReady() {
    // The ready check starts with a two-second pause, so calling it in a loop does not flood the
    // printer; a stop request during the pause answers not ready.
    if (!WaitTicks(120))
        return false;
    Log("Inside KodTKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady");
    if (TestUnitReady() != 0) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rTestUnitReadyCommand Failed");
        return false;
    }
    if (ReceiveCommand() != 0) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rReceiveCommand1 Failed");
        return false;
    }
    // These tests look at the status just read. An idle printer is still refused when a port is
    // active, since that means a session is open already.
    if (!CheckIfPrinterIdle() || CheckIfPrinterBusy() || CheckIfPrinterError() || CheckForExistingHostConnection())
        return false;
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr) {
        Log("Inside KodTKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\raSCSIDevice is nil!");
        return false;
    }
    // The job settings are filled in from the print info on each ready check, so changes made to
    // them earlier are lost, apart from the fields that method leaves alone. With no print info
    // the settings stay as they were.
    FillKodakJobHeaderForPlanar(&fKodakSettings, fPrintInfo);
    if (TestUnitReady() != 0) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rTestUnitReadyCommand Failed");
        return false;
    }
    // The sense data is asked for outright and judged from the data buffer, so a condition the
    // unit still holds refuses the job even though the unit test just passed. Unit attention
    // counts as not ready too.
    device->RequestSense(18);
    CheckForScsiErrors(1);
    if (CheckSenseData(device->fDataBuffer) != 0) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rCheckSenseData");
        return false;
    }
    // Any result but 0 refuses here, a media error included, which is stricter than TransferData
    // during a job. The status this reads is also the one CheckForValidPIB judges next.
    if (CheckForPrinterError(0) != 0) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rCheckForPrinterError Failed");
        return false;
    }
    if (!CheckForValidPIB()) {
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rCheckKodakPrinterPIB Failed");
        return false;
    }
    // The last status read is tried a bounded number of times: a printer that stops answering here is not ready.
    bool read = false;
    // The media is decoded from this read, after all other checks have passed. Each failed try is
    // followed by about five seconds of waiting, which a stop request cuts short.
    for (int attempt = 0; attempt < kReadyStatusTries && !read; ++attempt) {
        if (ReceiveCommand() == 0) {
            read = true;
            break;
        }
        Log("TKodakScsiPrinterDevice::CheckIfPrinterFreeAndReady\rReceiveCommand Loop Failed");
        if (!WaitTicks(300))
            return false;
    }
    if (!read)
        return false;
    // The last step both decides and prepares: it refuses undefined media and stores the paper
    // lines, limits and surface code that the job header needs.
    return GetKodakPaperSizeAndType();
}

// The job session

bool KodakScsiPrinter::TryToOpenSessionNew(short kodakType) {
    Log("KodakScsiPrinter::TryToOpenSessionNew");
    // Opening takes the types 10 to 14, while closing and cancelling accept only 10.
    // SendJobToPrinter passes 10 to all three, whatever the model.
    if (kodakType < 10 || kodakType > 14) {
        Log(FormatMessage("KodakScsiPrinter::TryToOpenSessionNew => invalid kodakType [%i]", int(kodakType)));
        return false;
    }
    if (!TestUnitReadyCommandLoop()) {
        Log("KodakScsiPrinter::TryToOpenSessionNew ====> TestUnitReadyCommandLoop FAILED!");
        return false;
    }
    // No null test is needed below: without a device TestUnitReady returns -1 each time, and the
    // loop above would have answered false.
    SCSIDevice* device = GetSCSIDevice();
    const std::string ellipsis(1, '\xC9');
    for (int attempt = 0; attempt < 18; ++attempt) {
        ClearUnitAttention();
        // The command header is formed in a block of its own, so the job buffer is not disturbed.
        unsigned char block[256] = {};
        if (Kodak_NewJob(block) != 0)
            Log("TryToOpenSessionNew Error: Cannot Perform Kodak_NewJob" + ellipsis);
        if (!WaitTicks(2))
            return false;
        // A failed command or read is only logged; whether the session is open is decided by the
        // answer byte below, and otherwise the next round tries again.
        if (ReceiveCommand() != 0)
            Log("TryToOpenSessionNew Error: Cannot Perform ReceiveCommand" + ellipsis);
        const unsigned char* in = device->fDataBuffer;
        Log(FormatMessage("     InputDataPtr[8] = 0x%x\r     InputDataPtr[16] = 0x%x\r     InputDataPtr[17] = 0x%x",
                          unsigned(in[8]), unsigned(in[16]), unsigned(in[17])));
        // The top bit of byte 17 reports the open session, whatever the other bits are: 0x80 and
        // 0x84 both pass, 0x04 does not.
        if ((in[17] & 0x80) != 0)
            return true;
        Log("  Session Not Opened Yet");
        Log(FormatMessage("  Need to Wait %i Seconds", 10));
        // About ten seconds between tries, so eighteen tries last three minutes or more. Events
        // are polled meanwhile, and a stop request is honoured after the wait.
        DoPollEventWithTimeout(600);
        if (StopRequested())
            return false;
    }
    Log("Unable to open new job session with the Kodak Printer.");
    return false;
}

bool KodakScsiPrinter::TryToCloseJobSession(short kodakType) {
    if (kodakType != 10) {
        Log(FormatMessage("KodakScsiPrinter::TryToCloseJobSession => invalid kodakType [%i]", int(kodakType)));
        return false;
    }
    Log("KodakScsiPrinter::TryToCloseJobSession");
    unsigned char block[256] = {};
    const short sent = Kodak_EndJob(block);
    WaitTicks(10);
    // The check after the end command is for the log and the status record; only the sending of
    // the command decides the answer.
    CheckForPrinterError(0);
    return sent == 0;
}

// Same shape as closing, with the cancel command. SendJobToPrinter still closes the session after
// a cancel, so this does not replace TryToCloseJobSession.
bool KodakScsiPrinter::TryToCancelJobSession(short kodakType) {
    if (kodakType != 10) {
        Log(FormatMessage("KodakScsiPrinter::TryToCancelJobSession => invalid kodakType [%i]", int(kodakType)));
        return false;
    }
    Log("KodakScsiPrinter::TryToCancelJobSession");
    unsigned char block[256] = {};
    const short sent = Kodak_CancelJob(block);
    WaitTicks(10);
    CheckForPrinterError(0);
    return sent == 0;
}

// Builds the header, gets permission for it and sends it. Returns 0 when the job cannot go on and
// 1 when the header was sent; the session must be open already.
short KodakScsiPrinter::SendJobHeaderInfo(KodakJobSettings* settings, short width, short height) {
    Log("===   KodakScsiPrinter::SendJobHeaderInfo   ===");
    if (settings == nullptr) {
        Log("KodakScsiPrinter::SendJobHeaderInfo\rmyKSettingsPtr is Nil");
        return 0;
    }
    // BuildHeader2 takes the height before the width, the other way round from this method's own
    // parameters.
    const short length = BuildHeader2(settings, height, width);
    if (length == 0) {
        Log("something wrong with building header2 inside sendJobHeaderInfo");
        return 0;
    }
    // Without the printer's permission the header is not sent: the job ends as not sent.
    if (!GetWritePermissionNew(length + 8)) {
        Log("Unable to get write permission!");
        return 0;
    }
    // The text is built again after the wait for permission, so the job buffer holds a newly
    // written header right before it is sent.
    const short again = BuildHeader2(settings, height, width);
    return TransferData(again);
}

bool KodakScsiPrinter::TransferOnePlaneOfData(onePlaneStruct* plane) {
    Log("==========================================================");
    Log("KodakScsiPrinter::TransferOnePlaneOfData");
    Log("==========================================================");
    if (plane == nullptr || fKodakBlockDataHandle.empty()) {
        Log("KodakScsiPrinter::TransferOnePlaneOfData\rdataInfoPtr OR fKodakBlockDataHandle OR transferDataPtris "
            "NIl\r");
        return false;
    }
    if (plane->buffer == nullptr) {
        Log("KodakScsiPrinter::TransferOnePlaneOfData\rimagePtr is NIl");
        return false;
    }
    long offset = plane->dataOffset;
    // The caller's chunk size is only an upper wish; kChunkSize caps it, since the chunk has to
    // fit into the job buffer behind the command header.
    long chunk = std::min(plane->chunkSize, kChunkSize);
    int error = 0;
    do {
        if (StopRequested()) {
            error = -3;
            break;
        }
        // The last chunk shrinks to what is left: 100,000 bytes in chunks of 30,000 go out as
        // three full chunks and one of 10,000. The lower bound of 0 keeps a start offset past the
        // end from giving a negative size.
        chunk = std::max(0l, std::min(chunk, plane->byteCount - offset));
        // Each chunk needs its own permission, and each may wait up to the full ten minutes. A
        // refusal ends the plane.
        if (!GetWritePermissionNew(chunk + 8)) {
            error = -2;
            break;
        }
        // Copied only once permission is there, behind the header room that the request used. The
        // source must hold byteCount bytes counted from its start, not from the offset.
        std::memcpy(fKodakBlockDataHandle.data() + kKodakCommandHeaderSize, plane->buffer + offset, std::size_t(chunk));
        // The offset moves on only after a whole chunk was accepted. A failed chunk is not sent
        // again; the error ends the loop and the caller cancels the job.
        if (TransferData(chunk) == 1)
            offset += chunk;
        else
            error = -1;
    } while (error == 0 && offset < plane->byteCount);
    // The pause of about two seconds follows a failure as well. Its result is not used, so a stop
    // that arrives after the last chunk does not undo a plane already sent.
    WaitTicks(120);
    if (error == 0) {
        Log("\r\rKodakScsiPrinter::TransferOnePlaneOfData=========>DONE\r\r");
        return true;
    }
    Log("\r\rKodakScsiPrinter::TransferOnePlaneOfData=========>FAILED\r\r");
    return false;
}

// Runs one whole job: split the page into planes if needed, open the session, send the header,
// send the planes, close. Returns 0 only when all planes went out and the session closed, -1
// without print info and -2 for any other failure. The ready check has to come first, since it
// fills in the settings and the paper lines used here.
short KodakScsiPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* info) {
    Log("\r====================== TKodakScsiPrinterDevice::SendJobToPrinter ============================\r");
    if (info == nullptr)
        return -1;
    const std::string bullets(4, kBulletByte);
    if (info->width > info->height)
        Log("KodakScsiPrinter::SendJobToPrinter\rImage Buffer is NOT Portrait Aspect Ratio");
    // All of these comparisons only write warnings; a page larger than the media is still sent.
    if (fPrintInfo != nullptr) {
        Log(bullets +
            FormatMessage(" fKodakXmax = %i, fKodakYmax = %i, width = %i, height = %i ", int(fKodakXmax),
                          int(fKodakYmax), int(fPrintInfo->width), int(fPrintInfo->height)) +
            bullets);
        if (fPrintInfo->width > fPrintInfo->height)
            Log("TKodakScsiPrinterDevice::SendJobToPrinter\r" + bullets + " SAVE Job as Portrait Mode " + bullets +
                "\r");
        if (fKodakXmax < fPrintInfo->width)
            Log("TKodakScsiPrinterDevice::SendJobToPrinter\r" + bullets + " Image width is Larger than Media " +
                bullets + "\r");
        if (fKodakYmax < fPrintInfo->height)
            Log("TKodakScsiPrinterDevice::SendJobToPrinter\r" + bullets + " Image height is Larger than Media " +
                bullets + "\r");
    }
    // The sides are widened before they are multiplied: 2400 by 3000 is 7,200,000, far beyond a
    // short. Negative sides count as 0.
    const long planeBytes = long(std::max<short>(info->width, 0)) * long(std::max<short>(info->height, 0));
    // The planes go out blue, green, red, as the header's FORMAT BGR_PLANAR says; a page that arrives
    // interleaved (the DS 8657's) is split into those planes first.
    std::vector<unsigned char> planes;
    unsigned char* source = image;
    // Two pixels R0 G0 B0 R1 G1 B1 become B0 B1 G0 G1 R0 R1. A page of any other data type is
    // taken as already lying in that order, blue first.
    if (info->dataType == kDataTypeRGBInterleaved && image != nullptr && planeBytes > 0) {
        planes.resize(std::size_t(planeBytes) * 3);
        for (long i = 0; i < planeBytes; ++i) {
            planes[std::size_t(i)] = image[3 * i + 2];
            planes[std::size_t(planeBytes + i)] = image[3 * i + 1];
            planes[std::size_t(2 * planeBytes + i)] = image[3 * i];
        }
        // The source now points into the local vector, which therefore has to live until the last
        // plane is sent.
        source = planes.data();
    }
    bool sent = false;
    if (TryToOpenSessionNew(10)) {
        if (SendJobHeaderInfo(&fKodakSettings, info->width, info->height) == 0) {
            // The session is open although the header failed, so it must be closed here or the
            // printer would keep holding it.
            TryToCloseJobSession(10);
        } else {
            // Without an image the header still goes out and the session is closed again, but no
            // plane is sent and the job counts as failed.
            bool allPlanes = source != nullptr;
            for (short code : cCheckPlaneIndex) {
                if (!allPlanes)
                    break;
                onePlaneStruct plane{};
                // Code 3 gives offset 0, code 2 one plane and code 1 two planes. For a page of
                // 2400 by 3000 the planes start at 0, 7,200,000 and 14,400,000.
                plane.buffer = source + (3 - code) * planeBytes;
                plane.pixelsPerLine = info->width;
                plane.lineCount = info->height;
                plane.byteCount = planeBytes;
                plane.dataOffset = 0;
                plane.chunkSize = kChunkSize;
                if (!TransferOnePlaneOfData(&plane)) {
                    // A plane that fails cancels the job, and the cleared flag stops the loop
                    // before the next plane; the session is then closed below like any other.
                    TryToCancelJobSession(10);
                    allPlanes = false;
                }
                if (code == 1)
                    break;
            }
            const bool closed = TryToCloseJobSession(10);
            // Sending every plane is not enough: if the end command could not be sent, the job is
            // reported as failed.
            sent = allPlanes && closed;
        }
    }
    if (sent) {
        Log("\rTKodakScsiPrinterDevice::SendJobToPrinter ==============> DONE Successfully! =============\r");
        return 0;
    }
    Log("\rTKodakScsiPrinterDevice::SendJobToPrinter ==============> DONE with an Error! ===============\r");
    return -2;
}
