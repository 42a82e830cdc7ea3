// The image filters against slow references written from their formulas (in double precision, pixel by pixel),
// on offscreens and on both print-buffer layouts; the invariants (neutral values change nothing, greys stay grey,
// a constant picture stays constant); the vectorised colour matrix and sharpening against the scalar ones, bit for
// bit; and the affine transform's extent, orientation and clear outside.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace imaging;

namespace {

// A picture of width × height pixels in one of the buffer layouts, with its own storage.
enum class Layout { kOffscreen, kInterleaved, kPlanar };

// The pixels live in exactly one place: a GWorld for offscreens, or bytes_ for the two print
// layouts. buffer_ only points into that storage, so a Picture can't be copied, and a PixelBuffer
// taken from buffer() must not outlive it.
class Picture {
public:
    Picture(Layout layout, int width, int height, unsigned seed) : layout_(layout), width_(width), height_(height) {
        if (layout == Layout::kOffscreen) {
            // A Rect is ordered top, left, bottom, right, so the height comes before the width.
            const Rect r{0, 0, SInt16(height), SInt16(width)};
            // This is EXPECT because gtest's fatal assertions can't be used in a constructor.
            EXPECT_EQ(NewGWorld(&world_, 32, &r, nullptr, nullptr, 0), noErr);
            buffer_ = OffscreenBuffer(world_);
        } else {
            // Both print layouts take three bytes per pixel without row padding. The vector gets
            // its final size before its address is taken, since a later resize could move the
            // storage from under buffer_.
            bytes_.resize(std::size_t(width) * std::size_t(height) * 3);
            buffer_ = layout == Layout::kInterleaved ? InterleavedRGBBuffer(bytes_.data(), width, height)
                                                     : PlanarRGBBuffer(bytes_.data(), width, height);
        }
        // mt19937 gives the same sequence for the same seed, so two pictures of equal layout, size
        // and seed start out identical. The scalar and vector comparisons depend on this.
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c)
                    Sample(c, x, y) = UInt8(random());
                // Alpha takes an extra draw per pixel, so one seed gives different colours in a
                // buffer with alpha than in one without.
                if (buffer_.alpha != nullptr)
                    Sample(3, x, y) = UInt8(random());
            }
    }
    ~Picture() {
        if (world_ != nullptr)
            DisposeGWorld(world_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    const PixelBuffer& buffer() const { return buffer_; }
    // rowBytes and pixelStep absorb the differences between layouts, so the tests address every
    // picture the same way. The method is const yet returns a writable reference, because the
    // pixels sit outside the object's own constness behind raw pointers.
    UInt8& Sample(int channel, int x, int y) const {
        UInt8* base = channel == 0   ? buffer_.red
                      : channel == 1 ? buffer_.green
                      : channel == 2 ? buffer_.blue
                                     : buffer_.alpha;
        return base[y * buffer_.rowBytes + std::ptrdiff_t(x) * buffer_.pixelStep];
    }
    // The samples as values of 0 to 1: red, green, blue, alpha (1 without alpha).
    std::vector<double> Values() const {
        // There are four values per pixel in every layout, so channel c of pixel (x, y) is at
        // index (y * width + x) * 4 + c. The references rely on this fixed stride.
        std::vector<double> v;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                for (int c = 0; c < 4; ++c)
                    v.push_back(c == 3 && buffer_.alpha == nullptr ? 1.0 : Sample(c, x, y) / 255.0);
        return v;
    }
    // Collects the samples through Sample, so row padding never enters a comparison. Alpha is
    // included where the buffer has it, which makes an equality check cover it too.
    std::vector<UInt8> Bytes() const {
        std::vector<UInt8> v;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                for (int c = 0; c < (buffer_.alpha != nullptr ? 4 : 3); ++c)
                    v.push_back(Sample(c, x, y));
        return v;
    }
    // Alpha keeps its earlier values.
    void Fill(UInt8 r, UInt8 g, UInt8 b) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                Sample(0, x, y) = r;
                Sample(1, x, y) = g;
                Sample(2, x, y) = b;
            }
    }
    int width() const { return width_; }
    int height() const { return height_; }
    Layout layout() const { return layout_; }

private:
    Layout layout_;
    int width_, height_;
    // Stays null for the print layouts, which is how the destructor knows there is nothing to
    // dispose.
    GWorldPtr world_ = nullptr;
    std::vector<UInt8> bytes_;
    PixelBuffer buffer_;
};

