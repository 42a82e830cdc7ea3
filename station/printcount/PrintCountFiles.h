// The print count files: each program counts what it produces in a cumulative file and a file of the day in the
// spool folder, one 16564-byte record of little-endian counters written whole. Each program updates only its own
// files, each update under an advisory lock and written through a temporary file, so that neither a second
// process of the same program nor a reader ever loses or sees part of a count; reading the other program's files
// never writes them.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstddef>
#include <optional>

constexpr UInt32 kPrintCountVersion = 9904;
constexpr UInt32 kOldPrintCountVersion = 9903;
constexpr int kCountPrinterKinds = 100;
constexpr int kCountCanvasSlots = 41;
constexpr int kCountPackageSlots = 32;

struct tPrintQuantityInfo {
    UInt32 versionNumber;
    UInt32 fileOutputCount;
    UInt32 discsBurnedCount;
    UInt32 systemPrintCount;
    UInt32 printerOutputCount;
    UInt32 originalsCopiedCount;
    UInt32 savedToFileCount;
    UInt32 cdImageCount;
    UInt32 printerCanvasCounts[kCountPrinterKinds][kCountCanvasSlots]; // row 0 and column 0 never counted
    UInt32 imagesTakenCount;
    UInt32 packageCounts[kCountPackageSlots];
};
static_assert(sizeof(tPrintQuantityInfo) == 16564);
static_assert(offsetof(tPrintQuantityInfo, imagesTakenCount) == 16432);
static_assert(offsetof(tPrintQuantityInfo, packageCounts) == 16436);

// What an event counts (the second argument of addToPrintCount); distinct from printer kinds.
enum ePrintCountKind : SInt16 {
    kCountSystemPrint = 1,
    kCountDiscBurned = 2,
    kCountFileOutput = 3,
    kCountPrinterOutput = 4,
    kCountOriginalsCopied = 5,
    kCountSavedToFile = 6,
    kCountCDImage = 7,
    kCountImageTaken = 8,
    kCountPackage = 9,   // into the package's slot, packages 0 to 25
    kCountAllOrders = 10 // into slot 25
};
constexpr SInt16 kAllOrdersPackageSlot = 25;

// Which program's files are this program's own (the station's unless told).
void SetPrintCountProgramIsProcessor(bool processor);

// "Nelv-X Count" or "Nelv-Processor Count", followed for a day file by the date as MM-DD-YYYY.
CStr255_AC PrintCountFileName(bool processor, const CStr255_AC& dateText);
// The date text of a day file for the given local time in seconds since 1904.
CStr255_AC PrintCountDateText(UInt32 seconds);

// The chosen count file in the spool folder (today's date from the clock), created when missing (permission bits
// 0777, invisible); nothing when it cannot be made.
std::optional<FSSpec> getPrintCountFile(bool processor, bool today);
std::optional<FSSpec> getPrintCountFileForSpecificDay(const CStr255_AC& dateText, bool processor);

// Reads the count file into the record: 0; -1 without a file; -2 without a record; -99 for a file of an unknown
// version or one too short for its record (damaged: the file is left as it is and the damage reported); or the
// open's result. A file of this program's own that read well is written back in the current form (empty, the
// big-endian form and version 9903 start again from zero); the other program's file never is.
SInt16 getPrintCount(const FSSpec* file, tPrintQuantityInfo* record);
SInt16 getPrintCount(tPrintQuantityInfo* record, bool processor, bool today);
SInt16 getPrintCountForSpecificDay(tPrintQuantityInfo* record, const CStr255_AC& dateText, bool processor);

// Writes the record (version 9904) over the chosen file; 0 when there is no file to write.
SInt16 setPrintCount(tPrintQuantityInfo* record, bool processor, bool today);

// Adds one event to one file under its lock: quantity to the kind's total, and to the printer kind's and canvas's
// entry when both are above 0 and within the table. A file that cannot be read is left alone (reported) and
// nothing is counted. The write's result.
SInt16 addToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas, SInt16 processor, SInt16 today);
// The same in this program's file of the day of the date text (MM-DD-YYYY).
SInt16 addToPrintCountForDay(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas,
                             const CStr255_AC& dateText);
// The call the rest of the program makes: this program's cumulative file, then its day file. Always 0.
SInt16 addToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas);

// A number as decimal text in a length-prefixed string.
void myNumToString(long number, unsigned char* text);
