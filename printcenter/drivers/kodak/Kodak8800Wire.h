// The wire of the Kodak 8800/9810: the "RTP1" command block and its 20-byte answer header, the status and product
// records the printer answers, the 28-byte header of a Rosetta page command, and the texts of the printer's states
// and error codes. Every number on the wire is big-endian; the records here are the bytes as they travel, and the
// driver decodes them into its own host-order records.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace kodak8800 {

constexpr UInt8 kSignature[4] = {'R', 'T', 'P', '1'};
constexpr std::size_t kBlockLength = 16;
constexpr std::size_t kAnswerHeaderLength = 20;
constexpr std::size_t kReceiveBufferLength = 1024;
constexpr std::size_t kStatusBufferLength = 512;
constexpr std::size_t kCommandBufferLength = 1024;
// The most data a short diagnostic or a page command can carry behind its block in the 1,024-byte buffer.
constexpr std::size_t kMaxInlineData = kCommandBufferLength - kBlockLength;

enum RtpCommand : UInt8 {
    kRtpWriteData = 0x00,
    kRtpGetInputBufferSize = 0x01,
    kRtpReadStatus = 0x06,
    kRtpOpenJob = 0x10,
    kRtpCloseJob = 0x11,
    kRtpCancelJob = 0x12,
    kRtpReadProductID = 0x13,
    kRtpResetDevice = 0x14,
    kRtpDiagnosticSet = 0x80,
    kRtpDiagnosticGet = 0x81,
};

enum e8800ReadStatusType : UInt8 {
    e8800ReadStatus_Header = 0x00,
    e8800ReadStatus_WithJobID = 0x03,
    e8800ReadStatus_CmdStatus = 0x04,
    e8800ReadStatus_Type5 = 0x05,
    e8800ReadStatus_MediaStatus = 0x40,
    e8800ReadStatus_SensorStatus = 0x80,
    e8800ReadStatus_Type82 = 0x82,
};

enum e8800ReadProductIDType : UInt8 { e8800ReadProductID_Info = 0x00, e8800ReadProductID_Versions = 0x80 };
enum e8800ResetDeviceType : UInt8 { e8800ResetDevice_Type1 = 1 };

enum DiagnosticCode : UInt8 {
    kDiagSerialNumber = 0x01,
    kDiagFirmwareImage = 0x14,
    kDiagCutterRegistration = 0x17,
    kDiagHeadRcvrAlignment = 0x21,
};

// The answer length a status read of the type asks for.
constexpr UInt32 StatusAnswerLength(UInt8 type) {
    switch (type) {
    case e8800ReadStatus_WithJobID:
    case e8800ReadStatus_Type5:
        return 14;
    case e8800ReadStatus_CmdStatus:
    case e8800ReadStatus_SensorStatus:
        return 8;
    case e8800ReadStatus_MediaStatus:
        return 16;
    case e8800ReadStatus_Type82:
        return 4;
    default:
        return 0;
    }
}

#pragma pack(push, 1)
struct RtpBlock {
    UInt8 signature[4];
    UInt8 command;
    UInt8 p1, p2, p3;
    UInt8 answerLength[4]; // the answer data the host expects after the answer header
    UInt8 dataLength[4];   // the data that follows the block
};
struct RtpAnswerHeader {
    UInt8 cmdHeader[4];
    UInt8 echoedCmd[4];
    UInt8 flagBits;
    UInt8 deviceTypeAndSeverity; // device type in the high 4 bits, severity in the low 4
    UInt8 group;
    UInt8 code;
    UInt8 status[2];
    UInt8 product[2]; // product byte 0: the printing progress
    UInt8 dataLength[4];
};
struct SensorStatusWire {
    UInt8 bytes[8];
};
struct CmdStatusWire {
    UInt8 reserved[5];
    UInt8 severity, group, code;
};
struct WithJobIDWire {
    UInt8 jobNumber[4];
    UInt8 reserved;
    UInt8 severity, group, code;
    UInt8 values[3][2];
};
struct MediaStatusWire {
    UInt8 markingMedia[2];
    UInt8 pageMedia[2];
    UInt8 markingMediaUnits[2];
    UInt8 pageMediaUnits[2];
    UInt8 markingMediaLeft[4];
    UInt8 pageMediaLeft[4];
};
struct ProductInfoWire {
    char vendorName[64], modelName[64], serialNumber[64], versionNumber[64];
};
struct ProductVersionsWire {
    char texts[5][12];
};
// The header of one Rosetta page command; its data follows.
struct RosettaCommandWire {
    UInt8 escape;
    char flush[3];
    char command[8];
    char subCommand[8];
    UInt8 dataLength[8]; // 64-bit big-endian, or 8 lowercase hex digits in the text form
};
#pragma pack(pop)
static_assert(sizeof(RtpBlock) == kBlockLength);
static_assert(sizeof(RtpAnswerHeader) == kAnswerHeaderLength);
static_assert(sizeof(SensorStatusWire) == 8);
static_assert(sizeof(CmdStatusWire) == 8);
static_assert(sizeof(WithJobIDWire) == 14);
static_assert(sizeof(MediaStatusWire) == 16);
static_assert(sizeof(ProductInfoWire) == 256);
static_assert(sizeof(ProductVersionsWire) == 60);
static_assert(sizeof(RosettaCommandWire) == 28);

