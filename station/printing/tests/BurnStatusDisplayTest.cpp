// The burn-status window on a real X display (Xvfb) through the display presenter: the disc-burning helper's
// statuses "in progress", "ready" and "failed" as the operator sees them (screenshots in the test's output
// folder), and a click on "Try Again" with xdotool, which closes the window and hands the CD folder to the helper
// again. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/printing/CDOutput.h"
#include "station/printing/FlashOutput.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/wait.h>

namespace burnstatusdisplay {

namespace fs = std::filesystem;

class BurnStatusDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    BurnStatusDisplayTest() : FrameworkDisplayTest({StationResources()}) {}
    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void RegisterClasses() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterClass_TShowBurnedImageWindow();
    }
    void TearDown() override {
        if (OnDisplay())
            setCDOffscreen(nullptr);
        FrameworkDisplayTest::TearDown();
    }
    // Serves the display until the window is drawn, then photographs it.
    void photograph(const std::string& name) {
        const displaytest::Driver driver([] {
            QCoreApplication::processEvents();
            if (gApplication != nullptr)
                gApplication->PollEvent(false);
        });
        TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(driver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
        for (int i = 0; i < 6; ++i) {
            window->UpdateWindow();
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / (name + ".png")));
    }
};

TEST_F(BurnStatusDisplayTest, TheStatusesShowAndTryAgainBurnsAgain) {
    int burned = 0;
    CDOutputCalls calls;
    calls.burnFolder = [&](const FSSpec&) {
        ++burned;
        return OSErr(noErr);
    };
    InstallCDOutputCalls(std::move(calls));
    // The CD folder lies in the test's output folder.
    FlashOutputCalls folders;
    folders.miscellaneousFolder = [] {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(kOutput, &v, &id));
        return FSSpec{v, id, {}};
    };
    InstallFlashOutputCalls(folders);
    const tCDWritePrefs kept = *getMyCDWritePrefs();
    getMyCDWritePrefs()->cdName[0] = 7;
    std::memcpy(getMyCDWritePrefs()->cdName + 1, "CD Test", 7);
    // The first page of the CD: a blue page with a white band.
    const Rect bounds{0, 0, 300, 200};
    const RGBColor blue{0x2000, 0x4000, 0xC000};
    setCDOffscreen(myNewColoredGWorld(&bounds, &blue));
    for (const auto& [status, name] :
         {std::pair{SInt16(1804), "burn-status-1-in-progress"}, std::pair{SInt16(1801), "burn-status-2-ready"},
          std::pair{SInt16(1802), "burn-status-3-failed"}}) {
        showCDImageThatWasBurned(status);
        photograph(name);
    }
    TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw"));
    ASSERT_NE(window, nullptr);
    TView* tryAgain = window->FindSubView(FOUR_CHAR_CODE("trya"));
    ASSERT_NE(tryAgain, nullptr);
    CLongRect_AC extent;
    tryAgain->GetExtent(extent);
    const QPoint target = fPresenter->ToQt(
        tryAgain->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    const displaytest::Driver driver([] {
        QCoreApplication::processEvents();
        if (gApplication != nullptr)
            gApplication->PollEvent(false);
    });
    ASSERT_TRUE(driver.RunXdotool(displaytest::ClickAt(target)));
    EXPECT_TRUE(driver.ServeUntil([&] { return burned == 1; })) << "Try Again did not burn again";
    EXPECT_TRUE(driver.ServeUntil([] { return FindWindowWithIdentifier(FOUR_CHAR_CODE("bcdw")) == nullptr; }))
        << "the window stayed";
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "burn-status-4-after-try-again.png"));
    ResetFlashOutputCalls();
    *getMyCDWritePrefs() = kept;
}

} // namespace burnstatusdisplay
