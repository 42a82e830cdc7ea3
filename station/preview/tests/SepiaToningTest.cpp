// Sepia toning and the colour lookup tables against their known values: the factory tone curves, the old-time
// colour blend, the adjustment table entries, and what a failed or empty toning leaves and answers.
#include "station/preview/SepiaToning.h"

#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PixelBuffers.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "station/camera/ToneCurves.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Pixel = std::array<UInt8, 3>;

// A one-row offscreen of the given pixels, freed with the object.
class Row {
public:
    explicit Row(const std::vector<Pixel>& pixels) : fCount(pixels.size()) {
        // A Rect is top, left, bottom, right, so the row is one pixel high and as wide as the list
        // is long.
        const Rect bounds{0, 0, 1, static_cast<SInt16>(pixels.size())};
        fWorld = myNewGWorld(&bounds);
        std::vector<UInt8> bytes;
        for (const Pixel& p : pixels)
            bytes.insert(bytes.end(), p.begin(), p.end());
        // The length handed over counts bytes, three to a pixel: five greys make 15. The
        // conversion in pixels() needs the same count of fCount * 3.
        convertDKCtoGworld3(bytes.data(), bytes.size(), fWorld);
    }
    ~Row() { myDisposeGWorld(fWorld, false); }
    // The destructor disposes of fWorld, so a copied Row would dispose of the same offscreen
    // twice.
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    GWorldPtr world() const { return fWorld; }
    std::vector<Pixel> pixels() const {
        std::vector<UInt8> bytes(fCount * 3);
        convertGWorldToDKC(fWorld, bytes.data(), bytes.size());
        std::vector<Pixel> result;
        for (std::size_t i = 0; i < fCount; ++i)
            result.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
        return result;
    }

private:
    std::size_t fCount;
    GWorldPtr fWorld = nullptr;
};

std::vector<Pixel> greys(std::initializer_list<UInt8> values) {
    std::vector<Pixel> result;
    for (UInt8 v : values)
        result.push_back({v, v, v});
    return result;
}

// The first three values are the red, green and blue tones. With them grey 128 becomes (158, 120,
// 103): red is raised, green is lowered a little and blue more.
constexpr myImageColorAdjustInfo kFactoryTone{43, -9, -31, 0, 0, 0};

// The preferences, the resources folder and the allocation seam outlive a test, so the fixture
// sets them before each test and puts them back after it.
class SepiaToning : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourcesFolder(std::string(NELV_SOURCE_DIR) + "/resources/common");
        // The copy must be taken before the next line overwrites the record with the factory
        // values, or TearDown would put back the wrong settings.
        saved = *getMyOldTimePhotoPrefs();
        setMyOldTimePhotoPrefToFactoryDefaults(getMyOldTimePhotoPrefs());
    }
    void TearDown() override {
        *getMyOldTimePhotoPrefs() = saved;
        // Tests here return with the seam still set to 0. Without this a later test could meet a
        // buffer failure it never asked for.
        SepiaBufferAllocationSeam().failAfter(-1);
        SetResourcesFolders({});
    }
    tOldTimePhotoPrefs saved{};
    ScopedScriptedAlerts alerts;
};

