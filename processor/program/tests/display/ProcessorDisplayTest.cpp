// The processor as a person meets it, on a real X display (Xvfb) with input from xdotool: its status window after
// start-up, processing on by itself (the button reads Pause), a job dropped into the spool folder taken, Pause
// pressed (the button reads Resume, the status says paused) and Resume pressed. A screenshot of each goes to the
// test's output folder. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/navigation/Navigation.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/FolderPanelAnswer.h"
#include "platform/qt/testsupport/SaveDialogAnswer.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "prefspanels/TPreferencesWindow.h"
#include "prefspanels/TPrintServerPrefs.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/app/ProcessorPreferencesWindow.h"
#include "processor/app/ProcessorPrintToFilePanels.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/app/TPrintCountWindow.h"
#include "processor/app/TProcessorProgressIndicator.h"
#include "processor/jobs/StatusWindow.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"
#include "processor/program/ProcessorHooks.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "station/printcount/PrintCountFiles.h"
#include "widgets/TDateTimeText.h"
#include "widgets/TProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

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
        // As the program does once its display session is up.
        if (gSkipReason.empty())
            InstallProcessorDisplayPanels();
    }
    static void TearDownTestSuite() {
        cocoa::RestoreHeadlessPanelPresenters();
        nav::SetNavigationPresenter(nullptr);
        displaytest::StopQtUnderXvfb();
    }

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
        SetAlertPresenter(std::make_shared<displaytest::UnexpectedAlerts>());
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
    // The print-count window once it is posed and on the display.
    processor::TPrintCountWindow* ShownCountWindow() const {
        auto* counts = dynamic_cast<processor::TPrintCountWindow*>(gApplication->GetModalWindow());
        return counts != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*counts)) ? counts : nullptr;
    }
    // Window 1004 answered once it is posed and on the display: `answer` runs once with it, within the limit.
    void AnswerCountWindow(std::chrono::steady_clock::time_point limit,
                           std::function<void(processor::TPrintCountWindow*)> answer) {
        gApplication->PostCommand(new TWhileModal(
            [this, answer = std::move(answer)] {
                processor::TPrintCountWindow* counts = ShownCountWindow();
                if (counts == nullptr)
                    return false;
                answer(counts);
                return true;
            },
            limit));
    }
    static CStr255_AC ButtonTitle(TWindow* window) {
        CStr255_AC title;
        if (auto* button = dynamic_cast<TButton*>(window->FindSubView(FOUR_CHAR_CODE("strt"))))
            button->GetTitle(title);
        return title;
    }

    // The preferences window on panel `row`, opened as the command opens it but not posed modally (the test
    // serves the events itself), and shown.
    bool OpenPreferences(SInt16 row, TPreferencesWindow*& window, TProcessorPreferencesListView*& list) {
        processor::gLastSelectedPreference = row;
        window =
            dynamic_cast<TPreferencesWindow*>(gViewServer->NewTemplateWindow(kProcessorPreferencesWindowView, nullptr));
        if (window == nullptr)
            return false;
        window->Open();
        list = dynamic_cast<TProcessorPreferencesListView*>(window->FindSubView(FOUR_CHAR_CODE("cate")));
        return list != nullptr &&
               kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); });
    }

    // The preferences window opened by OpenPreferences closed and freed, with its panel.
    static void ClosePreferences(TPreferencesWindow* window, TProcessorPreferencesListView* list) {
        list->DestroyShownPanel();
        window->SetFreeOnClosing(true);
        window->Close();
    }
    // The processor's start-up, until its controller runs.
    bool StartController() {
        fProcessor->DoInitialState();
        return kDriver.ServeUntil([&] { return gPrintBGBehavior != nullptr; });
    }
    // Waits until the controller's status window is on the display: true with it in `window`.
    bool WaitForStatusWindow(TWindow*& window) const {
        return kDriver.ServeUntil([&] {
            window = gPrintBGBehavior != nullptr ? gPrintBGBehavior->GetStatusWindow() : nullptr;
            return window != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*window));
        });
    }
    // The screen saved once what was drawn has settled.
    static bool SettledScreenshot(const std::string& name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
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
    ASSERT_TRUE(WaitForStatusWindow(window)) << "the status window was not shown";
    // Processing started by itself (the factory setting): the button offers Pause.
    EXPECT_EQ(ButtonTitle(window).ToString(), "Pause");
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kIdlingText);

    // A job dropped into the spool folder is taken (the page renderer is not there yet: it is filed as unknown).
    const fs::path spool = fApplications / "Nelv-Processor Folder \xC6\x92";
    std::ofstream(spool / "PRINT JOBS FOLDER \xC6\x92" / "Portrait job") << "job";
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return fs::exists(spool / "UNKNOWN JOBS FOLDER \xC6\x92" / "Portrait job"); }, 10s));
    EXPECT_TRUE(SettledScreenshot("processor-1-running.png"));

    // Pause.
    TView* start = window->FindSubView(FOUR_CHAR_CODE("strt"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(start))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return ButtonTitle(window).ToString() == "Resume"; })) << "Pause did not take";
    EXPECT_FALSE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kPausedText);
    EXPECT_TRUE(SettledScreenshot("processor-2-paused.png"));

    // Resume, a little beside the first click: a synchronous move to where the pointer already is waits for a move
    // that never comes.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(start) + QPoint(8, 0))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return ButtonTitle(window).ToString() == "Pause"; })) << "Resume did not take";
    EXPECT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_TRUE(SettledScreenshot("processor-3-resumed.png"));
}

} // namespace