// The decoded records, in host order.
struct sError {
    UInt8 severity; // only its low 4 bits count
    UInt8 group;
    UInt8 code;
};
struct sResponseHeader {
    UInt8 cmdHeader[4];
    UInt8 echoedCmd[4];
    UInt8 flagBits;
    UInt8 deviceType;
    sError errorInfo;
    UInt8 status[2];
    UInt8 product[2];
    UInt32 dataLength; // the four bytes as received
};
struct sReadStatusResponse_SensorStatus {
    UInt8 alarmBits1, alarmBits2, sensorBits1, sensorBits2, ribbonUnderSensor, mediaState, curHeadTemp, targetHeadTemp;
};
struct sReadStatusResponse_CmdStatus {
    UInt8 reserved[5];
    UInt8 severity, group, code;
};
// These two are copied from the answer as they are.
static_assert(sizeof(sReadStatusResponse_SensorStatus) == sizeof(SensorStatusWire));
static_assert(sizeof(sReadStatusResponse_CmdStatus) == sizeof(CmdStatusWire));
struct sReadStatusResponse_WithJobID {
    UInt32 jobNumber;
    UInt8 reserved;
    UInt8 severity, group, code;
    UInt16 values[3];
};
struct sReadStatusResponse_MediaStatus {
    UInt16 markingMedia; // the ribbon type loaded
    UInt16 pageMedia;    // the paper type loaded
    UInt16 markingMediaUnits;
    UInt16 pageMediaUnits;
    UInt32 markingMediaLeft;
    UInt32 pageMediaLeft;
};
struct s8800ProductIDStruct {
    char dspVersion[20];
    char engineVersion[20];
    char systemInterfaceModule[20];
    char hlcVersion[20];
    char controllerVersion[20];
    char vendorName[128];
    char modelName[128];
    char serialNumber[128];
    char versionNumber[128];
};
// One diagnostic exchange whose data fits behind its block.
struct sKodakDiagCmdStruct {
    UInt8 diagnosticCode;
    UInt8 subCode1;
    UInt8 subCode2;
    UInt32 answerLength;
    UInt32 sendLength;
    UInt8* sendData;
    UInt32 sendBufferSize;
    UInt8* answerBuffer; // may be null
    UInt32 answerBufferSize;
};
// A diagnostic whose data may be of any length (the firmware image); the caller zeroes it before use.
struct sKodakDiagCmdStruct2 {
    UInt8 diagnosticCode;
    UInt8 subCode1;
    UInt8 subCode2;
    UInt32 answerLength;
    UInt32 sendLength;
    UInt8* sendData;
    UInt8* workBuffer; // owned by the record while an exchange runs
    UInt32 workBufferSize;
};

