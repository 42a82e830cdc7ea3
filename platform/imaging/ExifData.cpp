// The two things the importers take from EXIF data: the orientation of the first directory and the JPEG
// thumbnail the second one points to. The data is a small TIFF structure in either byte order; every offset and
// count is checked against its length before it is followed.
#include "platform/carbon/Endian.h"
#include "platform/imaging/ImageCodecs.h"

namespace imaging::codecs {

namespace {

class ExifReader {
public:
    ExifReader(const UInt8* data, std::size_t size) : fData(data), fSize(size) {}

    bool Start() {
        if (fSize < 8)
            return false;
        if (fData[0] == 'I' && fData[1] == 'I')
            fLittle = true;
        else if (fData[0] != 'M' || fData[1] != 'M')
            return false;
        return U16(2) == 42;
    }
    bool Has(std::size_t offset, std::size_t length) const { return offset <= fSize && length <= fSize - offset; }
    UInt16 U16(std::size_t at) const { return fLittle ? LoadUInt16LE(fData + at) : LoadUInt16BE(fData + at); }
    UInt32 U32(std::size_t at) const { return fLittle ? LoadUInt32LE(fData + at) : LoadUInt32BE(fData + at); }

    const UInt8* fData;
    std::size_t fSize;
    bool fLittle = false;
};

} // namespace

void ParseExif(const UInt8* data, std::size_t size, ImageFileInfo& info) {
    ExifReader exif(data, size);
    if (data == nullptr || !exif.Start())
        return;
    std::size_t directory = exif.U32(4);
    UInt32 thumbnailOffset = 0;
    UInt32 thumbnailLength = 0;
    for (int index = 0; index < 2 && directory != 0; ++index) {
        if (!exif.Has(directory, 2))
            return;
        const std::size_t count = exif.U16(directory);
        if (!exif.Has(directory + 2, count * 12 + 4))
            return;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = directory + 2 + i * 12;
            const UInt16 tag = exif.U16(entry);
            const UInt16 type = exif.U16(entry + 2);
            const UInt32 value = type == 3 ? exif.U16(entry + 8) : exif.U32(entry + 8);
            if (index == 0 && tag == 0x0112 && type == 3) {
                info.orientationTagged = true;
                if (value >= 1 && value <= 8)
                    info.orientation = int(value);
            }
            if (index == 1 && tag == 0x0201)
                thumbnailOffset = value;
            if (index == 1 && tag == 0x0202)
                thumbnailLength = value;
        }
        const std::size_t next = exif.U32(directory + 2 + count * 12);
        if (next <= directory)
            break; // a directory chain that loops back
        directory = next;
    }
    if (thumbnailLength > 2 && exif.Has(thumbnailOffset, thumbnailLength) && data[thumbnailOffset] == 0xFF &&
        data[thumbnailOffset + 1] == 0xD8)
        info.exifThumbnail.assign(data + thumbnailOffset, data + thumbnailOffset + thumbnailLength);
}

} // namespace imaging::codecs
