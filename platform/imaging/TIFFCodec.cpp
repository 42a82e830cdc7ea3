// TIFF files on libtiff, read from and written to memory. The reader looks at the sides, the strip or tile count
// and the profile before anything is decoded, and libtiff itself is held to the pixel limit for each allocation,
// so a file that declares more than it holds fails instead of asking for the memory.
#include "platform/imaging/ImageCodecs.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <tiffio.h>

namespace imaging::codecs {

namespace {

// Lets libtiff work on memory through callbacks that share one position and size, kept in a
// structure that must outlive the TIFF handle. Decoding opens the bytes, checks and records the
// description, then fills the raster either straight from plain RGB scanlines or through libtiff's
// general RGBA reader. Encoding sets the tags, writes LZW rows into a growing vector and flushes
// before closing. Both directions close the handle on success and on failure once it has been
// opened.
struct MemoryFile {
    const UInt8* data = nullptr; // reading
    std::size_t size = 0;
    std::vector<UInt8>* out = nullptr; // writing
    std::size_t at = 0;
};

// Serves the output vector too, since libtiff may read back what it has written. At or past the
// end it returns 0, and a request reaching over the end gets what is left.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t size = file->out != nullptr ? file->out->size() : file->size;
    const UInt8* data = file->out != nullptr ? file->out->data() : file->data;
    if (length < 0 || file->at >= size)
        return 0;
    const std::size_t count = std::min(std::size_t(length), size - file->at);
    std::memcpy(buffer, data + file->at, count);
    file->at += count;
    return tmsize_t(count);
}

// Overwrites in place or grows the vector, so libtiff can go back and patch offsets written
// earlier. After a seek past the end, resize fills the gap with zeros. Running out of memory
// becomes -1 because an exception must not pass through libtiff's C code.
tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->out == nullptr || length < 0)
        return -1;
    try {
        if (file->out->size() < file->at + std::size_t(length))
            file->out->resize(file->at + std::size_t(length));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(file->out->data() + file->at, buffer, std::size_t(length));
    file->at += std::size_t(length);
    return length;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t size = file->out != nullptr ? file->out->size() : file->size;
    std::size_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? size : 0;
    // A negative offset arrives as a huge unsigned number and wraps to the right place: position
    // 100 with -20 gives 80. A target before the start stays huge and fails the next test, leaving
    // the position as it was.
    const std::size_t target = base + std::size_t(offset);
    if (target > (std::size_t(1) << 40))
        return toff_t(-1);
    file->at = target;
    return toff_t(target);
}

// Nothing to release: the memory belongs to the caller of the codec.
int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    return toff_t(file->out != nullptr ? file->out->size() : file->size);
}

// Returning 0 says mapping is not available, so libtiff goes through ReadProc.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1; // handled: nothing is printed
}

