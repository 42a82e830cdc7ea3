// Image metadata from JPEG files made here: a real JPEG (libjpeg) with an EXIF block built byte by byte after the
// EXIF 2.2 layout (a TIFF header, the first directory pointing at the EXIF directory, which holds the date).

#include "platform/imagemetadata/ImageMetadata.h"

#include "platform/testing/SamplePictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h> // after <cstdio> and <cstddef>, which it needs

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// All offsets inside the block count from the start of the TIFF header, so they are the same for
// both byte orders. The text goes in as it is given, while the count and offsets are constants, so
// dateTime has to be 19 characters long.
Bytes exifSegment(const std::string& dateTime, bool bigEndian) {
    Bytes tiff;
    // Appends in the chosen order: 0x8769 becomes 87 69 for big endian and 69 87 for little
    // endian.
    auto put16 = [&](unsigned v) {
        if (bigEndian) {
            tiff.push_back(uint8_t(v >> 8));
            tiff.push_back(uint8_t(v));
        } else {
            tiff.push_back(uint8_t(v));
            tiff.push_back(uint8_t(v >> 8));
        }
    };
    auto put32 = [&](unsigned long v) {
        for (int i = 0; i < 4; ++i)
            tiff.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    // The doubled letter declares the byte order of every number after it, so it has to agree with
    // what put16 and put32 do.
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    put32(8);
    // IFD0 at 8: one entry, the pointer to the EXIF directory.
    put16(1);
    put16(0x8769);
    put16(4);
    put32(1);
    // 26 = 8 for the header + 2 for the entry count + 12 for the one entry + 4 for the
    // next-directory offset. Another entry in IFD0 would move this and the 44 below by 12.
    put32(26);
    put32(0);
    // The EXIF directory at 26: DateTimeOriginal, ASCII, 20 bytes at 44.
    put16(1);
    put16(0x9003);
    put16(2);
    // 19 characters and the closing zero byte pushed after the text.
    put32(20);
    put32(44);
    put32(0);
    tiff.insert(tiff.end(), dateTime.begin(), dateTime.end());
    tiff.push_back(0);
    const unsigned char head[10] = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    Bytes segment(sizeof head + tiff.size());
    std::memcpy(segment.data(), head, sizeof head);
    std::copy(tiff.begin(), tiff.end(), segment.begin() + sizeof head);
    // A JPEG segment's length counts its own two bytes but not the two marker bytes: 10 + 64 = 74
    // bytes in all give 72. It is stored high byte first even when the TIFF block is little
    // endian.
    size_t length = segment.size() - 2;
    segment[2] = uint8_t(length >> 8);
    segment[3] = uint8_t(length);
    return segment;
}

// The JPEG with the segment placed right after its start-of-image marker.
Bytes withSegment(const Bytes& jpeg, const Bytes& segment) {
    Bytes out(jpeg.size() + segment.size());
    // The picture must hold at least its two marker bytes.
    std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
    std::copy(segment.begin(), segment.end(), out.begin() + 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), out.begin() + 2 + long(segment.size()));
    return out;
}

class ImageMetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // reuse the same folder name, so TearDown empties it between them.
        fFolder = fs::temp_directory_path() / ("nelv-metadata-" + std::to_string(::getpid()));
        fs::create_directories(fFolder);
    }
    void TearDown() override { fs::remove_all(fFolder); }
    fs::path write(const std::string& name, const Bytes& bytes) {
        fs::path p = fFolder / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    fs::path fFolder;
};

TEST_F(ImageMetadataTest, TheCaptureDateOfAJPEGInEitherByteOrder) {
    Bytes jpeg = testing_support::EncodeGrayJPEG(16, 8);
    for (bool bigEndian : {true, false}) {
        fs::path file = write("capture.jpg", withSegment(jpeg, exifSegment("2009:05:17 14:22:31", bigEndian)));
        auto date = imagemetadata::CopyImagePropertyText(file, imagemetadata::kExifDictionary,
                                                         imagemetadata::kExifDateTimeOriginal);
        // An assertion that stops the test, because the next line dereferences the value.
        ASSERT_TRUE(date.has_value()) << bigEndian;
        EXPECT_EQ(*date, "2009:05:17 14:22:31");
        // IFD0 holds nothing but the pointer to the EXIF directory, so a maker must not be found.
        EXPECT_FALSE(imagemetadata::CopyImagePropertyText(file, imagemetadata::kTIFFDictionary, "Make").has_value());
    }
}

TEST_F(ImageMetadataTest, FilesWithoutThePropertyGiveNothing) {
    Bytes jpeg = testing_support::EncodeGrayJPEG(8, 8);
    Bytes damaged = exifSegment("2009:05:17 14:22:31", true);
    // Index 18 is the first byte of IFD0's entry count: 10 bytes of segment head, then 8 of TIFF
    // header. The count runs far past the end of the segment.
    damaged[10 + 8] = 0xFF; // IFD0 claims 65,000 entries
    damaged[10 + 9] = 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string dictionary;
        std::string key;
    };
    // The last two cases carry a good date, so they fail on the dictionary or the key alone.
    const Case cases[] = {
        {"plain.jpg", jpeg, "{Exif}", "DateTimeOriginal"},
        {"damaged.jpg", withSegment(jpeg, damaged), "{Exif}", "DateTimeOriginal"},
        {"text.jpg", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "{Exif}", "DateTimeOriginal"},
        {"dated.jpg", withSegment(jpeg, exifSegment("2009:05:17 14:22:31", true)), "{Nothing}", "DateTimeOriginal"},
        {"dated2.jpg", withSegment(jpeg, exifSegment("2009:05:17 14:22:31", true)), "{Exif}", "Date.Time"},
    };
    for (const auto& c : cases) {
        fs::path file = write(c.name, c.bytes);
        EXPECT_FALSE(imagemetadata::CopyImagePropertyText(file, c.dictionary, c.key).has_value()) << c.name;
    }
    EXPECT_FALSE(imagemetadata::CopyImagePropertyText(fFolder / "missing.jpg", "{Exif}", "DateTimeOriginal"));
}

} // namespace
