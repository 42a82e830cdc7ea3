// The Kodak family handlers on raw files made here: names, models, clock times and looks by their tables, the
// settings a file keeps, its decoding at the three resolutions, a grey kept grey by the balance, the look's colour
// transform beside transicc's and the sharpened full size.
#include "platform/carbon/MacMemory.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/testing/SampleProfiles.h"
#include "station/camera/kodak/KodakLookProfiles.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"
#include "station/camera/kodak/TSharpenManager.h"
#include "station/camera/kodak/tests/KodakTestSupport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

using namespace kodaktest;
using testing_support::SyntheticRaw;

// A file reference with only its name filled in and no file behind it, enough for checks that look
// at the name alone.
FSSpec Named(const std::string& name) {
    FSSpec spec{};
    filetest::setName(spec, name);
    return spec;
}

TEST(KodakRawFiles, AreTheNamesEndingDcrInAnyCase) {
    // The dot is part of the match: "dcr" alone is refused, and so is "x.dcrx", where more text
    // follows the extension.
    const std::pair<const char*, bool> cases[] = {{"IMG_0001.DCR", true}, {"a.dcr", true},   {"B.DcR", true},
                                                  {"dcr", false},         {"x.dcrx", false}, {"x.tif", false}};
    for (const auto& [name, raw] : cases) {
        EXPECT_EQ(isKodakProImageFile(Named(name)), raw) << name;
        // This check answers false for every name in the table, the raw ones included, so the two
        // functions must not be taken for synonyms.
        EXPECT_FALSE(TBaseKodakProCameraHandler::IsValidKodakFile(Named(name)));
    }
}

TEST(KodakCameraModels, ComeFromTheModelString) {
    // An unknown or empty model falls back to 1888, the same code as a real DCS760C, so only the
    // flag tells the two apart. "DCS Pro 14" shows that a model name cut short is not accepted.
    const std::tuple<const char*, SInt16, bool> cases[] = {{"DCS760C", 1888, true},
                                                           {"DCS720X", 1824, true},
                                                           {"DCS Pro 14N", 2048, true},
                                                           {"DCS Pro 14nx", 2048, true},
                                                           {"DCS760M", 1889, true},
                                                           {"ProBack", 16384, true},
                                                           {"DCS Pro SLR/n", 2049, true},
                                                           {"ProBack645", 16385, true},
                                                           {"DCS Pro SLR/c", 2050, true},
                                                           {"DCS Pro 14", 1888, false},
                                                           {"", 1888, false}};
    for (const auto& [model, code, known] : cases) {
        // Starts as the opposite of the expected answer, so the test fails if the function leaves
        // the flag unwritten in either case.
        bool k = !known;
        EXPECT_EQ(KodakModelCodeOfString(model, k), code) << model;
        EXPECT_EQ(k, known) << model;
    }
}

TEST(KodakCameraClock, CountsFromItsOwnEpochAndNeverBelowAnHour) {
    // The count starts at 2082844813: 2082931213 less that is 86400, or 0x00015180, written high
    // byte first. A time before the start, even by one second, gives 3600 instead of wrapping
    // round as an unsigned number, while the start itself gives 0.
    const std::tuple<UInt32, UInt32, std::array<unsigned char, 4>> cases[] = {
        {2082931213u, 86400u, {0x00, 0x01, 0x51, 0x80}},
        {100u, 3600u, {0x00, 0x00, 0x0E, 0x10}},
        {2082844812u, 3600u, {0x00, 0x00, 0x0E, 0x10}},
        {2082844813u, 0u, {0, 0, 0, 0}}};
    for (const auto& [seconds, value, bytes] : cases) {
        std::array<unsigned char, 4> out{};
        EXPECT_EQ(TBaseKodakProCameraHandler::ConvertLongToStiffKodak(seconds, out.data()), value) << seconds;
        EXPECT_EQ(out, bytes) << seconds;
    }
}

