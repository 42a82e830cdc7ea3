// The background print job file that the station hands the print processor: the job header, the sub-job flag and
// block, the page's object list (the layout file's framed object records, written by the layout objects themselves)
// and the trailer. Every multi-byte number is big-endian; records copied whole arrive here already in their stored
// order (their owners' swap routines made them so). The processor reads the same bytes back field by field, so the
// writer and the reader below hold to one layout.
#pragma once

#include "foundation/ColorProfiles.h" // kColorSyncPrefsSize: the colour-management record the header carries
#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CStream_AC;

constexpr UInt16 kJobFileVersionWord = 47161;
constexpr OSType kJobFileType = FOUR_CHAR_CODE("hvkj");
constexpr OSType kJobFileCreator = FOUR_CHAR_CODE("HVKb");

constexpr long kSpecialPrintToFileSize = 726;
constexpr long kDatabaseFlagOffset = 362; // 16-bit, inside the special print-to-file record
constexpr long kRecordStructSize = 10496; // 41 strings of 256 bytes
constexpr long kOldTimePhotoSize = 142;
constexpr long kCurrentPathSize = 1024;
constexpr long kCustomerBufferSize = 4096;
constexpr long kJobTrailerSize = kCurrentPathSize + kSpecialPrintToFileSize + kCustomerBufferSize;
static_assert(kJobTrailerSize == 5846);

static_assert(sizeof(tJobInfo) == 76 && offsetof(tJobInfo, pageNumber) == 70);

// The sizes of header fields 6 and 7 (colour-correction value and media record) for a printer kind.
struct tKindRecordSizes {
    long colorCorrection;
    long media;
};
tKindRecordSizes JobRecordSizesForKind(UInt16 printerKind);

// The header's values. Byte records are in stored order already and must have the sizes the format gives.
struct tJobHeader {
    UInt16 printerKind = 0;
    UInt16 canvasNumber = 0;
    UInt16 printingOption = 0;
    UInt8 printOptionByte = 0;
    std::vector<UInt8> colorCorrection; // JobRecordSizesForKind(kind).colorCorrection bytes
    std::vector<UInt8> media;           // JobRecordSizesForKind(kind).media bytes
    UInt16 quantity = 1;
    std::string canvasName; // Mac OS Roman; cut to 31 characters
    SInt32 pageHeight = 0;  // points
    SInt32 pageWidth = 0;
    Float32 widthInches = 0;
    Float32 heightInches = 0;
    UInt16 resolution = 0;
    UInt8 mirror = 0;
    UInt8 color = 1;
    UInt16 resizeOption1 = 0;
    UInt16 resizeOption2 = 0;
    std::vector<UInt8> colorSyncPrefs;     // kColorSyncPrefsSize bytes
    std::string packageName;               // cut to 31 characters
    std::vector<UInt8> specialPrintToFile; // kSpecialPrintToFileSize bytes
    std::vector<UInt8> databaseLabels;     // kRecordStructSize bytes, written only with the database flag
    std::vector<UInt8> databaseValues;     // the same
    tJobInfo jobInfo{};                    // stored order
    UInt16 matchRotation = 0;
    UInt16 rotationForPrint = 0;
    UInt16 cropWhere = 0;
    UInt16 previewMode = 1;
    UInt16 cropMode = 0;
    Float32 cropWidth = 0;
    Float32 cropHeight = 0;
    UInt16 finalCropWhere = 0;
    UInt16 tone = 1;
    std::array<UInt8, 12> sepiaColor{}; // stored order
    UInt16 printToFileFlag = 0;
    UInt16 outputOption = 0;
    std::string graphicsName;
    std::vector<UInt8> oldTimePhoto; // kOldTimePhotoSize bytes
};

// The 16-bit database flag of a special print-to-file record in stored order.
bool JobDatabaseFlag(const std::vector<UInt8>& specialPrintToFile);
// The job information in stored order: "Current" when asked, the page number and total.
tJobInfo MakeJobInfo(bool current, UInt16 pageNumber, UInt16 pageTotal);
// The customer a print is for, in the job information's second text (as many whole characters of the UTF-8 text
// as its 31 bytes hold): the processor writes it into its print log beside the job.
void SetJobInfoCustomer(tJobInfo& info, std::string_view customerID);

// Writes the header; a record of the wrong size raises paramErr (nothing of a wrong length reaches the file).
void WriteJobHeader(CStream_AC* stream, const tJobHeader& header);
// Reads the header (fields 1 to 38) back in the writer's order; the byte records stay in their stored order.
// Raises (CException_AC) when the stream ends first. Answers false, having read only the version word, when that
// word is not the job version.
bool ReadJobHeader(CStream_AC* stream, tJobHeader& header);

// The fields as the writer puts them, read one at a time (the processor's reader of the object lists that follow
// the header); each raises (CException_AC) when the stream ends first.
UInt8 ReadJobByte(CStream_AC* stream);
UInt16 ReadJobU16(CStream_AC* stream);
UInt32 ReadJobU32(CStream_AC* stream);
Float32 ReadJobF32(CStream_AC* stream);
// A length byte and that many characters, kept cut to the field's capacity so the stream stays in step.
std::string ReadJobString(CStream_AC* stream, size_t capacity);
std::vector<UInt8> ReadJobBytes(CStream_AC* stream, long count);

struct tSubJobHeader {
    Float32 widthInches = 0;
    Float32 heightInches = 0;
    UInt8 oneUpFlag = 0;
    UInt16 oneUpOption1 = 0;
    UInt16 oneUpOption2 = 0;
};
// The sub-job flag 0, or the flag 1 and the sub-job block's head (its object list follows from the caller).
void WriteNoSubJob(CStream_AC* stream);
void WriteSubJobHead(CStream_AC* stream, const tSubJobHeader& head);
// The u32 count of an object list.
void WriteJobObjectCount(CStream_AC* stream, UInt32 count);

// The trailer: the current path zero-terminated and zero-filled to 1024 bytes (cut to 1023), the special
// print-to-file record again and the 4096-byte customer buffer (shorter buffers are zero-filled).
void WriteJobTrailer(CStream_AC* stream, const std::string& currentPath, const std::vector<UInt8>& specialPrintToFile,
                     const std::vector<UInt8>& customerBuffer);

// What a reader of the layout finds in a job file.
struct tJobFileSummary {
    UInt16 printerKind = 0;
    UInt16 quantity = 0;
    std::string canvasName;
    std::string packageName;
    bool hasSubJob = false;
    UInt32 subJobObjects = 0;
    UInt32 pageObjects = 0;
    std::vector<OSType> objectTypes;         // the page's objects, top level
    std::vector<std::string> imageNames;     // the file names of the page's image frames
    std::vector<std::string> nodeImageNames; // the file names of the frames inside the page's nodes, in order
    std::string currentPath;
    tJobInfo jobInfo{}; // as stored
};

// Results of the reader, as the processor gives them: 0 read, 100 not a job file (version word), 101 malformed.
enum : SInt16 { kJobFileRead = 0, kJobFileNotAJob = 100, kJobFileMalformed = 101 };
// Reads the whole layout of a job file from memory: every field is bounds-checked, node lists nest at most 8 deep,
// and the trailer must fill the rest of the file exactly.
SInt16 ReadJobFileLayout(const UInt8* bytes, size_t size, tJobFileSummary* summary);
