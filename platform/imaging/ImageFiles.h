// Picture files read into offscreen worlds and written from them, in place of QuickTime's graphics importers and
// exporters: JPEG (libjpeg-turbo), TIFF (libtiff), PNG (libpng), PICT, Photoshop (the flattened composite) and
// Targa. Every reader bounds what a file declares (sides, pixels, strips and tiles, profile sizes) before it
// allocates, so a damaged or hostile file answers an error, never a crash or a huge allocation.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <cstddef>
#include <filesystem>
#include <vector>

// Results as QuickTime's codecs gave them.
enum : OSErr {
    codecErr = -8960,        // the data could not be written
    noCodecErr = -8961,      // no reader or writer for this kind of file
    codecSizeErr = -8963,    // the file declares more than the limits allow
    codecBadDataErr = -8969, // damaged or cut short
};

namespace imaging {

enum class ImageFileFormat { unknown, jpeg, tiff, png, pict, photoshop, targa };

// What a reader accepts. A side is at most what a QuickDraw rectangle holds.
struct ImageLimits {
    int maxSide = 32767;
    std::size_t maxPixels = std::size_t(200) << 20;
    std::size_t maxProfileBytes = std::size_t(16) << 20;
    std::size_t maxFileBytes = std::size_t(1) << 30;
};

// What a file says about its picture (the image description).
struct ImageFileInfo {
    ImageFileFormat format = ImageFileFormat::unknown;
    int width = 0;
    int height = 0;
    SInt16 depth = 24;  // 32 when the picture has an alpha channel, else 24
    double hRes = 72.0; // dots per inch
    double vRes = 72.0;
    int orientation = 1;              // the EXIF orientation, 1 to 8 (1: rows top down, columns left to right)
    bool orientationTagged = false;   // whether the file carries an orientation at all (also one out of range)
    std::vector<UInt8> iccProfile;    // the embedded colour profile's bytes, empty without one
    std::vector<UInt8> exifThumbnail; // the embedded thumbnail (JPEG data), empty without one
};

// The kind of file the data is, from its first bytes; Targa, which has no signature, only with a name ending in
// ".tga" (any case) and a header that makes sense.
ImageFileFormat SniffImageFormat(const UInt8* data, std::size_t size, const std::filesystem::path& name = {});

// The file's description without its pixels. noErr, fnfErr, noCodecErr, codecSizeErr or codecBadDataErr.
OSErr ReadImageFileInfo(const std::filesystem::path& file, ImageFileInfo* info, const ImageLimits& limits = {});

// Draws the whole picture into the world, scaled to the world's bounds (averaging the pixels it reduces, JPEGs
// decoded reduced by libjpeg where the bounds are half the size or smaller). Pixels are opaque (alpha 255) unless
// the picture has alpha; the orientation is not applied. `info`, when given, receives the description.
OSErr DrawImageFile(const std::filesystem::path& file, GWorldPtr destination, ImageFileInfo* info = nullptr,
                    const ImageLimits& limits = {});
// The side of a JPEG picture of `side` pixels decoded at `eighths` / 8 of each side (1 to 8), rounded up as libjpeg
// rounds it.
int ScaledJPEGSide(int side, int eighths);
// The same as DrawImageFile, with a JPEG decoded by libjpeg at `eighths` / 8 of each side (1 to 8) whatever the
// world's size: a world of ScaledJPEGSide's size receives the decoded pixels themselves, any other is scaled from
// them. Every other kind of file is drawn as DrawImageFile draws it.
OSErr DrawImageFileAtScale(const std::filesystem::path& file, int eighths, GWorldPtr destination,
                           ImageFileInfo* info = nullptr, const ImageLimits& limits = {});
// The same for data in memory (`name` only for telling Targa data).
OSErr ReadImageDataInfo(const UInt8* data, std::size_t size, ImageFileInfo* info, const ImageLimits& limits = {},
                        const std::filesystem::path& name = {});
OSErr DrawImageData(const UInt8* data, std::size_t size, GWorldPtr destination, ImageFileInfo* info = nullptr,
                    const ImageLimits& limits = {}, const std::filesystem::path& name = {});

// Whether the data is a picture its reader decodes to its end, undamaged: noErr, or the error drawing it gives.
// As cheap as each reader allows and no picture is kept: a JPEG is decoded at an eighth of each side, which still
// decodes every entropy-coded segment; the other kinds are decoded at their own size without being scaled.
OSErr CheckImageData(const UInt8* data, std::size_t size, const ImageLimits& limits = {},
                     const std::filesystem::path& name = {});

// How a world is written.
struct ImageWriteOptions {
    SInt16 depth = 0;     // 32 writes alpha where the format has it; 0 or 24 writes red, green and blue only
    double dpi = 72.0;    // both resolutions
    int jpegQuality = 75; // 1 to 100
    // The world's alpha bytes are overlay bytes, 255 − the alpha to write (the foundation's offscreens keep a file's
    // alpha so); a world whose bytes are then all 255 (drawn, hence opaque) is written opaque as well.
    bool overlayAlpha = false;
};

// Encodes the world's pixels (TIFF, JPEG, PNG, Targa or Photoshop; PICT files are written through QuickDraw's
// pictures). A world whose alpha bytes are all 0 holds no alpha (pictures without alpha are imported so) and is
// written opaque. Empty when the data cannot be made.
std::vector<UInt8> EncodeImage(GWorldPtr source, ImageFileFormat format, const ImageWriteOptions& options);
// Encodes and replaces the file through the atomic writer: noErr, noCodecErr for a format without a writer,
// codecErr when nothing could be encoded, or the file error.
OSErr WriteImageFile(const std::filesystem::path& file, GWorldPtr source, ImageFileFormat format,
                     const ImageWriteOptions& options);

} // namespace imaging
