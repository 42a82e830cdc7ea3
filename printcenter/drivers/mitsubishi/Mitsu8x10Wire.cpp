/*
 * Builds the byte strings of the printer commands, frames them for the wire and decodes the status
 * reply. The command functions return bare command bytes; Packet then puts the optional lead byte
 * in front and settles the length. In the other direction, DecodePrinterStatus looks at a reply
 * only after IsValidPrinterStatusHeader accepted it, then finds its last three bytes in a table.
 * Nothing here keeps state or talks to a device.
 */
#include "printcenter/drivers/mitsubishi/Mitsu8x10Wire.h"

#include <algorithm>
#include <cstring>

namespace mitsu8x10 {

namespace {

// A row applies only when all three bytes are equal to those of the reply.
struct StatusRow {
    UInt8 statusClass, code, detail;
    const char* text;
};
constexpr StatusRow kStatusRows[] = {
    {0x00, 0x50, 0x30, "GetPrinterStatus => Paper feeding"},
    {0x00, 0x50, 0x59, "GetPrinterStatus => Printing Yellow"},
    {0x00, 0x50, 0x4D, "GetPrinterStatus => Printing Magenta"},
    {0x00, 0x50, 0x43, "GetPrinterStatus => Printing Cyan"},
    {0x00, 0x50, 0x50, "GetPrinterStatus => Printing Lamination"},
    {0x00, 0x50, 0x31, "GetPrinterStatus => Ejecting Paper"},
    {0x00, 0x50, 0x32, "GetPrinterStatus => Wait for Data Reception"},
    {0x02, 0x90, 0x00, "GetPrinterStatus => Paper Jam"},
    {0x02, 0x90, 0x05, "GetPrinterStatus => Pick Position Error"},
    {0x02, 0x91, 0x01, "GetPrinterStatus => Paper Cassette Missing or Empty"},
    {0x02, 0x91, 0x04, "GetPrinterStatus => Paper Size Does NOT Match Image Size"},
    {0x02, 0x91, 0x05, "GetPrinterStatus => Ink Sheet Is Different from Setting"},
    {0x02, 0x92, 0x02, "GetPrinterStatus => Out Of Paper"},
    {0x02, 0x92, 0x09, "GetPrinterStatus => Paper Is Illegal Size"},
    {0x02, 0x95, 0x01, "GetPrinterStatus => Door Is Open"},
    {0x02, 0x90, 0x90, "GetPrinterStatus => 3020DA Need to Get Status Info Page for Details"},
    {0x04, 0x08, 0x00, "GetPrinterStatus => Mecha Problem"},
    {0x0B, 0x94, 0x02, "GetPrinterStatus => Mecha Reset"},
};

// Appends the high byte first: 1568 (0x0620) becomes 06 20.
void Put16(std::vector<UInt8>& bytes, UInt16 value) {
    bytes.push_back(static_cast<UInt8>(value >> 8));
    bytes.push_back(static_cast<UInt8>(value));
}

} // namespace

std::vector<UInt8> Packet(const std::vector<UInt8>& command, bool padWithHeaderByte, bool block) {
    const std::size_t lead = padWithHeaderByte ? 1 : 0;
    std::vector<UInt8> packet(kPacketSize, 0);
    packet[0] = 0x03;
    // Without a lead byte the command starts at index 0 and overwrites this zero.
    if (!padWithHeaderByte)
        packet[0] = 0;
    // A command too long for the buffer is cut, not refused: 64 bytes fit behind a lead byte, 65
    // without one.
    const std::size_t length = std::min(command.size(), kPacketSize - lead);
    std::copy_n(command.begin(), length, packet.begin() + std::ptrdiff_t(lead));
    // A 4-byte command with the lead byte shrinks to 5 bytes here; a block packet keeps its zero
    // fill up to the full size.
    if (!block)
        packet.resize(lead + length);
    return packet;
}

std::vector<UInt8> GetPrinterStatusCommand() {
    return {0x1B, 0x72, 0x00, 0x00};
}
std::vector<UInt8> ResetAllCommand() {
    return {0x1B, 0x51};
}
std::vector<UInt8> SetPrintQuantityCommand(UInt8 quantity) {
    return {0x1B, 0x4E, quantity};
}
std::vector<UInt8> SetTransferFormatCommand(UInt8 format) {
    return {0x1B, 0x5A, 0x46, format};
}

std::vector<UInt8> SetLaminationTypeCommand(UInt8 type, int level, bool withLevel) {
    if (type > 2) {
        type = 0;
        level = 0;
    } else if (type == 1) {
        // Level 9 is sent as 5 and level -9 as -5.
        level = std::clamp(level, -5, 5);
    } else {
        level = 0;
    }
    std::vector<UInt8> bytes{0x1B, 0x59, type};
    // The level travels as a two's complement byte, so -3 goes out as 0xFD.
    if (withLevel)
        bytes.push_back(static_cast<UInt8>(static_cast<SInt8>(level)));
    return bytes;
}

std::vector<UInt8> SetGammaCommand(UInt8 gamma) {
    return {0x1B, 0x46, 0x43, gamma};
}
std::vector<UInt8> SetSharpnessCommand(SInt8 sharpness) {
    return {0x1B, 0x46, 0x50, static_cast<UInt8>(sharpness)};
}
std::vector<UInt8> SelectContrastTableCommand(UInt8 table) {
    return {0x1B, 0x46, 0x47, static_cast<UInt8>(table > 1 ? 1 : table)};
}

std::vector<UInt8> SetPrintSizeCommand(UInt16 width, UInt16 height) {
    std::vector<UInt8> bytes{0x1B, 0x5A, 0x53};
    Put16(bytes, width);
    Put16(bytes, height);
    return bytes;
}

std::vector<UInt8> PrintHeaderCommand(UInt16 x, UInt16 y, UInt16 width, UInt16 height) {
    std::vector<UInt8> bytes{0x1B, 0x5A, 0x54};
    for (UInt16 value : {x, y, width, height})
        Put16(bytes, value);
    return bytes;
}

std::vector<UInt8> SendPrintCommand(UInt16 modelCode) {
    if (modelCode == 54)
        return {0x1B, 0x50, 0x51, 0x00};
    return {0x1B, 0x50};
}

bool IsValidPrinterStatusHeader(const UInt8* reply, std::size_t length) {
    // The null and length tests come first, so memcmp reads only from a complete reply.
    return reply != nullptr && length == kStatusSize && std::memcmp(reply, kStatusHeader, sizeof kStatusHeader) == 0;
}

StatusDecoding DecodePrinterStatus(const UInt8* reply, std::size_t length) {
    StatusDecoding result;
    if (!IsValidPrinterStatusHeader(reply, length)) {
        // The result keeps its initial notReady of true, so an unreadable reply is never taken for
        // a ready printer.
        result.text = "GetPrinterStatus => IsValidPrinterStatusHeader returned false";
        return result;
    }
    result.notReady = reply[5] != 0 || reply[6] != 0 || reply[7] != 0;
    // No two rows share the same three bytes, so at most one sets the text. An unlisted
    // combination leaves it empty while notReady still tells the state.
    for (const StatusRow& row : kStatusRows)
        if (row.statusClass == reply[5] && row.code == reply[6] && row.detail == reply[7])
            result.text = row.text;
    return result;
}

short PrinterTypeOfDeviceName(const std::string& name) {
    // Only the beginning has to match, with case respected; whatever follows the prefix is
    // ignored.
    if (name.compare(0, 8, "USB PRNT") == 0 && name.size() >= 8)
        return kMitsu8x10PrinterType;
    if (name.compare(0, 11, "USB PRINTER") == 0 && name.size() >= 11)
        return kMitsu8x10PrinterType;
    return 0;
}

} // namespace mitsu8x10
