// The floating-window position keeper and the palettes that use it: the stored table, remembering and resetting,
// the seven aligned places with their offsets, and the top bar.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "prefs/PrefValueStore.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TAlignWindow.h"
#include "widgets/TFloatWindowHandler.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using cocoa::PlistDictionary;
using cocoa::PlistValue;

// The stored value of a slot, built from the stored form's table: five little-endian 32-bit numbers.
cocoa::PlistData StoredSlot(UInt32 id, SInt32 left, SInt32 top, SInt32 right, SInt32 bottom) {
    // The low byte goes first, so 0x77696E64 becomes 64 6E 69 77, and the whole slot takes 20
    // bytes. A negative number keeps its bits in the cast to UInt32: -40 becomes D8 FF FF FF.
    cocoa::PlistData bytes;
    for (SInt32 n : {SInt32(id), left, top, right, bottom})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(UInt32(n) >> shift));
    return bytes;
}

// A window description made in the test: class, identifier, alignment choice and frame [left, top, width, height].
PlistValue Description(const char* className, const char* id, long choice, std::vector<long> frame) {
    PlistDictionary d;
    d["class"] = PlistValue(className);
    d["id"] = PlistValue(id);
    d["userArea"] = PlistValue(std::int64_t(choice));
    cocoa::PlistArray f;
    for (long n : frame)
        f.push_back(PlistValue(std::int64_t(n)));
    d["frame"] = PlistValue(f);
    return PlistValue(d);
}

