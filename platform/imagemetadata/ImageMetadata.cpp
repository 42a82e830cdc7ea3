// Image metadata through exiv2. Files come from cameras and cards: exiv2 bounds what it reads by the file, and any
// failure it raises is an answer of "no such property".

#include "platform/imagemetadata/ImageMetadata.h"

#include "platform/carbon/TextEncoding.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace imagemetadata {

namespace {

// The exiv2 key of a dictionary's property; empty for unknown dictionaries or keys that are not plain names.
std::string exiv2Key(std::string_view dictionary, std::string_view key) {
    // Letters and digits only, so that a dot in the key cannot lead to another exiv2 group. The
    // cast is needed because isalnum() is undefined for negative values.
    if (key.empty() || key.size() > 64 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return {};
    // "{Exif}" with "DateTimeOriginal" gives "Exif.Photo.DateTimeOriginal".
    if (dictionary == kExifDictionary)
        return "Exif.Photo." + std::string(key);
    if (dictionary == kTIFFDictionary)
        return "Exif.Image." + std::string(key);
    // The dictionary's keys lack the prefix that exiv2's tag names carry: "Latitude" becomes
    // "Exif.GPSInfo.GPSLatitude".
    if (dictionary == kGPSDictionary)
        return "Exif.GPSInfo.GPS" + std::string(key);
    return {};
}

// The log level is one setting for the whole process, so it is set once, whichever function or
// thread comes first. Without it exiv2 prints its warnings to standard error.
void quietLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

} // namespace

std::optional<std::string> CopyImagePropertyText(const std::filesystem::path& file, std::string_view dictionary,
                                                 std::string_view key) {
    std::string name = exiv2Key(dictionary, key);
    if (name.empty())
        return std::nullopt;
    quietLibrary();
    // exiv2 throws for a file it cannot open or does not know, and ExifKey throws for a tag name
    // it does not know. Both end as "no such property".
    try {
        auto image = Exiv2::ImageFactory::open(file.string());
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        auto it = exif.findKey(Exiv2::ExifKey(name));
        if (it == exif.end())
            return std::nullopt;
        return it->toString();
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

// Strips NULs and blanks in any mix from the end; those inside the text stay.
std::string trimTrailing(std::string text) {
    while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::optional<std::string> CopyExifUserComment(const std::filesystem::path& file) {
    quietLibrary();
    try {
        auto image = Exiv2::ImageFactory::open(file.string());
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
        if (it == exif.end())
            return std::nullopt;
        std::vector<unsigned char> raw(it->size());
        if (!raw.empty())
            it->copy(raw.data(), image->byteOrder());
        // Too short to hold the eight-byte character code, so all of it is taken as text.
        if (raw.size() < 8)
            return trimTrailing(std::string(raw.begin(), raw.end()));
        std::string code(raw.begin(), raw.begin() + 8);
        std::string body(raw.begin() + 8, raw.end());
        // The length is given because the code's last byte is a NUL, which a plain C string would
        // leave out.
        if (code == std::string("UNICODE\0", 8)) {
            bool big = image->byteOrder() == Exiv2::bigEndian;
            std::u16string units;
            // Takes two bytes per unit and drops an odd last byte. The bytes 00 41 are "A" in a
            // big-endian file, 41 00 in a little-endian one.
            for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
                auto a = static_cast<unsigned char>(body[i]), b = static_cast<unsigned char>(body[i + 1]);
                units += static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a));
            }
            // Trimmed after the conversion: cutting NUL bytes from little-endian text would take
            // the upper half of its last letter.
            return trimTrailing(UTF16ToUTF8(units));
        }
        return trimTrailing(body);
    } catch (...) {
        return std::nullopt;
    }
}

// The size is known only after readMetadata(). The pixels are not decoded, so damaged picture data
// can still pass.
bool IsReadableImageFile(const std::filesystem::path& file) {
    quietLibrary();
    try {
        auto image = Exiv2::ImageFactory::open(file.string());
        if (!image.get())
            return false;
        image->readMetadata();
        return image->pixelWidth() > 0 && image->pixelHeight() > 0;
    } catch (...) {
        return false;
    }
}

// All changes are made to a copy, which replaces the file only once it is completely written.
bool SetExifUserComment(const std::filesystem::path& file, std::string_view utf8Text, std::string* error) {
    quietLibrary();
    // The copy lies in the same folder, so the final rename stays within one file system:
    // photo.jpg gives photo.jpg.comment-1234.tmp in process 1234.
    std::filesystem::path temporary = file;
    temporary += ".comment-" + std::to_string(::getpid()) + ".tmp";
    std::error_code ec;
    // An earlier copy left under the same name is overwritten instead of stopping the call.
    std::filesystem::copy_file(file, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = file.string() + ": " + ec.message();
        return false;
    }
    try {
        auto image = Exiv2::ImageFactory::open(temporary.string());
        // Thrown into the handler below, so this failure also removes the copy and reports a
        // reason.
        if (!image.get())
            throw std::runtime_error("not a picture the metadata library can write");
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // The undefined character code is eight zero bytes.
        std::vector<Exiv2::byte> raw(8 + utf8Text.size(), 0);
        // An empty text leaves just the eight-byte code; its data pointer may be null, which
        // memcpy() does not allow.
        if (!utf8Text.empty())
            std::memcpy(raw.data() + 8, utf8Text.data(), utf8Text.size());
        Exiv2::DataValue value(raw.data(), static_cast<long>(raw.size()), Exiv2::invalidByteOrder, Exiv2::undefined);
        Exiv2::ExifKey key("Exif.Photo.UserComment");
        // add() does not look for duplicates, so the old comment must be erased first or the file
        // would hold two.
        auto it = exif.findKey(key);
        if (it != exif.end())
            exif.erase(it);
        exif.add(key, &value);
        // exif is a copy of the image's data, so the change has to be set back before it is
        // written.
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const std::exception& e) {
        std::filesystem::remove(temporary, ec);
        if (error)
            *error = file.string() + ": " + e.what();
        return false;
    }
    // The only step that touches the original file; on POSIX systems the rename replaces it in one
    // go, so a reader sees the old picture or the new one.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        if (error)
            *error = file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace imagemetadata
