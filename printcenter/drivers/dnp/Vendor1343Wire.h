// The wire formats of the ASCII command language of USB vendor 0x1343 (the DNP DS40 and DS80 and the Mitsubishi
// CP3800DW): the 32-byte command block every request begins with, the 8-digit length header every answer begins
// with, the 1088-byte bitmap header each colour plane is wrapped in, and the tables that decode the STATUS answer
// and translate the canvas's media and cut popups into media size codes, multi-cut modes and page sizes.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vendor1343 {

#pragma pack(push, 1)

// The command block: ESC 'P', a command of 6 characters, an argument of 16, and the length of the data that
// follows as 8 decimal digits (8 spaces when none follows), every field padded with spaces.
struct CommandBlock {
    UInt8 escape;       // 0x1B
    UInt8 letterP;      // 'P'
    char command[6];    // "STATUS", "INFO  ", "IMAGE ", "CNTRL "
    char argument[16];  // "MQTY", "MULTICUT", "CPLANE", "QTY", "START", ...
    char dataLength[8]; // "%08i", or spaces
};
static_assert(sizeof(CommandBlock) == 32);
static_assert(offsetof(CommandBlock, command) == 2 && offsetof(CommandBlock, argument) == 8);
static_assert(offsetof(CommandBlock, dataLength) == 24);

// The bitmap file and information headers, the grey palette and ten zero bytes that precede each plane's bytes.
// Every number is little-endian, as the bitmap format has it.
struct PlaneBitmapHeader {
    char magic[2];             // "BM"
    UInt8 fileSize[4];         // 1088 + height × (width rounded up to 4)
    UInt8 reserved[4];         // 0
    UInt8 dataOffset[4];       // 1088
    UInt8 infoSize[4];         // 40
    UInt8 width[4];            //
    UInt8 height[4];           // positive: rows bottom to top, as the printer takes them
    UInt8 planes[2];           // 1
    UInt8 bitsPerPixel[2];     // 8
    UInt8 compression[4];      // 0
    UInt8 imageSize[4];        // 0
    UInt8 xPixelsPerMetre[4];  // 11808 (300 dpi)
    UInt8 yPixelsPerMetre[4];  // 11808, or 23616 in the 600 dpi mode
    UInt8 coloursUsed[4];      // 256
    UInt8 importantColours[4]; // 0
    UInt8 palette[256][4];     // entry i: 255 - i three times, then 0
    UInt8 zero[10];            //
};
static_assert(sizeof(PlaneBitmapHeader) == 1088);
static_assert(offsetof(PlaneBitmapHeader, dataOffset) == 10 && offsetof(PlaneBitmapHeader, infoSize) == 14);
static_assert(offsetof(PlaneBitmapHeader, width) == 18 && offsetof(PlaneBitmapHeader, planes) == 26);
static_assert(offsetof(PlaneBitmapHeader, xPixelsPerMetre) == 38 && offsetof(PlaneBitmapHeader, yPixelsPerMetre) == 42);
static_assert(offsetof(PlaneBitmapHeader, coloursUsed) == 46 && offsetof(PlaneBitmapHeader, palette) == 54);
static_assert(offsetof(PlaneBitmapHeader, zero) == 1078);

#pragma pack(pop)

constexpr std::size_t kAnswerHeaderLength = 8; // the answer's length header: 8 decimal digits
constexpr std::size_t kAnswerBufferSize = 255; // every answer is read into a zeroed buffer of this size
constexpr std::size_t kPlaneHeaderSize = sizeof(PlaneBitmapHeader);
constexpr UInt32 kPixelsPerMetre300 = 11808;
constexpr UInt32 kPixelsPerMetre600 = 23616;

// The expected answer sizes, header included.
constexpr unsigned long kStatusAnswerLength = 16;
constexpr unsigned long kMediaAnswerLength = 16;
constexpr unsigned long kFreeBufferAnswerLength = 16;
constexpr unsigned long kRemainingPrintsAnswerLength = 20;
constexpr unsigned long kVersionAnswerLength = 20;

// How the queue should take a status: ready, busy for a while (the printer cools down), or in trouble.
enum class StatusKind { Ready, Busy, Error };

struct StatusEntry {
    UInt32 code;
    std::string_view text;
    StatusKind kind;
};

