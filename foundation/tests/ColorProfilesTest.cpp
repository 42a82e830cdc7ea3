// The station's colour management: which settings switch the printing and display matches on, the picture's own
// profile as the source of the display match (compared with LittleCMS used directly), the 48-bit conversions, finding
// profiles by name and the profile chooser driven by scripted clicks.
#include "foundation/ColorProfiles.h"
#include "cmake/TestPaths.h"

#include "foundation/OffscreenImages.h"
#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quickdraw/QDTesting.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exercises colour matching, profile lookup and the profile chooser with test profiles in a
// temporary folder tree. The fixture supplies a zeroed preferences block, a printer kind and a
// status recorder through installed readers, so a test switches a match on by writing words and
// file specs at fixed offsets. Converted pictures are compared with a direct LittleCMS transform
// of the same colours, while their alpha bytes must survive. The chooser runs inside the call that
// opens it, so its clicks come from a callback scheduled beforehand.
class ColorProfilesTest : public FrameworkFixture, protected filetest::TempFileTree {
protected:
    ColorProfilesTest() : FrameworkFixture(NELV_TEST_DATA_DIR) { RegisterColorProfileClasses(); }

    void SetUp() override {
        makeTree("colorprofiles");
        fs::create_directories(tree() / "station");
        fs::create_directories(tree() / "system");
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, tree() / "system");
        fWideBytes = testprofiles::WideRGBBytes();
        testprofiles::WriteProfile(tree() / "station" / "Wide.icc", fWideBytes);
        testprofiles::WriteProfile(tree() / "station" / "sRGB.icc", testprofiles::SRGBBytes());
        fPrefs.assign(kColorSyncPrefsSize, 0);
        ColorSyncReaders readers;
        // The readers capture this and look at the members on each call, so a preference or kind
        // changed later in a test takes effect without installing them again.
        readers.colorSyncPrefs = [this] { return fPrefs.data(); };
        readers.printerType = [this] { return fKind; };
        readers.status = [this](ConstStr255Param text) {
            fStatus.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        };
        InstallColorSyncReaders(readers);
    }
    // Undoes the setup made outside this object. The readers go first because they hold a pointer
    // to this fixture, and the tree goes last, after the folder setting that points into it has
    // been cleared.
    void TearDown() override {
        ResetColorSyncReaders();
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        for (GWorldPtr w : fMade)
            myDisposeGWorld(w, false);
        removeTree();
    }

    // Stores the value in host byte order at a byte offset. memcpy makes no demand on alignment,
    // but the offset plus two must stay within kColorSyncPrefsSize.
    void SetWord(size_t offset, SInt16 value) { std::memcpy(&fPrefs[offset], &value, sizeof value); }
    void SetSpec(size_t offset, const FSSpec& spec) { std::memcpy(&fPrefs[offset], &spec, sizeof spec); }

    // A picture of the test colours, one pixel each, with its own alpha.
    GWorldPtr Picture() {
        const Rect r = qdtest::R(0, 0, int(kColours.size()), 1);
        GWorldPtr w = myNewGWorld(&r);
        EXPECT_NE(w, nullptr);
        fMade.push_back(w);
        for (size_t i = 0; i < kColours.size(); ++i) {
            UInt8* p = Bytes(w, int(i));
            // Alpha runs from 200 to 205, a different value for each pixel, so that a match which
            // overwrites or shifts alpha shows up in ExpectPixels.
            p[0] = UInt8(200 + i);
            std::memcpy(p + 1, kColours[i].data(), 3);
        }
        return w;
    }
    // Views a pixel as four bytes in memory order: alpha at 0, then red, green and blue at 1 to 3.
    static UInt8* Bytes(GWorldPtr w, int x) { return reinterpret_cast<UInt8*>(&qdtest::PixelAt(w, x, 0)); }

    // The test colours through a LittleCMS transform from the profile bytes to sRGB.
    static std::vector<std::array<UInt8, 3>>
    Expected(const std::vector<char>& sourceBytes, const std::vector<char>& destinationBytes, cmsUInt32Number flags) {
        cmsHPROFILE source = cmsOpenProfileFromMem(sourceBytes.data(), cmsUInt32Number(sourceBytes.size()));
        cmsHPROFILE destination =
            cmsOpenProfileFromMem(destinationBytes.data(), cmsUInt32Number(destinationBytes.size()));
        cmsHTRANSFORM t = cmsCreateTransform(source, TYPE_RGB_8, destination, TYPE_RGB_8, INTENT_PERCEPTUAL, flags);
        std::vector<std::array<UInt8, 3>> out(kColours.size());
        for (size_t i = 0; i < kColours.size(); ++i)
            cmsDoTransform(t, kColours[i].data(), out[i].data(), 1);
        cmsDeleteTransform(t);
        cmsCloseProfile(source);
        cmsCloseProfile(destination);
        return out;
    }
    void ExpectPixels(GWorldPtr w, const std::vector<std::array<UInt8, 3>>& want) {
        for (size_t i = 0; i < want.size(); ++i) {
            const UInt8* p = Bytes(w, int(i));
            EXPECT_EQ(p[0], 200 + i) << "alpha " << i;
            EXPECT_EQ((std::array<UInt8, 3>{p[1], p[2], p[3]}), want[i]) << "pixel " << i;
        }
    }
    void ExpectUnchanged(GWorldPtr w) {
        std::vector<std::array<UInt8, 3>> same(kColours.begin(), kColours.end());
        ExpectPixels(w, same);
    }
    Handle HandleOf(const std::vector<char>& bytes) {
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        return h;
    }

    static inline const std::vector<std::array<UInt8, 3>> kColours = {{255, 0, 0},   {0, 255, 0},    {0, 0, 255},
                                                                      {128, 64, 32}, {20, 200, 120}, {255, 255, 255}};

    std::vector<UInt8> fPrefs;
    SInt16 fKind = 5;
    std::vector<std::string> fStatus;
    std::vector<char> fWideBytes;
    std::vector<GWorldPtr> fMade;
};

