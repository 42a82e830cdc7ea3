// The DNP colour step: a neutral setting leaves the page's bytes as they were; each filter alone matches a slow
// reference written here from the filter's formula; the page comes back in the layout the DNP drivers send.
#include "printcenter/core/ColorAdjustmentManager.h"

#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Runs the colour step over a page of 7 by 5 pixels, small enough for slow references in double
// precision, and compares the bytes. TestPage supplies the input and Settings a neutral dictionary
// with a test's changes laid over it. The expected page comes from PerPixel or
// SharpenLuminanceReference, and MaxDifference measures how far the result strays from it. The
// last test goes through the DNP functions instead, which take a print header and the stored
// defaults.
constexpr int kWidth = 7, kHeight = 5;

std::vector<unsigned char> TestPage() {
    std::vector<unsigned char> page(kWidth * kHeight * 3);
    // Neighbouring samples of one channel differ by 3 * 37 + 11 = 122 modulo 256, so red runs 0,
    // 122, 244, 110 and a misplaced byte shows up in a comparison.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<unsigned char>((i * 37 + (i / 3) * 11) % 256);
    return page;
}

// The values below are those at which each filter changes nothing, so a test names only what it
// wants to alter.
cocoa::PlistValue Settings(cocoa::PlistDictionary changes, bool planar = false) {
    cocoa::PlistDictionary d{{"imageWidth", kWidth},
                             {"imageHeight", kHeight},
                             {"bitsPerColor", 8},
                             {"saturation", 1.0},
                             {"brightness", 0.0},
                             {"contrast", 1.0},
                             {"red", 1.0},
                             {"green", 1.0},
                             {"blue", 1.0},
                             {"sharpness", 0.0},
                             {"gamma", 1.0},
                             {"exposure", 0.0},
                             {"hue", 0.0}};
    if (planar)
        d["convertToPlanar"] = true;
    // Written last so that a change replaces the default under the same key: an imageWidth of 3
    // takes the place of 7.
    for (auto& [key, value] : changes)
        d[key] = value;
    return cocoa::PlistValue(std::move(d));
}

// Turns a fraction into a byte, rounding halves up: 0.5 becomes 127.5 and then 128. The clamp has
// to come before the cast, since converting a double outside the byte's range is undefined.
unsigned char Byte(double v) {
    v = std::clamp(v, 0.0, 1.0) * 255.0;
    return static_cast<unsigned char>(std::floor(v + 0.5));
}

// The weights add up to 1, so a grey pixel's luma is its own level. Being linear, it serves
// fractions and 0 to 255 levels alike.
double Luma(double r, double g, double b) {
    return 0.2125 * r + 0.7154 * g + 0.0721 * b;
}

using PixelFormula = std::function<void(double rgb[3])>;

// The formula edits one pixel in place as fractions of 255 and may leave the range 0 to 1, because
// clamping and rounding happen once, in Byte. The page length must be a multiple of three.
std::vector<unsigned char> PerPixel(const std::vector<unsigned char>& page, const PixelFormula& f) {
    std::vector<unsigned char> out(page.size());
    for (std::size_t i = 0; i < page.size(); i += 3) {
        double rgb[3] = {page[i] / 255.0, page[i + 1] / 255.0, page[i + 2] / 255.0};
        f(rgb);
        for (int c = 0; c < 3; ++c)
            out[i + std::size_t(c)] = Byte(rgb[c]);
    }
    return out;
}