// The options can be freed once the file is open, as libtiff takes over their values. A
// `maxAllocation` of 0 means no limit, which the encoder uses.
TIFF* Open(MemoryFile& file, const char* mode, tmsize_t maxAllocation) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                   UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// TIFFGetField stores through untyped variable arguments, so each variable here must have exactly
// the type libtiff uses for its tag.
OSErr Read(TIFF* tiff, std::size_t fileSize, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return codecBadDataErr;
    if (!WithinLimits(limits, width, height))
        return codecSizeErr;
    // Every strip or tile has an offset and a byte count in the file: more of them than the file could list is a
    // lie about the picture.
    const std::size_t pieces =
        TIFFIsTiled(tiff) ? std::size_t(TIFFNumberOfTiles(tiff)) : std::size_t(TIFFNumberOfStrips(tiff));
    // A 1000-byte file may list at most 501 pieces.
    if (pieces == 0 || pieces > fileSize / 2 + 1)
        return codecBadDataErr;
    info.width = int(width);
    info.height = int(height);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // Only a first extra sample declared as alpha counts; a fourth sample of unspecified meaning
    // leaves the depth at 24 and is later replaced by 0xFF.
    info.depth = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra != nullptr &&
                         (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)
                     ? 32
                     : 24;
    float xRes = 0;
    float yRes = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Without a unit the two values give only a pixel shape, so no resolution is set.
    // Per-centimetre values are scaled, 100 becoming 254 per inch.
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xRes) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yRes) && xRes > 0 &&
        yRes > 0 && xRes < 1e6f && yRes < 1e6f && unit != RESUNIT_NONE) {
        const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        info.hRes = xRes * perInch;
        info.vRes = yRes * perInch;
    }
    uint16_t orientation = 1;
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation)) {
        // Marked as tagged even when the value lies outside 1 to 8; the orientation then keeps its
        // earlier value.
        info.orientationTagged = true;
        if (orientation >= 1 && orientation <= 8)
            info.orientation = orientation;
    }
    uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile != nullptr) {
        if (profileLength > limits.maxProfileBytes)
            return codecSizeErr;
        // Copied because the profile memory belongs to libtiff and goes away with TIFFClose.
        info.iccProfile.assign(static_cast<UInt8*>(profile), static_cast<UInt8*>(profile) + profileLength);
    }
    if (raster == nullptr)
        return noErr;
    uint16_t photometric = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4) &&
        planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff) && (info.orientation == ORIENTATION_TOPLEFT)) {
        // Plain RGB rows, read as they are: the general reader would premultiply unassociated alpha.
        if (std::size_t(TIFFScanlineSize(tiff)) != std::size_t(width) * samples)
            return codecBadDataErr;
        const OSErr allocated = raster->Allocate(int(width), int(height));
        if (allocated != noErr)
            return allocated;
        std::vector<UInt8> row(std::size_t(width) * samples);
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) != 1)
                return codecBadDataErr;
            UInt8* out = raster->Row(int(y));
            const UInt8* in = row.data();
            for (uint32_t x = 0; x < width; ++x, out += 4, in += samples) {
                out[0] = samples == 4 && info.depth == 32 ? in[3] : 0xFF;
                out[1] = in[0];
                out[2] = in[1];
                out[3] = in[2];
            }
        }
        return noErr;
    }
    // libtiff writes its reason for refusing here and expects room for 1024 characters.
    char message[1024];
    if (!TIFFRGBAImageOK(tiff, message))
        return codecBadDataErr;
    std::vector<uint32_t> abgr(std::size_t(width) * height);
    // The rows as stored: the orientation is the caller's to apply, as with every other kind of file.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, abgr.data(), info.orientation, 1))
        return codecBadDataErr;
    const OSErr allocated = raster->Allocate(int(width), int(height));
    if (allocated != noErr)
        return allocated;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* in = abgr.data() + std::size_t(y) * width;
        UInt8* out = raster->Row(int(y));
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            // The accessors take the channels out of the packed value by shifting, so this works
            // on either byte order.
            const uint32_t p = in[x];
            out[0] = info.depth == 32 ? UInt8(TIFFGetA(p)) : 0xFF;
            out[1] = UInt8(TIFFGetR(p));
            out[2] = UInt8(TIFFGetG(p));
            out[3] = UInt8(TIFFGetB(p));
        }
    }
    return noErr;
}

} // namespace

OSErr DecodeTIFF(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    if (data == nullptr || size < 8)
        return codecBadDataErr;
    MemoryFile file;
    file.data = data;
    file.size = size;
    // Room for four bytes per allowed pixel, or the largest profile if that is more: a limit of
    // 10,000,000 pixels gives at least 40,000,000 bytes. The cap in the next statement keeps the
    // value within the signed type.
    const std::size_t maxAllocation = std::max<std::size_t>(limits.maxPixels * 4, limits.maxProfileBytes);
    TIFF* tiff = Open(file, "rm", tmsize_t(std::min<std::size_t>(maxAllocation, std::size_t(1) << 40)));
    if (tiff == nullptr)
        return codecBadDataErr;
    OSErr result;
    // The row and image vectors in Read can throw; catching here lets TIFFClose run in that case
    // too.
    try {
        result = Read(tiff, size, limits, info, raster);
    } catch (const std::bad_alloc&) {
        result = memFullErr;
    }
    TIFFClose(tiff);
    return result;
}

std::vector<UInt8> EncodeTIFF(const RGBRows& rows, double dpi) {
    std::vector<UInt8> out;
    MemoryFile file;
    file.out = &out;
    TIFF* tiff = Open(file, "w", 0);
    if (tiff == nullptr)
        return {};
    const int channels = rows.alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(rows.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(rows.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the LZW codec, so libtiff accepts it only after the compression
    // has been set.
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (rows.alpha) {
        // Names the fourth sample as alpha not multiplied into the colours, which is also what
        // makes Read report a depth of 32.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // The default depends on the row size, so the width, samples and bits must be set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    // Rows are copied first because horizontal differencing may change the buffer handed to
    // libtiff, and the caller's picture must stay as it is.
    std::vector<UInt8> row(std::size_t(rows.width) * std::size_t(channels));
    bool ok = true;
    for (int y = 0; y < rows.height && ok; ++y) {
        std::memcpy(row.data(), rows.Row(y), row.size());
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // TIFFClose returns no result, so the flush is where a late write failure shows. It stands
    // before `ok` so that it runs even after a failed row.
    ok = TIFFFlush(tiff) == 1 && ok;
    TIFFClose(tiff);
    if (!ok)
        return {};
    return out;
}

} // namespace imaging::codecs
