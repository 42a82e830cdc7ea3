// The records that the station keeps in files, resources and background job files, laid out byte for byte as
// they are stored: the offsets and sizes below are a file format shared with the print processor, so each
// record is packed to 2-byte alignment and its size and field offsets are checked at compile time. Multi-byte
// fields are read and written through the byte-order functions of ByteOrder.h; 32-bit fields and floats may
// lie at offsets that are not multiples of four, so never take their address.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <type_traits>

#pragma pack(push, 2)

// Colours and text

// The colour adjustment of the filter chain, as pictures, settings and the DNP printers' jobs store it: ten floats
// in the order below (neutral 1, 0, 1, 1, 1, 1, 0, 1, 0, 0; the hue in radians), then bytes no reader uses.
enum : int {
    kCocoaSaturation,
    kCocoaBrightness,
    kCocoaContrast,
    kCocoaRedGain,
    kCocoaGreenGain,
    kCocoaBlueGain,
    kCocoaSharpness,
    kCocoaGamma,
    kCocoaExposure,
    kCocoaHue,
    kCocoaValueCount
};
struct myCocoaImageColorAdjustInfo {
    Float32 values[kCocoaValueCount];
    UInt8 reserved[1008];
};

// The colour adjustment of a picture; each value is -32 to 32 and all zero means unchanged.
struct myImageColorAdjustInfo {
    SInt16 red;
    SInt16 green;
    SInt16 blue;
    SInt16 dark;
    SInt16 light;
    SInt16 gamma;
};

// The style of a text object: colour, point size, font number, QuickDraw face bits and justification
// (0 left, 1 centre, any other value right).
struct tTextInfo {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
    SInt16 size;
    SInt16 font;
    SInt16 style;
    SInt16 justification;
};

// Printer colour adjustments

// One adjustment: the setting and the range it may take.
struct myValueRec {
    SInt32 value;
    SInt32 minimum;
    SInt32 maximum;
};

// The colour-adjust block of the Shinko, Mitsubishi, Noritsu and Olmec records.
struct myUpdColorAdjustInfo {
    myValueRec slots[10];
    SInt16 tailValue; // read by no code; carried unchanged
};

// The colour-adjust record of the Sony and Kodak printers.
struct myUpdColorAdjustInfo2 {
    SInt16 recordTag; // carried unchanged
    SInt16 useSettings;
    myValueRec slots[10]; // slot 10 holds the number of copies
    SInt16 laminationType;
    UInt8 reserved[50];
};

// Printer settings

// The Kodak 8600-series options. The unnamed words are carried for the printer driver (which reads them as
// mode, centre, scaling, fit-to-media, mirror and colour-table switches); the word at 18 and the four bytes
// at 24 are never turned when stored.
struct KodakSettings {
    SInt16 word0;
    SInt16 rotate;
    SInt16 laminate;
    SInt16 copies;
    SInt16 word8;
    SInt16 sharpness;
    SInt16 words12[3];
    SInt16 word18; // stays in the byte order of the machine that stored it
    SInt16 word20;
    SInt16 word22;
    UInt8 memoryReference[4]; // a memory address of the writer's; meaningless here and never turned
    SInt16 words28[2];
};

struct myFujiColorAdjustInfo {
    SInt16 recordTag; // 4098 in every factory record; carried unchanged
    SInt16 useSettings;
    SInt16 printerKind;
    myValueRec slots[12];
    SInt16 noiseOption;
    SInt16 imageOption;
    UInt8 reserved[128];
};

// Three signed 32-bit numbers of a Mitsubishi record, carried as they are.
struct myRGBRec {
    SInt32 number[3];
};

struct tMitsubishiSettings {
    SInt16 copies;
    SInt16 density;
    SInt16 sharpness;
    SInt16 coefficient;
    SInt16 offset;
    SInt16 printMode;
    SInt16 word12;
    UInt8 padding14[2];
    myRGBRec rgb[3];
    SInt16 word52;
    SInt16 lamination;
    SInt16 gamma;
    myUpdColorAdjustInfo colorAdjust;
    SInt16 printOption1;
    SInt16 mirror;
    SInt16 printOption0;
    UInt8 printerData[10108];
    UInt8 padding10294[2];
};

struct tShinkoPrinterSettings {
    myUpdColorAdjustInfo colorAdjust;
    SInt16 printMode;
    SInt16 matteLevel; // stored low byte first: the printer driver reads it that way
    UInt8 reserved[254];
};

struct tNoritsuPrinterSettings {
    myUpdColorAdjustInfo colorAdjust;
    UInt8 reserved[512];
};

