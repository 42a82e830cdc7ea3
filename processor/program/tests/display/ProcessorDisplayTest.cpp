// The processor as a person meets it, on a real X display (Xvfb) with input from xdotool: its status window after
// start-up, processing on by itself (the button reads Pause), a job dropped into the spool folder taken, Pause
// pressed (the button reads Resume, the status says paused) and Resume pressed. A screenshot of each goes to the
// test's output folder. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/TempFolder.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/program/ProcessorHooks.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class TShownProcessor : public TBackgroundPrintApp {
protected:
    // The test's process is no copy of the program: it takes no lock that a test of the lock could meet.
    bool IsAnotherCopyRunning() override { return false; }
};

class ProcessorOnTheDisplay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallProcessorHooks();
        gSkipReason = displaytest::StartQtUnderXvfb("processor_program_display_tests");
    }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        fApplications = fTemp.path() / "Applications";
        fs::create_directories(fApplications / "Nelv-Processor.app/Contents/MacOS");
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor/Info.plist",
                      fApplications / "Nelv-Processor.app/Contents/Info.plist");
        cocoa::SetExecutablePath(fApplications / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor");
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.processordisplay");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<QtAlertPresenter>());
        RegisterFrameworkClasses();
        RegisterProcessorClasses();
        fProcessor = std::make_unique<TShownProcessor>();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fProcessor.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::SetExecutablePath({});
        SetResourcesFolders({});
    }

    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }
    static CStr255_AC ButtonTitle(TWindow* window) {
        CStr255_AC title;
        if (auto* button = dynamic_cast<TButton*>(window->FindSubView(FOUR_CHAR_CODE("strt"))))
            button->GetTitle(title);
        return title;
    }

    static inline std::string gSkipReason;
    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    fs::path fApplications;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TShownProcessor> fProcessor;
};

TEST_F(ProcessorOnTheDisplay, ShowsItsStatusWindowAndStartsPausesAndResumes) {
    fProcessor->DoInitialState();
    TWindow* window = nullptr;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        window = gPrintBGBehavior != nullptr ? gPrintBGBehavior->GetStatusWindow() : nullptr;
        return window != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*window));
    })) << "the status window was not shown";
    // Processing started by itself (the factory setting): the button offers Pause.
    EXPECT_EQ(ButtonTitle(window).ToString(), "Pause");
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kIdlingText);

    // A job dropped into the spool folder is taken (the page renderer is not there yet: it is filed as unknown).
    const fs::path spool = fApplications / "Nelv-Processor Folder \xC6\x92";
    std::ofstream(spool / "PRINT JOBS FOLDER \xC6\x92" / "Portrait job") << "job";
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return fs::exists(spool / "UNKNOWN JOBS FOLDER \xC6\x92" / "Portrait job"); }, 10s));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "processor-1-running.png"));

    // Pause.
    TView* start = window->FindSubView(FOUR_CHAR_CODE("strt"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(start))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return ButtonTitle(window).ToString() == "Resume"; })) << "Pause did not take";
    EXPECT_FALSE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kPausedText);
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "processor-2-paused.png"));

    // Resume, a little beside the first click: a synchronous move to where the pointer already is waits for a move
    // that never comes.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(start) + QPoint(8, 0))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return ButtonTitle(window).ToString() == "Pause"; })) << "Resume did not take";
    EXPECT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "processor-3-resumed.png"));
}

} // namespace