// Gives each test an empty settings folder of its own and one display of 1280 by 800. No keeper is
// installed at first: tests that need one call InstallKeeper, and the others show what palettes do
// without it.
class PalettesTest : public WidgetTest {
protected:
    PalettesTest() {
        fDefaults = fs::temp_directory_path() / ("nelv-palettes-" + std::to_string(::getpid()));
        // The process id keeps test runs going on at the same time apart. What an earlier process
        // with the same id left is removed, as its stored slots would be read here.
        fs::remove_all(fDefaults);
        fs::create_directories(fDefaults);
        cocoa::SetUserDefaultsFolder(fDefaults);
        cocoa::SetApplicationDomain("com.nelv.tests.palettes");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        UseDisplay(Rect{0, 0, 800, 1280});
    }
    ~PalettesTest() override {
        fApp.reset(); // the palettes go first: hiding them may still ask the keeper
        // The keeper is a member and is destroyed after this body, so the global pointer to it is
        // cleared first. The readers go too, since some are lambdas that refer to a test's local
        // variables.
        SetFloatWindowHandler(nullptr);
        SetPaletteReaders({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        fs::remove_all(fDefaults);
    }

    void UseDisplay(Rect bounds) { UseDisplays({bounds}); }
    void UseDisplays(std::vector<Rect> bounds) {
        fPresenter->fDisplays.clear();
        for (size_t i = 0; i < bounds.size(); ++i)
            fPresenter->fDisplays.push_back({bounds[i], i == 0});
        RefreshDisplays();
    }
    // The keeper reads the stored slots while it is built, so values it should find have to be
    // written before this call.
    TFloatWindowHandler& InstallKeeper() {
        fKeeper = std::make_unique<TFloatWindowHandler>();
        SetFloatWindowHandler(fKeeper.get());
        return *fKeeper;
    }
    template <class T = TAlignWindow>
    T* Make(const char* className, const char* id, long choice, std::vector<long> frame = {50, 60, 200, 300}) {
        // The palette has its place by the time it is returned, as the tests read its frame
        // straight away. The caller deletes it. A view that is not a T records a failure and gives
        // null.
        TView* view =
            gViewServer->CreateViewsFromDescription(Description(className, id, choice, frame), 0, nullptr, nullptr);
        auto* window = dynamic_cast<T*>(view);
        EXPECT_NE(window, nullptr) << className;
        return window;
    }
    static CLongRect_AC FrameOf(const TView* view) {
        CLongRect_AC frame;
        view->GetFrame(frame);
        return frame;
    }
    static std::optional<cocoa::PlistData> Stored(int slot) {
        // A missing key and a value that is not data both give nullopt, while data of no bytes
        // gives an empty vector.
        std::optional<PlistValue> value = ReadFromMyUserDefaults(FloatWindowKey(slot));
        if (!value || !value->isData())
            return std::nullopt;
        return value->data();
    }

    fs::path fDefaults;
    std::unique_ptr<TFloatWindowHandler> fKeeper;
};

// The position keeper

TEST_F(PalettesTest, AFreshInstallationHasTheSixPresetsAndNineteenFreeSlots) {
    TFloatWindowHandler& keeper = InstallKeeper();
    const UInt32 presets[] = {ID("wind"), ID("swmd"), ID("rgbw"), ID("ddtw"), ID("cams"), ID("prpv")};
    for (int n = 0; n < kFloatWindowSlots; ++n) {
        EXPECT_EQ(keeper.GetSlots()[size_t(n)].windowID, n < 6 ? presets[n] : ID("0000")) << n;
        EXPECT_EQ(keeper.GetSlots()[size_t(n)].frame, CLongRect_AC()) << n;
    }
    // The start values show which call touches the frame: a known id without a position gives true
    // and an empty frame, an unknown id gives false and leaves the frame as it was.
    CLongRect_AC frame(1, 2, 3, 4);
    EXPECT_TRUE(keeper.GetFrame4Window(ID("cams"), frame));
    EXPECT_EQ(frame, CLongRect_AC());
    frame = CLongRect_AC(1, 2, 3, 4);
    EXPECT_FALSE(keeper.GetFrame4Window(ID("tstw"), frame));
    EXPECT_EQ(frame, CLongRect_AC(1, 2, 3, 4));
    EXPECT_FALSE(Stored(0)) << "building the keeper writes nothing";
}

TEST_F(PalettesTest, TheKeysAndTheStoredBytesAreTheStoredForm) {
    EXPECT_EQ(FloatWindowKey(0), "floatWindow  00");
    EXPECT_EQ(FloatWindowKey(7), "floatWindow  07");
    EXPECT_EQ(FloatWindowKey(24), "floatWindow  24");

    TFloatWindowHandler& keeper = InstallKeeper();
    keeper.SetFrame4Window(ID("wind"), CLongRect_AC(10, 20, 110, 220));
    // The identifier is written as a number, w 77, i 69, n 6E, d 64, so that the byte order is
    // checked without relying on ID.
    EXPECT_EQ(Stored(0), StoredSlot(0x77696E64, 10, 20, 110, 220));
    for (int n = 0; n < kFloatWindowSlots; ++n)
        EXPECT_TRUE(Stored(n)) << "every key is written, " << n;
    EXPECT_EQ(Stored(6), StoredSlot(ID("0000"), 0, 0, 0, 0));
    EXPECT_FALSE(ReadFromMyUserDefaults("floatWindow 00")) << "one space is another key";
}

TEST_F(PalettesTest, ANewWindowTakesTheFirstFreeSlotAndOnlyAChangeIsWritten) {
    TFloatWindowHandler& keeper = InstallKeeper();
    keeper.SetFrame4Window(ID("tstw"), CLongRect_AC(5, 6, 205, 306));
    EXPECT_EQ(keeper.GetSlots()[6].windowID, ID("tstw"));
    EXPECT_EQ(Stored(6), StoredSlot(ID("tstw"), 5, 6, 205, 306));

    // With the key gone a write can be noticed: the same frame leaves it missing, and the moved
    // frame further down brings it back.
    RemoveFromMyUserDefaults(FloatWindowKey(6));
    keeper.SetFrame4Window(ID("tstw"), CLongRect_AC(5, 6, 205, 306));
    EXPECT_FALSE(Stored(6)) << "the same frame again writes nothing";

    keeper.SetFrame4Window(ID("tstw"), CLongRect_AC(15, 6, 215, 306));
    EXPECT_EQ(Stored(6), StoredSlot(ID("tstw"), 15, 6, 215, 306));
    EXPECT_EQ(keeper.GetSlots()[7].windowID, ID("0000")) << "the same slot is rewritten";
}

TEST_F(PalettesTest, WithEverySlotTakenA26thWindowIsNeverRemembered) {
    TFloatWindowHandler& keeper = InstallKeeper();
    // The six presets and these nineteen ids fill the 25 slots. The ids differ in their last byte,
    // so each takes a slot of its own.
    for (int n = 6; n < kFloatWindowSlots; ++n)
        keeper.SetFrame4Window(ID("aa00") + UInt32(n), CLongRect_AC(n, n, n + 10, n + 10));
    // A change writes the whole table, so this key would be back if the late window had caused a
    // write.
    RemoveFromMyUserDefaults(FloatWindowKey(24));
    keeper.SetFrame4Window(ID("late"), CLongRect_AC(1, 1, 2, 2));
    CLongRect_AC frame;
    EXPECT_FALSE(keeper.GetFrame4Window(ID("late"), frame));
    EXPECT_FALSE(Stored(24)) << "nothing was written";

    UseDisplay(Rect{0, 0, 800, 1280});
    auto* late = Make("TAlignWindow", "late", 4);
    ASSERT_NE(late, nullptr);
    late->Open();
    // Moved and then hidden, which stores the frame when a slot can be had. Here none is free, so
    // the next window with this id is aligned afresh, with its left edge at 1280 - 200 = 1080.
    late->SetFrame(CLongRect_AC(300, 300, 500, 600), false);
    late->Show(false, false);
    delete late;
    late = Make("TAlignWindow", "late", 4);
    EXPECT_EQ(FrameOf(late), CLongRect_AC(1080, 10, 1280, 310)) << "aligned by its rule";
    delete late;
}

TEST_F(PalettesTest, StoredSlotsAreReadOverThePresetsAndAShortValueKeepsThePreset) {
    struct Case {
        int slot;
        std::optional<cocoa::PlistData> stored;
        UInt32 id;
        CLongRect_AC frame;
    };
    cocoa::PlistData longer = StoredSlot(ID("long"), 1, 2, 3, 4);
    longer.insert(longer.end(), {9, 9, 9, 9});
    // The first 10 and 19 bytes of this value serve as the short ones. Both hold the complete id
    // tstw, yet the presets' ids are expected, so a short value is dropped as a whole and not read
    // as far as it goes.
    const cocoa::PlistData whole = StoredSlot(ID("tstw"), -40, 30, 160, 330);
    const Case cases[] = {
        {0, StoredSlot(ID("wind"), 10, 20, 110, 220), ID("wind"), CLongRect_AC(10, 20, 110, 220)},
        {1, cocoa::PlistData(whole.begin(), whole.begin() + 10), ID("swmd"), CLongRect_AC()}, // 10 bytes
        {2, cocoa::PlistData(whole.begin(), whole.begin() + 19), ID("rgbw"), CLongRect_AC()}, // one byte short
        {3, cocoa::PlistData{}, ID("ddtw"), CLongRect_AC()},                                  // empty
        {4, std::nullopt, ID("cams"), CLongRect_AC()},                                        // missing
        {7, whole, ID("tstw"), CLongRect_AC(-40, 30, 160, 330)}, // a free slot takes the stored id
        {8, longer, ID("long"), CLongRect_AC(1, 2, 3, 4)},       // bytes after the five numbers are ignored
    };
    for (const Case& c : cases)
        if (c.stored)
            WriteToMyUserDefaults(PlistValue(*c.stored), FloatWindowKey(c.slot), false);
    TFloatWindowHandler keeper;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot);
        EXPECT_EQ(keeper.GetSlots()[size_t(c.slot)].windowID, c.id);
        EXPECT_EQ(keeper.GetSlots()[size_t(c.slot)].frame, c.frame);
    }
}

