// The GR700's image conversion: an interleaved RGB page becomes the printer's yellow, magenta and cyan planes, each
// through its own tone curve into density, with a recursive per-column correction for the lines already printed
// (against smear from line to line) and a seeded random dither; a matte print gets a fourth plane of a fixed dot
// texture. Each conversion seeds its own generator, so a page always converts to the same planes and two printers
// may convert at once.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>

// MT19937 with initialisation by array, as the reference generator; one per conversion.
class MT19937 {
public:
    void init_genrand(UInt32 seed);
    void init_by_array(const UInt32* key, int length);
    UInt32 genrand_int32();

private:
    static constexpr int N = 624;
    std::array<UInt32, N> mt{};
    int mti = N + 1;
};

// The three tone curves: block b (entries b × 256 to b × 256 + 255) belongs to plane b (yellow, magenta, cyan).
extern const std::array<UInt8, 768> DNP_GR_Normal;

// Byte `column` (0 to 319) of row `row` of the matte texture, 1 bit a pixel, most significant bit first.
UInt8 MatteDataByte(unsigned long row, unsigned long column);
constexpr unsigned long kMatteRowBytes = 320;
constexpr unsigned long kMatteRows = 3644;

// 0 converted; 1 a buffer missing; 2 a width other than 2444 or a height other than 2444, 3044 or 3644 (nothing is
// written). The source (rows of width × 3 bytes rounded up to 4) is not changed; the destination takes 3 planes of
// width × height bytes, 4 with doMatte 1.
int GR700_Convert(const unsigned char* source, unsigned char* destination, int width, int height, int doMatte);
// The 768-byte working table: block 2, then 1, then 0, so that sample c is looked up at c × 256 + v; answers 1.
int GetSmearlut(unsigned char* table);
// Writes planes 0 to 2; answers 0 (-1 when its memory cannot be had).
int SmearControl(const unsigned char* source, int width, int height, const unsigned char* table,
                 unsigned char* destination);
// Writes plane 3: 255 for a set texture bit, 100 for a clear one; answers 0.
int AddMatteData(unsigned char* destination, unsigned long width, unsigned long height);
