// Offscreen pictures (fitting, the enlarged copy, ownership, copies, the chroma-key double click), the
// screen-fitted window, the pop-up whose menu opens larger and the frame dragger.
#include "widgets/tests/WidgetTestSupport.h"

#include "foundation/OffscreenImages.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDTesting.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "widgets/TFrameDragger.h"
#include "widgets/TIncreaseFontSizePopup.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TResizeToScreenWindow.h"

namespace {

using qdtest::PixelAt;

// Makes a picture of one colour. The caller has to free it or give it to a view that owns it. The
// Rect is written top, left, bottom, right, so height comes before width.
GWorldPtr FilledPicture(SInt16 width, SInt16 height, UInt32 pixel) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr picture = myNewGWorld(&bounds);
    EXPECT_NE(picture, nullptr);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            PixelAt(picture, column, row) = pixel;
    return picture;
}

// Drops the bits outside the colour so that just the colours are compared; kRedRGB is masked in
// the same way.
UInt32 RGBAt(GWorldPtr world, int column, int row) {
    return PixelAt(world, column, row) & kPixelRGBMask;
}

// The window, the template view and the picture view cover the same 400 by 400 area, nested in
// that order, so a point in the picture view has the same coordinates in the window's image, from
// which the tests read what was drawn.
class OffscreenPictureTest : public WidgetTest {
protected:
    OffscreenPictureTest() {
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(100, 100, 500, 500), false);
        fTemplateView = new TView;
        fTemplateView->SetIdentifier(ID("ckvw"));
        fTemplateView->SetFrame(CLongRect_AC(0, 0, 400, 400), false);
        fWindow->AddSubView(fTemplateView);
        fPicture = new TOffscreenPicture;
        fPicture->SetFrame(CLongRect_AC(0, 0, 400, 400), false);
        fTemplateView->AddSubView(fPicture);
        fWindow->Open();
        // Counted after the window has opened, so that its own image belongs to the baseline and
        // LiveWorlds gives just the images made since and not yet freed.
        fLiveBefore = qdtesting::LiveGWorldCount();
    }
    // The editor set by a test refers to that test's local vector, so it must not stay installed
    // afterwards.
    ~OffscreenPictureTest() override { SetChromaKeyTemplateEditor({}); }

    // Draws the window now and answers the colour where the picture should be and just outside it.
    void Draw() {
        fPicture->ForceRedraw();
        fWindow->UpdateWindow();
    }
    int LiveWorlds() const { return qdtesting::LiveGWorldCount() - fLiveBefore; }

    TWindow* fWindow;
    TView* fTemplateView;
    TOffscreenPicture* fPicture;
    int fLiveBefore = 0;
    static constexpr UInt32 kRedRGB = qdtest::kRed & kPixelRGBMask;
};

TEST_F(OffscreenPictureTest, APictureIsFittedIntoTheCentreEnlargedThroughACopyOnScreenOnly) {
    struct Case {
        SInt16 width, height;
        bool printing;
        bool enlarged;
    };
    // These pictures are twice as wide as high, so in the 400 by 400 view they are all fitted to
    // 400 by 200: 100 by 50 grows four times and 1000 by 500 shrinks to two fifths. The space left
    // over is split, (400 - 200) / 2 = 100 rows above and below.
    const Case cases[] = {
        {100, 50, false, true},    // enlarged on screen through the resampled copy
        {100, 50, true, false},    // straight when printing
        {1000, 500, false, false}, // a reduction is drawn straight
        {400, 200, false, false},  // the same size too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.printing ? ", printing" : ""));
        fPicture->SetDrawForPrinting(c.printing);
        fPicture->SetOffscreen(FilledPicture(c.width, c.height, qdtest::kRed));
        Draw();
        GWorldPtr port = fWindow->GetOffscreen();
        ASSERT_NE(port, nullptr);
        // The centred rectangle of 400 by 200: rows 100 to 299.
        for (int column : {0, 200, 399}) {
            EXPECT_EQ(RGBAt(port, column, 100), kRedRGB) << column;
            EXPECT_EQ(RGBAt(port, column, 299), kRedRGB) << column;
            EXPECT_NE(RGBAt(port, column, 99), kRedRGB) << column;
            EXPECT_NE(RGBAt(port, column, 300), kRedRGB) << column;
        }
        GWorldPtr enlarged = fPicture->GetEnlargedCopy();
        EXPECT_EQ(enlarged != nullptr, c.enlarged);
        if (enlarged != nullptr) {
            const Rect r = myGetPortRect(enlarged);
            EXPECT_EQ(r.right - r.left, 400);
            EXPECT_EQ(r.bottom - r.top, 200);
        }
        fPicture->DisposeOffscreen();
        EXPECT_EQ(LiveWorlds(), 0) << "the picture and the enlarged copy are freed";
        fPicture->SetDrawForPrinting(false);
    }
}

