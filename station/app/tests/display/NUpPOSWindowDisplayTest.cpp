// The N-up order window on a real X display (Xvfb) through the display presenter, opened from the Window menu's
// command: real clicks on the up and down buttons change the quantities, which never go below 0, and a click on
// a picture button sets them back to 0. A screenshot of each state goes to the test's output folder. Skips where
// Xvfb or xdotool is missing.
#include "platform/files/Files.h"
#include "platform/macapp/TEditText.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "station/app/NUpPOSViewWindow.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class NUpOrdersOnTheDisplay : public displaytest::FrameworkDisplayTest {
protected:
    NUpOrdersOnTheDisplay() : FrameworkDisplayTest({StationResources()}) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    std::unique_ptr<TApplication> MakeApplication() override { return std::make_unique<TNelv2000Application>(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        TearDownFramework();
        fRegistry.reset();
    }

    bool Click(TWindow* window, const char (&id)[5]) const {
        TView* view = window->FindSubView(ID(id));
        if (view == nullptr)
            return false;
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point middle =
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return kDriver.RunXdotool(displaytest::ClickAt(fPresenter->ToQt(middle)));
    }
    static void Photograph(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
};

TEST_F(NUpOrdersOnTheDisplay, TheUpAndDownButtonsChangeTheQuantitiesNeverBelowZero) {
    fApp->DoMenuCommand(cOpenNUpPOSWindow);
    auto* window = dynamic_cast<T_NUP_POSViewWindow*>(FindWindowWithIdentifier(kNUpPOSWindowIdentifier));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    Photograph("station-nup-orders-1-open.png");

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click(window, "qup1"));
    ASSERT_TRUE(Click(window, "qdn1"));
    ASSERT_TRUE(Click(window, "qup4"));
    ASSERT_TRUE(Click(window, "qdn0")) << "at 0 it stays 0";
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->Quantity(1) == 2 && window->Quantity(4) == 1; }));
    EXPECT_EQ(window->Quantity(0), 0);
    EXPECT_TRUE(window->WereAnyPackagesSelected());
    Photograph("station-nup-orders-2-quantities.png");

    ASSERT_TRUE(Click(window, "pct2"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !window->WereAnyPackagesSelected(); }));
    for (SInt16 n = 0; n < 5; ++n)
        EXPECT_EQ(window->Quantity(n), 0) << n;
    Photograph("station-nup-orders-3-picture-chosen.png");
}

} // namespace
