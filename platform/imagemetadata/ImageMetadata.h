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

// The EXIF user comment as UTF-8 text: an ASCII, undefined or unknown character code is taken as UTF-8, the
// "UNICODE" code as UCS-2 in the byte order of the file's TIFF header; trailing NULs and blanks are trimmed.
// Nothing when the file has no EXIF data or no user comment.
std::optional<std::string> CopyExifUserComment(const std::filesystem::path& file);

// Whether the file is a picture the platform can open (its format known and its size readable).
bool IsReadableImageFile(const std::filesystem::path& file);

// Sets the EXIF user comment (an EXIF sub-directory is made when the file has none; all other metadata stays)
// with the undefined character code followed by the UTF-8 text, since the text need not be ASCII. The file is
// rewritten beside itself and then renamed over, so a failure leaves it as it was. False with a reason on failure.
bool SetExifUserComment(const std::filesystem::path& file, std::string_view utf8Text, std::string* error = nullptr);

} // namespace imagemetadata
