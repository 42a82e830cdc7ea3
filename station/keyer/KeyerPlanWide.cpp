// The key eight pixels at a time in 32-byte vectors, where the processor has AVX2: the lane pass of KeyerPlanLanes.h
// with loads, stores and gathers of that width. Everything here is compiled for AVX2 (the pragma below, after the
// headers of other code, so that no function shared with the rest of the program gets that target) and runs only
// after the processor has said it has it. Compiled alone: the pragma must not reach a neighbour's code.
#include "station/keyer/KeyerPlan.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NELV_KEYER_WIDE 1
#endif

#if NELV_KEYER_WIDE
#pragma GCC push_options
#pragma GCC target("avx2")
#include "station/keyer/KeyerPlanLanes.h"

namespace {

typedef float v8f __attribute__((vector_size(32), __may_alias__));
typedef int v8i __attribute__((vector_size(32), __may_alias__));

struct EightLanes {
    using F = v8f;
    using I = v8i;
    static constexpr int kLanes = 8;
    static constexpr int kAllLanes = 0xFF;

    static void load(const pixeli* p, v8i out[4]) {
        __m128i redGreen0, blueAlpha0, redGreen1, blueAlpha1;
        keyerChannelsOfFour(p, redGreen0, blueAlpha0);
        keyerChannelsOfFour(p + 4, redGreen1, blueAlpha1);
        out[0] = v8i(_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(redGreen0, redGreen1)));
        out[1] = v8i(_mm256_cvtepu16_epi32(_mm_unpackhi_epi64(redGreen0, redGreen1)));
        out[2] = v8i(_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(blueAlpha0, blueAlpha1)));
        out[3] = v8i(_mm256_cvtepu16_epi32(_mm_unpackhi_epi64(blueAlpha0, blueAlpha1)));
    }

    // Eight pixels from lanes of channels 0 to 65535, as pixels 0 to 3 and 4 to 7.
    static void pack(const v8i channels[4], __m256i& first, __m256i& second) {
        // The unsigned saturating pack keeps every value from 0 to 65535; it packs within each 128-bit half.
        const __m256i redGreen =
            _mm256_packus_epi32(__m256i(channels[0]), __m256i(channels[1])); // r0-3 g0-3 | r4-7 g4-7
        const __m256i blueAlpha = _mm256_packus_epi32(__m256i(channels[2]), __m256i(channels[3]));
        const __m256i redBlue = _mm256_unpacklo_epi16(redGreen, blueAlpha);    // r0 b0 … r3 b3 | r4 b4 … r7 b7
        const __m256i greenAlpha = _mm256_unpackhi_epi16(redGreen, blueAlpha); // g0 a0 … g3 a3 | g4 a4 … g7 a7
        const __m256i pixels01 = _mm256_unpacklo_epi16(redBlue, greenAlpha);   // pixels 0, 1 | 4, 5
        const __m256i pixels23 = _mm256_unpackhi_epi16(redBlue, greenAlpha);   // pixels 2, 3 | 6, 7
        first = _mm256_permute2x128_si256(pixels01, pixels23, 0x20);
        second = _mm256_permute2x128_si256(pixels01, pixels23, 0x31);
    }

    static void store(const v8i channels[4], pixeli* p) {
        __m256i first, second;
        pack(channels, first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 4), second);
    }

    static void storeColour(const v8i channels[3], pixeli* p) {
        const v8i withoutAlpha[4] = {channels[0], channels[1], channels[2], v8i{}};
        __m256i first, second;
        pack(withoutAlpha, first, second);
        const __m256i alphas = _mm256_set1_epi64x(SInt64(0xFFFF000000000000ull));
        auto* at = reinterpret_cast<__m256i*>(p);
        first = _mm256_or_si256(first, _mm256_and_si256(_mm256_loadu_si256(at), alphas));
        second = _mm256_or_si256(second, _mm256_and_si256(_mm256_loadu_si256(at + 1), alphas));
        _mm256_storeu_si256(at, first);
        _mm256_storeu_si256(at + 1, second);
    }

    static void storeBytes(v8i values, UInt8* p) {
        const __m128i words =
            _mm_packus_epi32(_mm256_castsi256_si128(__m256i(values)), _mm256_extracti128_si256(__m256i(values), 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
    }

    static int bits(v8i mask) { return _mm256_movemask_ps(__m256(mask)); }

    // Row `row` of lanes j and j + 4 side by side in one vector, then four-by-four transposes within each half:
    // out[k] = {row[k] of lane 0, …, row[k] of lane 7}.
    static void columns(const KeyerLaneTriangle* const tri[8], int row, v8f out[4]) {
        const auto pair = [&](int j) {
            return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(tri[j]->rows[row])),
                                        _mm_load_ps(tri[j + 4]->rows[row]), 1);
        };
        const __m256 r0 = pair(0), r1 = pair(1), r2 = pair(2), r3 = pair(3);
        const __m256 ab0 = _mm256_unpacklo_ps(r0, r1); // a0 b0 a1 b1
        const __m256 ab1 = _mm256_unpackhi_ps(r0, r1); // a2 b2 a3 b3
        const __m256 cd0 = _mm256_unpacklo_ps(r2, r3);
        const __m256 cd1 = _mm256_unpackhi_ps(r2, r3);
        out[0] = v8f(_mm256_shuffle_ps(ab0, cd0, 0x44));
        out[1] = v8f(_mm256_shuffle_ps(ab0, cd0, 0xEE));
        out[2] = v8f(_mm256_shuffle_ps(ab1, cd1, 0x44));
        out[3] = v8f(_mm256_shuffle_ps(ab1, cd1, 0xEE));
    }
};

} // namespace

long runKeyerLanesWide(const KeyerPlan& plan, const pixeli* pixels, const KeyerLaneInputs& in, pixeli* out,
                       long count) {
    return KeyerLanes<EightLanes>::run(plan, pixels, in, out, count);
}

long compositeLanesWide(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long count) {
    return compositeLanes<EightLanes>(keyed, background, composite, matte, count);
}

long compositeLanesIntoViewWide(const pixeli* keyed, const pixeli* background, UInt8* view, long count) {
    return compositeLanesIntoView<EightLanes>(keyed, background, view, count);
}

#pragma GCC pop_options

bool keyerWideLanesAvailable() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#else
#include "station/keyer/KeyerPlanLanes.h"

long runKeyerLanesWide(const KeyerPlan&, const pixeli*, const KeyerLaneInputs&, pixeli*, long) {
    return 0;
}

long compositeLanesWide(const pixeli*, const pixeli*, pixeli*, pixeli*, long) {
    return 0;
}

long compositeLanesIntoViewWide(const pixeli*, const pixeli*, UInt8*, long) {
    return 0;
}

bool keyerWideLanesAvailable() {
    return false;
}
#endif
