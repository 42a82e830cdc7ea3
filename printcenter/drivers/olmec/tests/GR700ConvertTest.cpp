// The GR700 conversion against a slow reference written out here from its rules (the generator seeded with the
// four-word key), the generator against the reference generator's published output, and the conversion's limits.
#include "printcenter/drivers/olmec/GR700Convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// Lc(v) of the working table: sample c takes block 2 - c of the tone curves.
int Lc(int c, int v) {
    return DNP_GR_Normal[std::size_t((2 - c) * 256 + v)];
}

// The conversion's colour planes as the rules read, with 64-bit arithmetic throughout.
Bytes ReferencePlanes(const Bytes& source, int width, int height) {
    MT19937 generator;
    const UInt32 key[4] = {0x123, 0x234, 0x345, 0x456};
    generator.init_by_array(key, 4);
    const int S = width * 3;
    const int rowBytes = (S + 3) / 4 * 4;
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    Bytes out(3 * plane);
    std::vector<long long> M1(static_cast<std::size_t>(S)), M2(static_cast<std::size_t>(S)),
        M3(static_cast<std::size_t>(S)), R(static_cast<std::size_t>(S)), K(static_cast<std::size_t>(S));
    const auto put = [&](int r, int i, long long value) {
        out[std::size_t(2 - i % 3) * plane + std::size_t(r) * std::size_t(width) + std::size_t(i / 3)] = UInt8(value);
    };
    for (int r = 0; r < height; ++r) {
        for (int i = 0; i < S; ++i) {
            const std::size_t u = std::size_t(i);
            const int c = i % 3;
            const int v = source[std::size_t(r * rowBytes + i)];
            if (r == 0) {
                long long sum = 0;
                const int lines = std::min(height, 200);
                for (int k = 0; k < lines; ++k)
                    sum += source[std::size_t(k * rowBytes + i)];
                M1[u] = M2[u] = M3[u] = Lc(c, int(sum / lines)) * 1024LL;
                K[u] = 0;
                R[u] = Lc(c, v);
                put(r, i, Lc(c, v));
                continue;
            }
            const long long g = r < 600 ? 70LL * r / 600 : 70;
            const long long L = Lc(c, v), X = L * 1024;
            const long long Y1 = X + (((X - M1[u]) * g) >> 10);
            const long long Y2 = Y1 + (((Y1 - M2[u]) * 120) >> 10);
            long long Y3;
            if (std::llabs(R[u] - L) < 40 || K[u] > 1) {
                K[u] = 0;
                R[u] = L;
                Y3 = Y2 + (((Y2 - M3[u]) * 280) >> 10);
            } else {
                K[u] += 1;
                Y3 = Y2 + (((Y2 - M3[u]) * 730) >> 10);
            }
            const long long number = generator.genrand_int32();
            put(r, i, std::clamp((Y3 + (number & 0x7FF)) >> 10, 0LL, 255LL));
            M1[u] = Y1 + ((M1[u] * 1022) >> 10) - ((Y1 * 1022) >> 10);
            M2[u] = ((M2[u] * 1015) >> 10) + Y2 - ((Y2 * 1015) >> 10);
            M3[u] = ((M3[u] * 800) >> 10) + Y3 - ((Y3 * 800) >> 10);
        }
        for (int i = 3; i <= S - 4; ++i) {
            const std::size_t u = std::size_t(i);
            M3[u] = (154 * M3[u - 3] + 716 * M3[u] + 154 * M3[u + 3]) >> 10;
            M2[u] = (510 * M2[u - 3] + 4 * M2[u] + 510 * M2[u + 3]) >> 10;
            M1[u] = (510 * M1[u - 3] + 4 * M1[u] + 510 * M1[u + 3]) >> 10;
        }
    }
    return out;
}

Bytes RandomPage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes page(std::size_t(rowBytes) * std::size_t(height));
    // Smooth areas with jumps, so that both correction strengths are met.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8((random() % 8 == 0) ? random() & 0xFF : (i / 7) & 0xFF);
    return page;
}

TEST(GR700Convert, TheGeneratorIsTheReferenceGenerator) {
    MT19937 generator;
    const UInt32 key[4] = {0x123, 0x234, 0x345, 0x456};
    generator.init_by_array(key, 4);
    const std::vector<UInt32> first = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    std::vector<UInt32> drawn;
    for (std::size_t i = 0; i < first.size(); ++i)
        drawn.push_back(generator.genrand_int32());
    EXPECT_EQ(drawn, first);
}