// Runs the same six colours through three sources: a readable embedded profile, a damaged one and
// none. The first must convert from the wide profile; the other two must still report success and
// convert from sRGB.
TEST_F(ColorProfilesTest, DisplayMatchUsesThePicturesOwnProfile) {
    SetWord(kColorSyncEmbeddedFlagOffset, 1);
    GWorldPtr tagged = Picture();
    Handle profile = HandleOf(fWideBytes);
    ASSERT_TRUE(applyProfile(tagged, profile));
    ExpectPixels(tagged, Expected(fWideBytes, testprofiles::SRGBBytes(), 0));
    EXPECT_EQ(fStatus, std::vector<std::string>{"Applying ColorSync\xC9"});

    // A profile that cannot be opened leaves sRGB as the source: sRGB to the sRGB display.
    std::memset(*profile, 0x41, 300);
    // The bytes are overwritten while the handle still has its full size, then the rest is cut
    // off. An ICC header takes the first 128 bytes, so it lies wholly in the damaged part.
    SetHandleSize(profile, 300);
    GWorldPtr broken = Picture();
    ASSERT_TRUE(applyProfile(broken, profile));
    ExpectPixels(broken, Expected(testprofiles::SRGBBytes(), testprofiles::SRGBBytes(), 0));
    GWorldPtr untagged = Picture();
    ASSERT_TRUE(applyProfile(untagged, nullptr));
    ExpectPixels(untagged, Expected(testprofiles::SRGBBytes(), testprofiles::SRGBBytes(), 0));
    DisposeHandle(profile);
}

// Each refusal has one cause: first the flag is still zero while the picture is good, then the
// flag is set but the picture is null. Neither may leave a status text.
TEST_F(ColorProfilesTest, DisplayMatchNeedsTheEmbeddedProfileFlagAndAPicture) {
    Handle profile = HandleOf(fWideBytes);
    GWorldPtr picture = Picture();
    EXPECT_FALSE(applyProfile(picture, profile));
    ExpectUnchanged(picture);
    SetWord(kColorSyncEmbeddedFlagOffset, 1);
    EXPECT_FALSE(applyProfile(nullptr, profile));
    EXPECT_TRUE(fStatus.empty());
    DisposeHandle(profile);
}

