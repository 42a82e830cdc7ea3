// The picture-file services: which reader a file goes to, drawing the decoded rows into a world at the world's
// size, and the writers' side, from a world's pixels to a file replaced through the atomic writer.
#include "platform/imaging/ImageFiles.h"

#include "platform/files/Files.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/posix/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

namespace imaging {

namespace codecs {

// The sides are tested before the area, so neither a negative side nor a huge one reaches the
// multiplication. With the default limits both tests matter: 20000 by 11000 passes on its sides
// but is refused for its 220,000,000 pixels, the maximum being 209,715,200.
bool WithinLimits(const ImageLimits& limits, long long width, long long height) {
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
           std::size_t(width) * std::size_t(height) <= limits.maxPixels;
}

OSErr Raster::Allocate(int width, int height) {
    if (!WithinLimits(fLimits, width, height))
        return codecSizeErr;
    fWidth = width;
    fHeight = height;
    // Only an exact match of both sides may use the world's rows, since a decoder writes whole
    // rows of its own width. Row() then steps by the world's row bytes, which can be more than
    // four times the width.
    if (fTarget != nullptr && width == fTargetWidth && height == fTargetHeight) {
        fBase = fTarget;
        fRowBytes = fTargetRowBytes;
        return noErr;
    }
    try {
        // Own rows are packed and start as zeros: 1000 by 500 takes 2,000,000 bytes with 4000 to a
        // row. The vector keeps them alive as long as the raster.
        fStorage.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    fBase = fStorage.data();
    fRowBytes = std::ptrdiff_t(width) * 4;
    return noErr;
}

} // namespace codecs

namespace {

bool HasTargaName(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".tga" || extension == ".targa";
}

// The file's bytes, no more than the limits allow.
OSErr ReadWholeFile(const std::filesystem::path& file, const ImageLimits& limits, std::vector<UInt8>& data) {
    // The overloads taking an error code report failure without throwing. A directory or a missing
    // file ends here as fnfErr.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return fnfErr;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return ioErr;
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (size > limits.maxFileBytes)
        return codecSizeErr;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ioErr;
    try {
        data.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size));
    // A file that became shorter after its size was taken gives fewer bytes than asked for and is
    // an error, not a short picture.
    return std::size_t(in.gcount()) == size ? noErr : ioErr;
}

// Picks the reader for a format already sniffed. A null raster asks for the description alone.
// PICT data has no use for a raster, so this path only describes it; DrawData and CheckImageData
// call DecodePICT themselves with a world to draw in.
OSErr Decode(ImageFileFormat format, const UInt8* data, std::size_t size, const ImageLimits& limits,
             ImageFileInfo& info, codecs::Raster* raster) {
    switch (format) {
    case ImageFileFormat::jpeg:
        return codecs::DecodeJPEG(data, size, limits, info, raster);
    case ImageFileFormat::tiff:
        return codecs::DecodeTIFF(data, size, limits, info, raster);
    case ImageFileFormat::png:
        return codecs::DecodePNG(data, size, limits, info, raster);
    case ImageFileFormat::photoshop:
        return codecs::DecodePhotoshop(data, size, limits, info, raster);
    case ImageFileFormat::targa:
        return codecs::DecodeTarga(data, size, limits, info, raster);
    case ImageFileFormat::pict:
        return codecs::DecodePICT(data, size, limits, info, nullptr);
    case ImageFileFormat::unknown:
        break;
    }
    return noCodecErr;
}

// Draws the decoded rows into the world's rows: each pixel of the world the mean of the source pixels it covers
// (nearest when it enlarges).
void ScaleInto(codecs::Raster& source, UInt8* base, std::ptrdiff_t rowBytes, int width, int height) {
    const int sw = source.width();
    const int sh = source.height();
    std::vector<int> x0(std::size_t(width) + 1);
    // Column x covers source columns x0[x] up to, but not including, x0[x + 1]; the extra entry
    // closes the last column. Ten source columns into four give the edges 0, 2, 5, 7, 10, so the
    // columns take 2, 3, 2 and 3 source pixels with no gap or overlap.
    for (int x = 0; x <= width; ++x)
        x0[std::size_t(x)] = int((long long)x * sw / width);
    std::vector<UInt32> sums(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        int yBegin = int((long long)y * sh / height);
        // When enlarging, both edges can fall on the same source row, so at least one row is
        // forced in. Two rows into four use source rows 0, 0, 1, 1. The same guard on the columns
        // keeps the divisor below from being 0.
        int yEnd = std::max(yBegin + 1, int((long long)(y + 1) * sh / height));
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = yBegin; sy < yEnd; ++sy) {
            const UInt8* row = source.Row(sy);
            for (int x = 0; x < width; ++x) {
                const int xBegin = x0[std::size_t(x)];
                const int xEnd = std::max(xBegin + 1, x0[std::size_t(x) + 1]);
                UInt32* sum = &sums[std::size_t(x) * 4];
                for (int sx = xBegin; sx < xEnd; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[std::size_t(sx) * 4 + std::size_t(c)];
            }
        }
        UInt8* out = base + std::ptrdiff_t(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int xBegin = x0[std::size_t(x)];
            // The count must use the same guarded edges as the summing loop, or the mean would be
            // wrong. Adding half the count rounds to nearest: 10 and 11 sum to 21, and (21 + 1) /
            // 2 gives 11. Alpha is averaged like the colours, without weighting them.
            const UInt32 count = UInt32(std::max(xBegin + 1, x0[std::size_t(x) + 1]) - xBegin) * UInt32(yEnd - yBegin);
            for (int c = 0; c < 4; ++c)
                out[std::size_t(x) * 4 + std::size_t(c)] =
                    UInt8((sums[std::size_t(x) * 4 + std::size_t(c)] + count / 2) / count);
        }
    }
}

// The world's pixels as a writer takes them; alpha only when asked for and not all 0 (nor, for overlay bytes, all
// 255), written as 255 − the byte for overlay bytes.
bool RowsOfWorld(GWorldPtr world, bool wantAlpha, bool overlayAlpha, codecs::RGBRows& rows) {
    // Gathers a world's pixels for EncodeImage in one pass over alpha, to choose three or four
    // channels, and a second that copies. False means there is no usable world or no memory for
    // the rows.
    if (world == nullptr)
        return false;
    PixMapHandle pixMap = GetGWorldPixMap(world);
    const UInt8* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixMap));
    Rect bounds;
    GetPixBounds(pixMap, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const std::ptrdiff_t rowBytes = GetPixRowBytes(pixMap);
    if (base == nullptr || width <= 0 || height <= 0)
        return false;
    bool alpha = false;
    if (wantAlpha) {
        bool any0 = false, any255 = false;
        for (int y = 0; y < height && !alpha; ++y)
            for (int x = 0; x < width; ++x) {
                const UInt8 a = base[std::ptrdiff_t(y) * rowBytes + std::ptrdiff_t(x) * 4];
                any0 = any0 || a == 0;
                any255 = any255 || a == 255;
                // Plain alpha counts as soon as one byte is not 0. Overlay alpha needs a byte
                // strictly between 0 and 255, or both extremes somewhere in the picture, so any0
                // and any255 carry over from row to row. An overlay world of only 255s stays
                // opaque, while one with a single 0 among them gets an alpha channel.
                if ((a != 0 && !overlayAlpha) || (a != 0 && a != 255) || (any0 && any255)) {
                    alpha = true;
                    break;
                }
            }
    }
    // XOR with 255 equals subtraction from 255 for a byte, so an overlay byte of 200 is written as
    // 55; XOR with 0 leaves plain alpha unchanged.
    const UInt8 flip = overlayAlpha ? 255 : 0;
    const int channels = alpha ? 4 : 3;
    rows.width = width;
    rows.height = height;
    rows.alpha = alpha;
    try {
        rows.pixels.resize(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    } catch (const std::bad_alloc&) {
        return false;
    }
    UInt8* out = rows.pixels.data();
    for (int y = 0; y < height; ++y) {
        // Input rows are found by the world's row bytes, which may include padding, while the
        // output pointer simply runs on because the writer's rows are packed.
        const UInt8* in = base + std::ptrdiff_t(y) * rowBytes;
        for (int x = 0; x < width; ++x, in += 4) {
            *out++ = in[1];
            *out++ = in[2];
            *out++ = in[3];
            if (alpha)
                *out++ = UInt8(in[0] ^ flip); // 255 − the byte for overlay bytes
        }
    }
    return true;
}

} // namespace

// Goes from the firmest evidence to the weakest: fixed signatures, then the PICT test, then Targa,
// which needs the name to agree as well. Each signature checks the size before it reads, so short
// data falls through to unknown.
ImageFileFormat SniffImageFormat(const UInt8* data, std::size_t size, const std::filesystem::path& name) {
    if (data == nullptr)
        return ImageFileFormat::unknown;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFileFormat::jpeg;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFileFormat::png;
    // The two byte orders of the TIFF mark. Both contain a zero byte, so they need memcmp with a
    // length; a string comparison would stop early.
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
        return ImageFileFormat::tiff;
    if (size >= 4 && std::memcmp(data, "8BPS", 4) == 0)
        return ImageFileFormat::photoshop;
    if (codecs::LooksLikePICT(data, size))
        return ImageFileFormat::pict;
    if (HasTargaName(name) && codecs::LooksLikeTarga(data, size))
        return ImageFileFormat::targa;
    return ImageFileFormat::unknown;
}

// The description is built in a local and moved out only on success, so a failed read leaves the
// caller's `info` as it was. A null `info` is allowed and just tests whether the data can be
// described.
OSErr ReadImageDataInfo(const UInt8* data, std::size_t size, ImageFileInfo* info, const ImageLimits& limits,
                        const std::filesystem::path& name) {
    ImageFileInfo found;
    found.format = SniffImageFormat(data, size, name);
    const OSErr result = Decode(found.format, data, size, limits, found, nullptr);
    if (result == noErr && info != nullptr)
        *info = std::move(found);
    return result;
}

namespace {

// Shared by the drawing calls. The world's own rows are offered to the raster as its target, and
// scaling follows only if the decoder ended up with rows of another size. `eighths` is 0 when the
// JPEG reader may choose its reduction.
OSErr DrawData(const UInt8* data, std::size_t size, GWorldPtr destination, ImageFileInfo* info,
               const ImageLimits& limits, const std::filesystem::path& name, int eighths) {
    if (destination == nullptr)
        return paramErr;
    PixMapHandle pixMap = GetGWorldPixMap(destination);
    UInt8* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixMap));
    Rect bounds;
    GetPixBounds(pixMap, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (base == nullptr || width <= 0 || height <= 0)
        return paramErr;
    ImageFileInfo found;
    found.format = SniffImageFormat(data, size, name);
    OSErr result;
    // PICT data is drawn by QuickDraw operations into the world, so it bypasses the raster and the
    // scaling.
    if (found.format == ImageFileFormat::pict) {
        result = codecs::DecodePICT(data, size, limits, found, destination);
    } else {
        const std::ptrdiff_t rowBytes = GetPixRowBytes(pixMap);
        codecs::Raster raster(limits, base, rowBytes, width, height);
        raster.SetEighths(eighths);
        result = Decode(found.format, data, size, limits, found, &raster);
        // Rows already in the target are the finished picture. Scaling them would read and write
        // the same memory.
        if (result == noErr && !raster.InTarget()) {
            try {
                // ScaleInto allocates its column edges and sums, so running out of memory there
                // has to become an error code too.
                ScaleInto(raster, base, rowBytes, width, height);
            } catch (const std::bad_alloc&) {
                result = memFullErr;
            }
        }
    }
    if (result == noErr && info != nullptr)
        *info = std::move(found);
    return result;
}

} // namespace