TEST_F(SepiaToning, TheFactoryToneMapsEachChannelByItsCurve) {
    Row row(greys({0, 64, 128, 192, 255}));
    // Source and destination are the same offscreen, so this also covers toning in place. Black
    // and white are the fixed ends of the curves, and the greys between them move.
    EXPECT_TRUE(ConvertOffscreenToSepiaNew(row.world(), kFactoryTone, row.world(), kToneSepia));
    const std::vector<Pixel> expected = {{0, 0, 0}, {97, 56, 42}, {158, 120, 103}, {209, 187, 176}, {255, 255, 255}};
    EXPECT_EQ(row.pixels(), expected);
    // The alert of an empty tone must not appear for a tone that has values.
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(SepiaToning, AColourPictureIsTurnedGreyBeforeItIsToned) {
    // 0.3 × 200 + 0.59 × 100 + 0.11 × 50 = 124.5, grey 124; the tone here is flat, so the grey stays.
    Row row({{200, 100, 50}});
    // The sixth value of 1 keeps the record from being all zero, while the three channel tones
    // stay 0 and bend no curve.
    EXPECT_TRUE(ConvertOffscreenToSepiaNew(row.world(), {0, 0, 0, 0, 0, 1}, row.world(), kToneSepia));
    EXPECT_EQ(row.pixels(), greys({124}));
}

// The two routines fail differently. ConvertOffscreenToSepia leaves the colours as they were,
// while ConvertOffscreenToSepiaNew has already turned the picture grey when its toning fails, so
// after a false answer the colours are gone.
TEST_F(SepiaToning, ToningThatCannotRunIsReportedAndLeavesThePictureGrey) {
    struct Case {
        const char* what;
        myImageColorAdjustInfo tone;
        bool failBuffer;
    } cases[] = {{"red tone 100", {100, 0, 0, 0, 0, 0}, false},
                 {"blue tone -100", {0, 0, -100, 0, 0, 0}, false},
                 {"no working buffer", kFactoryTone, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row({{200, 100, 50}});
        if (c.failBuffer)
            SepiaBufferAllocationSeam().failAfter(0);
        EXPECT_FALSE(ConvertOffscreenToSepia(row.world(), c.tone, row.world()));
        EXPECT_EQ(row.pixels(), (std::vector<Pixel>{{200, 100, 50}}));
        // The seam is set again because the first call may have used up its failure; the second
        // call has to meet one of its own.
        if (c.failBuffer)
            SepiaBufferAllocationSeam().failAfter(0);
        EXPECT_FALSE(ConvertOffscreenToSepiaNew(row.world(), c.tone, row.world(), kToneSepia));
        EXPECT_EQ(row.pixels(), greys({124}));
    }
}

// The answer is true although nothing was toned, so a caller learns of the empty tone from the
// alert and not from the result.
TEST_F(SepiaToning, AnEmptyToneSaysSoAndChangesNothing) {
    Row row({{200, 100, 50}});
    EXPECT_TRUE(ConvertOffscreenToSepia(row.world(), {0, 0, 0, 0, 0, 0}, row.world()));
    EXPECT_EQ(row.pixels(), (std::vector<Pixel>{{200, 100, 50}}));
    // A fatal check, because the next line reads the first request and there would be none to
    // read.
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, " ConvertOffscreenToSepia did NOTHING ");
}

TEST_F(SepiaToning, OldTimeColourKeepsItsOpacityShareOfTheColour) {
    // Grey of (200, 100, 50) is 124, toned by the factory curves to (154, 116, 99). Opacity 20: mask level 204,
    // result (colour × 51 + toned × 204) ÷ 255 per channel.
    const Pixel colour{200, 100, 50};
    const Pixel toned{154, 116, 99};
    struct Case {
        SInt16 opacity;
        Pixel expected;
    } cases[] = {{0, toned}, {100, colour}, {20, {163, 112, 89}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        // In this mode the opacity comes from the preferences. The tone argument below is all zero
        // and the result is still toned, so the factory tone set in SetUp is what counts.
        getMyOldTimePhotoPrefs()->opacity = c.opacity;
        Row row({colour});
        EXPECT_TRUE(ConvertOffscreenToSepiaNew(row.world(), {0, 0, 0, 0, 0, 0}, row.world(), kToneOldTimeColor));
        const Pixel got = row.pixels()[0];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1) << k;
    }
}

TEST_F(SepiaToning, OldTimeColourWithoutABufferAnswersFalse) {
    SepiaBufferAllocationSeam().failAfter(0);
    Row row({{200, 100, 50}});
    EXPECT_FALSE(ConvertOffscreenToSepiaNew(row.world(), kFactoryTone, row.world(), kToneOldTimeColor));
}

// The channel rows agree with in × (1 + channel ÷ 128), rounded and held at 255: 200 at +10 gives
// 215.6, so 216. Gamma +32 agrees with in² ÷ 255, and +16 lies half way between that and no
// change: 64 gives 40, midway between 64 and 16. Positive gamma darkens, negative gamma brightens.
TEST(ColorLookupTables, EntriesMatchTheirKnownValues) {
    struct Case {
        const char* what;
        SInt16 channel, dark, light, gamma;
        std::vector<std::pair<int, int>> map;
    } cases[] = {
        {"identity", 0, 0, 0, 0, {{0, 0}, {1, 1}, {100, 100}, {254, 254}, {255, 255}}},
        {"channel +10", 10, 0, 0, 0, {{100, 108}, {200, 216}}},
        {"channel -10", -10, 0, 0, 0, {{100, 92}, {200, 184}, {255, 235}}},
        {"gamma +16", 0, 0, 0, 16, {{64, 40}, {128, 96}, {192, 168}}},
        {"gamma -16", 0, 0, 0, -16, {{64, 96}, {128, 154}, {192, 207}}},
        {"gamma +32", 0, 0, 0, 32, {{64, 16}, {128, 64}, {192, 145}}},
        {"dark 5", 0, 5, 0, 0, {{10, 0}, {128, 123}}},
        {"light 5", 0, 0, 5, 0, {{128, 133}}},
        {"channel +32", 32, 0, 0, 0, {{128, 160}, {203, 254}, {204, 255}, {255, 255}}},
    };
    for (const Case& c : cases)
        for (auto [in, out] : c.map) {
            // The routine writes the new byte back into its first argument and returns a status,
            // so the input needs a variable of its own.
            unsigned char value = static_cast<unsigned char>(in);
            EXPECT_EQ(getNewByteValueLUT(value, c.channel, c.dark, c.light, c.gamma), 0);
            EXPECT_EQ(value, out) << c.what << " " << in;
        }
}

TEST(ColorLookupTables, TheAdjustmentGoesThroughTheTablesAndRefusesOutOfRangeValues) {
    Row row({{100, 100, 100}, {200, 200, 200}});
    EXPECT_TRUE(ApplyColorSettingsToOffscreen(row.world(), {10, -10, 0, 0, 0, 0}, row.world()));
    EXPECT_EQ(row.pixels(), (std::vector<Pixel>{{108, 92, 100}, {216, 184, 200}}));
    // The tables stand one after another in myLUT, 256 entries to a channel: red 100 is entry 100
    // and green 100 is entry 356. They still hold the values of the last adjustment.
    EXPECT_EQ(myLUT[100], 108);
    EXPECT_EQ(myLUT[256 + 100], 92);

    // One value at a time is put one step past the limit of 32, so a range check missing for a
    // single field would show. The refusal still answers true and is seen only in the unchanged
    // pixels.
    const myImageColorAdjustInfo outOfRange[] = {{33, 0, 0, 0, 0, 0}, {0, -33, 0, 0, 0, 0}, {0, 0, 33, 0, 0, 0},
                                                 {0, 0, 0, 33, 0, 0}, {0, 0, 0, 0, 33, 0},  {0, 0, 0, 0, 0, -33}};
    for (const myImageColorAdjustInfo& values : outOfRange) {
        Row unchanged({{100, 150, 200}});
        EXPECT_TRUE(ApplyColorSettingsToOffscreen(unchanged.world(), values, unchanged.world()));
        EXPECT_EQ(unchanged.pixels(), (std::vector<Pixel>{{100, 150, 200}}));
    }
    Row empty({{100, 150, 200}});
    EXPECT_TRUE(ApplyColorSettingsToOffscreen(empty.world(), {0, 0, 0, 0, 0, 0}, empty.world()));
    EXPECT_EQ(empty.pixels(), (std::vector<Pixel>{{100, 150, 200}}));

    SepiaBufferAllocationSeam().failAfter(0);
    // The tone has one value other than 0, since an all-zero one answers true and would not show
    // the failed buffer.
    EXPECT_FALSE(ApplyColorSettingsToOffscreen(empty.world(), {1, 0, 0, 0, 0, 0}, empty.world()));
    // These tests have no fixture, so no TearDown turns the seam off.
    SepiaBufferAllocationSeam().failAfter(-1);
}

TEST(ColorLookupTables, TheHandleRoutineRefusesBadBuffers) {
    EXPECT_EQ(upd2500ColorAdjustRGBHandleLUT(nullptr, 1, 0, 0, 0, 0, 0), -1);
    // Four bytes are not a whole number of three-byte pixels.
    Handle four = NewHandle(4);
    EXPECT_EQ(upd2500ColorAdjustRGBHandle(four, 1, 0, 0, 0, 0, 0), -1);
    DisposeHandle(four);
    // The limits themselves are allowed: -32 and 32 pass, one step further does not.
    EXPECT_TRUE(checkColorAdjRange(-32));
    EXPECT_TRUE(checkColorAdjRange(32));
    EXPECT_FALSE(checkColorAdjRange(33));
    EXPECT_FALSE(checkColorAdjRange(-33));
}

// Adjustments here are fractions strictly between -1 and 1, and the length must be a whole number
// of three-byte pixels. A refused call returns -1 and leaves the pixel as it was; adjustments of 0
// succeed and change nothing either.
TEST(ToneCurves, RefusesAdjustmentsOfOneOrMoreAndBadBuffers) {
    unsigned char pixel[3] = {128, 128, 128};
    EXPECT_EQ(SCadjustRGB(pixel, 3, 1.0, 0, 0), -1);
    EXPECT_EQ(SCadjustRGB(pixel, 3, 0, -1.0, 0), -1);
    EXPECT_EQ(SCadjustRGB(pixel, 2, 0, 0, 0), -1);
    EXPECT_EQ(SCadjustRGB(nullptr, 3, 0, 0, 0), -1);
    EXPECT_EQ(pixel[0], 128);
    EXPECT_EQ(SCadjustRGB(pixel, 3, 0, 0, 0), 0);
    EXPECT_EQ(pixel[0], 128);
}

} // namespace
