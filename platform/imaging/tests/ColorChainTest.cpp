// The colour chain and its profiles: every filter of the chain against its formula on a table of pixels and the
// chain's order; which steps exist, the colour matrix's setters, the working profile's layouts; the profiles'
// lists and defaults with profiles the test installs (no system profile assumed); the soft-proof texture
// against LittleCMS's own transform of the same chain; the default-space tagging.
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace colorchaintest {

using namespace imaging;
using filetest::TempFileTree;
namespace fs = std::filesystem;
using Layout = BitmapImage::Layout;

// The table of opaque pixels every filter is checked on: greys, primaries, mixed and extreme colours.
constexpr UInt8 kPixels[][3] = {{0, 0, 0},      {255, 255, 255}, {128, 128, 128}, {255, 0, 0},
                                {0, 255, 0},    {0, 0, 255},     {200, 120, 40},  {17, 90, 230},
                                {250, 250, 10}, {64, 180, 140},  {1, 254, 127},   {99, 33, 66}};
constexpr int kCount = int(std::size(kPixels));
constexpr double kLuma[3] = {0.2125, 0.7154, 0.0721};

std::shared_ptr<BitmapImage> TablePicture() {
    std::shared_ptr<BitmapImage> image =
        CreateBitmapImage(kCount, 1, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    for (int i = 0; i < kCount; ++i)
        for (int c = 0; c < 3; ++c)
            image->pixels[std::size_t(4 * i + c)] = kPixels[i][c];
    return image;
}

// One step of the reference: a formula on values of 0 to 1, its result rounded to a byte as each filter stores it.
using Formula = std::function<void(double* rgb)>;
void Step(double* rgb, const Formula& formula) {
    formula(rgb);
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::lround(std::clamp(rgb[c], 0.0, 1.0) * 255.0) / 255.0;
}

Formula Exposure(double ev) {
    return [ev](double* v) {
        for (int c = 0; c < 3; ++c)
            v[c] *= std::pow(2.0, ev);
    };
}
Formula Controls(double saturation, double brightness, double contrast) {
    return [=](double* v) {
        const double l = kLuma[0] * v[0] + kLuma[1] * v[1] + kLuma[2] * v[2];
        for (int c = 0; c < 3; ++c)
            v[c] = ((l + saturation * (v[c] - l)) + brightness - 0.5) * contrast + 0.5;
    };
}
Formula Gains(double r, double g, double b) {
    return [=](double* v) {
        v[0] *= r;
        v[1] *= g;
        v[2] *= b;
    };
}
Formula Gamma(double power) {
    return [power](double* v) {
        for (int c = 0; c < 3; ++c)
            v[c] = std::pow(std::max(v[c], 0.0), power);
    };
}
// The turn about the grey axis: the colour's part off the grey line rotated in the plane at right angles to it.
Formula Hue(double angle) {
    return [angle](double* v) {
        const double m = (v[0] + v[1] + v[2]) / 3;
        const double d[3] = {v[0] - m, v[1] - m, v[2] - m};
        const double k = 1 / std::sqrt(3.0), cs = std::cos(angle), sn = std::sin(angle);
        // Rodrigues' rotation about the unit axis (1, 1, 1) / sqrt(3).
        const double cross[3] = {k * (d[2] - d[1]), k * (d[0] - d[2]), k * (d[1] - d[0])};
        for (int c = 0; c < 3; ++c)
            v[c] = m + d[c] * cs + cross[c] * sn;
    };
}

void ExpectTable(const BitmapImageRef& out, const std::vector<Formula>& steps, const char* what) {
    ASSERT_NE(out, nullptr) << what;
    ASSERT_EQ(out->layout, Layout::kRGBPremultipliedLast);
    for (int i = 0; i < kCount; ++i) {
        double v[3] = {kPixels[i][0] / 255.0, kPixels[i][1] / 255.0, kPixels[i][2] / 255.0};
        for (const Formula& step : steps)
            Step(v, step);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out->pixels[std::size_t(4 * i + c)], v[c] * 255.0, 1.01)
                << what << ": pixel " << i << " channel " << c;
        EXPECT_EQ(out->pixels[std::size_t(4 * i + 3)], 255) << what;
    }
}

// The program's ten values, as the station keeps them.
double mySaturation, myBrightness, myContrast, myRedness, myGreenness, myBlueness, mySharpness, myGamma, myExposure,
    myHue;
void ResetColorValuesToNeutral() {
    mySaturation = colorchain::kSaturation;
    myBrightness = colorchain::kBrightness;
    myContrast = colorchain::kContrast;
    myRedness = colorchain::kRedness;
    myGreenness = colorchain::kGreenness;
    myBlueness = colorchain::kBlueness;
    mySharpness = colorchain::kSharpness;
    myGamma = colorchain::kGamma;
    myExposure = colorchain::kExposure;
    myHue = colorchain::kHue;
}

class ColorChainTest : public ::testing::Test, public TempFileTree {
protected:
    void SetUp() override {
        makeTree("colorchain");
        ResetColorValuesToNeutral();
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fInstalled = tree() / "icc";
        fs::create_directories(fInstalled);
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, fInstalled);
    }
    void TearDown() override {
        ResetColorValuesToNeutral();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        removeTree();
    }
    fs::path Install(const std::string& name, cmsHPROFILE profile) {
        return testprofiles::WriteProfile(fInstalled / name, testprofiles::Save(profile));
    }
    // A profile's bytes with another colour space in its header (the tags stay RGB: enough for the layouts).
    fs::path InstallWithSpace(const std::string& name, const char* space) {
        std::vector<char> bytes = testprofiles::WideRGBBytes();
        std::copy(space, space + 4, bytes.begin() + 16);
        return testprofiles::WriteProfile(tree() / name, bytes);
    }
    void SetDefault(const char* key, const fs::path& path) {
        cocoa::NSUserDefaults::standardUserDefaults().setObject(cocoa::PlistValue(path.string()), key);
    }

    fs::path fInstalled;
};

