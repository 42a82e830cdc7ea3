// Info balloons on a real X display (Xvfb) through the display presenter: a behaviour added to the application
// object gives its control the balloon's text on the application's idle calls, and the mouse moved by xdotool to
// rest over the control shows it as the desktop's tool tip; a hidden control shows none. A screenshot goes to the
// test's output folder. Skips where Xvfb or xdotool is missing.
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "widgets/InfoBalloons.h"

#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class InfoBalloonsDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    InfoBalloonsDisplayTest() : FrameworkDisplayTest({StationResources()}) {}

    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    // The mouse moved off first (a move to where it already rests is no move at all), then to the view's centre.
    bool RestOver(const TView* view) {
        if (!kDriver.RunXdotool({"mousemove", "--sync", "0", "0"}))
            return false;
        kDriver.ServeUntil([] { return false; }, 100ms);
        return kDriver.RunXdotool({"mousemove", "--sync", std::to_string(CenterOnScreen(view).x()),
                                   std::to_string(CenterOnScreen(view).y())});
    }
};

TEST_F(InfoBalloonsDisplayTest, TheMouseRestingOverAControlShowsItsBalloonAsAToolTip) {
    auto* window = new TWindow;
    window->SetFrame(CLongRect_AC(120, 120, 520, 320), false);
    window->SetTitle(CStr255_AC("Tools"));
    auto* icon = new TView;
    icon->SetIdentifier(ID("zoom"));
    icon->SetFrame(CLongRect_AC(20, 20, 120, 80), false);
    window->AddSubView(icon);
    auto* hidden = new TView;
    hidden->SetIdentifier(ID("hidn"));
    hidden->SetFrame(CLongRect_AC(200, 20, 300, 80), false);
    window->AddSubView(hidden);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));

    Str255 entry;
    GetIndString(entry, 4113, 1);
    ASSERT_GT(entry[0], 0);
    auto* balloon = new TIconShowBalloonBehavior(icon, 4113, 1, 9);
    auto* none = new TShowBCImageBalloonBehavior(hidden, 9, CStr255_AC("IMG_0001.JPG"));
    hidden->Show(false, true);
    gApplication->AddBehavior(balloon);
    gApplication->AddBehavior(none);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return icon->GetHelpText().Length() > 0; }))
        << "the application's idle calls did not reach the balloon";

    ASSERT_TRUE(RestOver(icon));
    const QString expected = QString::fromLatin1(reinterpret_cast<const char*>(entry + 1), entry[0]);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return QToolTip::isVisible() && QToolTip::text() == expected; }))
        << "no tool tip over the control";
    kDriver.ServeUntil([] { return false; }, 500ms); // past its fade-in
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "info-balloon.png"));
    QToolTip::hideText();

    // The hidden control has no balloon of its own to show.
    ASSERT_TRUE(RestOver(hidden));
    kDriver.ServeUntil([] { return false; }, 1500ms);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == QStringLiteral("IMG_0001.JPG"));
    EXPECT_EQ(hidden->GetHelpText().Length(), 0);

    gApplication->RemoveBehavior(balloon);
    gApplication->RemoveBehavior(none);
    delete balloon;
    delete none;
    window->SetFreeOnClosing(true);
    window->Close();
}

} // namespace
