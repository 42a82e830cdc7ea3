// Helpers of the newer, path-based parts of the station: the calendar day a picture belongs to when an event runs
// past midnight, the processed-photo records that note which print packages were written for a picture, and
// setting a file's creation or modification date.
#pragma once

#include "platform/carbon/MacTypes.h"

#include "platform/cocoa/PlistValue.h"

// The record folder beside the pictures, and the record's keys.
inline constexpr const char* kProcessedInfoFolderName = "ProcessedInfoFolder";
inline constexpr const char* kProcessedRecordVersion = "v1.0.1";
// The file attribute names of the platform's file manager.
inline constexpr const char* NSFileCreationDate = "NSFileCreationDate";
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";

// The month, day and year of the local time `shiftHours`:`shiftMinutes` ago; always true.
Boolean computeCurrentDaysFolderString(SInt16 shiftHours, SInt16 shiftMinutes, SInt16* month, SInt16* day,
                                       SInt16* year);
// Notes package `package` as written for the picture at `picturePath` (a POSIX path); true when the record was
// saved.
Boolean updateProcessFile(SInt16 package, const char* picturePath);
// True when the picture's record exists and holds the package's key.
Boolean processedPhotoFile(SInt16 package, const char* picturePath);
// Sets the file's creation or modification date (the attribute named, compared ignoring case) to the value, which
// must be a date; true when set.
Boolean changeFileAttributes(const char* path, const char* attributeName, const cocoa::PlistValue* value);
// The same, answering why it failed: paramErr for a missing path, name or a value that is no date, the platform's
// code when the file refused.
OSErr myChangeFileAttributes(const char* path, const char* attributeName, const cocoa::PlistValue* value);
