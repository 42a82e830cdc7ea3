// The bevel adorners, drawn into an offscreen image.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "widgets/T3DFrameAdorner.h"

#include <array>

namespace {

// The view lies at the window's origin, so the coordinates handed to an adorner are also the pixel
// coordinates that Level reads from the window's image.
class AdornerTest : public WidgetTest {
protected:
    AdornerTest() {
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(100, 100, 140, 140), false);
        fView = new TView;
        fView->SetFrame(CLongRect_AC(0, 0, 10, 10), false);
        fWindow->AddSubView(fView);
        fWindow->Open();
        // One pass of the event loop before the test starts, so that the adorners draw over a
        // window that is already open.
        fApp->PollEvent(false);
    }
    // The red byte of a pixel of the window's image (the bevels are grey).
    UInt8 Level(SInt16 h, SInt16 v) { return PixelRed(qdtest::PixelAt(fWindow->GetOffscreen(), h, v)); }
    void DrawWith(TAdorner& adorner, const CLongRect_AC& area) {
        fView->Focus();
        // The colour is set to red first, so that black afterwards can only come from the adorner.
        RGBColor red{0xFFFF, 0, 0};
        RGBForeColor(&red);
        adorner.Draw(fView, area);
    }
    static bool IsBlack() {
        RGBColor c;
        GetForeColor(&c);
        return c.red == 0 && c.green == 0 && c.blue == 0;
    }

    TWindow* fWindow = nullptr;
    TView* fView = nullptr;
};

TEST_F(AdornerTest, BevelsLieOnTheTwoOuterRingsSunkenOrRaised) {
    struct Case {
        const char* what;
        std::unique_ptr<TAdorner> adorner;
        UInt8 topLeft;
        UInt8 bottomRight;
    };
    // A sunken bevel is dark (0x90) at the top left and light (0xF0) at the bottom right; a raised
    // one is the reverse.
    Case cases[] = {{"frame", std::make_unique<T3DFrameAdorner>(), 0x90, 0xF0},
                    {"button", std::make_unique<T3DButtonAdorner>(), 0xF0, 0x90}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one view, so it is redrawn before each, or the second could be judged
        // by lines the first left behind.
        fView->ForceRedraw();
        fApp->PollEvent(false);
        DrawWith(*c.adorner, CLongRect_AC(0, 0, 10, 10));
        EXPECT_TRUE(IsBlack());
        for (SInt16 ring : {0, 1}) {
            // Ring 0 runs from pixel 0 to 9 and ring 1 from 1 to 8. The edges are sampled three
            // pixels in from the ring's corner, at 3 and 4, where no corner pixel can stand in for
            // a missing line.
            const SInt16 last = SInt16(9 - ring);
            EXPECT_EQ(Level(ring, ring), c.topLeft);
            EXPECT_EQ(Level(SInt16(ring + 3), ring), c.topLeft); // top edge
            EXPECT_EQ(Level(ring, SInt16(ring + 3)), c.topLeft); // left edge
            EXPECT_EQ(Level(last, last), c.bottomRight);
            EXPECT_EQ(Level(SInt16(ring + 3), last), c.bottomRight); // bottom edge
            EXPECT_EQ(Level(last, SInt16(ring + 3)), c.bottomRight); // right edge
        }
        EXPECT_EQ(Level(2, 2), 0xFF);   // inside the rings
        EXPECT_EQ(Level(10, 10), 0xFF); // outside the extent
    }
}

TEST_F(AdornerTest, AnExtentOutsideTheAreaGetsNoLinesButTheColourIsBlackAfterwards) {
    T3DFrameAdorner adorner;
    // The area starts at 20, while the view ends at 10, so the two do not meet.
    DrawWith(adorner, CLongRect_AC(20, 20, 30, 30));
    EXPECT_TRUE(IsBlack());
    EXPECT_EQ(Level(0, 0), 0xFF);
    EXPECT_EQ(Level(9, 9), 0xFF);
}

TEST_F(AdornerTest, TheAdornersHaveTheirIdentifiersAndCloneToTheirOwnClass) {
    T3DFrameAdorner frame;
    T3DButtonAdorner button;
    TInFrameAdorner plain;
    EXPECT_EQ(frame.GetIdentifier(), ID("frme"));
    EXPECT_EQ(button.GetIdentifier(), ID("fram"));
    EXPECT_EQ(plain.GetIdentifier(), ID("fram"));
    EXPECT_TRUE(frame.FreeOnDeletion());
    // Clone hands over a new object that the caller must free; the cast proves that the copy did
    // not fall back to the base adorner.
    std::unique_ptr<TAdorner> copy(button.Clone());
    EXPECT_NE(dynamic_cast<T3DButtonAdorner*>(copy.get()), nullptr);
    // A view frees an adorner it was given when it deletes it.
    fView->AddAdorner(new T3DFrameAdorner, 122, false);
    fView->DeleteAdorner(ID("frme"), true);
    EXPECT_EQ(fView->CountAdorners(), 0u);
}

} // namespace