TEST(GR700Convert, ConvertsAsItsRulesSay) {
    unsigned char table[768];
    EXPECT_EQ(GetSmearlut(table), 1);
    struct Size {
        int width, height;
    };
    // Fewer than 200 lines, more, and past line 600 where the first correction stops growing; widths whose rows
    // need padding and widths too narrow for the smoothing.
    for (Size size : {Size{1, 4}, Size{2, 3}, Size{5, 150}, Size{33, 260}, Size{6, 700}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const Bytes source = RandomPage(size.width, size.height, unsigned(size.width + size.height));
        Bytes planes(std::size_t(size.width) * std::size_t(size.height) * 3, 0xEE);
        EXPECT_EQ(SmearControl(source.data(), size.width, size.height, table, planes.data()), 0);
        EXPECT_EQ(planes, ReferencePlanes(source, size.width, size.height));
    }
}

TEST(GR700Convert, ArgumentsAndFixedPages) {
    Bytes source(std::size_t(2444) * 3 * 3044, 255);
    Bytes planes(std::size_t(2444) * 3044 * 4, 0xEE);
    EXPECT_EQ(GR700_Convert(nullptr, planes.data(), 2444, 3044, 0), 1);
    EXPECT_EQ(GR700_Convert(source.data(), nullptr, 2444, 3044, 0), 1);
    EXPECT_EQ(GR700_Convert(source.data(), planes.data(), 2443, 3044, 0), 2);
    EXPECT_EQ(GR700_Convert(source.data(), planes.data(), 2444, 3000, 0), 2);
    EXPECT_EQ(planes, Bytes(planes.size(), 0xEE)) << "nothing written";

    // White: 0 in line 0, then dither only.
    const std::size_t n = std::size_t(2444) * 3044;
    ASSERT_EQ(GR700_Convert(source.data(), planes.data(), 2444, 3044, 1), 0);
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::size_t x = 0; x < 2444; ++x)
            ASSERT_EQ(planes[p * n + x], 0) << "plane " << p;
        for (std::size_t i = 2444; i < n; ++i)
            ASSERT_LE(planes[p * n + i], 1) << "plane " << p << " byte " << i;
    }
    // The matte plane: 255 and 100 only, its first row from 0x3F.
    const Bytes firstRow(planes.begin() + long(3 * n), planes.begin() + long(3 * n + 8));
    EXPECT_EQ(firstRow, Bytes({100, 100, 255, 255, 255, 255, 255, 255}));
    for (std::size_t i = 3 * n; i < 4 * n; ++i)
        ASSERT_TRUE(planes[i] == 255 || planes[i] == 100) << i;

    // Two conversions of the same page are the same.
    const Bytes again = planes;
    ASSERT_EQ(GR700_Convert(source.data(), planes.data(), 2444, 3044, 1), 0);
    EXPECT_EQ(planes, again);

    // Black: the curves' first entries in line 0.
    std::fill(source.begin(), source.end(), 0);
    ASSERT_EQ(GR700_Convert(source.data(), planes.data(), 2444, 3044, 0), 0);
    EXPECT_EQ(planes[0], 238);
    EXPECT_EQ(planes[n], 218);
    EXPECT_EQ(planes[2 * n], 214);
    EXPECT_EQ(planes[3 * n], 100) << "the matte plane is left alone without doMatte";
}

TEST(GR700Convert, TheMatteTextureRepeatsItsGivenRows) {
    EXPECT_EQ(MatteDataByte(0, 0), 0x3F);
    EXPECT_EQ(MatteDataByte(1, 0), 0x7F);
    EXPECT_EQ(MatteDataByte(2, 7), 0x98);
    EXPECT_EQ(MatteDataByte(3, 0), 0x3F);
    EXPECT_EQ(MatteDataByte(3643, 319), MatteDataByte(1, 7));
    // The last four pixels of a 2444-pixel row are the top bits of byte 305.
    Bytes planes(std::size_t(2444) * 2 * 4, 0);
    AddMatteData(planes.data(), 2444, 2);
    const std::size_t base = std::size_t(2444) * 2 * 3;
    const UInt8 last = MatteDataByte(0, 305);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(planes[base + 2440 + std::size_t(k)], (last & (0x80 >> k)) ? 255 : 100);
}

} // namespace