// Adds the conditions one at a time, and reuses one picture as long as the calls refuse and leave
// its pixels alone. The match converts from the input profile to the profile stored for the
// current kind.
TEST_F(ColorProfilesTest, PrintingMatchFollowsTheMasterSwitchAndTheKindsFlag) {
    SetSpec(kColorSyncInputProfileOffset, specIn(tree() / "station", "sRGB.icc"));
    SetSpec(ColorSyncKindProfileOffset(fKind), specIn(tree() / "station", "Wide.icc"));
    SetWord(kColorSyncMasterSwitchOffset, 1);
    GWorldPtr picture = Picture();
    // Master switch on, the kind's flag off: nothing, and the status line is left alone.
    EXPECT_FALSE(matchInputAndOutput(picture));
    ExpectUnchanged(picture);
    EXPECT_TRUE(fStatus.empty());
    // The flag of another kind does not count.
    SetWord(ColorSyncKindFlagOffset(fKind + 1), 1);
    EXPECT_FALSE(matchInputAndOutput(picture));

    SetWord(ColorSyncKindFlagOffset(fKind), 1);
    // Both switches are on here, so the null picture alone is the reason for the refusal.
    EXPECT_FALSE(matchInputAndOutput(nullptr));
    // The monitor proof looks at its own flag first.
    EXPECT_FALSE(matchImageToMonitorProof(picture));
    ExpectUnchanged(picture);
    EXPECT_TRUE(matchInputAndOutput(picture));
    ExpectPixels(picture, Expected(testprofiles::SRGBBytes(), fWideBytes, 0));
    SetWord(kColorSyncMonitorProofOffset, 1);
    // The first picture already holds converted colours and a second match would convert them
    // again, so the proof gets a new one.
    GWorldPtr proof = Picture();
    EXPECT_TRUE(matchImageToMonitorProof(proof));
    ExpectPixels(proof, Expected(testprofiles::SRGBBytes(), fWideBytes, 0));

    // A missing output profile: the platform's result, false.
    SetSpec(ColorSyncKindProfileOffset(fKind), specIn(tree() / "station", "Gone.icc"));
    GWorldPtr missing = Picture();
    EXPECT_FALSE(matchInputAndOutput(missing));
    ExpectUnchanged(missing);
}

// Follows the ownership of the world: the matching call releases it and clears the caller's
// pointer whether it succeeds or fails, so a world serves for one match and the next needs a new
// one.
TEST_F(ColorProfilesTest, FortyEightBitMatchesAlwaysDisposeTheWorld) {
    CMWorldRef world = nullptr;
    ASSERT_EQ(
        myCreateCWTransform(&world, specIn(tree() / "station", "sRGB.icc"), specIn(tree() / "station", "Wide.icc")),
        noErr);
    std::vector<UInt16> pixels = {65535, 0, 0, 0, 65535, 0};
    ASSERT_EQ(myMatchRGB48Data(world, pixels.data(), 2, 1), noErr);
    EXPECT_EQ(world, nullptr);
    EXPECT_NE(pixels[0], 65535);

    // An RGB world asked to match a Lab buffer fails, shows the result, and is disposed all the same.
    ASSERT_EQ(
        myCreateCWTransform(&world, specIn(tree() / "station", "sRGB.icc"), specIn(tree() / "station", "Wide.icc")),
        noErr);
    EXPECT_EQ(myMatchLAB48Data(world, pixels.data(), 2, 1), paramErr);
    EXPECT_EQ(world, nullptr);
    // The world is null by now. Both calls answer -1 without an alert, which is why the count
    // after them is still one.
    EXPECT_EQ(myMatchLAB48Data(world, pixels.data(), 2, 1), -1);
    EXPECT_EQ(myMatchRGB48Data(world, pixels.data(), 2, 1), -1);
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message, "Inside myMatchLAB48Data Error: -50");

    // A transform from a missing profile shows its result.
    Handle none = NewHandle(10);
    // The ten-byte handle is too short for the 128-byte ICC header, so no profile can be opened
    // from it.
    EXPECT_NE(myCreateCWTransform(&world, none, specIn(tree() / "station", "Wide.icc")), noErr);
    EXPECT_EQ(world, nullptr);
    ASSERT_EQ(fAlerts->count(), 2u);
    EXPECT_EQ(fAlerts->requests()[1].message.rfind("Inside myCreateCWTransform Error: ", 0), 0u);
    DisposeHandle(none);
}