namespace {

// A job file with a blue picture as its file preview, as the station's job writer leaves it.
void WriteJobWithThumbnail(const fs::path& file) {
    std::ofstream(file) << "job";
    FSRef ref;
    FSSpec spec{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    const Rect bounds{0, 0, 90, 120};
    GWorldPtr page = myNewGWorld(&bounds);
    ASSERT_NE(page, nullptr);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    SetGWorld(page, nullptr);
    const RGBColor blue{0x2000, 0x4000, 0xE000};
    RGBForeColor(&blue);
    const Rect inner{10, 10, 80, 110};
    PaintRect(&inner);
    SetGWorld(port, device);
    PicHandle picture = Offscreen2PicHandle(page, 72);
    myDisposeGWorld(page, false);
    ASSERT_NE(picture, nullptr);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("BGPJ"), smSystemScript);
    const SInt16 resFile = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(resFile, -1);
    ASSERT_EQ(AddFilePreview(resFile, FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(picture)), noErr);
    CloseResFile(resFile);
    KillPicture(picture);
}

// The middle pixel of an offscreen as 0xRRGGBB (its bytes lie alpha, red, green, blue).
UInt32 MiddlePixel(GWorldPtr offscreen) {
    theGworldInfoStruct info{};
    info.offscreen = offscreen;
    getMyGworldInfo(&info);
    const auto* bytes =
        reinterpret_cast<const UInt8*>(info.baseAddr + (info.height / 2) * info.pixelsPerRow + info.width / 2);
    const UInt32 pixel = (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | bytes[3];
    mySetPixelsState(info.pixMap, info.savedState);
    return pixel;
}

// An error log of records of 257 bytes: a length-prefixed text and one byte not shown.
void WriteErrorLog(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) {
        std::string record(kErrorLogRecordSize, '\0');
        record[0] = char(line.size());
        record.replace(1, line.size(), line);
        out << record;
    }
    out << std::string(86, 'x'); // a record cut short is not a row
}

TEST_F(ProcessorOnTheDisplay, ThePausedStatusWindowListsWaitingJobsWithTheirThumbnailsAndTheErrorLog) {
    // Processing off at start, so the jobs wait in the list.
    processor::ReadPreferences();
    getMyPrintServerPrefs()->autoStartProcessing = 0;
    processor::SavePreferences();
    TPrintBGBehavior::SetPrintLogFolder(fTemp.path());
    WriteErrorLog(fTemp.path() / kErrorLogFileName, {"Job 12 failed: overlay file missing", "Job 14: no printer"});
    // Jobs the station left in the print-jobs folder are listed at start.
    const fs::path jobs = fApplications / "Nelv-Processor Folder \xC6\x92" / "PRINT JOBS FOLDER \xC6\x92";
    fs::create_directories(jobs);
    WriteJobWithThumbnail(jobs / "Portrait job");
    std::ofstream(jobs / "Second job") << "job";
    fProcessor->DoInitialState();
    TWindow* window = nullptr;
    ASSERT_TRUE(WaitForStatusWindow(window)) << "the status window was not shown";
    EXPECT_FALSE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    auto* errors = dynamic_cast<TErrorListView*>(window->FindSubView(FOUR_CHAR_CODE("errs")));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->GetNumberOfItems(), 2);
    CStr255_AC line;
    errors->GetItemText(2, line);
    EXPECT_EQ(line.ToString(), "Job 14: no printer");