// Status byte 0, high 4 bits.
constexpr std::string_view DeviceModeText(UInt8 mode) {
    switch (mode) {
    case 0:
        return "Normal";
    case 1:
        return "OFFLINE";
    case 2:
        return "Standby Mode - low power mode";
    default:
        return "Unknown deviceMode???";
    }
}
// Status byte 0, low 4 bits.
enum DeviceStatus : UInt8 {
    kDeviceIdle = 0,
    kDeviceInitializing = 1,
    kDevicePrinting = 2,
    kDeviceCancelling = 5,
    kDeviceOCPInUse = 8,
    kDeviceTemperature = 9,
};
constexpr std::string_view DeviceStatusText(UInt8 status) {
    switch (status) {
    case kDeviceIdle:
        return "Idle";
    case kDeviceInitializing:
        return "Initializing";
    case kDevicePrinting:
        return "Printing";
    case kDeviceCancelling:
        return "Cancelling Job(s)";
    case kDeviceOCPInUse:
        return "OCP in Use";
    case kDeviceTemperature:
        return "Temperature out of range";
    default:
        return "Unknown userDeviceStatus???";
    }
}
// Product byte 0.
constexpr std::string_view PrintingProgressText(UInt8 progress) {
    constexpr std::array<std::string_view, 7> texts = {"NOT PRINTING",     "Staging Media", "Printing Yellow",
                                                       "Printing Magenta", "Printing Cyan", "Printing Lamination",
                                                       "Ejecting Media"};
    return progress < texts.size() ? texts[progress] : "???";
}

