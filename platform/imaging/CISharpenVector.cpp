// The luminance sharpening's vector path. The taps of a blur sixteen samples at a time: four vectors of sums kept
// in registers while the kernel's rows go by, each tap's products added in the reference's order. Offscreen rows
// four pixels to a 16-byte word, taken apart into channels by shifts and put together the same way. The float
// operations are the scalar path's in its order, so the results are its bits.
#include "platform/imaging/ImagingInternal.h"

#include <cstdint>
#include <cstring>

namespace imaging {

void WeightedSumVector(const float* const* rows, const float* weights, int taps, int count, float* out) {
    typedef float Lanes __attribute__((vector_size(16)));
    constexpr int kWidth = 4;
    auto load = [](const float* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    int x = 0;
    for (; x + 4 * kWidth <= count; x += 4 * kWidth) {
        Lanes s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (int k = 0; k < taps; ++k) {
            const Lanes w = {weights[k], weights[k], weights[k], weights[k]};
            const float* in = rows[k] + x;
            s0 += w * load(in);
            s1 += w * load(in + kWidth);
            s2 += w * load(in + 2 * kWidth);
            s3 += w * load(in + 3 * kWidth);
        }
        std::memcpy(out + x, &s0, sizeof s0);
        std::memcpy(out + x + kWidth, &s1, sizeof s1);
        std::memcpy(out + x + 2 * kWidth, &s2, sizeof s2);
        std::memcpy(out + x + 3 * kWidth, &s3, sizeof s3);
    }
    for (; x + kWidth <= count; x += kWidth) {
        Lanes s = {};
        for (int k = 0; k < taps; ++k) {
            const Lanes w = {weights[k], weights[k], weights[k], weights[k]};
            s += w * load(rows[k] + x);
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

namespace {

typedef float SharpenLanes __attribute__((vector_size(16)));
typedef std::int32_t SharpenInts __attribute__((vector_size(16)));
typedef std::uint32_t SharpenWords __attribute__((vector_size(16)));

constexpr int kShiftA = kPixelWordLittleEndian ? 0 : 24, kShiftR = kPixelWordLittleEndian ? 8 : 16;
constexpr int kShiftG = kPixelWordLittleEndian ? 16 : 8, kShiftB = kPixelWordLittleEndian ? 24 : 0;

inline SharpenLanes SharpenSplat(float v) {
    return SharpenLanes{v, v, v, v};
}
inline SharpenLanes SharpenChannel(SharpenWords w, int shift) {
    const SharpenWords mask = {0xFF, 0xFF, 0xFF, 0xFF};
    return __builtin_convertvector((w >> shift) & mask, SharpenLanes);
}
// ToByte on four lanes, as a word's channel at `shift`.
inline SharpenWords SharpenByte(SharpenLanes v, int shift) {
    const SharpenLanes zero = SharpenSplat(0.0f), top = SharpenSplat(255.0f), half = SharpenSplat(0.5f);
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    return __builtin_convertvector(__builtin_convertvector(v + half, SharpenInts), SharpenWords) << shift;
}

} // namespace

void LumaRowVector(const PixelBuffer& b, int y, float* luma) {
    if (!IsARGBWords(b)) {
        LumaRowScalar(b, y, luma);
        return;
    }
    const UInt8* row = b.alpha + y * b.rowBytes;
    const SharpenLanes kr = SharpenSplat(0.2125f), kg = SharpenSplat(0.7154f), kb = SharpenSplat(0.0721f);
    int x = 0;
    for (; x + 4 <= b.width; x += 4) {
        SharpenWords w;
        std::memcpy(&w, row + 4 * x, sizeof w);
        const SharpenLanes l =
            (kr * SharpenChannel(w, kShiftR) + kg * SharpenChannel(w, kShiftG)) + kb * SharpenChannel(w, kShiftB);
        std::memcpy(luma + x, &l, sizeof l);
    }
    if (x < b.width) {
        PixelBuffer rest = b;
        rest.alpha += 4 * x;
        rest.red += 4 * x;
        rest.green += 4 * x;
        rest.blue += 4 * x;
        rest.width = b.width - x;
        LumaRowScalar(rest, y, luma + x);
    }
}

void SharpenRowVector(const PixelBuffer& b, int y, const float* luma, const float* blurred, float sharpness) {
    if (!IsARGBWords(b)) {
        SharpenRowScalar(b, y, luma, blurred, sharpness);
        return;
    }
    UInt8* row = b.alpha + y * b.rowBytes;
    const SharpenLanes k = SharpenSplat(sharpness);
    const SharpenWords alphaMask = SharpenWords{0xFF, 0xFF, 0xFF, 0xFF} << kShiftA;
    int x = 0;
    for (; x + 4 <= b.width; x += 4) {
        SharpenWords w;
        SharpenLanes l, s;
        std::memcpy(&w, row + 4 * x, sizeof w);
        std::memcpy(&l, luma + x, sizeof l);
        std::memcpy(&s, blurred + x, sizeof s);
        const SharpenLanes detail = k * (l - s);
        w = (w & alphaMask) | SharpenByte(SharpenChannel(w, kShiftR) + detail, kShiftR) |
            SharpenByte(SharpenChannel(w, kShiftG) + detail, kShiftG) |
            SharpenByte(SharpenChannel(w, kShiftB) + detail, kShiftB);
        std::memcpy(row + 4 * x, &w, sizeof w);
    }
    if (x < b.width) {
        PixelBuffer rest = b;
        rest.alpha += 4 * x;
        rest.red += 4 * x;
        rest.green += 4 * x;
        rest.blue += 4 * x;
        rest.width = b.width - x;
        SharpenRowScalar(rest, y, luma + x, blurred + x, sharpness);
    }
}

} // namespace imaging
