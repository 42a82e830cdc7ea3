// The station's print-count window on a real X display (Xvfb) through the display presenter: command 1351 poses
// window 1097 with today's counts of both programs, the day is stepped back with a real click on '<' ('>' on the
// first day does nothing), and OK closes and frees it. A screenshot of each state goes to the test's output folder.
// Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/SaveDialogAnswer.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/printcount/TPrintCountWindow.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both tests drive a modal window from inside its own loop: they add counts, post a TWhileModal
// command, and only then call DoMenuCommand, which comes back once the window is done. The
// command's lambda returns false until the expected window is modal and on the display, then
// checks cells, clicks and returns true. The fixture gives each test its own temporary folder,
// folder registry, presenter and application, and points the shared print server prefs at a spool
// folder there until TearDown puts them back.
const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
// The lambda reads gApplication when it is called, so this global can be built before SetUp has
// made an application.
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class PrintCountOnTheDisplay : public testing::Test {
protected:
    // The display is started once for the suite. An empty reason means it is usable, and SetUp and
    // TearDown both go by that.
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("station_app_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        // Stands before FolderID is asked for numbers and is dropped last in TearDown, so the
        // spool numbers in the prefs are used only while this registry is in place.
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        // The print count files live in the print server's spool folder.
        fSavedFolders = *getMyPrintServerPrefs();
        fs::create_directories(fTemp.path() / "Spool");
        SInt16 volume = 0;
        SInt32 folder = 0;
        // A failure here leaves SetUp early, but gtest still runs TearDown. The prefs were copied
        // before this point, so they are restored correctly even then.
        ASSERT_TRUE(files::FolderID(fTemp.path() / "Spool", &volume, &folder));
        getMyPrintServerPrefs()->spoolVRefNum = volume;
        getMyPrintServerPrefs()->spoolDirID = folder;
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<displaytest::UnexpectedAlerts>());
        RegisterMacAppClasses();
        fApp = std::make_unique<TNelv2000Application>();
    }
    void TearDown() override {
        // gtest calls TearDown after a skip too. Going on would copy the still zeroed
        // fSavedFolders over the shared prefs.
        if (!gSkipReason.empty())
            return;
        // The application goes first, while the presenters and resource folders it was made with
        // are still installed.
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
        *getMyPrintServerPrefs() = fSavedFolders;
        fRegistry.reset();
    }

    // Clicks the middle of the window's view with xdotool.
    bool Click(TWindow* window, IDType id) const {
        // Returns false when the window has no such view. True speaks for the xdotool run, not for
        // the window having handled the click, so callers serve events afterwards.
        TView* view = window->FindSubView(id);
        if (view == nullptr)
            return false;
        // The middle is taken in the view's own coordinates, then turned into global and Qt ones:
        // a view 80 by 20 is clicked at its local (40, 10).
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point middle =
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return kDriver.RunXdotool(displaytest::ClickAt(fPresenter->ToQt(middle)));
    }
    static std::string Cell(TWindow* window, int row, int column) {
        // A missing view and one that is not static text both give "(none)", which no expected
        // count can match.
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(PrintCountCellID(row, column)));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    }
    static void Photograph(const char* name) {
        // The condition is never true, so events are served for the full 300 ms and pending
        // drawing can reach the screen before the capture.
        kDriver.ServeUntil([] { return false; }, 300ms);
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }

    static inline std::string gSkipReason;
    // Declared first and so destroyed last, after the members that work inside this folder.
    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    tPrintServerPrefs fSavedFolders{};
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TNelv2000Application> fApp;
};

