// Capture dates through the platform's image metadata.

#include "foundation/CaptureDates.h"

#include "foundation/DayFolders.h"
#include "foundation/FileLookup.h"
#include "platform/carbon/DateTime.h"
#include "platform/imagemetadata/ImageMetadata.h"

#include <cctype>
#include <string>

namespace {

constexpr double kSeconds1970To2001 = 978307200.0;
// The Mac's and Unix's zero dates, 1904-01-01 and 1970-01-01 00:00 UTC, in Unix seconds.
constexpr double kZeroDate1904 = -2082844800.0;
constexpr double kZeroDate1970 = 0.0;

cocoa::PlistDate fromUnix(double seconds) {
    return cocoa::PlistDate{seconds - kSeconds1970To2001};
}

bool readNumber(const std::string& text, size_t at, size_t length, int* value) {
    if (at + length > text.size())
        return false;
    int v = 0;
    for (size_t i = at; i < at + length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

std::optional<cocoa::PlistDate> GetInternalPictureCaptureDate(const char* path, const char* dictionaryKey,
                                                              const char* propertyKey, Boolean) {
    if (path == nullptr || dictionaryKey == nullptr || propertyKey == nullptr)
        return std::nullopt;
    auto text = imagemetadata::CopyImagePropertyText(path, dictionaryKey, propertyKey);
    if (!text)
        return std::nullopt;
    // "YYYY:MM:DD HH:MM:SS" as EXIF writes it: year, month and day at 0, 5 and 8, the time of day from 11, with
    // whatever separators the metadata library put between them ("2009-05-17T14:22:31" from XMP). The seconds may
    // be missing; what follows them (a fraction, a time zone) is not read: the camera's clock is local time.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(*text, 0, 4, &year) || !readNumber(*text, 5, 2, &month) || !readNumber(*text, 8, 2, &day) ||
        !readNumber(*text, 11, 2, &hour) || !readNumber(*text, 14, 2, &minute))
        return std::nullopt;
    if (text->size() > 16 && (*text)[16] == ':' && !readNumber(*text, 17, 2, &second))
        return std::nullopt;
    if (text->size() > 16 && std::isdigit(static_cast<unsigned char>((*text)[16])))
        return std::nullopt;
    // A day the month does not have is refused rather than carried into the next month.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // The offset of the capture day, not of today: a July picture read in January is still at summer time.
    const std::optional<SInt64> t = UnixSecondsOfLocalTime(year, month, day, hour, minute, second);
    if (!t)
        return std::nullopt;
    return fromUnix(double(*t));
}

std::optional<cocoa::PlistDate> GetInternalExifPictureCaptureDate(const char* path, Boolean verbose) {
    return GetInternalPictureCaptureDate(path, imagemetadata::kExifDictionary.data(),
                                         imagemetadata::kExifDateTimeOriginal.data(), verbose);
}

std::optional<cocoa::PlistDate> GetInternalPictureCaptureDate(const char* path, Boolean verbose) {
    return GetInternalExifPictureCaptureDate(path, verbose);
}

std::optional<cocoa::PlistDate> GetFileCreationDate(const char* path) {
    if (path == nullptr)
        return std::nullopt;
    if (auto captured = GetInternalExifPictureCaptureDate(path, false))
        return captured;
    auto dates = files::GetFileDates(path);
    if (!dates)
        return std::nullopt;
    if (dates->creation && *dates->creation != kZeroDate1904 && *dates->creation != kZeroDate1970)
        return fromUnix(*dates->creation);
    return fromUnix(dates->modification);
}

OSErr copyDateFromSourceToDestination(const FSSpec& source, const FSSpec& destination) {
    if (compareFSSpec(source, destination))
        return noErr;
    FSRef sourceRef, destinationRef;
    if (OSErr err = FSpMakeFSRef(&source, &sourceRef); err != noErr)
        return err;
    if (OSErr err = FSpMakeFSRef(&destination, &destinationRef); err != noErr)
        return err;
    UInt8 sourcePath[4096], destinationPath[4096];
    if (OSErr err = FSRefMakePath(&sourceRef, sourcePath, sizeof sourcePath); err != noErr)
        return err;
    if (OSErr err = FSRefMakePath(&destinationRef, destinationPath, sizeof destinationPath); err != noErr)
        return err;
    // Dates are copied between files only; a folder on either side is refused without a change.
    if (files::IsFolderPath(reinterpret_cast<const char*>(sourcePath)) ||
        files::IsFolderPath(reinterpret_cast<const char*>(destinationPath)))
        return notAFileErr;
    auto date = GetFileCreationDate(reinterpret_cast<const char*>(sourcePath));
    if (!date)
        return fnfErr;
    cocoa::PlistValue value(*date);
    // A refusal (a locked or read-only destination) is reported, not taken for success.
    return myChangeFileAttributes(reinterpret_cast<const char*>(destinationPath), NSFileCreationDate, &value);
}
