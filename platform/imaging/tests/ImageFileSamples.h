// Pictures and picture files the tests of the file readers and writers build: small worlds, JPEG segments (EXIF,
// ICC profile), a PICT of a world, and the table of broken files each reader must refuse. The fuzz targets start
// from the same files.
#pragma once

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace imagesamples {

// A 32-bit world for the length of a test.
class World {
public:
    World(int width, int height) {
        const Rect r{0, 0, SInt16(height), SInt16(width)};
        NewGWorld(&fWorld, 32, &r, nullptr, nullptr, 0);
    }
    ~World() {
        if (fWorld != nullptr)
            DisposeGWorld(fWorld);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    operator GWorldPtr() const { return fWorld; }
    int width() const { return Bounds().right; }
    int height() const { return Bounds().bottom; }
    UInt8* Pixel(int x, int y) const {
        PixMapHandle pm = GetGWorldPixMap(fWorld);
        return reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)) + std::ptrdiff_t(y) * GetPixRowBytes(pm) + x * 4;
    }

private:
    Rect Bounds() const {
        Rect r;
        GetPixBounds(GetGWorldPixMap(fWorld), &r);
        return r;
    }
    GWorldPtr fWorld = nullptr;
};

inline void Fill(const World& w, UInt8 a, UInt8 r, UInt8 g, UInt8 b) {
    for (int y = 0; y < w.height(); ++y)
        for (int x = 0; x < w.width(); ++x) {
            UInt8* p = w.Pixel(x, y);
            p[0] = a, p[1] = r, p[2] = g, p[3] = b;
        }
}

// Smooth colours (so JPEG keeps them closely), with an alpha ramp when asked for, else opaque.
inline void FillGradient(const World& w, bool alpha) {
    for (int y = 0; y < w.height(); ++y)
        for (int x = 0; x < w.width(); ++x) {
            UInt8* p = w.Pixel(x, y);
            p[0] = alpha ? UInt8(40 + (x * 200) / std::max(1, w.width())) : 0xFF;
            p[1] = UInt8(30 + x * 180 / std::max(1, w.width()));
            p[2] = UInt8(60 + y * 150 / std::max(1, w.height()));
            p[3] = UInt8(120);
        }
}

inline void ClearAlpha(const World& w) {
    for (int y = 0; y < w.height(); ++y)
        for (int x = 0; x < w.width(); ++x)
            w.Pixel(x, y)[0] = 0;
}

// The largest difference of one channel between the two worlds; alpha only when asked for.
inline int MaxDifference(const World& a, const World& b, bool alpha) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = alpha ? 0 : 1; c < 4; ++c)
                most = std::max(most, std::abs(int(a.Pixel(x, y)[c]) - int(b.Pixel(x, y)[c])));
    return most;
}

inline std::vector<UInt8> FakeProfile(std::size_t size) {
    std::vector<UInt8> profile(size);
    for (std::size_t i = 0; i < size; ++i)
        profile[i] = UInt8(i * 7 + 3);
    StoreUInt32BE(profile.data(), UInt32(size));
    return profile;
}

