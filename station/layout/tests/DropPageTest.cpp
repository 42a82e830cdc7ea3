// Layout objects on the drag-and-drop page: an image frame becomes an image view (its rectangle, node mapping and
// rotations by table), and a group photo becomes an overlay view that owns its display offscreen (the placeholder
// when no photo is found; the hand-over mode by size), and so does a background colour, with an offscreen of its
// colour.
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TView.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace droppage {

// Replaces the hooks through which layout objects make their views on the drop page, calls
// Draw4DragAndDrop, and compares what the hooks were given with expected rectangles, rotations and
// modes. The recorders write to the globals gMade and gOverlay, so a test has to reset them
// wherever an earlier call could satisfy a later check. An offscreen passed to the setOffscreen
// hook belongs to its receiver, so here the tests dispose of it. The installed hooks outlive a
// test, which is why the tests end with empty ones installed.
struct Made {
    int calls = 0;
    Rect frame{};
    // Starts at a value no row of the table expects, so a maker that was not called cannot pass
    // the rotation check by accident.
    Float32 startRotation = -1;
    bool flag1 = false;
    SInt16 number2 = 0;
};
Made gMade;
// Only its address matters: MakeView returns it and the test looks for the same pointer in
// fDropImage.
FrameDropImage gDrop;

// Records its arguments in gMade. The caller passes true and false for the two flags and 0 and 42
// for the two numbers, so arguments handed on in the wrong order would show.
FrameDropImage* MakeView(TView*, const Rect& frame, const TImageObject&, bool flag1, bool, SInt16, SInt16 number2,
                         Float32 startRotation) {
    ++gMade.calls;
    gMade.frame = frame;
    gMade.flag1 = flag1;
    gMade.number2 = number2;
    gMade.startRotation = startRotation;
    return &gDrop;
}

TEST(DropPage, AnImageFrameBecomesAnImageViewInItsNodeWithTheNodesTurnAdded) {
    InstallImageDropViewMaker(MakeView);
    const CPoint_AC nodeSize(400, 300);
    const UInt8 node[] = "\x04Node";
    const UInt8 none[] = "";
    // The node codes 1, 2 and 4 stand for turns of 270, 90 and 180, and 0 and 3 for none. The sum
    // wraps at 360: a frame at 90 in a node of code 1 ends at 90 + 270 = 360, so 0. The turn is
    // added even where the rectangle is not mapped (fifth row), and a frame at 45 ends at 0. The
    // view's start rotation equals the frame's final rotation in all rows.
    struct Row {
        Float32 rotation;
        SInt16 nodeCode;
        const UInt8* name;
        bool mapped;
        Float32 endRotation, nodeRotation, start;
    } rows[] = {
        {90, 1, node, true, 0, 270, 0}, {0, 2, node, true, 90, 90, 90},  {90, 4, node, true, 270, 180, 270},
        {0, 3, node, false, 0, 0, 0},   {90, 1, none, false, 0, 270, 0}, {180, 0, none, false, 180, 0, 180},
        {270, 2, node, true, 0, 90, 0}, {45, 0, none, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        TImageObject frame;
        frame.fLeft = 0.5f;
        frame.fTop = 1.25f;
        frame.fWidth = 2;
        frame.fHeight = 1;
        frame.fRotation = row.rotation;
        // Clears the record, so that values left by the previous row cannot satisfy this one.
        gMade = Made{};
        EXPECT_TRUE(frame.Draw4DragAndDrop(nullptr, 100, CPoint_AC(7, 9), row.nodeCode, true, false, row.name, nodeSize,
                                           0, 42));
        // Left 0.5 × 100 = 50, top 1.25 × 100 = 125, then the width of 200 and the height of 100
        // are added.
        CRect_AC expected(50, 125, 250, 225); // rounded at 100 per inch
        if (row.mapped)
            expected = getNewRectInNodeWithRotation(expected, nodeSize, row.nodeCode);
        // The offset of (7, 9) is added after the mapping into the node, so an unmapped frame
        // starts at 57, 134.
        EXPECT_EQ(gMade.frame.left, expected.left + 7) << row.rotation << " " << row.nodeCode;
        EXPECT_EQ(gMade.frame.top, expected.top + 9) << row.rotation << " " << row.nodeCode;
        EXPECT_EQ(gMade.frame.right, expected.right + 7);
        EXPECT_EQ(gMade.frame.bottom, expected.bottom + 9);
        EXPECT_EQ(frame.fRotation, row.endRotation) << row.rotation << " " << row.nodeCode;
        EXPECT_EQ(frame.fNodeRotation, row.nodeRotation) << row.rotation << " " << row.nodeCode;
        EXPECT_EQ(gMade.startRotation, row.start);
        EXPECT_TRUE(gMade.flag1);
        EXPECT_EQ(gMade.number2, 42);
        EXPECT_EQ(frame.fDropImage, &gDrop);
        EXPECT_EQ(frame.fNodeFileName[0], row.name[0]);
    }
    // Without a maker no view is made.
    InstallImageDropViewMaker(nullptr);
    TImageObject frame;
    EXPECT_FALSE(frame.Draw4DragAndDrop(nullptr, 72, CPoint_AC(), 3, false, false, none, nodeSize, 0, 0));
    EXPECT_EQ(frame.fDropImage, nullptr);
}

struct OverlayMade {
    int views = 0;
    Rect frame{};
    // Starts true because the tests expect false; the check passes only after the create hook has
    // run.
    bool masked = true;
    GWorldPtr offscreen = nullptr;
    SInt16 mode = 0;
};
OverlayMade gOverlay;
// An address that is not null but has no object behind it. The tests only compare it and the
// setOffscreen hook ignores its view, so nothing may read through it.
TView* const kView = reinterpret_cast<TView*>(0x10);

TEST(DropPage, AGroupPhotoWithoutItsFileHandsThePlaceholderToANewOverlayView) {
    OverlayViewCalls calls;
    calls.create = [](TView*, const Rect& frame, bool masked, TOverlayObject*) {
        ++gOverlay.views;
        gOverlay.frame = frame;
        gOverlay.masked = masked;
        return kView;
    };
    calls.setOffscreen = [](TView*, GWorldPtr offscreen, SInt16 mode) {
        gOverlay.offscreen = offscreen;
        gOverlay.mode = mode;
    };
    InstallOverlayViewCalls(calls);
    SetGroupPhotoFolder(FSSpec{});
    TGroupPhotoObject photo;
    photo.fLeft = 1;
    photo.fTop = 0.5f;
    photo.fWidth = 1;
    photo.fHeight = 1;
    // The first byte of a Pascal string is its length, so this makes the name empty.
    photo.fOverlayFile.name[0] = 0;
    // The second round shows that nothing of the first is reused: the offscreen went to the first
    // view, so a new placeholder has to be made. The record is not cleared here, so the view count
    // runs on.
    for (int call = 1; call <= 2; ++call) {
        EXPECT_EQ(photo.Draw4DragAndDrop(nullptr, 0.5f, CPoint_AC(3, 4), 3, CPoint_AC(), false, true, 0), kView);
        EXPECT_EQ(gOverlay.views, call) << "a new view at every call";
        EXPECT_EQ(gOverlay.frame.left, 36 + 3); // 72 × 0.5, moved
        EXPECT_EQ(gOverlay.frame.top, 18 + 4);
        EXPECT_EQ(gOverlay.frame.right, 72 + 3);
        EXPECT_FALSE(gOverlay.masked);
        ASSERT_NE(gOverlay.offscreen, nullptr);
        EXPECT_EQ(gOverlay.mode, 4) << "scaled into the view: not 70 by 70";
        EXPECT_EQ(photo.fOverlayOffscreen, nullptr) << "the view owns it";
        EXPECT_EQ(photo.fOriginalSize.right, 200) << "the placeholder keeps its own size";
        EXPECT_FALSE(photo.fOverlayColour);
        EXPECT_TRUE(photo.fOverlayMirror);
        // The recorder received the offscreen and so has to free it. Clearing the pointer makes
        // the next round's null check depend on a new hand-over.
        myDisposeGWorld(gOverlay.offscreen, false);
        gOverlay.offscreen = nullptr;
    }
    // An offscreen of exactly 70 by 70 is handed over as it is.
    const Rect seventy{0, 0, 70, 70};
    // The object owns this offscreen until a view takes it over. At scale 1 the frame is 72 by 72,
    // so mode 10 follows from the offscreen's own size and not from a match with the frame.
    photo.fOverlayOffscreen = myNewGWorld(&seventy);
    EXPECT_EQ(photo.Draw4DragAndDrop(nullptr, 1, CPoint_AC(), 3, CPoint_AC(), true, false, 0), kView);
    EXPECT_EQ(gOverlay.mode, 10);
    myDisposeGWorld(gOverlay.offscreen, false);
    // No view made: the object keeps its offscreen and frees it.
    InstallOverlayViewCalls(OverlayViewCalls{});
    EXPECT_EQ(photo.Draw4DragAndDrop(nullptr, 1, CPoint_AC(), 3, CPoint_AC(), true, false, 0), nullptr);
    EXPECT_NE(photo.fOverlayOffscreen, nullptr);
}

TEST(DropPage, ABackgroundColourHandsAnOffscreenOfItsColourToANewOverlayViewInItsNode) {
    // Static, like the switch below it, so that the hook can use both without capturing anything.
    static TView view; // stands for the overlay view the station makes
    static bool makeView = true;
    OverlayViewCalls calls;
    calls.create = [](TView*, const Rect& frame, bool masked, TOverlayObject* object) -> TView* {
        ++gOverlay.views;
        gOverlay.frame = frame;
        gOverlay.masked = masked;
        EXPECT_EQ(object, nullptr) << "a background colour is no overlay object";
        return makeView ? &view : nullptr;
    };
    calls.setOffscreen = [](TView*, GWorldPtr offscreen, SInt16 mode) {
        gOverlay.offscreen = offscreen;
        gOverlay.mode = mode;
    };
    InstallOverlayViewCalls(calls);
    TBackColorObject colour;
    colour.IBackColorObject(CLongRect_AC());
    colour.fColor = RGBColor{65535, 0, 0};
    colour.fLeft = 1;
    colour.fTop = 0.5f;
    colour.fWidth = 2;
    colour.fHeight = 1;
    const CPoint_AC nodeSize(400, 300);
    for (SInt16 nodeRotation : {3, 1, 2, 4}) {
        // A fresh record for each rotation, which is why one view is expected every time and not a
        // running count.
        gOverlay = OverlayMade{};
        EXPECT_EQ(colour.Draw4DragAndDrop(nullptr, 0.5f, CPoint_AC(3, 4), nodeRotation, nodeSize), &view);
        CRect_AC expected(72, 36, 216, 108); // rounded at 72 per inch
        if (nodeRotation != 3)
            expected = getNewRectInNodeWithRotation(expected, nodeSize, nodeRotation);
        // The order matters: round at 72 per inch, map into the node, scale, then move. Each edge
        // is truncated by itself, so the size is the difference of truncated edges. For rotation
        // 3, 72, 36, 216, 108 becomes 39, 22, 111, 58, an offscreen of 72 by 36.
        expected = CRect_AC(SInt16(expected.left * 0.5f) + 3, SInt16(expected.top * 0.5f) + 4,
                            SInt16(expected.right * 0.5f) + 3, SInt16(expected.bottom * 0.5f) + 4);
        EXPECT_EQ(gOverlay.views, 1) << nodeRotation;
        EXPECT_EQ(gOverlay.frame.left, expected.left) << nodeRotation;
        EXPECT_EQ(gOverlay.frame.top, expected.top) << nodeRotation;
        EXPECT_EQ(gOverlay.frame.right, expected.right) << nodeRotation;
        EXPECT_EQ(gOverlay.frame.bottom, expected.bottom) << nodeRotation;
        EXPECT_FALSE(gOverlay.masked);
        EXPECT_EQ(gOverlay.mode, 10);
        ASSERT_NE(gOverlay.offscreen, nullptr);
        const Rect whole = myGetPortRect(gOverlay.offscreen);
        EXPECT_EQ(whole.right - whole.left, expected.right - expected.left) << "the offscreen has the frame's size";
        EXPECT_EQ(whole.bottom - whole.top, expected.bottom - expected.top);
        {
            // The lock lives in a block of its own so that it ends before the offscreen is
            // disposed of. The four corner pixels stand for the whole area.
            LockedGWorldInfo pixels(gOverlay.offscreen);
            for (int v : {0, whole.bottom - 1})
                for (int h : {0, whole.right - 1})
                    EXPECT_EQ(GWorldInfoRow(pixels.info, v)[h], ARGBPixel(0, 255, 0, 0))
                        << "painted whole, opaque through a mask";
        }
        myDisposeGWorld(gOverlay.offscreen, false);
    }
    // Without a view nothing is handed over; an empty rectangle makes neither offscreen nor view.
    makeView = false;
    gOverlay = OverlayMade{};
    EXPECT_EQ(colour.Draw4DragAndDrop(nullptr, 1, CPoint_AC(), 3, nodeSize), nullptr);
    EXPECT_EQ(gOverlay.offscreen, nullptr);
    // The hook has to be able to make a view again, otherwise the null result below would say
    // nothing about the empty rectangle.
    makeView = true;
    colour.fWidth = 0;
    gOverlay = OverlayMade{};
    EXPECT_EQ(colour.Draw4DragAndDrop(nullptr, 1, CPoint_AC(), 3, nodeSize), nullptr);
    EXPECT_EQ(gOverlay.views, 0);
    InstallOverlayViewCalls(OverlayViewCalls{});
}

} // namespace droppage