TEST_F(ColorChainTest, EachFilterFollowsItsFormula) {
    struct Case {
        const char* name;
        std::function<void(ImageFilter&)> set;
        std::vector<Formula> reference;
    };
    const Case cases[] = {
        {"exposure +0.7", [](ImageFilter& f) { f.setExposure(0.7f); }, {Exposure(0.7)}},
        {"exposure -1.3", [](ImageFilter& f) { f.setExposure(-1.3f); }, {Exposure(-1.3)}},
        {"saturation", [](ImageFilter& f) { f.setSaturation(1.6); }, {Controls(1.6, 0, 1)}},
        {"brightness", [](ImageFilter& f) { f.setBrightness(-0.2); }, {Controls(1, -0.2, 1)}},
        {"contrast", [](ImageFilter& f) { f.setContrast(1.4); }, {Controls(1, 0, 1.4)}},
        {"colour controls together",
         [](ImageFilter& f) {
             f.setSaturation(0.4);
             f.setBrightness(0.1);
             f.setContrast(0.8);
         },
         {Controls(0.4, 0.1, 0.8)}},
        {"red gain", [](ImageFilter& f) { f.setRedness(1.5f); }, {Gains(1.5, 1, 1)}},
        {"blue gain", [](ImageFilter& f) { f.setBlueness(0.3f); }, {Gains(1, 1, 0.3)}},
        {"gamma 0.6", [](ImageFilter& f) { f.setGamma(0.6f); }, {Gamma(0.6)}},
        {"gamma 1.8", [](ImageFilter& f) { f.setGamma(1.8f); }, {Gamma(1.8)}},
        {"hue +0.5", [](ImageFilter& f) { f.setHue(0.5f); }, {Hue(0.5)}},
        {"hue -1", [](ImageFilter& f) { f.setHue(-1.0f); }, {Hue(-1.0)}},
    };
    for (const Case& c : cases) {
        ImageFilter filter(TablePicture());
        c.set(filter);
        ExpectTable(filter.createCGImage(), c.reference, c.name);
    }
}

