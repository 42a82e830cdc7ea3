// The resampler's rows with SSE2 (every x86-64 processor has it): the same integer sums as the scalar rows, several
// samples at a time. Across a row, four source pixels are widened to 16 bits and their channels paired so that one
// multiply-add takes two taps of all four channels; down the window, two rows are interleaved byte by byte so that
// one multiply-add takes two rows' taps of four bytes. Sums are 32-bit as in the scalar rows, so the results are
// the same bits; the division of the average kinds is an exact multiply by a reciprocal. Elsewhere the scalar rows
// serve.
#include "foundation/Resampler.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// floor(n / d) as (n × m) >> s for every n below 2^24: m = ceil(2^s / d) with s = 24 + ceil(log2 d), which keeps m
// within 32 bits and the error below one.
struct Reciprocal {
    UInt32 multiplier;
    int shift;
};

Reciprocal reciprocalOf(SInt32 divisor) {
    int bits = 0;
    while ((SInt64(1) << bits) < divisor)
        ++bits;
    const int shift = 24 + bits;
    const UInt64 multiplier = ((UInt64(1) << shift) + UInt64(divisor) - 1) / UInt64(divisor);
    return Reciprocal{UInt32(multiplier), shift};
}

inline __m128i divide(__m128i n, __m128i multiplier, __m128i shift) {
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, multiplier), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), multiplier), shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// Brings four 32-bit sums back to bytes: divided, or shifted by 12 and held within 0 to 255 by the saturating
// packs (the quotients of the average kinds are 255 at most).
struct Finish {
    bool divides;
    __m128i multiplier;
    __m128i shift;

    explicit Finish(const tResampleAxis& axis) : divides(axis.divisor != 0) {
        const Reciprocal r = reciprocalOf(divides ? axis.divisor : 1);
        multiplier = _mm_set1_epi32(int(r.multiplier));
        shift = _mm_cvtsi32_si128(r.shift);
    }
    __m128i operator()(__m128i sum) const {
        return divides ? divide(sum, multiplier, shift) : _mm_srai_epi32(sum, kWeightShift);
    }
};

inline __m128i pairOf(const SInt16* w) {
    SInt32 pair;
    std::memcpy(&pair, w, sizeof pair);
    return _mm_set1_epi32(pair);
}

} // namespace

void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    if (bytesPerPixel != 4 || axis.vectorTaps == 0) {
        resampleRowScalar(axis, bytesPerPixel, source, destination);
        return;
    }
    const Finish finish(axis);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(axis.bias);
    const SInt32 taps = axis.vectorTaps;
    for (SInt32 o = 0; o < axis.to; ++o) {
        const UInt8* in = source + std::ptrdiff_t(axis.vectorFirst[o]) * 4;
        const SInt16* w = axis.vectorWeights.get() + std::size_t(o) * taps;
        __m128i sum = bias;
        for (SInt32 k = 0; k < taps; k += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * k));
            const __m128i first = _mm_unpacklo_epi8(pixels, zero);  // pixels k, k + 1 as 16-bit channels
            const __m128i second = _mm_unpackhi_epi8(pixels, zero); // pixels k + 2, k + 3
            // Channel by channel: (a0 a1 r0 r1 g0 g1 b0 b1), so one multiply-add gives four channel sums.
            const __m128i p01 = _mm_unpacklo_epi16(first, _mm_srli_si128(first, 8));
            const __m128i p23 = _mm_unpacklo_epi16(second, _mm_srli_si128(second, 8));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(p01, pairOf(w + k)));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(p23, pairOf(w + k + 2)));
        }
        const __m128i words = _mm_packs_epi32(finish(sum), zero);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, zero));
        std::memcpy(destination + std::ptrdiff_t(o) * 4, &bytes, 4);
    }
}

void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    if (axis.copies) {
        std::memcpy(destination, rows[0], std::size_t(length));
        return;
    }
    const Finish finish(axis);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(axis.bias);
    const SInt16* weights = axis.weights.get() + std::size_t(row) * axis.taps;
    const SInt32 taps = axis.taps;
    for (SInt32 i = 0; i < length; i += 16) {
        __m128i sum0 = bias, sum1 = bias, sum2 = bias, sum3 = bias;
        for (SInt32 k = 0; k < taps; k += 2) {
            // An odd last tap is paired with itself at weight 0.
            const bool pair = k + 1 < taps;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[pair ? k + 1 : k] + i));
            const SInt16 w2[2] = {weights[k], pair ? weights[k + 1] : SInt16(0)};
            const __m128i w = pairOf(w2);
            const __m128i low = _mm_unpacklo_epi8(a, b);
            const __m128i high = _mm_unpackhi_epi8(a, b);
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
            sum3 = _mm_add_epi32(sum3, _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
        }
        const __m128i words0 = _mm_packs_epi32(finish(sum0), finish(sum1));
        const __m128i words1 = _mm_packs_epi32(finish(sum2), finish(sum3));
        const __m128i bytes = _mm_packus_epi16(words0, words1);
        if (i + 16 <= length) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), bytes);
        } else {
            UInt8 last[16];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(last), bytes);
            std::memcpy(destination + i, last, std::size_t(length - i));
        }
    }
}

#else

void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    resampleRowScalar(axis, bytesPerPixel, source, destination);
}

void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    combineRowsScalar(axis, row, rows, length, destination);
}

#endif
