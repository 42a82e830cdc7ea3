// A picture moved inside its frame with the mouse on a real X display (Xvfb) through the display presenter: a page of
// two overlapping frames is filled with Home, the shift-and-zoom window makes the page's tool the one that moves,
// and an xdotool drag moves the lower frame's picture while the upper frame stays over it. The drag goes on only
// once the frame reports that it follows the mouse, so the test does not depend on how fast the program answers.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/composition/tests/display/CompositionDisplayFixture.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class DropFrameMoveDisplayTest : public compositiondisplay::CompositionDisplayTest {
protected:
    static void SetUpTestSuite() { startSuite("station_composition_display_tests"); }

    // A template of 8 by 6 inches with two frames of 3.5 by 2.5 inches, the second over the first's lower right.
    FSSpec writeOverlappingTemplate() { return writeFramesTemplate("Overlap", {{36, 36}, {236, 156}}); }

    QPoint OnScreen(TView* view, long h, long v) const {
        const CLongPoint_AC global = ViewToGlobalPt(view, CLongPoint_AC(h, v));
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    }
};

// The lower frame's picture is dragged 60 pixels to the right with the moving tool: while it moves the upper frame
// still covers its lower right (drop-frame-move-1-while-moving.png), and once let go the shift is kept
// (drop-frame-move-2-moved.png); the upper frame's picture did not move.
TEST_F(DropFrameMoveDisplayTest, APictureDraggedInItsFrameMovesUnderTheFrameAboveIt) {
    addSamplePictures(2, 640);
    TPreviewImageWindow* window = makeDragAndDropWindow(writeOverlappingTemplate());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* page = dynamic_cast<TDropView*>(window->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    const CLongRect_AC content = window->GetContentBounds();
    const QPoint corner = fPresenter->ToQt(Point{SInt16(content.top + 4), SInt16(content.left + 4)});
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(corner)));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return page->GetCurrentPage() == 1; }, std::chrono::seconds(10)));
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_GT(frames[0]->GetImageNumber(), 0);
    ASSERT_GT(frames[1]->GetImageNumber(), 0);

    // The shift-and-zoom window shows: the page's tool moves the picture in its frame.
    auto* shiftAndZoom = new TWindow;
    shiftAndZoom->SetIdentifier(FOUR_CHAR_CODE("shzo"));
    shiftAndZoom->SetFrame(CLongRect_AC(0, 0, 60, 40), false);
    shiftAndZoom->Open();
    ASSERT_EQ(page->GetCurrentTool(), kToolZoomShift);
    window->Select();

    CLongRect_AC extent;
    frames[0]->GetExtent(extent);
    // A point of the lower frame that the upper one does not cover.
    const QPoint from = OnScreen(frames[0], extent.GetWidth() / 4, extent.GetHeight() / 3);
    const QPoint to = from + QPoint(60, 0);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(from)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frames[0]->IsSelected(); }));
    const Point upperShift = frames[1]->GetShift();
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-frame-move-0-selected.png"));

    // The press; the move once the frame follows the mouse, the screenshot once it moved, then the release.
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y())}));
    pid_t move = -1, release = -1;
    bool shotWhileMoving = false;
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (move < 0 && frames[0]->IsDragging()) {
            move = displaytest::SpawnXdotool({"mousemove", std::to_string(from.x() + 30), std::to_string(from.y()),
                                              "sleep", "0.1", "mousemove", std::to_string(to.x()),
                                              std::to_string(to.y())});
        } else if (move > 0 && release < 0 && frames[0]->GetShift().h != 0 && !shotWhileMoving &&
                   waitpid(move, nullptr, WNOHANG) == move) {
            shotWhileMoving = true;
            displaytest::SaveScreenshot(kOutput / "drop-frame-move-1-while-moving.png");
            release = displaytest::SpawnXdotool({"mouseup", "1"});
        }
    });
    timer->start();
    const pid_t press = displaytest::SpawnXdotool({"mousedown", "1"});
    ASSERT_GT(press, 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return release > 0 && !frames[0]->IsDragging(); }, std::chrono::seconds(15)))
        << frames[0]->GetShift().h;
    timer->stop();
    delete timer;
    waitpid(press, nullptr, 0);
    if (release > 0)
        waitpid(release, nullptr, 0);
    EXPECT_TRUE(shotWhileMoving);
    EXPECT_GT(frames[0]->GetShift().h, 0) << "the picture followed the mouse to the right";
    EXPECT_EQ(frames[1]->GetShift().h, upperShift.h);
    EXPECT_EQ(frames[1]->GetShift().v, upperShift.v);
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-frame-move-2-moved.png"));
    shiftAndZoom->Close();
    window->Close();
}

} // namespace