// c + s (l − blur(l)), blur a Gaussian of deviation 1.69 cut at three deviations, edges repeated.
std::vector<unsigned char> SharpenLuminanceReference(const std::vector<unsigned char>& page, double s) {
    const double sigma = 1.69;
    // 3 * 1.69 = 5.07 rounds up to 6, giving 13 weights a side. That reaches past the edges of a
    // page 5 rows high from any pixel, so edge handling affects every result.
    const int half = int(std::ceil(3 * sigma));
    std::vector<double> w;
    double sum = 0;
    // emplace_back returns the weight it has just stored, so one pass both fills the table and
    // sums it.
    for (int i = -half; i <= half; ++i)
        sum += w.emplace_back(std::exp(-double(i * i) / (2 * sigma * sigma)));
    // With weights summing to 1, a flat area blurs to itself and gets no detail added.
    for (double& x : w)
        x /= sum;
    // Coordinates outside the page are pulled to the nearest edge pixel. The luma stays on the 0
    // to 255 scale here, unlike in PerPixel.
    auto l = [&](int x, int y) {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        const std::size_t i = std::size_t(y * kWidth + x) * 3;
        return Luma(page[i], page[i + 1], page[i + 2]);
    };
    std::vector<unsigned char> out(page.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double blurred = 0;
            // The two-dimensional weight is the product of two one-dimensional ones, 169 terms for
            // each pixel.
            for (int j = -half; j <= half; ++j)
                for (int i = -half; i <= half; ++i)
                    blurred += w[std::size_t(j + half)] * w[std::size_t(i + half)] * l(x + i, y + j);
            const double detail = s * (l(x, y) - blurred);
            const std::size_t p = std::size_t(y * kWidth + x) * 3;
            // The same detail goes to all three channels, so their differences survive unless Byte
            // clamps one. Dividing by 255 brings the sum to the scale Byte expects.
            for (int c = 0; c < 3; ++c)
                out[p + std::size_t(c)] = Byte((page[p + std::size_t(c)] + detail) / 255.0);
        }
    return out;
}

// The bytes are widened to int before subtracting so that the difference keeps its sign for abs.
// The second page must be at least as long as the first.
int MaxDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

TEST(ColorAdjustment, ANeutralSettingLeavesThePageBitIdentical) {
    const std::vector<unsigned char> original = TestPage();
    std::vector<unsigned char> page = original;
    ColorAdjustmentManager manager;
    EXPECT_TRUE(manager.applyColorCorrection2(page.data(), page.size(), Settings({})));
    // Exact equality, without the tolerance of one level that the filter cases get.
    EXPECT_EQ(page, original);
}