    auto* list = dynamic_cast<TJobsListView*>(window->FindSubView(FOUR_CHAR_CODE("jobs")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return list->GetNumberOfItems() == 2; }, 5s)) << "the jobs were not listed";

    // A click on the first row shows its thumbnail.
    auto* thumbnail = dynamic_cast<TPrintPreview*>(window->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(thumbnail, nullptr);
    CLongRect_AC extent;
    list->GetExtent(extent);
    const QPoint firstRow = fPresenter->ToQt(list->LocalToGlobal(CLongPoint_AC(20, 8)).ToPoint());
    constexpr UInt32 kWhite = 0x00FFFFFF;
    ASSERT_EQ(MiddlePixel(thumbnail->GetOffscreen()), kWhite);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(firstRow)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return MiddlePixel(thumbnail->GetOffscreen()) != kWhite; }))
        << "no thumbnail shown";
    const UInt32 shown = MiddlePixel(thumbnail->GetOffscreen());
    // The job's blue picture.
    EXPECT_GT(shown & 0xFF, (shown >> 16) & 0xFF) << std::hex << shown;
    EXPECT_GT(shown & 0xFF, (shown >> 8) & 0xFF) << std::hex << shown;
    EXPECT_TRUE(list->IsItemSelected(1));
    EXPECT_TRUE(SettledScreenshot("processor-4-waiting-jobs.png"));

    // What the renderer shows of the job in hand, through the controller's calls (no job is rendered here): the
    // page, its picture's name, the job, printer, template and package.
    const Rect pageBounds{0, 0, 288, 432};
    GWorldPtr page = myNewGWorld(&pageBounds);
    ASSERT_NE(page, nullptr);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    SetGWorld(page, nullptr);
    const RGBColor green{0x3000, 0xB000, 0x4000};
    RGBForeColor(&green);
    const Rect frame{36, 36, 252, 396};
    PaintRect(&frame);
    SetGWorld(port, device);
    gPrintBGBehavior->SetJobFileName("Third job");
    gPrintBGBehavior->SetPrinterAndTemplate(1, "4x6", "Package A");
    gPrintBGBehavior->SetImage(page, "IMG_0001.PNG");
    myDisposeGWorld(page, false);
    EXPECT_TRUE(SettledScreenshot("processor-4b-job-in-hand.png"));

    // Remove takes the selected job from the disk, the queue and the list.
    TView* remove = window->FindSubView(FOUR_CHAR_CODE("rmve"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(remove))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return list->GetNumberOfItems() == 1; })) << "Remove did not take";
    EXPECT_EQ(MiddlePixel(thumbnail->GetOffscreen()), kWhite);
    EXPECT_EQ(gJobFileList->GetSize(), 1u);
    EXPECT_TRUE(SettledScreenshot("processor-5-removed.png"));
    TPrintBGBehavior::SetPrintLogFolder({});
}

} // namespace

namespace {

TEST_F(ProcessorOnTheDisplay, ThePreferencesWindowShowsItsAreasAndAPanelPickedInTheList) {
    ASSERT_TRUE(StartController());
    TPreferencesWindow* window = nullptr;
    TProcessorPreferencesListView* list = nullptr;
    ASSERT_TRUE(OpenPreferences(1, window, list));
    EXPECT_NE(dynamic_cast<TPrintServerPrefs*>(list->GetShownPanel()), nullptr);
    EXPECT_TRUE(SettledScreenshot("processor-preferences-1-general.png"));

    // A click on the third row shows the print center's panel.
    const QPoint third = fPresenter->ToQt(list->LocalToGlobal(CLongPoint_AC(30, 2 * 18 + 9)).ToPoint());
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(third)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return dynamic_cast<TProcessedJobsPrefs*>(list->GetShownPanel()); }))
        << "the row did not show its panel";
    EXPECT_EQ(processor::gLastSelectedPreference, 3);
    EXPECT_TRUE(SettledScreenshot("processor-preferences-2-print-center.png"));
    ClosePreferences(window, list);
}

} // namespace

