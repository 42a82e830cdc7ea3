// The colour layer against LittleCMS used directly and against its `transicc`: profiles from files and handles,
// the defaults, matching pixel maps and 48-bit bitmaps in place, chains, proofing and the profile search.
#include "platform/colorsync/ColorSync.h"

#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using filetest::TempFileTree;
namespace fs = std::filesystem;

// Gives each test its own folder holding one wide-gamut profile, reachable two ways: fWide is the
// path handed to LittleCMS and transicc, fWideSpec the file specification handed to the layer.
// Helpers that return a profile or a world pass ownership on, so the calling test closes or
// disposes of it.
class ColorSyncTest : public ::testing::Test, public TempFileTree {
protected:
    void SetUp() override {
        makeTree("colorsync");
        // Needs the folder from makeTree first, since WriteProfile only opens the file for
        // writing. It returns the path it was given, and that path becomes fWide.
        fWide = testprofiles::WriteProfile(tree() / "Wide.icc", testprofiles::WideRGBBytes());
        fWideSpec = specIn(tree(), "Wide.icc");
    }
    void TearDown() override {
        // The display profile and the profiles folder are set outside the fixture object, so they
        // would carry over into the next test. Both are cleared before the folder they may point
        // into is removed.
        CMSetDefaultDisplayProfile({});
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        removeTree();
    }

    // Uses EXPECT because googletest's ASSERT macros can only return from a void function. After a
    // failed open the test therefore goes on with whatever reference came back.
    CMProfileRef OpenFile(const FSSpec& spec) {
        CMProfileLocation location{};
        location.locType = cmFileBasedProfile;
        location.u.fileLoc.spec = spec;
        CMProfileRef prof = nullptr;
        EXPECT_EQ(CMOpenProfile(&prof, &location), noErr);
        return prof;
    }
    CMProfileRef SRGB() {
        CMProfileRef prof = nullptr;
        EXPECT_EQ(CMGetDefaultProfileBySpace(cmSRGBData, &prof), noErr);
        return prof;
    }
    // A world from the wide profile's file to sRGB, its profiles closed again.
    CMWorldRef WideToSRGB() {
        CMProfileRef wide = OpenFile(fWideSpec);
        CMProfileRef srgb = SRGB();
        CMWorldRef world = nullptr;
        EXPECT_EQ(NCWNewColorWorld(&world, wide, srgb), noErr);
        // Closing both profiles before the world is used puts the header's promise to the test:
        // each match through this world works without its profile references.
        CMCloseProfile(wide);
        CMCloseProfile(srgb);
        return world;
    }

    fs::path fWide;
    FSSpec fWideSpec{};
};

// A pixel map over the bytes (alpha, red, green, blue), `width` pixels a row with padded rows.
PixMap MakePixMap(std::vector<UInt8>& bytes, SInt16 width, SInt16 height, UInt32 rowBytes) {
    PixMap pm{};
    // The map only points into the vector, which must outlive it and must not be resized while the
    // map is in use.
    pm.baseAddr = reinterpret_cast<Ptr>(bytes.data());
    // The row length and the flag marking a PixMap share this one field, so the flag is merged
    // into the byte count.
    pm.rowBytes = rowBytes | kPixMapFlag;
    // A Rect runs top, left, bottom, right, which is why height comes before width.
    pm.bounds = Rect{0, 0, height, width};
    pm.pixelSize = 32;
    pm.pixelFormat = k32ARGBPixelFormat;
    return pm;
}

// Black, white, the three primaries and some mixed colours. The pure green lies outside sRGB, so
// clipping is exercised as well.
const std::vector<std::vector<int>> kPixels = {
    {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 64, 32}, {12, 200, 90}, {250, 250, 5},
};

