// What the picture-file readers and writers share inside the layer: the rows a reader decodes into, and one
// decoder and encoder per kind of file. Pixels are bytes alpha, red, green, blue.
#pragma once

#include "platform/imaging/ImageFiles.h"

#include <cstddef>
#include <vector>

namespace imaging::codecs {

// The rows a reader fills. Allocate takes the world's own rows when the picture is decoded at the world's size
// (so nothing is copied), else pixels of its own; it refuses what the limits do not allow.
class Raster {
public:
    Raster(const ImageLimits& limits, UInt8* target, std::ptrdiff_t targetRowBytes, int targetWidth, int targetHeight)
        : fLimits(limits), fTarget(target), fTargetRowBytes(targetRowBytes), fTargetWidth(targetWidth),
          fTargetHeight(targetHeight) {}

    // The size the caller will show the picture at (0 when only the description is wanted).
    int wantedWidth() const { return fTargetWidth; }
    int wantedHeight() const { return fTargetHeight; }
    bool wanted() const { return fTargetWidth > 0 && fTargetHeight > 0; }
    // A JPEG decoded at this many eighths of each side (1 to 8); 0 lets the reader choose from the wanted size.
    void SetEighths(int eighths) { fEighths = eighths; }
    int eighths() const { return fEighths; }

    // noErr, codecSizeErr beyond the limits, memFullErr.
    OSErr Allocate(int width, int height);
    UInt8* Row(int y) { return fBase + std::ptrdiff_t(y) * fRowBytes; }
    int width() const { return fWidth; }
    int height() const { return fHeight; }
    std::ptrdiff_t rowBytes() const { return fRowBytes; }
    bool InTarget() const { return fBase != nullptr && fBase == fTarget; }

private:
    const ImageLimits& fLimits;
    UInt8* fTarget;
    std::ptrdiff_t fTargetRowBytes;
    int fTargetWidth;
    int fTargetHeight;
    int fEighths = 0;
    std::vector<UInt8> fStorage;
    UInt8* fBase = nullptr;
    std::ptrdiff_t fRowBytes = 0;
    int fWidth = 0;
    int fHeight = 0;
};

// A side and an area within the limits (checked before anything is allocated for them).
bool WithinLimits(const ImageLimits& limits, long long width, long long height);

// Each reader fills `info` from the data and, when `raster` is given, decodes the pixels into it.
OSErr DecodeJPEG(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster);
// Whether the JPEG data decodes to its end undamaged, without its pixels being kept: noErr, codecSizeErr or
// codecBadDataErr.
OSErr CheckJPEG(const UInt8* data, std::size_t size, const ImageLimits& limits);
OSErr DecodeTIFF(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster);
OSErr DecodePNG(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster);
// The largest single block libpng was given in this thread's last PNG decode (never more than PNGAllocationBound
// of the data's size), for tests and fuzz targets.
std::size_t LargestPNGAllocation();
// The most libpng may take in one block for data of `size` bytes: a few times the data, at least what rows and
// the inflater need. The picture's own rows are the raster's and are bounded by the limits instead.
std::size_t PNGAllocationBound(std::size_t size);
OSErr DecodePhotoshop(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info,
                      Raster* raster);
OSErr DecodeTarga(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster);
// PICT files (with or without their 512-byte header) are drawn by QuickDraw straight into the world.
OSErr DecodePICT(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info,
                 GWorldPtr destination);
bool LooksLikePICT(const UInt8* data, std::size_t size);
bool LooksLikeTarga(const UInt8* data, std::size_t size);

// The orientation and the thumbnail of EXIF data (a TIFF structure, without the "Exif" mark). Every offset is
// checked against the data; what cannot be read is left as it was.
void ParseExif(const UInt8* data, std::size_t size, ImageFileInfo& info);

// The pixels a writer takes: packed rows of red, green, blue (and alpha when `alpha`).
struct RGBRows {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<UInt8> pixels;
    const UInt8* Row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width) * (alpha ? 4 : 3); }
};

std::vector<UInt8> EncodeJPEG(const RGBRows& rows, double dpi, int quality);
std::vector<UInt8> EncodeTIFF(const RGBRows& rows, double dpi);
std::vector<UInt8> EncodePNG(const RGBRows& rows, double dpi);
std::vector<UInt8> EncodePhotoshop(const RGBRows& rows, double dpi);
std::vector<UInt8> EncodeTarga(const RGBRows& rows);

} // namespace imaging::codecs