namespace {

TEST_F(ProcessorOnTheDisplay, TheAboutCommandAndTheStatusWindowsButtonPoseTheAboutWindowUntilOK) {
    ASSERT_TRUE(StartController());
    int answered = 0;
    std::string version;
    // Answers the about window with a click on OK once it is shown (a screenshot of it first).
    const auto answerWhenShown = [&](const char* screenshot) {
        gApplication->PostCommand(new TWhileModal(
            [&, screenshot] {
                TWindow* about = gApplication->GetModalWindow();
                if (about == nullptr || about->GetIdentifier() != FOUR_CHAR_CODE("abou") ||
                    !displaytest::ShownOnDisplay(fPresenter->GetWidget(*about)))
                    return false;
                if (auto* text = dynamic_cast<TStaticText*>(about->FindSubView(FOUR_CHAR_CODE("vers"))))
                    version = text->GetText().ToString();
                EXPECT_TRUE(SettledScreenshot(screenshot));
                TView* ok = about->FindSubView(FOUR_CHAR_CODE("ok  "));
                EXPECT_NE(ok, nullptr);
                if (ok != nullptr) {
                    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(ok))));
                }
                ++answered;
                return true;
            },
            std::chrono::steady_clock::now() + 60s));
    };
    const auto aboutWindowGone = [&] {
        EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
        for (TWindow* window : gApplication->GetWindows())
            EXPECT_NE(window->GetIdentifier(), FOUR_CHAR_CODE("abou")) << "the about window was not freed";
    };
    // The menu command: posed modally, it returns once OK closed the window.
    answerWhenShown("processor-about.png");
    fProcessor->DoMenuCommand(cProcessorAbout);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(version.rfind("Ver: ", 0), 0u) << version;
    aboutWindowGone();

    // The status window's about button.
    TWindow* status = gPrintBGBehavior->GetStatusWindow();
    ASSERT_NE(status, nullptr);
    TView* about = status->FindSubView(FOUR_CHAR_CODE("bout"));
    ASSERT_NE(about, nullptr);
    answerWhenShown("processor-about-from-status-window.png");
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(about))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return answered == 2; }));
    aboutWindowGone();
}

TEST_F(ProcessorOnTheDisplay, BeforeTheControllerExistsTheProgressWindow9002ShowsItself) {
    // The progress window is the status window's once the controller runs; before, it shows as the station's does.
    RegisterProcessorAppClasses();
    ASSERT_EQ(gPrintBGBehavior, nullptr);
    processor::MakeProcessorProgressIndicator();
    ASSERT_NE(gProgressIndicator, nullptr);
    gProgressIndicator->Start(-1, kProcessorProgressWindowView, CStr255_AC("Preparing For Background Printing"), 0);
    gProgressIndicator->SetText1(CStr255_AC("Writing Object"));
    EXPECT_FALSE(gProgressIndicator->Continue(1));
    TWindow* window = gProgressIndicator->GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        gProgressIndicator->Continue(-1);
        return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window));
    })) << "the progress window was not shown";
    EXPECT_TRUE(SettledScreenshot("processor-progress-9002.png"));
    gProgressIndicator->Stop();
    EXPECT_FALSE(gProgressIndicator->IsVisible());
    processor::FreeProcessorProgressIndicator();
    EXPECT_EQ(gProgressIndicator, nullptr);
}

} // namespace

namespace {

std::string CellText(TWindow* window, int row, int column) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(processor::PrintCountCellID(row, column)));
    return text != nullptr ? text->GetText().ToString() : "(none)";
}

