// The SCSI device's commands and checks. The alerts of the checks are modal and wait for the operator, also on a
// printing thread, as the print center always did.
#include "printcenter/core/devices/SCSIDevice.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"

#include <cstring>

namespace {

// Builds SCSI commands, runs them through Action and translates their outcome. Most commands fill
// fCDB and fDataLength and go through RunCaught, which turns a failure to open into a return code
// in fResults; the answer lands in fDataBuffer. The caller then asks CheckForScsiErrors, which
// reduces return code, task status and sense bytes to one number: 0 for no error, a positive row
// number for known sense data, a negative value otherwise. These members are shared by successive
// commands, so an outcome must be read before the next command is prepared.
void BeepAndAlert(const std::string& title, const std::string& message) {
    SysBeep(1);
    cocoa::NSRunAlertPanel(title, message);
}

struct IOReturnAlert {
    int code;
    const char* text;
};
// The codes are the low 14 bits of an IOKit return value in decimal: 0xE00002D6 gives 726,
// kIOReturnTimeout.
constexpr IOReturnAlert kIOReturnAlerts[] = {
    {1, "kIOReturnInvalid"},       {701, "kIOReturnNoMemory"},        {702, "kIOReturnNoResources"},
    {704, "kIOReturnNoDevice"},    {709, "kIOReturnExclusiveAccess"}, {711, "kIOReturnUnsupported"},
    {725, "kIOReturnBusy"},        {726, "kIOReturnTimeout"},         {727, "kIOReturnOffline"},
    {729, "kIOReturnNotAttached"}, {745, "kIOReturnDeviceError"},     {746, "kIOReturnNoCompletion"},
    {747, "kIOReturnAborted"},     {749, "kIOReturnNotResponding"},   {752, "kIOReturnNotFound"},
};

// One known combination of sense bytes and the number CheckSenseData returns for it.
struct SenseRow {
    unsigned char key;  // byte 2, whole
    unsigned char asc;  // byte 12
    unsigned char ascq; // byte 13
    short result;
    const char* text;
};
// Byte 2 is compared whole, so 0x42 and 0x02 are different rows: 0x02, 0x3A, 0x00 gives 6, but
// 0x42, 0x3A, 0x00 matches nothing. Result 1 has a special role, since ClearUnitAttention repeats
// as long as it gets it.
constexpr SenseRow kSenseRows[] = {
    {0x06, 0x29, 0x00, 1, "Unit Attention"},
    {0x0B, 0x82, 0x80, 2, "Command Aborted by Stop button"},
    {0x0B, 0x4E, 0x00, 3, "Overlapped command attempted"},
    {0x02, 0x48, 0x48, 4, "Initiator Detected Error"},
    {0x02, 0x3B, 0x05, 5, "Paper Jam"},
    {0x02, 0x3A, 0x00, 6, "Check Paper Tray, Cover, or Ribbon"},
    {0x02, 0x80, 0x80, 7, "Data Not Transferred"},
    {0x02, 0x85, 0x80, 8, "Printer is Printing"},
    {0x02, 0x04, 0x01, 9, "Unit is in process of becoming ready"},
    {0x02, 0x53, 0x00, 10, "Feed Error. Loading media failed"},
    {0x02, 0x81, 0x81, 11, "Printer is out of memory"},
    {0x42, 0x36, 0x00, 12, "Ribbon Failure"},
    {0x42, 0x81, 0x80, 13, "Out of Paper"},
    {0x04, 0x47, 0x00, 14, "Scsi Parity Error"},
    {0x04, 0x86, 0x80, 15, "Motor or Sensor Trouble"},
    {0x04, 0x86, 0x81, 16, "Thermal Head Problem"},
    {0x04, 0x86, 0x82, 17, "Magnetic Error"},
    {0x04, 0x86, 0x83, 18, "IC Encoder Error"},
    {0x04, 0x86, 0x84, 19, "Communication Error"},
    {0x05, 0x47, 0x00, 20, "Command Not Supported"},
    {0x05, 0x3D, 0x00, 21, "Invalid Bits in Identify Message"},
    {0x05, 0x20, 0x00, 22, "Invalid command op code"},
    {0x05, 0x24, 0x00, 23, "Invalid field in CDB"},
    {0x05, 0x26, 0x00, 24, "Invalid field in parameter list"},
    {0x05, 0x26, 0x02, 25, "Invalid parameter value"},
    {0x05, 0x83, 0x80, 26, "Invalid rectangle size to print"},
    {0x05, 0x84, 0x80, 27, "Invalid command under condition"},
};

} // namespace

