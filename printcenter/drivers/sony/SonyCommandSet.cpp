// The Sony command blocks and parameter blocks of both transports.
#include "printcenter/drivers/sony/SonyCommandSet.h"

#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstring>

namespace sony {

// Starts from a zeroed block and fills in only what the transport's table entry allows. A negative
// operation code means the transport has no such command, and the block goes back with length 0,
// which is the caller's only sign of it.
CommandBlock MakeBlock(Transport transport, Command command, UInt32 length, UInt8 byte1, UInt8 byte2) {
    const CommandCode& code = CodeOf(command);
    const int opcode = transport == Transport::USB ? code.usb : code.scsi;
    CommandBlock block;
    if (opcode < 0)
        return block;
    block.length = code.blockLength;
    block.bytes[0] = UInt8(opcode);
    block.bytes[1] = byte1;
    block.bytes[2] = byte2;
    // Only the 10-byte form has room for all 32 bits. Any other block keeps the low 8 bits, so a
    // length of 300 would go out as 44.
    if (block.length == 10)
        SetUInt32(length, block.bytes.data() + 5);
    else
        block.bytes[4] = UInt8(length);
    return block;
}

// A null parameters pointer makes count irrelevant: the packet then ends with the block.
std::vector<UInt8> USBPacket(bool escape, const CommandBlock& block, const UInt8* parameters, std::size_t count) {
    std::vector<UInt8> packet;
    packet.reserve(1 + block.length + count);
    if (escape)
        packet.push_back(kEscape);
    // Copies block.length bytes and not the whole ten-byte array, so a 6-byte block does not drag
    // its four unused bytes in front of the parameters.
    packet.insert(packet.end(), block.bytes.begin(), block.bytes.begin() + block.length);
    if (parameters != nullptr)
        packet.insert(packet.end(), parameters, parameters + count);
    return packet;
}

// upD7000 matters on SCSI only; the USB length is chosen before the flag is looked at.
UInt8 StatusSenseLength(Transport transport, bool upD7000) {
    return transport == Transport::USB ? 15 : upD7000 ? 6 : 14;
}
UInt8 InquiryLength(Transport transport) {
    return transport == Transport::USB ? 36 : 96;
}
UInt8 RemainingSenseLength(Transport transport) {
    return transport == Transport::USB ? 6 : 10;
}
UInt8 ColorAdjustSenseLength(Transport transport) {
    return transport == Transport::USB ? 9 : 8;
}
UInt8 ColorAdjustSetLength(Transport transport, short printerType) {
    return transport == Transport::USB ? 9 : printerType == 8 ? 7 : 8;
}
UInt8 ProductUniqueSenseLength(UInt8 page) {
    return page == 0 || page == 3 || page == 4 ? 5 : 7;
}
// For items 1, 9 and 32 the requested length is ignored, so a caller must size its buffer from the
// result and not from what it asked for.
UInt8 ServiceInfoLength(UInt8 item, UInt8 requested) {
    if (item == kServiceHeadCount || item == kServiceHeadLife)
        return 7;
    return item == 32 ? 164 : requested;
}

ModeBlock MakeModeBlock(const sonyModeSelectData& data) {
    ModeBlock block{};
    // The two flags share one byte: flag2 alone gives 2, flag1 alone 1, both together 3.
    block.header[3] = UInt8((data.flag2 ? 2 : 0) | (data.flag1 ? 1 : 0));
    block.mode = data.mode;
    SetUInt16(data.horizontalStart, block.horizontalStart);
    SetUInt16(data.verticalStart, block.verticalStart);
    SetUInt16(data.width, block.width);
    SetUInt16(data.height, block.height);
    return block;
}

// Only byte1 and byte2 reach the block. Changing laminationOn or pattern alone does not alter what
// is sent.
PrintModeBlock MakePrintModeBlock(const sonyPrintModeSelectData& data) {
    PrintModeBlock block{};
    block.lamination = data.byte1;
    block.options = data.byte2;
    SetUInt16(data.zero1, block.zero3);
    SetUInt16(data.zero2, block.zero5);
    SetUInt16(data.width, block.width);
    SetUInt16(data.height, block.height);
    return block;
}

// Each 16-bit value is narrowed to a signed byte, so only -128 to 127 survives: 200 would become
// -56. ColorValuesOf widens the same kind of byte back.
ColorBlock MakeColorBlock(const SonyColorAdjustInfo& v) {
    ColorBlock block{};
    block.red = SInt8(v.red);
    block.green = SInt8(v.green);
    block.blue = SInt8(v.blue);
    block.dark = SInt8(v.dark);
    block.light = SInt8(v.light);
    block.sharpness = SInt8(v.sharpness);
    block.gamma = SInt8(v.gamma);
    return block;
}

std::array<UInt8, 2> TwoByteParameter(UInt8 value) {
    return {0, value};
}

std::array<UInt8, 5> AnalogModeBlock(UInt8 a, UInt8 b, UInt8 c, UInt8 d) {
    return {0, a, b, c, d};
}

GrayAdjustPage MakeGrayAdjustPage(UInt8 a, UInt8 b) {
    GrayAdjustPage page{};
    std::memcpy(page.prefix, kGrayAdjustPrefix, sizeof page.prefix);
    page.a = a;
    page.b = b;
    return page;
}

CutModePage MakeCutModePage(UInt8 mode) {
    CutModePage page{};
    std::memcpy(page.prefix, kCutModePrefix, sizeof page.prefix);
    page.mode = mode;
    return page;
}

CommandBlock ScsiProductUniqueBlock(const UInt8* block, UInt8 length) {
    if (block == nullptr || length == 0)
        return {};
    // The length test keeps a one-byte block from being read past its end; its page number is then
    // 0.
    return MakeBlock(Transport::SCSI, Command::ProductUniqueModeSelect, length, 0, length > 1 ? block[1] : UInt8(0));
}

bool ModeSenseAnswerValid(const UInt8* answer, std::size_t length) {
    return answer != nullptr && length >= sizeof(ModeBlock) &&
           std::equal(kModeSenseHeader, kModeSenseHeader + 4, answer);
}

bool ScsiStatusAnswerValid(const UInt8* answer, std::size_t length) {
    return answer != nullptr && length >= 1 && answer[0] == kStatusLengthSCSI;
}

int RemainingPrints(Transport transport, const UInt8* answer, std::size_t length) {
    const UInt8 marker = transport == Transport::USB ? kRemainingLengthUSB : kRemainingLengthSCSI;
    // The length is tested before byte 0 is read, and the marker differs by transport, so an
    // answer checked against the wrong transport gives -1. That keeps "no count" apart from a true
    // count of 0.
    if (answer == nullptr || length < 6 || answer[0] != marker)
        return -1;
    return GetUInt16(const_cast<UInt8*>(answer) + offsetof(RemainingAnswer, remaining));
}

// The length must match exactly, so a longer answer is refused as well as a shorter one.
bool PrintModeAnswerValid(const UInt8* answer, std::size_t length) {
    return answer != nullptr && length == kPrintModeLength && answer[0] == kPrintModeSenseLength;
}

// Takes no length, so the caller must make sure that at least 8 bytes can be read. A null answer
// gives all zeros.
SonyColorAdjustInfo ColorValuesOf(const UInt8* answer) {
    SonyColorAdjustInfo v;
    if (answer == nullptr)
        return v;
    // The cast to SInt8 comes first so that the sign is kept: F6 becomes -10, not 246.
    const auto at = [answer](int i) { return SInt16(SInt8(answer[i])); };
    v.red = at(1);
    v.green = at(2);
    v.blue = at(3);
    v.dark = at(4);
    v.light = at(5);
    v.sharpness = at(6);
    v.gamma = at(7);
    return v;
}

// A result of 0 can mean a refused answer or a counter that really stands at 0; the caller cannot
// tell them apart.
long ServiceCounter(const UInt8* answer, std::size_t length, UInt8 item) {
    if (answer == nullptr || length < sizeof(ServiceCounterAnswer) || answer[0] != kServiceCounterMarker ||
        answer[1] != item)
        return 0;
    // High byte first: 01 02 03 gives 65536 + 512 + 3 = 66051.
    return (long(answer[4]) << 16) | (long(answer[5]) << 8) | long(answer[6]);
}

} // namespace sony