TEST_F(PalettesTest, TheTableComesBackInTheNextRun) {
    {
        TFloatWindowHandler keeper;
        keeper.SetFrame4Window(ID("tstw"), CLongRect_AC(5, 6, 205, 306));
        keeper.SetFrame4Window(ID("cams"), CLongRect_AC(-1280, 0, -1000, 100));
        // Brings the table into the settings folder. The reset below then drops the settings
        // object in use, as a new run would, and the second keeper has to read the table back.
        ASSERT_TRUE(SynchronizeMyUserDefaults());
    }
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    TFloatWindowHandler next;
    CLongRect_AC frame;
    ASSERT_TRUE(next.GetFrame4Window(ID("tstw"), frame));
    EXPECT_EQ(frame, CLongRect_AC(5, 6, 205, 306));
    ASSERT_TRUE(next.GetFrame4Window(ID("cams"), frame));
    EXPECT_EQ(frame, CLongRect_AC(-1280, 0, -1000, 100));
    EXPECT_EQ(next.GetSlots()[6].windowID, ID("tstw"));
}

TEST_F(PalettesTest, ResettingClearsTheFramesWritesEveryKeyAndRealignsTheOpenPalettes) {
    TFloatWindowHandler& keeper = InstallKeeper();
    auto* aligned = Make("TAlignWindow", "tstw", 4);
    auto* unaligned = Make("TAlignWindow", "free", 0);
    // The three windows differ in what resetting does to them: choice 4 has a place to return to,
    // choice 0 has none, and a TFloatWindow is not a TAlignWindow, so its choice 4 does not move
    // it.
    auto* notPalette = Make<TFloatWindow>("TFloatWindow", "tool", 4);
    for (TWindow* w : std::initializer_list<TWindow*>{aligned, unaligned, notPalette}) {
        w->Open();
        w->SetFrame(CLongRect_AC(300, 300, 500, 600), false);
    }
    // Hiding stores the moved frame under tstw, so that the reset has something to clear. The
    // palette is shown again because the reset realigns open palettes.
    aligned->Show(false, false);
    aligned->Show(true, false);
    keeper.ResetAllFloatWindowLocations();

    for (int n = 0; n < kFloatWindowSlots; ++n) {
        ASSERT_TRUE(Stored(n)) << n;
        EXPECT_EQ(keeper.GetSlots()[size_t(n)].frame, CLongRect_AC()) << n;
    }
    EXPECT_EQ(keeper.GetSlots()[6].windowID, ID("tstw")) << "the ids stay";
    EXPECT_EQ(FrameOf(aligned), CLongRect_AC(1080, 10, 1280, 310));
    EXPECT_EQ(FrameOf(unaligned), CLongRect_AC(300, 300, 500, 600));
    EXPECT_EQ(FrameOf(notPalette), CLongRect_AC(300, 300, 500, 600));

    // An id with a zero frame counts as nothing remembered.
    delete aligned;
    aligned = Make("TAlignWindow", "tstw", 4);
    EXPECT_EQ(FrameOf(aligned), CLongRect_AC(1080, 10, 1280, 310));
    delete aligned;
}