SCSIDevice::SCSIDevice(std::shared_ptr<SCSIService> service) : fService(std::move(service)) {}

SCSIDevice::~SCSIDevice() = default;

// Building and running commands

void SCSIDevice::PrepareCDB() {
    // Clears the previous command's outcome and data so they cannot be taken for those of the
    // next. Data to be sent must therefore be put into fDataBuffer after this call.
    fCDB = {};
    fResults = {};
    std::memset(fDataBuffer, 0, sizeof fDataBuffer);
}

// Leaves fDataLength alone; each caller sets it to match the length it encodes in the command.
void SCSIDevice::SetSixByteCDB(unsigned char opcode, unsigned char b1, unsigned char b2, unsigned char b3,
                               unsigned char b4) {
    PrepareCDB();
    fCDB.cdbLength = 6;
    fCDB.cdb[0] = opcode;
    fCDB.cdb[1] = b1;
    fCDB.cdb[2] = b2;
    fCDB.cdb[3] = b3;
    fCDB.cdb[4] = b4;
    fCDB.cdb[5] = 0;
}

// Runs the command already in fCDB. Unlike the overloads that take an opcode, it lets exceptions
// reach the caller.
void SCSIDevice::ReadWithDefaults() {
    if (fDataLength > kSCSIDataBufferSize)
        throw LogicError(FormatMessage("SCSIDevice::ReadWithDefaults => %lu bytes do not fit the %lu-byte buffer",
                                       fDataLength, kSCSIDataBufferSize));
    Action(&fCDB, fDataBuffer, fDataLength, false);
}

// Sends the first fDataLength bytes of fDataBuffer with the command in fCDB, the second half of
// what FormModeSelect begins.
void SCSIDevice::WriteWithDefaults() {
    if (fDataLength > kSCSIDataBufferSize)
        throw LogicError(FormatMessage("SCSIDevice::WriteWithDefaults => %lu bytes do not fit the %lu-byte buffer",
                                       fDataLength, kSCSIDataBufferSize));
    Action(&fCDB, fDataBuffer, fDataLength, true);
}

// Uses the caller's own command block and memory, so the size of fDataBuffer sets no limit here.
void SCSIDevice::Write(CDBInfo* cdb, void* data, unsigned long length) {
    Action(cdb, data, length, true);
}

void SCSIDevice::RunCaught(const char* where, void* data, unsigned long length, bool write) {
    try {
        Action(&fCDB, data, length, write);
    } catch (const IOKitError& e) {
        // The unit could not be opened: the command's outcome says so, so that no check takes it for a success.
        SetErrorMessage(fOwner, std::string("Error Found in ") + where);
        fResults.returnCode = e.GetExceptionNumber();
    } catch (const LogicError& e) {
        SetErrorMessage(fOwner, e.GetExceptionText());
        // A LogicError carries the number 2, which is not an IOKit code, so a real one is stored
        // for the checks to read.
        fResults.returnCode = kIOReturnNotOpen;
    }
}