TEST(ColorAdjustment, EachFilterAloneMatchesItsFormula) {
    struct Case {
        const char* name;
        cocoa::PlistDictionary settings;
        std::function<std::vector<unsigned char>(const std::vector<unsigned char>&)> reference;
    };
    // Each case moves the settings of one filter only, the rest staying neutral, so a mismatch
    // points to that filter.
    const Case cases[] = {
        {"colour controls",
         {{"saturation", 1.3}, {"brightness", 0.1}, {"contrast", 0.9}},
         [](const auto& p) {
             // The order matters: saturation about the luma, then brightness, then contrast about
             // 0.5. A grey of 0.5 goes to 0.6 and then to 0.1 * 0.9 + 0.5 = 0.59.
             return PerPixel(p, [](double c[3]) {
                 const double l = Luma(c[0], c[1], c[2]);
                 for (int i = 0; i < 3; ++i)
                     c[i] = ((l + 1.3 * (c[i] - l)) + 0.1 - 0.5) * 0.9 + 0.5;
             });
         }},
        {"gamma",
         {{"gamma", 0.8}},
         [](const auto& p) {
             // The setting is the exponent itself, so 0.8 brightens: 0.5 becomes about 0.574.
             return PerPixel(p, [](double c[3]) {
                 for (int i = 0; i < 3; ++i)
                     c[i] = std::pow(c[i], 0.8);
             });
         }},
        {"sharpness", {{"sharpness", 0.6}}, [](const auto& p) { return SharpenLuminanceReference(p, 0.6); }},
        {"exposure",
         {{"exposure", 0.5}},
         [](const auto& p) {
             // Half a stop multiplies by about 1.414: level 100 becomes 141, and levels above 180
             // end at 255 through the clamp.
             return PerPixel(p, [](double c[3]) {
                 for (int i = 0; i < 3; ++i)
                     c[i] *= std::pow(2.0, 0.5);
             });
         }},
        {"hue",
         {{"hue", 0.5}},
         [](const auto& p) {
             // A turn of 0.5 radians about the grey axis (1, 1, 1), red towards green.
             return PerPixel(p, [](double c[3]) {
                 // k gives the axis unit length, which the rotation formula requires. Pure red (1,
                 // 0, 0) turns to about (0.918, 0.318, -0.236), and Byte then clamps the blue to
                 // 0.
                 const double k = 1 / std::sqrt(3.0), cs = std::cos(0.5), sn = std::sin(0.5);
                 const double n[3] = {k, k, k};
                 const double dot = (c[0] + c[1] + c[2]) * k;
                 const double cross[3] = {n[1] * c[2] - n[2] * c[1], n[2] * c[0] - n[0] * c[2],
                                          n[0] * c[1] - n[1] * c[0]};
                 double out[3];
                 for (int i = 0; i < 3; ++i)
                     out[i] = c[i] * cs + cross[i] * sn + n[i] * dot * (1 - cs);
                 for (int i = 0; i < 3; ++i)
                     c[i] = out[i];
             });
         }},
        {"colour matrix",
         {{"red", 1.2}, {"blue", 0.7}},
         [](const auto& p) {
             return PerPixel(p, [](double c[3]) {
                 c[0] *= 1.2;
                 c[2] *= 0.7;
             });
         }},
    };
    const std::vector<unsigned char> original = TestPage();
    for (const Case& c : cases) {
        // A fresh copy and a fresh manager keep one case's result out of the next.
        std::vector<unsigned char> page = original;
        ColorAdjustmentManager manager;
        ASSERT_TRUE(manager.applyColorCorrection2(page.data(), page.size(), Settings(c.settings))) << c.name;
        const std::vector<unsigned char> expected = c.reference(original);
        // One level of difference is allowed for rounding inside the filters.
        EXPECT_LE(MaxDifference(page, expected), 1) << c.name;
        // Without this, an untouched page could pass wherever the formula moves no byte by more
        // than one level.
        EXPECT_NE(page, original) << c.name;
    }
}

TEST(ColorAdjustment, ThePageComesBackPlanarWhenAskedElseInterleaved) {
    // A 3 x 2 page: six pixels of (R, G, B) = (1, 2, 3) ... ends as six of each plane.
    std::vector<unsigned char> page;
    // The base 10, 100 or 200 tells the channel and the added 0 to 5 the pixel, so 103 is the
    // green of the fourth pixel.
    for (int i = 0; i < 6; ++i)
        page.insert(page.end(), {static_cast<unsigned char>(10 + i), static_cast<unsigned char>(100 + i),
                                 static_cast<unsigned char>(200 + i)});
    std::vector<unsigned char> planar = page;
    cocoa::PlistDictionary size{{"imageWidth", 3}, {"imageHeight", 2}};
    ColorAdjustmentManager manager;
    cocoa::PlistValue settings = Settings(size, true);
    ASSERT_TRUE(manager.applyColorCorrection2(planar.data(), planar.size(), settings));
    const std::vector<unsigned char> expected = {10,  11,  12,  13,  14,  15,  100, 101, 102,
                                                 103, 104, 105, 200, 201, 202, 203, 204, 205};
    EXPECT_EQ(planar, expected);
    std::vector<unsigned char> interleaved = page;
    ASSERT_TRUE(manager.applyColorCorrection2(interleaved.data(), interleaved.size(), Settings(size, false)));
    EXPECT_EQ(interleaved, page);
}

