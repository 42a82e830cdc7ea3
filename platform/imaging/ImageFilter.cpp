#include "platform/imaging/ImageFilter.h"
#include "platform/imaging/ImagingInternal.h"
#include "platform/imaging/PixelBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <variant>

namespace {

using imaging::BitmapImage;
using Layout = BitmapImage::Layout;

constexpr float kSharpenRadius = 1.69f; // the luminance sharpening's own default

imaging::PixelBuffer ARGBBuffer(std::vector<UInt8>& pixels, int width, int height) {
    return imaging::ARGBBuffer(pixels.empty() ? nullptr : pixels.data(), width, height);
}

UInt8 Byte(double v) {
    return UInt8(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// An opaque pixel's four bytes moved by one place: red, green, blue, alpha to alpha, red, green, blue (towards
// the start) and back (towards the end), as one 32-bit word.
std::uint32_t MoveBytes(std::uint32_t w, bool towardsStart) {
    const bool left = towardsStart == (std::endian::native == std::endian::little);
    return left ? std::rotl(w, 8) : std::rotr(w, 8);
}

// A bitmap's pixels as alpha, red, green, blue, not premultiplied.
std::vector<UInt8> ToARGB(const BitmapImage& image) {
    std::vector<UInt8> argb(std::size_t(image.width) * std::size_t(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        const UInt8* row = image.pixels.data() + std::size_t(y) * image.rowBytes;
        UInt8* out = argb.data() + std::size_t(y) * std::size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, out += 4) {
            if (image.layout == Layout::kRGBPremultipliedLast && row[4 * x + 3] == 255) {
                std::uint32_t w;
                std::memcpy(&w, row + 4 * x, sizeof w);
                w = MoveBytes(w, true);
                std::memcpy(out, &w, sizeof w);
                continue;
            }
            switch (image.layout) {
            case Layout::kGray:
                out[0] = 0xFF;
                out[1] = out[2] = out[3] = row[x];
                break;
            case Layout::kRGBPremultipliedLast: {
                const UInt8* p = row + 4 * x;
                const unsigned a = p[3];
                out[0] = UInt8(a);
                if (a == 255) {
                    std::memcpy(out + 1, p, 3);
                    break;
                }
                for (int c = 0; c < 3; ++c)
                    out[1 + c] = a == 0 ? 0 : UInt8(std::min(255u, (p[c] * 255u + a / 2) / a));
                break;
            }
            case Layout::kCMYK: {
                const UInt8* p = row + 4 * x;
                out[0] = 0xFF;
                for (int c = 0; c < 3; ++c)
                    out[1 + c] = UInt8(((255u - p[c]) * (255u - p[3]) + 127u) / 255u);
                break;
            }
            }
        }
    }
    return argb;
}

// Draws rows first to last (not beyond the bitmap) of alpha, red, green, blue pixels over what the bitmap holds
// (a clear RGB context, or white).
void DrawARGBRows(const std::vector<UInt8>& argb, int width, int first, int last, BitmapImage& into) {
    for (int y = first; y <= std::min(last, into.height - 1); ++y) {
        const UInt8* in = argb.data() + std::size_t(y) * std::size_t(width) * 4;
        UInt8* row = into.pixels.data() + std::size_t(y) * into.rowBytes;
        for (int x = 0; x < std::min(width, into.width); ++x, in += 4) {
            const unsigned a = in[0];
            if (into.layout == Layout::kRGBPremultipliedLast && a == 255) {
                std::uint32_t w;
                std::memcpy(&w, in, sizeof w);
                w = MoveBytes(w, false);
                std::memcpy(row + 4 * x, &w, sizeof w);
                continue;
            }
            switch (into.layout) {
            case Layout::kRGBPremultipliedLast: {
                UInt8* p = row + 4 * x;
                if (a == 255) {
                    std::memcpy(p, in + 1, 3);
                    p[3] = 255;
                    break;
                }
                for (int c = 0; c < 3; ++c)
                    p[c] = UInt8((in[1 + c] * a + p[c] * (255u - a) + 127u) / 255u);
                p[3] = UInt8(a + (p[3] * (255u - a) + 127u) / 255u);
                break;
            }
            case Layout::kGray: {
                // The colour's luminance (Rec. 709) over the white ground.
                const double l = (0.2125 * in[1] + 0.7154 * in[2] + 0.0721 * in[3]) / 255.0;
                const double g = l * a / 255.0 + row[x] / 255.0 * (1.0 - a / 255.0);
                row[x] = Byte(g);
                break;
            }
            case Layout::kCMYK: {
                // Over the white paper, then the inks of the colour with full black generation.
                UInt8* p = row + 4 * x;
                double rgb[3];
                for (int c = 0; c < 3; ++c) {
                    const double under = (1.0 - p[c] / 255.0) * (1.0 - p[3] / 255.0);
                    rgb[c] = in[1 + c] / 255.0 * a / 255.0 + under * (1.0 - a / 255.0);
                }
                const double k = 1.0 - std::max({rgb[0], rgb[1], rgb[2]});
                for (int c = 0; c < 3; ++c)
                    p[c] = k >= 1.0 ? 0 : Byte((1.0 - rgb[c] - k) / (1.0 - k));
                p[3] = Byte(k);
                break;
            }
            }
        }
    }
}

void DrawARGB(const std::vector<UInt8>& argb, int width, int height, BitmapImage& into) {
    DrawARGBRows(argb, width, 0, height - 1, into);
}

// One per-pixel step of the chain, made once: a table of byte values or a colour matrix.
using RowStep = std::variant<imaging::ByteTable, imaging::ColorMatrixPlan>;

void AddStep(std::vector<RowStep>& steps, const imaging::ByteTable& table) {
    if (!table.IsIdentity())
        steps.emplace_back(table);
}
void AddStep(std::vector<RowStep>& steps, const imaging::ColorMatrixPlan& plan) {
    if (!imaging::IsIdentity(plan))
        steps.emplace_back(plan);
}

void RunSteps(const std::vector<RowStep>& steps, const imaging::PixelBuffer& row) {
    for (const RowStep& step : steps) {
        if (const auto* table = std::get_if<imaging::ByteTable>(&step))
            imaging::RunByteTable(row, *table);
        else
            imaging::RunColorMatrix(row, std::get<imaging::ColorMatrixPlan>(step));
    }
}

imaging::PixelBuffer RowOf(const imaging::PixelBuffer& buffer, int y) {
    imaging::PixelBuffer row = buffer;
    for (UInt8** channel : {&row.alpha, &row.red, &row.green, &row.blue})
        *channel += y * buffer.rowBytes;
    row.height = 1;
    return row;
}

// The layout of a working space; none for a space other than grey, RGB and CMYK.
std::optional<Layout> LayoutOf(OSType space) {
    switch (space) {
    case FOUR_CHAR_CODE("GRAY"):
        return Layout::kGray;
    case cmRGBData:
        return Layout::kRGBPremultipliedLast;
    case FOUR_CHAR_CODE("CMYK"):
        return Layout::kCMYK;
    default:
        return std::nullopt;
    }
}

} // namespace

ImageFilter::ImageFilter(imaging::BitmapImageRef image) : fImage(std::move(image)) {
    if (fImage != nullptr)
        fWorking = ToARGB(*fImage);
}

ImageFilter::ColorControls& ImageFilter::Controls() {
    if (!fColorControls)
        fColorControls = ColorControls{};
    return *fColorControls;
}

ImageFilter::ColorMatrix& ImageFilter::ResetMatrix() {
    fColorMatrix = ColorMatrix{};
    return *fColorMatrix;
}

void ImageFilter::setSaturation(double value) {
    Controls().saturation = float(value);
}
void ImageFilter::setBrightness(double value) {
    Controls().brightness = float(value);
}
void ImageFilter::setContrast(double value) {
    Controls().contrast = float(value);
}

void ImageFilter::setAllColor(double redness, double greenness, double blueness) {
    ColorMatrix& m = ResetMatrix();
    m.r = {float(redness), 0, 0, 0};
    m.g = {0, float(greenness), 0, 0};
    m.b = {0, 0, float(blueness), 0};
}
void ImageFilter::setRedness(float value) {
    ResetMatrix().r = {value, 0, 0, 0};
}
void ImageFilter::setGreenness(float value) {
    ResetMatrix().g = {0, value, 0, 0};
}
void ImageFilter::setBlueness(float value) {
    ResetMatrix().b = {0, 0, value, 0};
}
void ImageFilter::setSharpness(float value) {
    fSharpness = value;
}
void ImageFilter::setGamma(float value) {
    fGamma = value;
}
void ImageFilter::setExposure(float value) {
    fExposure = value;
}
void ImageFilter::setHue(float value) {
    fHue = value;
}

void ImageFilter::setProfile(std::shared_ptr<Profile> profile) {
    fProfile = std::move(profile);
    if (fProfile == nullptr) {
        fColorCube.reset();
        return;
    }
    if (!fColorCube)
        fColorCube = ColorCube{};
    fColorCube->dimension = 32;
    fColorCube->data = fProfile->dataForCISoftproofTextureWithGridSize(32);
}

imaging::BitmapImageRef ImageFilter::createCGImage() {
    if (fImage == nullptr)
        return nullptr;
    std::shared_ptr<Profile> working = fProfile != nullptr ? fProfile : Profile::profileWithGenericRGB();
    if (working == nullptr)
        return nullptr;
    const std::optional<Layout> layout = LayoutOf(working->spaceType());
    if (!layout)
        return nullptr;
    std::shared_ptr<BitmapImage> out =
        imaging::CreateBitmapImage(fImage->width, fImage->height, *layout, working->colorspace());
    // An RGB context starts clear (each row cleared as it is drawn); the others are filled with white.
    const bool clear = *layout == Layout::kRGBPremultipliedLast;
    std::vector<UInt8> pixels(fWorking.size());
    const imaging::PixelBuffer buffer = ARGBBuffer(pixels, fImage->width, fImage->height);
    if (!buffer.IsValid()) {
        if (clear)
            std::fill(out->pixels.begin(), out->pixels.end(), 0);
        DrawARGB(pixels, fImage->width, fImage->height, *out);
        return out;
    }
    // The steps made once, in the chain's order, those that would give their input back left out. The per-pixel
    // steps run a row at a time while the row is in the cache: those before the sharpening as it first reads a
    // row, those after it (and the drawing) as it is done with one; each step's bytes are those of the step run
    // over the whole picture.
    std::vector<RowStep> before, after;
    if (fExposure)
        AddStep(before, imaging::ExposureTable(*fExposure));
    if (fColorControls)
        AddStep(before, imaging::ColorControlsPlan(fColorControls->saturation, fColorControls->brightness,
                                                   fColorControls->contrast));
    if (fColorMatrix)
        AddStep(before, imaging::ColorMatrixPlanOf(fColorMatrix->r, fColorMatrix->g, fColorMatrix->b));
    if (fGamma)
        AddStep(after, imaging::GammaTable(*fGamma));
    if (fHue)
        AddStep(after, imaging::HuePlan(*fHue));
    const std::size_t rowBytes = std::size_t(buffer.rowBytes);
    int prepared = 0, finished = 0;
    auto prepare = [&](int y) {
        std::memcpy(pixels.data() + std::size_t(y) * rowBytes, fWorking.data() + std::size_t(y) * rowBytes, rowBytes);
        RunSteps(before, RowOf(buffer, y));
        prepared = y + 1;
    };
    auto finish = [&](int y) {
        RunSteps(after, RowOf(buffer, y));
        if (clear)
            std::fill_n(out->pixels.begin() + std::ptrdiff_t(std::size_t(y) * out->rowBytes), out->rowBytes, 0);
        DrawARGBRows(pixels, fImage->width, y, y, *out);
        finished = y + 1;
    };
    // Sharpening by nothing gives each pixel back as it was.
    if (fSharpness && *fSharpness != 0.0f)
        imaging::CISharpenLuminanceStreamed(buffer, *fSharpness, kSharpenRadius, prepare, finish);
    // Without sharpening (or when its memory could not be had, the picture then as it was) the rows one by one.
    for (int y = finished; y < fImage->height; ++y) {
        if (y >= prepared)
            prepare(y);
        finish(y);
    }
    return out;
}

imaging::BitmapImageRef ImageFilter::createScaledCGImage() {
    if (fImage == nullptr)
        return nullptr;
    std::shared_ptr<Profile> working = fProfile != nullptr ? fProfile : Profile::profileWithGenericRGB();
    if (working == nullptr)
        return nullptr;
    const std::optional<Layout> layout = LayoutOf(working->spaceType());
    if (!layout)
        return nullptr;
    const int width = fImage->width / 2, height = fImage->height / 2;
    std::shared_ptr<BitmapImage> out = imaging::CreateBitmapImage(width, height, *layout, fImage->space);
    if (*layout == Layout::kRGBPremultipliedLast)
        std::fill(out->pixels.begin(), out->pixels.end(), 0);
    // Each pixel of the half-size picture the mean of its two by two source pixels.
    std::vector<UInt8> half(std::size_t(width) * std::size_t(height) * 4);
    const std::size_t sourceRow = std::size_t(fImage->width) * 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::size_t at = std::size_t(2 * y) * sourceRow + std::size_t(2 * x) * 4 + std::size_t(c);
                const unsigned sum =
                    fWorking[at] + fWorking[at + 4] + fWorking[at + sourceRow] + fWorking[at + sourceRow + 4];
                half[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    UInt8((sum + 2) / 4);
            }
    DrawARGB(half, width, height, *out);
    return out;
}

imaging::BitmapImageRef ImageFilter::imageWithTransform(CGAffineTransform transform) {
    if (fImage == nullptr || fWorking.empty())
        return nullptr;
    const CGRect extent = imaging::CIAffineTransformExtent(fImage->width, fImage->height, transform);
    const int width = int(extent.size.width), height = int(extent.size.height);
    std::vector<UInt8> source = fWorking;
    std::vector<UInt8> pixels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4);
    const imaging::PixelBuffer buffer = ARGBBuffer(pixels, width, height);
    if (!imaging::CIAffineTransform(ARGBBuffer(source, fImage->width, fImage->height), transform, buffer))
        return nullptr;
    if (fExposure)
        imaging::CIExposureAdjust(buffer, *fExposure);
    if (fColorControls)
        imaging::CIColorControls(buffer, fColorControls->saturation, fColorControls->brightness,
                                 fColorControls->contrast);
    if (fColorCube)
        imaging::CIColorCube(buffer, fColorCube->dimension, fColorCube->data.data());
    if (fSharpness)
        imaging::CISharpenLuminance(buffer, *fSharpness);
    std::shared_ptr<BitmapImage> out =
        imaging::CreateBitmapImage(width, height, Layout::kRGBPremultipliedLast, imaging::CreateDeviceRGBSpace());
    std::fill(out->pixels.begin(), out->pixels.end(), 0);
    DrawARGB(pixels, width, height, *out);
    return out;
}
