// Drawing into the windows' offscreen images, invalidation and updates, and what the presenter is told.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TAdorner.h"
#include "platform/macapp/TButton.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include <array>

namespace {

// Runs windows against a presenter that records its calls, so that a test can compare what was
// announced with the pixels in a window's offscreen image. A redraw request just adds to the
// window's invalid area; PollEvent draws that area, clears it and hands it to PresentWindow, so
// the tests poll between asking and looking. Flushing a window's port reaches the presenter
// without a poll. The fixture installs the recorder in its constructor and restores the previous
// presenter in its destructor.
class RecordingPresenter : public WindowPresenter {
public:
    void WindowChanged(TWindow& window) override { fChanged.push_back(&window); }
    void WindowFreed(TWindow& window) override { fFreed.push_back(&window); }
    void PresentWindow(TWindow& window, const Rect& area) override { fPresented.push_back({&window, area}); }
    std::vector<DisplayInfo> GetDisplays() override { return fDisplays; }

    std::vector<TWindow*> fChanged;
    std::vector<TWindow*> fFreed;
    std::vector<std::pair<TWindow*, CRect_AC>> fPresented;
    std::vector<DisplayInfo> fDisplays{{Rect{0, 0, 768, 1024}, true}};
};

class DrawingTest : public MacAppTest {
protected:
    // Member initialisers run before this body, so fPresenter already exists, and the recorder is
    // in place before any SetUp runs.
    DrawingTest() { fPrevious = SetWindowPresenter(fPresenter); }
    ~DrawingTest() override {
        // The application goes first, while the recorder is still installed, so calls made as it
        // is freed do not reach the previous presenter.
        fApp.reset();
        SetWindowPresenter(fPrevious);
    }
    // The pixel of the window's offscreen image, as (red, green, blue) bytes.
    static std::array<UInt8, 3> PixelAt(TWindow* window, SInt16 h, SInt16 v) {
        // The qualified name matters: a plain PixelAt would find this function itself.
        const UInt32 p = qdtest::PixelAt(window->GetOffscreen(), h, v);
        return {PixelRed(p), PixelGreen(p), PixelBlue(p)};
    }
    static bool IsBlack(const std::array<UInt8, 3>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
    static bool IsWhite(const std::array<UInt8, 3>& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

    std::shared_ptr<RecordingPresenter> fPresenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<WindowPresenter> fPrevious;
};

TEST_F(DrawingTest, AnOpenWindowIsDrawnIntoItsOffscreenImageAndPresented) {
    TRecordingWindow* window = OpenControlsWindow();
    EXPECT_FALSE(fPresenter->fChanged.empty());
    EXPECT_TRUE(window->HasInvalidArea());
    fApp->PollEvent(false);
    EXPECT_FALSE(window->HasInvalidArea());
    ASSERT_EQ(fPresenter->fPresented.size(), 1u);
    EXPECT_EQ(fPresenter->fPresented[0].second, CRect_AC(0, 0, 400, 300));
    // The button 'okay' at 10, 10, 80 by 20 has a black frame on white.
    EXPECT_TRUE(IsBlack(PixelAt(window, 10, 10)));
    // Right and bottom edges are exclusive, so the last pixel of the button is 10 + 80 - 1 = 89
    // across and 10 + 20 - 1 = 29 down.
    EXPECT_TRUE(IsBlack(PixelAt(window, 89, 29)));
    EXPECT_TRUE(IsWhite(PixelAt(window, 5, 5)));
    // The adorner of the pop-up frames it after the pop-up drew itself.
    EXPECT_TRUE(IsBlack(PixelAt(window, 200, 110)));
}

TEST_F(DrawingTest, InvalidationIsCollectedAndDrawnAtTheNextUpdate) {
    TRecordingWindow* window = OpenControlsWindow();
    fApp->PollEvent(false);
    // Drops the record of the first full drawing, so the counts below start from zero.
    fPresenter->fPresented.clear();
    window->FindSubView(ID("okay"))->ForceRedraw();
    window->FindSubView(ID("chek"))->ForceRedraw();
    // The two areas are joined into one bounding rectangle: the button's 10 to 30 grows down to
    // 60, where the check box ends.
    EXPECT_EQ(window->GetInvalidArea(), CLongRect_AC(10, 10, 90, 60));
    fApp->PollEvent(false);
    ASSERT_EQ(fPresenter->fPresented.size(), 1u);
    EXPECT_EQ(fPresenter->fPresented[0].second, CRect_AC(10, 10, 90, 60));
    fApp->PollEvent(false);
    EXPECT_EQ(fPresenter->fPresented.size(), 1u); // nothing new to draw
}

TEST_F(DrawingTest, HiddenViewsAreNotDrawnAndShowingThemInvalidatesThem) {
    TRecordingWindow* window = OpenControlsWindow();
    TView* okay = window->FindSubView(ID("okay"));
    okay->Show(false, true);
    fApp->PollEvent(false);
    // White where the frame was: hiding must also erase what the view had drawn.
    EXPECT_TRUE(IsWhite(PixelAt(window, 10, 10)));
    okay->Show(true, true);
    EXPECT_EQ(window->GetInvalidArea(), CLongRect_AC(10, 10, 90, 30));
    fApp->PollEvent(false);
    EXPECT_TRUE(IsBlack(PixelAt(window, 10, 10)));
}

TEST_F(DrawingTest, TheWindowsDisplayIsTheOneShowingMostOfIt) {
    fPresenter->fDisplays = {{Rect{0, 0, 768, 1024}, false}, {Rect{0, 1024, 1080, 2944}, true}};
    RefreshDisplays();
    TRecordingWindow* window = OpenControlsWindow();
    Rect bounds;
    window->Locate(CLongPoint_AC(900, 100), false); // 124 of its 400 pixels on the first display
    // From 900 to 1300 the window has 124 pixels on the first display and 276 on the second, so
    // the second wins.
    EXPECT_EQ(window->GetMaxIntersectedDevice(bounds), GetNextDevice(GetDeviceList()));
    EXPECT_EQ(bounds.left, 1024);
    window->Locate(CLongPoint_AC(5000, 100), false);
    // A window that touches no display has no device, and callers must expect null.
    EXPECT_EQ(window->GetMaxIntersectedDevice(bounds), nullptr);
    // The main display is the one flagged so, here the second in the list.
    EXPECT_EQ(GetMainScreenDevice(), GetNextDevice(GetDeviceList()));
}

TEST_F(DrawingTest, FreeingAWindowTellsThePresenter) {
    TRecordingWindow* window = OpenControlsWindow();
    window->Close();
    ASSERT_EQ(fPresenter->fFreed.size(), 1u);
    // The window is closed by now; its pointer is compared but not followed.
    EXPECT_EQ(fPresenter->fFreed[0], window);
}

TEST_F(DrawingTest, FlushingAWindowsPortPresentsTheAreaAtOnce) {
    TRecordingWindow* window = OpenControlsWindow();
    fApp->PollEvent(false);
    fPresenter->fPresented.clear();
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, 20, 30, 60, 70);
    QDFlushPortBuffer(GetWindowPort(window->GetMacWindow()), rgn);
    ASSERT_EQ(fPresenter->fPresented.size(), 1u);
    EXPECT_EQ(fPresenter->fPresented[0].first, window);
    EXPECT_EQ(fPresenter->fPresented[0].second, CRect_AC(20, 30, 60, 70));
    GWorldPtr other = nullptr;
    const Rect bounds{0, 0, 10, 10};
    ASSERT_EQ(NewGWorld(&other, 32, &bounds, nullptr, nullptr, 0), noErr);
    QDFlushPortBuffer(other, nullptr); // not a window's port: nothing to show
    EXPECT_EQ(fPresenter->fPresented.size(), 1u);
    DisposeGWorld(other);
    DisposeRgn(rgn);
}

} // namespace
