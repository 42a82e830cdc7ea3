// The moment a picture was taken: the capture date in its embedded EXIF metadata, else the file's own dates, and
// copying that date onto a copy of the picture (the copy's creation date), so copies in a sitting folder keep it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include "platform/cocoa/PlistValue.h"

#include <optional>

// The date under that key of that metadata dictionary of the file's first image; nothing when there is none.
// The camera's clock time is read as local time under the zone rules in force on the capture day.
std::optional<cocoa::PlistDate> GetInternalPictureCaptureDate(const char* path, const char* dictionaryKey,
                                                              const char* propertyKey, Boolean verbose);
std::optional<cocoa::PlistDate> GetInternalExifPictureCaptureDate(const char* path, Boolean verbose);
std::optional<cocoa::PlistDate> GetInternalPictureCaptureDate(const char* path, Boolean verbose);
// The capture date, else the file's creation date (unless it is one of the zero dates of 1904 and 1970), else its
// modification date; nothing when the file's attributes cannot be read.
std::optional<cocoa::PlistDate> GetFileCreationDate(const char* path);
// Sets the destination's creation date to the source's date. noErr when set or when both name the same file; the
// platform's code when an item is missing or the destination refused the date.
OSErr copyDateFromSourceToDestination(const FSSpec& source, const FSSpec& destination);
