// Image metadata through exiv2. Files come from cameras and cards: exiv2 bounds what it reads by the file, and any
// failure it raises is an answer of "no such property".

#include "platform/imagemetadata/ImageMetadata.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace imagemetadata {

namespace {

// The exiv2 key of a dictionary's property; empty for unknown dictionaries or keys that are not plain names.
std::string exiv2Key(std::string_view dictionary, std::string_view key) {
    if (key.empty() || key.size() > 64 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return {};
    if (dictionary == kExifDictionary)
        return "Exif.Photo." + std::string(key);
    if (dictionary == kTIFFDictionary)
        return "Exif.Image." + std::string(key);
    if (dictionary == kGPSDictionary)
        return "Exif.GPSInfo.GPS" + std::string(key);
    return {};
}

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

} // namespace imagemetadata
