// The wire formats of the Sony UP-D command set, which the USB models receive inside bulk transfers and the SCSI
// models as command blocks: the operation codes of both transports, the parameter blocks and the answers. Records
// hold the bytes as they travel; numbers are big-endian and go through the driver byte helpers.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace sony {

enum class Transport { USB, SCSI };

#pragma pack(push, 1)

// Mode select / mode sense (image geometry).
struct ModeBlock {
    UInt8 header[4]; // 0 going out; a mode sense answer begins 0C 00 00 00
    UInt8 mode;      // kModeNormal, or kModePrinterTurns
    UInt8 horizontalStart[2];
    UInt8 verticalStart[2];
    UInt8 width[2];
    UInt8 height[2];
};
static_assert(sizeof(ModeBlock) == 13);
static_assert(offsetof(ModeBlock, mode) == 4 && offsetof(ModeBlock, width) == 9 && offsetof(ModeBlock, height) == 11);

// Print mode select / print mode sense.
struct PrintModeBlock {
    UInt8 zero;
    UInt8 lamination; // bit 7: lamination on
    UInt8 options;    // bits 2-3 pattern, bit 0 low resolution, bit 4 masking through
    UInt8 zero3[2];
    UInt8 zero5[2];
    UInt8 width[2];
    UInt8 height[2];
};
static_assert(sizeof(PrintModeBlock) == 11);
static_assert(offsetof(PrintModeBlock, options) == 2 && offsetof(PrintModeBlock, width) == 7);

// The colour block: 9 bytes inline on USB; the SCSI form is its first 8 (7 on the UP-D50, without gamma).
struct ColorBlock {
    UInt8 zero;
    SInt8 red, green, blue, dark, light, sharpness, gamma;
    UInt8 zero8;
};
static_assert(sizeof(ColorBlock) == 9 && offsetof(ColorBlock, gamma) == 7);

// The status block: 15 bytes on USB, the first 14 on SCSI (whose byte 0 must be 13).
struct StatusBlock {
    UInt8 length;
    UInt8 byte1;
    UInt8 selection; // bits 0-1 control mode selection
    UInt8 byte3;
    UInt8 errors; // readiness bits, 0 ready
    UInt8 state;  // bit 7 printing, bit 4 head cooling, bit 3 ribbon error, bits 3-4 the UP-D75's roll
    UInt8 queue;  // bit 7 memory queue full, bit 1 paper load error
    UInt8 byte7;
    UInt8 ribbon;             // bits 0-1 ribbon type
    UInt8 roll;               // bits 3-7 roll media code
    UInt8 printableWidth[2];  // signed
    UInt8 printableHeight[2]; // signed
    UInt8 byte14;
};
static_assert(sizeof(StatusBlock) == 15);
static_assert(offsetof(StatusBlock, errors) == 4 && offsetof(StatusBlock, ribbon) == 8);
static_assert(offsetof(StatusBlock, printableWidth) == 10 && offsetof(StatusBlock, printableHeight) == 12);

// Remaining sense: 6 bytes on USB (length byte 5), 10 on SCSI (length byte 9).
struct RemainingAnswer {
    UInt8 length;
    UInt8 bytes1[3];
    UInt8 remaining[2];
    UInt8 bytes6[4];
};
static_assert(sizeof(RemainingAnswer) == 10 && offsetof(RemainingAnswer, remaining) == 4);

// Service information of items 1 and 9.
struct ServiceCounterAnswer {
    UInt8 marker; // 2
    UInt8 item;
    UInt8 bytes2[2];
    UInt8 counter[3]; // 24-bit
};
static_assert(sizeof(ServiceCounterAnswer) == 7 && offsetof(ServiceCounterAnswer, counter) == 4);

// Request sense.
struct SenseData {
    UInt8 responseCode; // 0x70
    UInt8 byte1;
    UInt8 senseKey; // with its flag bits
    UInt8 information;
    UInt8 bytes4[8];
    UInt8 additionalCode;
    UInt8 qualifier;
    UInt8 bytes14[5];
};
static_assert(sizeof(SenseData) == 19);
static_assert(offsetof(SenseData, information) == 3 && offsetof(SenseData, additionalCode) == 12);

// Inquiry (36 bytes on USB; the SCSI answer of 96 begins the same way).
struct InquiryData {
    UInt8 deviceType;
    UInt8 bytes1[7];
    char vendor[8];
    char product[16];
    char revision[4];
};
static_assert(sizeof(InquiryData) == 36 && offsetof(InquiryData, vendor) == 8 && offsetof(InquiryData, revision) == 32);

// The printer-specific inquiry page.
struct PrinterSpecificInquiry {
    UInt8 bytes0[20];
    char commandVersion[5];
};
static_assert(sizeof(PrinterSpecificInquiry) == 25);