inline void PutSegment(std::vector<UInt8>& out, UInt8 marker, const std::vector<UInt8>& body) {
    out.push_back(0xFF);
    out.push_back(marker);
    out.push_back(UInt8((body.size() + 2) >> 8));
    out.push_back(UInt8(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

// An APP1 EXIF segment (big-endian) with the orientation in the first directory and the thumbnail in the second.
inline std::vector<UInt8> ExifSegment(UInt16 orientation, const std::vector<UInt8>& thumbnail) {
    std::vector<UInt8> t(8 + 2 + 12 + 4 + 2 + 24 + 4, 0);
    std::memcpy(t.data(), "MM\0\x2A", 4);
    StoreUInt32BE(&t[4], 8);
    StoreUInt16BE(&t[8], 1);
    StoreUInt16BE(&t[10], 0x0112);
    StoreUInt16BE(&t[12], 3);
    StoreUInt32BE(&t[14], 1);
    StoreUInt16BE(&t[18], orientation);
    StoreUInt32BE(&t[22], 26); // the second directory
    StoreUInt16BE(&t[26], 2);
    StoreUInt16BE(&t[28], 0x0201);
    StoreUInt16BE(&t[30], 4);
    StoreUInt32BE(&t[32], 1);
    StoreUInt32BE(&t[36], UInt32(t.size()));
    StoreUInt16BE(&t[40], 0x0202);
    StoreUInt16BE(&t[42], 4);
    StoreUInt32BE(&t[44], 1);
    StoreUInt32BE(&t[48], UInt32(thumbnail.size()));
    t.insert(t.end(), thumbnail.begin(), thumbnail.end());
    std::vector<UInt8> body{'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), t.begin(), t.end());
    std::vector<UInt8> segment;
    PutSegment(segment, 0xE1, body);
    return segment;
}

// The profile in APP2 segments of at most 65519 bytes each.
inline std::vector<UInt8> ProfileSegments(const std::vector<UInt8>& profile) {
    const std::size_t chunk = 65519;
    const std::size_t count = (profile.size() + chunk - 1) / chunk;
    std::vector<UInt8> segments;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<UInt8> body{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, UInt8(i + 1), UInt8(count)};
        const std::size_t first = i * chunk;
        const std::size_t last = std::min(profile.size(), first + chunk);
        body.insert(body.end(), profile.begin() + std::ptrdiff_t(first), profile.begin() + std::ptrdiff_t(last));
        PutSegment(segments, 0xE2, body);
    }
    return segments;
}

// The JPEG with the segments put in after its start-of-image mark.
inline std::vector<UInt8> WithJPEGSegments(const std::vector<UInt8>& jpeg, const std::vector<UInt8>& a,
                                           const std::vector<UInt8>& b = {}) {
    std::vector<UInt8> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The world recorded as a picture (without the file header).
inline std::vector<UInt8> PictureOf(const World& w) {
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(w, nullptr);
    const Rect r{0, 0, SInt16(w.height()), SInt16(w.width())};
    OpenCPicParams params{r, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    const BitMap* bits = GetPortBitMapForCopyBits(w);
    CopyBits(bits, bits, &r, &r, srcCopy, nullptr);
    ClosePicture();
    SetGWorld(savedPort, savedDevice);
    std::vector<UInt8> data;
    if (picture != nullptr) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*picture);
        data.assign(bytes, bytes + GetHandleSize(reinterpret_cast<Handle>(picture)));
        KillPicture(picture);
    }
    return data;
}

struct BrokenFile {
    std::string what;
    std::string name; // Targa is told by its name
    std::vector<UInt8> data;
};

inline std::vector<UInt8> Cut(std::vector<UInt8> data, std::size_t keep) {
    data.resize(std::min(keep, data.size()));
    return data;
}

// The first entry of a little-endian TIFF's first directory with the tag, or 0.
inline std::size_t TIFFEntry(const std::vector<UInt8>& tiff, UInt16 tag) {
    const std::size_t directory = LoadUInt32LE(&tiff[4]);
    const std::size_t count = LoadUInt16LE(&tiff[directory]);
    for (std::size_t i = 0; i < count; ++i)
        if (LoadUInt16LE(&tiff[directory + 2 + i * 12]) == tag)
            return directory + 2 + i * 12;
    return 0;
}

inline std::vector<UInt8> WithTIFFLong(std::vector<UInt8> tiff, UInt16 tag, UInt32 value) {
    if (const std::size_t entry = TIFFEntry(tiff, tag)) {
        StoreUInt16LE(&tiff[entry + 2], 4);
        StoreUInt32LE(&tiff[entry + 4], 1);
        StoreUInt32LE(&tiff[entry + 8], value);
    }
    return tiff;
}

// Every kind of file the readers take, damaged in the ways files arrive damaged or are made to be hostile.
inline std::vector<BrokenFile> BrokenFiles() {
    World source(64, 40);
    FillGradient(source, true);
    imaging::ImageWriteOptions options;
    options.depth = 32;
    auto encoded = [&](imaging::ImageFileFormat format) { return imaging::EncodeImage(source, format, options); };
    const std::vector<UInt8> jpeg = encoded(imaging::ImageFileFormat::jpeg);
    const std::vector<UInt8> tiff = encoded(imaging::ImageFileFormat::tiff);
    const std::vector<UInt8> png = encoded(imaging::ImageFileFormat::png);
    const std::vector<UInt8> psd = encoded(imaging::ImageFileFormat::photoshop);
    const std::vector<UInt8> tga = encoded(imaging::ImageFileFormat::targa);
    std::vector<UInt8> pict(512, 0);
    const std::vector<UInt8> picture = PictureOf(source);
    pict.insert(pict.end(), picture.begin(), picture.end());

    std::vector<BrokenFile> files;
    files.push_back({"JPEG cut short", "x.jpg", Cut(jpeg, jpeg.size() / 2)});
    files.push_back({"JPEG of its start mark only", "x.jpg", Cut(jpeg, 3)});
    {
        std::vector<UInt8> huge = jpeg;
        for (std::size_t i = 2; i + 9 < huge.size(); ++i)
            if (huge[i] == 0xFF && huge[i + 1] == 0xC0) { // the frame: sides at +5 and +7
                StoreUInt16BE(&huge[i + 5], 65000);
                StoreUInt16BE(&huge[i + 7], 65000);
                break;
            }
        files.push_back({"JPEG of absurd sides", "x.jpg", huge});
    }
    files.push_back({"TIFF of absurd width", "x.tif", WithTIFFLong(tiff, 256, 0x40000000)});
    files.push_back({"TIFF of absurd height", "x.tif", WithTIFFLong(tiff, 257, 0x7FFFFFFF)});
    files.push_back({"TIFF of absurd strip count", "x.tif", WithTIFFLong(tiff, 278, 1)}); // one row a strip, one strip
    files.push_back({"TIFF cut short", "x.tif", Cut(tiff, tiff.size() / 2)});
    files.push_back({"TIFF of its header only", "x.tif", Cut(tiff, 8)});
    {
        std::vector<UInt8> bad = png;
        StoreUInt32BE(&bad[8], 0xFFFFFFF0); // the header chunk's length
        files.push_back({"PNG with a bad chunk length", "x.png", bad});
    }
    {
        std::vector<UInt8> bad = png;
        bad[bad.size() - 20] ^= 0x55; // inside the image data: its check sum no longer matches
        files.push_back({"PNG with a bad check sum", "x.png", bad});
    }
    {
        std::vector<UInt8> bad = png;
        StoreUInt32BE(&bad[16], 0x7FFFFFFF);
        files.push_back({"PNG of absurd width", "x.png", bad});
    }
    files.push_back({"PNG cut short", "x.png", Cut(png, png.size() - 30)});
    {
        std::vector<UInt8> bad = psd;
        StoreUInt32BE(&bad[14], 0x7FFFFFFF);
        files.push_back({"Photoshop of absurd height", "x.psd", bad});
    }
    files.push_back({"Photoshop cut short", "x.psd", Cut(psd, psd.size() / 2)});
    {
        std::vector<UInt8> bad = psd;
        StoreUInt32BE(&bad[30], 0x7FFFFFF0); // the image resources' length
        files.push_back({"Photoshop with a bad section length", "x.psd", bad});
    }
    {
        std::vector<UInt8> bad = psd;
        StoreUInt16BE(&bad[66], 1); // says PackBits: the raw bytes make no row counts that fit
        std::fill(bad.begin() + 68, bad.end(), 0xFF);
        files.push_back({"Photoshop with row counts beyond the file", "x.psd", bad});
    }
    files.push_back({"Targa cut short", "x.tga", Cut(tga, tga.size() / 2)});
    {
        std::vector<UInt8> bad = tga;
        StoreUInt16LE(&bad[12], 65535);
        StoreUInt16LE(&bad[14], 65535);
        files.push_back({"Targa of absurd sides", "x.tga", bad});
    }
    {
        std::vector<UInt8> bad = Cut(tga, 18 + 10);
        bad[2] = 10; // run-length coded, far too few bytes for the pixels
        files.push_back({"Targa coded and cut short", "x.tga", bad});
    }
    {
        std::vector<UInt8> mapped{0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20};
        mapped.insert(mapped.end(), {1, 2, 3, 4, 5, 6}); // two map entries
        mapped.insert(mapped.end(), {0, 1, 1, 9});       // index 9 lies outside the map
        files.push_back({"Targa with a map index outside the map", "x.tga", mapped});
    }
    files.push_back({"PICT cut short", "x.pict", Cut(pict, 512 + picture.size() / 2)});
    {
        std::vector<UInt8> bad = pict;
        bad[512 + 40] ^= 0xFF; // inside the opcodes
        bad[512 + 41] ^= 0xFF;
        files.push_back({"PICT with a damaged opcode", "x.pict", bad});
    }
    return files;
}

} // namespace imagesamples