TEST_F(PalettesTest, TheWriteOfAllSettingsCanStoreTheKeepersTable) {
    WriteFloatWindowPositions(false);
    EXPECT_FALSE(Stored(0)) << "no keeper, nothing to write";
    TFloatWindowHandler& keeper = InstallKeeper();
    keeper.SetFrame4Window(ID("tstw"), CLongRect_AC(5, 6, 205, 306));
    for (int n = 0; n < kFloatWindowSlots; ++n)
        RemoveFromMyUserDefaults(FloatWindowKey(n));
    // The table has not changed since its last write, and still this call writes it, unlike
    // SetFrame4Window with an unchanged frame.
    WriteFloatWindowPositions(false);
    for (int n = 0; n < kFloatWindowSlots; ++n)
        EXPECT_TRUE(Stored(n)) << n;
    EXPECT_EQ(Stored(6), StoredSlot(ID("tstw"), 5, 6, 205, 306));
}

// Palettes

TEST_F(PalettesTest, EachChoiceAndOffsetGivesItsPlace) {
    // The preview window's heights as the factory settings give them.
    SetPaletteReaders({[] { return kFactoryThumbnailWindowHeight; }, [] { return kFactoryPrintToolbarWindowHeight; },
                       nullptr, nullptr, nullptr});
    // An empty frame here stands for the usual one, 200 by 300 at (50, 60). The frame also picks
    // the display: a left edge of 1400 lies on the right one, a top of 900 on the one below.
    struct Case {
        const char* className;
        long choice;
        Rect display;
        std::vector<long> frame; // the description's
        CLongRect_AC expected;
    };
    // The displays are written top, left, bottom, right, but the expected frames left, top, right,
    // bottom.
    const Rect origin{0, 0, 800, 1280};
    const Rect right{0, 1280, 800, 2304}; // a second display to the right
    const Rect below{800, 0, 1568, 1024}; // a second display below the first
    // 301 / 2 gives 150, so the middle place runs from 400 - 150 = 250 to 400 + 150 = 550.
    const std::vector<long> odd{0, 0, 200, 301};
    // For a window of 200 by 300 on a display of 1280 by 800, choices 1 to 3 sit at the left and 4
    // to 6 at the right, from 1280 - 200 = 1080. Their tops are 10, 800 / 2 - 150 = 250 and 800 -
    // 300 - 1 = 499. Some classes then shift the place, as in 10 - 99 = -89 or 10 - 162 = -152.
    // The last case shows the shift applied even where the choice gives no place.
    const Case cases[] = {
        {"TAlignWindow", 1, origin, {}, CLongRect_AC(0, 10, 200, 310)},
        {"TAlignWindow", 2, origin, {}, CLongRect_AC(0, 250, 200, 550)},
        {"TAlignWindow", 3, origin, {}, CLongRect_AC(0, 499, 200, 799)},
        {"TAlignWindow", 4, origin, {}, CLongRect_AC(1080, 10, 1280, 310)},
        {"TAlignWindow", 5, origin, {}, CLongRect_AC(1080, 250, 1280, 550)},
        {"TAlignWindow", 6, origin, {}, CLongRect_AC(1080, 499, 1280, 799)},
        {"TAlignWindow", 10, origin, {}, CLongRect_AC(0, 0, 1280, 800)},
        {"TAlignWindow", 0, origin, {}, CLongRect_AC()}, // a window without size
        {"TAlignWindow", 7, origin, {}, CLongRect_AC()},
        {"TAlignWindow", 2, origin, odd, CLongRect_AC(0, 250, 200, 550)}, // the odd pixel is lost
        // On another display the left-edge places stay at the global 0 and the middle at half the bottom.
        {"TAlignWindow", 1, right, {1400, 100, 200, 300}, CLongRect_AC(0, 10, 200, 310)},
        {"TAlignWindow", 4, right, {1400, 100, 200, 300}, CLongRect_AC(2104, 10, 2304, 310)},
        {"TAlignWindow", 10, right, {1400, 100, 200, 300}, CLongRect_AC(1280, 0, 2304, 800)},
        {"TAlignWindow", 5, below, {100, 900, 200, 300}, CLongRect_AC(824, 634, 1024, 934)},
        {"TAlignWindow", 4, below, {100, 900, 200, 300}, CLongRect_AC(824, 810, 1024, 1110)},
        {"TCoordinatesWindow", 4, origin, {}, CLongRect_AC(1080, 10, 1280, 310)},
        {"TLayoutSizeInfoWindow", 4, origin, {}, CLongRect_AC(1080, -89, 1280, 211)},
        {"TLayoutObjectListWindow", 1, origin, {}, CLongRect_AC(0, -152, 200, 148)},
        {"TColorAdjustWindow", 1, origin, {}, CLongRect_AC(0, 10 + 387, 200, 310 + 387)}, // 162 + 225
        {"TLayoutSizeInfoWindow", 0, origin, {}, CLongRect_AC(0, -99, 0, -99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " choice " << c.choice << " display left " << c.display.left
                                        << " top " << c.display.top);
        // Set before the palette is made, because its place is worked out during creation.
        UseDisplays({origin, c.display});
        TAlignWindow* palette =
            Make(c.className, "tstw", c.choice, c.frame.empty() ? std::vector<long>{50, 60, 200, 300} : c.frame);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(FrameOf(palette), c.expected);
        delete palette;
    }
}

TEST_F(PalettesTest, TheColourAdjustPaletteAsksTheHeightsEachTime) {
    // The shift is the sum of the two heights, 220 + 201 = 421 and later 106 + 201 = 307. The
    // readers refer to these variables, so a changed value is seen at the next alignment.
    SInt16 thumbnails = 220, toolbar = 201;
    PaletteReaders readers;
    readers.thumbNailWindowHeight = [&] { return thumbnails; };
    readers.printToolbarWindowHeight = [&] { return toolbar; };
    SetPaletteReaders(readers);
    auto* palette = Make("TColorAdjustWindow", "rgbw", 1);
    EXPECT_EQ(FrameOf(palette), CLongRect_AC(0, 10 + 421, 200, 310 + 421));
    thumbnails = 106;
    // Starts again from the place of choice 1, so the new shift replaces the old one and is not
    // added to it.
    palette->AlignForChoice();
    EXPECT_EQ(FrameOf(palette), CLongRect_AC(0, 10 + 307, 200, 310 + 307));
    delete palette;
}

TEST_F(PalettesTest, AHiddenPaletteReopensAtItsCornerWithTheSizeOfItsDescription) {
    InstallKeeper();
    auto* palette = Make("TAlignWindow", "tstw", 4);
    palette->Open();
    // This frame is 240 by 340, but just its corner is used on reopening: with the description's
    // 200 by 300 the new frame ends at 400 + 200 = 600 and 300 + 300 = 600.
    palette->SetFrame(CLongRect_AC(400, 300, 640, 640), false); // moved and (somehow) resized
    palette->Show(false, false);
    delete palette;

    palette = Make("TAlignWindow", "tstw", 4);
    EXPECT_EQ(FrameOf(palette), CLongRect_AC(400, 300, 600, 600));
    delete palette;

    // Choice 10 fills its display whatever is remembered.
    auto* full = Make("TAlignWindow", "tstw", 10);
    EXPECT_EQ(FrameOf(full), CLongRect_AC(0, 0, 1280, 800));
    delete full;

    // Hiding a palette that is hidden already remembers nothing new.
    palette = Make("TAlignWindow", "tstw", 4);
    palette->SetFrame(CLongRect_AC(0, 0, 200, 300), false);
    // This palette was never opened. Had hiding it been remembered, the keeper would now give (0,
    // 0, 200, 300); it still holds the first palette's frame, with the changed size.
    palette->Show(false, false);
    CLongRect_AC frame;
    ASSERT_TRUE(fKeeper->GetFrame4Window(ID("tstw"), frame));
    EXPECT_EQ(frame, CLongRect_AC(400, 300, 640, 640));
    delete palette;
}

TEST_F(PalettesTest, WithoutAKeeperPalettesAlignAndRememberNothing) {
    // wind is the preset id of slot 0, so a write would show in that slot.
    auto* palette = Make("TAlignWindow", "wind", 4);
    palette->Open();
    palette->SetFrame(CLongRect_AC(400, 300, 600, 600), false);
    palette->Show(false, false);
    delete palette;
    EXPECT_FALSE(Stored(0));
    palette = Make("TAlignWindow", "wind", 4);
    EXPECT_EQ(FrameOf(palette), CLongRect_AC(1080, 10, 1280, 310));
    delete palette;
}

// The top bar

TEST_F(PalettesTest, ATopBarSpansItsDisplayAndStaysInPlace) {
    UseDisplays({Rect{0, 0, 800, 1280}, Rect{0, 1280, 800, 2304}});
    auto* bar = Make<TTopBarWindow>("TTopBarWindow", "ckwd", 0, {1400, 40, 300, 60});
    ASSERT_NE(bar, nullptr);
    // The left edge is one past the display's, 1280 + 1, and the right edge is the display's own.
    // The top is the description's 40 plus 2, and the height stays 60; the width of 300 is not
    // used.
    EXPECT_EQ(FrameOf(bar), CLongRect_AC(1281, 42, 2304, 102));
    // Bounds equal to the bar's own frame leave it no room to move.
    EXPECT_EQ(bar->GetDragBounds(), CLongRect_AC(1281, 42, 2304, 102));
    delete bar;

    auto* tools = Make<TTopBarWindow>("TTopBarWindow", "natw", 0, {10, 40, 300, 60});
    EXPECT_EQ(FrameOf(tools), CLongRect_AC(1, 42, 1280, 102));
    EXPECT_EQ(tools->GetDragBounds(), CLongRect_AC()) << "the combined tools palette can be moved";
    delete tools;
}

TEST_F(PalettesTest, ATopBarEndsAtThePreviewWindowWhenItsFlagIsOn) {
    struct Case {
        bool flag;
        bool secondView;
        long right;
        int hides;
    };
    // With the flag on, the bar ends at the preview window's right edge, 1100, or 282 before it
    // when that window has the second view. With the flag off it runs to the display's 1280, and a
    // preview window with the second view is asked to hide.
    const Case cases[] = {
        {true, true, 1100 - 282, 0},
        {true, false, 1100, 0},
        {false, true, 1280, 1},
        {false, false, 1280, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", second view " << c.secondView);
        // Counts for one case. The lambda refers to it, so the readers are set anew inside the
        // loop.
        int hides = 0;
        PaletteReaders readers;
        readers.previewWindowFlag = [&] { return c.flag; };
        readers.showFloatWindows = [&](TWindow* preview, bool show, bool keepThumbnails) {
            EXPECT_EQ(preview->GetIdentifier(), ID("prev"));
            EXPECT_FALSE(show);
            EXPECT_TRUE(keepThumbnails);
            ++hides;
        };
        SetPaletteReaders(readers);
        auto* preview = new TWindow;
        preview->SetIdentifier(ID("prev"));
        preview->SetFrame(CLongRect_AC(100, 100, 1100, 700), false);
        auto* view = new TView;
        view->SetIdentifier(ID(c.secondView ? "euv2" : "euv1"));
        preview->AddSubView(view);
        // The preview window is open with its view before the bar is made, since the bar settles
        // its right edge and asks for the hiding during its creation.
        preview->Open();

        auto* bar = Make<TTopBarWindow>("TTopBarWindow", "tnwd", 0, {10, 20, 300, 60});
        EXPECT_EQ(FrameOf(bar), CLongRect_AC(1, 22, c.right, 82));
        EXPECT_EQ(hides, c.hides);
        delete bar;
        delete preview;
    }
}

TEST_F(PalettesTest, ThePreviewWindowsMainViewsAreFoundByIdentifier) {
    auto* preview = new TWindow;
    for (IDType id : {ID("euv1"), ID("euv2"), ID("euv3"), ID("euv4")}) {
        auto* view = new TView;
        view->SetIdentifier(id);
        preview->AddSubView(view);
    }
    // The position is the number asked for: 1 to 4 give the view of that number, 5 and 6 give euv3
    // again, and 0 and 7 give null.
    const IDType expected[] = {0, ID("euv1"), ID("euv2"), ID("euv3"), ID("euv4"), ID("euv3"), ID("euv3"), 0};
    for (SInt16 n = 0; n < 8; ++n) {
        TView* view = GetPreviewMainView(preview, n);
        if (expected[n] == 0)
            EXPECT_EQ(view, nullptr) << n;
        else
            EXPECT_TRUE(view != nullptr && view->GetIdentifier() == expected[n]) << n;
    }
    delete preview;
}

} // namespace
