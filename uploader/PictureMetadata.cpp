// The metadata readers give nothing for any problem and write one console line; none changes the file.
#include "uploader/PictureMetadata.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/imagemetadata/ImageMetadata.h"
#include "records/UploadImageMetadata.h"
#include "uploader/MessageLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

// The extension is lower-cased first, so "A.PNG" and "a.png" both pass; a name without an
// extension fails.
bool hasPngExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".png";
}

// Other keys stay out of the log, and a value here that is missing or not text is passed over
// silently.
void logKeys(const cocoa::PlistDictionary& metadata) {
    for (const char* key : {"Version", "OriginalPath"})
        if (auto it = metadata.find(key); it != metadata.end() && it->second.isString())
            cocoa::NSLog(std::string(key) + " = [" + it->second.string() + "]");
}

// 1904-01-01 and 1970-01-01 00:00:00 UTC, the creation dates of files that never had one.
constexpr double kZeroDate1904 = -2082844800;
constexpr double kZeroDate1970 = 0;

} // namespace

// Each step needs the one before it: a readable file, then its EXIF user comment, then the
// decoding of that comment. The extension is not tested, which lets getNelvMetaData try a PNG here
// too.
std::optional<cocoa::PlistDictionary> getNelvMetaDataFromJpeg(const std::string& path) {
    if (!cocoa::NSFileManager::defaultManager().isReadableFileAtPath(path)) {
        cocoa::NSLog("getNelvMetaDataFromJpeg cannot open filename: [" + path + "]");
        return std::nullopt;
    }
    auto comment = imagemetadata::CopyExifUserComment(path);
    if (!comment) {
        cocoa::NSLog("getNelvMetaDataFromJpeg => could FIND userComment in EXIF Data = [" + path + "]");
        return std::nullopt;
    }
    auto metadata = processor::ParseUploadImageMetadata(*comment);
    if (!metadata) {
        cocoa::NSLog("getNelvMetaDataFromJpeg => CANNOT create userdata to plistObj???");
        return std::nullopt;
    }
    logKeys(*metadata);
    return metadata;
}

std::optional<cocoa::PlistDictionary> getNelvMetaDataFromPng(const std::string& path) {
    if (!hasPngExtension(path)) {
        cocoa::NSLog("getNelvMetaDataFromPng found that [" + path + "] is NOT a png file...");
        return std::nullopt;
    }
    auto attributes = cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, true);
    if (!attributes) {
        cocoa::NSLog("getNelvMetaDataFromPng cannot open filename: [" + path + "]");
        return std::nullopt;
    }
    // The file must be longer than the block; one of exactly that length is refused as well.
    if (attributes->size <= processor::kNelvPngMetaDataLength) {
        cocoa::NSLog("getNelvMetaDataFromPng => File Length is smaller than kNelvPngMetaDataLength = [2048]?????");
        return std::nullopt;
    }
    auto metadata = processor::ReadUploadMetadataFromPngBlock(path);
    if (!metadata) {
        cocoa::NSLog("getNelvMetaDataFromPng => CANNOT create userdata to plistObj???");
        return std::nullopt;
    }
    logKeys(*metadata);
    return metadata;
}

// A ".jpg" file fails the extension test of the PNG reader, leaving one log line, and goes on to
// the EXIF comment. A ".png" file without a usable block gets the same second try.
std::optional<cocoa::PlistDictionary> getNelvMetaData(const std::string& path) {
    if (auto png = getNelvMetaDataFromPng(path))
        return png;
    return getNelvMetaDataFromJpeg(path);
}

std::optional<double> GetInternalPictureCaptureDate(const std::string& path, const std::string& dictionaryKey,
                                                    const std::string& propertyKey) {
    auto text = imagemetadata::CopyImagePropertyText(path, dictionaryKey, propertyKey);
    if (!text)
        return std::nullopt;
    std::size_t blank = text->find(' ');
    // The first blank parts date from time, so a text without one, or starting with one, cannot be
    // split.
    if (blank == std::string::npos || blank == 0) {
        cocoa::NSLog(path + " This File may NOT have a valid date/time field...");
        return std::nullopt;
    }
    std::string datePart = text->substr(0, blank);
    // The pattern below wants hyphens in the date but colons in the time, so "2013:07:04 18:05:09"
    // is scanned as "2013-07-04 18:05:09".
    std::for_each(datePart.begin(), datePart.end(), testfunctor());
    std::tm local{};
    char tail = 0;
    // Exactly six conversions must succeed. Anything after the seconds, such as "Z" or ".5", fills
    // tail and makes seven, so the text is refused rather than read in part.
    if (std::sscanf((datePart + " " + text->substr(blank + 1)).c_str(), "%d-%d-%d %d:%d:%d%c", &local.tm_year,
                    &local.tm_mon, &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &tail) != 6)
        return std::nullopt;
    // mktime would carry such values over instead of failing: month 13 would become January of the
    // next year. Second 60 is let through for a leap second.
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return std::nullopt;
    // A tm counts years from 1900 and months from 0, so July 2013 becomes 113 and 6. This has to
    // follow the range check, which expects months 1 to 12.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1; // the zone's own rule for that date decides summer time
    std::time_t when = std::mktime(&local);
    if (when == std::time_t(-1))
        return std::nullopt;
    return double(when);
}

std::optional<double> GetAndUpdateFileCreationDate(const std::string& path, bool useEmbeddedDate) {
    if (useEmbeddedDate)
        if (auto date = GetInternalPictureCaptureDate(path, "{Exif}", "DateTimeOriginal"))
            return date;
    auto attributes = cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, true);
    if (!attributes) {
        cocoa::NSLog("GetAndUpdateFileCreationDate -> file may NOT exist anymore????");
        return std::nullopt;
    }
    double created = attributes->creationDate;
    // Comparing doubles for equality works here because whole seconds of this size are held
    // exactly.
    if (created == kZeroDate1904 || created == kZeroDate1970)
        return attributes->modificationDate;
    return created;
}

// The cast drops the fraction of a second, and a four-digit year gives 19 characters, well within
// the buffer.
std::string FormatLocalDate(double seconds) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
