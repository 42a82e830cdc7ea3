// The external monitors without a display: the stamp bands and the band a stamp takes, the file-name stamp without
// its extension, the text drawing's refusals, a picture prepared for a display (turned or not), and the server's
// answers for missing records.
#include "station/preview/ExternalMonitors.h"

#include "foundation/OffscreenImages.h"
#include "platform/macapp/TApplication.h"

#include <gtest/gtest.h>

namespace {

// Compares field by field because Rect is a plain struct without an equality operator. Its fields
// run top, left, bottom, right, which is the order to read the initialisers below in.
bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(ExternalMonitorStamps, BandsAreTheTextSizePlusFiveAlongTheBase) {
    extVideoRects rects{};
    EXPECT_FALSE(computeExtVideoRects(1, 1, 1, nullptr));
    // Entry 0 is the base the caller fills in, here 300 wide and 200 high; entries 1 to 5 are
    // computed from it. With text size 12 a band is 12 + 5 = 17 pixels thick, so the bottom band
    // starts at 220 - 17 = 203, the right one runs from 310 - 5 - 17 = 288 to 305, and the fifth
    // ends at 10 + 200 = 210.
    rects[0] = Rect{20, 10, 220, 310};
    ASSERT_TRUE(computeExtVideoRects(300, 200, 12, &rects));
    const Rect expected[] = {
        {20, 10, 37, 310},   // top: 17 pixels
        {203, 10, 220, 310}, // bottom
        {20, 10, 220, 27},   // left
        {20, 288, 220, 305}, // right: 5 pixels in from the right edge
        {20, 10, 37, 210},   // as long as the base is high
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameRect(rects[size_t(i + 1)], expected[i])) << i + 1;
}

TEST(ExternalMonitorStamps, TheBandFollowsOrientationAndTop) {
    extVideoRects rects{};
    rects[0] = Rect{0, 0, 100, 200};
    // Size 10 gives bands 15 pixels thick, and the first four all differ on this base, so
    // comparing rectangles is enough to tell which band was chosen.
    computeExtVideoRects(200, 100, 10, &rects);
    struct Case {
        SInt16 orientation, top;
        int band;
        bool turned;
    };
    // Orientations 1 and 2 use the side bands with turned text, and the top flag picks opposite
    // sides for the two; orientation 3 uses the top or bottom band with the text upright.
    const Case cases[] = {{1, 1, 4, true}, {1, 0, 3, true},  {2, 1, 3, true},
                          {2, 0, 4, true}, {3, 1, 1, false}, {3, 0, 2, false}};
    for (const Case& c : cases) {
        tMonitorStamp stamp{};
        stamp.orientation = c.orientation;
        stamp.top = c.top;
        EXPECT_TRUE(SameRect(getDrawBox(&rects, &stamp), rects[size_t(c.band)])) << c.orientation << c.top;
        EXPECT_EQ(checkIfNeedDrawBox(&stamp), c.turned);
    }
}

TEST(ExternalMonitorStamps, AFileNameLosesItsExtension) {
    // The cut is made at the last dot, so "a.b.c" keeps "a.b", and a name whose sole dot comes
    // first is left empty.
    const std::pair<const char*, const char*> cases[] = {
        {"IMG_0001.JPG", "IMG_0001"}, {"no dot", "no dot"}, {".hidden", ""}, {"a.b.c", "a.b"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(StampTextWithoutExtension(CStr255_AC(name)).ToString(), shown) << name;
}

TEST(ExternalMonitorStamps, TextDrawingRefusesAMissingPortOrStamp) {
    tMonitorStamp stamp{};
    setMonitorStampToFactoryDefaults(stamp);
    const Rect bounds{0, 0, 20, 40};
    GWorldPtr port = myNewGWorld(&bounds);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(drawTextInRect(nullptr, bounds, CStr255_AC("x"), &stamp), -1);
    EXPECT_EQ(drawTextInRect(port, bounds, CStr255_AC("x"), nullptr), -2);
    // An empty text is not an error: it gives 0, unlike the negative codes for a missing port or
    // stamp.
    EXPECT_EQ(drawTextInRect(port, bounds, CStr255_AC(""), &stamp), 0);
    DisposeGWorld(port);
}

// Red on the left half, blue on the right.
GWorldPtr HalvesPicture(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr picture = myNewGWorld(&bounds);
    LockedGWorldInfo lock(picture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            GWorldInfoRow(lock.info, y)[x] = x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    return picture;
}

// The mask drops the top byte, so comparisons look at red, green and blue alone.
UInt32 PixelAt(GWorldPtr picture, int x, int y) {
    LockedGWorldInfo lock(picture);
    return GWorldInfoRow(lock.info, y)[x] & 0x00FFFFFFu;
}

class ExternalMonitorWindow : public testing::Test {
protected:
    void SetUp() override {
        fWindow = new TExternalVideoWindow;
        fWindow->DoPostCreate(nullptr);
        const Rect display{0, 0, 480, 640};
        fWindow->SetWindowRect(display);
        fWindow->AdjustWindowRect();
    }
    void TearDown() override {
        // Set before Close so that closing also frees the window, which is why the fixture has no
        // delete.
        fWindow->SetFreeOnClosing(true);
        fWindow->Close();
    }
    TApplication fApp;
    TExternalVideoWindow* fWindow = nullptr;
};

TEST_F(ExternalMonitorWindow, APortraitPictureIsTurnedForALandscapeDisplayUnlessTheRotationSaysNever) {
    GWorldPtr portrait = HalvesPicture(300, 400);
    struct Case {
        bool match;
        SInt16 rotation;
        SInt16 width, height;
    };
    // The 300 by 400 picture turned is 400 by 300, and enlarging it 1.6 times fills 640 by 480.
    // Unturned, the height sets the scale: 480 / 400 = 1.2, giving 360 by 480. Rotation 3 prevents
    // turning even when matching is on, and matching off prevents it even with rotation 2.
    const Case cases[] = {{true, 2, 640, 480}, {true, 1, 640, 480}, {true, 3, 360, 480}, {false, 2, 360, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.match << c.rotation);
        fWindow->SetMatchOrientation(c.match);
        fWindow->SetRotation(c.rotation);
        GWorldPtr shown = fWindow->SetDrawOffscreen(portrait);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(fWindow->GetDrawOffscreen(), shown);
        const Rect r = myGetPortRect(shown);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        if (c.width == 640) {
            // Turned: the picture's left and right halves lie at the top and bottom.
            EXPECT_NE(PixelAt(shown, 320, 10), PixelAt(shown, 320, 470));
            // Equal colours at both ends of one row show that the halves are now split across the
            // height and no longer across the width.
            EXPECT_EQ(PixelAt(shown, 10, 10), PixelAt(shown, 630, 10));
        } else {
            EXPECT_EQ(PixelAt(shown, 10, 240), 0xFF0000u);
            EXPECT_EQ(PixelAt(shown, 350, 240), 0x0000FFu);
        }
    }
    // The two turning directions put the halves at opposite ends.
    fWindow->SetMatchOrientation(true);
    fWindow->SetRotation(2);
    // The colour is kept as a number, so the comparison does not need the first prepared picture
    // once the second call has replaced it.
    const UInt32 topWith2 = PixelAt(fWindow->SetDrawOffscreen(portrait), 320, 10);
    fWindow->SetRotation(1);
    EXPECT_NE(PixelAt(fWindow->SetDrawOffscreen(portrait), 320, 10), topWith2);
    EXPECT_EQ(fWindow->SetDrawOffscreen(nullptr), nullptr);
    EXPECT_EQ(fWindow->GetDrawOffscreen(), nullptr);
    DisposeGWorld(portrait);
}

TEST_F(ExternalMonitorWindow, ASmallPictureIsEnlargedAndTheInfoIsCopied) {
    GWorldPtr small = HalvesPicture(64, 48);
    // 64 by 48 has the display's proportions, so a scale of 10 fills it exactly.
    GWorldPtr shown = fWindow->SetDrawOffscreen(small);
    const Rect r = myGetPortRect(shown);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    TExternalWindowInfo* info = NewTExternalWindowInfoPtr();
    ASSERT_NE(info, nullptr);
    // The strings are Pascal strings: byte 0 holds the length and the text starts at byte 1.
    info->strings[kStampFileName][0] = 1;
    info->strings[kStampFileName][1] = 'A';
    fWindow->SetDrawInfo(info);
    // A null record leaves the earlier one in place, so the 'A' can still be read afterwards.
    fWindow->SetDrawInfo(nullptr);
    EXPECT_EQ(fWindow->GetDrawInfo().strings[kStampFileName][1], 'A');
    delete info;
    DisposeGWorld(small);
}

TEST(ExternalMonitorServer, MissingRecordsAndDisplaysAreAnswered) {
    TApplication app;
    TExternalVideoWindowServer server;
    EXPECT_EQ(getTExternalVideoWindowServer(), &server);
    EXPECT_EQ(server.DisplayImage(nullptr), -1);
    EXPECT_EQ(server.ShiftImages(nullptr), -1);
    EXPECT_EQ(server.SetImageToMonitor(nullptr, 1), -1);
    EXPECT_EQ(server.SetImage(nullptr, nullptr), -1);
    TExternalVideoWindow window;
    // With a window given, the null second argument is what gets refused, and its code is -2; with
    // both null the answer above was -1, so the window is checked first.
    EXPECT_EQ(server.SetImage(&window, nullptr), -2);
    TExternalWindowInfo* empty = NewTExternalWindowInfoPtr();
    EXPECT_EQ(server.ShiftImagesRight(empty), -1) << "a record without a picture";
    delete empty;
    EXPECT_EQ(CreateDisplayImageInfo(nullptr, nullptr), nullptr);
    // The record has no picture here either, yet the answer is 0 and not -1, because no display is
    // in use.
    EXPECT_EQ(server.DisplayImage(NewTExternalWindowInfoPtr()), 0) << "no display in use";
    EXPECT_FALSE(useExternalVideoMonitors());
}

} // namespace
