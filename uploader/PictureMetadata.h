// What the uploader reads out of a picture: the customer data the print processor embedded (the shared codec of
// records/UploadImageMetadata.h), and the picture's date, the camera's original date when there is one, else
// the file's creation date. Dates are seconds since 1970-01-01 UTC.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <optional>
#include <string>

std::optional<cocoa::PlistDictionary> getNelvMetaDataFromJpeg(const std::string& path);
std::optional<cocoa::PlistDictionary> getNelvMetaDataFromPng(const std::string& path);
// The PNG block first, else the JPEG comment: the order the scan asks in.
std::optional<cocoa::PlistDictionary> getNelvMetaData(const std::string& path);

// The date stored under `propertyKey` of the picture's dictionary `dictionaryKey` ("{Exif}", "DateTimeOriginal"):
// an EXIF date carries no zone, so it is read as local time with the offset in force at that date and time
// (a July picture read in January still gives the instant it was taken).
std::optional<double> GetInternalPictureCaptureDate(const std::string& path, const std::string& dictionaryKey,
                                                    const std::string& propertyKey);
// With `useEmbeddedDate` the EXIF original date when there is one; else the creation date, or the modification
// date when the creation date is unset (one of the two zero dates, or not kept by the file system).
std::optional<double> GetAndUpdateFileCreationDate(const std::string& path, bool useEmbeddedDate);

// The date as "yyyy-MM-dd HH:mm:ss" in local time.
std::string FormatLocalDate(double seconds);
