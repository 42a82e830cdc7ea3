// The wire formats of the Mitsubishi CP-9000D, CP-9500D, CP-9550D and CP-9800D on USB: the escape commands, the
// 48-byte mode pages the driver reads and writes, their decoded records, the page builders, and the table that
// turns the status page into an error code. Every multi-byte number is big-endian.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string>

namespace cp9000 {

constexpr std::size_t kPageSize = 48;
constexpr UInt8 kPageLength = 0x2E; // bytes after the code and the length
using Page = std::array<UInt8, kPageSize>;

enum PageCode : UInt8 {
    kDataTransferPage = 0x20,
    kPrintPage = 0x21,
    kColorCoordinatePage = 0x22,
    kPrinterInfoPage = 0x23,
    kMediaPage = 0x24,
    kPrint2Page = 0x26,
    kStatusPage = 0x30,
};

#pragma pack(push, 1)
// ESC 'Z' 'T' type XS YS DX DY.
struct PrintHeaderCommand {
    UInt8 escape, letterZ, letterT, dataType;
    UInt8 xs[2], ys[2], dx[2], dy[2];
};
static_assert(sizeof(PrintHeaderCommand) == 12);
static_assert(offsetof(PrintHeaderCommand, dx) == 8);
// ESC 'W' and the page.
struct PageWriteCommand {
    UInt8 escape, letterW;
    UInt8 page[kPageSize];
};
static_assert(sizeof(PageWriteCommand) == 50);
#pragma pack(pop)

// The print-command bytes of the models.
constexpr UInt8 kPrintByteCP9000 = 0x4D;
constexpr UInt8 kPrintByteCP9500 = 0x57;
constexpr UInt8 kPrintByteCP9550 = 0x46;
constexpr UInt8 kPrintByteCP9800 = 0x4C;

// ESC 'V' page 0: the page read, answered with the 48-byte page.
std::array<UInt8, 4> PageReadCommand(UInt8 page);
std::array<UInt8, 4> PrintCommandBytes(UInt8 printByte);
PrintHeaderCommand MakePrintHeader(UInt8 dataType, UInt16 xs, UInt16 ys, UInt16 dx, UInt16 dy);
PageWriteCommand MakePageWrite(const Page& page);

// An answer is a page only when it is whole and carries the code asked and the page length. The printer's own
// code says nothing about an answer that is short or for another page, so those are errors, never zeros.
bool IsPageAnswer(const UInt8* answer, std::size_t length, UInt8 page);

// Page 0x20, data transfer.
struct DataTransferPage {
    Page raw{};
    UInt8 byte3Bits = 0; // bits 3 and 1 as read
    UInt8 byte4Bit = 0;  // bit 4 as read
    UInt8 bytes8to11[4]{};
    UInt16 horizontalTransmissionPixels = 0;
    UInt16 verticalTransmissionPixels = 0;
    UInt8 transmissionColor = 0;
    UInt16 horizontalMaxPrintSize = 0;
    UInt16 verticalMaxPrintSize = 0;
    UInt32 totalPrints = 0;
    UInt8 byte47Bit = 0; // bit 3 as read
};
// Page 0x21, print.
struct PrintPage {
    Page raw{};
    UInt8 byte3Bit7 = 0;
    UInt8 byte5Bit5 = 0;
    UInt8 multiCut1Bit = 0; // byte 5 bit 1
    UInt8 byte6Bit3 = 0;
    UInt8 byte7Bit3 = 0, byte7Bit1 = 0, byte7Bit0 = 0;
    UInt8 overcoat = 0; // byte 8 bits 7 and 6: 0x00 on, 0x40 off
    UInt16 quantity = 0;
    UInt8 multiCut1pos = 0;
    UInt8 printMode = 0; // 0x80 SuperFine
    UInt8 byte42Flag = 0;
    UInt16 byte42Value = 0; // 15 bits
    UInt8 byte44Flag = 0;
    UInt8 byte44Value = 0; // 5 bits
    UInt8 mirror = 0;      // byte 46 bit 4
    UInt8 byte47Bit0 = 0;
};
// Page 0x22, colour coordinate (the image quality).
struct ColorCoordinatePage {
    Page raw{};
    UInt8 sharpnessGiven = 0, gammaGiven = 0, byte3Bit5 = 0, byte3Bit4 = 0;
    UInt8 sharpness = 0;
    UInt8 gamma = 0;
    UInt8 byte10 = 0, byte11 = 0;
};
// Page 0x24, media.
struct MediaPage {
    Page raw{};
    UInt8 mediaCode = 0;
    UInt16 ribbonCapacity = 0;
    UInt32 ribbonRemaining = 0;
};
// Page 0x26, print 2.
struct Print2Page {
    Page raw{};
    UInt8 mechaBit = 0, resumeBit = 0, ptransBit = 0;
    UInt8 mechaValue = 0, jobResumeValue = 0, dataTransferDuringPrint = 0;
};
// Page 0x30, status.
struct StatusPage {
    Page raw{};
    UInt8 errorBytes[6]{}; // bytes 10 to 15
    UInt8 dataState = 0;   // byte 16
    bool dataReceiveEnabled() const { return (dataState & 0x01) != 0; }
    bool frameBufferHoldsImage() const { return (dataState & 0xC0) != 0; }
};

DataTransferPage DecodeDataTransferPage(const Page& page);
PrintPage DecodePrintPage(const Page& page);
ColorCoordinatePage DecodeColorCoordinatePage(const Page& page);
MediaPage DecodeMediaPage(const Page& page);
Print2Page DecodePrint2Page(const Page& page);
StatusPage DecodeStatusPage(const Page& page);

// The pages to write: every byte not named is 0.
Page BuildDataTransferPage(const DataTransferPage& record);
Page BuildPrintPage(const PrintPage& record);
// Bit 6 of byte 3 is always set; the sharpness goes in its low four bits.
Page BuildColorCoordinatePage(const ColorCoordinatePage& record);

// The printer's state from status bytes 10 to 15: 0 ready, a listed error code, or kUnlistedState for a non-zero
// byte 10, 11 or 13 the table does not know (the printer is not ready then either; `text` gets the bytes for the
// log, and is emptied otherwise). Unlisted pairs of bytes 14 and 15 count as ready.
constexpr short kUnlistedState = 99;
short ErrorCodeFromStatus(const UInt8 bytes[6], std::string* text);

} // namespace cp9000
