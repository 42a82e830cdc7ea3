// The colour filters: colour controls, hue and the colour matrix as one colour-matrix operation each; gamma and
// exposure through a table of the 256 byte values; the colour cube by trilinear interpolation.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

// Atomic, so that it can be switched while another thread filters. The table filters and the
// colour cube do not consult it.
std::atomic<bool> gVectorPath{true};

// The weights add up to 1, so the luma of a grey is the grey itself.
constexpr float kLumaR = 0.2125f, kLumaG = 0.7154f, kLumaB = 0.0721f;

// The table of a filter that takes each channel alone.
template <class F> ByteTable MakeTable(F&& f) {
    // f maps 0 to 1 onto 0 to 1, and its results are rounded to the nearest byte. With a power of
    // 2, byte 128 gives 0.502² × 255 = 64.25, stored as 64.
    ByteTable t{};
    for (int i = 0; i < 256; ++i) {
        const double v = f(i / 255.0) * 255.0;
        t.value[i] = v > 0 ? (v < 255 ? UInt8(v + 0.5) : 255) : 0; // NaN gives 0
    }
    return t;
}

// The starting point for plans that set part of the matrix: HuePlan fills the 3 × 3 colour part
// and relies on the zeros left in the alpha column and in k.
ColorMatrixPlan Identity() {
    ColorMatrixPlan p{};
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < 4; ++j)
            p.m[c][j] = c == j ? 1.0f : 0.0f;
        p.k[c] = 0.0f;
    }
    return p;
}

} // namespace

void SetVectorPath(bool on) {
    gVectorPath = on;
}

bool VectorPath() {
    return gVectorPath;
}

bool ByteTable::IsIdentity() const {
    for (int i = 0; i < 256; ++i)
        if (value[i] != i)
            return false;
    return true;
}

// A power of 0 turns every byte into 255, black included, since pow(0, 0) is 1.
ByteTable GammaTable(float power) {
    return MakeTable([power](double v) { return std::pow(v, double(power)); });
}

// One step up doubles: 100 becomes 200, while 128 would be 256 and is held at 255.
ByteTable ExposureTable(float ev) {
    const double factor = std::exp2(double(ev));
    return MakeTable([factor](double v) { return v * factor; });
}

// Works in place and leaves alpha alone. Both branches apply the same table; the first merely
// touches memory less often.
void RunByteTable(const PixelBuffer& b, const ByteTable& table) {
    if (!b.IsValid())
        return;
    if (IsARGBWords(b)) {
        // Offscreens a pixel to a 32-bit word: one load and one store for the three lookups.
        constexpr int kA = kPixelWordLittleEndian ? 0 : 24, kR = kPixelWordLittleEndian ? 8 : 16;
        // The bytes lie in memory as alpha, red, green, blue, so a little-endian load has alpha in
        // the lowest eight bits and a big-endian load has it in the highest.
        constexpr int kG = kPixelWordLittleEndian ? 16 : 8, kB = kPixelWordLittleEndian ? 24 : 0;
        const UInt8* t = table.value;
        for (int y = 0; y < b.height; ++y) {
            UInt8* p = b.alpha + y * b.rowBytes;
            for (int x = 0; x < b.width; ++x, p += 4) {
                std::uint32_t w;
                // Copying through memcpy needs no alignment of the row and breaks no aliasing
                // rule.
                std::memcpy(&w, p, sizeof w);
                // The mask carries alpha over in its place. Each looked-up byte is widened to 32
                // bits before its shift, so that the 24-bit shift does not run into a sign bit.
                w = (w & (0xFFu << kA)) | std::uint32_t(t[(w >> kR) & 0xFF]) << kR |
                    std::uint32_t(t[(w >> kG) & 0xFF]) << kG | std::uint32_t(t[(w >> kB) & 0xFF]) << kB;
                std::memcpy(p, &w, sizeof w);
            }
        }
        return;
    }
    for (int y = 0; y < b.height; ++y) {
        // Since each channel depends on itself alone, a row can be done one channel after another,
        // whatever the distance between pixels.
        UInt8* channels[3] = {b.red + y * b.rowBytes, b.green + y * b.rowBytes, b.blue + y * b.rowBytes};
        for (UInt8* p : channels)
            for (int x = 0; x < b.width; ++x, p += b.pixelStep)
                *p = table.value[*p];
    }
}