struct ErrorText {
    UInt8 group, code;
    std::string_view text;
};
// The printer's error information (group, code); a pair not listed is logged as reserved with its values.
constexpr std::array<ErrorText, 97> kErrorTexts{{
    {0x01, 0x01, "Invalid header ID number ('RTP1')!"},
    {0x01, 0x02, "Unsupported command byte!"},
    {0x01, 0x03, "Unsupported sub-command byte!"},
    {0x01, 0x04, "Response for command is too large for the output buffer.\r(maxReadLength too small)!"},
    {0x01, 0x05, "Job already open (occurs if 2 opens without a close)!"},
    {0x02, 0x01, "P1 is invalid or out of range!"},
    {0x02, 0x02, "P2 is invalid or out of range!"},
    {0x02, 0x03, "Job already open (trying to close an already closed or cancelled job)!"},
    {0x02, 0x04, "Invalid Job ID!"},
    {0x03, 0x01, "Bad Job; Flush Required!"},
    {0x03, 0x02, "End of job not found!"},
    {0x03, 0x03, "Not a Rosetta job stream!"},
    {0x03, 0x04, "Invalid Flush Field!"},
    {0x03, 0x05, "Unrecognized command encountered!"},
    {0x03, 0x06, "Unrecognized sub-command!"},
    {0x03, 0x07, "Command Disabled!"},
    {0x03, 0x08, "Unsupported version of Rosetta!"},
    {0x03, 0x09, "Invalid parameter!"},
    {0x03, 0x0A, "Invalid Data Length!"},
    {0x03, 0x0B, "Scoping Error!"},
    {0x03, 0x0C, "Invalid command sequence!"},
    {0x03, 0x0D, "Missing mandatory command!"},
    {0x03, 0x0E, "Maximum scope limit exceeded!"},
    {0x03, 0x0F, "Synchronization error!"},
    {0x03, 0x10, "Other parse error!"},
    {0x04, 0x01, "A command parameter is invalid or unsupported!"},
    {0x04, 0x02, "A corrupt data block was detected!"},
    {0x04, 0x03, "N/A - Can't find the data source specified in the job!"},
    {0x04, 0x04, "N/A - Can't access the data destination location specified in the job!"},
    {0x04, 0x05, "The device is not currently abel to comply with command in the job!"},
    {0x04, 0x06, "N/A - The device's output buffer is full and cannot accept the result from this job!"},
    {0x04, 0x07, "Unexpected end of job detected!"},
    {0x04, 0x20, "Selected Ribbon NOT available!"},
    {0x04, 0x21, "Selected Paper NOT available!"},
    {0x04, 0x22, "Number of copies not available!"},
    {0x04, 0x23, "N/A - Scaling is out of range!"},
    {0x04, 0x24, "N/A - Unsupported resolution!"},
    {0x04, 0x25, "The printable area specified in the job will not fit on the media!"},
    {0x04, 0x26, "The image will not fit in the specified printable area!"},
    {0x04, 0x27,
     "N/A - The image specification (color space, interleaving, bits per plane, etc) is not supported by "
     "the printer!"},
    {0x04, 0x28, "The image operation (scaling, rotation, etc.) is not supported by the printer!"},
    {0x04, 0x29, "N/A - The text operation (rotation, color, opacity, etc) is NOT supported by this printer!"},
    {0x05, 0x01,
     "Busy - The printer cannot currently respond to the RTP command. (Previous command may still be in process)!"},
    {0x05, 0x02, "Data input buffer full. (can occur when host issues a WriteData command!"},
    {0x05, 0x03, "The printer is OFF-Line!"},
    {0x05, 0x04, "The printer's door is open!"},
    {0x05, 0x05, "N/A - Out of Memory - The device does not have enough memory to complete the operation!"},
    {0x05, 0x06, "N/A - Disk FULL - The device does not curently have enough disk space to complete the operation!"},
    {0x05, 0x07, "N/A - Preventative Maintenance is due!"},
    {0x20, 0x01, "Check Ribbon (Ribbon is out or jammed)!"},
    {0x20, 0x02, "Out of Paper (Only detectable while printing)!"},
    {0x20, 0x03, "N/A - The Ribbon is Jammed!"},
    {0x20, 0x04, "Check Paper (Paper is out or jammed)!"},
    {0x20, 0x05, "N/A - The ribbon access door is not properly closed!"},
    {0x20, 0x06, "N/A - The Paper access door is not properly closed!"},
    {0x20, 0x40, "The Cutter is jammed!"},
    {0x20, 0x41, "Ribbon Failed to advance!"},
    {0x20, 0x42, "Ribbon failed to rewind!"},
    {0x20, 0x43, "Paper failed to advance during diagnostic!"},
    {0x20, 0x44, "Paper failed to rewind during diagnostic!"},
    {0x20, 0x45, "Invalid ribbon barcode type!"},
    {0x40, 0x01, "Head Error!"},
    {0x40, 0x02, "Invalid Head position!"},
    {0x40, 0x03, "Cooling timout failure!"},
    {0x40, 0x04, "Heating timout failure!"},
    {0x40, 0x05, "Head EEPROM access failture!"},
    {0x41, 0x01, "CPU to DSP Invalid Data!"},
    {0x41, 0x02, "CPU to DSP command mismatch error!"},
    {0x41, 0x03, "DSP buffer A timeout!"},
    {0x41, 0x04, "DSP buffer B timeout!"},
    {0x41, 0x05, "DSP program checksum error!"},
    {0x41, 0x06, "Invalid DSP item code!"},
    {0x42, 0x01, "Controller EEPROM access failure!"},
    {0x42, 0x02, "Watchdog timer!"},
    {0x42, 0x03, "Failure to program flash block!"},
    {0x42, 0x04, "Failure to erase selected flash block!"},
    {0x42, 0x05, "Incompatible upgrade attempted on flash!"},
    {0x42, 0x06, "Boot region checksum error!"},
    {0x42, 0x07, "Program region checksum error!"},
    {0x42, 0x08, "Unresponsive HLC error!"},
    {0x42, 0x09, "OCP is unresponsive!"},
    {0x43, 0x01, "Trap 00 (trap from engine)!"},
    {0x43, 0x02, "Engine protocol error!"},
    {0x43, 0x03, "Engine command is not valid now!"},
    {0x43, 0x04, "Undefined engine command!"},
    {0x43, 0x05, "Failure to program engine flash!"},
    {0x43, 0x06, "Engine Powering UP!"},
    {0x43, 0x07, "VM Range Error!"},
    {0x43, 0x08, "Ribbon ADC error!"},
    {0x43, 0x09, "CAM homing error!"},
    {0x43, 0x0A, "Barcode Sensing Error!"},
    {0xFF, 0x01, "Host write occurred when host read expected!"},
    {0xFF, 0x02, "Host read occurred with host write expected!"},
    {0xFF, 0x03, "Header too short (less than 16 bytes)!"},
    {0xFF, 0x04, "Data less than specified in header!"},
    {0xFF, 0x05, "Data more than specified in header!"},
    {0xFF, 0xFF, "Other protocol sync error!"},
}};

// The text of the pair; empty when the table does not list it.
constexpr std::string_view ErrorTextFor(UInt8 group, UInt8 code) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.group == group && entry.code == code)
            return entry.text;
    return {};
}

} // namespace kodak8800
