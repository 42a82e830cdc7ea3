// The Mitsubishi printers' colour library CPDImageFilter, in its place. The vendor's library is not on this
// system and what it does to the pixels is its own secret, so this is a stand-in that keeps its calls, their
// argument order and their in-place or output-buffer behaviour: the colour change is the identity, the sharpening
// call applies the contrast table it is given as a per-channel lookup (the sharpening values are taken and not
// used), and the CP-9800D conversion widens each 8-bit sample to 16 bits (v × 257, big-endian) with the table,
// when one is given, looked up first. The records carry native pointers. Nothing is kept between calls: several
// printing threads may call at once.
#pragma once

#include <cstdint>

namespace cpd {

// Result codes: 0 done; 1 a band or parameter record that cannot be worked on (nothing is changed then).
constexpr short kNoError = 0;
constexpr short kFuncParamError = 1;

// One band of interleaved 8-bit RGB pixels, three bytes a pixel, `rowBytes` from one line to the next.
struct tagCPDBandImageParams {
    unsigned char* baseAddr = nullptr;
    std::int32_t rowBytes = 0;
    std::int16_t reserved1 = 0; // the callers set both to 0
    std::int16_t reserved2 = 0;
    std::uint16_t lines = 0;
    std::uint16_t pixels = 0;
};

// The CP-9800D conversion's parameters (the printer's own record held 40 bytes; the fields keep its order).
struct CP98ParamBlock {
    std::int32_t kind = 0;                        // 102
    std::int16_t field6 = 0;                      // -1
    const unsigned char* contrastTable = nullptr; // three curves of 256 entries, or none
    std::int16_t field16 = 0;                     // 6
    std::int16_t gammaCode = 0;                   // -1, 257 or 258
};

// Sharpens and maps the band in place: `table` (768 bytes: the red, green and blue curves) or none.
short CP95ChangeImage(const tagCPDBandImageParams* band, const unsigned char* table, double first, double second,
                      short third);
// Converts the band's colours in place for the printer model (0 3020D, 1 CP-9550D, 2 3020DA).
short CPColorChange(short model, const tagCPDBandImageParams* band);
// Converts the band into `output`: three planes one after the other, each lines × pixels 16-bit samples.
// `size` holds the line count in its low 16 bits and the pixel count in its high 16 bits and must agree with the
// band; `outputLength` is the output's size in bytes (at least lines × pixels × 6).
short CP98ChangeImage(const tagCPDBandImageParams* band, const CP98ParamBlock* params, std::uint32_t size,
                      unsigned char* output, std::uint64_t outputLength);

} // namespace cpd
