// JPEG pictures read and written as Core Image loads pictures from files and bitmap representations are
// encoded as JPEG data (libjpeg-turbo). Pictures are 8-bit red, green, blue and alpha, rows packed.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace imaging {

struct RGBAPicture {
    int width = 0;
    int height = 0;
    std::vector<UInt8> pixels; // width × height × 4 bytes, alpha 255
};

enum class PictureRead {
    read,
    unreadable, // missing, not a JPEG, damaged or cut short, or in a colour space without an RGB form
    tooLarge,   // more than the pixels asked for: only the size is set, nothing is decoded
};

// Reads the JPEG file, grey ones as red = green = blue. Pictures of more than `maxPixels` pixels are not decoded,
// so a damaged size field never asks for more memory than the caller can take.
PictureRead ReadJPEGFile(const std::filesystem::path& file, std::size_t maxPixels, RGBAPicture& picture);

// Baseline (not progressive) JPEG data of the picture's red, green and blue at `quality` (1 to 100, 100 the best);
// `rowBytes` apart. Empty when there is no picture or the data cannot be made.
std::vector<UInt8> EncodeJPEG(const UInt8* rgba, int width, int height, std::ptrdiff_t rowBytes, int quality);

// Writes the data to the file itself (made or replaced in place, no temporary file; mode 0644 when new). False
// when the file cannot be opened or not everything was written.
bool WriteJPEGData(const std::filesystem::path& file, const std::vector<UInt8>& data);

} // namespace imaging