TEST(KodakLooks, TheFirstTextFoundInTheDescriptionDecides) {
    // Several descriptions contain the text of another look: "Portrait HiColor Hold" also holds
    // "Portrait HiColor", and "Commercial Product" also holds "Product". The longer text has to be
    // tried first, or 7 would come back as 6 and 18 as 13. A description that matches no look
    // gives 0.
    const std::pair<const char*, short> cases[] = {{"DCS Portrait HiColor Hold", 7},
                                                   {"DCS Portrait HiColor", 6},
                                                   {"DCS Commercial Product Look", 18},
                                                   {"DCS Product Look", 13},
                                                   {"DCS Portrait Look", 8},
                                                   {"B&W Wratten #25", 2},
                                                   {"Wedding", 19},
                                                   {"sRGB IEC61966-2.1", 0}};
    for (const auto& [text, look] : cases)
        EXPECT_EQ(LookOfProfileDescription(text), look) << text;
}

TEST_F(KodakFiles, ALookIsAvailableWhereItsProfileLiesWithItsDescription) {
    unsigned char name[256] = {};
    short volume = 0;
    long folder = 0;
    ASSERT_TRUE(isProfileAvailable(8, name, &volume, &folder));
    // The name comes back as a Pascal string: its length is in byte 0 and its text starts at byte
    // 1, with no need of a closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "DCS Portrait Look");
    SInt16 v = 0;
    SInt32 id = 0;
    // The same folder is resolved independently through the file layer, so the volume and folder
    // numbers returned with the look can be compared with it.
    folderID(profiles(), &v, &id);
    EXPECT_EQ(volume, v);
    EXPECT_EQ(folder, id) << "found in the system's profiles folder";
    EXPECT_FALSE(isProfileAvailable(13, name, &volume, &folder)) << "no product look installed";
}

// The red, green, blue bytes of an offscreen's pixel.
std::array<int, 3> PixelAt(GWorldPtr image, int x, int y) {
    PixMapHandle map = GetGWorldPixMap(image);
    // Works only for 32-bit pixels: four bytes each, the first one skipped. The row is found with
    // the map's own row bytes, because a row may be longer than its width times four.
    const auto* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(map)) + y * GetPixRowBytes(map) + x * 4;
    return {p[1], p[2], p[3]};
}
Rect BoundsOf(GWorldPtr image) {
    Rect r{};
    GetPortBounds(image, &r);
    return r;
}

TEST_F(KodakFiles, ARawFileDecodesAtEachResolutionToTheSizeOfItsAttributes) {
    SyntheticRaw picture;
    picture.width = 80;
    picture.height = 62;
    FSSpec file = raw("IMG_0001.DCR", picture);
    // Resolution 1 halves each side and 2 quarters it, dropping the fraction: 62 / 4 = 15.5 gives
    // 15. Resolution 3 gives the same size as 2.
    const std::tuple<UInt16, int, int> cases[] = {{0, 80, 62}, {1, 40, 31}, {2, 20, 15}, {3, 20, 15}};
    for (const auto& [resolution, width, height] : cases) {
        TKodakPro4SLRCameraHandler handler;
        bool unused = false;
        GWorldPtr image = handler.GetImage(&file, resolution, unused);
        ASSERT_NE(image, nullptr) << resolution;
        const Rect r = BoundsOf(image);
        EXPECT_EQ(r.right - r.left, width) << resolution;
        EXPECT_EQ(r.bottom - r.top, height) << resolution;
        EXPECT_EQ(handler.GetCurrentImage(), nullptr) << "the decoder closes what it opened";
        // The returned offscreen belongs to the caller, so each round of the loop has to dispose
        // of its own.
        DisposeGWorld(image);
    }
    TKodakPro3SLRCameraHandler slr3;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // handler opens the file.
    std::ofstream(tree() / "sitting" / "x.dcr") << "not a raw picture";
    FSSpec notRaw = sittingFile("x.dcr");
    bool unused = false;
    EXPECT_EQ(slr3.GetImage(&notRaw, 0, unused), nullptr);
    EXPECT_TRUE(shown("NOT a DCR File!"));
    // GetImage reports the failure as a null image and an alert; the open step beneath it returns
    // the library's own error code.
    EXPECT_EQ(slr3.OpenFileAndDoAllocation(&notRaw), KPDC_NotAnImageErr);
}