// The STATUS codes (five hexadecimal characters after the answer header). Every code but idling, printing and
// standby needs attention; a code outside the table needs attention too. A printer in standby is woken by the job.
constexpr std::array<StatusEntry, 24> kStatusCodes{{
    {0x0000, "Idling...", StatusKind::Ready},
    {0x0001, "Printing...", StatusKind::Ready},
    {0x0900, "Standby Mode", StatusKind::Ready},
    {0x0500, "Head Cooling Down...", StatusKind::Busy},
    {0x0510, "Cooling the Paper Winding Motor...", StatusKind::Busy},
    {0x1000, "COVER is OPEN...", StatusKind::Error},
    {0x1010, "No Scrap Box...", StatusKind::Error},
    {0x1100, "Paper End...", StatusKind::Error},
    {0x1200, "Ribbon End...", StatusKind::Error},
    {0x1300, "Paper Jam...", StatusKind::Error},
    {0x1400, "Ribbon Error...", StatusKind::Error},
    {0x1500, "Paper Definition Error / Media MISMATCH...", StatusKind::Error},
    {0x1600, "Parameter Data Error...", StatusKind::Error},
    {0x2000, "Head Voltage Error...", StatusKind::Error},
    {0x2100, "Head Position Error...", StatusKind::Error},
    {0x2200, "Power Supply Fan Error...", StatusKind::Error},
    {0x2300, "Cutter Error...", StatusKind::Error},
    {0x2400, "Pinch Roller Position Error...", StatusKind::Error},
    {0x2500, "Abnormal head temperature...", StatusKind::Error},
    {0x2600, "Abnormal media temperature...", StatusKind::Error},
    {0x2610, "Abnormal Temperature of paper winding motor...", StatusKind::Error},
    {0x2700, "Ribbon Tension Error...", StatusKind::Error},
    {0x2800, "RF-ID Error...", StatusKind::Error},
    {0x3000, "System Error - BAD!!!!...", StatusKind::Error},
}};

