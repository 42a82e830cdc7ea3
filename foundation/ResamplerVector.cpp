// The resampler's rows with SSE2 (every x86-64 processor has it): the same integer sums as the scalar rows, several
// samples at a time. Across a row, four source pixels are widened to 16 bits and their channels paired so that one
// multiply-add takes two taps of all four channels; down the window, two rows are interleaved byte by byte so that
// one multiply-add takes two rows' taps of four bytes. Sums are 32-bit as in the scalar rows, so the results are
// the same bits; the division of the average kinds is an exact multiply by a reciprocal. Where the processor has
// AVX2 (asked once at run time; the build targets plain x86-64), the same sums run twice as wide: across a row one
// load widens four pixels and one shuffle pairs their channels for a single multiply-add of four taps, and down the
// window 32 bytes are taken at a time. Elsewhere the scalar rows serve.
#include "foundation/Resampler.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>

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

void resampleRowSSE2(const tResampleAxis& axis, const UInt8* source, UInt8* destination) {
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

// From byte `start` of the row to its end.
void combineRowsSSE2(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 start, SInt32 length,
                     UInt8* destination) {
    const Finish finish(axis);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(axis.bias);
    const SInt16* weights = axis.weights.get() + std::size_t(row) * axis.taps;
    const SInt32 taps = axis.taps;
    for (SInt32 i = start; i < length; i += 16) {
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

__attribute__((target("avx2"))) inline __m256i divideWide(__m256i n, __m256i multiplier, __m128i shift) {
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(n, multiplier), shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), multiplier), shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// The AVX2 rows. Across a row: the four pixels of taps k … k + 3 widened to 16-bit channels, the first two in the
// low half and the last two in the high half, each half's channels paired (c of pixel k, c of pixel k + 1) by one
// shuffle; the four weights broadcast and paired the same way, so one multiply-add gives the channel sums of two
// taps in each half. Four output pixels are summed side by side (their sums do not wait on each other) and
// finished together: the halves added, the bias, the division or shift, and one pack of the four.
struct WideRow {
    const tResampleAxis& axis;
    const UInt8* source;
    __m256i pairChannels;
    __m256i pairWeights;

    __attribute__((target("avx2"))) WideRow(const tResampleAxis& a, const UInt8* s) : axis(a), source(s) {
        pairChannels = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11,
                                        4, 5, 12, 13, 6, 7, 14, 15);
        pairWeights = _mm256_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6,
                                       7, 4, 5, 6, 7);
    }

    // The taps' sum of output pixel o, its halves not yet added.
    __attribute__((target("avx2"))) __m256i sum(SInt32 o) const {
        const SInt32 taps = axis.vectorTaps;
        const UInt8* in = source + std::ptrdiff_t(axis.vectorFirst[o]) * 4;
        const SInt16* w = axis.vectorWeights.get() + std::size_t(o) * taps;
        __m256i total = _mm256_setzero_si256();
        for (SInt32 k = 0; k < taps; k += 4) {
            const __m256i pixels = _mm256_shuffle_epi8(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * k))), pairChannels);
            long long four;
            std::memcpy(&four, w + k, sizeof four);
            const __m256i weights = _mm256_shuffle_epi8(_mm256_set1_epi64x(four), pairWeights);
            total = _mm256_add_epi32(total, _mm256_madd_epi16(pixels, weights));
        }
        return total;
    }
};

// Two pixels' sums with their halves added, one pixel a half, biased and finished.
struct WideFinish {
    bool divides;
    __m256i multiplier;
    __m128i shift;
    __m256i bias;

    __attribute__((target("avx2"))) explicit WideFinish(const tResampleAxis& axis) : divides(axis.divisor != 0) {
        const Reciprocal r = reciprocalOf(divides ? axis.divisor : 1);
        multiplier = _mm256_set1_epi32(int(r.multiplier));
        shift = _mm_cvtsi32_si128(r.shift);
        bias = _mm256_set1_epi32(axis.bias);
    }
    __attribute__((target("avx2"))) __m256i operator()(__m256i n) const {
        return divides ? divideWide(n, multiplier, shift) : _mm256_srai_epi32(n, kWeightShift);
    }
    __attribute__((target("avx2"))) __m256i two(__m256i a, __m256i b) const {
        return (*this)(_mm256_add_epi32(
            bias, _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31))));
    }
};