TEST_F(ProcessorOnTheDisplay, TheProcessorReportButtonWritesTheCountReportWhereTheSaveDialogNamesIt) {
    ASSERT_TRUE(StartController());
    addToPrintCount(4, kCountPrinterOutput, 1, 1);
    const fs::path reports = fTemp.path() / "Reports";
    fs::create_directories(reports);
    const auto limit = std::chrono::steady_clock::now() + 90s;
    bool done = false;
    AnswerCountWindow(limit, [&](processor::TPrintCountWindow* counts) {
        EXPECT_TRUE(SettledScreenshot("processor-count-report-1-window.png"));
        // The dialog is shown from inside the button's click: the name is typed while it runs.
        const displaytest::SaveDialogAnswer answer(kDriver, reports, "Counts", [&] {
            EXPECT_TRUE(SettledScreenshot("processor-count-report-2-save-dialog.png"));
        });
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(counts->FindSubView(ID("rpr2"))))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return answer.Typed() && fs::exists(reports / "Counts"); }))
            << "the report was not written";
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(counts->FindSubView(ID("ok  "))))));
        done = true;
    });
    fProcessor->DoMenuCommand(cShowProcessorWindow1004);
    EXPECT_TRUE(done);
    std::ifstream in(reports / "Counts", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The processor has no canvas names: the canvas field is empty.
    EXPECT_NE(text.find("\t\t4\t4\r"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1) << text;
}

TEST_F(ProcessorOnTheDisplay, ThePrintCountCommandPosesWindow1004WhoseDayStepsBackAndWhoseRangeAddsTheDays) {
    ASSERT_TRUE(StartController());
    // Four pages printed today by the processor, one file written by the station.
    addToPrintCount(4, kCountPrinterOutput, 1, 1);
    addToPrintCount(1, kCountFileOutput, 0, 0, 0, 1);
    addToPrintCount(1, kCountFileOutput, 0, 0, 0, 0);
    const auto limit = std::chrono::steady_clock::now() + 90s;
    bool done = false;
    AnswerCountWindow(limit, [&](processor::TPrintCountWindow* counts) {
        EXPECT_EQ(CellText(counts, 2, 1), "4");
        EXPECT_EQ(CellText(counts, 5, 2), "1");
        EXPECT_EQ(CellText(counts, 9, 1), "4");
        EXPECT_TRUE(SettledScreenshot("processor-print-count-1-today.png"));

        // A day back: nothing was counted then.
        const UInt32 today = counts->GetToday();
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(counts->FindSubView(ID("prev"))))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return counts->GetShownDate() == today - kSecondsPerDay; }));
        EXPECT_EQ(CellText(counts, 9, 1), "0");
        EXPECT_TRUE(SettledScreenshot("processor-print-count-2-day-before.png"));

        // The range from yesterday to today, chosen in window 2155, adds both days.
        gApplication->PostCommand(new TWhileModal(
            [&] {
                TWindow* range = gApplication->GetModalWindow();
                if (range == nullptr || range == counts || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*range)))
                    return false;
                if (auto* first = dynamic_cast<TDateText*>(range->FindSubView(ID("dat1"))))
                    first->SetValue(LongDateTime(today - kSecondsPerDay), true);
                if (auto* last = dynamic_cast<TDateText*>(range->FindSubView(ID("dat2"))))
                    last->SetValue(LongDateTime(today), true);
                EXPECT_TRUE(SettledScreenshot("processor-print-count-3-range.png"));
                EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(range->FindSubView(ID("ok  "))))));
                return true;
            },
            limit));
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(counts->FindSubView(ID("rang"))))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return CellText(counts, 9, 1) == "4"; }))
            << "the range's totals were not shown";
        EXPECT_EQ(CellText(counts, 7, 2), "1");
        EXPECT_TRUE(SettledScreenshot("processor-print-count-4-range-totals.png"));
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(counts->FindSubView(ID("ok  "))))));
        done = true;
    });
    fProcessor->DoMenuCommand(cShowProcessorWindow1004);
    EXPECT_TRUE(done);
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
    for (TWindow* window : gApplication->GetWindows())
        EXPECT_EQ(dynamic_cast<processor::TPrintCountWindow*>(window), nullptr) << "window 1004 was not freed";
}

} // namespace