double Byte(double v) {
    return std::clamp(std::floor(v * 255.0 + 0.5), 0.0, 255.0);
}

// The weights add up to 1, so the luma of a grey is the grey itself. The colour controls and the
// luminance sharpening references share them.
const double kLuma[3] = {0.2125, 0.7154, 0.0721};

// A per-pixel reference: the new red, green and blue (and alpha) of a pixel of values rgba.
using PixelFormula = std::function<void(const double* rgba, double* out)>;

// Runs the filter on a picture and compares every sample with the formula's byte, to within one.
void ExpectFormula(const char* name, const std::function<void(const PixelBuffer&)>& filter, const PixelFormula& formula,
                   bool changesAlpha = false) {
    // The fatal assertions below leave only this function; a calling test goes on with its next
    // case.
    for (Layout layout : {Layout::kOffscreen, Layout::kInterleaved, Layout::kPlanar}) {
        // The width of 37 is no multiple of 4 or 16, so code working on groups of samples also has
        // a remainder to handle in every row.
        Picture p(layout, 37, 11, 99);
        // The filter works in place, so the input must be saved before it runs.
        const std::vector<double> before = p.Values();
        filter(p.buffer());
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const double* in = &before[(std::size_t(y) * std::size_t(p.width()) + std::size_t(x)) * 4];
                // The output starts as the input, so a formula need only write the channels it
                // changes.
                double out[4] = {in[0], in[1], in[2], in[3]};
                formula(in, out);
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(p.Sample(c, x, y), Byte(out[c]), 1.0)
                        << name << " layout " << int(layout) << " channel " << c << " at " << x << "," << y;
                if (p.buffer().alpha != nullptr) {
                    // Unless the filter is meant to change alpha, the original alpha is expected,
                    // and Byte(in[3]) gives back exactly the stored byte.
                    ASSERT_NEAR(p.Sample(3, x, y), changesAlpha ? Byte(out[3]) : Byte(in[3]), 1.0) << name;
                }
            }
    }
}

TEST(Filters, ColourControlsFollowTheirFormula) {
    struct Case {
        float saturation, brightness, contrast;
    };
    // The first case is neutral, the second removes all colour, and the others move one control or
    // combine several, which exposes a wrong order of steps.
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 1}, Case{1.8f, 0, 1}, Case{1, 0.2f, 1}, Case{1, -0.3f, 1.5f},
                         Case{0.5f, 0.1f, 0.7f}}) {
        ExpectFormula(
            "colour controls",
            [&](const PixelBuffer& b) { CIColorControls(b, c.saturation, c.brightness, c.contrast); },
            [&](const double* in, double* out) {
                // Saturation moves each channel away from or towards the luma, then brightness is
                // added, then contrast scales about 0.5. For a grey of 0.6 with brightness -0.3
                // and contrast 1.5, that is (0.6 - 0.3 - 0.5) * 1.5 + 0.5 = 0.2, or byte 51.
                const double l = kLuma[0] * in[0] + kLuma[1] * in[1] + kLuma[2] * in[2];
                for (int k = 0; k < 3; ++k)
                    out[k] = ((l + c.saturation * (in[k] - l)) + c.brightness - 0.5) * c.contrast + 0.5;
            });
    }
}