struct tOlmecOP800PrinterSettings {
    myUpdColorAdjustInfo colorAdjust;
    UInt8 reserved[512];
};

struct tDNPPrinterSettings {
    SInt16 sharpnessMode;
    SInt16 resolutionMode;
    Float32 saturation;
    Float32 brightness;
    Float32 contrast;
    Float32 red;
    Float32 green;
    Float32 blue;
    Float32 sharpen;
    Float32 gamma;
    Float32 exposure;
    Float32 hue;
    UInt8 notStored[1008];
    UInt8 reserved[256];
};

// Media tables: one entry per canvas slot (entry 0 belongs to no slot), then reserved bytes.

constexpr int kMediaTableEntries = 41;

struct tMediaTypePref {
    SInt16 rotate;
    SInt16 mediaType;
    SInt16 cutMode;
    SInt16 orientation;
    SInt16 finish;
    SInt16 ribbonType;
    SInt16 resizeMode;
    SInt16 printMode;
    UInt8 reserved[118];
};

struct tDefaultMediaTypePref {
    tMediaTypePref entries[kMediaTableEntries];
    UInt8 reserved[256];
};

struct tMitsubishiMediaPref {
    SInt16 rotate;
    SInt16 mediaType;
    SInt16 cut;
    SInt16 cutX;
    SInt16 cutL;
    SInt16 cutM;
    SInt16 cutW;
    SInt16 spare[3]; // set only by the factory values
    UInt8 reserved[128];
};

struct tMitsubishiPref {
    tMitsubishiMediaPref entries[kMediaTableEntries];
    UInt8 reserved[256];
};

// One canvas of a print-to-file set. Only the first three words are stored big-endian; the two sub-folder
// flags keep the byte order of the machine that wrote them, and every reader relies on that.
struct tPrint2FileItem {
    SInt16 targetSet;
    SInt16 keepAlpha;
    SInt16 useSubfolders;
    SInt16 customSubfolder;
    SInt16 customSubfolder2;
    UInt8 reserved[120];
};

struct tPrint2FileSetPref {
    tPrint2FileItem entries[kMediaTableEntries];
    UInt8 reserved[256];
};

// Layout files

// The head of a stored layout object: record version and type, then zero bytes.
struct tClassID {
    SInt32 version;
    OSType type;
    UInt8 reserved[32];
};

// Folders and jobs

// A stored folder: its volume, its own directory id and name (together the folder's file reference), the name
// shown to the operator, the number of the key that holds its alias, two option flags whose meaning the
// owning record fixes, and a label. Volume and directory -9999 mean unset.
struct tFolderFSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
    Str31 volumeName;
    SInt16 aliasID;
    SInt16 optionFlag1;
    SInt16 optionFlag2;
    Str31 label;
    UInt8 reserved[222];
};

// The print-to-file parameters resolved for one job. The print processor reads the same bytes under its own
// names: withDatabaseRecords (362), yearbookFolderName (364), baseName (404), rotateToOrientation (500),
// namingMode (502), renameFromDatabase and the four database fields (504 to 512), four separators (514),
// noImageRecords (554), currentFolderName (556), parentFolderName (620) and webUploadCopy (684).
struct tSpecialPrintToFilePref {
    tFolderFSSpec folder;
    SInt16 yearbookMode;
    Str31 specialFolderName;
    SInt16 specialValue;
    SInt16 wantedOrientation;
    SInt16 rotateDirection;
    SInt16 fileFormat;
    Str63 outputName;
    Str31 extension;
    SInt16 forceOrientation;
    SInt16 method;
    SInt16 databaseValues[5];
    UInt8 labelParts[4][10];
    SInt16 reserved554;
    Str63 sourceFolderPath;
    Str63 sourceFolderName;
    SInt16 reserved684; // stored as it lies in memory
    UInt8 reserved686[40];
};

// The job information of a background job file, shown in the processor's status window. The float lies at
// offset 66, which is not a multiple of four.
struct tJobInfo {
    Str31 firstString; // "Current" marks a job of the current image
    Str31 secondString;
    UInt16 flag64;
    Float32 value66;
    UInt16 pageNumber;
    UInt16 pageTotal;
    UInt16 value74;
};

#pragma pack(pop)

static_assert(sizeof(myCocoaImageColorAdjustInfo) == 1048);