TEST_F(ColorChainTest, TheChainRunsInItsOrderFromTheTenValues) {
    mySaturation = 1.3;
    myBrightness = 0.05;
    myContrast = 1.2;
    myRedness = 1.1;
    myGreenness = 0.9;
    myBlueness = 1.2;
    myGamma = 1.4;
    myExposure = 0.5;
    myHue = 0.3;
    ImageFilter filter(TablePicture());
    // Set in the callers' order; the chain's order is its own: exposure, colour controls, matrix, (sharpening),
    // gamma, hue.
    filter.setSaturation(mySaturation);
    filter.setBrightness(myBrightness);
    filter.setContrast(myContrast);
    filter.setAllColor(myRedness, myGreenness, myBlueness);
    filter.setGamma(float(myGamma));
    filter.setExposure(float(myExposure));
    filter.setHue(float(myHue));
    const std::vector<Formula> order = {Exposure(0.5), Controls(1.3, 0.05, 1.2), Gains(1.1, 0.9, 1.2), Gamma(1.4),
                                        Hue(0.3)};
    ExpectTable(filter.createCGImage(), order, "the whole chain");
    // The order matters for these values: gamma before exposure gives other bytes somewhere.
    const BitmapImageRef out = filter.createCGImage();
    int differing = 0;
    for (int i = 0; i < kCount; ++i) {
        double v[3] = {kPixels[i][0] / 255.0, kPixels[i][1] / 255.0, kPixels[i][2] / 255.0};
        for (const Formula& step :
             {Gamma(1.4), Exposure(0.5), Controls(1.3, 0.05, 1.2), Gains(1.1, 0.9, 1.2), Hue(0.3)})
            Step(v, step);
        for (int c = 0; c < 3; ++c)
            differing += std::abs(out->pixels[std::size_t(4 * i + c)] - v[c] * 255.0) > 2;
    }
    EXPECT_GT(differing, 0);
}