OSErr DrawImageData(const UInt8* data, std::size_t size, GWorldPtr destination, ImageFileInfo* info,
                    const ImageLimits& limits, const std::filesystem::path& name) {
    return DrawData(data, size, destination, info, limits, name, 0);
}

// Adding 7 before dividing by 8 rounds up: a side of 1001 at 4 eighths gives (4004 + 7) / 8 = 501,
// not 500. Values outside 1 to 8 are clamped first, as DrawImageFileAtScale does, so the two agree
// on the size.
int ScaledJPEGSide(int side, int eighths) {
    return int((long long)side * std::clamp(eighths, 1, 8) + 7) / 8;
}

OSErr CheckImageData(const UInt8* data, std::size_t size, const ImageLimits& limits,
                     const std::filesystem::path& name) {
    // Only a scratch description for the readers to fill; the caller receives the result code
    // alone.
    ImageFileInfo found;
    found.format = SniffImageFormat(data, size, name);
    switch (found.format) {
    case ImageFileFormat::jpeg:
        return codecs::CheckJPEG(data, size, limits);
    case ImageFileFormat::pict: {
        // QuickDraw plays the picture's operations into a world; a small one is enough to run them all.
        const Rect bounds{0, 0, 8, 8};
        GWorldPtr world = nullptr;
        if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || world == nullptr)
            return memFullErr;
        const OSErr result = codecs::DecodePICT(data, size, limits, found, world);
        // The world is released whether or not the picture played, which is why the result is held
        // first.
        DisposeGWorld(world);
        return result;
    }
    case ImageFileFormat::unknown:
        return noCodecErr;
    default: {
        // Decoded at the picture's own size: nothing is scaled.
        codecs::Raster raster(limits, nullptr, 0, 0, 0);
        return Decode(found.format, data, size, limits, found, &raster);
    }
    }
}

