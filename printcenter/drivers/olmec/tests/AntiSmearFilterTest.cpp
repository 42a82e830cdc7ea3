// The anti-smear filter against a slow reference written out here from its rules, its table file, and the limits
// of its output.
#include "printcenter/drivers/olmec/AntiSmearFilter.h"

#include "printcenter/drivers/olmec/tests/OP800TestPrinter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace op800test;

// The filter as its rules read, one sample at a time, with every table of 256 entries and entry 255 as entry 254.
Bytes ReferenceFilter(Bytes buffer, const std::vector<UInt16>& lut, long width, long height) {
    // The same values as params in the tests; this function does not take them as an argument, so
    // both must change together.
    const long p[11] = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};
    const long S = width * 3;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 samples and 16 bytes.
    const long rowBytes = (S + 3) / 4 * 4;
    // The five weights add up to 1024, so a flat row passes unchanged: h is 358, c2 = 128164 >> 10
    // = 125, c1 = 716 - 500 = 216 and c0 = 1024 - 682 = 342.
    const long h = p[6] / 2, c2 = (h * h) >> 10, c1 = 2 * h - 4 * c2, c0 = 1024 - 2 * (c2 + c1);
    EXPECT_EQ(std::vector<long>({c2, c1, c0}), std::vector<long>({125, 216, 342}));
    std::vector<long> T1(256), T2(256), N(256);
    long x = 1;
    for (long k = 0; k < 255; ++k) {
        // Reciprocals in 16.16 fixed point of a value that runs from p[1] towards p[2]: entry 0 is
        // 16777216 / 30720 = 546.
        T1[std::size_t(k)] = long((1ul << 24) / static_cast<unsigned long>(p[1] * 256 + k * (p[2] - p[1])));
        T2[std::size_t(k)] = long((1ul << 24) / static_cast<unsigned long>(p[3] * 256 + k * (p[4] - p[3])));
        // A linear congruential generator whose low byte is the dither: the first x is 152255,
        // which gives 191.
        x = (x * 1366 + 150889) % 714025;
        N[std::size_t(k)] = x & 0xFF;
    }
    T1[255] = T1[254];
    T2[255] = T2[254];
    N[255] = N[254];
    // These two checks pin the tables to known values, so that a slip in the reference itself
    // shows up here.
    EXPECT_EQ(std::vector<long>(N.begin(), N.begin() + 6), std::vector<long>({191, 248, 148, 149, 238, 39}));
    EXPECT_EQ(std::vector<long>({T1[0], T1[254], T2[0], T2[254]}), std::vector<long>({546, 386, 436, 545}));
    // State per sample, carried from line to line; every page starts from the same values.
    std::vector<long> A(std::size_t(S), p[0] * 256), Bs(std::size_t(S), p[7] * 256), C(std::size_t(S), 0);
    // q moves on at the third sample of each pixel, before that sample is dithered. The first
    // pixel therefore uses entry 255 twice and then entry 0.
    long q = 255;
    // A neighbour outside the row is replaced by the centre sample, which lets pages narrower than
    // the kernel work.
    const auto at = [&](const std::vector<long>& v, long i, long centre) {
        return i < 0 || i >= S ? v[std::size_t(centre)] : v[std::size_t(i)];
    };
    for (long y = 0; y < height; ++y) {
        std::vector<long> FA(static_cast<std::size_t>(S)), FB(static_cast<std::size_t>(S));
        for (long i = 0; i < S; ++i) {
            // Steps of 3 and 6 samples reach one and two pixels away within the same channel. The
            // whole row is smoothed before A and Bs are changed, or later samples would see
            // updated neighbours.
            FA[std::size_t(i)] = (c2 * (at(A, i - 6, i) + at(A, i + 6, i)) + c1 * (at(A, i - 3, i) + at(A, i + 3, i)) +
                                  c0 * A[std::size_t(i)]) >>
                                 10;
            FB[std::size_t(i)] =
                (p[9] * (at(Bs, i - 3, i) + at(Bs, i + 3, i)) + (1024 - 2 * p[9]) * Bs[std::size_t(i)]) >> 10;
        }
        for (long i = 0; i < S; ++i) {
            const std::size_t u = std::size_t(i);
            const long fa = FA[u], fb = FB[u];
            const long t = fb < fa ? T1[std::size_t(fa >> 8)] : T2[std::size_t(fa >> 8)];
            // Moves fa a small part of the way towards fb: with t = 546 it is 546 / 65536, under
            // one percent.
            A[u] = fa + ((t * (fb - fa)) >> 16);
            // The weights 747, 64 and 213 add up to 1024. C still holds the output of the line
            // above, since it is replaced only further down.
            Bs[u] = (p[8] * fb + p[5] * fa + (1024 - p[5] - p[8]) * C[u]) >> 10;
            UInt8& sample = buffer[std::size_t(y * rowBytes + i)];
            const long L = lut[std::size_t((i % 3) * 256 + sample)];
            if (i % 3 == 2)
                q = (q + 1) % 256;
            // The upper limit is 255 * 256, so adding a dither byte of at most 255 gives no more
            // than 65535 and the result fits in one byte.
            const long E = std::clamp(L + (((L - Bs[u]) * p[10]) >> 10), 0L, 65280L);
            C[u] = E;
            sample = UInt8((N[std::size_t(q)] + E) >> 8);
        }
    }
    return buffer;
}

