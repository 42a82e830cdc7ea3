// Offscreen images: creation and release, lock states, copies, clearing, turns and the mirror at padded
// strides, the current-image cache, and the string-list items each failure shows.
#include "foundation/OffscreenImages.h"

#include "foundation/Messages.h"
#include "foundation/tests/OffscreenTestSupport.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using qdtest::kWhite;

// Offscreens listed in made are freed by the base fixture. A test that hands one to the cache
// takes it off that list first, and one that hands it to a freeing call creates it with
// myNewGWorld directly; otherwise it would be freed twice.
class OffscreenImages : public OffscreenTest {
protected:
    // Runs before the base destructor, which compares the number of live offscreens with the count
    // at the start. An image still held by the cache would make that check fail.
    ~OffscreenImages() override { DisposeCurrentImageGWorldPtr(); }

    // The list 4101 or 4106 items the alerts showed, in order.
    std::vector<std::pair<SInt16, SInt16>> Shown(SInt16 list) {
        // Pairing each item with its list lets one comparison check both which list spoke and in
        // what order.
        std::vector<std::pair<SInt16, SInt16>> items;
        for (SInt16 item : shownItems(list))
            items.emplace_back(list, item);
        return items;
    }
    using Items = std::vector<std::pair<SInt16, SInt16>>;
    static Items Offscreen(std::initializer_list<SInt16> items) {
        Items out;
        for (SInt16 i : items)
            out.emplace_back(kOffscreenErrorStrings, i);
        return out;
    }
};

TEST_F(OffscreenImages, NewOffscreensAreWhiteAndLeaveThePortAsItWas) {
    CGrafPtr before;
    GDHandle device;
    GetGWorld(&before, &device);
    GWorldPtr w = Make(3, 2);
    CGrafPtr after;
    GetGWorld(&after, &device);
    EXPECT_EQ(after, before);
    EXPECT_EQ(At(w, 0, 0), kWhite);
    EXPECT_EQ(At(w, 2, 1), kWhite);
    const RGBColor sky{0x2000, 0x8000, 0xFF00};
    const Rect r = R(0, 0, 2, 2);
    // Colour components are 16 bits wide and the pixel keeps their high bytes: 0x2000, 0x8000 and
    // 0xFF00 become 0x20, 0x80 and 0xFF.
    GWorldPtr coloured = Keep(myNewColoredGWorld(&r, &sky));
    EXPECT_EQ(At(coloured, 1, 1), ARGBPixel(0xFF, 0x20, 0x80, 0xFF));
    // Fore and back colours belong to the port, so the offscreen has to be current while they are
    // read.
    SetGWorld(coloured, nullptr);
    RGBColor fg, bg;
    GetForeColor(&fg);
    GetBackColor(&bg);
    EXPECT_EQ(fg.red, 0);
    EXPECT_EQ(bg.red, 0xFFFF); // the background is white again
    // The earlier port comes back before the fixture frees the offscreen, which must not be
    // current then.
    SetGWorld(before, nullptr);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(OffscreenImages, CreationFailureShowsItem10) {
    const Rect r = R(0, 0, 4, 4);
    const Rect empty = R(0, 0, 0, 4);
    // Zero creations may still succeed, so the very next one fails.
    qdtesting::FailNewGWorldAfter(0);
    EXPECT_EQ(myNewGWorld(&r), nullptr);
    // A rectangle of zero width ends in the same null answer and the same item 10 as a failed
    // allocation.
    EXPECT_EQ(myNewGWorld(&empty, 32), nullptr);
    qdtesting::FailNewGWorldAfter(0);
    EXPECT_EQ(myNewColoredGWorld(&r, &gRGBGrayColor), nullptr);
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({10, 10, 10}));
}

TEST_F(OffscreenImages, MaskOffscreenOfAPercentage) {
    // The levels follow percent * 255 / 100, cut to a whole number and then to 8 bits. 50 gives
    // 127 and 1 gives 2. Values outside 0 to 100 wrap instead of being clamped: 200 gives 510,
    // which is 254 in a byte, and -50 gives -127, which is 129.
    struct Case {
        SInt16 percent;
        UInt8 level;
    } cases[] = {{50, 127}, {100, 255}, {0, 0}, {1, 2}, {200, 254}, {-50, 129}};
    for (const Case& c : cases) {
        const Rect r = R(0, 0, 3, 2);
        GWorldPtr mask = Keep(myCreateMaskGWorld(&r, c.percent));
        EXPECT_EQ(At(mask, 2, 1), ARGBPixel(0, c.level, c.level, c.level)) << c.percent;
    }
}

