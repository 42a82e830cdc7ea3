// The names of picture files: a base name, an image number formatted to a chosen width and an extension, the base
// name following the naming mode of the base-name settings; the date-coded scheme; free names found by counting the
// image number up or by adding " copy"; and the helpers that take a name apart. Plain functions on length-prefixed
// strings and file specifications.
//
// The free-name searches write every name they try into the file specification they are given, so that it names
// the result; when every candidate is taken they say so (with the alert for the counting searches) and answer that
// no free name was found, and the file specification holds the last name tried, which is taken: callers must not write
// it.
#pragma once

#include "platform/carbon/MacTypes.h"

#include "platform/carbon/DateTime.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

struct tBaseNameStruct;

// The most image numbers a counting search for a free name tries, and the most names a " copy" search tries.
constexpr SInt32 kMaxFileNameLoop = 99999;
constexpr SInt32 kMaxCopyNameLoop = 5000;

// Lowers the two search limits (tests); 0 restores the one of the constant.
void setFreeNameSearchLimits(SInt32 maxFileNameLoop, SInt32 maxCopyNameLoop);

// Name parts
CStr255_AC getExtensionFromInputType(SInt16 inputImageType);
CStr255_AC getExtensionFromSourceFile(const CStr255_AC& fileName);
SInt16 getBaseNameAndExtension(const CStr255_AC& name, CStr255_AC& base, CStr255_AC& extension,
                               const CStr255_AC& separator);
CStr255_AC getBaseNameFromName(const CStr255_AC& name);
SInt32 getImageNumberFromFileName(const CStr255_AC& name, SInt16 numOfDigits);
SInt32 simplePower(SInt16 base, SInt16 exponent);

// Number and name forming
CStr255_AC FormImageNumber(SInt32 number, SInt16 padWithZeros, SInt16 width);
CStr255_AC FormImageNumberAsPerPrefs(SInt32 number);
CStr255_AC FormFileName(const CStr255_AC& base, const CStr255_AC& numberText, const CStr255_AC& extension);
CStr255_AC FormFileNameOld(const CStr255_AC& base, const CStr255_AC& numberText, const CStr255_AC& extension);
CStr255_AC FormFileName(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, SInt16 padWithZeros,
                        SInt16 width);
CStr255_AC FormFileNameOld(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, SInt16 padWithZeros,
                           SInt16 width);
CStr255_AC createName(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, Boolean pad, SInt16 width);
CStr255_AC createNameNew(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension);
CStr255_AC createNameForSittingImages(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension);

// Date-coded names
SInt16 formDateCodedBasePrefix(CStr255_AC& prefix, const DateTimeRec& when, SInt32 locationNumber);
SInt16 formDateCodedBasePrefix(CStr255_AC& prefix, SInt32 locationNumber);
SInt16 formDateCodedFileNameNoExt(CStr255_AC& name, SInt32 imageNumber);
Boolean validDateCodeMonth(unsigned char c);
Boolean validDateCodeDay(unsigned char c);
Boolean validateDateCodedBaseFileName(const CStr255_AC& name);
Boolean getImageNumberFromDateCodedBaseFileName(const CStr255_AC& name, SInt32& number);

// Base names
CStr255_AC getBaseNameNew(const tBaseNameStruct* record);
// A location number printed "%04i", or "L%04i" for the prefixed form (31 characters at most).
CStr255_AC formLocationIDString(SInt32 locationNumber, Boolean prefixed);
CStr255_AC formCustom1BaseNameType(const tBaseNameStruct* record);

// Free names: each answers the name (also written into `spec`) and sets `isFree` false when every candidate was
// taken.
CStr255_AC getUniqueNameWithCounter(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension, SInt16 unused,
                                    FSSpec& spec, Boolean& isFree);
CStr255_AC getUniqueName(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension, Boolean unused,
                         FSSpec& spec, Boolean& isFree);
CStr255_AC getUniqueNameFromExisting(FSSpec& spec, Boolean& isFree);
CStr255_AC getUniqueNameFromExistingForCustomerMode(FSSpec& spec, SInt32 firstNumber, Boolean& isFree);
CStr255_AC getUniqueNameForPrintToFile(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension,
                                       SInt16 width, FSSpec& spec, Boolean& isFree);
// True when the name in `spec` was made free (" copy" before the extension, every candidate within 63 characters).
Boolean getUniqueNameWithCopyBeforeExtension(FSSpec& spec);
// The same without shortening: `longName` gives the name to make free (the file specification's own when empty) and
// answers the free name, which may be longer than the 63 characters of the file specification; `spec` then holds its
// first 63 characters, and the file is reached by the long name (GetValidFileFSSpec).
Boolean getUniqueNameWithCopyBeforeExtForLongNames(FSSpec& spec, CStr255_AC& longName);
