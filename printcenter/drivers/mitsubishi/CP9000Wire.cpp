/*
 * Converts between the printer's raw bytes and the records the driver works with; nothing here
 * sends or receives. A page is asked for with PageReadCommand, its answer must pass IsPageAnswer,
 * and only then should a decoder split it, since the decoders do not check the page code
 * themselves. To write, a builder makes a fresh page from a record and MakePageWrite puts the
 * escape bytes before it. The error bytes of a decoded status page go on to ErrorCodeFromStatus.
 * All functions work on their arguments and constant tables alone.
 */
#include "printcenter/drivers/mitsubishi/CP9000Wire.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"

#include <cstring>

namespace cp9000 {

namespace {

// High byte first: 0x07 0x14 reads as 1812. The index is not checked, so at + 1 must stay below
// 48.
UInt16 U16(const Page& page, std::size_t at) {
    return static_cast<UInt16>((page[at] << 8) | page[at + 1]);
}
// The bytes are widened to UInt32 before shifting; a plain int would overflow when a first byte of
// 0x80 or more is shifted by 24.
UInt32 U32(const Page& page, std::size_t at) {
    return (UInt32(page[at]) << 24) | (UInt32(page[at + 1]) << 16) | (UInt32(page[at + 2]) << 8) | page[at + 3];
}
void Put16(Page& page, std::size_t at, UInt16 value) {
    page[at] = static_cast<UInt8>(value >> 8);
    page[at + 1] = static_cast<UInt8>(value);
}
// Value initialization zeroes the page, which is what lets the builders set only the bytes they
// know. The length byte is 46, the page without its first two bytes, and IsPageAnswer expects the
// same pair.
Page Blank(UInt8 code) {
    Page page{};
    page[0] = code;
    page[1] = kPageLength;
    return page;
}

// A byte value and the code it gives.
struct ByteCode {
    UInt8 value;
    short code;
};
// Rows are compared as whole values, not as bit masks: 0x03 has its own code 36 and is not 0x01
// and 0x02 together.
constexpr ByteCode kByte10Codes[] = {{0x01, 5}, {0x02, 35}, {0x03, 36}};
constexpr ByteCode kByte11Codes[] = {{0x02, 9}, {0x04, 33}};
constexpr ByteCode kByte13Codes[] = {{0x01, 36}, {0x08, 37}, {0x80, 13}};
struct PairCode {
    UInt8 b14, b15;
    short code;
};
// No row starts with 0x10 or 0x20; those two values of byte 14 are decided without byte 15 in
// ErrorCodeFromStatus.
constexpr PairCode kByte14Codes[] = {
    {0x01, 0x50, 38}, {0x02, 0x01, 39}, {0x02, 0x03, 40}, {0x02, 0x10, 41}, {0x02, 0xF0, 31},
    {0x08, 0x01, 42}, {0x08, 0x02, 43}, {0x08, 0x03, 44}, {0x08, 0x09, 45},
};

// Called only for a non-zero byte, so a miss means a state the table does not list and never means
// ready.
template <std::size_t N> short Lookup(const ByteCode (&table)[N], UInt8 value) {
    for (const ByteCode& row : table)
        if (row.value == value)
            return row.code;
    return kUnlistedState;
}

} // namespace

std::array<UInt8, 4> PageReadCommand(UInt8 page) {
    return {0x1B, 0x56, page, 0x00};
}

std::array<UInt8, 4> PrintCommandBytes(UInt8 printByte) {
    return {0x1B, 0x50, printByte, 0x00};
}

PrintHeaderCommand MakePrintHeader(UInt8 dataType, UInt16 xs, UInt16 ys, UInt16 dx, UInt16 dy) {
    PrintHeaderCommand command{};
    command.escape = 0x1B;
    command.letterZ = 0x5A;
    command.letterT = 0x54;
    command.dataType = dataType;
    SetUInt16(xs, command.xs);
    SetUInt16(ys, command.ys);
    SetUInt16(dx, command.dx);
    SetUInt16(dy, command.dy);
    return command;
}

PageWriteCommand MakePageWrite(const Page& page) {
    PageWriteCommand command{};
    command.escape = 0x1B;
    command.letterW = 0x57;
    std::memcpy(command.page, page.data(), kPageSize);
    return command;
}

// The length is tested before the bytes are read, so an empty or short answer is refused without
// reading past its end.
bool IsPageAnswer(const UInt8* answer, std::size_t length, UInt8 page) {
    return answer != nullptr && length == kPageSize && answer[0] == page && answer[1] == kPageLength;
}

// Flag bits are masked but not shifted, here and in the other decoders: a set bit 4 is stored as
// 0x10, not 1. The builders mask the same positions, so a decoded flag can go straight back. The
// raw page keeps the bytes that get no field.
DataTransferPage DecodeDataTransferPage(const Page& page) {
    DataTransferPage r;
    r.raw = page;
    r.byte3Bits = page[3] & 0x0A;
    r.byte4Bit = page[4] & 0x10;
    std::memcpy(r.bytes8to11, &page[8], 4);
    r.horizontalTransmissionPixels = U16(page, 12);
    r.verticalTransmissionPixels = U16(page, 14);
    r.transmissionColor = page[19];
    r.horizontalMaxPrintSize = U16(page, 32);
    r.verticalMaxPrintSize = U16(page, 34);
    r.totalPrints = U32(page, 36);
    r.byte47Bit = page[47] & 0x08;
    return r;
}

PrintPage DecodePrintPage(const Page& page) {
    PrintPage r;
    r.raw = page;
    r.byte3Bit7 = page[3] & 0x80;
    r.byte5Bit5 = page[5] & 0x20;
    r.multiCut1Bit = page[5] & 0x02;
    r.byte6Bit3 = page[6] & 0x08;
    r.byte7Bit3 = page[7] & 0x08;
    r.byte7Bit1 = page[7] & 0x02;
    r.byte7Bit0 = page[7] & 0x01;
    r.overcoat = page[8] & 0xC0;
    r.quantity = U16(page, 26);
    r.multiCut1pos = page[30];
    r.printMode = page[36];
    r.byte42Flag = page[42] & 0x80;
    // The top bit belongs to byte42Flag and is removed here: bytes 0x81 0x2C give flag 0x80 and
    // value 300.
    r.byte42Value = U16(page, 42) & 0x7FFF;
    r.byte44Flag = page[44] & 0x80;
    r.byte44Value = page[44] & 0x1F;
    r.mirror = page[46] & 0x10;
    r.byte47Bit0 = page[47] & 0x01;
    return r;
}

ColorCoordinatePage DecodeColorCoordinatePage(const Page& page) {
    ColorCoordinatePage r;
    r.raw = page;
    r.sharpnessGiven = page[3] & 0x80;
    r.gammaGiven = page[3] & 0x40;
    r.byte3Bit5 = page[3] & 0x20;
    r.byte3Bit4 = page[3] & 0x10;
    r.sharpness = page[8] & 0x0F;
    r.gamma = page[9];
    r.byte10 = page[10];
    r.byte11 = page[11];
    return r;
}

MediaPage DecodeMediaPage(const Page& page) {
    MediaPage r;
    r.raw = page;
    // The whole byte is kept, flags included; CheckRollPaperDim strips the high nibble itself.
    r.mediaCode = page[14];
    r.ribbonCapacity = U16(page, 28);
    r.ribbonRemaining = U32(page, 30);
    return r;
}

Print2Page DecodePrint2Page(const Page& page) {
    Print2Page r;
    r.raw = page;
    r.mechaBit = page[3] & 0x40;
    r.resumeBit = page[3] & 0x20;
    r.ptransBit = page[3] & 0x10;
    r.mechaValue = page[9];
    r.jobResumeValue = page[10];
    r.dataTransferDuringPrint = page[11];
    return r;
}

StatusPage DecodeStatusPage(const Page& page) {
    StatusPage r;
    r.raw = page;
    std::memcpy(r.errorBytes, &page[10], 6);
    r.dataState = page[16];
    return r;
}

// Only the transmission fields are written. The maximum print size, the print total, bytes 8 to 11
// and the byte 47 bit are left at 0 even when the record holds values read from the printer.
Page BuildDataTransferPage(const DataTransferPage& record) {
    Page page = Blank(kDataTransferPage);
    page[3] = record.byte3Bits & 0x0A;
    page[4] = record.byte4Bit & 0x10;
    Put16(page, 12, record.horizontalTransmissionPixels);
    Put16(page, 14, record.verticalTransmissionPixels);
    page[19] = record.transmissionColor;
    return page;
}

// Bit 7 of byte 3 and bit 3 of byte 6 are set whatever the record says. Overcoat and mirror are
// copied without a mask, so the record must hold them in page position: 0x40 for overcoat off,
// 0x10 for mirror.
Page BuildPrintPage(const PrintPage& record) {
    Page page = Blank(kPrintPage);
    page[3] = 0x80;
    page[5] = (record.byte5Bit5 & 0x20) | (record.multiCut1Bit & 0x02);
    page[6] = 0x08;
    page[7] = (record.byte7Bit3 & 0x08) | (record.byte7Bit1 & 0x02) | (record.byte7Bit0 & 0x01);
    page[8] = record.overcoat;
    Put16(page, 26, record.quantity);
    page[30] = record.multiCut1pos;
    page[36] = record.printMode;
    // Flag and value share byte 42, so the value is cut to 15 bits: flag 0x80 with 300 gives 0x81,
    // and 0x2C follows in byte 43.
    page[42] = static_cast<UInt8>((record.byte42Flag & 0x80) | ((record.byte42Value >> 8) & 0x7F));
    page[43] = static_cast<UInt8>(record.byte42Value);
    page[44] = static_cast<UInt8>((record.byte44Flag & 0x80) | (record.byte44Value & 0x1F));
    page[46] = record.mirror;
    page[47] = record.byte47Bit0 & 0x01;
    return page;
}

Page BuildColorCoordinatePage(const ColorCoordinatePage& record) {
    Page page = Blank(kColorCoordinatePage);
    // sharpnessGiven counts only as 0x80; a plain 1 would be masked away. gammaGiven is not
    // consulted, because its bit is always set.
    page[3] = static_cast<UInt8>((record.sharpnessGiven & 0x80) | 0x40 | (record.byte3Bit5 & 0x20) |
                                 (record.byte3Bit4 & 0x10));
    page[8] = record.sharpness & 0x0F;
    page[9] = record.gamma;
    page[10] = record.byte10;
    page[11] = record.byte11;
    return page;
}

// The first non-zero byte in the order 10, 11, 13, 12, 14 decides, and later ones are ignored.
// Byte 13 comes before byte 12: with 10 and 11 zero, byte 12 at 0x05 and byte 13 at 0x80 give 13,
// not 12. Byte 10 at 0x08 is a special case, giving 34 only while byte 11 is 0. Byte 15 alone
// never makes an error.
short ErrorCodeFromStatus(const UInt8 bytes[6], std::string* text) {
    const UInt8 b10 = bytes[0], b11 = bytes[1], b12 = bytes[2], b13 = bytes[3], b14 = bytes[4], b15 = bytes[5];
    short code = 0;
    if (b10 != 0)
        code = b10 == 0x08 ? (b11 == 0 ? 34 : kUnlistedState) : Lookup(kByte10Codes, b10);
    else if (b11 != 0)
        code = Lookup(kByte11Codes, b11);
    else if (b13 != 0)
        code = Lookup(kByte13Codes, b13);
    else if (b12 != 0)
        code = 12;
    else if (b14 != 0) {
        // Unlisted pairs of bytes 14 and 15 stay ready, as the printer has always been read.
        if (b14 == 0x10)
            code = 46;
        else if (b14 == 0x20)
            code = 47;
        // Both bytes must match: 0x02 with 0x03 gives 40, while 0x02 with 0x05 matches no row and
        // leaves 0.
        for (const PairCode& row : kByte14Codes)
            if (row.b14 == b14 && row.b15 == b15)
                code = row.code;
    }
    // The text is written for every outcome, so a caller reusing one string never sees the bytes
    // of an earlier state.
    if (text != nullptr)
        *text = code == kUnlistedState
                    ? FormatMessage("Unknown printer state: status bytes 10-15 = [%02x %02x %02x %02x %02x %02x]", b10,
                                    b11, b12, b13, b14, b15)
                    : std::string();
    return code;
}

} // namespace cp9000
