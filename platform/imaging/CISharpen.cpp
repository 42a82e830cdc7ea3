// The sharpening filters on a Gaussian blur: separable, a pass down the columns and one along the rows, over
// float planes, with the edge samples repeated beyond the picture. Both passes are plain loops over whole rows,
// which the compiler vectorises.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <algorithm>
#include <cmath>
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

UInt8* Sample(UInt8* channel, const PixelBuffer& b, int x, int y) {
    return channel + y * b.rowBytes + std::ptrdiff_t(x) * b.pixelStep;
}

} // namespace

bool CISharpenLuminance(const PixelBuffer& b, float inputSharpness, float inputRadius) {
    if (!b.IsValid())
        return false;
    const std::vector<float> weights = GaussianWeights(inputRadius);
    try {
        std::vector<float> luma(std::size_t(b.width) * std::size_t(b.height));
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                luma[std::size_t(y) * std::size_t(b.width) + std::size_t(x)] =
                    (kLumaR * *Sample(b.red, b, x, y) + kLumaG * *Sample(b.green, b, x, y)) +
                    kLumaB * *Sample(b.blue, b, x, y);
        std::vector<float> blurred = luma;
        BlurPlane(blurred, b.width, b.height, weights);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(b.width) + std::size_t(x);
                const float detail = inputSharpness * (luma[i] - blurred[i]);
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
    const std::vector<float> weights = GaussianWeights(inputRadius);
    try {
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