// The entry of a code; null for a code outside the table.
constexpr const StatusEntry* LookUpStatus(UInt32 code) {
    for (const StatusEntry& entry : kStatusCodes)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// The media size codes (eMitsu3800MediaSizes): the job asks for one, and the MEDIA answer names the loaded one.
enum eMitsu3800MediaSizes : UInt32 {
    kMitsu_M_3x5 = 0x200,
    kMitsu_L_4x6 = 0x301,
    kMitsu_X_5x7 = 0x210,
    kMitsu_W_6x8 = 0x310,
    kMitsu_W_6x9 = 0x400,
    kMitsu_W_8x10 = 0x500,
    kMitsu_W_8x12 = 0x510,
};

struct MediaEntry {
    UInt32 code;
    std::string_view label;     // as the log writes the code
    std::string_view foundText; // what the ready check reports when the printer holds it
};
constexpr std::array<MediaEntry, 7> kMediaSizes{{
    {kMitsu_M_3x5, "kMitsu_M_3x5", "Found L-Size Media = 5x3.5"},
    {kMitsu_L_4x6, "kMitsu_L_4x6", "Found PC-Size Media = 6x4"},
    {kMitsu_X_5x7, "kMitsu_X_5x7", "Found 2L-Size Media = 5x7"},
    {kMitsu_W_6x8, "kMitsu_W_6x8", "Found A5-Size Media = 6x8"},
    {kMitsu_W_6x9, "kMitsu_W_6x9", "Found A5W-Size Media = 6x9"},
    {kMitsu_W_8x10, "kMitsu_W_8x10", "Found 8x10-Size Media"},
    {kMitsu_W_8x12, "kMitsu_W_8x12", "Found 8x12-Size Media"},
}};

// The printer may report a media code with bit 0 set as a marker: codes are compared with bit 0 cleared (no two
// sizes of the table differ in bit 0 alone).
constexpr bool SameMedia(UInt32 a, UInt32 b) {
    return (a & ~1u) == (b & ~1u);
}

constexpr const MediaEntry* LookUpMedia(UInt32 code) {
    for (const MediaEntry& entry : kMediaSizes)
        if (SameMedia(entry.code, code))
            return &entry;
    return nullptr;
}

// The media popup (1 to 7) to the size code, for the CP3800DW and the DS80; any other popup means 8 × 10.
constexpr std::array<UInt32, 7> kMediaPopups{kMitsu_W_8x10, kMitsu_W_8x12, kMitsu_W_6x9, kMitsu_W_6x8,
                                             kMitsu_X_5x7,  kMitsu_L_4x6,  kMitsu_M_3x5};
// The DS40's media popup (1 to 5), 6-inch media only.
constexpr std::array<UInt32, 5> kDS40MediaPopups{kMitsu_M_3x5, kMitsu_L_4x6, kMitsu_X_5x7, kMitsu_W_6x8, kMitsu_W_6x9};
constexpr UInt32 kDefaultMedia = kMitsu_W_8x10;

// A size code and cut option to the multi-cut mode. cutOption -1: any option, or the media's default after its
// listed options.
struct CutEntry {
    UInt32 size;
    int cutOption;
    UInt8 mode;
    std::string_view label;
};
constexpr CutEntry kCutModes[] = {
    {kMitsu_M_3x5, -1, 1, "kMitsu_M_3x5"},
    {kMitsu_L_4x6, -1, 2, "kMitsu_L_4x6"},
    {kMitsu_W_6x8, -1, 4, "kMitsu_W_6x8"},
    {kMitsu_X_5x7, 1, 3, "1 full kMitsu_X_5x7"},
    {kMitsu_X_5x7, 2, 1, "1-3x5.5 on kMitsu_X_5x7"},
    // Any other cut option of 5 × 7 media is mode 6, as it has always been sent.
    {kMitsu_X_5x7, -1, 6, ""},
    {kMitsu_W_6x9, 1, 5, "1-6x9"},
    {kMitsu_W_6x9, 2, 12, "2-4x6s on 6x9"},
    {kMitsu_W_6x9, 3, 4, "1-6x8 on 6x9"},
    {kMitsu_W_6x9, 4, 2, "1-4x6s on 6x9"},
    {kMitsu_W_6x9, -1, 5, ""},
    {kMitsu_W_8x10, 1, 6, "1-8x10"},
    {kMitsu_W_8x10, 2, 14, "2-8x5s"},
    {kMitsu_W_8x10, 3, 13, "2-8x4s"},
    {kMitsu_W_8x10, 4, 17, "1-8x6 + 1-8x4"},
    {kMitsu_W_8x10, 5, 16, "1-8x5 + 1-8x4"},
    {kMitsu_W_8x10, 6, 11, "1-8x8"},
    {kMitsu_W_8x10, -1, 6, ""},
    {kMitsu_W_8x12, 1, 7, "1-8x12"},
    {kMitsu_W_8x12, 2, 6, "1-8x10"},
    {kMitsu_W_8x12, 3, 15, "2-8x6s"},
    {kMitsu_W_8x12, 4, 14, "2-8x5s"},
    {kMitsu_W_8x12, 5, 20, "3-8x4s"},
    {kMitsu_W_8x12, 6, 13, "2-8x4s"},
    {kMitsu_W_8x12, 7, 18, "1-8x6 + 1-8x5"},
    {kMitsu_W_8x12, 8, 17, "1-8x6 + 1-8x4"},
    {kMitsu_W_8x12, 9, 16, "1-8x5 + 1-8x4"},
    {kMitsu_W_8x12, 10, 19, "1-8x8 + 1-8x4"},
    {kMitsu_W_8x12, 11, 11, "1-8x8"},
    {kMitsu_W_8x12, 12, 21, "1-A4"},
    {kMitsu_W_8x12, 13, 8, "Single 8x4"},
    {kMitsu_W_8x12, 14, 9, "Single 8x5"},
    {kMitsu_W_8x12, 15, 10, "Single 8x6"},
    {kMitsu_W_8x12, -1, 7, ""},
};
constexpr UInt8 kDefaultCutMode = 6;

// Multi-cut modes 1 to 21 to the page size in pixels at 300 dpi.
struct PageSize {
    UInt16 width, height;
};
constexpr std::array<PageSize, 21> kCutModeSizes{{
    {1920, 1088}, {1920, 1240}, {1920, 2138}, {1920, 2436}, {1920, 2740}, {2560, 3036}, {2560, 3636},
    {2560, 1236}, {2560, 1536}, {2560, 1836}, {2560, 2436}, {1920, 2498}, {2560, 2502}, {2560, 3102},
    {2560, 3702}, {2560, 2802}, {2560, 3102}, {2560, 3402}, {2560, 3702}, {2560, 3768}, {2560, 3544},
}};

} // namespace vendor1343
