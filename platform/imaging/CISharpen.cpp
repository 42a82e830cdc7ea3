// The sharpening filters on a Gaussian blur: separable, a pass down the columns and one along the rows, over
// float planes, with the edge samples repeated beyond the picture. Both passes are plain loops over whole rows,
// which the compiler vectorises. From a deviation of 3 pixels on, three box blurs each way take the Gaussian's
// place, so that a print page's wide unsharp mask costs the same as a narrow one.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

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
class RowStage {
public:
    using Make = std::function<void(int y, bool first, float* row)>;
    RowStage(int columns, int first, int last, int keep, Make make)
        : fColumns(columns), fFirst(first), fLast(last), fKeep(keep), fRows(std::size_t(keep) * std::size_t(columns)),
          fMake(std::move(make)), fNext(first) {}

    // Row y (held to the stage's rows); rows are asked for in nearly rising order.
    const float* Get(int y) {
        y = std::clamp(y, fFirst, fLast);
        while (fNext <= y) {
            fMake(fNext, fNext == fFirst, Slot(fNext));
            ++fNext;
        }
        return Slot(y);
    }

private:
    float* Slot(int y) { return fRows.data() + std::ptrdiff_t((y - fFirst) % fKeep) * fColumns; }

    int fColumns, fFirst, fLast, fKeep;
    std::vector<float> fRows;
    Make fMake;
    int fNext;
};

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
    // Down the columns: a running sum of whole rows over the stage before, which the compiler vectorises.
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

constexpr float kBoxSigma = 3.0f; // from this deviation on, the blur is the boxes'

UInt8* Sample(UInt8* channel, const PixelBuffer& b, int x, int y) {
    return channel + y * b.rowBytes + std::ptrdiff_t(x) * b.pixelStep;
}

} // namespace

bool CISharpenLuminance(const PixelBuffer& b, float inputSharpness, float inputRadius) {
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
        const std::vector<float> weights = GaussianWeights(inputRadius);
        std::vector<float> plane(std::size_t(b.width) * std::size_t(b.height));
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                plane[std::size_t(y) * std::size_t(b.width) + std::size_t(x)] = luma(x, y);
        std::vector<float> blurred = plane;
        BlurPlane(blurred, b.width, b.height, weights);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(b.width) + std::size_t(x);
                const float detail = inputSharpness * (plane[i] - blurred[i]);
                for (UInt8* channel : {b.red, b.green, b.blue}) {
                    UInt8* p = Sample(channel, b, x, y);
                    *p = ToByte(*p + detail);
                }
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
            // Packed red, green, blue rows (the print pages): the three channels blurred side by side.
            if (b.alpha == nullptr && b.green == b.red + 1 && b.blue == b.red + 2 && b.pixelStep == 3) {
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
