// The scalable view and the walking ants on a real X display (Xvfb) through the display presenter, worked with real
// input from xdotool: a click zooms in about the clicked point (the animated rectangle first), an option-click
// zooms back out, and the selection outline's ants walk on as the patterns rotate. Screenshots go to the test's
// output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "station/editor/TScalableView.h"
#include "station/editor/WalkingAnts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

// A page of 400 × 300 points with a few framed objects and one selected, outlined with the selection ants.
class TAntsPageView : public TScalableView {
public:
    void Draw(const CLongRect_AC&) override {
        const RGBColor paper{0xFFFF, 0xFFFF, 0xF000}, ink{0x2000, 0x3000, 0x8000};
        CLongRect_AC page(0, 0, Long2Fix(400), Long2Fix(300));
        Real2ViewRect(page);
        const CRect_AC paperRect = ViewToQD(page);
        RGBForeColor(&paper);
        PaintRect(&paperRect);
        RGBForeColor(&ink);
        PenNormal();
        FrameVRect(page);
        for (int i = 0; i < 3; ++i)
            FrameVRect(CLongRect_AC(Long2Fix(30 + 120 * i), Long2Fix(40), Long2Fix(130 + 120 * i), Long2Fix(140)));
        PenSize(2, 2);
        PenPat(&gSelectionAnts);
        FrameVRect(kSelected);
        PenNormal();
    }
    // The selected object, in real coordinates.
    static inline const CLongRect_AC kSelected{Long2Fix(150), Long2Fix(170), Long2Fix(370), Long2Fix(270)};
};

class ScalableViewDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    void SetUp() override {
        FrameworkDisplayTest::SetUp();
        if (IsSkipped())
            return;
        InitUWalkPattern();
    }

    // The screen point of a point of the view.
    QPoint OnScreen(const TView& view, const CLongPoint_AC& p) const {
        const CLongPoint_AC global = view.LocalToGlobal(p);
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    }
    static QImage Grab() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
};

TEST_F(ScalableViewDisplayTest, AClickZoomsInAboutThePointAndAnOptionClickZoomsOut) {
    auto* window = new TWindow;
    window->SetFrame(CLongRect_AC(80, 80, 80 + 720, 80 + 560), false);
    window->SetTitle(CStr255_AC("Scalable view"));
    auto* view = new TAntsPageView;
    window->AddSubView(view);
    view->HandlePostCreate(nullptr);
    view->SetRealSize(CLongPoint_AC(Long2Fix(400), Long2Fix(300)));
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    gApplication->PollEvent(false);
    EXPECT_EQ(view->GetSize(), CLongPoint_AC(400, 300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "scalable-view-100.png"));

    // A click on the selected object zooms in by a quarter; the frame grows with it.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(OnScreen(*view, CLongPoint_AC(260, 220)))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return view->GetZoomLevel() == 1; }));
    EXPECT_EQ(view->GetScalingFactor(), 1.25f);
    EXPECT_EQ(view->GetSize(), CLongPoint_AC(500, 375));
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "scalable-view-125.png"));

    // The selection's ants walk on: the outline is drawn with the rotated pattern.
    const QImage before = Grab();
    RotateAnts();
    RotateAnts();
    view->ForceRedraw();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    const QImage after = Grab();
    CLongRect_AC selected = TAntsPageView::kSelected;
    view->Real2ViewRect(selected);
    const QPoint topLeft = OnScreen(*view, CLongPoint_AC(selected.left, selected.top));
    int changed = 0;
    for (int x = topLeft.x() + 4; x < topLeft.x() + 68; ++x)
        changed += before.pixel(x, topLeft.y()) != after.pixel(x, topLeft.y());
    EXPECT_GT(changed, 8) << "the dashes moved along the top edge";
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "walking-ants-rotated.png"));

    // With the option key the click zooms back out to the base scale.
    ASSERT_TRUE(kDriver.RunXdotool({"keydown", "alt"}));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(OnScreen(*view, CLongPoint_AC(100, 100)))));
    ASSERT_TRUE(kDriver.RunXdotool({"keyup", "alt"}));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return view->GetZoomLevel() == 0; }));
    EXPECT_EQ(view->GetScale(), CLongPoint_AC(Long2Fix(1), Long2Fix(1)));
    EXPECT_EQ(view->GetSize(), CLongPoint_AC(400, 300));
    window->Close();
}

} // namespace