TEST_F(ColorChainTest, SharpeningSeesOnlyDetailAndStepsExistOnceSet) {
    // A flat picture has no detail: sharpening leaves it; an edge gets an overshoot on both sides.
    std::shared_ptr<BitmapImage> edge = CreateBitmapImage(8, 3, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                edge->pixels[std::size_t(y) * edge->rowBytes + std::size_t(4 * x + c)] = x < 4 ? 60 : 180;
    std::shared_ptr<BitmapImage> flat = CreateBitmapImage(5, 5, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    for (std::size_t i = 0; i < flat->pixels.size(); ++i)
        if (i % 4 != 3)
            flat->pixels[i] = 77;
    ImageFilter flatFilter(flat);
    flatFilter.setSharpness(2.0f);
    EXPECT_EQ(flatFilter.createCGImage()->pixels, flat->pixels);
    ImageFilter edgeFilter(edge);
    edgeFilter.setSharpness(1.0f);
    const BitmapImageRef sharpened = edgeFilter.createCGImage();
    EXPECT_LT(sharpened->pixels[std::size_t(4 * 3)], 60);
    EXPECT_GT(sharpened->pixels[std::size_t(4 * 4)], 180);

    // Every setter at its neutral value: every step exists and the picture comes back as it was.
    ImageFilter neutral(TablePicture());
    EXPECT_FALSE(neutral.HasColorControls() || neutral.HasColorMatrix() || neutral.HasSharpness() ||
                 neutral.HasGamma() || neutral.HasExposure() || neutral.HasHue() || neutral.HasColorCube());
    neutral.setSaturation(mySaturation);
    neutral.setBrightness(myBrightness);
    neutral.setContrast(myContrast);
    neutral.setAllColor(myRedness, myGreenness, myBlueness);
    neutral.setSharpness(float(mySharpness));
    neutral.setGamma(float(myGamma));
    neutral.setExposure(float(myExposure));
    neutral.setHue(float(myHue));
    EXPECT_TRUE(neutral.HasColorControls() && neutral.HasColorMatrix() && neutral.HasSharpness() &&
                neutral.HasGamma() && neutral.HasExposure() && neutral.HasHue());
    ExpectTable(neutral.createCGImage(), {}, "neutral chain");

    // Each channel's setter resets the matrix: the gains set before go back to the defaults.
    myGreenness = 0.5;
    myBlueness = 1.5;
    neutral.setAllColor(myRedness, myGreenness, myBlueness);
    EXPECT_FLOAT_EQ(neutral.GetColorMatrix()->g.y, 0.5f);
    neutral.setRedness(1.2f);
    EXPECT_FLOAT_EQ(neutral.GetColorMatrix()->r.x, 1.2f);
    EXPECT_FLOAT_EQ(neutral.GetColorMatrix()->g.y, 1.0f);
    EXPECT_FLOAT_EQ(neutral.GetColorMatrix()->b.z, 1.0f);
}

TEST_F(ColorChainTest, TheChainRowByRowGivesTheBytesOfItsFiltersOneAfterAnother) {
    // An opaque picture of random bytes, wider than a vector and not a multiple of one; the chain with and without
    // sharpening, against the filters each run over the whole picture in the chain's order.
    const int width = 53, height = 29;
    std::shared_ptr<BitmapImage> picture =
        CreateBitmapImage(width, height, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    unsigned seed = 12345;
    for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        picture->pixels[i] = i % 4 == 3 ? 255 : UInt8(seed >> 16);
    }
    for (float sharpness : {0.0f, 0.7f, 3.0f}) {
        ImageFilter filter(picture);
        filter.setSaturation(1.3);
        filter.setBrightness(0.05);
        filter.setContrast(1.2);
        filter.setAllColor(1.1, 0.9, 1.2);
        filter.setSharpness(sharpness);
        filter.setGamma(1.4f);
        filter.setExposure(0.5f);
        filter.setHue(0.3f);
        const BitmapImageRef out = filter.createCGImage();
        ASSERT_NE(out, nullptr);
        // The same pixels as alpha, red, green, blue, each filter over all of them.
        std::vector<UInt8> argb(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < argb.size(); i += 4) {
            argb[i] = 255;
            std::copy_n(picture->pixels.begin() + std::ptrdiff_t(i), 3, argb.begin() + std::ptrdiff_t(i) + 1);
        }
        const PixelBuffer b = ARGBBuffer(argb.data(), width, height);
        CIExposureAdjust(b, 0.5f);
        CIColorControls(b, 1.3f, 0.05f, 1.2f);
        CIColorMatrix(b, {1.1f, 0, 0, 0}, {0, 0.9f, 0, 0}, {0, 0, 1.2f, 0});
        ASSERT_TRUE(CISharpenLuminance(b, sharpness));
        CIGammaAdjust(b, 1.4f);
        CIHueAdjust(b, 0.3f);
        for (std::size_t i = 0; i < argb.size(); i += 4)
            for (std::size_t c = 0; c < 4; ++c)
                ASSERT_EQ(out->pixels[i + c], argb[i + (c + 1) % 4]) << "sharpness " << sharpness << " sample " << i;
    }
}

TEST_F(ColorChainTest, TheWorkingProfileDecidesTheLayout) {
    // A grey source with half-transparent and clear pixels.
    std::shared_ptr<BitmapImage> grey = CreateBitmapImage(3, 1, Layout::kGray, CreateDeviceGraySpace());
    grey->pixels = {0, 128, 255};
    std::shared_ptr<BitmapImage> clear = CreateBitmapImage(2, 1, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    clear->pixels = {0, 0, 0, 0, 0, 0, 0, 255};

    // No profile held: RGB with premultiplied alpha last in the generic RGB space, clear where the source is.
    BitmapImageRef out = ImageFilter(grey).createCGImage();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->layout, Layout::kRGBPremultipliedLast);
    EXPECT_EQ(out->pixels, (std::vector<UInt8>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
    ASSERT_NE(out->space, nullptr);
    EXPECT_EQ(out->space->model, ColorModel::kRGB);
    EXPECT_NE(out->space->profile, nullptr);
    out = ImageFilter(clear).createCGImage();
    EXPECT_EQ(out->pixels, (std::vector<UInt8>{0, 0, 0, 0, 0, 0, 0, 255}));

    struct Case {
        const char* space;
        std::optional<Layout> layout;
        std::vector<UInt8> clearAndBlack; // the two pixels of `clear`
    };
    const Case cases[] = {
        {"CMYK", Layout::kCMYK, {0, 0, 0, 0, 0, 0, 0, 255}}, // white paper, then full black
        {"GRAY", Layout::kGray, {255, 0}},
        {"Lab ", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Profile> profile =
            Profile::profileWithPath(InstallWithSpace(std::string(c.space, 3) + ".icc", c.space));
        ASSERT_NE(profile, nullptr) << c.space;
        ImageFilter filter(clear);
        filter.setProfile(profile);
        EXPECT_TRUE(filter.HasColorCube());
        out = filter.createCGImage();
        if (!c.layout) {
            EXPECT_EQ(out, nullptr) << c.space;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.space;
        EXPECT_EQ(out->layout, *c.layout) << c.space;
        EXPECT_EQ(out->pixels, c.clearAndBlack) << c.space;
        filter.setProfile(nullptr);
        EXPECT_FALSE(filter.HasColorCube());
    }
    EXPECT_EQ(ImageFilter(nullptr).createCGImage(), nullptr);
    EXPECT_EQ(ImageFilter(nullptr).createScaledCGImage(), nullptr);
}

TEST_F(ColorChainTest, HalfSizeTransformedImagesAndTheSourcesReferences) {
    std::shared_ptr<BitmapImage> source =
        CreateBitmapImage(5, 3, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            source->pixels[std::size_t(y) * source->rowBytes + std::size_t(4 * x)] = UInt8(40 * x + 10 * y);
    {
        ImageFilter filter(source);
        filter.setExposure(1.0f); // not applied to the half-size copy
        BitmapImageRef half = filter.createScaledCGImage();
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->width, 2);
        EXPECT_EQ(half->height, 1);
        EXPECT_EQ(half->space, source->space);
        EXPECT_EQ(half->pixels[0], (0 + 40 + 10 + 50 + 2) / 4);
        EXPECT_EQ(half->pixels[4], (80 + 120 + 90 + 130 + 2) / 4);
        // A quarter turn: the extent turns; the exposure applies, the hue does not.
        filter.setHue(3.0f);
        BitmapImageRef turned = filter.imageWithTransform(CGAffineTransform{0, 1, -1, 0, 0, 0});
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->width, 3);
        EXPECT_EQ(turned->height, 5);
        int doubled = 0;
        for (std::size_t i = 0; i < turned->pixels.size(); i += 4)
            doubled += turned->pixels[i] == 160 && turned->pixels[i + 1] == 255; // 80 doubled
        EXPECT_GT(doubled, 0);
        // Rendered twice, the filter holds one reference to its source and gives it back once.
        filter.createCGImage();
        filter.createCGImage();
        EXPECT_EQ(source.use_count(), 2);
    }
    EXPECT_EQ(source.use_count(), 1);
}

TEST_F(ColorChainTest, LinearProfileAndInstalledProfileLists) {
    std::shared_ptr<Profile> linear = Profile::profileWithLinearRGB();
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->classType(), cmDisplayClass);
    EXPECT_EQ(linear->spaceType(), cmRGBData);
    EXPECT_EQ(linear->description(), "Linear RGB Profile");
    EXPECT_EQ(linear->location().type, Profile::kBufferLocation);
    EXPECT_FALSE(linear->path().has_value());
    // LittleCMS reads the primaries and the white of the table and a gamma of 1.
    const std::vector<char>& bytes = Profile::LinearRGBBytes();
    cmsHPROFILE read = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    ASSERT_NE(read, nullptr);
    struct Tag {
        cmsTagSignature tag;
        double x, y, z;
    };
    for (const Tag& t :
         {Tag{cmsSigRedColorantTag, 0.4543, 0.2426, 0.0148}, Tag{cmsSigGreenColorantTag, 0.3533, 0.6744, 0.0904},
          Tag{cmsSigBlueColorantTag, 0.1566, 0.0834, 0.7195}, Tag{cmsSigMediaWhitePointTag, 0.9505, 1.0, 1.0891}}) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(read, t.tag));
        ASSERT_NE(xyz, nullptr);
        EXPECT_NEAR(xyz->X, t.x, 1e-4);
        EXPECT_NEAR(xyz->Y, t.y, 1e-4);
        EXPECT_NEAR(xyz->Z, t.z, 1e-4);
    }
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(read, cmsSigRedTRCTag));
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 1.0, 0.01);
    cmsCloseProfile(read);

    // Installed: a display and a printer profile, an input profile, one without a description and a grey one.
    const fs::path display = Install("a-display.icc", testprofiles::MakeWideRGB("Wide Display"));
    cmsHPROFILE printer = testprofiles::MakeWideRGB("Test Printer");
    cmsSetDeviceClass(printer, cmsSigOutputClass);
    const fs::path printerFile = Install("b-printer.icc", printer);
    cmsHPROFILE input = testprofiles::MakeWideRGB("Test Scanner");
    cmsSetDeviceClass(input, cmsSigInputClass);
    Install("c-input.icc", input);
    cmsHPROFILE nameless = testprofiles::MakeWideRGB("gone");
    cmsWriteTag(nameless, cmsSigProfileDescriptionTag, nullptr);
    Install("d-nameless.icc", nameless);
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    Install("e-grey.icc", cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);

    const std::vector<std::shared_ptr<Profile>> all = Profile::arrayOfAllProfiles();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->path(), display);
    EXPECT_EQ(all[0]->description(), "Wide Display");
    EXPECT_EQ(all[0]->location().type, Profile::kFileLocation);
    EXPECT_EQ(all[2]->classType(), cmInputClass);
    EXPECT_EQ(all[4]->spaceType(), FOUR_CHAR_CODE("GRAY"));
    EXPECT_EQ(all[3]->description(), "");
    const std::vector<std::shared_ptr<Profile>> rgb = Profile::arrayOfAllProfilesWithSpace(cmRGBData);
    ASSERT_EQ(rgb.size(), 2u);
    EXPECT_EQ(rgb[0]->path(), display);
    EXPECT_EQ(rgb[1]->path(), printerFile);
    EXPECT_TRUE(rgb[1]->isEqual(*Profile::profileWithPath(printerFile)));
    EXPECT_FALSE(rgb[0]->isEqual(*rgb[1]));
    ASSERT_EQ(Profile::arrayOfAllProfilesWithSpace(FOUR_CHAR_CODE("GRAY")).size(), 1u);

    // A long iteration name keeps 36 characters; a path that is no profile gives none; no path, an empty one.
    ProfileIterateData data{Profile::kFileLocation, display, cmDisplayClass, cmRGBData,
                            u"A very long profile name that goes on and on\0"};
    EXPECT_EQ(Profile::profileWithIterateData(data)->description(), "A very long profile name that goes o");
    filetest::writeFile(tree() / "broken.icc", std::string(300, 'x'));
    EXPECT_EQ(Profile::profileWithPath(tree() / "broken.icc"), nullptr);
    EXPECT_EQ(Profile::profileWithPath(std::nullopt)->ref(), nullptr);
}

