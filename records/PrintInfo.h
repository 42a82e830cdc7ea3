// The printer-data file that the print processor writes and the print center reads: a 4-byte big-endian header
// length (12940), the header record `tPrintInfoStruct`, one filler byte (238), then the page image. This is the one
// definition of the header for both programs. In memory the record is in host order; on disk every number is
// big-endian except the mirror, colour and colour-settings flags (offsets 10, 12, 16) and the Shinko matte level
// (11128 + 124), which the programs have always stored low byte first: files of every earlier version rely on it.
// ReadPrintInfo and WritePrintInfo turn exactly the fields listed in PrintInfo.cpp and copy every other byte.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <string_view>

#pragma pack(push, 2)

struct tPrintInfoStruct {
    UInt16 version;          // kPrintInfoVersion
    SInt16 width;            // page width in pixels
    SInt16 height;           // page height in pixels, the number of rows
    SInt16 printerIndex;     // the station's printer kind of the job
    SInt16 resolution;       // dots per inch
    UInt16 mirrorFlag;       // 0 or 1; stored low byte first
    UInt16 colorFlag;        // 1 colour, 0 grey; stored low byte first
    SInt16 printingOption;   // passed through
    UInt16 useColorSettings; // 0 or 1: apply colorAdjustInfo at the printer; stored low byte first
    SInt16 printQuantity;    // prints of this sheet
    SInt16 useDualBuffers;   // the print center's dual-buffer setting, written by its job reader
    UInt8 reserved22[2];
    UInt32 dataSize; // bytes of page image from file offset 12945
    UInt32 dataType; // layout of the page image (kDataType...)
    myUpdColorAdjustInfo2 colorAdjustInfo;
    myUpdColorAdjustInfo2 colorAdjustInfo2; // Kodak printers (kinds 5, 6, 7, 24, 29, 33) only, else zero
    KodakSettings kodakSettings;
    myFujiColorAdjustInfo fujiColorAdjustInfo;
    tMediaTypePref media;
    // The printer settings block: it begins with the 186 bytes of the Mitsubishi settings and otherwise holds the
    // station's per-printer settings as raw bytes.
    tMitsubishiSettings mitsubishiPrinterPrefs;
    tShinkoPrinterSettings shinkoPrinterSettings;     // its matteLevel is stored low byte first
    myCocoaImageColorAdjustInfo cocoaColorAdjustInfo; // DNP printers (kinds 45, 46) only, else zero
    char canvasName[128];                             // zero-terminated
    char jobName[128];                                // zero-terminated
    char packageName[128];                            // zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(tPrintInfoStruct) == 12940);
static_assert(offsetof(tPrintInfoStruct, printerIndex) == 6 && offsetof(tPrintInfoStruct, mirrorFlag) == 10);
static_assert(offsetof(tPrintInfoStruct, useColorSettings) == 16 && offsetof(tPrintInfoStruct, useDualBuffers) == 20);
static_assert(offsetof(tPrintInfoStruct, dataSize) == 24 && offsetof(tPrintInfoStruct, dataType) == 28);
static_assert(offsetof(tPrintInfoStruct, colorAdjustInfo) == 32 && offsetof(tPrintInfoStruct, colorAdjustInfo2) == 208);
static_assert(offsetof(tPrintInfoStruct, kodakSettings) == 384);
static_assert(offsetof(tPrintInfoStruct, fujiColorAdjustInfo) == 416 && offsetof(tPrintInfoStruct, media) == 698);
static_assert(offsetof(tPrintInfoStruct, mitsubishiPrinterPrefs) == 832);
static_assert(offsetof(tPrintInfoStruct, shinkoPrinterSettings) == 11128);
static_assert(offsetof(tPrintInfoStruct, cocoaColorAdjustInfo) == 11508);
static_assert(offsetof(tPrintInfoStruct, canvasName) == 12556 && offsetof(tPrintInfoStruct, jobName) == 12684);
static_assert(offsetof(tPrintInfoStruct, packageName) == 12812);

// The file around the header
constexpr UInt32 kPrintInfoHeaderSize = 12940;
constexpr UInt16 kPrintInfoVersion = 49945; // 0xC319
constexpr std::size_t kPrinterDataHeaderOffset = 4;
constexpr std::size_t kPrinterDataFillerOffset = 12944;
constexpr std::size_t kPrinterDataImageOffset = 12945;
constexpr UInt8 kPrinterDataFillerByte = 238;

// A printer-data file is written under "Tempfile", "_" and a four-digit number and renamed when it is complete; the
// print center never takes a file of such a name, and the processor's start removes those a run that ended left.
inline constexpr const char* kPrinterDataTemporaryBase = "Tempfile";
bool IsPrinterDataTemporaryName(std::string_view diskName);

// Layouts of the page image (8 bits a sample, rows top to bottom, no padding).
enum : UInt32 {
    kDataTypeJPEG = 1,           // a JPEG file
    kDataTypeRGBInterleaved = 2, // R, G, B of each pixel in turn
    kDataTypeRGBPlanes = 4,      // red plane, green plane, blue plane
    kDataTypeCMYPlanes = 8,      // cyan, magenta, yellow planes
    kDataTypeYMCPlanes = 16,     // yellow, magenta, cyan planes
    kDataTypeBGRPlanes = 32,     // blue, green, red planes
};

// The stored header (kPrintInfoHeaderSize bytes) into host order, and back.
void ReadPrintInfo(const UInt8* stored, tPrintInfoStruct& header);
void WritePrintInfo(const tPrintInfoStruct& header, UInt8* stored);

// The first kPrinterDataImageOffset bytes of a printer-data file: the length word, the stored header and the filler.
void WritePrinterDataFileStart(const tPrintInfoStruct& header, UInt8* fileStart);

// The bytes of image the header's page needs: width × height × 3 for the raw layouts, 1 (at least one byte of
// file) for a JPEG, 0 for a page without pixels or a layout outside the list, which no printer can print.
UInt64 RequiredImageBytes(const tPrintInfoStruct& header);

// A big-endian colour-adjust record of the DNP printers into host order: its ten floats are turned when `flag` is
// set and the processor is little-endian; the bytes after them stay as they are.
void swapMyCocoaImageColorAdjustInfoSettings(myCocoaImageColorAdjustInfo& record, bool flag);