TEST_F(OffscreenPictureTest, TheEnlargedCopyIsMadeAgainAtEveryDrawing) {
    fPicture->SetOffscreen(FilledPicture(100, 50, qdtest::kRed));
    Draw();
    Draw();
    EXPECT_NE(fPicture->GetEnlargedCopy(), nullptr);
    // One is the picture and one the latest copy; had the first drawing's copy stayed, there would
    // be three.
    EXPECT_EQ(LiveWorlds(), 2) << "the earlier copy was freed";
}

TEST_F(OffscreenPictureTest, AFramedPictureIsScaledIntoTheSameRectangleWithoutACopy) {
    auto* framed = new TFramedOffscreenPicture;
    framed->SetFrame(CLongRect_AC(0, 0, 400, 400), false);
    fTemplateView->AddSubView(framed);
    framed->SetOffscreen(FilledPicture(100, 50, qdtest::kRed));
    framed->ForceRedraw();
    fWindow->UpdateWindow();
    GWorldPtr port = fWindow->GetOffscreen();
    EXPECT_EQ(RGBAt(port, 200, 100), kRedRGB);
    EXPECT_EQ(RGBAt(port, 200, 299), kRedRGB);
    EXPECT_NE(RGBAt(port, 200, 99), kRedRGB);
    EXPECT_EQ(framed->GetEnlargedCopy(), nullptr);
}

TEST_F(OffscreenPictureTest, ReplacingThePictureFreesItOnlyWhenTheViewOwnsIt) {
    GWorldPtr kept = FilledPicture(10, 10, qdtest::kRed);
    // Ownership is looked at when a picture is replaced, so the flag has to be set before the
    // SetOffscreen that takes the old picture away.
    fPicture->SetDoDisposeOffscreen(false);
    fPicture->SetOffscreen(kept);
    fPicture->SetOffscreen(nullptr);
    EXPECT_EQ(LiveWorlds(), 1);
    EXPECT_EQ(RGBAt(kept, 5, 5), kRedRGB) << "the caller's picture is intact";

    fPicture->SetDoDisposeOffscreen(true);
    // Giving the picture back with the flag on hands it over to the view. The blue one then
    // replaces and frees it, which leaves one live image, and the last call frees the blue one.
    // kept must not be used after it has been replaced.
    fPicture->SetOffscreen(kept);
    fPicture->SetOffscreen(FilledPicture(10, 10, qdtest::kBlue));
    EXPECT_EQ(LiveWorlds(), 1) << "the owned picture was freed when replaced";
    fPicture->SetOffscreen(nullptr);
    EXPECT_EQ(LiveWorlds(), 0);
}