OSErr ReadImageFileInfo(const std::filesystem::path& file, ImageFileInfo* info, const ImageLimits& limits) {
    std::vector<UInt8> data;
    const OSErr read = ReadWholeFile(file, limits, data);
    if (read != noErr)
        return read;
    // The file name goes along because Targa data is recognised only with its extension.
    return ReadImageDataInfo(data.data(), data.size(), info, limits, file.filename());
}

OSErr DrawImageFile(const std::filesystem::path& file, GWorldPtr destination, ImageFileInfo* info,
                    const ImageLimits& limits) {
    std::vector<UInt8> data;
    const OSErr read = ReadWholeFile(file, limits, data);
    if (read != noErr)
        return read;
    return DrawImageData(data.data(), data.size(), destination, info, limits, file.filename());
}

OSErr DrawImageFileAtScale(const std::filesystem::path& file, int eighths, GWorldPtr destination, ImageFileInfo* info,
                           const ImageLimits& limits) {
    std::vector<UInt8> data;
    const OSErr read = ReadWholeFile(file, limits, data);
    if (read != noErr)
        return read;
    // Clamping keeps a 0 from the caller from meaning "let the reader choose": 0 becomes 1 and 12
    // becomes 8.
    return DrawData(data.data(), data.size(), destination, info, limits, file.filename(), std::clamp(eighths, 1, 8));
}