TEST(Filters, ColourMatrixHueGammaAndExposureFollowTheirFormulas) {
    ExpectFormula(
        "colour matrix",
        [](const PixelBuffer& b) {
            // Each of the first four vectors gives one output channel from red, green, blue and
            // alpha; the last is a bias on the same 0 to 1 scale. The print layouts count as alpha
            // 1, so there blue's 0.1 from alpha cancels its bias of -0.1. Taking the absent alpha
            // as 0 would leave blue about 25 too low.
            CIColorMatrix(b, {0.5f, 0, 0, 0}, {0, 1.2f, 0, 0}, {0.1f, 0.2f, 0.3f, 0.1f}, {0, 0, 0, 0.5f},
                          {0.05f, 0, -0.1f, 0.25f});
        },
        [](const double* in, double* out) {
            out[0] = 0.5 * in[0] + 0.05;
            out[1] = 1.2 * in[1];
            out[2] = 0.1 * in[0] + 0.2 * in[1] + 0.3 * in[2] + 0.1 * in[3] - 0.1;
            out[3] = 0.5 * in[3] + 0.25;
        },
        true);
    for (float angle : {0.0f, 0.7f, -2.0f, 3.14159f}) {
        ExpectFormula(
            "hue", [&](const PixelBuffer& b) { CIHueAdjust(b, angle); },
            [&](const double* in, double* out) {
                // Rodrigues' formula about the grey axis n: v cos θ + (n × v) sin θ + n (n · v)(1 − cos θ).
                const double n = 1.0 / std::sqrt(3.0), c = std::cos(angle), s = std::sin(angle);
                // For a grey of value v, n * dot equals v and the cross product is zero, so the
                // sum is v * c + v * (1 - c) = v at any angle.
                const double dot = n * (in[0] + in[1] + in[2]);
                const double cross[3] = {n * (in[2] - in[1]), n * (in[0] - in[2]), n * (in[1] - in[0])};
                for (int k = 0; k < 3; ++k)
                    out[k] = in[k] * c + cross[k] * s + n * dot * (1 - c);
            });
    }
    for (float power : {1.0f, 0.45f, 2.2f}) {
        ExpectFormula(
            "gamma", [&](const PixelBuffer& b) { CIGammaAdjust(b, power); },
            [&](const double* in, double* out) {
                // Power 1 is the identity, 0.45 lightens the midtones and 2.2 darkens them; 0 and
                // 1 stay fixed under all three.
                for (int k = 0; k < 3; ++k)
                    out[k] = std::pow(in[k], double(power));
            });
    }
    for (float ev : {0.0f, 1.0f, -0.5f}) {
        ExpectFormula(
            "exposure", [&](const PixelBuffer& b) { CIExposureAdjust(b, ev); },
            [&](const double* in, double* out) {
                // One unit of ev doubles the value: 0.6 at ev 1 becomes 1.2, which Byte then holds
                // at 255.
                for (int k = 0; k < 3; ++k)
                    out[k] = in[k] * std::exp2(double(ev));
            });
    }
}