TEST_F(ColorChainTest, SoftProofTextureIsLittleCMSsChain) {
    const fs::path wideFile = Install("wide.icc", testprofiles::MakeWideRGB("Wide"));
    std::shared_ptr<Profile> wide = Profile::profileWithPath(wideFile);
    ASSERT_NE(wide, nullptr);
    const std::vector<float> texture = wide->dataForCISoftproofTextureWithGridSize(32);
    ASSERT_EQ(texture.size(), 32u * 32u * 32u * 4u);

    // The reference: LittleCMS's own transform through linear RGB, the profile and linear RGB again.
    const std::vector<char>& linearBytes = Profile::LinearRGBBytes();
    const std::vector<char> wideBytes = testprofiles::Save(testprofiles::MakeWideRGB("Wide"));
    cmsHPROFILE wideProfile = cmsOpenProfileFromMem(wideBytes.data(), cmsUInt32Number(wideBytes.size()));
    cmsHPROFILE chain[4] = {cmsOpenProfileFromMem(linearBytes.data(), cmsUInt32Number(linearBytes.size())), wideProfile,
                            wideProfile,
                            cmsOpenProfileFromMem(linearBytes.data(), cmsUInt32Number(linearBytes.size()))};
    cmsHTRANSFORM transform =
        cmsCreateMultiprofileTransform(chain, 4, TYPE_RGB_8, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_HIGHRESPRECALC);
    ASSERT_NE(transform, nullptr);
    int worst = 0;
    for (std::size_t i = 0; i < 32u * 32u * 32u; ++i) {
        const UInt8 in[3] = {UInt8((i % 32 * 255 + 15) / 31), UInt8((i / 32 % 32 * 255 + 15) / 31),
                             UInt8((i / 1024 * 255 + 15) / 31)};
        UInt8 out[3];
        cmsDoTransform(transform, in, out, 1);
        for (int c = 0; c < 3; ++c) {
            ASSERT_GE(texture[4 * i + std::size_t(c)], 0.0f);
            ASSERT_LE(texture[4 * i + std::size_t(c)], 1.0f);
            worst = std::max(worst, std::abs(int(std::lround(texture[4 * i + std::size_t(c)] * 255)) - out[c]));
        }
        ASSERT_FLOAT_EQ(texture[4 * i + 3], 1.0f);
    }
    EXPECT_LE(worst, 1);
    cmsDeleteTransform(transform);
    for (cmsHPROFILE p : {chain[0], chain[1], chain[3]})
        cmsCloseProfile(p);

    // The linear profile proofed through itself is (nearly) the identity cube.
    const std::vector<float> identity = Profile::profileWithLinearRGB()->dataForCISoftproofTextureWithGridSize(4);
    ASSERT_EQ(identity.size(), 4u * 4u * 4u * 4u);
    EXPECT_NEAR(identity[4 * 1 + 0], 85 / 255.0, 2 / 255.0); // red of entry (1, 0, 0)
    EXPECT_NEAR(identity[4 * 63 + 2], 1.0, 2 / 255.0);
    // A profile object that opens nothing gives the zero-filled block.
    const std::vector<float> zero = Profile::profileWithPath(std::nullopt)->dataForCISoftproofTextureWithGridSize(2);
    EXPECT_EQ(zero, std::vector<float>(2 * 2 * 2 * 4, 0.0f));
}