void SCSIDevice::ReadWithDefaults(unsigned char opcode, unsigned long length) {
    // The length has three bytes in the command, highest first: 0x012345 is sent as 0x01, 0x23,
    // 0x45.
    length &= 0xFFFFFF;
    SetSixByteCDB(opcode, 0, (length >> 16) & 0xFF, (length >> 8) & 0xFF, length & 0xFF);
    if (length > kSCSIDataBufferSize) {
        // Refused before the unit sees it: the answer would run past the device's buffer.
        SetErrorMessage(fOwner, FormatMessage("SCSIDevice::ReadWithDefaults => refused: %lu bytes do not fit the "
                                              "%lu-byte buffer",
                                              length, kSCSIDataBufferSize));
        // Set after SetSixByteCDB, which clears fResults; in the other order the refusal would
        // look like a success.
        fResults.returnCode = kIOReturnBadArgument;
        return;
    }
    fDataLength = length;
    RunCaught("ReadWithDefaults", fDataBuffer, length, false);
}

void SCSIDevice::ReadWithDefaults(unsigned char opcode, unsigned char length) {
    // The cast selects the unsigned long overload; without it this method would call itself
    // without end.
    ReadWithDefaults(opcode, static_cast<unsigned long>(length));
}

void SCSIDevice::WriteWithNoParams(unsigned char opcode) {
    SetSixByteCDB(opcode, 0, 0, 0, 0);
    fDataLength = 0;
    RunCaught("WriteWithNoParams", nullptr, 0, true);
}

void SCSIDevice::TestUnitReady() {
    // The suffix matters: a plain 0 converts equally well to both overloads, and the call would be
    // ambiguous. No data is transferred, so the answer is in fResults.
    ReadWithDefaults(0x00, 0ul);
}

// The sense bytes arrive in fDataBuffer, not in fSenseData, which CheckForScsiErrors reads.
void SCSIDevice::RequestSense(unsigned char length) {
    ReadWithDefaults(0x03, static_cast<unsigned long>(length));
}

void SCSIDevice::Inquiry(unsigned char length) {
    ReadWithDefaults(0x12, static_cast<unsigned long>(length));
}

void SCSIDevice::Inquiry(_SCSIInquiry& record) {
    SetErrorMessage(fOwner, "SCSIDevice::Inquiry");
    Inquiry(static_cast<unsigned char>(96));
    // The buffer was zeroed before the command, so bytes that nothing wrote read as 0.
    std::memcpy(record.bytes, fDataBuffer, sizeof record.bytes);
}

void SCSIDevice::ModeSense(unsigned char length, unsigned char byte1, unsigned char page) {
    SetSixByteCDB(0x1A, byte1, page, 0, length);
    fDataLength = length;
    RunCaught("SCSIDevice::ModeSense", fDataBuffer, length, false);
}

// Builds the command without sending it. The caller then fills fDataBuffer and calls
// WriteWithDefaults(); data put there earlier is wiped by PrepareCDB.
void SCSIDevice::FormModeSelect(unsigned char length, unsigned char byte1) {
    SetSixByteCDB(0x15, byte1, 0, 0, length);
    fDataLength = length;
}

// The return value is 0 whatever happens. The outcome stays in fResults, where CheckForScsiErrors
// finds it; a reservation conflict, task status 0x18, comes out as -101.
short SCSIDevice::ReserveUnit() {
    WriteWithNoParams(0x16);
    return 0;
}

void SCSIDevice::ReleaseUnit() {
    SetErrorMessage(fOwner, "Issue ReleaseUnit()");
    WriteWithNoParams(0x17);
}

// Sends an INQUIRY on each call, so it replaces the results and data of the command before it.
std::string SCSIDevice::GetDeviceName() {
    _SCSIInquiry record{};
    Inquiry(record);
    std::memcpy(fInquiry, record.bytes, sizeof fInquiry);
    // The product name is a fixed field of 16 bytes, from 16 to 31, padded at the end. Stripping
    // the padding leaves an empty string when the field is all blanks or zeros.
    std::string name(reinterpret_cast<const char*>(fInquiry + 16), 16);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    return name;
}

