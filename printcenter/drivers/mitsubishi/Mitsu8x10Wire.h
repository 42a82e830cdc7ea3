// The wire formats of the Mitsubishi 8x10-inch USB printers (the 3020D and 3020DA): command packets in a 65-byte
// buffer with an optional lead byte 0x03, the commands of the family, the 8-byte status reply and the table that
// decodes it. 16-bit values go high byte first.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace mitsu8x10 {

constexpr std::size_t kPacketSize = 65;
constexpr std::size_t kStatusSize = 8;
using MitsuPrinterStatus = std::array<UInt8, kStatusSize>;

// E4 72 00 00 03, then status class, code and detail.
constexpr UInt8 kStatusHeader[5] = {0xE4, 0x72, 0x00, 0x00, 0x03};

#pragma pack(push, 1)
// The four 16-bit values of the print header and the transfer: origin, pixels per line, lines.
struct MitsuTransferDataStruct {
    UInt8 x[2], y[2], width[2], height[2];
};
static_assert(sizeof(MitsuTransferDataStruct) == 8);
#pragma pack(pop)

// A packet: `command` after the lead byte when `padWithHeaderByte`. A block packet is all 65 bytes of the buffer;
// an exact one only the command and the lead byte.
std::vector<UInt8> Packet(const std::vector<UInt8>& command, bool padWithHeaderByte, bool block);

// The commands' bytes (without the lead byte).
std::vector<UInt8> GetPrinterStatusCommand(); // 1B 72 00 00, exact, 8-byte reply
std::vector<UInt8> ResetAllCommand();         // 1B 51, exact
std::vector<UInt8> SetPrintQuantityCommand(UInt8 quantity);
std::vector<UInt8> SetTransferFormatCommand(UInt8 format);
// Type 1 (matte) holds the level within -5 to 5; types 0 and 2 send level 0; a type above 2 is sent as 0, level 0.
// `withLevel` false (printer type 65) leaves the level byte out.
std::vector<UInt8> SetLaminationTypeCommand(UInt8 type, int level, bool withLevel);
std::vector<UInt8> SetGammaCommand(UInt8 gamma);
std::vector<UInt8> SetSharpnessCommand(SInt8 sharpness);
std::vector<UInt8> SelectContrastTableCommand(UInt8 table); // above 1 sent as 1
std::vector<UInt8> SetPrintSizeCommand(UInt16 width, UInt16 height);
std::vector<UInt8> PrintHeaderCommand(UInt16 x, UInt16 y, UInt16 width, UInt16 height);
std::vector<UInt8> SendPrintCommand(UInt16 modelCode); // 1B 50; model 54: 1B 50 51 00; exact

bool IsValidPrinterStatusHeader(const UInt8* reply, std::size_t length);

// The decoded state of a reply: `notReady` unless the reply is valid and class, code and detail are all 0; `text`
// the operator text of a listed combination ("GetPrinterStatus => …"), or the invalid-header text, or empty.
struct StatusDecoding {
    bool notReady = true;
    std::string text;
};
StatusDecoding DecodePrinterStatus(const UInt8* reply, std::size_t length);

// "USB PRNT" over 8 characters, or "USB PRINTER" over 11: printer type 65; otherwise 0.
constexpr short kMitsu8x10PrinterType = 65;
short PrinterTypeOfDeviceName(const std::string& name);

} // namespace mitsu8x10
