// The wire formats of the Shinko CHC-S2145: little-endian command records (command code, parameter length,
// parameters) and answers that begin with a 10-byte header whose last field counts the data bytes that follow.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace shinko2145 {

#pragma pack(push, 1)

// The print command: code 0x4001 and its 10 bytes of parameters.
struct PrintCommand {
    UInt8 code[2];   // 01 40
    UInt8 length[2]; // 0A 00
    UInt8 jobNumber;
    UInt8 copies[2];
    UInt8 width[2];
    UInt8 height[2];
    UInt8 mediaSize;
    UInt8 printMode;
    UInt8 comboMode;
};
static_assert(sizeof(PrintCommand) == 14);
static_assert(offsetof(PrintCommand, copies) == 5 && offsetof(PrintCommand, mediaSize) == 11);

struct AnswerHeader {
    UInt8 answerCode; // 1 accepted
    UInt8 byte1;
    UInt8 majorErrorCode;
    UInt8 minorErrorCode;
    UInt8 unread4[3];
    UInt8 printerStatus;
    UInt8 returnSize[2]; // data bytes after the header
};
static_assert(sizeof(AnswerHeader) == 10);

// The status answer: the header and 41 bytes of status data.
struct StatusAnswer {
    AnswerHeader header;
    UInt8 counters[5][4];
    UInt8 unread30[4];
    UInt8 byte34, byte35;
    UInt8 word36[2], word38[2], word40[2];
    UInt8 bank1Status; // 0 free
    UInt8 word43[2], word45[2], word47[2];
    UInt8 bank2Status; // 0 free
    UInt8 byte50;
};
static_assert(sizeof(StatusAnswer) == 51);
static_assert(offsetof(StatusAnswer, bank1Status) == 42 && offsetof(StatusAnswer, bank2Status) == 49);

struct MediaEntry {
    UInt8 sizeCode;
    UInt8 width[2];
    UInt8 height[2];
    UInt8 type;
    UInt8 printType;
    UInt8 unread[3];
};
static_assert(sizeof(MediaEntry) == 10);

// The media answer: the header, a count and room for ten entries.
struct MediaAnswer {
    AnswerHeader header;
    UInt8 mediaCount;
    MediaEntry entries[10];
};
static_assert(sizeof(MediaAnswer) == 111);

#pragma pack(pop)

constexpr UInt16 kStatusDataLength = 41;
constexpr std::size_t kMaxMediaEntries = 10;

// The printer status codes: the line each logs (empty: none) and whether the code counts as idle (the three colour
// passes: the printer takes the next job into its free bank).
struct StatusCode {
    UInt8 code;
    std::string_view text;
    bool countsAsIdle;
};
constexpr std::array<StatusCode, 26> kStatusCodes{{
    {1, "INVALID Command Parameter!!!", false},
    {2, "Main App Inactive!!!", false},
    {3, "Main Communication Timeout!!!", false},
    {4, "Non-Applicable Command!!!", false},
    {17, "Printer Error!", false},
    {33, "BUFFER FULL!!!", false},
    {49, "Initializing MAIN CPU\xC9", false},
    {50, "Initializing Ribbon\xC9", false},
    {51, "Loading Paper\xC9", false},
    {52, "Thermal Protect!", false},
    {53, "Operation Panel In Use\xC9", false},
    {54, "Processing Self Diagnostics\xC9", false},
    {55, "Processing Download...", false},
    {97, "Feeding Paper at Starting Position\xC9", false},
    {98, "Processing Pre-Heat\xC9", false},
    {99, "Printing YELLOW\xC9", true},
    {100, "Paper Back feeding after printing yellow\xC9", false},
    {101, "Printing MAGENTA", true},
    {102, "", false},
    {103, "Printing CYAN\xC9", true},
    {104, "Paper Back feeding after printing cyan\xC9", false},
    {105, "Printing OP\xC9", false},
    {106, "Feeding Paper (to paper cut position)\xC9", false},
    {107, "Ejecting Paper\xC9", false},
    {108, "Feeding Paper (to ready position)\xC9", false},
    {109, "Finish Printing\xC9", false},
}};

// The detail lines of "Printer Error!" with major code 6, by minor code.
struct MinorText {
    UInt8 minor;
    std::string_view text;
};
constexpr std::array<MinorText, 4> kMajor6Details{{
    {1, "     Door is Opened!"},
    {3, "     NO Ribbon or Unknown Ribbon!"},
    {4, "     Ribbon/Paper MisMatch!"},
    {8, "     NO Paper Media!"},
}};

// The entry for the code; null for a code the table does not know (it logs nothing).
constexpr const StatusCode* FindStatusCode(UInt8 code) {
    for (const StatusCode& entry : kStatusCodes)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

} // namespace shinko2145