TEST_F(ColorChainTest, DefaultProfilesTagDeviceImagesOnly) {
    std::shared_ptr<BitmapImage> device =
        CreateBitmapImage(2, 2, Layout::kRGBPremultipliedLast, CreateDeviceRGBSpace());
    const BitmapImageRef image = device;
    EXPECT_EQ(Profile::profileDefaultRGB(), nullptr);
    // No default stored: the same image, one more reference.
    BitmapImageRef same = CGImageCreateCopyWithDefaultSpace(image);
    EXPECT_EQ(same, image);
    EXPECT_EQ(image.use_count(), 3);
    same.reset();
    EXPECT_EQ(CGImageCreateCopyWithDefaultSpace(nullptr), nullptr);

    const fs::path wide = Install("wide.icc", testprofiles::MakeWideRGB("Wide"));
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const fs::path grey = Install("grey.icc", cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    SetDefault("DefaultRGBProfile", wide);
    SetDefault("DefaultGrayProfile", grey);
    SetDefault("DefaultCMYKProfile", wide); // an RGB profile cannot tag a CMYK image
    ASSERT_NE(Profile::profileDefaultRGB(), nullptr);
    EXPECT_EQ(Profile::profileDefaultRGB()->path(), wide);

    struct Case {
        const char* what;
        ImageColorSpaceRef space;
        std::optional<fs::path> taggedWith; // none: the image itself comes back
    };
    const Case cases[] = {
        {"device RGB", CreateDeviceRGBSpace(), wide},
        {"device grey", CreateDeviceGraySpace(), grey},
        {"device CMYK", CreateDeviceCMYKSpace(), std::nullopt},
        {"calibrated", Profile::profileWithPath(grey)->colorspace(), std::nullopt},
    };
    for (const Case& c : cases) {
        auto tagged = std::make_shared<BitmapImage>(*device);
        tagged->space = c.space;
        const BitmapImageRef in = tagged;
        const BitmapImageRef out = CGImageCreateCopyWithDefaultSpace(in);
        ASSERT_NE(out, nullptr) << c.what;
        if (!c.taggedWith) {
            EXPECT_EQ(out, in) << c.what;
            continue;
        }
        EXPECT_NE(out, in) << c.what;
        EXPECT_EQ(out->pixels, in->pixels) << c.what;
        ASSERT_NE(out->space->profile, nullptr) << c.what;
        EXPECT_EQ(out->space->profile->path(), c.taggedWith) << c.what;
        EXPECT_FALSE(SameColorSpace(*out->space, *in->space)) << c.what;
    }
}

} // namespace colorchaintest