namespace {

// Picks the item of a pop-up with real clicks: the pop-up opened by one, the item then clicked while Qt's menu
// runs its own loop.
bool ChooseFromPopup(QPoint popup, const std::string& itemText) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    pid_t clicker = -1;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, [&, timer, start] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (clicker < 0 && menu != nullptr && menu->isVisible())
            for (QAction* action : menu->actions())
                if (action->text().toStdString() == itemText) {
                    clicker = displaytest::SpawnXdotool(
                        displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
                    break;
                }
        if (std::chrono::steady_clock::now() - start > displaytest::kWait) {
            if (QWidget* open = QApplication::activePopupWidget())
                open->close();
            timer->stop();
        }
        if (clicker >= 0 && QApplication::activePopupWidget() == nullptr)
            timer->stop();
    });
    timer->start();
    const bool clicked = kDriver.RunXdotool(displaytest::ClickAt(popup));
    kDriver.ServeUntil([&] { return !timer->isActive(); });
    delete timer;
    if (clicker > 0)
        waitpid(clicker, nullptr, 0);
    return clicked && clicker > 0;
}

TEST_F(ProcessorOnTheDisplay, ThePrintToFileSetsPanelShowsTheSetPickedInItsPopup) {
    ASSERT_TRUE(StartController());
    setAllPrintToFileSetPrefsToFactoryDefault();
    TPreferencesWindow* window = nullptr;
    TProcessorPreferencesListView* list = nullptr;
    ASSERT_TRUE(OpenPreferences(4, window, list));
    auto* panel = dynamic_cast<processor::TPrintToFileSetPrefs*>(list->GetShownPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(SettledScreenshot("processor-preferences-3-sets-set1.png"));

    ASSERT_TRUE(ChooseFromPopup(CenterOnScreen(panel->FindSubView(ID("path"))), "Set 3"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return panel->GetShownSet() == 3; })) << "set 3 was not shown";
    auto* copy = dynamic_cast<TCheckBox*>(panel->FindSubView(ID("cjpg")));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsOn());
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(copy))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return copy->IsOn(); })) << "the check box did not take the click";
    EXPECT_TRUE(SettledScreenshot("processor-preferences-4-sets-set3.png"));

    // Back to set 1: set 3 keeps the web-upload copy, set 1 shows its own.
    ASSERT_TRUE(ChooseFromPopup(CenterOnScreen(panel->FindSubView(ID("path"))) + QPoint(6, 0), "Set 1"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return panel->GetShownSet() == 1; }));
    EXPECT_EQ(getMyPrintToFileSetPrefs(3)->reserved684, 1);
    EXPECT_FALSE(copy->IsOn());

    // The print-to-file panel: its folder and two flags.
    const QPoint second = fPresenter->ToQt(list->LocalToGlobal(CLongPoint_AC(30, 18 + 9)).ToPoint());
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(second)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return dynamic_cast<processor::TPrintToFilePrefs*>(list->GetShownPanel()); }))
        << "the row did not show its panel";
    EXPECT_TRUE(SettledScreenshot("processor-preferences-5-print-to-file.png"));
    ClosePreferences(window, list);
}

// The print-to-file panel's folder button on the display: the folder panel opens, the operator types a folder and
// confirms it with Return, and the panel shows the folder chosen.
TEST_F(ProcessorOnTheDisplay, ThePrintToFilePanelsFolderButtonOpensTheFolderPanel) {
    ASSERT_TRUE(StartController());
    TPreferencesWindow* window = nullptr;
    TProcessorPreferencesListView* list = nullptr;
    ASSERT_TRUE(OpenPreferences(2, window, list));
    auto* panel = dynamic_cast<processor::TPrintToFilePrefs*>(list->GetShownPanel());
    ASSERT_NE(panel, nullptr);
    TView* choose = panel->FindSubView(ID("chng"));
    ASSERT_NE(choose, nullptr);
    const fs::path chosen = fTemp.path() / "Files Out";
    fs::create_directories(chosen);

    displaytest::FolderPanelAnswer answer(
        chosen, [] { displaytest::SaveScreenshot(kOutput / "processor-preferences-6-folder-panel.png"); });
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(choose))));
    const auto folderText = [&] {
        CStr255_AC text;
        if (auto* shownText = dynamic_cast<TStaticText*>(panel->FindSubView(ID("fldr"))))
            shownText->GetText(text);
        return text.ToString();
    };
    EXPECT_TRUE(kDriver.ServeUntil([&] { return folderText() == "Files Out"; }, 60s)) << folderText();
    answer.Stop();
    if (answer.Typist() > 0 && !kDriver.ServeUntil([&] { return !answer.Typing(); }, 30s))
        answer.EndTyping();
    EXPECT_TRUE(answer.Shown()) << "the folder panel never showed";
    EXPECT_TRUE(SettledScreenshot("processor-preferences-7-folder-chosen.png"));
    ClosePreferences(window, list);
}