TEST_F(OffscreenImages, DisposingNullDoesNothingAndAlwaysAnswersNull) {
    EXPECT_EQ(myDisposeGWorld(nullptr, true), nullptr);
    const Rect r = R(0, 0, 2, 2);
    // Made without the fixture's Make, because the call under test frees it.
    GWorldPtr w = myNewGWorld(&r);
    EXPECT_EQ(myDisposeGWorld(w, true), nullptr);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(OffscreenImages, DuplicateCopiesEveryByteAtAnOddStride) {
    GWorldPtr w = Make(5, 3); // 5 pixels in rows of 8
    Number(w);
    GWorldPtr copy = Keep(myDuplicateGWorld(w));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetPixRowBytes(GetGWorldPixMap(copy)), 32);
    // The test picture varies alpha as well, so this also catches a copy that goes through drawing
    // and turns the pixels opaque.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(copy, x, y), NumberAt(x, y));
    EXPECT_EQ(myDuplicateGWorld(nullptr), nullptr);
}

TEST_F(OffscreenImages, LockAndProtectKeepAndPutBackStates) {
    GWorldPtr w = Make(2, 2);
    PixMapHandle pm = GetGWorldPixMap(w);
    AllowPurgePixels(pm);
    GWorldFlags saved = 99;
    // The state handed out is the one from before the call, purgeable. Locking also clears the
    // purgeable bit, so afterwards only the lock remains.
    EXPECT_EQ(GetPixMapAndLockIt(w, &saved), pm);
    EXPECT_EQ(saved, GWorldFlags(pixelsPurgeable));
    EXPECT_EQ(GetPixelsState(pm), GWorldFlags(pixelsLocked));
    GWorldFlags seen = 0;
    EXPECT_EQ(GetPixMapAndUnLockIt(w, &seen), pm);
    EXPECT_EQ(seen, GWorldFlags(pixelsLocked));
    // Unlocking does not bring the purgeable bit back; only putting the saved state back does
    // that.
    EXPECT_EQ(GetPixelsState(pm), 0u);
    mySetPixelsState(pm, saved);
    EXPECT_EQ(GetPixelsState(pm), GWorldFlags(pixelsPurgeable));
    EXPECT_TRUE(ForceLockGWorld(w));
    EXPECT_EQ(GetPixelsState(pm), GWorldFlags(pixelsLocked));
    EXPECT_TRUE(protectTheGworld(w)); // non-purgeable and unlocked
    EXPECT_EQ(GetPixelsState(pm), 0u);
    EXPECT_TRUE(protectAndLockGworld(w));
    EXPECT_EQ(GetPixelsState(pm), 0u); // it ends unlocked too
    // This answer runs the other way round from its neighbours: false for a usable offscreen, and
    // true for null in the next test.
    EXPECT_FALSE(protectThisGWorld(w));
    SInt32 perRow = -1, rowBytes = -1;
    getPixelsPerRowInPixMap(pm, &perRow, &rowBytes);
    // Two pixels would need 8 bytes, but the row is padded to 16, which makes 4 pixels per row.
    // Code that steps by the width would land in the padding.
    EXPECT_EQ(rowBytes, 16);
    EXPECT_EQ(perRow, 4);
    getPixelsPerRowInPixMap(nullptr, &perRow, &rowBytes);
    EXPECT_EQ(rowBytes, 0);
    EXPECT_EQ(perRow, 0);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(OffscreenImages, NullAndPurgedOffscreensAreReported) {
    GWorldFlags saved = 5;
    EXPECT_EQ(GetPixMapAndLockIt(nullptr, &saved), nullptr);
    // The 5 is a marker: on null the saved state is overwritten with 0, so a later restore does
    // not use a stale value.
    EXPECT_EQ(saved, 0u);
    EXPECT_FALSE(ForceLockGWorld(nullptr));
    EXPECT_FALSE(protectTheGworld(nullptr));
    EXPECT_TRUE(protectThisGWorld(nullptr));
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({5})); // those three say nothing
    alerts->clear();
    EXPECT_FALSE(protectAndLockGworld(nullptr));
    EXPECT_FALSE(clearOutGWorld(nullptr, nullptr));
    // Both refuse null with false but show different items, 8 for the protect call and 7 for the
    // clear.
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({8, 7}));

    alerts->clear();
    GWorldPtr purged = Make(4, 4);
    GWorldPtr other = Make(4, 4);
    // Pixels must be purgeable before they can be purged, and offscreens here start out
    // non-purgeable.
    AllowPurgePixels(GetGWorldPixMap(purged));
    ASSERT_TRUE(qdtesting::PurgeGWorldPixels(purged));
    const Rect r = R(0, 0, 4, 4);
    EXPECT_FALSE(copyGWorldToGWorld(purged, other, &r, &r));
    // Here the usable offscreen is the source and the purged one the destination, so the failure
    // comes on the other side; the state check below proves no lock was left behind.
    EXPECT_FALSE(copyGWorldToGWorld(other, purged, &r, &r));
    EXPECT_FALSE(fillPixelMap(purged, 0));
    EXPECT_FALSE(clearOutGWorld(purged, &r));
    EXPECT_FALSE(rotateImage90Degrees(2, purged, other));
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({3, 3, 3, 3, 3}));
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(other)), 0u); // the other's state was put back
    alerts->clear();
    EXPECT_FALSE(rotateImage180Degrees(purged)); // these two fail without a word
    EXPECT_FALSE(doMirrorTheImageInGWorld(purged));
    EXPECT_EQ(alerts->count(), 0u);
    // Null is reported even by these two, but from the pixel buffer list instead of the offscreen
    // list.
    EXPECT_FALSE(rotateImage180Degrees(nullptr));
    EXPECT_FALSE(doMirrorTheImageInGWorld(nullptr));
    EXPECT_EQ(Shown(kPixelBufferErrorStrings), (Items{{kPixelBufferErrorStrings, 1}, {kPixelBufferErrorStrings, 1}}));
}