TEST_F(ColorSyncTest, PixMapMatchesADirectTransformAndKeepsAlphaAndPadding) {
    const SInt16 width = SInt16(kPixels.size());
    // Eight pixels take 32 bytes and 8 bytes of padding follow, so a row is 40 bytes and the two
    // rows 80. The pixel loop leaves the padding at 0xEE.
    const UInt32 rowBytes = width * 4 + 8;
    std::vector<UInt8> bytes(rowBytes * 2, 0xEE);
    for (int row = 0; row < 2; ++row)
        for (size_t i = 0; i < kPixels.size(); ++i) {
            UInt8* p = &bytes[row * rowBytes + i * 4];
            // Alpha runs from 40 to 47 along a row, so a value that was overwritten, fixed or
            // moved to a neighbouring pixel would show.
            p[0] = UInt8(40 + i);
            for (int c = 0; c < 3; ++c)
                p[1 + c] = UInt8(kPixels[i][c]);
        }
    std::vector<UInt8> original = bytes;
    CMWorldRef world = WideToSRGB();
    PixMap pm = MakePixMap(bytes, width, 2, rowBytes);
    ASSERT_EQ(CWMatchPixMap(world, &pm, nullptr, nullptr), noErr);
    CWDisposeColorWorld(world);

    cmsHPROFILE wide = cmsOpenProfileFromFile(fWide.c_str(), "r");
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The same perceptual intent that NCWNewColorWorld uses, with default flags. The results are
    // compared without tolerance, so a world built with other settings could fail here.
    cmsHTRANSFORM direct = cmsCreateTransform(wide, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    for (int row = 0; row < 2; ++row)
        for (size_t i = 0; i < kPixels.size(); ++i) {
            UInt8 in[3] = {UInt8(kPixels[i][0]), UInt8(kPixels[i][1]), UInt8(kPixels[i][2])};
            UInt8 out[3];
            cmsDoTransform(direct, in, out, 1);
            const UInt8* p = &bytes[row * rowBytes + i * 4];
            EXPECT_EQ(p[0], 40 + i) << "alpha of pixel " << i;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(p[1 + c], out[c]) << "pixel " << i << " channel " << c;
        }
    // Bytes 32 to 39 lie between the two rows, where a match that ran past the eighth pixel would
    // write.
    for (UInt32 b = width * 4; b < rowBytes; ++b)
        EXPECT_EQ(bytes[b], original[b]) << "row padding byte " << b;
    // At least one colour has to change.
    EXPECT_NE(bytes, original);
    cmsDeleteTransform(direct);
    cmsCloseProfile(wide);
    cmsCloseProfile(srgb);
}

TEST_F(ColorSyncTest, EightAndSixteenBitMatchingAgreeWithTransicc) {
    if (!testprofiles::HaveTransicc())
        GTEST_SKIP() << "transicc (liblcms2-utils) is not installed; scripts/setup installs it";
    // Intent 0 is perceptual, and false keeps the values on the 0 to 255 scale. The result is
    // empty when the tool fails or answers with a different number of lines, so it is asserted
    // before it is read.
    auto expected = testprofiles::Transicc(fWide.string(), "*sRGB", 0, kPixels, false, tree());
    ASSERT_TRUE(expected.has_value());

    CMWorldRef world = WideToSRGB();
    std::vector<UInt8> bytes(kPixels.size() * 4);
    for (size_t i = 0; i < kPixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            bytes[i * 4 + 1 + c] = UInt8(kPixels[i][c]);
    PixMap pm = MakePixMap(bytes, SInt16(kPixels.size()), 1, UInt32(bytes.size()));
    ASSERT_EQ(CWMatchPixMap(world, &pm, nullptr, nullptr), noErr);

    std::vector<UInt16> wide(kPixels.size() * 3);
    // Multiplying by 257 spreads 0 to 255 exactly over 0 to 65535: 128 becomes 32896 and 255
    // becomes 65535. Dividing by 257 below undoes it.
    for (size_t i = 0; i < kPixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            wide[i * 3 + c] = UInt16(kPixels[i][c] * 257);
    // Eight pixels of three 16-bit channels make 48 bytes a row without padding; the 48 that
    // follows is the pixel size in bits.
    CMBitmap bitmap{reinterpret_cast<char*>(wide.data()),
                    long(kPixels.size()),
                    1,
                    long(kPixels.size() * 6),
                    48,
                    cmRGB48Space,
                    0,
                    0};
    ASSERT_EQ(CWMatchBitmap(world, &bitmap, nullptr, nullptr, nullptr), noErr);
    CWDisposeColorWorld(world);

    for (size_t i = 0; i < kPixels.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            double want = (*expected)[i][c];
            EXPECT_LE(std::fabs(bytes[i * 4 + 1 + c] - want), 1.0) << "8-bit pixel " << i << " channel " << c;
            // transicc answers in floating point on the 0 to 255 scale; one level of the 16-bit result's
            // 8-bit reading.
            EXPECT_LE(std::fabs(wide[i * 3 + c] / 257.0 - want), 1.0) << "16-bit pixel " << i << " channel " << c;
        }
}

TEST_F(ColorSyncTest, LabBitmapsRoundTripThroughTheLabDefault) {
    CMProfileRef srgb = SRGB();
    CMProfileRef lab = nullptr;
    ASSERT_EQ(CMGetDefaultProfileBySpace(cmLabData, &lab), noErr);
    CMWorldRef toLab = nullptr;
    CMWorldRef back = nullptr;
    ASSERT_EQ(NCWNewColorWorld(&toLab, srgb, lab), noErr);
    ASSERT_EQ(NCWNewColorWorld(&back, lab, srgb), noErr);
    CMCloseProfile(srgb);
    CMCloseProfile(lab);

    // White, black and a brown: three pixels of 6 bytes, hence the 18 row bytes in the bitmaps
    // below.
    std::vector<UInt16> rgb = {65535, 65535, 65535, 0, 0, 0, 40000, 20000, 10000};
    std::vector<UInt16> labPixels(rgb.size());
    CMBitmap in{reinterpret_cast<char*>(rgb.data()), 3, 1, 18, 48, cmRGB48Space, 0, 0};
    // The result bitmap must hold the destination's space, the source bitmap the source's.
    CMBitmap out{reinterpret_cast<char*>(labPixels.data()), 3, 1, 18, 48, cmRGB48Space, 0, 0};
    EXPECT_EQ(CWMatchBitmap(toLab, &in, nullptr, nullptr, &out), paramErr);
    // This call would work in place, so it must refuse before touching rgb, whose values serve
    // below as both input and reference.
    EXPECT_EQ(CWMatchBitmap(back, &in, nullptr, nullptr, nullptr), paramErr);
    out.space = cmLAB48Space;
    ASSERT_EQ(CWMatchBitmap(toLab, &in, nullptr, nullptr, &out), noErr);
    EXPECT_EQ(in.image, reinterpret_cast<char*>(rgb.data()));
    EXPECT_EQ(rgb[0], 65535) << "the source bitmap is left as it was";
    // The round trip runs on a copy, leaving rgb as the reference for the final comparison.
    std::vector<UInt16> work = rgb;
    CMBitmap inPlace{reinterpret_cast<char*>(work.data()), 3, 1, 18, 48, cmRGB48Space, 0, 0};
    ASSERT_EQ(CWMatchBitmap(toLab, &inPlace, nullptr, nullptr, nullptr), noErr);
    // White is L 100, a and b 0.
    EXPECT_NEAR(work[0], 65535, 2);
    // 32896 is 128 times 257, the 16-bit code for zero on the a and b axes.
    EXPECT_NEAR(work[1], 32896, 2);
    EXPECT_NEAR(work[2], 32896, 2);
    // The buffer now holds Lab, and the way back accepts only a bitmap that says so.
    inPlace.space = cmLAB48Space;
    ASSERT_EQ(CWMatchBitmap(back, &inPlace, nullptr, nullptr, nullptr), noErr);
    // Two precalculated transforms lose up to about one per cent of the scale.
    for (size_t i = 0; i < rgb.size(); ++i)
        EXPECT_NEAR(work[i], rgb[i], 700) << i;
    CWDisposeColorWorld(toLab);
    CWDisposeColorWorld(back);
}

TEST_F(ColorSyncTest, ProfilesFromHandlesAndBrokenData) {
    std::vector<char> bytes = testprofiles::WideRGBBytes();
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    CMProfileLocation location{};
    location.locType = cmHandleBasedProfile;
    // The location refers to the handle itself, so the resizing and overwriting below reach later
    // opens through the same record.
    location.u.handleLoc.h = h;
    CMProfileRef prof = nullptr;
    ASSERT_EQ(CMOpenProfile(&prof, &location), noErr);
    CM2Header header{};
    ASSERT_EQ(CMGetProfileHeader(prof, &header), noErr);
    EXPECT_EQ(header.profileClass, cmDisplayClass);
    EXPECT_EQ(header.dataColorSpace, cmRGBData);
    Str255 name;
    ASSERT_EQ(CMGetScriptProfileDescription(prof, name, nullptr), noErr);
    EXPECT_EQ(filetest::pascal(name), "Wide Gamut RGB Test");
    CMCloseProfile(prof);

    // A profile cut short, and bytes that are no profile.
    SetHandleSize(h, 200);
    // 200 bytes keep the 128-byte ICC header whole, but the size it states is still that of the
    // full profile.
    EXPECT_EQ(CMOpenProfile(&prof, &location), cmProfileError);
    // prof still held the reference closed above, so a failed open has to reset it to null.
    EXPECT_EQ(prof, nullptr);
    // The handle is dereferenced afresh because resizing may have moved its block. The fill also
    // wipes out the header's signature.
    std::memset(*h, 0x41, 200);
    EXPECT_EQ(CMOpenProfile(&prof, &location), cmProfileError);
    DisposeHandle(h);

    location.locType = cmFileBasedProfile;
    // A missing file reports the File Manager's error, distinct from the cmProfileError given for
    // unusable data.
    location.u.fileLoc.spec = specIn(tree(), "Missing.icc");
    EXPECT_EQ(CMOpenProfile(&prof, &location), fnfErr);
    EXPECT_EQ(CMCloseProfile(nullptr), paramErr);
}

TEST_F(ColorSyncTest, DisplayDefaultIsSRGBUntilSet) {
    CMProfileRef display = nullptr;
    ASSERT_EQ(CMGetDefaultProfileByUse(cmDisplayUse, &display), noErr);
    Str255 name;
    CMGetScriptProfileDescription(display, name, nullptr);
    // Only part of the description is looked for, so the test does not hang on its full wording.
    EXPECT_NE(filetest::pascal(name).find("sRGB"), std::string::npos) << filetest::pascal(name);
    CMCloseProfile(display);

    CMSetDefaultDisplayProfile(fWide);
    ASSERT_EQ(CMGetDefaultProfileByUse(cmDisplayUse, &display), noErr);
    CMGetScriptProfileDescription(display, name, nullptr);
    EXPECT_EQ(filetest::pascal(name), "Wide Gamut RGB Test");
    CMCloseProfile(display);

    CMProfileRef none = nullptr;
    EXPECT_EQ(CMGetDefaultProfileByUse(FOUR_CHAR_CODE("xxxx"), &none), cmProfileNotFound);
    EXPECT_EQ(CMGetDefaultProfileBySpace(FOUR_CHAR_CODE("CMYK"), &none), cmProfileNotFound);
}

TEST_F(ColorSyncTest, ChainsTakeEachProfilesIntentAndProofingMatchesLcms) {
    CMProfileRef wide = OpenFile(fWideSpec);
    CMProfileRef srgb = SRGB();
    // The set's type declares one entry, so a chain of two needs room for one more behind it.
    std::vector<UInt8> set(sizeof(NCMConcatProfileSet) + sizeof(NCMConcatProfileSpec));
    auto* profileSet = reinterpret_cast<NCMConcatProfileSet*>(set.data());
    profileSet->cmm = FOUR_CHAR_CODE("appl");
    profileSet->flags = cmBestMode;
    profileSet->flagsMask = cmQualityMask;
    profileSet->profileCount = 2;
    profileSet->profileSpecs[0] = {kPerceptual, kDeviceToPCS, srgb};
    profileSet->profileSpecs[1] = {kPerceptual, kPCSToDevice, wide};
    CMWorldRef chain = nullptr;
    ASSERT_EQ(NCWConcatColorWorld(&chain, profileSet, nullptr, nullptr), noErr);
    CMWorldRef proof = nullptr;
    ASSERT_EQ(NCWNewProofColorWorld(&proof, srgb, wide, srgb, kRelativeColorimetric), noErr);
    CMCloseProfile(wide);
    CMCloseProfile(srgb);

    // Two pixels, alpha first: an opaque pure green, then an opaque dark blue-grey.
    std::vector<UInt8> a = {255, 0, 255, 0, 255, 10, 20, 30};
    std::vector<UInt8> b = a;
    PixMap pa = MakePixMap(a, 2, 1, 8);
    PixMap pb = MakePixMap(b, 2, 1, 8);
    ASSERT_EQ(CWMatchPixMap(chain, &pa, nullptr, nullptr), noErr);
    ASSERT_EQ(CWMatchPixMap(proof, &pb, nullptr, nullptr), noErr);
    CWDisposeColorWorld(chain);
    CWDisposeColorWorld(proof);

    cmsHPROFILE lw = cmsOpenProfileFromFile(fWide.c_str(), "r");
    cmsHPROFILE ls = cmsCreate_sRGBProfile();
    cmsHTRANSFORM best = cmsCreateTransform(ls, TYPE_ARGB_8, lw, TYPE_ARGB_8, INTENT_PERCEPTUAL,
                                            cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_COPY_ALPHA);
    // LittleCMS brings the proof profile in only when soft proofing or a gamut check is flagged;
    // otherwise this would be a plain sRGB to sRGB transform.
    cmsHTRANSFORM soft =
        cmsCreateProofingTransform(ls, TYPE_ARGB_8, ls, TYPE_ARGB_8, lw, INTENT_PERCEPTUAL,
                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING | cmsFLAGS_COPY_ALPHA);
    std::vector<UInt8> wantA = {255, 0, 255, 0, 255, 10, 20, 30};
    std::vector<UInt8> wantB = wantA;
    // The count is in pixels, so 2 covers all eight bytes.
    cmsDoTransform(best, wantA.data(), wantA.data(), 2);
    cmsDoTransform(soft, wantB.data(), wantB.data(), 2);
    EXPECT_EQ(a, wantA);
    EXPECT_EQ(b, wantB);
    cmsDeleteTransform(best);
    cmsDeleteTransform(soft);
    cmsCloseProfile(lw);
    cmsCloseProfile(ls);
}

TEST_F(ColorSyncTest, WorldsRefuseWhatCannotBeMatched) {
    CMWorldRef world = nullptr;
    EXPECT_EQ(NCWNewColorWorld(&world, nullptr, nullptr), paramErr);
    EXPECT_EQ(world, nullptr);
    world = WideToSRGB();
    PixMap empty{};
    EXPECT_EQ(CWMatchPixMap(world, &empty, nullptr, nullptr), paramErr);
    std::vector<UInt8> bytes(16);
    PixMap narrow = MakePixMap(bytes, 4, 1, 8); // rows shorter than their pixels
    EXPECT_EQ(CWMatchPixMap(world, &narrow, nullptr, nullptr), cmRangeOverFlow);
    std::vector<UInt16> wide(6);
    // Two 48-bit pixels need 12 bytes, but the row claims 6.
    CMBitmap bitmap{reinterpret_cast<char*>(wide.data()), 2, 1, 6, 48, cmRGB48Space, 0, 0};
    EXPECT_EQ(CWMatchBitmap(world, &bitmap, nullptr, nullptr, nullptr), cmRangeOverFlow);
    bitmap.space = 77;
    // The rows are still too short, so paramErr here shows that the space is checked before the
    // size.
    EXPECT_EQ(CWMatchBitmap(world, &bitmap, nullptr, nullptr, nullptr), paramErr);
    // The narrow map would give cmRangeOverFlow with a valid world; a null world is refused first.
    EXPECT_EQ(CWMatchPixMap(nullptr, &narrow, nullptr, nullptr), paramErr);
    CWDisposeColorWorld(world);
}

TEST_F(ColorSyncTest, SearchListsEveryInstalledProfileOrThoseOfOneClass) {
    fs::path installed = tree() / "icc";
    fs::create_directories(installed / "sub");
    testprofiles::WriteProfile(installed / "b-printer.icc", testprofiles::PrinterClassBytes());
    // Counted only if the search goes into subfolders and ignores the case of the extension.
    testprofiles::WriteProfile(installed / "sub" / "a-display.ICM", testprofiles::WideRGBBytes());
    // Has the right extension but no profile inside, so it must not be counted.
    filetest::writeFile(installed / "c-broken.icc", std::string(300, 'x'));
    filetest::writeFile(installed / "notes.txt", "not a profile");
    files::SetSpecialFolderPath(kColorSyncProfilesFolderType, installed);

    // The mask is 0, so the output class given here is ignored and the display profile counts too.
    CMSearchRecord every{FOUR_CHAR_CODE("appl"), cmOutputClass, 0, 0, 0};
    CMProfileSearchRef search = nullptr;
    UInt32 count = 0;
    ASSERT_EQ(CMNewProfileSearch(&every, nullptr, &count, &search), noErr);
    EXPECT_EQ(count, 2u);
    CMProfileRef prof = nullptr;
    ASSERT_EQ(CMSearchGetIndProfile(search, 1, &prof), noErr);
    CMProfileLocation location{};
    ASSERT_EQ(CMGetProfileLocation(prof, &location), noErr);
    EXPECT_EQ(location.locType, cmFileBasedProfile);
    // a-display.ICM has the lower bare file name, yet the printer profile in the top folder comes
    // first.
    EXPECT_EQ(filetest::nameOf(location.u.fileLoc.spec), "b-printer.icc");
    CMCloseProfile(prof);
    EXPECT_EQ(CMSearchGetIndProfile(search, 3, &prof), cmProfileNotFound);
    // Indexes start at 1, so with two profiles both 0 and 3 are out of range.
    EXPECT_EQ(CMSearchGetIndProfile(search, 0, &prof), cmProfileNotFound);
    CMDisposeProfileSearch(search);

    // The same record with the class mask set: now only the printer profile remains.
    CMSearchRecord printers{FOUR_CHAR_CODE("appl"), cmOutputClass, 0, 0, cmMatchProfileClass};
    ASSERT_EQ(CMNewProfileSearch(&printers, nullptr, &count, &search), noErr);
    EXPECT_EQ(count, 1u);
    CMDisposeProfileSearch(search);
}

} // namespace