TEST_F(KodakFiles, AGreyStaysGreyUnderTheBalanceAsShotAndNotUnderDaylight) {
    SyntheticRaw picture;
    // The neutral differs by channel, so the picture's grey has unequal raw values and only a
    // matching balance can bring the three channels together.
    picture.asShotNeutral = {0.45, 1.0, 0.7};
    FSSpec file = raw("grey.dcr", picture);
    TKodakProBackCameraHandler handler;
    // Gives the gap between the largest and smallest channel of one pixel, 0 for a perfect grey.
    // Without an image it returns 999; that would pass the "greater than 20" check, but the
    // expectation inside has already failed the test by then.
    auto spread = [&] {
        bool unused = false;
        GWorldPtr image = handler.GetImage(&file, 1, unused);
        EXPECT_NE(image, nullptr);
        if (image == nullptr)
            return 999;
        const auto p = PixelAt(image, 16, 12);
        DisposeGWorld(image);
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
    };
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    const unsigned short daylight[3] = {200, 200, 200};
    ASSERT_EQ(handler.SetNewWhiteBalance(daylight), 0);
    // GetImage opens the file afresh, so a balance set on the open picture counts only once it is
    // saved into the file. Cleanup then closes the picture before the next open.
    KPDCSavePersistentAttributes(handler.GetCurrentImage());
    handler.Cleanup();
    EXPECT_GT(spread(), 20) << "daylight on a picture shot under another light";

    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    handler.SetBalanceMode(3);
    ASSERT_EQ(handler.SetIlluminant(2), 0);
    EXPECT_EQ(handler.GetIlluminant(), 2);
    KPDCSavePersistentAttributes(handler.GetCurrentImage());
    handler.Cleanup();
    // One 8-bit level is left for rounding in the conversion.
    EXPECT_LE(spread(), 1) << "the balance as shot renders the grey grey";
}

TEST_F(KodakFiles, TheStoredDefaultsGoIntoTheFileAndItsRecordIsMadeWhole) {
    FSSpec file = raw("defaults.dcr");
    // This points at the live settings shared by the whole program, not at a copy; the fixture
    // puts the earlier values back in TearDown.
    tKodak760Settings* d = getMyKodak760Settings();
    d->exposure = 0.5f;
    d->sharpening[0] = 2;
    d->sharpening[1] = 60;
    d->noiseRadius = 7;
    d->whiteBalance[2] = 240;
    TKodakPro4SLRCameraHandler handler;
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    // This call also saves and closes the picture, as the null image below shows. The second open
    // therefore reads what the file holds, not what was left in memory.
    handler.ApplyColorSettingsFromPref();
    EXPECT_EQ(handler.GetCurrentImage(), nullptr);
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    // 0.5 has an exact binary form, so comparing the floats for equality is sound here.
    EXPECT_EQ(handler.GetExposure(), 0.5f);
    EXPECT_EQ(handler.GetNoiseRadius(), 7);
    long sharpening[3] = {};
    handler.GetNewSharpness(sharpening);
    EXPECT_EQ(sharpening[1], 60);
    unsigned short balance[3] = {};
    handler.GetCurrentWhiteBalance(balance);
    EXPECT_EQ(balance[2], 240);
    CStr255_AC description;
    // The test never sets a look, so 8 comes from the factory defaults that the fixture loaded in
    // SetUp.
    EXPECT_EQ(handler.GetLookProfileName(description), 8);
    EXPECT_EQ(description.ToString(), "DCS Portrait Look") << "the look's profile is carried in the file";
    tMetaData meta{};
    handler.GetMetaData(&meta);
    EXPECT_STREQ(meta.signature, "quendrel") << "a file without the record gets the defaults";
    EXPECT_EQ(meta.look, 8);
    EXPECT_EQ(meta.value, 2);
}