__attribute__((target("avx2"))) void resampleRowAVX2(const tResampleAxis& axis, const UInt8* source,
                                                     UInt8* destination) {
    const WideFinish finish(axis);
    const WideRow row(axis, source);
    SInt32 o = 0;
    for (; o + 4 <= axis.to; o += 4) {
        const __m256i first = finish.two(row.sum(o), row.sum(o + 1));
        const __m256i second = finish.two(row.sum(o + 2), row.sum(o + 3));
        const __m128i words0 = _mm_packs_epi32(_mm256_castsi256_si128(first), _mm256_extracti128_si256(first, 1));
        const __m128i words1 = _mm_packs_epi32(_mm256_castsi256_si128(second), _mm256_extracti128_si256(second, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + std::ptrdiff_t(o) * 4),
                         _mm_packus_epi16(words0, words1));
    }
    for (; o < axis.to; ++o) {
        const __m256i one = finish.two(row.sum(o), _mm256_setzero_si256());
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(one), _mm_setzero_si128());
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, _mm_setzero_si128()));
        std::memcpy(destination + std::ptrdiff_t(o) * 4, &bytes, 4);
    }
}

// Down the window, 32 bytes at a time as the SSE2 rows take 16 (each 16-byte half unpacked and packed again within
// itself, so the bytes come back in their order); the last part shorter than 32 bytes goes to the SSE2 rows.
__attribute__((target("avx2"))) void combineRowsAVX2(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows,
                                                     SInt32 length, UInt8* destination) {
    const WideFinish finish(axis);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bias = finish.bias;
    const SInt16* weights = axis.weights.get() + std::size_t(row) * axis.taps;
    const SInt32 taps = axis.taps;
    SInt32 i = 0;
    for (; i + 32 <= length; i += 32) {
        __m256i sum0 = bias, sum1 = bias, sum2 = bias, sum3 = bias;
        for (SInt32 k = 0; k < taps; k += 2) {
            // An odd last tap is paired with itself at weight 0.
            const bool pair = k + 1 < taps;
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[pair ? k + 1 : k] + i));
            const SInt16 w2[2] = {weights[k], pair ? weights[k + 1] : SInt16(0)};
            SInt32 both;
            std::memcpy(&both, w2, sizeof both);
            const __m256i w = _mm256_set1_epi32(both);
            const __m256i low = _mm256_unpacklo_epi8(a, b);
            const __m256i high = _mm256_unpackhi_epi8(a, b);
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
            sum1 = _mm256_add_epi32(sum1, _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
            sum2 = _mm256_add_epi32(sum2, _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
            sum3 = _mm256_add_epi32(sum3, _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
        }
        const __m256i words0 = _mm256_packs_epi32(finish(sum0), finish(sum1));
        const __m256i words1 = _mm256_packs_epi32(finish(sum2), finish(sum3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_packus_epi16(words0, words1));
    }
    if (i < length)
        combineRowsSSE2(axis, row, rows, i, length, destination);
}

std::atomic<bool> gWideVectors{__builtin_cpu_supports("avx2") != 0};

} // namespace

void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    if (bytesPerPixel != 4 || axis.vectorTaps == 0)
        resampleRowScalar(axis, bytesPerPixel, source, destination);
    else if (gWideVectors.load(std::memory_order_relaxed))
        resampleRowAVX2(axis, source, destination);
    else
        resampleRowSSE2(axis, source, destination);
}

void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    if (axis.copies)
        std::memcpy(destination, rows[0], std::size_t(length));
    else if (gWideVectors.load(std::memory_order_relaxed))
        combineRowsAVX2(axis, row, rows, length, destination);
    else
        combineRowsSSE2(axis, row, rows, 0, length, destination);
}

bool setResamplerWideVectors(bool on) {
    const bool available = __builtin_cpu_supports("avx2") != 0;
    gWideVectors.store(on && available);
    return on && available;
}

#else

bool setResamplerWideVectors(bool) {
    return false;
}

void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    resampleRowScalar(axis, bytesPerPixel, source, destination);
}

void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    combineRowsScalar(axis, row, rows, length, destination);
}

#endif