TEST_F(OffscreenImages, PixelAccessRecordStepsByTheStride) {
    GWorldPtr w = Make(3, 2);
    theGworldInfoStruct info;
    // The order matters: clear the record, set the offscreen, then let getMyGworldInfo fill in the
    // rest from it.
    initializeMyGworldInfo(&info);
    info.offscreen = w;
    ASSERT_TRUE(getMyGworldInfo(&info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.rowBytes, 16);
    EXPECT_EQ(info.pixelsPerRow, 4);
    EXPECT_EQ(GetPixelsState(info.pixMap), GWorldFlags(pixelsLocked));
    // The index is row * pixelsPerRow + column, so 4 + 2 = 6. Stepping by the width of 3 would
    // give 5, which is column 1 of that row.
    info.baseAddr[info.pixelsPerRow + 2] = 0x12345678; // column 2, row 1
    EXPECT_EQ(At(w, 2, 1), 0x12345678u);
    // The pixels stay locked while the record is in use, and it is the caller who puts the saved
    // state back.
    mySetPixelsState(info.pixMap, info.savedState);
    EXPECT_EQ(GetPixelsState(info.pixMap), 0u);
    initializeMyGworldInfo(&info);
    EXPECT_EQ(info.baseAddr, nullptr);
    EXPECT_FALSE(getMyGworldInfo(&info)); // no offscreen set
    // A single failing call shows two alerts: item 5 for the missing offscreen, then item 3.
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({5, 3}));
}

