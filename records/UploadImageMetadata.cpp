// The upload metadata codec. The property list goes through the Foundation side's property-list writer and
// reader, the EXIF user comment through the picture-metadata layer.
#include "records/UploadImageMetadata.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/imagemetadata/ImageMetadata.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace processor {

cocoa::PlistDictionary MakeUploadImageMetadata(std::string_view version, std::string_view originalPathMacRoman,
                                               const std::optional<cocoa::PlistDictionary>& sitting) {
    cocoa::PlistDictionary root;
    root[std::string(kUploadMetadataKeyVersion)] = std::string(version);
    root[std::string(kUploadMetadataKeyOriginalPath)] = MacRomanToUTF8(originalPathMacRoman);
    // Without a sitting the key is left out altogether; no empty dictionary stands in for it.
    if (sitting)
        root[std::string(kUploadMetadataKeySitting)] = *sitting;
    return root;
}

std::string UploadImageMetadataXML(const cocoa::PlistDictionary& metadata) {
    return cocoa::PlistValue(metadata).toXML();
}

std::optional<cocoa::PlistDictionary> ParseUploadImageMetadata(std::string_view utf8Document) {
    // The PNG block is padded with zeros, so the document ends at the first one. An XML text that
    // fills the block exactly has none and is taken whole.
    std::size_t end = utf8Document.find('\0');
    if (end != std::string_view::npos)
        utf8Document = utf8Document.substr(0, end);
    // Only an XML document counts: a binary property list in a comment is not the processor's format.
    std::size_t start = utf8Document.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || utf8Document[start] != '<')
        return std::nullopt;
    auto value = cocoa::PlistValue::fromBytes(utf8Document.data(), utf8Document.size());
    // A well-formed property list whose root is an array or a string is refused as well.
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value->dictionary();
}

// Escapes the Mac Roman bytes of the path, not the UTF-8 ones: "/a é" becomes "/a%20%8E". A
// percent sign is not in the allowed set and becomes %25, so an escape cannot be confused with a
// literal one.
std::string WebUploadPathText(std::string_view utf8PosixPath) {
    static const char* kAllowed = "-_.!~*'()/:@&=+$,;";
    std::string macRoman = UTF8ToMacRoman(utf8PosixPath);
    std::string out;
    for (unsigned char c : macRoman) {
        // The range test limits isalnum to ASCII whatever the locale. The zero test is needed
        // because strchr finds the terminator of kAllowed when asked for 0.
        if ((c < 0x80 && std::isalnum(c)) || (c != 0 && std::strchr(kAllowed, c))) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    // A text over 1023 bytes gives an empty string, not a shortened path that would name something
    // else; callers have to treat empty as failure.
    return out.size() > 1023 ? std::string() : out;
}

bool WriteUploadMetadataToJpeg(const std::filesystem::path& file, const cocoa::PlistDictionary& metadata,
                               std::string* error) {
    return imagemetadata::SetExifUserComment(file, UploadImageMetadataXML(metadata), error);
}

std::optional<cocoa::PlistDictionary> ReadUploadMetadataFromJpeg(const std::filesystem::path& file) {
    auto comment = imagemetadata::CopyExifUserComment(file);
    if (!comment)
        return std::nullopt;
    return ParseUploadImageMetadata(*comment);
}

bool AppendUploadMetadataPngBlock(const std::filesystem::path& file, const cocoa::PlistDictionary& metadata,
                                  std::string* error) {
    std::string xml = UploadImageMetadataXML(metadata);
    // Checked before the file is opened, so metadata that is too large leaves the picture
    // untouched.
    if (xml.size() > kNelvPngMetaDataLength) {
        if (error)
            *error = "the metadata (" + std::to_string(xml.size()) + " bytes) does not fit the " +
                     std::to_string(kNelvPngMetaDataLength) + "-byte block";
        return false;
    }
    // The block has a fixed size whatever the XML's length, which lets
    // ReadUploadMetadataFromPngBlock find it by counting back from the end of the file. Anything
    // appended later would shift it out of reach.
    std::vector<char> block(kNelvPngMetaDataLength, 0);
    std::memcpy(block.data(), xml.data(), xml.size());
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // The flush makes a failed write show up here; left to the destructor, it would go unreported.
    if (!out || !out.write(block.data(), static_cast<std::streamsize>(block.size())) || !out.flush()) {
        if (error)
            *error = file.string() + ": cannot append the metadata block";
        return false;
    }
    return true;
}

std::optional<cocoa::PlistDictionary> ReadUploadMetadataFromPngBlock(const std::filesystem::path& file) {
    // Opened at the end, so that tellg gives the file size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    auto size = static_cast<std::size_t>(in.tellg());
    // A file no longer than the block has no picture in front of it. The test also keeps the
    // subtraction below from wrapping around.
    if (size <= kNelvPngMetaDataLength)
        return std::nullopt;
    std::string block(kNelvPngMetaDataLength, '\0');
    in.seekg(static_cast<std::streamoff>(size - kNelvPngMetaDataLength));
    if (!in.read(block.data(), static_cast<std::streamsize>(block.size())))
        return std::nullopt;
    // The last bytes of a picture without a block are read just the same; the parser refuses them
    // unless they form an XML property list with a dictionary at its root.
    return ParseUploadImageMetadata(block);
}

} // namespace processor