TEST_F(OffscreenPictureTest, ACopyNeverSharesAnImageItWouldFree) {
    fPicture->SetOffscreen(FilledPicture(100, 50, qdtest::kRed));
    Draw(); // the original has an enlarged copy now
    ASSERT_NE(fPicture->GetEnlargedCopy(), nullptr);
    {
        // Lives in its own block so that it is destroyed before the original is read again; if the
        // two shared one image, that later read would use freed memory.
        std::unique_ptr<TOffscreenPicture> copy(fPicture->Clone());
        EXPECT_NE(copy->GetOffscreen(), nullptr);
        EXPECT_NE(copy->GetOffscreen(), fPicture->GetOffscreen()) << "an owned picture is copied";
        EXPECT_EQ(RGBAt(copy->GetOffscreen(), 50, 25), kRedRGB);
        EXPECT_TRUE(copy->GetDoDisposeOffscreen());
        EXPECT_EQ(copy->GetEnlargedCopy(), nullptr);
    } // the copy frees its own picture only
    EXPECT_EQ(RGBAt(fPicture->GetOffscreen(), 50, 25), kRedRGB);

    // A picture the original does not own is shown by the copy too and freed by neither.
    GWorldPtr kept = FilledPicture(10, 10, qdtest::kBlue);
    fPicture->SetOffscreen(nullptr); // frees the owned picture while the view still owns it
    // Had the flag been turned off before the red picture was removed, that picture would have
    // stayed alive and the count below would be 2 instead of 1.
    fPicture->SetDoDisposeOffscreen(false);
    fPicture->SetOffscreen(kept);
    {
        std::unique_ptr<TOffscreenPicture> copy(fPicture->Clone());
        EXPECT_EQ(copy->GetOffscreen(), kept);
        EXPECT_FALSE(copy->GetDoDisposeOffscreen());
    }
    EXPECT_EQ(LiveWorlds(), 1);
    // The total is taken here, because LiveWorlds leaves out the window's own image and that is
    // the one about to be freed.
    const int withWindow = qdtesting::LiveGWorldCount();
    delete fWindow; // the original goes too, and only the window's own image with it
    EXPECT_EQ(qdtesting::LiveGWorldCount(), withWindow - 1);
    EXPECT_EQ(RGBAt(kept, 5, 5), qdtest::kBlue & kPixelRGBMask);
    myDisposeGWorld(kept, false);
}

TEST_F(OffscreenPictureTest, ADoubleClickInAChromaKeyTemplateViewOpensItsEditor) {
    std::vector<TView*> edited;
    SetChromaKeyTemplateEditor([&](TView* view) { edited.push_back(view); });
    fPicture->SetOffscreen(FilledPicture(10, 10, qdtest::kRed));
    const Point inside = CenterOf(fPicture);
    fInput.click(inside);
    Serve(2);
    EXPECT_TRUE(edited.empty()) << "a single click does nothing";
    fClock->advance(10);
    fInput.click(inside);
    Serve(2);
    // The editor is given the enclosing view with the identifier ckvw, not the picture view that
    // was clicked.
    EXPECT_EQ(edited, std::vector<TView*>{fTemplateView});

    // Elsewhere a double click does nothing.
    fTemplateView->SetIdentifier(ID("othr"));
    // Waits past the double-click time so that the next click starts a new pair. Both pairs are
    // made alike, so the changed identifier alone accounts for the missing second call.
    fClock->advance(GetDblTime() + 1);
    fInput.click(inside);
    Serve(2);
    fClock->advance(10);
    fInput.click(inside);
    Serve(2);
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(OffscreenPictureTest, AScreenFittedWindowFillsTheDisplayItOpensOn) {
    fPresenter->fDisplays = {{Rect{0, 0, 800, 1280}, true}, {Rect{0, 1280, 768, 2304}, false}};
    RefreshDisplays();
    cocoa::PlistDictionary d;
    d["class"] = cocoa::PlistValue("TResizeToScreenWindow");
    // A left edge of 1500 lies between 1280 and 2304, on the second display. The description's 300
    // by 200 gives way to that display's 1024 by 768.
    d["frame"] = cocoa::PlistValue(
        cocoa::PlistArray{std::int64_t(1500), std::int64_t(200), std::int64_t(300), std::int64_t(200)});
    TView* view = gViewServer->CreateViewsFromDescription(cocoa::PlistValue(d), 0, nullptr, nullptr);
    auto* window = dynamic_cast<TResizeToScreenWindow*>(view);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContentBounds(), CLongRect_AC(1280, 0, 2304, 768));
    delete window;
}