// Checks

short SCSIDevice::CheckSenseData(unsigned char* sense) {
    if (sense == nullptr)
        return -1;
    // Accepts fixed-format sense data for the current command, with or without the top bit set.
    // Other data is logged and counted as no error, and the bytes below are not interpreted.
    if (sense[0] != 0x70 && sense[0] != 0xF0) {
        const char* text = "Should not be here SCSIDevice::CheckSenseData";
        SetErrorMessage(fOwner, text);
        MessageLog::LogMessage(text);
        return 0;
    }
    if (sense[2] == 0 && sense[12] == 0 && sense[3] == 0)
        return 0;
    for (const SenseRow& row : kSenseRows)
        if (row.key == sense[2] && row.asc == sense[12] && row.ascq == sense[13]) {
            SetErrorMessage(fOwner, std::string("Sense Error Detected!!\r") + row.text + "\r");
            return row.result;
        }
    SetErrorMessage(fOwner, std::string("Sense Error Detected!!\r") +
                                FormatMessage("Unknown Sense Key Error:\rByte02: 0x%03x\rByte12: 0x%03x\rByte13: "
                                              "0x%03x\r",
                                              unsigned(sense[2]), unsigned(sense[12]), unsigned(sense[13])) +
                                "\r");
    // Lies outside the row numbers and the -100 range, so a caller can tell unknown sense data
    // from a failed transfer.
    return -99;
}

short SCSIDevice::ClearUnitAttention() {
    SetErrorMessage(fOwner, "Inside SCSIDevice::ClearUnitAttention");
    // Asks again as long as the unit reports Unit Attention, at most 20 times. Any other result, 0
    // or an error, ends the loop and is returned.
    for (int attempt = 0; attempt < 20; ++attempt) {
        RequestSense(19);
        // Called for its log entries and alerts; its result is dropped. Flag 1 accepts an
        // underrun, as when the unit sends fewer than 19 bytes.
        CheckForScsiErrors(1);
        const short result = CheckSenseData(fDataBuffer);
        if (result != 1)
            return result;
    }
    SetErrorMessage(fOwner, "SCSIDevice::ClearUnitAttention=> Unable to Clear Unit Attention!");
    return 1;
}

short SCSIDevice::CheckForScsiErrors(long flags) {
    const short io = CheckIOReturnValue(fResults.returnCode, flags);
    short status = CheckScsiTaskStatus(fResults.taskStatus);
    // This 1 means that sense data is waiting, not Unit Attention, so it is replaced by the sense
    // result. Status 0x02 with sense bytes 0x02, 0x3A, 0x00 thus ends as 6.
    if (status == 1)
        status = CheckSenseData(fSenseData);
    // The SCSI result is the more specific one and wins; the transfer's -100 counts when the SCSI
    // side reports 0.
    return status != 0 ? status : io;
}

// Writes to the owner's log without raising an alert. The task status is taken from fResults, so
// the call belongs right after the command it describes.
void SCSIDevice::WriteToErrorLog(int ioReturn, const char* where) {
    if (ioReturn != 0) {
        int system = 0, subsystem = 0, code = 0;
        IOKitError::SplitIOReturn(ioReturn, system, subsystem, code);
        // Code 743 is an underrun, logged as one short line without the split fields.
        if (code == 743)
            SetErrorMessage(fOwner, FormatMessage("Inside %s got back kIOReturnUnderrun", where));
        else
            SetErrorMessage(fOwner, FormatMessage("\rioReturnValue from %s\rIO Error Occurred!\rsysError:    "
                                                  "0x%04x\rsubSysError: 0x%04x\rerrorCode:   0x%04x\r",
                                                  where, unsigned(system), unsigned(subsystem), unsigned(code)));
    }
    if (fResults.taskStatus != 0)
        SetErrorMessage(fOwner,
                        FormatMessage("%s has taskStatus of: %s", where, SCSITaskStatusName(fResults.taskStatus)));
}