std::vector<UInt8> EncodeImage(GWorldPtr source, ImageFileFormat format, const ImageWriteOptions& options) {
    // JPEG is absent, so it gets three channels whatever depth is asked for.
    const bool alphaFormat = format == ImageFileFormat::png || format == ImageFileFormat::photoshop ||
                             format == ImageFileFormat::targa || format == ImageFileFormat::tiff;
    codecs::RGBRows rows;
    // The format is tested first, so the world's pixels are not copied for a kind that has no
    // writer here.
    if (format == ImageFileFormat::unknown || format == ImageFileFormat::pict ||
        !RowsOfWorld(source, alphaFormat && options.depth == 32, options.overlayAlpha, rows))
        return {};
    // Zero, negative, too large and NaN resolutions fall back to 72, since NaN fails both
    // comparisons.
    const double dpi = options.dpi > 0 && options.dpi < 65536 ? options.dpi : 72.0;
    try {
        switch (format) {
        case ImageFileFormat::jpeg:
            return codecs::EncodeJPEG(rows, dpi, std::clamp(options.jpegQuality, 1, 100));
        case ImageFileFormat::tiff:
            return codecs::EncodeTIFF(rows, dpi);
        case ImageFileFormat::png:
            return codecs::EncodePNG(rows, dpi);
        case ImageFileFormat::photoshop:
            return codecs::EncodePhotoshop(rows, dpi);
        case ImageFileFormat::targa:
            return codecs::EncodeTarga(rows);
        case ImageFileFormat::pict:
        case ImageFileFormat::unknown:
            break;
        }
    } catch (const std::bad_alloc&) {
    }
    return {};
}

OSErr WriteImageFile(const std::filesystem::path& file, GWorldPtr source, ImageFileFormat format,
                     const ImageWriteOptions& options) {
    // Tested here because EncodeImage answers an empty vector for this case as well as for a
    // failed encoding, and the caller should get different codes.
    if (format == ImageFileFormat::unknown || format == ImageFileFormat::pict)
        return noCodecErr;
    const std::vector<UInt8> data = EncodeImage(source, format, options);
    // Returning before the writer is called keeps an existing file from being replaced by an empty
    // one.
    if (data.empty())
        return codecErr;
    posix::FileError error;
    if (!posix::WriteFileAtomically(file, data.data(), data.size(), 0666, &error)) {
        return files::ErrnoToOSErr(error.code);
    }
    return noErr;
}

} // namespace imaging
