// The N-up order window on a real X display (Xvfb) through the display presenter, opened from the Window menu's
// command: real clicks on the up and down buttons change the quantities, which never go below 0, and a click on
// a picture button sets them back to 0. A screenshot of each state goes to the test's output folder. Skips where
// Xvfb or xdotool is missing.
#include "platform/macapp/TEditText.h"
#include "station/app/NUpPOSViewWindow.h"
#include "station/app/tests/display/StationWindowDisplayTest.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using stationdisplay::kDriver;

class NUpOrdersOnTheDisplay : public stationdisplay::StationWindowDisplayTest {
protected:
    NUpOrdersOnTheDisplay() : StationWindowDisplayTest("com.nelv.tests.nuporders") {}
};

TEST_F(NUpOrdersOnTheDisplay, TheUpAndDownButtonsChangeTheQuantitiesNeverBelowZero) {
    fApp->DoMenuCommand(cOpenNUpPOSWindow);
    auto* window = dynamic_cast<T_NUP_POSViewWindow*>(FindWindowWithIdentifier(kNUpPOSWindowIdentifier));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    Photograph("station-nup-orders-1-open.png");

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("qup1")));
    ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("qdn1")));
    ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("qup4")));
    ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("qdn0"))) << "at 0 it stays 0";
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->Quantity(1) == 2 && window->Quantity(4) == 1; }));
    EXPECT_EQ(window->Quantity(0), 0);
    EXPECT_TRUE(window->WereAnyPackagesSelected());
    Photograph("station-nup-orders-2-quantities.png");

    ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("pct2")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !window->WereAnyPackagesSelected(); }));
    for (SInt16 n = 0; n < 5; ++n)
        EXPECT_EQ(window->Quantity(n), 0) << n;
    Photograph("station-nup-orders-3-picture-chosen.png");

    // A picture button's event 26 chooses the picture as a click does and shows no message (the fixture fails the
    // test on any alert).
    ASSERT_TRUE(Click(window, FOUR_CHAR_CODE("qup0")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->Quantity(0) == 1; }));
    window->DoEvent(26, window->FindSubView(FOUR_CHAR_CODE("pct1")), nullptr);
    EXPECT_EQ(window->Quantity(0), 0);
}

} // namespace
