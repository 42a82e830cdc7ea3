// The sharpening filters on a Gaussian blur: separable, a pass down the columns and one along the rows, with the
// edge samples repeated beyond the picture. From a deviation of 3 pixels on, three box blurs each way take the
// Gaussian's place, so that a print page's wide unsharp mask costs the same as a narrow one. The unsharp mask of
// byte samples sums its boxes in integers (exact, the rows scaled down once by a power of two so that the sums
// down the columns fit 31 bits), with the passes down the columns and the final step written on vectors; the
// luminance sharpening and very wide blurs sum floats.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {
namespace {

constexpr float kLumaR = 0.2125f, kLumaG = 0.7154f, kLumaB = 0.0721f;

// The weights of a Gaussian of standard deviation sigma, cut at three deviations and summing to 1; a sigma
// below a tenth of a pixel blurs nothing.
std::vector<float> GaussianWeights(float sigma) {
    if (!(sigma >= 0.1f))
        return {1.0f};
    const int half = int(std::ceil(3.0 * std::min(sigma, 1000.0f)));
    std::vector<double> w(std::size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += w[std::size_t(i + half)] = std::exp(-double(i) * i / (2.0 * double(sigma) * sigma));
    std::vector<float> weights(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        weights[i] = float(w[i] / sum);
    return weights;
}

// Blurs the plane (width × height floats) in place.
void BlurPlane(std::vector<float>& plane, int width, int height, const std::vector<float>& weights) {
    const int half = int(weights.size() / 2);
    if (half == 0)
        return;
    std::vector<float> columns(plane.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        float* __restrict out = columns.data() + std::ptrdiff_t(y) * width;
        for (int k = -half; k <= half; ++k) {
            const int from = std::clamp(y + k, 0, height - 1);
            const float* __restrict in = plane.data() + std::ptrdiff_t(from) * width;
            const float w = weights[std::size_t(k + half)];
            for (int x = 0; x < width; ++x)
                out[x] += w * in[x];
        }
    }
    std::vector<float> padded(std::size_t(width + 2 * half));
    for (int y = 0; y < height; ++y) {
        const float* row = columns.data() + std::ptrdiff_t(y) * width;
        for (int i = 0; i < half; ++i) {
            padded[std::size_t(i)] = row[0];
            padded[std::size_t(half + width + i)] = row[width - 1];
        }
        std::copy(row, row + width, padded.begin() + half);
        float* __restrict out = plane.data() + std::ptrdiff_t(y) * width;
        std::fill(out, out + width, 0.0f);
        for (int k = 0; k < 2 * half + 1; ++k) {
            const float* __restrict in = padded.data() + k;
            const float w = weights[std::size_t(k)];
            for (int x = 0; x < width; ++x)
                out[x] += w * in[x];
        }
    }
}

// The widths of three box blurs whose sequence has about the variance of a Gaussian of deviation sigma (odd
// widths, the first `narrow` of them two narrower than the rest).
struct BoxPlan {
    int radius[3];
};
BoxPlan BoxesFor(float sigma) {
    const double s = std::min(double(sigma), 1000.0);
    int narrow = int(std::floor(std::sqrt(12.0 * s * s / 3.0 + 1.0)));
    if (narrow % 2 == 0)
        --narrow;
    const double m = std::round((12.0 * s * s - 3.0 * narrow * narrow - 12.0 * narrow - 9.0) / (-4.0 * narrow - 4.0));
    BoxPlan plan{};
    for (int i = 0; i < 3; ++i)
        plan.radius[i] = ((i < m ? narrow : narrow + 2) - 1) / 2;
    return plan;
}

// The three box blurs along one row, padded once per blur with its edge pixels; C channels lie interleaved in the
// row and are summed side by side.
template <int C> void BoxRow(float* row, int width, const BoxPlan& plan, std::vector<float>& padded) {
    const int most = std::max({plan.radius[0], plan.radius[1], plan.radius[2]});
    padded.resize(std::size_t(width + 2 * most + 1) * C);
    for (int r : plan.radius) {
        for (int i = 0; i < most; ++i)
            for (int c = 0; c < C; ++c) {
                padded[std::size_t(i * C + c)] = row[c];
                padded[std::size_t((most + width + i) * C + c)] = row[(width - 1) * C + c];
            }
        std::copy(row, row + std::ptrdiff_t(width) * C, padded.begin() + std::ptrdiff_t(most) * C);
        const float inverse = 1.0f / float(2 * r + 1);
        float sum[C] = {};
        for (int k = -r; k <= r; ++k)
            for (int c = 0; c < C; ++c)
                sum[c] += padded[std::size_t((most + k) * C + c)];
        const float* add = padded.data() + std::ptrdiff_t(most + r + 1) * C;
        const float* drop = padded.data() + std::ptrdiff_t(most - r) * C;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < C; ++c) {
                const std::ptrdiff_t i = std::ptrdiff_t(x) * C + c;
                row[i] = sum[c] * inverse;
                sum[c] += add[i] - drop[i];
            }
    }
}

// The rows of one stage of the blur, made in order and kept in a ring of the rows its reader still needs. A stage
// makes rows beyond the picture (first to last), as far as the blurs after it reach, so that the boxes together
// blur the picture with its edges repeated, as one Gaussian does.
template <typename T> class RowStageOf {
public:
    using Make = std::function<void(int y, bool first, T* row)>;
    RowStageOf(int columns, int first, int last, int keep, Make make)
        : fColumns(columns), fFirst(first), fLast(last), fKeep(keep), fRows(std::size_t(keep) * std::size_t(columns)),
          fMake(std::move(make)), fNext(first) {}

    // Row y (held to the stage's rows); rows are asked for in nearly rising order.
    const T* Get(int y) {
        y = std::clamp(y, fFirst, fLast);
        while (fNext <= y) {
            fMake(fNext, fNext == fFirst, Slot(fNext));
            ++fNext;
        }
        return Slot(y);
    }

private:
    T* Slot(int y) { return fRows.data() + std::ptrdiff_t((y - fFirst) % fKeep) * fColumns; }

    int fColumns, fFirst, fLast, fKeep;
    std::vector<T> fRows;
    Make fMake;
    int fNext;
};
using RowStage = RowStageOf<float>;

// Wide blurs: three box blurs each way, whose cost does not grow with the radius; within a level or two of the
// Gaussian on photographs (the boxes' sum has its variance and nearly its shape). The picture streams through:
// `load` gives row y's samples (C channels interleaved), `done` takes row y blurred, in order, after which that row
// of the picture is never loaded again. The working memory is a few rows per blur.
template <int C>
void StreamBoxBlur(int width, int height, float sigma, const std::function<void(int, float*)>& load,
                   const std::function<void(int, const float*)>& done) {
    const BoxPlan plan = BoxesFor(sigma);
    const int reach = plan.radius[0] + plan.radius[1] + plan.radius[2];
    const int columns = width * C;
    // Along the rows: the row with its edge pixels repeated `reach` times each side, blurred three times.
    std::vector<float> extended(std::size_t(width + 2 * reach) * C), padded;
    RowStage across(columns, 0, height - 1, 2 * plan.radius[0] + 3, [&](int y, bool, float* row) {
        load(y, row);
        for (int i = 0; i < reach; ++i)
            for (int c = 0; c < C; ++c) {
                extended[std::size_t(i * C + c)] = row[c];
                extended[std::size_t((reach + width + i) * C + c)] = row[(width - 1) * C + c];
            }
        std::copy(row, row + columns, extended.begin() + std::ptrdiff_t(reach) * C);
        BoxRow<C>(extended.data(), width + 2 * reach, plan, padded);
        std::copy(extended.begin() + std::ptrdiff_t(reach) * C, extended.begin() + std::ptrdiff_t(reach) * C + columns,
                  row);
    });
    // Down the columns: a running sum of whole rows over the stage before.
    auto down = [columns](RowStage& in, int r, std::vector<float>& sum) {
        return [&in, r, &sum, columns](int y, bool first, float* __restrict row) {
            const float inverse = 1.0f / float(2 * r + 1);
            float* __restrict s = sum.data();
            if (first) {
                std::fill(sum.begin(), sum.end(), 0.0f);
                for (int k = -r; k <= r; ++k) {
                    const float* __restrict src = in.Get(y + k);
                    for (int x = 0; x < columns; ++x)
                        s[x] += src[x];
                }
            } else {
                const float* __restrict add = in.Get(y + r);
                const float* __restrict drop = in.Get(y - r - 1);
                for (int x = 0; x < columns; ++x)
                    s[x] += add[x] - drop[x];
            }
            for (int x = 0; x < columns; ++x)
                row[x] = s[x] * inverse;
        };
    };
    const std::size_t count = static_cast<std::size_t>(columns);
    std::vector<float> sum0(count), sum1(count), sum2(count);
    const int r1 = plan.radius[1], r2 = plan.radius[2];
    RowStage first(columns, -(r1 + r2), height - 1 + r1 + r2, 2 * r1 + 3, down(across, plan.radius[0], sum0));
    RowStage second(columns, -r2, height - 1 + r2, 2 * r2 + 3, down(first, r1, sum1));
    RowStage third(columns, 0, height - 1, 2, down(second, r2, sum2));
    for (int y = 0; y < height; ++y)
        done(y, third.Get(y));
}

typedef std::uint32_t v4u __attribute__((vector_size(16)));

inline v4u LoadU(const std::uint32_t* p) {
    v4u v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreU(std::uint32_t* p, v4u v) {
    std::memcpy(p, &v, sizeof v);
}

// The exact form of the three boxes over byte samples: the sums along a row (at most 255 times the product of
// the widths) are divided by 2^shift, rounded, so that the sums of those down the columns stay below 2^31; the
// blurred sample is the last sum times `scale`. Not possible (`fits` false) for boxes so wide that a row's sums
// do not fit 31 bits.
struct ExactBoxes {
    BoxPlan plan{};
    bool fits = false;
    int shift = 0;
    float scale = 0;
};
ExactBoxes ExactBoxesFor(float sigma) {
    ExactBoxes e;
    e.plan = BoxesFor(sigma);
    std::uint64_t product = 1;
    for (int r : e.plan.radius)
        product *= std::uint64_t(2 * r + 1);
    constexpr std::uint64_t kMost = 0x7FFFFFFF;
    if (255 * product + product > kMost)
        return e;
    auto scaled = [&](int shift) {
        return shift == 0 ? 255 * product : (255 * product + (1u << (shift - 1))) >> shift;
    };
    while (scaled(e.shift) * product > kMost)
        ++e.shift;
    e.fits = true;
    e.scale = float(double(std::uint64_t(1) << e.shift) / (double(product) * double(product)));
    return e;
}

// Sums of 2r + 1 pixels along a row: out[j] = in[j] + … + in[j + 2r] for `count` pixels, C channels interleaved.
// Each sum is the one before with a pixel added and one taken away; three channels are summed side by side in a
// vector's first three lanes, so `in` holds one sample more than the pixels it is read for.
template <int C> void RowBoxSums(const std::uint32_t* __restrict in, int count, int r, std::uint32_t* __restrict out);

template <> void RowBoxSums<1>(const std::uint32_t* __restrict in, int count, int r, std::uint32_t* __restrict out) {
    std::uint32_t sum = 0;
    for (int k = 0; k <= 2 * r; ++k)
        sum += in[k];
    const std::uint32_t* add = in + 2 * r + 1;
    for (int j = 0; j + 1 < count; ++j) {
        out[j] = sum;
        sum += add[j] - in[j];
    }
    out[count - 1] = sum;
}

template <> void RowBoxSums<3>(const std::uint32_t* __restrict in, int count, int r, std::uint32_t* __restrict out) {
    v4u sum = {};
    for (int k = 0; k <= 2 * r; ++k)
        sum += LoadU(in + 3 * k);
    const std::uint32_t* add = in + 3 * (2 * r + 1);
    const std::ptrdiff_t last = std::ptrdiff_t(count - 1) * 3;
    // The fourth lane lands on the next pixel's first sample, which the next store writes again.
    for (std::ptrdiff_t i = 0; i < last; i += 3) {
        StoreU(out + i, sum);
        sum += LoadU(add + i) - LoadU(in + i);
    }
    for (int c = 0; c < 3; ++c)
        out[last + c] = sum[c];
}

// The three box blurs of byte samples in integers, streamed as StreamBoxBlur streams them: `load` puts row y's
// samples (C channels interleaved) into the byte row it is given, `done` takes row y's last sums in order (the
// blurred sample is a sum times e.scale).
template <int C>
void StreamExactBoxBlur(int width, int height, const ExactBoxes& e, const std::function<void(int, UInt8*)>& load,
                        const std::function<void(int, const std::uint32_t*)>& done) {
    const BoxPlan& plan = e.plan;
    const int r0 = plan.radius[0], r1 = plan.radius[1], r2 = plan.radius[2];
    const int reach = r0 + r1 + r2;
    const int columns = width * C;
    // Along the rows: the row with its edge pixels repeated `reach` times each side, each box shortening it.
    std::vector<UInt8> bytes(std::size_t(width) * C);
    std::vector<std::uint32_t> extended(std::size_t(width + 2 * reach) * C + 1);
    std::vector<std::uint32_t> once(std::size_t(width + 2 * (r1 + r2)) * C + 1);
    std::vector<std::uint32_t> twice(std::size_t(width + 2 * r2) * C + 1);
    const std::uint32_t half = e.shift == 0 ? 0 : 1u << (e.shift - 1);
    const int shift = e.shift;
    using Stage = RowStageOf<std::uint32_t>;
    Stage across(columns, 0, height - 1, 2 * r0 + 3, [&](int y, bool, std::uint32_t* row) {
        load(y, bytes.data());
        std::uint32_t* middle = extended.data() + std::ptrdiff_t(reach) * C;
        std::copy(bytes.begin(), bytes.end(), middle);
        for (int i = 0; i < reach; ++i)
            for (int c = 0; c < C; ++c) {
                extended[std::size_t(i * C + c)] = middle[c];
                middle[columns + i * C + c] = middle[columns - C + c];
            }
        RowBoxSums<C>(extended.data(), width + 2 * (r1 + r2), r0, once.data());
        RowBoxSums<C>(once.data(), width + 2 * r2, r1, twice.data());
        RowBoxSums<C>(twice.data(), width, r2, row);
        const v4u add = {half, half, half, half};
        int x = 0;
        for (; x + 4 <= columns; x += 4)
            StoreU(row + x, (LoadU(row + x) + add) >> shift);
        for (; x < columns; ++x)
            row[x] = (row[x] + half) >> shift;
    });
    // Down the columns: each row of a stage is the one above it with the stage below's row entering the box added
    // and the one leaving it taken away, four columns to a vector.
    auto down = [columns](Stage& in, int r, Stage*& self) {
        return [&in, r, &self, columns](int y, bool first, std::uint32_t* __restrict row) {
            int x = 0;
            if (first) {
                std::fill(row, row + columns, 0u);
                for (int k = -r; k <= r; ++k) {
                    const std::uint32_t* __restrict src = in.Get(y + k);
                    for (x = 0; x + 4 <= columns; x += 4)
                        StoreU(row + x, LoadU(row + x) + LoadU(src + x));
                    for (; x < columns; ++x)
                        row[x] += src[x];
                }
                return;
            }
            const std::uint32_t* __restrict above = self->Get(y - 1);
            const std::uint32_t* __restrict add = in.Get(y + r);
            const std::uint32_t* __restrict drop = in.Get(y - r - 1);
            for (; x + 4 <= columns; x += 4)
                StoreU(row + x, LoadU(above + x) - LoadU(drop + x) + LoadU(add + x));
            for (; x < columns; ++x)
                row[x] = above[x] - drop[x] + add[x];
        };
    };
    Stage *firstSelf = nullptr, *secondSelf = nullptr, *thirdSelf = nullptr;
    Stage first(columns, -(r1 + r2), height - 1 + r1 + r2, 2 * r1 + 3, down(across, r0, firstSelf));
    Stage second(columns, -r2, height - 1 + r2, 2 * r2 + 3, down(first, r1, secondSelf));
    Stage third(columns, 0, height - 1, 2, down(second, r2, thirdSelf));
    firstSelf = &first;
    secondSelf = &second;
    thirdSelf = &third;
    for (int y = 0; y < height; ++y)
        done(y, third.Get(y));
}

// c + intensity (c − blurred) for `count` samples `step` bytes apart, the blurred ones sums times `scale`; the
// float operations of ToByte in its order, sixteen samples at a time where they lie side by side.
void SharpenSamples(UInt8* samples, std::ptrdiff_t step, const std::uint32_t* sums, int count, float scale,
                    float intensity) {
    int x = 0;
#if defined(__SSE2__)
    if (step == 1) {
        const __m128 k = _mm_set1_ps(intensity), s = _mm_set1_ps(scale);
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
        const __m128i none = _mm_setzero_si128();
        auto one = [&](__m128i c32, const std::uint32_t* at) {
            const __m128 c = _mm_cvtepi32_ps(c32);
            const __m128 blurred =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))), s);
            __m128 o = _mm_add_ps(c, _mm_mul_ps(k, _mm_sub_ps(c, blurred)));
            o = _mm_min_ps(_mm_max_ps(o, zero), top);
            return _mm_cvttps_epi32(_mm_add_ps(o, half));
        };
        for (; x + 16 <= count; x += 16) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + x));
            const __m128i low = _mm_unpacklo_epi8(in, none), high = _mm_unpackhi_epi8(in, none);
            const __m128i a = one(_mm_unpacklo_epi16(low, none), sums + x);
            const __m128i b = one(_mm_unpackhi_epi16(low, none), sums + x + 4);
            const __m128i c = one(_mm_unpacklo_epi16(high, none), sums + x + 8);
            const __m128i d = one(_mm_unpackhi_epi16(high, none), sums + x + 12);
            const __m128i out = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + x), out);
        }
    }
