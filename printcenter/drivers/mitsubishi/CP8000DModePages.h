// The three vendor mode pages of the Mitsubishi CP8000D (SCSI), 48 bytes each, read and written without a mode
// parameter header: the data transfer page (0x20), the print page (0x21) and the colour coordinate page (0x22). The
// records keep a page as last decoded, followed by its fields; encoding writes the fields a job sets and carries
// the printer's own bits and values through as read. Also the equal cut positions of the cut papers.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

namespace cp8000d {

constexpr std::size_t kPageSize = 48;
constexpr UInt8 kPageLength = 0x2E;
enum : UInt8 { kDataTransferPage = 0x20, kPrintPage = 0x21, kColorCoordinatePage = 0x22, kAllPages = 0x3F };

} // namespace cp8000d

struct mitsuDataTransferCP {
    UInt8 page[cp8000d::kPageSize];
    UInt8 pageCode;
    UInt8 pageLength;
    UInt8 byte3Bit08;
    UInt8 byte3Bit02;
    UInt8 byte4Bit10;
    UInt8 bytes8to11[4];
    UInt16 width;
    UInt16 height;
    UInt8 byte19; // the transfer option byte
    UInt16 paperWidth;
    UInt16 paperHeight;
    UInt32 value36;
    UInt8 printing; // bit 0x08 of byte 47
    bool operator==(const mitsuDataTransferCP&) const = default;
};

struct mitsuCut {
    UInt8 flag;      // 0x80: the cut is made
    UInt16 position; // low 12 bits
    bool operator==(const mitsuCut&) const = default;
};

struct mitsuPrintCP {
    UInt8 page[cp8000d::kPageSize];
    UInt8 pageCode;
    UInt8 pageLength;
    UInt8 byte4Bit80;
    UInt8 byte5Bits; // 0x20 and 0x02
    UInt8 byte6Bits; // 0x80, 0x20 and 0x08
    UInt8 byte7Bits; // 0x08 and 0x01
    UInt16 value18;
    UInt16 value20;
    UInt8 copies; // byte 26
    mitsuCut cuts[3];
    UInt16 value36; // written back as its low byte in byte 36 and 0 in byte 37, as the printers have always had it
    UInt8 byte44Flag;
    UInt16 value42; // low 15 bits
    UInt8 byte42Flag;
    UInt8 byte44Value; // low 4 bits
    UInt8 byte47Bit01;
    bool operator==(const mitsuPrintCP&) const = default;
};

struct mistuColorCoordinateCP {
    UInt8 page[cp8000d::kPageSize];
    UInt8 pageCode;
    UInt8 pageLength;
    UInt8 byte3Bits; // 0x80 and 0x20
    UInt8 byte8;
    UInt8 byte10;
    bool operator==(const mistuColorCoordinateCP&) const = default;
};

struct mitsuModeData {
    mitsuDataTransferCP dataTransferCP;
    mitsuPrintCP printCP;
    mistuColorCoordinateCP colorCoordinateCP;
};

struct mitsuCutInfo {
    UInt8 paperCode; // 1 for 1592 x 2176, 2 for 1892 x 1268, 3 for 1592 x 1112, 4 for 1892 x 2788
    UInt8 numberOfCuts;
    float positions[4]; // position 0 stays 0; 1 to 3 belong to cuts 1 to 3
};

// Decoding a page as read (the first 48 bytes of `page`): 0, or -3 for a null record (-1 for a null page).
short ExtractTransferDataCP(const UInt8* page, mitsuDataTransferCP* record);
short ExtractPrintCP(const UInt8* page, mitsuPrintCP* record);
short ExtractColorCoordinateCP(const UInt8* page, mistuColorCoordinateCP* record);

// Encoding a record into 48 bytes: 0, -1 for a null argument, -2 when the record's page code and length are not
// those of its page. The record's first 4 page bytes are refreshed from the encoded page.
short CopyMitsuDataTransferCPPtrToBuffer(mitsuDataTransferCP* record, UInt8* buffer);
short CopyMitsuPrintCPPtrToBuffer(mitsuPrintCP* record, UInt8* buffer);
short CopyMistuColorCoordinateCPPtrToBuffer(mistuColorCoordinateCP* record, UInt8* buffer);
// The record of page 0x20, 0x21 or 0x22; -5 for another page, -1 for a null argument.
short CopyModeSelectParamToBuffer(mitsuModeData* data, UInt8* buffer, UInt8 page);

// The print page as a job wants it, from the page as read: the values of bytes 18-19 and 20-21 cleared, the copies
// set, and, when a cut is requested, one cut at the equal position of the paper.
void PreparePrintPageForJob(mitsuPrintCP& page, UInt8 copies, bool cutRequested, UInt8 paperCode);

// Equal cut positions for the requested number of cuts, lowered to what the paper allows (1: 2, 2: 1, 4: 3, any
// other paper none); answers true.
bool mitsu_AutoComputeEqualCutDimensions(mitsuCutInfo& info);
