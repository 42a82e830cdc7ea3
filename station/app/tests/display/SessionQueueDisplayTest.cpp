// The session queue palette on a real X display (Xvfb) through the display presenter: three queued package prints
// show as lines with their package, quantity and price and the total; a real double-click on a line poses the
// number window, the quantity typed there becomes the line's and the total follows; a real click selects a line
// and Remove takes it out. A screenshot of each state goes to the test's output folder. Skips where Xvfb or
// xdotool is missing.
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "station/app/SessionPrintQueue.h"
#include "station/app/tests/display/StationWindowDisplayTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using stationdisplay::kDriver;

class SessionQueueOnTheDisplay : public stationdisplay::StationWindowDisplayTest {
protected:
    SessionQueueOnTheDisplay() : StationWindowDisplayTest("com.nelv.tests.sessionqueue") {}
    void SetUp() override {
        StationWindowDisplayTest::SetUp();
        if (!IsSkipped())
            StorePackages();
    }

    // The middle of the grid's line (1-based) in its name column.
    QPoint LinePoint(TSessionPrintGridView* grid, SInt16 line) const {
        CLongRect_AC cell;
        grid->GetCellRect(GridCell(3, line), cell);
        return OnScreen(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }
    static std::string Total(TWindow* window) {
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("pric")));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    }
};

TEST_F(SessionQueueOnTheDisplay, ADoubleClickedLineTakesTheQuantityTypedAndTheTotalFollows) {
    TSessionPrintWindow* palette = OpenSessionPrintWindow();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->AddItem(0, 1));
    ASSERT_TRUE(palette->AddItem(0, 2));
    ASSERT_TRUE(palette->AddItem(0, 1));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*palette)); }));
    EXPECT_EQ(Total(palette), "21.00");
    Photograph("station-session-queue-1-three-lines.png");

    TSessionPrintGridView* grid = palette->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberOfRows(), 3);
    // The number window the double-click poses: "5" typed over the quantity, then Return.
    bool typed = false;
    fApp->PostCommand(new TWhileModal(
        [&] {
            TWindow* number = gApplication->GetModalWindow();
            if (number == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*number)))
                return false;
            auto* field = dynamic_cast<TNumberText*>(number->FindSubView(FOUR_CHAR_CODE("numb")));
            EXPECT_EQ(field != nullptr ? field->GetValue() : -1, 1) << "the line's quantity is offered";
            Photograph("station-session-queue-2-quantity-window.png");
            EXPECT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("5", 80)));
            EXPECT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Return")));
            typed = true;
            return true;
        },
        std::chrono::steady_clock::now() + 90s));
    ASSERT_TRUE(
        kDriver.RunXdotool(displaytest::MoveTo(LinePoint(grid, 2), {"click", "--repeat", "2", "--delay", "80", "1"})));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return typed && gApplication->GetModalWindow() == nullptr; }));
    EXPECT_EQ(gSessionPrintRecords[1].quantity, 5);
    EXPECT_EQ(Total(palette), "71.00") << "4.25 + 5 x 12.50 + 4.25";
    Photograph("station-session-queue-3-quantity-five.png");

    // A click selects the first line; Remove takes it out, the others move up and the total follows.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(LinePoint(grid, 1))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return grid->IsRowSelected(1); }));
    ASSERT_TRUE(Click(palette, FOUR_CHAR_CODE("rmve")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return palette->GetEntryCount() == 2; }));
    EXPECT_EQ(gSessionPrintRecords[0].packageNumber, 2);
    EXPECT_EQ(gSessionPrintRecords[0].quantity, 5);
    EXPECT_EQ(Total(palette), "66.75");
    Photograph("station-session-queue-4-first-removed.png");
}

} // namespace