// The comparison is exact, so a plan that is off by rounding is not an identity. The alpha row
// counts only if the plan writes alpha.
bool IsIdentity(const ColorMatrixPlan& plan) {
    const int channels = plan.writesAlpha ? 4 : 3;
    for (int c = 0; c < channels; ++c) {
        if (plan.k[c] != 0.0f)
            return false;
        for (int j = 0; j < 4; ++j)
            if (plan.m[c][j] != (c == j ? 1.0f : 0.0f))
                return false;
    }
    return true;
}

// Does not check the buffer; RunColorMatrix does so beforehand. The vector path also calls this
// for the pixels left over at the end of a row.
void RunColorMatrixScalar(const PixelBuffer& b, const ColorMatrixPlan& plan) {
    const float(&m)[4][4] = plan.m;
    for (int y = 0; y < b.height; ++y) {
        UInt8* r = b.red + y * b.rowBytes;
        UInt8* g = b.green + y * b.rowBytes;
        UInt8* bl = b.blue + y * b.rowBytes;
        UInt8* a = b.alpha != nullptr ? b.alpha + y * b.rowBytes : nullptr;
        for (int x = 0; x < b.width; ++x) {
            const std::ptrdiff_t i = x * b.pixelStep;
            // All four values are read before any is written, because every result may depend on
            // all of them. They stay on the 0 to 255 scale, and a buffer without alpha counts as
            // opaque.
            const float vr = r[i], vg = g[i], vb = bl[i], va = a != nullptr ? float(a[i]) : 255.0f;
            float out[4];
            // The brackets fix the order of the float additions. The vector path adds in the same
            // order, and regrouping here could make the two differ in a byte.
            for (int c = 0; c < 4; ++c)
                out[c] = (((m[c][0] * vr + m[c][1] * vg) + m[c][2] * vb) + m[c][3] * va) + plan.k[c];
            r[i] = ToByte(out[0]);
            g[i] = ToByte(out[1]);
            bl[i] = ToByte(out[2]);
            if (a != nullptr && plan.writesAlpha)
                a[i] = ToByte(out[3]);
        }
    }
}

void RunColorMatrix(const PixelBuffer& buffer, const ColorMatrixPlan& plan) {
    if (!buffer.IsValid())
        return;
    // Read once per call, so a switch made meanwhile does not split one picture between the two
    // paths.
    if (gVectorPath)
        RunColorMatrixVector(buffer, plan);
    else
        RunColorMatrixScalar(buffer, plan);
}

ColorMatrixPlan ColorControlsPlan(float saturation, float brightness, float contrast) {
    // ((l + s (c − l)) + b − ½) × k + ½ = k (s c + (1 − s) l) + k (b − ½) + ½, with l the luma of (r, g, b).
    ColorMatrixPlan p = Identity();
    const float w[3] = {kLumaR, kLumaG, kLumaB};
    for (int c = 0; c < 3; ++c) {
        // With saturation 0 all three rows become the luma weights times the contrast, which gives
        // grey; with saturation 1 only the diagonal is left.
        for (int j = 0; j < 3; ++j)
            p.m[c][j] = contrast * ((c == j ? saturation : 0.0f) + (1.0f - saturation) * w[j]);
        p.m[c][3] = 0.0f;
        // Times 255 because the matrix runs on byte values. Contrast 2 with brightness 0 gives
        // −127.5, which keeps middle grey where it is: 2 × 127.5 − 127.5 = 127.5.
        p.k[c] = (contrast * (brightness - 0.5f) + 0.5f) * 255.0f;
    }
    return p;
}

void CIColorControls(const PixelBuffer& buffer, float inputSaturation, float inputBrightness, float inputContrast) {
    RunColorMatrix(buffer, ColorControlsPlan(inputSaturation, inputBrightness, inputContrast));
}

ColorMatrixPlan ColorMatrixPlanOf(ColorVector inputRVector, ColorVector inputGVector, ColorVector inputBVector,
                                  ColorVector inputAVector, ColorVector inputBiasVector) {
    // Each vector becomes the row of one output channel. The bias comes on the 0 to 1 scale, so
    // 0.1 is stored as 25.5.
    ColorMatrixPlan p{};
    const ColorVector rows[4] = {inputRVector, inputGVector, inputBVector, inputAVector};
    const float bias[4] = {inputBiasVector.x, inputBiasVector.y, inputBiasVector.z, inputBiasVector.w};
    for (int c = 0; c < 4; ++c) {
        p.m[c][0] = rows[c].x;
        p.m[c][1] = rows[c].y;
        p.m[c][2] = rows[c].z;
        p.m[c][3] = rows[c].w;
        p.k[c] = bias[c] * 255.0f;
    }
    p.writesAlpha = true;
    return p;
}