TEST_F(OffscreenImages, CopiesRestoreColoursPortAndStatesAndReportNulls) {
    GWorldPtr a = Make(4, 4), b = Make(8, 8);
    Number(a);
    SetGWorld(b, nullptr);
    const RGBColor red{0xFFFF, 0, 0}, green{0, 0xFFFF, 0};
    // CopyBits tints with the port's fore and back colours. Red and green would spoil the copy if
    // it did not set its own colours, and they must be back in place afterwards.
    RGBForeColor(&red);
    RGBBackColor(&green);
    const Rect from = R(0, 0, 4, 4), to = R(0, 0, 8, 8);
    EXPECT_TRUE(copyGWorldToGWorld(a, b, &from, &to));
    RGBColor fg, bg;
    GetForeColor(&fg);
    GetBackColor(&bg);
    EXPECT_EQ(fg.red, 0xFFFF);
    EXPECT_EQ(bg.green, 0xFFFF);
    // The copy doubles the size, so the last destination pixel (7, 7) comes from the last source
    // pixel (3, 3).
    EXPECT_EQ(At(b, 7, 7), NumberAt(3, 3));
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(a)), 0u);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, b);
    // Transparent mode leaves out white source pixels.
    At(a, 0, 0) = kWhite;
    // A value the source does not hold at this spot, so finding it unchanged proves that the white
    // pixel was skipped.
    At(b, 0, 0) = 0x11223344;
    EXPECT_TRUE(myCopyBits(a, b, &from, &from, transparent, nullptr));
    EXPECT_EQ(At(b, 0, 0), 0x11223344u);
    EXPECT_EQ(At(b, 1, 0), NumberAt(1, 0));
    SetGWorld(nullptr, nullptr);

    EXPECT_FALSE(myCopyBits(nullptr, b, &from, &to, srcCopy, nullptr));
    EXPECT_FALSE(myCopyBits(a, nullptr, &from, &to, srcCopy, nullptr));
    EXPECT_FALSE(myCopyDeepMask(nullptr, a, b, &from, &from, &to, srcCopy, nullptr));
    EXPECT_FALSE(myCopyDeepMask(a, a, nullptr, &from, &from, &to, srcCopy, nullptr));
    // Item 13 stands for a null source and 14 for a null destination, the same in both copy
    // functions.
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({13, 14, 13, 14}));
}

TEST_F(OffscreenImages, ClearOutIsLightGreyAndFillKeepsTheLowBytes) {
    GWorldPtr w = Make(4, 3);
    // Covers columns 1 and 2 of row 1 only, so column 0 beside it must stay white.
    Rect r = R(1, 1, 3, 2);
    EXPECT_TRUE(clearOutGWorld(w, &r));
    EXPECT_EQ(At(w, 1, 1), ARGBPixel(0xFF, 0xD6, 0xD6, 0xD6));
    EXPECT_EQ(At(w, 0, 1), kWhite);
    EXPECT_TRUE(fillPixelMap(w, 0xAB123456));
    // The fill takes the lower 24 bits of 0xAB123456 and leaves alpha at 0. It covers the whole
    // image, the part outside the earlier rectangle included.
    EXPECT_EQ(At(w, 3, 2), ARGBPixel(0, 0x12, 0x34, 0x56));
}

TEST_F(OffscreenImages, QuarterTurnsOfNonSquareImages) {
    // Small, one-pixel, and larger than the turn's 64-pixel tiles with rows padded past the width.
    for (auto [W, H] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{1, 7}, std::pair{130, 70}}) {
        GWorldPtr src = Make(W, H);
        Number(src);
        // A quarter turn swaps the sides, so the destinations are H wide and W high.
        GWorldPtr ccw = Make(H, W), cw = Make(H, W);
        ASSERT_TRUE(rotateImage90Degrees(1, src, ccw));
        ASSERT_TRUE(rotateImage90Degrees(2, src, cw));
        // In the 5 by 3 image the top left pixel goes to (0, 4), the bottom left, in direction 1
        // and to (2, 0), the top right, in direction 2.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(At(ccw, y, W - 1 - x), NumberAt(x, y)) << W << "x" << H;
                ASSERT_EQ(At(cw, H - 1 - y, x), NumberAt(x, y)) << W << "x" << H;
            }
        // Direction 1 then direction 2 gives the starting pixels back.
        GWorldPtr back = Make(W, H);
        ASSERT_TRUE(rotateImage90Degrees(2, ccw, back));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(At(back, x, y), NumberAt(x, y));
    }
    // Direction 3 copies without turning (scaled into the destination's rectangle).
    GWorldPtr src = Make(5, 3), same = Make(5, 3);
    Number(src);
    ASSERT_TRUE(rotateImage90Degrees(3, src, same));
    EXPECT_EQ(At(same, 4, 2), NumberAt(4, 2));
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(OffscreenImages, QuarterTurnRefusals) {
    GWorldPtr src = Make(5, 3), unswapped = Make(5, 3);
    const int beeps = input::BeepCount();
    // The source is 5 by 3, so a turn needs a 3 by 5 destination; equal sizes are refused with
    // item 19.
    EXPECT_FALSE(rotateImage90Degrees(2, src, unswapped));
    EXPECT_FALSE(rotateImage90Degrees(2, nullptr, unswapped));
    EXPECT_FALSE(rotateImage90Degrees(1, src, nullptr));
    // Three refusals but only two beeps, so not every refusal makes a sound.
    EXPECT_EQ(input::BeepCount(), beeps + 2);
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({19, 17, 18}));
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(src)), 0u);
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(unswapped)), 0u);
}

