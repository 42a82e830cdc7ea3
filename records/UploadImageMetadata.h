// The customer data that the print processor embeds in its web-upload copies and set outputs, and that the
// uploader reads back to decide what to upload: one XML property list ("Version", "OriginalPath", optionally
// "SittingInfoDictionary") in the EXIF user comment of a JPEG, or in a block of 2048 bytes appended to a PNG.
// It lives beside the printer-data header because it is the same kind of thing: a stored format that two
// programs share, written by one and read by the other, defined once so the two cannot drift apart.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace processor {

inline constexpr std::size_t kNelvPngMetaDataLength = 2048;
inline constexpr std::string_view kUploadMetadataVersion = "1.01alpha";    // web-upload copy, PNG block
inline constexpr std::string_view kUploadMetadataSittingVersion = "1.0.2"; // JPEG set output with sitting data
inline constexpr std::string_view kUploadMetadataKeyVersion = "Version";
inline constexpr std::string_view kUploadMetadataKeyOriginalPath = "OriginalPath";
inline constexpr std::string_view kUploadMetadataKeySitting = "SittingInfoDictionary";
inline constexpr std::string_view kUploadMetadataKeyEmails = "HV_emailsForUpload"; // read only, never written

// The root dictionary: the version, the original path (Mac OS Roman text, stored as its characters) and, when
// given, the sitting dictionary. No e-mail list is ever written.
cocoa::PlistDictionary MakeUploadImageMetadata(std::string_view version, std::string_view originalPathMacRoman,
                                               const std::optional<cocoa::PlistDictionary>& sitting = std::nullopt);

// The metadata as the XML property-list document (UTF-8), and back: nothing unless the text is a property list
// whose root is a dictionary. A block's zero bytes after the document are not part of it.
std::string UploadImageMetadataXML(const cocoa::PlistDictionary& metadata);
std::optional<cocoa::PlistDictionary> ParseUploadImageMetadata(std::string_view utf8Document);

// The path of a set's output file as the web-upload copy records it: the POSIX path with every character a URL
// may not hold percent-escaped, non-ASCII characters first turned into their Mac OS Roman byte. Empty when the
// result would not fit in 1023 bytes.
std::string WebUploadPathText(std::string_view utf8PosixPath);

// JPEG: the document is the EXIF user comment; every other piece of metadata stays. False with the reason.
bool WriteUploadMetadataToJpeg(const std::filesystem::path& file, const cocoa::PlistDictionary& metadata,
                               std::string* error = nullptr);
std::optional<cocoa::PlistDictionary> ReadUploadMetadataFromJpeg(const std::filesystem::path& file);

// PNG: the document in a 2048-byte block appended after the file's last byte, zero-filled. A document longer
// than the block is refused (false, nothing appended), because a cut document would never parse.
bool AppendUploadMetadataPngBlock(const std::filesystem::path& file, const cocoa::PlistDictionary& metadata,
                                  std::string* error = nullptr);
// The block of a file longer than 2048 bytes: its last 2048 bytes, the document ending at the first zero byte.
std::optional<cocoa::PlistDictionary> ReadUploadMetadataFromPngBlock(const std::filesystem::path& file);

} // namespace processor