TEST(Filters, NeutralValuesChangeNothingAndGreysStayGrey) {
    Picture p(Layout::kOffscreen, 40, 9, 5);
    const std::vector<UInt8> before = p.Bytes();
    // The neutral calls run one after another on the same picture and the check is exact, so a
    // rounding error of a single step in any of them shows up. Alpha is compared as well.
    CIColorControls(p.buffer(), 1, 0, 1);
    CIHueAdjust(p.buffer(), 0);
    CIGammaAdjust(p.buffer(), 1);
    CIExposureAdjust(p.buffer(), 0);
    CIColorMatrix(p.buffer(), {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
    EXPECT_EQ(p.Bytes(), before);
    // The grey level may drift by one in rounding, but the three channels must stay exactly equal
    // to each other, or a tint would appear.
    for (int v : {0, 37, 128, 255}) {
        p.Fill(UInt8(v), UInt8(v), UInt8(v));
        CIHueAdjust(p.buffer(), 1.3f);
        CIColorControls(p.buffer(), 0.2f, 0, 1);
        for (int x = 0; x < 40; ++x) {
            EXPECT_NEAR(p.Sample(0, x, 4), v, 1) << v;
            EXPECT_EQ(p.Sample(0, x, 4), p.Sample(1, x, 4)) << v;
            EXPECT_EQ(p.Sample(1, x, 4), p.Sample(2, x, 4)) << v;
        }
    }
}

// The separable blur's reference: the two-dimensional sum with the product weights, edges repeated.
std::vector<double> ReferenceBlur(const std::vector<double>& plane, int width, int height, double sigma) {
    // The kernel reaches three sigma to each side, rounded up: sigma 1.69 gives 6 and 13 weights,
    // sigma 2.5 gives 8 and 17 weights.
    const int half = int(std::ceil(3.0 * sigma));
    std::vector<double> w(std::size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += w[std::size_t(i + half)] = std::exp(-double(i * i) / (2 * sigma * sigma));
    // With weights that sum to 1, a constant plane blurs to itself.
    for (double& v : w)
        v /= sum;
    std::vector<double> out(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The full square is summed for each pixel, (2 * half + 1)² terms, which is slow but
            // leaves no intermediate pass to get wrong. It suits only small pictures.
            double acc = 0;
            for (int j = -half; j <= half; ++j)
                for (int i = -half; i <= half; ++i) {
                    // Clamping the coordinates repeats the border samples, so every weight is used
                    // even in a corner and no renormalising is needed there.
                    const int sx = std::clamp(x + i, 0, width - 1), sy = std::clamp(y + j, 0, height - 1);
                    acc += w[std::size_t(i + half)] * w[std::size_t(j + half)] * plane[std::size_t(sy * width + sx)];
                }
            out[std::size_t(y * width + x)] = acc;
        }
    return out;
}

TEST(Filters, SharpeningFollowsTheBlurredDetail) {
    for (Layout layout : {Layout::kOffscreen, Layout::kInterleaved, Layout::kPlanar}) {
        // Both pictures have the same seed, so the values read from p before filtering also
        // describe q.
        Picture p(layout, 23, 17, 7), q(layout, 23, 17, 7);
        const std::vector<double> v = p.Values();
        const int n = 23 * 17;
        std::vector<double> luma(static_cast<std::size_t>(n));
        std::vector<double> channel[3];
        for (int i = 0; i < n; ++i) {
            luma[std::size_t(i)] = kLuma[0] * v[std::size_t(4 * i)] + kLuma[1] * v[std::size_t(4 * i + 1)] +
                                   kLuma[2] * v[std::size_t(4 * i + 2)];
            for (int c = 0; c < 3; ++c)
                channel[c].push_back(v[std::size_t(4 * i + c)]);
        }
        // The two filters take their parameters in opposite order: here sharpness 0.8 comes before
        // radius 1.69, while the unsharp mask below takes radius 2.5 before intensity 0.5.
        ASSERT_TRUE(CISharpenLuminance(p.buffer(), 0.8f, 1.69f));
        const std::vector<double> blurredLuma = ReferenceBlur(luma, 23, 17, 1.69);
        ASSERT_TRUE(CIUnsharpMask(q.buffer(), 2.5f, 0.5f));
        for (int c = 0; c < 3; ++c) {
            const std::vector<double> blurred = ReferenceBlur(channel[c], 23, 17, 2.5);
            for (int i = 0; i < n; ++i) {
                const int x = i % 23, y = i / 23;
                // The luma detail is added equally to all three channels, which changes lightness
                // but not the differences between channels, apart from clamping.
                const double s =
                    channel[c][std::size_t(i)] + 0.8 * (luma[std::size_t(i)] - blurredLuma[std::size_t(i)]);
                ASSERT_NEAR(p.Sample(c, x, y), Byte(s), 1.0)
                    << "sharpen " << int(layout) << " " << c << " " << x << "," << y;
                // Here each channel gets its own detail: a value of 0.6 over a blur of 0.5 becomes
                // 0.6 + 0.5 * 0.1 = 0.65, byte 166.
                const double u =
                    channel[c][std::size_t(i)] + 0.5 * (channel[c][std::size_t(i)] - blurred[std::size_t(i)]);
                ASSERT_NEAR(q.Sample(c, x, y), Byte(u), 1.0)
                    << "unsharp " << int(layout) << " " << c << " " << x << "," << y;
            }
        }
    }
    // A constant picture stays constant, whatever the radius.
    Picture flat(Layout::kInterleaved, 50, 30, 1);
    flat.Fill(90, 140, 200);
    // By the reference's rule radius 20 reaches 60 samples to each side, more than the picture's
    // 50 columns, so the edge repetition is tested beyond a full width.
    ASSERT_TRUE(CIUnsharpMask(flat.buffer(), 20, 0.2f));
    ASSERT_TRUE(CISharpenLuminance(flat.buffer(), 2, 5));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            // The detail of a flat picture is zero, so no tolerance is allowed; a kernel whose
            // weights missed the sum of 1 could show here.
            ASSERT_EQ(flat.Sample(0, x, y), 90);
            ASSERT_EQ(flat.Sample(1, x, y), 140);
            ASSERT_EQ(flat.Sample(2, x, y), 200);
        }
}

TEST(Filters, ColourCubeInterpolatesItsEntries) {
    // A cube that swaps red and blue and darkens green by half, dimension 5.
    const int n = 5;
    // Red varies fastest and blue slowest, with four floats per entry, so entry (r, g, b) starts
    // at ((b * 5 + g) * 5 + r) * 4.
    std::vector<float> cube;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                cube.insert(cube.end(), {float(b) / (n - 1), 0.5f * float(g) / (n - 1), float(r) / (n - 1), 1.0f});
    ExpectFormula(
        "colour cube", [&](const PixelBuffer& b) { EXPECT_TRUE(CIColorCube(b, n, cube.data())); },
        [](const double* in, double* out) {
            // The entries are linear in the coordinates, so linear interpolation has to reproduce
            // the formula between them. A blue of 0.3 lies at 0.3 * 4 = 1.2, and 0.8 * 0.25 + 0.2
            // * 0.5 = 0.3.
            out[0] = in[2];
            out[1] = 0.5 * in[1];
            out[2] = in[0];
        });
    Picture p(Layout::kPlanar, 4, 4, 3);
    // Dimensions 1 and 65 and a null table must be refused. For 65 this has to happen before the
    // table is read, since it holds just 125 entries.
    EXPECT_FALSE(CIColorCube(p.buffer(), 1, cube.data()));
    EXPECT_FALSE(CIColorCube(p.buffer(), 65, cube.data()));
    EXPECT_FALSE(CIColorCube(p.buffer(), 5, nullptr));
}

TEST(Filters, VectorPathGivesTheScalarBytes) {
    const ColorMatrixPlan plans[] = {
        ColorControlsPlan(1.3f, 0.1f, 1.2f),
        ColorControlsPlan(0, -0.2f, 2.5f),
        ColorControlsPlan(1, 0, 1),
        [] {
            // Starts from an ordinary plan and makes alpha depend on red, on itself and on a
            // constant. The other plans here come straight from ColorControlsPlan.
            ColorMatrixPlan p = ColorControlsPlan(0.7f, 0.0f, 1.0f);
            p.m[3][0] = 0.25f; // the alpha row too
            p.m[3][3] = 0.5f;
            p.k[3] = 40;
            p.writesAlpha = true;
            return p;
        }(),
    };
    for (Layout layout : {Layout::kOffscreen, Layout::kInterleaved, Layout::kPlanar})
        for (int width : {1, 15, 16, 17, 33, 100})
            for (const ColorMatrixPlan& plan : plans) {
                // Equal seeds give both paths the same input. The widths fall below, on and just
                // past a multiple of sixteen, so whole groups and leftovers are both compared.
                Picture a(layout, width, 3, unsigned(width)), b(layout, width, 3, unsigned(width));
                RunColorMatrixScalar(a.buffer(), plan);
                RunColorMatrixVector(b.buffer(), plan);
                ASSERT_EQ(a.Bytes(), b.Bytes()) << int(layout) << " " << width;
            }
    // The switch chooses the path; both give the same.
    Picture a(Layout::kOffscreen, 64, 4, 1), b(Layout::kOffscreen, 64, 4, 1);
    // The setting belongs to no picture: it governs the filter calls that follow until it is set
    // again, so each call needs it set beforehand.
    SetVectorPath(false);
    EXPECT_FALSE(VectorPath());
    CIColorControls(a.buffer(), 1.5f, 0.05f, 1.1f);
    SetVectorPath(true);
    CIColorControls(b.buffer(), 1.5f, 0.05f, 1.1f);
    EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST(Filters, SharpeningVectorPathGivesTheScalarBytes) {
    // Widths around the vectors' sixteen and four samples, radii from none to the widest narrow kernel, and a
    // sharpness strong enough to hold samples at both ends.
    for (Layout layout : {Layout::kOffscreen, Layout::kInterleaved, Layout::kPlanar})
        for (int width : {1, 3, 4, 5, 15, 16, 17, 33, 100})
            for (float radius : {0.05f, 1.0f, 1.69f, 2.9f})
                for (float sharpness : {0.5f, 4.0f}) {
                    // By the reference's rule radius 2.9 reaches ceil(8.7) = 9 samples, more than
                    // the seven rows, so every row draws on repeated edges. At radius 0.05 the
                    // neighbours' weight is about exp(-200), and the blur is practically the
                    // sample itself.
                    Picture a(layout, width, 7, unsigned(width) + 11), b(layout, width, 7, unsigned(width) + 11);
                    SetVectorPath(false);
                    ASSERT_TRUE(CISharpenLuminance(a.buffer(), sharpness, radius));
                    SetVectorPath(true);
                    ASSERT_TRUE(CISharpenLuminance(b.buffer(), sharpness, radius));
                    ASSERT_EQ(a.Bytes(), b.Bytes()) << int(layout) << " " << width << " " << radius;
                }
}

TEST(Filters, PrintBufferLayoutsReadTheirOwnChannels) {
    // Interleaved: r g b r g b; planar: r r, g g, b b. Each channel set to its own value.
    std::vector<UInt8> interleaved = {10, 20, 30, 40, 50, 60};
    // Both vectors hold the same two pixels, (10, 20, 30) and (40, 50, 60).
    std::vector<UInt8> planar = {10, 40, 20, 50, 30, 60};
    const PixelBuffer bi = InterleavedRGBBuffer(interleaved.data(), 2, 1);
    const PixelBuffer bp = PlanarRGBBuffer(planar.data(), 2, 1);
    // Red := blue, green := red, blue := green.
    for (const PixelBuffer& b : {bi, bp})
        CIColorMatrix(b, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    // The first pixel (10, 20, 30) becomes (30, 10, 20). As the filter works in place, all three
    // inputs must be read before any is overwritten, or the permutation would duplicate a channel.
    EXPECT_EQ(interleaved, (std::vector<UInt8>{30, 10, 20, 60, 40, 50}));
    EXPECT_EQ(planar, (std::vector<UInt8>{30, 60, 10, 40, 20, 50}));
    EXPECT_FALSE(InterleavedRGBBuffer(nullptr, 2, 1).IsValid());
    EXPECT_FALSE(PlanarRGBBuffer(planar.data(), 0, 1).IsValid());
}

TEST(AffineTransform, ExtentsOrientationAndTheClearOutside) {
    // The cosine of M_PI / 2 comes out near 6e-17 rather than 0, which can put a corner a hair
    // past a whole pixel. The extent must still be exactly 600 by 400, without an extra column.
    const CGAffineTransform quarter = CGAffineTransformRotate(CGAffineTransformMakeScale(1, 1), M_PI / 2);
    const CGRect e = CIAffineTransformExtent(400, 600, quarter);
    EXPECT_EQ(e.size.width, 600);
    EXPECT_EQ(e.size.height, 400);
    const CGRect half = CIAffineTransformExtent(400, 600, CGAffineTransformMakeScale(0.5, 0.5));
    EXPECT_EQ(half.size.width, 200);
    EXPECT_EQ(half.size.height, 300);

    // dst has the size of the turned source, 2 by 3; wrong deliberately does not and must be
    // refused.
    Picture src(Layout::kOffscreen, 3, 2, 11), dst(Layout::kOffscreen, 2, 3, 0), wrong(Layout::kOffscreen, 3, 3, 0);
    // With an opaque source, any partial alpha in a result comes from coverage alone.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.Sample(3, x, y) = 255;
    // Source pixel (x, y) lands in column y, row 2 - x: (0, 0) goes to the bottom left and (2, 0)
    // to the top left. The turn hits pixel centres, so the samples must match exactly.
    ASSERT_TRUE(CIAffineTransform(src.buffer(), quarter, dst.buffer()));
    EXPECT_FALSE(CIAffineTransform(src.buffer(), quarter, wrong.buffer()));
    // A quarter turn counter-clockwise: the source's top row becomes the result's left column, read upwards.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(dst.Sample(c, y, 2 - x), src.Sample(c, x, y)) << x << "," << y << " channel " << c;
    // Half a pixel to the right: the new column on the left is half covered, its colour the source's.
    const CGRect shifted = CIAffineTransformExtent(3, 2, CGAffineTransformMakeTranslation(0.5, 0));
    // The source now spans 0.5 to 3.5, and the extent rounds outwards to 0 to 4.
    EXPECT_EQ(shifted.size.width, 4);
    Picture moved(Layout::kOffscreen, 4, 2, 0);
    ASSERT_TRUE(CIAffineTransform(src.buffer(), CGAffineTransformMakeTranslation(0.5, 0), moved.buffer()));
    // Half coverage of an opaque pixel is 127.5, so 127 and 128 both pass.
    EXPECT_NEAR(moved.Sample(3, 0, 0), 128, 1);
    // The colour is not darkened by the clear area beside it; only alpha carries the coverage.
    EXPECT_EQ(moved.Sample(0, 0, 0), src.Sample(0, 0, 0));
    // Column 1 lies half over source column 0 and half over column 1, so it is their mean.
    EXPECT_NEAR(moved.Sample(0, 1, 0), (src.Sample(0, 0, 0) + src.Sample(0, 1, 0)) / 2.0, 1);
}

} // namespace