Bytes RandomBuffer(std::size_t n, unsigned seed) {
    // A fixed seed gives the same page on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (UInt8& b : bytes)
        b = UInt8(random() & 0xFF);
    return bytes;
}

class AntiSmear : public pctest::PrintCenterWorld {};

TEST_F(AntiSmear, FiltersAsItsRulesSay) {
    const std::vector<UInt16> curves = TestCurves();
    const SInt32 params[11] = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};
    struct Size {
        long width, height;
    };
    // Widths whose rows need padding, pages narrower than the five-tap kernel, and a page with a ramp of levels.
    for (Size size : {Size{1, 3}, Size{2, 5}, Size{5, 7}, Size{37, 40}, Size{64, 9}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::size_t rowBytes = AntiSmearFilter::AlignedRowBytes(static_cast<unsigned long>(size.width));
        Bytes page = RandomBuffer(rowBytes * std::size_t(size.height), unsigned(size.width * 7 + size.height));
        // Computed before the filter runs, because SmearControlDib overwrites the page.
        const Bytes expected = ReferenceFilter(page, curves, size.width, size.height);
        EXPECT_EQ(AntiSmearFilter::SmearControlDib(page.data(), curves.data(), static_cast<unsigned long>(size.width),
                                                   static_cast<unsigned long>(size.height), params),
                  rowBytes * std::size_t(size.height));
        // Only the samples are compared; the padding bytes at the end of a row are not.
        for (std::size_t y = 0; y < std::size_t(size.height); ++y)
            for (std::size_t i = 0; i < std::size_t(size.width) * 3; ++i)
                ASSERT_EQ(page[y * rowBytes + i], expected[y * rowBytes + i]) << "line " << y << " sample " << i;
    }
}

TEST_F(AntiSmear, OutputIsHeldWithinItsRange) {
    const SInt32 params[11] = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};
    const std::vector<UInt16> full(768, 0xFFFF), none(768, 0);
    // Four pixels make 12 bytes a row, which needs no padding, so the whole buffer can be
    // compared.
    Bytes page(12 * 4, 128);
    AntiSmearFilter::SmearControlDib(page.data(), full.data(), 4, 4, params);
    EXPECT_EQ(page, Bytes(page.size(), 255)) << "E above 65280 is held there and written as 255";
    page.assign(12 * 4, 128);
    AntiSmearFilter::SmearControlDib(page.data(), none.data(), 4, 4, params);
    EXPECT_EQ(page, Bytes(page.size(), 0)) << "a negative E is written as the dither byte >> 8";
}