#endif
    for (; x < count; ++x) {
        UInt8* p = samples + x * step;
        const float c = *p;
        *p = ToByte(c + intensity * (c - float(std::int32_t(sums[x])) * scale));
    }
}

constexpr float kBoxSigma = 3.0f; // from this deviation on, the blur is the boxes'

UInt8* Sample(UInt8* channel, const PixelBuffer& b, int x, int y) {
    return channel + y * b.rowBytes + std::ptrdiff_t(x) * b.pixelStep;
}

} // namespace

void WeightedSumScalar(const float* const* rows, const float* weights, int taps, int count, float* out) {
    for (int x = 0; x < count; ++x) {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        out[x] = sum;
    }
}

void LumaRowScalar(const PixelBuffer& b, int y, float* luma) {
    for (int x = 0; x < b.width; ++x)
        luma[x] =
            (kLumaR * *Sample(b.red, b, x, y) + kLumaG * *Sample(b.green, b, x, y)) + kLumaB * *Sample(b.blue, b, x, y);
}

void SharpenRowScalar(const PixelBuffer& b, int y, const float* luma, const float* blurred, float sharpness) {
    for (int x = 0; x < b.width; ++x) {
        const float detail = sharpness * (luma[x] - blurred[x]);
        for (UInt8* channel : {b.red, b.green, b.blue}) {
            UInt8* p = Sample(channel, b, x, y);
            *p = ToByte(*p + detail);
        }
    }
}

