// The OP800 protocol on the wire: the command blocks, the pages the driver writes and reads back, the status answer,
// and the tables that decode the status answer's fields. The Sony GR700 speaks the same protocol with three more
// commands and more status bits.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>

namespace olmec {

// Operation codes of the command blocks.
enum : UInt8 {
    kOpPrintCommand = 0x0A,
    kOpInquiry = 0x12,
    kOpDataModeSelect = 0x15,
    kOpDataModeSense = 0x1A,
    kOpTotalPrintCount = 0x20, // GR700
    kOpTakeUpDiameter2 = 0x29, // GR700
    kOpTakeUpDiameter1 = 0x2B, // GR700
    kOpStatusSense = 0xE0,
    kOpPrintModeSelect = 0xE1,
    kOpPrintModeSense = 0xE2,
    kOpImageDataHeader = 0xEA,
    kOpPrintQuantity = 0xEE,
};

#pragma pack(push, 1)

// The escape byte and the six-byte block: operation, three parameter bytes, the length byte, 0.
struct CommandBlock {
    UInt8 escape;
    UInt8 operation;
    UInt8 parameters[3];
    UInt8 length;
    UInt8 zero;
};

// The image data header: the escape byte and a ten-byte block whose bytes 5 to 8 are the byte count.
struct ImageDataHeader {
    UInt8 escape;
    UInt8 operation;
    UInt8 zeros[4];
    UInt8 byteCount[4]; // big-endian
    UInt8 zero;
};

// The print mode page.
struct PrintModePage {
    UInt8 zero;
    UInt8 mode; // 0x04, with the cut code in the top three bits
    UInt8 zeros[5];
    UInt8 width[2];  // big-endian
    UInt8 height[2]; // big-endian
};

// The data mode page.
struct DataModePage {
    UInt8 zeros[4];
    UInt8 transferMode; // 0x60
    UInt8 zeros2[4];
    UInt8 width[2];  // big-endian
    UInt8 height[2]; // big-endian
};

// The status answer.
struct StatusAnswer {
    UInt8 count; // 13, the bytes that follow
    UInt8 errorCode;
    UInt8 printingColor; // top three bits
    UInt8 byte3;
    UInt8 status1;
    UInt8 status2;
    UInt8 commStatus;
    UInt8 byte7;
    UInt8 ribbonType; // low three bits
    UInt8 paperType;  // low three bits
    UInt8 maxPrintPixelsH[2];
    UInt8 maxPrintPixelsV[2];
};

#pragma pack(pop)

static_assert(sizeof(CommandBlock) == 7);
static_assert(sizeof(ImageDataHeader) == 11);
static_assert(sizeof(PrintModePage) == 11);
static_assert(sizeof(DataModePage) == 13);
static_assert(sizeof(StatusAnswer) == 14);

constexpr UInt8 kEscape = 0x1B;
constexpr UInt8 kStatusCount = 13;
constexpr UInt8 kTransferMode = 0x60;
constexpr std::size_t kInquiryAnswerLength = 25;
constexpr std::size_t kPrintModeAnswerLength = 11;
constexpr std::size_t kDataModeAnswerLength = 13;
constexpr std::size_t kTotalPrintCountAnswerLength = 8;
constexpr std::size_t kTakeUpAnswerLength = 40;

// The canvas: 8 inches wide, 10 or 12 long.
constexpr UInt16 kCanvasWidth = 2444;
constexpr UInt16 kCanvasHeight8x10 = 3044;
constexpr UInt16 kCanvasHeight8x12 = 3644;

// Status decoding. A code of 0 lets the printer take a job.

// The printing colour (already masked to its top three bits); 8: printing a page, 9: initialising.
struct ColorEntry {
    UInt8 value;
    int code;
    const char* name;
};
constexpr ColorEntry kPrintingColors[] = {
    {0x20, 8, "Overcoat"},
    {0x40, 8, "Yellow"},
    {0x80, 8, "Magenta"},
    {0xC0, 8, "Cyan"},
    {0xE0, 9, "Initializing Printer"},
};
constexpr ColorEntry kNotPrinting{0, 0, "NOT Printing"};

constexpr const ColorEntry& LookUpPrintingColor(UInt8 value) {
    for (const ColorEntry& entry : kPrintingColors)
        if (entry.value == value)
            return entry;
    return kNotPrinting;
}

// One status bit: its name, its code, and whether it is only a warning.
struct BitEntry {
    int code;
    const char* name;
    bool warning;
};
// Status 1: the highest set bit gives the code.
constexpr std::array<BitEntry, 8> kStatus1Bits{{
    {41, "kUsbSenseError_RibbonAndPaperMismatch", false},
    {5, "kUsbSenseError_PaperJam", false},
    {39, "kUsbSenseError_OutOfRibbon", false},
    {13, "kUsbSenseError_OutOfPaper", false},
    {48, "kUsbSenseError_UnitRibbonDoorOpen", false},
    {40, "kUsbSenseError_IllegalRibbon", false},
    {34, "kUsbSenseError_UnitDoorOpen", false},
    {35, "kUsbSenseError_UnitMechaError", false},
}};
// Status 2: the lowest set error bit gives the code; bits 5 and 6 are warnings, and a full buffer (bit 7) wins.
constexpr std::array<BitEntry, 8> kStatus2Bits{{
    {31, "kUsbSenseError_NoRibbon", false},
    {13, "kUsbSenseError_OutOfPaper", false},
    {-100, "kUsbSenseError_HardwareError", false},
    {50, "kUsbSenseError_HeadInHeatingUp", false},
    {49, "kUsbSenseError_HeadInCooling", false},
    {14, "kUsbSenseError_NoDataInBuffer", true},
    {15, "kUsbSenseError_Buffer1Used", true},
    {16, "kUsbSenseError_BufferFull", false},
}};

// The communication status, in the order its bits are asked: the OP800 knows bits 1 and 0, the GR700 also 4, 3, 2.
struct CommEntry {
    UInt8 bit;
    int code;
    const char* name;
};
constexpr CommEntry kOP800CommBits[] = {
    {1, 30, "kUsbSenseError_CmdError"},
    {0, 28, "kUsbSenseError_BadParamValue"},
};
constexpr CommEntry kGR700CommBits[] = {
    {4, 22, "kUsbSenseError Recovery Error"},
    {3, -100, "kUsbSenseError Interface Error"},
    {2, 7, "kUsbSenseError Transfer Timed Out"},
};

// Paper and ribbon types; a type outside the table has an empty name and code 0.
struct TypeEntry {
    UInt8 type;
    int code;
    const char* name;
};
constexpr TypeEntry kPaperTypes[] = {{0, 32, "NONE Found!!!"}, {1, 0, "8-inch Wide"}};
constexpr TypeEntry kRibbonTypes[] = {
    {0, 31, "NONE Found!!!"}, {1, 31, "Reserved!!! Should NOT be here!!!"}, {2, 0, "8x10"}, {3, 0, "8x12"}};
constexpr TypeEntry kUnlistedType{0, 0, ""};

template <std::size_t N> constexpr const TypeEntry& LookUpType(const TypeEntry (&table)[N], UInt8 type) {
    for (const TypeEntry& entry : table)
        if (entry.type == type)
            return entry;
    return kUnlistedType;
}

} // namespace olmec