TEST_F(OffscreenImages, TurningIntoANewOffscreen) {
    const Rect r = R(0, 0, 6, 2);
    // Not made through Make, since the turn below frees it.
    GWorldPtr src = myNewGWorld(&r);
    Number(src);
    const int live = qdtesting::LiveGWorldCount();
    GWorldPtr turned = rotateGWorld90Degrees(2, src); // the source is freed
    ASSERT_NE(turned, src);
    Keep(turned);
    // One offscreen was made and one freed, so the count, which already included the source, stays
    // the same.
    EXPECT_EQ(qdtesting::LiveGWorldCount(), live);
    const Rect t = myGetPortRect(turned);
    EXPECT_EQ(t.right, 2);
    EXPECT_EQ(t.bottom, 6);
    // In direction 2 the top left pixel moves to the top right, which is column 1 of an image 2
    // wide.
    EXPECT_EQ(At(turned, 1, 0), NumberAt(0, 0));

    GWorldPtr kept = rotateGWorld90DegreesDoNotDispose(1, turned);
    ASSERT_NE(kept, turned);
    Keep(kept);
    EXPECT_EQ(qdtesting::LiveGWorldCount(), live + 1);
    // When the new offscreen cannot be made, the source comes back untouched.
    qdtesting::FailNewGWorldAfter(0);
    // On failure the answer is the source pointer itself, still alive, so a caller that stores the
    // result keeps a usable image.
    EXPECT_EQ(rotateGWorld90Degrees(2, kept), kept);
    EXPECT_EQ(Shown(kOffscreenErrorStrings), Offscreen({10}));
}

TEST_F(OffscreenImages, HalfTurnOfOddHeightAndMirror) {
    for (auto [w, h] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{1, 1}, std::pair{3, 1}}) {
        GWorldPtr img = Make(w, h);
        Number(img);
        // The turn works in place. With an odd height the middle row has no partner and must be
        // reversed within itself: in the 5 by 3 image (0, 1) trades places with (4, 1).
        ASSERT_TRUE(rotateImage180Degrees(img));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(At(img, x, y), NumberAt(w - 1 - x, h - 1 - y)) << w << "x" << h;
        // The picture is numbered afresh because the half turn has just rearranged it.
        Number(img);
        ASSERT_TRUE(doMirrorTheImageInGWorld(img));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(At(img, x, y), NumberAt(w - 1 - x, y)) << w << "x" << h;
    }
}

TEST_F(OffscreenImages, CurrentImageCache) {
    GWorldPtr cached = Make(2, 2);
    made.pop_back(); // the cache owns it from here
    SetCurrentImageGWorldPtr(cached, 4, 90.0f, 2);
    EXPECT_EQ(GetCurrentImageGWorldPtr(4, 90.0f, 2), cached);
    EXPECT_EQ(GetCurrentImageGWorldPtr(4, 90.0f, 2), cached); // two hits in a row
    const int live = qdtesting::LiveGWorldCount();
    // A miss is not a harmless question: it frees the stored offscreen, so cached must not be used
    // from here on.
    EXPECT_EQ(GetCurrentImageGWorldPtr(4, 180.0f, 2), nullptr); // another rotation empties the cache
    EXPECT_EQ(qdtesting::LiveGWorldCount(), live - 1);
    EXPECT_EQ(gCurrentImageNum, -100);
    EXPECT_EQ(GetCurrentImageGWorldPtr(4, 90.0f, 2), nullptr); // the old key misses now

    // Not-a-number never matches, not even itself.
    GWorldPtr other = Make(2, 2);
    made.pop_back();
    SetCurrentImageGWorldPtr(other, 5, std::nanf(""), 1);
    EXPECT_EQ(GetCurrentImageGWorldPtr(5, std::nanf(""), 1), nullptr);

    // The colour form needs all six values equal; a miss spoils the stored values.
    const myImageColorAdjustInfo colours{1, 2, 3, 4, 5, 6};
    GWorldPtr third = Make(2, 2);
    made.pop_back();
    SetCurrentImageGWorldPtr(third, 7, 0.0f, colours, 3);
    EXPECT_EQ(GetCurrentImageGWorldPtr(7, 0.0f, colours, 3), third);
    myImageColorAdjustInfo changed = colours;
    // One changed value out of six is enough for a miss.
    changed.gamma = 7;
    EXPECT_EQ(GetCurrentImageGWorldPtr(7, 0.0f, changed, 3), nullptr);
    // 0x9D9D is above the largest signed 16-bit value, so the comparison is made on the unsigned
    // pattern.
    EXPECT_EQ(UInt16(gColorSettings.red), 0x9D9D);
    // Storing the same offscreen again keeps it; storing another frees the first.
    GWorldPtr fourth = Make(2, 2);
    made.pop_back();
    SetCurrentImageGWorldPtr(fourth, 1, 0.0f, 1);
    // Same pointer under another image number: freeing the old entry before storing would leave
    // the cache with a dead offscreen.
    SetCurrentImageGWorldPtr(fourth, 2, 0.0f, 1);
    EXPECT_EQ(GetCurrentImageGWorldPtr(2, 0.0f, 1), fourth);
    DisposeCurrentImageGWorldPtr();
    EXPECT_EQ(gCurrentGWorld, nullptr);
    EXPECT_EQ(gCurrentImageNum, -100);
}