TEST_F(PrintCountOnTheDisplay, Command1351PosesWindow1097WhoseDayStepsBackUntilOK) {
    // Today: two files written by the station, five pages printed by the processor; one earlier disc in the
    // station's cumulative file.
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 1);
    // The last argument is 1 for today's counts and 0 for the cumulative file; the one before it
    // is 1 for the processor and 0 for the station.
    addToPrintCount(5, kCountPrinterOutput, 1, 1, 1, 1);
    addToPrintCount(1, kCountDiscBurned, 0, 0, 0, 0);
    bool done = false;
    // Tells a window that was never posed (WasSet is false) from one posed and since freed (Get
    // gives null), where a plain pointer would dangle.
    CHandlerRef_AC<TWindow> posed;
    fApp->PostCommand(new TWhileModal(
        [&] {
            auto* counts = dynamic_cast<TPrintCountWindow*>(gApplication->GetModalWindow());
            if (counts == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*counts)))
                return false;
            posed = CHandlerRef_AC<TWindow>(counts);
            EXPECT_EQ(Cell(counts, 1, 2), "2");
            EXPECT_EQ(Cell(counts, 2, 1), "5");
            EXPECT_EQ(Cell(counts, 3, 4), "1");
            EXPECT_EQ(Cell(counts, 9, 1), "5");
            Photograph("station-print-count-1-today.png");

            // Never past today; a day back nothing was counted.
            const UInt32 today = counts->GetToday();
            // No change is expected, so there is nothing to wait for: events are served for a
            // fixed 300 ms and the date must still be today's.
            EXPECT_TRUE(Click(counts, ID("next")));
            kDriver.ServeUntil([] { return false; }, 300ms);
            EXPECT_EQ(counts->GetShownDate(), today);
            EXPECT_TRUE(Click(counts, ID("prev")));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return counts->GetShownDate() == today - kSecondsPerDay; }));
            // Row 9 follows the chosen day: its first column falls from 5 to 0, while row 5 keeps
            // today's 5.
            for (int column = 1; column <= 7; ++column)
                EXPECT_EQ(Cell(counts, 9, column), "0") << column;
            EXPECT_EQ(Cell(counts, 5, 1), "5") << "today's totals do not follow the chosen day";
            Photograph("station-print-count-2-day-before.png");
            EXPECT_TRUE(Click(counts, ID("ok  ")));
            done = true;
            return true;
        },
        std::chrono::steady_clock::now() + 90s));
    fApp->DoMenuCommand(cShowPrintCount);
    EXPECT_TRUE(done);
    EXPECT_TRUE(posed.WasSet()) << "window 1097 was not shown";
    EXPECT_EQ(posed.Get(), nullptr) << "window 1097 was not freed";
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
}

TEST_F(PrintCountOnTheDisplay, ThePackagesButtonShowsWindow1190AndTheReportButtonSavesTheStationsReport) {
    // Package 3 printed twice today; four pages on kind 1's first canvas.
    addToPrintCount(2, kCountPackage, 3, 0, 0, 1);
    // The same two prints go in once for today and once for the cumulative file. The day column
    // below must therefore read 2, not 4.
    addToPrintCount(2, kCountPackage, 3, 0, 0, 0);
    addToPrintCount(4, kCountPrinterOutput, 1, 1, 0, 1);
    addToPrintCount(4, kCountPrinterOutput, 1, 1, 0, 0);
    ASSERT_TRUE(nav::InstallQtNavigationPresenterIfDisplay());
    const fs::path reports = fTemp.path() / "Reports";
    fs::create_directories(reports);
    bool done = false;
    // One deadline serves both the outer and the nested command.
    const auto limit = std::chrono::steady_clock::now() + 90s;
    fApp->PostCommand(new TWhileModal(
        [&] {
            auto* counts = dynamic_cast<TPrintCountWindow*>(gApplication->GetModalWindow());
            if (counts == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*counts)))
                return false;
            Photograph("station-print-count-3-buttons.png");
            // The package totals window, closed with its OK.
            fApp->PostCommand(new TWhileModal(
                [&] {
                    // Until the click on "pack" takes effect the modal window is still the count
                    // window, so the cast gives null and the command tries again.
                    auto* totals = dynamic_cast<TPackageTotalsWindow*>(gApplication->GetModalWindow());
                    if (totals == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*totals)))
                        return false;
                    auto* day = dynamic_cast<TStaticText*>(totals->FindSubView(PackageDayID(3)));
                    EXPECT_TRUE(day != nullptr && day->GetText().ToString() == "2");
                    Photograph("station-package-totals.png");
                    EXPECT_TRUE(Click(totals, ID("ok  ")));
                    return true;
                },
                limit));
            EXPECT_TRUE(Click(counts, ID("pack")));
            // The next click must wait until the totals window has gone and the count window is
            // modal again.
            EXPECT_TRUE(kDriver.ServeUntil([&] { return gApplication->GetModalWindow() == counts; }));

            // The station's report: the save dialog is shown from inside the click; the name is typed while it runs.
            const displaytest::SaveDialogAnswer answer(kDriver, reports, "Counts",
                                                       [&] { Photograph("station-count-report-save-dialog.png"); });
            EXPECT_TRUE(Click(counts, ID("rprt")));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return answer.Typed() && fs::exists(reports / "Counts"); }))
                << "the report was not written";
            EXPECT_TRUE(Click(counts, ID("ok  ")));
            done = true;
            return true;
        },
        limit));
    fApp->DoMenuCommand(cShowPrintCount);
    nav::SetNavigationPresenter(nullptr);
    EXPECT_TRUE(done);
    // Binary mode keeps the carriage returns that the checks below look for.
    std::ifstream in(reports / "Counts", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line must end in two 4s, matching the four pages added for today and for the cumulative
    // file. A single carriage return means the package prints add no line of their own.
    EXPECT_NE(text.find("\t4\t4\r"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1) << text;
}

} // namespace