// Another program's window over the status window; the reopen event, which a launch of the processor while it runs
// sends, brings the status window back in front of it.
TEST_F(ProcessorOnTheDisplay, TheReopenEventBringsTheStatusWindowInFrontOfAnotherProgramsWindow) {
    fProcessor->DoInitialState();
    TWindow* window = nullptr;
    ASSERT_TRUE(WaitForStatusWindow(window));
    kDriver.ServeUntil([] { return false; }, 300ms);
    const fs::path before = kOutput / "processor-reopen-1-status.png";
    ASSERT_TRUE(displaytest::SaveScreenshot(before));
    const QRect area = fPresenter->GetWidget(*window)->frameGeometry();
    const pid_t other = fork();
    if (other == 0) {
        const std::string geometry = std::to_string(area.width()) + "x" + std::to_string(area.height()) + "+" +
                                     std::to_string(area.x()) + "+" + std::to_string(area.y());
        execlp("xmessage", "xmessage", "-geometry", geometry.c_str(), "another program", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(other, 0);
    const auto differs = [&](const fs::path& shot) {
        QImage a(QString::fromStdString(before.string())), b(QString::fromStdString(shot.string()));
        int changed = 0;
        for (int y = area.top() + 10; y < area.bottom() - 10; y += 7)
            for (int x = area.left() + 10; x < area.right() - 10; x += 7)
                changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return changed;
    };
    const fs::path covered = kOutput / "processor-reopen-2-covered.png";
    const bool coveredShown =
        kDriver.ServeUntil([&] { return displaytest::SaveScreenshot(covered) && differs(covered) > 50; }, 20s);
    if (coveredShown) {
        fProcessor->DoScriptCommand(kScriptReopen);
        kDriver.ServeUntil([] { return false; }, 500ms);
        const fs::path after = kOutput / "processor-reopen-3-forward.png";
        EXPECT_TRUE(kDriver.ServeUntil([&] { return displaytest::SaveScreenshot(after) && differs(after) < 5; }, 10s))
            << "the status window is still behind the other program's window";
    }
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
    ASSERT_TRUE(coveredShown) << "the other program's window never showed";
}

} // namespace

namespace {

// How much of an offscreen is not white.
long InkedPixels(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return 0;
    theGworldInfoStruct info{};
    info.offscreen = offscreen;
    getMyGworldInfo(&info);
    long inked = 0;
    for (long v = 0; v < info.height; ++v)
        for (long h = 0; h < info.width; ++h) {
            const auto* p = reinterpret_cast<const UInt8*>(info.baseAddr + v * info.pixelsPerRow + h);
            inked += p[1] < 0xF0 || p[2] < 0xF0 || p[3] < 0xF0;
        }
    mySetPixelsState(info.pixMap, info.savedState);
    return inked;
}

// A job as the station writes it, with three pictures in the images folder, taken while processing runs: the
// status window shows its page as it is drawn. Paused while the page is in hand (the screenshot), resumed, the job
// is printed and leaves the queue.
TEST_F(ProcessorOnTheDisplay, TheStatusWindowShowsTheJobInHandAsItsPageIsDrawn) {
    fProcessor->DoInitialState();
    TWindow* window = nullptr;
    ASSERT_TRUE(WaitForStatusWindow(window)) << "the status window was not shown";
    ASSERT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    FSSpec imagesSpec{};
    Str255 itself = {0};
    ASSERT_EQ(
        FSMakeFSSpec(getMyPrintServerPrefs()->imagesVRefNum, getMyPrintServerPrefs()->imagesDirID, itself, &imagesSpec),
        noErr);
    ASSERT_TRUE(files::SpecPath(imagesSpec).has_value());
    rendertest::JobBytes job;
    job.header = rendertest::settingsHeader(1, 1, 1);
    job.header.canvasName = "4x6 Trio";
    job.header.packageName = "Package C";
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "IMG_000" + std::to_string(i) + ".PNG";
        GWorldPtr picture = rendertest::patternPicture(SInt16(1200 + 100 * i), 1800, UInt8(60 * i));
        Str255 pascal = {UInt8(name.size())};
        std::memcpy(pascal + 1, name.data(), name.size());
        FSSpec file{};
        FSMakeFSSpec(getMyPrintServerPrefs()->imagesVRefNum, getMyPrintServerPrefs()->imagesDirID, pascal, &file);
        ASSERT_EQ(::writeGWorldToImageFile(picture, file, kImageKindPNG, 72), noErr);
        myDisposeGWorld(picture, false);
        ::TImageObject* frame = rendertest::frameAt(18 + 135 * (i - 1), 36, 126, 180);
        filetest::setName(frame->fImageFile, name);
        job.entries.push_back(rendertest::entryOf(frame));
    }
    const fs::path jobs = fApplications / "Nelv-Processor Folder \xC6\x92" / "PRINT JOBS FOLDER \xC6\x92";
    {
        const rendertest::Bytes bytes = job.build();
        std::ofstream(jobs / "TempFile", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fs::rename(jobs / "TempFile", jobs / "Trio job");
    }
    auto* page = dynamic_cast<TPrintPreview*>(window->FindSubView(FOUR_CHAR_CODE("imag")));
    ASSERT_NE(page, nullptr);
    // The worker is held as soon as the page shows its first picture.
    ASSERT_TRUE(kDriver.ServeUntil(
        [&] {
            if (InkedPixels(page->GetOffscreen()) < 500)
                return false;
            gPrintBGBehavior->EnableBackgroundPrinting(false);
            return true;
        },
        15s))
        << "the job's page was not shown";
    kDriver.ServeUntil([] { return false; }, 400ms);
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kPausedText);
    EXPECT_GT(InkedPixels(page->GetOffscreen()), 500);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "processor-6-job-drawn.png"));

    // Resume: the job is printed into the print center's folder, and the renderer is idle again.
    TView* start = window->FindSubView(FOUR_CHAR_CODE("strt"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(CenterOnScreen(start))));
    const fs::path printed = fApplications / "Nelv-PrintCenter Folder" / "Jobs To Be Printed";
    const auto printerFiles = [&] {
        long count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(printed, error)) {
            const std::string name = entry.path().filename().string();
            count += name.rfind("._", 0) != 0 && name.rfind("Tempfile", 0) != 0;
        }
        return count;
    };
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return printerFiles() == 1 && gPrintBGBehavior->GetStatus() == "Idle\xC9"; }, 20s))
        << "the job was not printed: " << printerFiles() << " files, status " << gPrintBGBehavior->GetStatus();
    EXPECT_FALSE(fs::exists(jobs / "Trio job"));
    EXPECT_TRUE(SettledScreenshot("processor-7-job-printed.png"));
}

} // namespace

