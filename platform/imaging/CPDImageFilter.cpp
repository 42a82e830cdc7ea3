// The stand-in for the printers' colour library: see CPDImageFilter.h for what it does in the library's place.
#include "platform/imaging/CPDImageFilter.h"

namespace cpd {

namespace {

// Gates each call before a pixel is touched. A band with no lines or no pixels passes even with a
// null base, because the loops then never run.
bool usable(const tagCPDBandImageParams* band) {
    if (band == nullptr)
        return false;
    if (band->lines == 0 || band->pixels == 0)
        return true;
    // The cast keeps the comparison signed, so a negative rowBytes is refused; 100 pixels need at
    // least 300 bytes.
    return band->baseAddr != nullptr && band->rowBytes >= std::int32_t(band->pixels) * 3;
}

} // namespace

short CP95ChangeImage(const tagCPDBandImageParams* band, const unsigned char* table, double, double, short) {
    if (!usable(band))
        return kFuncParamError;
    // Without curves the call succeeds and leaves the band as it is.
    if (table == nullptr)
        return kNoError;
    for (unsigned line = 0; line < band->lines; ++line) {
        // The 64-bit product keeps the line offset from wrapping in 32 bits.
        unsigned char* pixel = band->baseAddr + std::int64_t(line) * band->rowBytes;
        // The curves lie end to end, so a green sample of 10 is replaced by table[266].
        for (unsigned x = 0; x < band->pixels; ++x, pixel += 3)
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = table[channel * 256 + pixel[channel]];
    }
    return kNoError;
}

short CPColorChange(short, const tagCPDBandImageParams* band) {
    return usable(band) ? kNoError : kFuncParamError;
}

short CP98ChangeImage(const tagCPDBandImageParams* band, const CP98ParamBlock* params, std::uint32_t size,
                      unsigned char* output, std::uint64_t outputLength) {
    if (!usable(band) || params == nullptr || output == nullptr)
        return kFuncParamError;
    // For 2 lines of 3 pixels, size must be 0x00030002.
    if ((size & 0xFFFF) != band->lines || (size >> 16) != band->pixels)
        return kFuncParamError;
    const std::uint64_t planeSamples = std::uint64_t(band->lines) * band->pixels;
    // Six bytes a pixel: three planes of two-byte samples.
    if (outputLength < planeSamples * 6)
        return kFuncParamError;
    const unsigned char* table = params->contrastTable;
    for (int channel = 0; channel < 3; ++channel) {
        // With 2 lines of 3 pixels the planes start at bytes 0, 12 and 24.
        unsigned char* out = output + planeSamples * 2 * channel;
        for (unsigned line = 0; line < band->lines; ++line) {
            const unsigned char* pixel = band->baseAddr + std::int64_t(line) * band->rowBytes;
            for (unsigned x = 0; x < band->pixels; ++x, pixel += 3) {
                const unsigned char value = table != nullptr ? table[channel * 256 + pixel[channel]] : pixel[channel];
                // v × 257: 0 stays 0 and 255 becomes 65535.
                *out++ = value;
                *out++ = value;
            }
        }
    }
    return kNoError;
}

} // namespace cpd