TEST(ColorAdjustment, SettingsWithoutAnEightBitPageLeaveItUntouched) {
    // Each dictionary spoils one default. The width of 70000 describes a page of 1,050,000 bytes,
    // while the buffer holds 105.
    for (const cocoa::PlistDictionary& bad :
         {cocoa::PlistDictionary{{"imageWidth", 0}}, cocoa::PlistDictionary{{"imageHeight", -2}},
          cocoa::PlistDictionary{{"bitsPerColor", 16}}, cocoa::PlistDictionary{{"imageWidth", 70000}}}) {
        std::vector<unsigned char> page = TestPage();
        ColorAdjustmentManager manager;
        // Planar output is requested too, so the comparison below also proves that a refused page
        // is not split.
        EXPECT_FALSE(manager.applyColorCorrection2(page.data(), page.size(), Settings(bad, true)));
        EXPECT_EQ(page, TestPage());
    }
    ColorAdjustmentManager manager;
    EXPECT_FALSE(manager.applyColorCorrection2(nullptr, 0, Settings({})));
}

class DnpColorStepTest : public pctest::PrintCenterWorld {};

TEST_F(DnpColorStepTest, TheDnpPageEndsAsThreePlanesWhateverThePath) {
    tPrintInfoStruct header{};
    header.width = kWidth;
    header.height = kHeight;
    header.dataSize = kWidth * kHeight * 3;
    header.cocoaColorAdjustInfo = {{1, 0, 1, 1, 1, 1, 0, 1, 0, 0}, {}};
    std::vector<unsigned char> planar = TestPage();
    ASSERT_TRUE(MakeInterleavedPagePlanar(planar.data(), kWidth, kHeight));
    // Index 1 in the red plane is the second pixel, whose red sits at index 3 when interleaved.
    EXPECT_EQ(planar[1], TestPage()[3]); // the second red sample
    struct Case {
        const char* name;
        bool settingOff;
        float red;
    };
    // The second case asks for a red gain of 1.5 but must still give the plain planes, so the
    // stored setting overrides the header.
    for (const Case& c : {Case{"neutral", false, 1.0f}, Case{"setting off", true, 1.5f}}) {
        setDefault("prefs_doNotUseDnpSettings", c.settingOff);
        header.cocoaColorAdjustInfo.values[kCocoaRedGain] = c.red;
        std::vector<unsigned char> page = TestPage();
        pctest::RecordingOwner owner;
        EXPECT_EQ(ApplyDnpColorStep(&owner, "DNP_DS40_UsbPrinter::ApplyCoreImageAlgorithms", page.data(), &header), 0);
        EXPECT_EQ(page, planar) << c.name;
        EXPECT_TRUE(owner.hasError("DNP_DS40_UsbPrinter::ApplyCoreImageAlgorithms\r"));
    }
    // Settings the manager cannot use (a page of no rows): the page is still made planar by the step.
    setDefault("prefs_doNotUseDnpSettings", false);
    // The header still carries the red gain of 1.5 from the second case above, which is the value
    // expected below.
    const cocoa::PlistValue settings = DnpColorSettings(header);
    EXPECT_TRUE(settings.find("convertToPlanar")->boolean());
    EXPECT_EQ(settings.find("imageWidth")->integer(), kWidth);
    EXPECT_FLOAT_EQ(float(settings.find("red")->real()), 1.5f);
    pctest::RecordingOwner owner;
    EXPECT_EQ(ApplyDnpColorStep(&owner, "DNP_DS80_UsbPrinter::ApplyCoreImageAlgorithms", nullptr, &header), -1);
    // A header whose page is larger than the buffer holds: neither adjusted nor split, and the job must not go.
    std::vector<unsigned char> page = TestPage();
    // The page needs 105 bytes and the header now admits 104, so one byte short is enough for
    // refusal.
    header.dataSize = UInt32(page.size() - 1);
    EXPECT_EQ(ApplyDnpColorStep(&owner, "DNP_DS80_UsbPrinter::ApplyCoreImageAlgorithms", page.data(), &header), -1);
    EXPECT_EQ(page, TestPage());
    // No snapshot of the page is left at the disk root.
    for (const char* snapshot : {"/out0.jpeg", "/out1.jpeg", "/out2.jpg"})
        EXPECT_FALSE(std::filesystem::exists(snapshot)) << snapshot;
}

} // namespace
