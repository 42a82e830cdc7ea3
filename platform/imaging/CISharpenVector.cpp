// The luminance sharpening's vector path, eight lanes to a vector. The taps of a blur 32 samples at a time: four
// vectors of sums kept in registers while the kernel's rows go by, each tap's products added in the reference's
// order. Offscreen rows eight pixels to a 32-byte load, taken apart into channels by shifts of their 32-bit words
// and put together the same way. The float operations are the scalar path's in its order, so the results are its
// bits. Each function is built twice, for processors with 256-bit vectors and for the rest (two 128-bit halves),
// the loader choosing; the bodies call no helper, so that no vector crosses a call.
#include "platform/imaging/ImagingInternal.h"

#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

typedef float SharpenLanes __attribute__((vector_size(32)));
typedef std::int32_t SharpenInts __attribute__((vector_size(32)));
typedef std::uint32_t SharpenWords __attribute__((vector_size(32)));
constexpr int kLanes = 8;

constexpr int kShiftA = kPixelWordLittleEndian ? 0 : 24, kShiftR = kPixelWordLittleEndian ? 8 : 16;
constexpr int kShiftG = kPixelWordLittleEndian ? 16 : 8, kShiftB = kPixelWordLittleEndian ? 24 : 0;
constexpr int kShifts[3] = {kShiftR, kShiftG, kShiftB};

// The buffer from pixel x of its rows on, `width` less x pixels wide.
PixelBuffer From(const PixelBuffer& b, int x) {
    PixelBuffer rest = b;
    for (UInt8** channel : {&rest.alpha, &rest.red, &rest.green, &rest.blue})
        *channel += std::ptrdiff_t(4) * x;
    rest.width = b.width - x;
    return rest;
}

} // namespace

__attribute__((target_clones("avx2", "default"))) void WeightedSumVector(const float* const* rows, const float* weights,
                                                                         int taps, int count, float* out) {
    int x = 0;
    for (; x + 4 * kLanes <= count; x += 4 * kLanes) {
        SharpenLanes s0 = {}, s1 = {}, s2 = {}, s3 = {}; // named, so that they stay in registers
        for (int k = 0; k < taps; ++k) {
            SharpenLanes w, in0, in1, in2, in3;
            for (int i = 0; i < kLanes; ++i)
                w[i] = weights[k];
            const float* in = rows[k] + x;
            std::memcpy(&in0, in, sizeof in0);
            std::memcpy(&in1, in + kLanes, sizeof in1);
            std::memcpy(&in2, in + 2 * kLanes, sizeof in2);
            std::memcpy(&in3, in + 3 * kLanes, sizeof in3);
            s0 += w * in0;
            s1 += w * in1;
            s2 += w * in2;
            s3 += w * in3;
        }
        std::memcpy(out + x, &s0, sizeof s0);
        std::memcpy(out + x + kLanes, &s1, sizeof s1);
        std::memcpy(out + x + 2 * kLanes, &s2, sizeof s2);
        std::memcpy(out + x + 3 * kLanes, &s3, sizeof s3);
    }
    for (; x + kLanes <= count; x += kLanes) {
        SharpenLanes s = {};
        for (int k = 0; k < taps; ++k) {
            SharpenLanes w, in;
            for (int i = 0; i < kLanes; ++i)
                w[i] = weights[k];
            std::memcpy(&in, rows[k] + x, sizeof in);
            s += w * in;
        }
        std::memcpy(out + x, &s, sizeof s);
    }
    for (; x < count; ++x) {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        out[x] = sum;
    }
}

__attribute__((target_clones("avx2", "default"))) void LumaRowVector(const PixelBuffer& b, int y, float* luma) {
    if (!IsARGBWords(b)) {
        LumaRowScalar(b, y, luma);
        return;
    }
    const UInt8* row = b.alpha + y * b.rowBytes;
    SharpenLanes kr, kg, kb;
    SharpenWords mask;
    for (int i = 0; i < kLanes; ++i) {
        kr[i] = 0.2125f;
        kg[i] = 0.7154f;
        kb[i] = 0.0721f;
        mask[i] = 0xFF;
    }
    int x = 0;
    for (; x + kLanes <= b.width; x += kLanes) {
        SharpenWords w;
        std::memcpy(&w, row + 4 * x, sizeof w);
        const SharpenLanes r = __builtin_convertvector((w >> kShiftR) & mask, SharpenLanes);
        const SharpenLanes g = __builtin_convertvector((w >> kShiftG) & mask, SharpenLanes);
        const SharpenLanes bl = __builtin_convertvector((w >> kShiftB) & mask, SharpenLanes);
        const SharpenLanes l = (kr * r + kg * g) + kb * bl;
        std::memcpy(luma + x, &l, sizeof l);
    }
    if (x < b.width)
        LumaRowScalar(From(b, x), y, luma + x);
}

__attribute__((target_clones("avx2", "default"))) void SharpenRowVector(const PixelBuffer& b, int y, const float* luma,
                                                                        const float* blurred, float sharpness) {
    if (!IsARGBWords(b)) {
        SharpenRowScalar(b, y, luma, blurred, sharpness);
        return;
    }
    UInt8* row = b.alpha + y * b.rowBytes;
    SharpenLanes k, zero, top, half;
    SharpenWords mask;
    for (int i = 0; i < kLanes; ++i) {
        k[i] = sharpness;
        zero[i] = 0.0f;
        top[i] = 255.0f;
        half[i] = 0.5f;
        mask[i] = 0xFF;
    }
    int x = 0;
    for (; x + kLanes <= b.width; x += kLanes) {
        SharpenWords w;
        SharpenLanes l, s;
        std::memcpy(&w, row + 4 * x, sizeof w);
        std::memcpy(&l, luma + x, sizeof l);
        std::memcpy(&s, blurred + x, sizeof s);
        const SharpenLanes detail = k * (l - s);
        SharpenWords out = w & (mask << kShiftA);
        for (int shift : kShifts) {
            SharpenLanes o = __builtin_convertvector((w >> shift) & mask, SharpenLanes) + detail;
            o = o > zero ? o : zero;
            o = o < top ? o : top;
            out |= __builtin_convertvector(__builtin_convertvector(o + half, SharpenInts), SharpenWords) << shift;
        }
        std::memcpy(row + 4 * x, &out, sizeof out);
    }
    if (x < b.width)
        SharpenRowScalar(From(b, x), y, luma + x, blurred + x, sharpness);
}

} // namespace imaging
