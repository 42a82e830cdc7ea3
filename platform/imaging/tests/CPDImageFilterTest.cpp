/*
 * Checks the band filter calls on small bands whose samples encode their own position, so a
 * misplaced pixel or channel shows up as a wrong number. Each test builds its own Band and passes
 * its `params` to the call. One call must leave the pixels alone, one maps them in place through a
 * table, and one writes separate 16-bit planes to another buffer. Unusable arguments must be
 * refused with kFuncParamError.
 */
#include "platform/imaging/CPDImageFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cpd::tagCPDBandImageParams;

// A band of `pixels` × `lines` with `pad` spare bytes at each line's end; pixel (x, y) channel c holds x + 10y + 100c.
struct Band {
    // Padding keeps the 0xEE fill, so a write past a line's pixels can be noticed. `baseAddr`
    // points into `bytes`, so a copied Band would still refer to the first one's pixels.
    Band(unsigned short pixels, unsigned short lines, int pad = 0)
        : bytes(std::size_t(pixels * 3 + pad) * lines, 0xEE) {
        params.baseAddr = bytes.data();
        params.rowBytes = pixels * 3 + pad;
        params.lines = lines;
        params.pixels = pixels;
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < pixels; ++x)
                for (int c = 0; c < 3; ++c)
                    at(x, y, c) = static_cast<unsigned char>(x + 10 * y + 100 * c);
    }
    // Uses `params.rowBytes`, which the constructor therefore sets before filling the pixels.
    unsigned char& at(int x, int y, int c) { return bytes[std::size_t(y) * params.rowBytes + x * 3 + c]; }
    std::vector<unsigned char> bytes;
    tagCPDBandImageParams params;
};

// Three curves of 256 entries, one after another by channel. Leaving green unchanged exposes a
// mix-up of curves.
std::vector<unsigned char> InvertingTable() {
    std::vector<unsigned char> table(768);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            table[c * 256 + i] = static_cast<unsigned char>(c == 1 ? i : 255 - i); // green stays
    return table;
}

TEST(CPDImageFilter, ColourChangeLeavesThePixelsAndRefusesAnUnusableBand) {
    Band band(3, 2, 2);
    const std::vector<unsigned char> before = band.bytes;
    for (short model : {0, 1, 2})
        EXPECT_EQ(cpd::CPColorChange(model, &band.params), cpd::kNoError);
    EXPECT_EQ(band.bytes, before);
    EXPECT_EQ(cpd::CPColorChange(1, nullptr), cpd::kFuncParamError);
    // The copy shares the band's pixels; only the field under test differs.
    tagCPDBandImageParams narrow = band.params;
    // Three pixels need 9 bytes.
    narrow.rowBytes = 8; // less than three bytes a pixel
    EXPECT_EQ(cpd::CPColorChange(1, &narrow), cpd::kFuncParamError);
    tagCPDBandImageParams none = band.params;
    none.baseAddr = nullptr;
    EXPECT_EQ(cpd::CP95ChangeImage(&none, nullptr, 0, 0, 0), cpd::kFuncParamError);
}

TEST(CPDImageFilter, SharpeningCallMapsEachChannelThroughItsCurveAndKeepsThePadding) {
    Band band(3, 2, 2);
    const std::vector<unsigned char> table = InvertingTable();
    EXPECT_EQ(cpd::CP95ChangeImage(&band.params, nullptr, 1.5, 0.3, 8), cpd::kNoError);
    EXPECT_EQ(band.at(2, 1, 0), 12) << "without a table the pixels stay";
    EXPECT_EQ(cpd::CP95ChangeImage(&band.params, table.data(), 0, 0, 0), cpd::kNoError);
    EXPECT_EQ(band.at(2, 1, 0), 255 - 12);
    EXPECT_EQ(band.at(2, 1, 1), 112);
    EXPECT_EQ(band.at(2, 1, 2), 255 - 212);
    EXPECT_EQ(band.bytes[9], 0xEE) << "the bytes past a line's pixels are not touched";
}

TEST(CPDImageFilter, CP9800ConversionWritesThreeWidenedPlanes) {
    Band band(2, 2, 1);
    cpd::CP98ParamBlock params;
    // 4 pixels, 3 planes and 2 bytes a sample make 24 bytes.
    std::vector<unsigned char> out(2 * 2 * 6, 0xAA);
    // Both halves are 2, so this value does not show which one is the width.
    const std::uint32_t size = (2u << 16) | 2u;
    ASSERT_EQ(cpd::CP98ChangeImage(&band.params, &params, size, out.data(), out.size()), cpd::kNoError);
    // Plane c, sample (x, y) at 2 × (4c + 2y + x), big-endian v × 257.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const std::size_t at = 2 * std::size_t(4 * c + 2 * y + x);
                const int v = x + 10 * y + 100 * c;
                // Multiplying by 257 repeats the byte in both halves: 111 (0x6F) becomes 0x6F6F,
                // and 255 becomes 65535.
                EXPECT_EQ(out[at] * 256 + out[at + 1], v * 257) << c << " " << x << "," << y;
            }
    const std::vector<unsigned char> table = InvertingTable();
    params.contrastTable = table.data();
    ASSERT_EQ(cpd::CP98ChangeImage(&band.params, &params, size, out.data(), out.size()), cpd::kNoError);
    EXPECT_EQ(out[0], 255) << "the table is looked up before widening";
    EXPECT_EQ(band.at(0, 0, 0), 0) << "the input band stays";

    // One byte short of the 24 needed.
    EXPECT_EQ(cpd::CP98ChangeImage(&band.params, &params, size, out.data(), out.size() - 1), cpd::kFuncParamError);
    // A 3 by 2 picture would need 36 bytes, so the stated 100 leaves the mismatch as the only
    // reason to refuse.
    EXPECT_EQ(cpd::CP98ChangeImage(&band.params, &params, (3u << 16) | 2u, out.data(), 100), cpd::kFuncParamError)
        << "a size that does not agree with the band";
    EXPECT_EQ(cpd::CP98ChangeImage(&band.params, nullptr, size, out.data(), out.size()), cpd::kFuncParamError);
}

} // namespace