// The cases are the decimal forms of those in CheckScsiTaskStatus, for example 24 for 0x18. An
// unknown status gives an empty string, not null, so the result can go straight into a %s.
const char* SCSITaskStatusName(unsigned char status) {
    switch (status) {
    case 2:
        return "kSCSITaskStatus_CHECK_CONDITION";
    case 4:
        return "kSCSITaskStatus_CONDITION_MET";
    case 8:
        return "kSCSITaskStatus_BUSY";
    case 16:
        return "kSCSITaskStatus_INTERMEDIATE";
    case 20:
        return "kSCSITaskStatus_INTERMEDIATE_CONDITION_MET";
    case 24:
        return "kSCSITaskStatus_RESERVATION_CONFLICT";
    case 48:
        return "kSCSITaskStatus_ACA_ACTIVE";
    case 255:
        return "kSCSITaskStatus_No_Status";
    default:
        return "";
    }
}

// Returns 0 or -100. The bits of flags make single codes acceptable: 1 for 743, 2 for 744, 8 for
// 700. Codes 700, 728 and 743 never raise an alert; other failures stop the calling thread until
// the operator answers, except 744 when it is accepted.
short CheckIOReturnValue(int ioReturn, long flags) {
    if (ioReturn == 0)
        return 0;
    int system = 0, subsystem = 0, code = 0;
    IOKitError::SplitIOReturn(ioReturn, system, subsystem, code);
    switch (code) {
    case 700:
        return (flags & 8) != 0 ? 0 : -100;
    case 728:
        return -100;
    case 743:
        return (flags & 1) != 0 ? 0 : -100;
    case 744:
        if ((flags & 2) != 0)
            return 0;
        BeepAndAlert("ALERT From CheckIOReturnValue", "kIOReturnOVERrun");
        return -100;
    default:
        break;
    }
    for (const IOReturnAlert& alert : kIOReturnAlerts)
        if (alert.code == code) {
            BeepAndAlert("ALERT From CheckIOReturnValue", alert.text);
            return -100;
        }
    // Reached by codes outside the table, such as kIOReturnNotOpen (0xE00002CD), shown as error
    // 0x02cd, system 0x0038, subsystem 0x0000.
    BeepAndAlert("ALERT From CheckIOReturnValue", FormatMessage("Error = 0x%04x\rsysErr = 0x%04x\rsubSysError = 0x%04x",
                                                                unsigned(code), unsigned(system), unsigned(subsystem)));
    return -100;
}

// Returns 0 for good status and 1 when the sense data must be consulted. Statuses 0x05, 0x08 and
// 0x18 fail without an alert; the remaining ones beep and wait for the operator. The values -101,
// -103 and -105 let a caller tell 0x18, 0xFF and 0x05 from the general -100.
short CheckScsiTaskStatus(unsigned char status) {
    const char* title = "ALERT from CheckScsiTaskStatus";
    switch (status) {
    case 0x00:
        return 0;
    case 0x02:
        return 1;
    case 0x04:
        BeepAndAlert(title, "kSCSITaskStatus_CONDITION_MET");
        return -100;
    case 0x05:
        return -105;
    case 0x08:
        return -100;
    case 0x10:
        BeepAndAlert(title, "kSCSITaskStatus_INTERMEDIATE");
        return -100;
    case 0x14:
        BeepAndAlert(title, "kSCSITaskStatus_INTERMEDIATE_CONDITION_MET");
        return -100;
    case 0x18:
        return -101;
    case 0x30:
        BeepAndAlert(title, "kSCSITaskStatus_ACA_ACTIVE");
        return -100;
    case 0xFF:
        BeepAndAlert(title, "kSCSITaskStatus_No_Status");
        return -103;
    default:
        BeepAndAlert(title, FormatMessage("Unknown scsiTaskStatus: 0x%02x", unsigned(status)));
        return -100;
    }
}