// A presenter that notes the control's style while a pop-up menu is open.
class StyleNotingPresenter : public DisplaysPresenter {
public:
    // Answers item 2 as if the user had chosen it, without showing a menu. The style has to be
    // noted here, as the control has its own style back once the menu is closed.
    SInt16 TrackPopUpMenu(MenuHandle, Point, SInt16, SInt16) override {
        fStyles.push_back(fPopup->GetTextStyle());
        return 2;
    }
    TPopup* fPopup = nullptr;
    std::vector<TextStyle> fStyles;
};

TEST_F(OffscreenPictureTest, APopupMenuOpensInTheSystemFontAt12Points) {
    auto presenter = std::make_shared<StyleNotingPresenter>();
    UsePresenter(presenter);
    auto* popup = new TIncreaseFontSizePopup;
    popup->SetMenuID(600);
    popup->SetFrame(CLongRect_AC(10, 10, 110, 30), false);
    // Differs from the menu's style in font, face, size and red, so a field that is not switched
    // or not put back shows up.
    const TextStyle own{kFontIDGeneva, bold, 9, RGBColor{0xFFFF, 0, 0}};
    popup->SetTextStyle(own, false);
    fWindow->AddSubView(popup);
    // Must be set before the click, as TrackPopUpMenu reads the style through it.
    presenter->fPopup = popup;
    fInput.click(CenterOf(popup));
    Serve(2);
    ASSERT_EQ(presenter->fStyles.size(), 1u);
    const TextStyle& during = presenter->fStyles[0];
    EXPECT_EQ(during.tsFont, systemFont);
    EXPECT_EQ(during.tsFace, normal);
    EXPECT_EQ(during.tsSize, 12);
    EXPECT_EQ(during.tsColor.red, 0);
    const TextStyle& after = popup->GetTextStyle();
    EXPECT_EQ(after.tsFont, own.tsFont);
    EXPECT_EQ(after.tsFace, own.tsFace);
    EXPECT_EQ(after.tsSize, own.tsSize);
    EXPECT_EQ(after.tsColor.red, own.tsColor.red);
    EXPECT_EQ(popup->GetCurrentItem(), 2);
}

// A view whose picture follows the drag.
class TDraggedView : public TView, public MFrameDraggable {
public:
    void SetDragging(bool dragging) override { fDragging.push_back(dragging); }
    // Each distance counts from the step before, so the sum over the drag has to equal the whole
    // way, (30, -20).
    void OffsetRect(CPoint_AC distance) override {
        fTotal.h = SInt16(fTotal.h + distance.h);
        fTotal.v = SInt16(fTotal.v + distance.v);
        ++fSteps;
    }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) override {
        auto* dragger = new TFrameDragger(this, theMouse);
        EXPECT_EQ(dragger->GetCommandNumber(), TFrameDragger::kFrameDragCommand);
        // The drag has to be finished when Process returns, as the dragger is deleted straight
        // after it.
        dragger->Process();
        delete dragger;
    }
    std::vector<bool> fDragging;
    CPoint_AC fTotal;
    int fSteps = 0;
};

TEST_F(OffscreenPictureTest, TheFrameDraggerMovesThePictureStepByStep) {
    auto* view = new TDraggedView;
    view->SetFrame(CLongRect_AC(0, 0, 400, 400), false);
    fWindow->AddSubView(view);
    const Point from = GlobalOf(view, 100, 100);
    fInput.drag(from, Offset(from, 30, -20), 10);
    Serve(2);
    EXPECT_EQ(view->fDragging, (std::vector<bool>{true, false}));
    EXPECT_EQ(view->fTotal, CPoint_AC(30, -20)) << "the picture followed the mouse to the release";
    // More than two steps shows that the picture moved during the drag and did not jump at the
    // release.
    EXPECT_GT(view->fSteps, 2);
}

} // namespace