// The plain processing of a buffer against transicc over the same two profiles (perceptual), within one 8-bit
// level.
TEST_F(KodakFiles, TheLookTransformMatchesTransiccWithinALevel) {
    if (std::system("command -v transicc > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "transicc (liblcms2-utils) is not installed";
    FSSpec file = raw("look.dcr");
    TKodakPro4SLRCameraHandler handler;
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    handler.SetLook(8);
    const std::vector<std::array<uint16_t, 3>> colours = {
        {0, 0, 0},     {65535, 65535, 65535}, {12000, 30000, 50000}, {40000, 20000, 5000}, {32768, 32768, 32768},
        {65535, 0, 0}, {1000, 64000, 3000}};
    // Three 16-bit values for each pixel, packed without padding: seven colours make one row of
    // seven pixels. The call transforms the row in place, so afterwards the buffer holds the
    // results.
    std::vector<uint16_t> buffer;
    for (const auto& c : colours)
        buffer.insert(buffer.end(), c.begin(), c.end());
    ASSERT_EQ(handler.ColorProcessImage48OLD(reinterpret_cast<unsigned char*>(buffer.data()), handler.GetCurrentImage(),
                                             long(colours.size()), 1),
              0);
    std::ostringstream input;
    // 65535 / 257 is exactly 255, so this division moves the 16-bit range onto 0 to 255 and keeps
    // the fraction; 12000 becomes about 46.69.
    for (const auto& c : colours)
        input << c[0] / 257.0 << " " << c[1] / 257.0 << " " << c[2] / 257.0 << "\n";
    const fs::path in = tree() / "colours.txt";
    std::ofstream(in) << input.str();
    // transicc's own scale: 0 to 255, fractions kept.
    const std::string command = "transicc -t0 -i'" + (profiles() / "DCSPortraitLook.icm").string() + "' -o'" +
                                (profiles() / "DCSRGB.icm").string() + "' < '" + in.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::array<double, 3>> expected;
    char line[256];
    // Only lines with all three values are taken, so prompts or other text in the output are
    // skipped. Multiplying by 257 brings the values back to the 16-bit scale.
    while (std::fgets(line, sizeof line, pipe)) {
        std::array<double, 3> v{};
        if (std::sscanf(line, " R=%lf G=%lf B=%lf", &v[0], &v[1], &v[2]) == 3)
            expected.push_back({v[0] * 257, v[1] * 257, v[2] * 257});
    }
    pclose(pipe);
    // The counts must agree before the loop below, which indexes both lists with the same number;
    // a line lost by the parser would also shift every later colour.
    ASSERT_EQ(expected.size(), colours.size());
    // The tolerance of 257 is one 8-bit step on the 16-bit scale.
    for (size_t i = 0; i < colours.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(buffer[i * 3 + c], expected[i][c], 257.0) << "colour " << i << " channel " << c;
}

TEST_F(KodakFiles, TheFullSizeWithSharpeningValuesIsSharpenedAcrossAnEdge) {
    SyntheticRaw picture;
    picture.width = 96;
    picture.height = 64;
    // Two flat halves meet at column 48. Scaling by the neutral keeps both grey under the balance
    // as shot: where the neutral is 1.0, the dark side is 9830 and the bright side 29490. The
    // lambda refers to `picture` itself, which therefore has to outlive the writing of the file.
    picture.sample = [&](int x, int, int c) {
        return unsigned((x < 48 ? 0.15 : 0.45) * picture.asShotNeutral[c] * 65535);
    };
    FSSpec file = raw("edge.dcr", picture);
    TKodakPro4SLRCameraHandler handler;
    bool unused = false;
    // Decoded before any sharpening values are stored, so one and the same file gives both the
    // plain and the sharpened picture.
    GWorldPtr plain = handler.GetImage(&file, 0, unused);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    const long sharpening[3] = {3, 100, 0};
    handler.SetNewSharpness(sharpening);
    KPDCSavePersistentAttributes(handler.GetCurrentImage());
    handler.Cleanup();
    GWorldPtr sharp = handler.GetImage(&file, 0, unused);
    ASSERT_NE(sharp, nullptr);
    // Columns 46 and 49 each lie one pixel in from the edge between 47 and 48, where sharpening
    // overshoots; column 80 is far enough away to be left alone. Index 1 is the green channel.
    EXPECT_GT(PixelAt(sharp, 49, 32)[1], PixelAt(plain, 49, 32)[1] + 4) << "the bright side of the edge brighter";
    EXPECT_LT(PixelAt(sharp, 46, 32)[1], PixelAt(plain, 46, 32)[1] - 4) << "the dark side darker";
    EXPECT_NEAR(PixelAt(sharp, 80, 32)[1], PixelAt(plain, 80, 32)[1], 2) << "flat areas stay";
    DisposeGWorld(plain);
    DisposeGWorld(sharp);
}

TEST_F(KodakFiles, ALooksProfileCarriedInTheFileNamesItsLook) {
    // The profile is put in the folder first, so that it is there when look 18 is set.
    ASSERT_TRUE(testing_support::WriteGammaRGBProfile(profiles() / "DCSCommercialProductLook.icm", 2.0,
                                                      "DCS Commercial Product Look"));
    FSSpec file = raw("product.dcr");
    TKodakPro4SLRCameraHandler handler;
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    tMetaData meta{};
    // The record is filled with defaults before use, so that the look is set in a complete record
    // and not in a zeroed one.
    SetMetaData2Default(&meta);
    handler.SetLook(&meta, 18);
    EXPECT_EQ(handler.GetCurrentLook(), 18);
    KPDCSavePersistentAttributes(handler.GetCurrentImage());
    handler.Cleanup();
    // After the reopen the look is read along two paths, from the profile carried in the file and
    // from the metadata record; both have to say 18.
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    EXPECT_EQ(handler.GetLook(), 18) << "the description's \"Commercial Product\", not \"Product\"";
    tMetaData stored{};
    handler.GetMetaData(&stored);
    EXPECT_EQ(stored.look, 18);
}

TEST_F(KodakFiles, ExposureBrightensByItsStops) {
    FSSpec file = raw("exposure.dcr");
    TKodakPro4SLRCameraHandler handler;
    // Each call overwrites the exposure stored in the same file, so the result does not depend on
    // earlier calls. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; a missing image gives -1.
    auto green = [&](float stops) {
        EXPECT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
        handler.SetExposure(stops);
        KPDCSavePersistentAttributes(handler.GetCurrentImage());
        handler.Cleanup();
        bool unused = false;
        GWorldPtr image = handler.GetImage(&file, 2, unused);
        EXPECT_NE(image, nullptr);
        const int value = image ? PixelAt(image, 8, 6)[1] : -1;
        if (image)
            DisposeGWorld(image);
        return value;
    };
    const int plain = green(0), brighter = green(1), darker = green(-1);
    EXPECT_GT(brighter, plain + 20);
    EXPECT_LT(darker, plain - 20);
}

TEST_F(KodakFiles, NewDefaultsAreStoredValidated) {
    TKodakPro4SLRCameraHandler handler;
    const unsigned short balance[3] = {190, 200, 230};
    // The range belongs to the field and not to the number: 300 is accepted as the noise reduction
    // value below but refused as the third sharpening value. A refused value ends up as 0 and is
    // not cut to the nearest limit.
    const long sharpening[3] = {5, 60, 300};
    handler.SetAsDefault(2, 17, 1, 0.5f, balance, 1, 300, 150, sharpening);
    const tKodak760Settings* d = getMyKodak760Settings();
    EXPECT_EQ(d->illuminant, 2);
    EXPECT_EQ(d->look, 17);
    EXPECT_EQ(d->exposure, 0.5f);
    EXPECT_EQ(d->whiteBalance[2], 230);
    EXPECT_EQ(d->noiseReductionValue, 300);
    EXPECT_EQ(d->noiseRadius, 0) << "150 is out of its range";
    EXPECT_EQ(d->sharpening[0], 5);
    EXPECT_EQ(d->sharpening[2], 0) << "300 is out of its range";
    // Only the number 17 was passed in; the profile's file name is worked out from it and stored
    // as a Pascal string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->lookProfileName + 1), d->lookProfileName[0]),
              "DCSEventLook.icm");
}

TEST(KodakSharpenManager, HasNothingToSharpenWithBeforeItsFilter) {
    TSharpenManager manager;
    KPDCRect rect{0, 0, 4, 4};
    // The layout needs no content, because Sharpen finds that there is no filter and returns
    // before it looks at its arguments.
    KPDCPixelLayout layout;
    EXPECT_EQ(manager.CreateSharpeningObject(rect, 1, 2, 3), -1) << "no library yet";
    ASSERT_EQ(manager.Initialize(), 0);
    // A started library is not enough: the filter comes only from CreateSharpeningObject, and its
    // earlier call was refused.
    EXPECT_EQ(manager.Sharpen(&rect, &layout, &layout), -1);
}

} // namespace