namespace {

// With the print-server setting 'hima' on, the status window leaves the screen while another program is in front
// and comes back with the processor.
TEST_F(ProcessorOnTheDisplay, TheStatusWindowHidesWhileAnotherProgramIsInFront) {
    processor::ReadPreferences();
    getMyPrintServerPrefs()->hideStatusWindowInBackground = 1;
    processor::SavePreferences();
    fProcessor->DoInitialState();
    TWindow* window = nullptr;
    ASSERT_TRUE(WaitForStatusWindow(window)) << "the status window was not shown";
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetActiveState(); })) << "the status window is not active";
    // The processor goes behind another program, then comes to the front again.
    gApplication->DispatchEvent(EventRecord{osEvt, kSuspendResumeMessage << 24, TickCount(), Point{0, 0}, 0});
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }))
        << "the status window stayed";
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "processor-8-hidden-in-background.png"));
    gApplication->DispatchEvent(
        EventRecord{osEvt, (kSuspendResumeMessage << 24) | kResumeFlag, TickCount(), Point{0, 0}, 0});
    EXPECT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }))
        << "the status window did not come back";
    EXPECT_TRUE(SettledScreenshot("processor-9-back-in-front.png"));
    getMyPrintServerPrefs()->hideStatusWindowInBackground = 0;
    processor::SavePreferences();
}

} // namespace