TEST_F(AntiSmear, TheTableFileMustBeWhole) {
    struct Case {
        std::size_t size;
        bool loaded;
    };
    // The 768 values of 16 bits take 1536 bytes, but a whole file has two more; 1536 alone is
    // refused.
    for (Case c : {Case{1538, true}, Case{1536, false}, Case{1540, false}, Case{0, false}}) {
        SCOPED_TRACE(c.size);
        fAlerts->clear();
        if (c.size == 0)
            RemoveTableFile();
        else
            WriteTableFile(c.size);
        AntiSmearFilter filter;
        EXPECT_EQ(filter.HasTable(), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(std::vector<UInt16>(filter.fLUT.begin(), filter.fLUT.end()), TestCurves());
            EXPECT_EQ(fAlerts->count(), 0u);
        } else {
            // A refused file leaves the table all zero, not partly filled.
            EXPECT_EQ(filter.fLUT, (std::array<UInt16, 768>{}));
            ASSERT_EQ(fAlerts->count(), 1u);
            EXPECT_NE(fAlerts->requests()[0].message.find("The Bad LUT Info:"), std::string::npos);
            EXPECT_NE(fAlerts->requests()[0].message.find("FileSize: [" + std::to_string(c.size) + "]"),
                      std::string::npos);
        }
    }
    // The file's first value is the last entry of curve 0.
    std::string bytes = TableFile();
    // Little-endian: 0x34 followed by 0x12 reads as 0x1234.
    bytes[0] = char(0x34);
    bytes[1] = char(0x12);
    pctest::WriteFile(cocoa::BundleResourcesFolder() / AntiSmearFilter::kTableFileName, bytes);
    AntiSmearFilter filter;
    EXPECT_EQ(filter.fLUT[255], 0x1234);
}

TEST_F(AntiSmear, WithoutATableOrABufferThePageIsLeftAsItIs) {
    RemoveTableFile();
    AntiSmearFilter filter;
    pctest::RecordingOwner owner;
    filter.fOwner = &owner;
    Bytes page(12, 100);
    filter.fInputBuffer = page.data();
    filter.fWidth = 4;
    filter.fHeight = 1;
    // Without a table the result is 0 bytes and the page keeps its values.
    EXPECT_EQ(filter.SmearFix(), 0u);
    EXPECT_EQ(page, Bytes(12, 100));
    filter.fInputBuffer = nullptr;
    EXPECT_EQ(filter.SmearFix(), 0u);
    EXPECT_TRUE(owner.hasError("AntiSmearFilter::SmearFix=> InputBuffer Ptr CANNOT be Zero!!!\r"));
}

TEST_F(AntiSmear, ChannelOrderAndPlanes) {
    // Two pixels a row: aligned rows of 8 bytes; a 2444-pixel row is exactly 7332 bytes.
    EXPECT_EQ(AntiSmearFilter::AlignedRowBytes(2), 8u);
    EXPECT_EQ(AntiSmearFilter::AlignedRowBytes(2444), 7332u);
    const Bytes page = B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The 0xEE filling shows that the padding bytes are not written.
    Bytes working(16, 0xEE);
    // The result counts samples, 12, and not the 16 bytes of the padded rows.
    EXPECT_EQ(AntiSmearFilter::Convert3ChannelSeqTo3ChannelSeqSwapped(page.data(), working.data(), 2, 2), 12u);
    EXPECT_EQ(working, B({3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE, 0xEE}));
    Bytes planes(12);
    // Reads the padded rows but writes the planes without gaps. As the channels were swapped
    // before, the first plane holds the page's third channel: 3, 6, 9, 12.
    EXPECT_EQ(AntiSmearFilter::Convert3ChannelSeqTo3ChannelPlanar(working.data(), planes.data(), 2, 2), 12u);
    EXPECT_EQ(planes, B({3, 6, 9, 12, 2, 5, 8, 11, 1, 4, 7, 10}));
}

} // namespace