// Product-unique pages (mode select C0 out, the same bytes back from C1).
struct GrayAdjustPage {
    UInt8 prefix[4]; // 02 02 00 03
    UInt8 a, b, c;
};
static_assert(sizeof(GrayAdjustPage) == 7);
struct CutModePage {
    UInt8 prefix[4]; // 02 03 00 01
    UInt8 mode;
};
static_assert(sizeof(CutModePage) == 5);

#pragma pack(pop)

constexpr UInt8 kEscape = 27;
constexpr UInt8 kModeNormal = 0x07;
constexpr UInt8 kModePrinterTurns = 0xA7; // 5 in the top three bits: the printer turns the image
constexpr UInt8 kModeSenseHeader[4] = {0x0C, 0x00, 0x00, 0x00};
constexpr UInt8 kGrayAdjustPrefix[4] = {0x02, 0x02, 0x00, 0x03};
constexpr UInt8 kCutModePrefix[4] = {0x02, 0x03, 0x00, 0x01};
constexpr UInt8 kGrayAdjustPage = 2;
constexpr UInt8 kCutModePageNumber = 3;
constexpr UInt8 kMaxGrayAdjust = 88;
constexpr UInt8 kSenseResponseCode = 0x70;
constexpr UInt8 kPrintModeSenseLength = 10; // byte 0 of a valid print mode sense answer
constexpr UInt8 kRemainingLengthUSB = 5;
constexpr UInt8 kRemainingLengthSCSI = 9;
constexpr UInt8 kStatusLengthSCSI = 13;
constexpr UInt8 kServiceCounterMarker = 2;
constexpr UInt8 kServiceHeadCount = 1;
constexpr UInt8 kServiceHeadLife = 9;
constexpr UInt32 kVersionUploadTimeOutMs = 120000;

// The commands, and their operation codes on both transports (-1: the transport has no such command).
enum class Command {
    TestUnitReady,
    RequestSense,
    Inquiry,
    InquiryPrinterSpecific,
    StatusSense,
    PrintModeSelect,
    PrintModeSense,
    ColorAdjustSet,
    ColorAdjustSense,
    SendImageData,
    PrintQuantity,
    RemainingSense,
    Print,
    QuitTransferData,
    AnalogModeSelect,
    ModeSelect,
    ModeSense,
    ReserveUnit,
    ReleaseUnit,
    ProductUniqueModeSelect,
    ProductUniqueModeSense,
    ServiceInformation,
    PatternPrint,
    VersionUploadInfo,
    VersionUploadData,
};

struct CommandCode {
    Command command;
    int usb;  // operation code on USB, -1 none
    int scsi; // operation code on SCSI, -1 none
    UInt8 blockLength;
};
constexpr std::array<CommandCode, 25> kCommandCodes{{
    {Command::TestUnitReady, -1, 0x00, 6},
    {Command::RequestSense, 0x03, 0x03, 6},
    {Command::Inquiry, 0x12, 0x12, 6},
    {Command::InquiryPrinterSpecific, 0x12, -1, 6},
    {Command::StatusSense, 0xE0, 0x01, 6},
    {Command::PrintModeSelect, 0xE1, 0x11, 6},
    {Command::PrintModeSense, 0xE2, 0x02, 6},
    {Command::ColorAdjustSet, 0xE5, 0x05, 6},
    {Command::ColorAdjustSense, 0xE6, 0x06, 6},
    {Command::SendImageData, 0xEA, 0x2A, 10},
    {Command::PrintQuantity, 0xEE, 0x0D, 6},
    {Command::RemainingSense, 0xEF, 0x0E, 6},
    {Command::Print, 0x0A, 0x0A, 6},
    {Command::QuitTransferData, -1, 0x09, 6},
    {Command::AnalogModeSelect, -1, 0x0F, 6},
    {Command::ModeSelect, 0x15, 0x15, 6},
    {Command::ModeSense, -1, 0x1A, 6},
    {Command::ReserveUnit, 0x16, 0x16, 6},
    {Command::ReleaseUnit, 0x17, 0x17, 6},
    {Command::ProductUniqueModeSelect, 0xC0, 0xC0, 6},
    {Command::ProductUniqueModeSense, 0xC1, -1, 6},
    {Command::ServiceInformation, 0xF3, -1, 6},
    {Command::PatternPrint, 0xF5, -1, 6},
    {Command::VersionUploadInfo, 0xF8, 0xF8, 6},
    {Command::VersionUploadData, 0xF9, 0xF9, 10},
}};

constexpr const CommandCode& CodeOf(Command command) {
    for (const CommandCode& code : kCommandCodes)
        if (code.command == command)
            return code;
    return kCommandCodes[0];
}