void WeightedSum(const float* const* rows, const float* weights, int taps, int count, float* out) {
    if (VectorPath())
        WeightedSumVector(rows, weights, taps, count, out);
    else
        WeightedSumScalar(rows, weights, taps, count, out);
}

bool CISharpenLuminance(const PixelBuffer& b, float inputSharpness, float inputRadius) {
    return CISharpenLuminanceStreamed(b, inputSharpness, inputRadius, {}, {});
}

bool CISharpenLuminanceStreamed(const PixelBuffer& b, float inputSharpness, float inputRadius,
                                const std::function<void(int)>& before, const std::function<void(int)>& after) {
    if (!b.IsValid())
        return false;
    auto luma = [&b](int x, int y) {
        return (kLumaR * *Sample(b.red, b, x, y) + kLumaG * *Sample(b.green, b, x, y)) +
               kLumaB * *Sample(b.blue, b, x, y);
    };
    try {
        if (inputRadius >= kBoxSigma) {
            StreamBoxBlur<1>(
                b.width, b.height, inputRadius,
                [&](int y, float* row) {
                    if (before)
                        before(y);
                    for (int x = 0; x < b.width; ++x)
                        row[x] = luma(x, y);
                },
                [&](int y, const float* blurred) {
                    for (int x = 0; x < b.width; ++x) {
                        const float detail = inputSharpness * (luma(x, y) - blurred[x]);
                        for (UInt8* channel : {b.red, b.green, b.blue}) {
                            UInt8* p = Sample(channel, b, x, y);
                            *p = ToByte(*p + detail);
                        }
                    }
                });
            return true;
        }
        // The narrow Gaussian streamed down the picture: the luminance of the rows the blur still reaches kept in
        // a ring (each row's taken before that row is sharpened), then for each row the pass down the columns,
        // the pass along the row and the row sharpened. Each pass sums its taps in the kernel's order from zero,
        // as one pass over the whole plane after the other would.
        const std::vector<float> weights = GaussianWeights(inputRadius);
        const int taps = int(weights.size()), half = taps / 2;
        const std::size_t width = std::size_t(b.width);
        std::vector<float> ring(std::size_t(taps) * width), padded(width + 2 * std::size_t(half)), blurred(width);
        std::vector<const float*> rows(std::size_t(taps), nullptr);
        const bool vector = VectorPath();
        auto lumaRow = [&](int y) { return ring.data() + std::size_t(y % taps) * width; };
        int next = 0; // the next row whose luminance is taken
        for (int y = 0; y < b.height; ++y) {
            for (; next <= std::min(y + half, b.height - 1); ++next) {
                if (before)
                    before(next);
                (vector ? LumaRowVector : LumaRowScalar)(b, next, lumaRow(next));
            }
            for (int k = 0; k < taps; ++k)
                rows[std::size_t(k)] = lumaRow(std::clamp(y + k - half, 0, b.height - 1));
            float* middle = padded.data() + half;
            WeightedSum(rows.data(), weights.data(), taps, b.width, middle);
            for (int i = 0; i < half; ++i) {
                padded[std::size_t(i)] = middle[0];
                middle[b.width + i] = middle[b.width - 1];
            }
            for (int k = 0; k < taps; ++k)
                rows[std::size_t(k)] = padded.data() + k;
            WeightedSum(rows.data(), weights.data(), taps, b.width, blurred.data());
            (vector ? SharpenRowVector : SharpenRowScalar)(b, y, lumaRow(y), blurred.data(), inputSharpness);
            if (after)
                after(y);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CIUnsharpMask(const PixelBuffer& b, float inputRadius, float inputIntensity) {
    if (!b.IsValid())
        return false;
    try {
        if (inputRadius >= kBoxSigma) {
            const ExactBoxes exact = ExactBoxesFor(inputRadius);
            // Packed red, green, blue rows (the print pages): the three channels blurred side by side.
            const bool packed = b.alpha == nullptr && b.green == b.red + 1 && b.blue == b.red + 2 && b.pixelStep == 3;
            if (exact.fits && packed) {
                const std::size_t columns = std::size_t(b.width) * 3;
                StreamExactBoxBlur<3>(
                    b.width, b.height, exact,
                    [&](int y, UInt8* row) { std::memcpy(row, b.red + y * b.rowBytes, columns); },
                    [&](int y, const std::uint32_t* sums) {
                        SharpenSamples(b.red + y * b.rowBytes, 1, sums, int(columns), exact.scale, inputIntensity);
                    });
                return true;
            }
            if (exact.fits) {
                for (UInt8* channel : {b.red, b.green, b.blue})
                    StreamExactBoxBlur<1>(
                        b.width, b.height, exact,
                        [&](int y, UInt8* row) {
                            for (int x = 0; x < b.width; ++x)
                                row[x] = *Sample(channel, b, x, y);
                        },
                        [&](int y, const std::uint32_t* sums) {
                            SharpenSamples(Sample(channel, b, 0, y), b.pixelStep, sums, b.width, exact.scale,
                                           inputIntensity);
                        });
                return true;
            }
            if (packed) {
                const int columns = b.width * 3;
                StreamBoxBlur<3>(
                    b.width, b.height, inputRadius,
                    [&](int y, float* row) {
                        const UInt8* in = b.red + y * b.rowBytes;
                        for (int x = 0; x < columns; ++x)
                            row[x] = in[x];
                    },
                    [&](int y, const float* blurred) {
                        UInt8* out = b.red + y * b.rowBytes;
                        for (int x = 0; x < columns; ++x) {
                            const float c = out[x];
                            out[x] = ToByte(c + inputIntensity * (c - blurred[x]));
                        }
                    });
                return true;
            }
            for (UInt8* channel : {b.red, b.green, b.blue})
                StreamBoxBlur<1>(
                    b.width, b.height, inputRadius,
                    [&](int y, float* row) {
                        for (int x = 0; x < b.width; ++x)
                            row[x] = *Sample(channel, b, x, y);
                    },
                    [&](int y, const float* blurred) {
                        for (int x = 0; x < b.width; ++x) {
                            UInt8* p = Sample(channel, b, x, y);
                            const float c = *p;
                            *p = ToByte(c + inputIntensity * (c - blurred[x]));
                        }
                    });
            return true;
        }
        const std::vector<float> weights = GaussianWeights(inputRadius);
        std::vector<float> plane(std::size_t(b.width) * std::size_t(b.height));
        std::vector<float> blurred;
        for (UInt8* channel : {b.red, b.green, b.blue}) {
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x)
                    plane[std::size_t(y) * std::size_t(b.width) + std::size_t(x)] = *Sample(channel, b, x, y);
            blurred = plane;
            BlurPlane(blurred, b.width, b.height, weights);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(b.width) + std::size_t(x);
                    *Sample(channel, b, x, y) = ToByte(plane[i] + inputIntensity * (plane[i] - blurred[i]));
                }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace imaging