TEST_F(OffscreenImages, PicturesAndScreenCopies) {
    GWorldPtr page = Make(6, 4);
    Number(page);
    PicHandle pic;
    {
        // An open picture records what is drawn into the current port, so the page has to be that
        // port.
        SetGWorld(page, nullptr);
        const Rect frame = R(0, 0, 6, 4);
        pic = OpenPicture(&frame);
        // Copying the page onto itself leaves its pixels as they are and gives the picture one
        // drawing command to record.
        CopyBits(GetPortBitMapForCopyBits(page), GetPortBitMapForCopyBits(page), &frame, &frame, srcCopy, nullptr);
        ClosePicture();
        SetGWorld(nullptr, nullptr);
    }
    GWorldPtr drawn = Keep(PicHandleToOffscreen(pic));
    ASSERT_NE(drawn, nullptr);
    const Rect r = myGetPortRect(drawn);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 4);
    // Pictures keep red, green and blue; drawing makes the pixels opaque.
    EXPECT_EQ(At(drawn, 5, 3), NumberAt(5, 3) | kPixelAlphaMask);
    // A missing destination and a missing picture both answer -1.
    EXPECT_EQ(myDrawPicture(nullptr, pic, &r), -1);
    EXPECT_EQ(myDrawPicture(drawn, nullptr, &r), -1);
    EXPECT_EQ(PicHandleToOffscreen(nullptr), nullptr);
    KillPicture(pic);

    // The screen forms draw into the current port; a window's port is its own offscreen.
    GWorldPtr screen = Make(6, 4);
    SetGWorld(screen, nullptr);
    simpleDraw(page, &r, &r);
    EXPECT_EQ(At(screen, 2, 1), NumberAt(2, 1));
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(page)), GWorldFlags(pixelsLocked)); // left locked on purpose
    copyGWorldToScreenNoResize(nullptr, &r, &r, srcCopy);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), "GWorldPtr is nil");
    SetGWorld(nullptr, nullptr);
    GWorldPtr windowPixels = Make(12, 8);
    OpaqueWindowPtr window;
    window.port = windowPixels;
    const Rect whole = R(0, 0, 12, 8);
    CopyWorldBits(page, &window, &whole);
    // The 6 by 4 page is stretched to 12 by 8, so the last window pixel comes from (5, 3).
    EXPECT_EQ(At(windowPixels, 11, 7), NumberAt(5, 3));
    mySetWindowPort(&window);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, windowPixels);
    // The pattern goes into the current port's pen, which is the window's since mySetWindowPort,
    // and PaintRect below paints with that pen.
    myGrayPattern();
    Rect line = R(0, 0, 12, 1);
    PaintRect(&line);
    EXPECT_NE(At(windowPixels, 0, 0), At(windowPixels, 1, 0)); // the grey pattern alternates
    myBlackPattern();
    PaintRect(&line);
    EXPECT_EQ(At(windowPixels, 1, 0), ARGBPixel(0xFF, 0, 0, 0));
    // Leaves the window's offscreen before the fixture frees it.
    SetGWorld(nullptr, nullptr);
}

} // namespace