// Media size codes: what a job wants and what the loaded roll is.
enum : short {
    kRoll_Unknown = 0,
    kRoll_L_Size = 1,
    kRoll_2L_Size = 2,
    kRoll_KG_Size = 3,
    kRoll_2KG_Size = 4,
    kRoll_4x8_Size = 5,
    kRoll_Letter_Size = 6,
    kRoll_A4_Size = 7,
    kRoll_A4Plus_Size = 8,
};
constexpr std::array<std::string_view, 9> kMediaSizeTexts{{
    "",
    "kRoll_L_Size = 3.5x5",
    "kRoll_2L_Size = 5x7",
    "kRoll_KG_Size = 4x6",
    "kRoll_2KG_Size = 6x8",
    "kRoll_4x8_Size = 4x8",
    "kRoll_Letter_Size = US Letter",
    "kRoll_A4_Size = A4",
    "kRoll_A4Plus_Size = A4+",
}};

// The readiness bits of status byte 4, in the order tested: the first set bit decides.
struct ReadinessBit {
    UInt8 bit;
    int errorNumber;
    std::string_view text;
};
constexpr std::array<ReadinessBit, 8> kReadinessBits{{
    {7, 9, "Motor Problem."},
    {6, 8, "Paper Tray Out/Missing."},
    {5, 7, "Paper Cover Out/Open/Missing."},
    {4, 6, "Ribbon Cartridge Out."},
    {3, 5, "Paper End."},
    {2, 4, "Ribbon End."},
    {1, 3, "Paper Jam."},
    {0, 2, "Media Mismatch."},
}};

// The sense rows: byte 2 (the key with its flag bits), byte 12, byte 13, the text and the result on each transport.
constexpr int kNoSuchCode = -1000; // the transport does not know the row: it decodes as unknown
struct SenseRow {
    UInt8 key, code, qualifier;
    std::string_view text;     // on SCSI too, unless scsiText is given
    std::string_view scsiText; // empty: as text
    int usb, scsi;
};
constexpr std::array<SenseRow, 27> kSenseRows{{
    {0x02, 0x04, 0x01, "Unit is in process of becoming ready", {}, 9, 9},
    {0x02, 0x3A, 0x00, "Check Paper Tray, Cover, or Ribbon", {}, 6, 6},
    {0x02, 0x3B, 0x05, "Paper Jam", {}, 5, 5},
    {0x02, 0x48, 0x48, "Initiator Detected Error", {}, 4, 4},
    {0x02, 0x53, 0x00, "Feed Error. Loading media failed", {}, 10, 10},
    {0x02, 0x80, 0x80, "Data Not Transferred", {}, 7, 7},
    {0x02, 0x81, 0x81, "Printer is out of memory", {}, 11, 11},
    {0x02, 0x85, 0x80, "Printer is Printing", {}, 8, 8},
    {0x04, 0x47, 0x00, "Usb Parity Error", "Scsi Parity Error", 17, 14},
    {0x04, 0x86, 0x80, "Motor or Sensor Trouble", {}, 18, 15},
    {0x04, 0x86, 0x81, "Thermal Head Problem", {}, 19, 16},
    {0x04, 0x86, 0x82, "Magnetic Error", {}, 20, 17},
    {0x04, 0x86, 0x83, "IC Encoder Error", {}, 21, 18},
    {0x04, 0x86, 0x84, "Communication Error", {}, 22, 19},
    {0x05, 0x20, 0x00, "Invalid command op code", {}, 25, 22},
    {0x05, 0x24, 0x00, "Invalid field in CDB", {}, 26, 23},
    {0x05, 0x26, 0x00, "Invalid field in parameter list", {}, 27, 24},
    {0x05, 0x26, 0x02, "Invalid parameter value", {}, 28, 25},
    {0x05, 0x3D, 0x00, "Invalid Bits in Identify Message", {}, 24, 21},
    {0x05, 0x47, 0x00, "Command Not Supported", {}, 23, 20},
    {0x05, 0x83, 0x80, "Invalid rectangle size to print", {}, 29, 26},
    {0x05, 0x84, 0x80, "Invalid command under condition", {}, 30, 27},
    {0x06, 0x29, 0x00, "Unit Attention", {}, kNoSuchCode, 1},
    {0x0B, 0x82, 0x80, "Command Aborted by Stop button", {}, kNoSuchCode, 2},
    {0x0B, 0x4E, 0x00, "Overlapped command attempted", {}, kNoSuchCode, 3},
    {0x42, 0x36, 0x00, "Ribbon Failure", {}, 12, 12},
    {0x42, 0x81, 0x80, "Out of Paper", {}, 13, 13},
}};
constexpr int kUnknownSense = -99;

} // namespace sony
