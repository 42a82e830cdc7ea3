// The metadata of image files as the platform's image sources gave it: a property of the file's first image,
// looked up by the name of its metadata dictionary and its key. Read through exiv2.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace imagemetadata {

// Dictionary names, as the Mac's image-source properties called them.
inline constexpr std::string_view kExifDictionary = "{Exif}"; // the EXIF sub-directory (capture settings, dates)
inline constexpr std::string_view kTIFFDictionary = "{TIFF}"; // the first image directory (make, model, date)
inline constexpr std::string_view kGPSDictionary = "{GPS}";
inline constexpr std::string_view kExifDateTimeOriginal = "DateTimeOriginal";

// The property's value as text ("2009:05:17 14:22:31" for an EXIF date); nothing when the file cannot be read
// as an image, has no such dictionary or property, or the names are not ones the platform knows.
std::optional<std::string> CopyImagePropertyText(const std::filesystem::path& file, std::string_view dictionary,
                                                 std::string_view key);

} // namespace imagemetadata
