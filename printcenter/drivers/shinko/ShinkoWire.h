// The wire formats of the Shinko USB command set (the CHC-S1245, CHC-S9045 and the Kodak Photo Printer
// 6800/6850): short commands that begin ESC 'C' 'H' 'C', the 51-byte status answer, the media answer and the
// 17-byte print header. Records hold the bytes as the printer sends them; numbers are big-endian and read through
// the driver byte helpers.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace shinko {

#pragma pack(push, 1)

// The status answer.
struct ShinkoStatus {
    UInt8 answerCode;   // 1 accepted, 2 refused (with printState 1: the print buffer is full)
    UInt8 printState;   // 1 a print is in progress
    UInt8 machineState; // 1 ready, 2 error, 3 busy
    UInt8 stateDetail[4];
    UInt8 errorLocation;
    UInt8 unread8[24];
    UInt8 remainingPrints[4];
    UInt8 unread36[15];
};
static_assert(sizeof(ShinkoStatus) == 51);
static_assert(offsetof(ShinkoStatus, stateDetail) == 3 && offsetof(ShinkoStatus, errorLocation) == 7);
static_assert(offsetof(ShinkoStatus, remainingPrints) == 32);

// The media answer: as many bytes as the model reads (58, or 98 for the 6850).
struct ShinkoMedia {
    UInt8 answerCode;
    UInt8 unread1[6];
    UInt8 mediaCount; // 0: no media information
    UInt8 sizeCode;
    UInt8 width[2];
    UInt8 height[2];
    UInt8 type;
    UInt8 printType;
    UInt8 unread15[83];
};
static_assert(sizeof(ShinkoMedia) == 98);
static_assert(offsetof(ShinkoMedia, mediaCount) == 7 && offsetof(ShinkoMedia, width) == 9);
static_assert(offsetof(ShinkoMedia, height) == 11 && offsetof(ShinkoMedia, printType) == 14);

// The answer to the matte command; nothing reads it.
struct ShinkoMatteInfo {
    UInt8 bytes[7];
};
static_assert(sizeof(ShinkoMatteInfo) == 7);

// The print header; always with its leading 0x03.
struct ShinkoPrintHeader {
    UInt8 pad;       // 0x03
    UInt8 escape[4]; // 1B 43 48 43
    UInt8 command;   // 0x0A
    UInt8 zero;
    UInt8 jobNumber;
    UInt8 copies[2];
    UInt8 width[2];
    UInt8 height[2];
    UInt8 mediaSize;
    UInt8 overCoat;
    UInt8 comboMode;
};
static_assert(sizeof(ShinkoPrintHeader) == 17);
static_assert(offsetof(ShinkoPrintHeader, copies) == 8 && offsetof(ShinkoPrintHeader, mediaSize) == 14);

#pragma pack(pop)

constexpr UInt8 kEscapeCHC[4] = {0x1B, 0x43, 0x48, 0x43};
constexpr std::size_t kShortCommandLength = 15;
// Command codes of the short commands (byte 4).
enum : UInt8 {
    kCommandStatus = 0x03,
    kCommandPrintHeader = 0x0A,
    kCommandFlashLED = 0x19,
    kCommandMedia = 0x1A,
    kCommandMatte = 0x21
};

// A count as packed BCD in 16 bits, one decimal digit a nibble (12 → 0x0012), as the CHC-S1245 and the Kodak
// 6800/6850 read the copies of the print header; the four lowest decimal digits are kept.
constexpr UInt16 PackedBcd(unsigned value) {
    UInt16 packed = 0;
    for (int digit = 0; digit < 4; ++digit, value /= 10)
        packed = UInt16(packed | ((value % 10) << (4 * digit)));
    return packed;
}
static_assert(PackedBcd(12) == 0x0012 && PackedBcd(255) == 0x0255 && PackedBcd(9) == 0x0009);

// The error flags of stateDetail, in the order their lines are written, with the detail table each one uses.
enum class DetailTable { None, JamLocation, Temperature, Sensor };
struct ErrorFlag {
    UInt32 flag;
    std::string_view text;
    DetailTable detail;
};
constexpr std::array<ErrorFlag, 8> kErrorFlags{{
    {0x00000010, "NO Ribbon", DetailTable::None},
    {0x00000040, "NO Paper", DetailTable::None},
    {0x00000100, "Paper Jam", DetailTable::JamLocation},
    {0x00000200, "Temperature Sensor Error", DetailTable::Temperature},
    {0x00001000, "Cover Open", DetailTable::None},
    {0x00002000, "Sensor Error", DetailTable::Sensor},
    {0x40000000, "Mechanism Control Error", DetailTable::None},
    {0x80000000, "Control Circuit Error", DetailTable::None},
}};

struct CodeText {
    UInt32 code;
    std::string_view text;
};
constexpr std::array<CodeText, 5> kTemperatureDetails{{
    {1, "=======> Head temperature thermister error (high temperature)"},
    {2, "=======> Head temperature thermister error (low temperature)"},
    {3, "=======> Environmental temperature thermister error (high temperature)"},
    {4, "=======> Environmental temperature thermister error (low temperature)"},
    {5, "=======> PreHeat Error"},
}};
constexpr std::array<CodeText, 21> kSensorDetails{{
    {1, "=======> Head Up Down Sensor Error"},
    {2, "=======> Pinch Roll Up Down Sensor Error"},
    {3, "=======> Paper Feed Pinch Roll Up Down Sensor Error"},
    {4, "=======> Exit Pinch Roll Up Down Sensor Error"},
    {5, "=======> Cutter Sensor Error"},
    {9, "=======> Head Down Sensor Error"},
    {10, "=======> Head Up Sensor Error"},
    {11, "=======> Main Pinch Roll Down Sensor Error"},
    {12, "=======> Main Pinch Roll Up Sensor Error"},
    {13, "=======> Paper Feed Roll Down Sensor Error"},
    {14, "=======> Paper Feed Roll Up Sensor Error"},
    {15, "=======> Exit Pinch Roll Down Sensor Error"},
    {16, "=======> Exit Pinch Roll Up Sensor Error"},
    {17, "=======> Left Side Cutter Sensor Error"},
    {18, "=======> Right Side Cutter Sensor Error"},
    {19, "=======> Center Cutter Sensor Error"},
    {20, "=======> Upper Cover Sensor Error"},
    {21, "=======> Paper Feed Cover Sensor Error"},
    {22, "=======> Jam Detection Sensor Error"},
    {23, "=======> Ribbon Encoder (take up side) Error"},
    {24, "=======> Ribbon Encoder (supply side) Error"},
}};
// The wait reasons of machineState 3 (the texts end in the Mac OS Roman ellipsis).
constexpr std::array<CodeText, 5> kWaitReasons{{
    {0, "Wait: Printer Is Initializing\xC9"},
    {1, "Wait: Ribbon Rewinding\xC9"},
    {2, "Wait: Thermal Protection Mode\xC9"},
    {3, "Wait: Operating section in usage\xC9"},
    {4, "Wait: BUSY (in Process)\xC9"},
}};

// The text for the code, or `fallback` when the table does not hold it.
template <std::size_t N>
constexpr std::string_view LookUp(const std::array<CodeText, N>& table, UInt32 code, std::string_view fallback) {
    for (const CodeText& entry : table)
        if (entry.code == code)
            return entry.text;
    return fallback;
}

} // namespace shinko