// The stored sizes and offsets are a file format: check them.
static_assert(sizeof(myImageColorAdjustInfo) == 12);
static_assert(sizeof(tTextInfo) == 14);
static_assert(sizeof(myValueRec) == 12);
static_assert(sizeof(myUpdColorAdjustInfo) == 122 && offsetof(myUpdColorAdjustInfo, tailValue) == 120);
static_assert(sizeof(myUpdColorAdjustInfo2) == 176);
static_assert(offsetof(myUpdColorAdjustInfo2, slots) == 4 && offsetof(myUpdColorAdjustInfo2, laminationType) == 124);
static_assert(sizeof(KodakSettings) == 32);
static_assert(offsetof(KodakSettings, sharpness) == 10 && offsetof(KodakSettings, word18) == 18);
static_assert(offsetof(KodakSettings, memoryReference) == 24 && offsetof(KodakSettings, words28) == 28);
static_assert(sizeof(myFujiColorAdjustInfo) == 282);
static_assert(offsetof(myFujiColorAdjustInfo, slots) == 6 && offsetof(myFujiColorAdjustInfo, noiseOption) == 150);
static_assert(offsetof(myFujiColorAdjustInfo, reserved) == 154);
static_assert(sizeof(tMitsubishiSettings) == 10296);
static_assert(offsetof(tMitsubishiSettings, rgb) == 16 && offsetof(tMitsubishiSettings, word52) == 52);
static_assert(offsetof(tMitsubishiSettings, colorAdjust) == 58 && offsetof(tMitsubishiSettings, printOption1) == 180);
static_assert(offsetof(tMitsubishiSettings, printerData) == 186);
static_assert(sizeof(tShinkoPrinterSettings) == 380 && offsetof(tShinkoPrinterSettings, matteLevel) == 124);
static_assert(sizeof(tNoritsuPrinterSettings) == 634);
static_assert(sizeof(tOlmecOP800PrinterSettings) == 634);
static_assert(sizeof(tDNPPrinterSettings) == 1308);
static_assert(offsetof(tDNPPrinterSettings, hue) == 40 && offsetof(tDNPPrinterSettings, notStored) == 44);
static_assert(sizeof(tMediaTypePref) == 134 && offsetof(tMediaTypePref, reserved) == 16);
static_assert(sizeof(tDefaultMediaTypePref) == 5750);
static_assert(sizeof(tMitsubishiMediaPref) == 148 && offsetof(tMitsubishiMediaPref, reserved) == 20);
static_assert(sizeof(tMitsubishiPref) == 6324);
static_assert(sizeof(tPrint2FileItem) == 130 && offsetof(tPrint2FileItem, reserved) == 10);
static_assert(sizeof(tPrint2FileSetPref) == 5586);
static_assert(sizeof(tClassID) == 40);
static_assert(sizeof(tFolderFSSpec) == 362);
static_assert(offsetof(tFolderFSSpec, parID) == 2 && offsetof(tFolderFSSpec, volumeName) == 70);
static_assert(offsetof(tFolderFSSpec, aliasID) == 102 && offsetof(tFolderFSSpec, label) == 108);
static_assert(offsetof(tFolderFSSpec, reserved) == 140);
static_assert(sizeof(tSpecialPrintToFilePref) == 726);
static_assert(offsetof(tSpecialPrintToFilePref, yearbookMode) == 362);
static_assert(offsetof(tSpecialPrintToFilePref, specialValue) == 396);
static_assert(offsetof(tSpecialPrintToFilePref, outputName) == 404);
static_assert(offsetof(tSpecialPrintToFilePref, forceOrientation) == 500);
static_assert(offsetof(tSpecialPrintToFilePref, labelParts) == 514);
static_assert(offsetof(tSpecialPrintToFilePref, reserved554) == 554);
static_assert(offsetof(tSpecialPrintToFilePref, sourceFolderPath) == 556);
static_assert(offsetof(tSpecialPrintToFilePref, reserved684) == 684);
static_assert(sizeof(tJobInfo) == 76 && offsetof(tJobInfo, flag64) == 64 && offsetof(tJobInfo, value66) == 66);
static_assert(offsetof(tJobInfo, pageNumber) == 70 && offsetof(tJobInfo, value74) == 74);

// The records are copied as bytes to and from files and resources.
static_assert(std::is_trivially_copyable_v<tMitsubishiSettings> && std::is_standard_layout_v<tMitsubishiSettings>);
static_assert(std::is_trivially_copyable_v<tSpecialPrintToFilePref> &&
              std::is_standard_layout_v<tSpecialPrintToFilePref>);
static_assert(std::is_trivially_copyable_v<tJobInfo> && std::is_standard_layout_v<tJobInfo>);
