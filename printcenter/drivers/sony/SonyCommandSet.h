// The Sony UP-D command set once for both transports: the command blocks (6 or 10 bytes), the parameter blocks that
// travel with them and the checks of their answers. The USB driver wraps a block and its inline parameters in one
// bulk write; the SCSI driver hands the same block to the SCSI device layer and the parameters as its data phase.
#pragma once

#include "printcenter/drivers/sony/SonyWire.h"

#include <array>
#include <cstddef>
#include <vector>

// The image geometry of mode select and mode sense, in memory.
struct sonyModeSelectData {
    UInt8 mode = sony::kModeNormal;
    UInt16 horizontalStart = 0;
    UInt16 verticalStart = 0;
    UInt16 width = 0;
    UInt16 height = 0;
    bool flag1 = false; // header byte 3 bit 0; the drivers leave both clear
    bool flag2 = false; // header byte 3 bit 1
};

// The print mode, in memory: the two working bytes, then the block's bytes 1 and 2, width and height.
struct sonyPrintModeSelectData {
    UInt8 laminationOn = 0;
    UInt8 pattern = 0;
    UInt8 byte1 = 0;
    UInt8 byte2 = 0;
    UInt16 zero1 = 0;
    UInt16 zero2 = 0;
    UInt16 width = 0;
    UInt16 height = 0;
};

// The seven colour values of colour adjust set and sense.
struct SonyColorAdjustInfo {
    SInt16 red = 0, green = 0, blue = 0, dark = 0, light = 0, sharpness = 0, gamma = 0;
    bool operator==(const SonyColorAdjustInfo&) const = default;
};

enum eSonyCutMode : UInt8 {
    eSonyCutMode_Off = 0,
    eSonyCutMode_Half = 1,
    eSonyCutMode_HalfHalf = 2,
    eSonyCutMode_ThreeQuarters = 3,
};

namespace sony {

// A command block; length 0 when the transport has no such command.
struct CommandBlock {
    std::array<UInt8, 10> bytes{};
    UInt8 length = 0;
};

// The block of the command: its operation code on the transport, bytes 1 and 2, and the length (byte 4 of a 6-byte
// block, bytes 5-8 of a 10-byte one). Every other byte is 0.
CommandBlock MakeBlock(Transport transport, Command command, UInt32 length = 0, UInt8 byte1 = 0, UInt8 byte2 = 0);
// The USB bulk write of a command: the escape byte when the header flag is set, the block, the inline parameters.
std::vector<UInt8> USBPacket(bool escape, const CommandBlock& block, const UInt8* parameters = nullptr,
                             std::size_t count = 0);

// Lengths that differ by transport or argument
// Status sense: USB 15; SCSI 14, or 6 for the UP-D7000.
UInt8 StatusSenseLength(Transport transport, bool upD7000 = false);
UInt8 InquiryLength(Transport transport);          // 36 / 96
UInt8 RemainingSenseLength(Transport transport);   // 6 / 10
UInt8 ColorAdjustSenseLength(Transport transport); // 9 / 8
// The colour-adjust sense answer: 8 bytes on both transports (byte 0, then the seven values), whatever the
// command's length byte says.
constexpr UInt8 kColorAdjustAnswerLength = 8;
// Colour adjust set: USB 9; SCSI 8, or 7 for the UP-D50 (type 8), which takes no gamma byte.
UInt8 ColorAdjustSetLength(Transport transport, short printerType);
// Product-unique mode sense: 5 for pages 0, 3 and 4, else 7.
UInt8 ProductUniqueSenseLength(UInt8 page);
// Service information: 7 for items 1 and 9, 164 for item 32, else what the caller asked.
UInt8 ServiceInfoLength(UInt8 item, UInt8 requested);
constexpr UInt8 kRequestSenseLength = 19;
constexpr UInt8 kPrinterSpecificInquiryLength = 25;
constexpr UInt8 kPrintModeLength = 11;
constexpr UInt8 kModeLength = 13;
constexpr UInt8 kAnalogModeLength = 5;
constexpr UInt8 kTwoByteParameterLength = 2; // print quantity, pattern print
constexpr UInt8 kVersionUploadInfoLength = 128;

// Parameter blocks
ModeBlock MakeModeBlock(const sonyModeSelectData& data);
PrintModeBlock MakePrintModeBlock(const sonyPrintModeSelectData& data);
// The colour block; the caller sends its first ColorAdjustSetLength bytes.
ColorBlock MakeColorBlock(const SonyColorAdjustInfo& values);
std::array<UInt8, 2> TwoByteParameter(UInt8 value); // 0, value
std::array<UInt8, 5> AnalogModeBlock(UInt8 a, UInt8 b, UInt8 c, UInt8 d);
GrayAdjustPage MakeGrayAdjustPage(UInt8 a, UInt8 b);
CutModePage MakeCutModePage(UInt8 mode);
// The SCSI product-unique mode select takes its page number from byte 1 of the block.
CommandBlock ScsiProductUniqueBlock(const UInt8* block, UInt8 length);

// Answers
// A mode sense answer must begin 0C 00 00 00.
bool ModeSenseAnswerValid(const UInt8* answer, std::size_t length);
// The SCSI status block must begin with 13.
bool ScsiStatusAnswerValid(const UInt8* answer, std::size_t length);
// The prints the loaded media still give, or -1 when the answer carries no count (its byte 0 is not 5 on USB, 9 on
// SCSI, or it is too short).
int RemainingPrints(Transport transport, const UInt8* answer, std::size_t length);
// A print mode sense answer the USB driver uses: exactly 11 bytes with byte 0 = 10.
bool PrintModeAnswerValid(const UInt8* answer, std::size_t length);
// The colour values of a colour adjust sense answer (bytes 1 to 7, signed).
SonyColorAdjustInfo ColorValuesOf(const UInt8* answer);
// The 24-bit counter of service item 1 or 9, or 0 when the answer is not that item's.
long ServiceCounter(const UInt8* answer, std::size_t length, UInt8 item);

} // namespace sony