// The spec is both input and output: its folder is where the search starts, its own name need not
// exist, and on success it is replaced by the profile found. A failed search must leave it byte
// for byte as it was.
TEST_F(ColorProfilesTest, FindingAProfileByNameLooksBesideTheGivenFileThenInTheSystemFolder) {
    testprofiles::WriteProfile(tree() / "system" / "Only There.icc", fWideBytes);
    FSSpec spec = specIn(tree() / "station", "anything");
    ASSERT_EQ(myFindProfileByName(spec, CStr255_AC("Wide.icc")), noErr);
    EXPECT_EQ(SInt32(spec.parID), SInt32(specIn(tree() / "station", "x").parID));
    EXPECT_EQ(filetest::nameOf(spec), "Wide.icc");

    ASSERT_EQ(myFindProfileByName(spec, CStr255_AC("Only There.icc")), noErr);
    EXPECT_EQ(SInt32(spec.parID), SInt32(specIn(tree() / "system", "x").parID));
    EXPECT_EQ(filetest::nameOf(spec), "Only There.icc");
    EXPECT_EQ(fAlerts->count(), 0u);

    FSSpec before = spec;
    EXPECT_NE(myFindProfileByName(spec, CStr255_AC("Nowhere.icc")), noErr);
    EXPECT_EQ(std::memcmp(&spec, &before, sizeof spec), 0);
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message, "Unable to Find the Profile:\rNowhere.icc");
}

// The class asked for does not filter the list: a-display.icc is expected in row 1 although the
// printer class is wanted, which puts b-printer.icc in row 2.
TEST_F(ColorProfilesTest, TheChooserListsEveryInstalledProfileForThePrinterClass) {
    testprofiles::WriteProfile(tree() / "system" / "a-display.icc", fWideBytes);
    testprofiles::WriteProfile(tree() / "system" / "b-printer.icc", testprofiles::PrinterClassBytes());
    FSSpec spec = specIn(tree() / "station", "Wide.icc");
    Str255 description = "\x03old";

    TProfileListView* seen = nullptr;
    CStr255_AC prompt;
    // Looks at the open chooser, then clicks row 2 and OK.
    fClock->schedule(TickCount() + 10, [&] {
        if (TWindow* w = fApp->GetModalWindow())
            if (auto* list = dynamic_cast<TProfileListView*>(w->FindSubView(ID("list")))) {
                // Records that the chooser really opened. The pointer is only compared with null
                // afterwards, not dereferenced, as the window may be gone by then.
                seen = list;
                prompt = dynamic_cast<TStaticText*>(w->FindSubView(ID("text")))->GetText();
                CLongRect_AC cell;
                list->GetCellRect(GridCell(1, 2), cell);
                fInput.click(GlobalOf(list, cell.left + 4, cell.top + 4));
                fInput.click(CenterOf(w->FindSubView(ID("ok  "))));
            }
    });
    // Returns only after the scheduled clicks have closed the dialog, so the callback has to be in
    // place before this call.
    MyProfileSearch(cmOutputClass, spec, 0, description);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(prompt.ToString(), "Select An Ouput Profile");
    EXPECT_EQ(filetest::nameOf(spec), "b-printer.icc");
    EXPECT_EQ(SInt32(spec.parID), SInt32(specIn(tree() / "system", "x").parID));
    EXPECT_EQ(filetest::pascal(description), "Test Printer RGB");

    // 'none' empties the name and the description and keeps the folder.
    fClock->schedule(TickCount() + 10, [&] {
        if (TWindow* w = fApp->GetModalWindow())
            fInput.click(CenterOf(w->FindSubView(ID("none"))));
    });
    MyProfileSearch(cmInputClass, spec, 0, description);
    EXPECT_EQ(spec.name[0], 0);
    EXPECT_EQ(description[0], 0);
    EXPECT_EQ(SInt32(spec.parID), SInt32(specIn(tree() / "system", "x").parID));
}

// SetUp leaves the system folder empty, so each class meets an empty list even though the station
// folder holds two profiles. The spec must keep its name.
TEST_F(ColorProfilesTest, WithNoProfileInstalledTheChooserSaysSoByClass) {
    struct Case {
        OSType profileClass;
        SInt16 item; // 0: no message
    };
    for (Case c :
         {Case{cmOutputClass, 17}, Case{cmInputClass, 18}, Case{cmDisplayClass, 16}, Case{FOUR_CHAR_CODE("abst"), 0}}) {
        // Alerts add up across the loop; clearing them makes the count below belong to one class.
        fAlerts->clear();
        FSSpec spec = specIn(tree() / "station", "Wide.icc");
        Str255 description = "\x03old";
        MyProfileSearch(c.profileClass, spec, 0, description);
        EXPECT_EQ(filetest::nameOf(spec), "Wide.icc");
        ASSERT_EQ(fAlerts->count(), c.item == 0 ? 0u : 1u) << c.item;
        if (c.item != 0) {
            Str255 text;
            GetIndString(text, kProfileChooserStrings, c.item);
            EXPECT_EQ(fAlerts->requests()[0].message, filetest::pascal(text));
        }
    }
}

} // namespace