void CIColorMatrix(const PixelBuffer& buffer, ColorVector inputRVector, ColorVector inputGVector,
                   ColorVector inputBVector, ColorVector inputAVector, ColorVector inputBiasVector) {
    RunColorMatrix(buffer, ColorMatrixPlanOf(inputRVector, inputGVector, inputBVector, inputAVector, inputBiasVector));
}

ColorMatrixPlan HuePlan(float inputAngle) {
    // Rodrigues' rotation about n = (1, 1, 1)/√3: cos θ I + (1 − cos θ) n nᵀ + sin θ [n]×.
    const double c = std::cos(inputAngle), s = std::sin(inputAngle);
    // Each row adds up to c + 3 × third = 1, which is why greys stay. At 120 degrees third and r3
    // are both 0.5 and c is −0.5, so the rows are (0, 0, 1), (1, 0, 0), (0, 1, 0): green takes the
    // old red.
    const double third = (1.0 - c) / 3.0, r3 = s / std::sqrt(3.0);
    ColorMatrixPlan p = Identity();
    const double m[3][3] = {
        {c + third, third - r3, third + r3}, {third + r3, c + third, third - r3}, {third - r3, third + r3, c + third}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.m[i][j] = float(m[i][j]);
    return p;
}

void CIHueAdjust(const PixelBuffer& buffer, float inputAngle) {
    RunColorMatrix(buffer, HuePlan(inputAngle));
}

void CIGammaAdjust(const PixelBuffer& buffer, float inputPower) {
    RunByteTable(buffer, GammaTable(inputPower));
}

void CIExposureAdjust(const PixelBuffer& buffer, float inputEV) {
    RunByteTable(buffer, ExposureTable(inputEV));
}

bool CIColorCube(const PixelBuffer& b, int inputCubeDimension, const float* inputCubeData) {
    const int n = inputCubeDimension;
    // Interpolation needs two entries along each axis, hence the lower bound of 2.
    if (!b.IsValid() || inputCubeData == nullptr || n < 2 || n > 64)
        return false;
    // The index of an entry's first float. For n = 2, red 1, green 0, blue 1 is entry 4 + 0 + 1 =
    // 5, at float 20.
    auto entry = [&](int r, int g, int bl) { return inputCubeData + 4 * (std::ptrdiff_t(bl) * n * n + g * n + r); };
    const float scale = float(n - 1) / 255.0f;
    for (int y = 0; y < b.height; ++y) {
        UInt8* pr = b.red + y * b.rowBytes;
        UInt8* pg = b.green + y * b.rowBytes;
        UInt8* pb = b.blue + y * b.rowBytes;
        for (int x = 0; x < b.width; ++x) {
            const std::ptrdiff_t i = x * b.pixelStep;
            const float fr = pr[i] * scale, fg = pg[i] * scale, fb = pb[i] * scale;
            // The lower corner stops at n − 2, so that the corner one above it is still in the
            // cube. For n = 3, byte 255 lands at 2: r0 is 1 and tr is 1, which picks the last
            // entry.
            const int r0 = std::min(int(fr), n - 2), g0 = std::min(int(fg), n - 2), b0 = std::min(int(fb), n - 2);
            const float tr = fr - r0, tg = fg - g0, tb = fb - b0;
            float out[3];
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int dr, int dg, int db) { return entry(r0 + dr, g0 + dg, b0 + db)[c]; };
                // Four blends along red, then two along green and one along blue, reduce the eight
                // corners to one value.
                const float c00 = at(0, 0, 0) + (at(1, 0, 0) - at(0, 0, 0)) * tr;
                const float c10 = at(0, 1, 0) + (at(1, 1, 0) - at(0, 1, 0)) * tr;
                const float c01 = at(0, 0, 1) + (at(1, 0, 1) - at(0, 0, 1)) * tr;
                const float c11 = at(0, 1, 1) + (at(1, 1, 1) - at(0, 1, 1)) * tr;
                const float c0 = c00 + (c10 - c00) * tg, c1 = c01 + (c11 - c01) * tg;
                // Cube entries are on the 0 to 1 scale, so the result is brought back to byte
                // values here.
                out[c] = (c0 + (c1 - c0) * tb) * 255.0f;
            }
            pr[i] = ToByte(out[0]);
            pg[i] = ToByte(out[1]);
            pb[i] = ToByte(out[2]);
        }
    }
    return true;
}

} // namespace imaging
