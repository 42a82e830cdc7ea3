// The station's print-count command: window 1097 is made through the station's class registry, posed modally with
// both programs' counts, and closed and freed once answered; without its description nothing is posed and the
// operator hears one beep.
#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/printcount/TPrintCountWindow.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/TDateTimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ShownCount(TWindow* window, int row, int column) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(PrintCountCellID(row, column)));
    return text != nullptr ? text->GetText().ToString() : "(none)";
}

// The printing tests' spool folder, resources and scripted alerts, with the station's application object.
class PrintCountCommand : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        RegisterMacAppClasses();
        fApp = std::make_unique<TNelv2000Application>();
    }
    void TearDown() override {
        fApp.reset();
        PrintingTest::TearDown();
    }

    std::unique_ptr<TNelv2000Application> fApp;
};

TEST_F(PrintCountCommand, PosesWindow1097WithBothProgramsCountsThenClosesAndFreesIt) {
    // Two files written by the station today and three pages printed by the processor.
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 1);
    addToPrintCount(3, kCountPrinterOutput, 1, 1, 1, 1);
    const struct {
        const char* name;
        bool withDescription;
        bool posed;
        int beeps;
    } cases[] = {{"window 1097 in the bundle", true, true, 0}, {"no window descriptions", false, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withDescription)
            SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        input::ResetBeepCount();
        bool posed = false;
        CHandlerRef_AC<TWindow> shown;
        std::vector<std::string> cells;
        fApp->PostCommand(new TWhileModal(
            [&] {
                TWindow* modal = gApplication->GetModalWindow();
                auto* counts = dynamic_cast<TPrintCountWindow*>(modal);
                posed = counts != nullptr;
                if (counts == nullptr)
                    return true;
                shown = CHandlerRef_AC<TWindow>(counts);
                EXPECT_EQ(counts->GetIdentifier(), FOUR_CHAR_CODE("pcnt"));
                EXPECT_TRUE(counts->IsShown());
                // The date field shows the day the window opened on.
                auto* day = dynamic_cast<TDateText*>(counts->FindSubView(FOUR_CHAR_CODE("datt")));
                LongDateTime shownDay = 0;
                if (day != nullptr && day->GetValidationError() == 0)
                    day->GetValue(shownDay);
                EXPECT_EQ(PrintCountDateText(UInt32(shownDay)).ToString(),
                          PrintCountDateText(counts->GetToday()).ToString());
                // Station today, processor today, both today; the chosen day is today.
                for (auto [row, column] : {std::pair{1, 2}, {2, 1}, {5, 1}, {5, 2}, {9, 2}, {9, 1}, {3, 7}})
                    cells.push_back(ShownCount(counts, row, column));
                counts->Dismiss(FOUR_CHAR_CODE("ok  "));
                return true;
            },
            std::chrono::steady_clock::now() + 60s));
        fApp->DoMenuCommand(cShowPrintCount);
        EXPECT_EQ(posed, c.posed);
        EXPECT_EQ(input::BeepCount(), c.beeps);
        EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
        if (c.posed) {
            EXPECT_EQ(cells, (std::vector<std::string>{"2", "3", "3", "2", "2", "3", "0"}));
            EXPECT_EQ(shown.Get(), nullptr) << "window 1097 was closed but not freed";
        }
        for (TWindow* window : gApplication->GetWindows())
            EXPECT_EQ(dynamic_cast<TPrintCountWindow*>(window), nullptr) << "a print-count window stayed open";
        // Without a posed window the posted step runs from the next pass of the loop.
        fApp->PollEvent(false);
    }
}

} // namespace
