// The processor's start-up and commands in this process, headless, over a bundle in a temporary application
// folder: the spool folder found through its alias (renamed only when its name is one of ours), the special
// start-up, the controller's Start and Pause texts, the clean-up commands and their question, the quit refused while
// a job is under way, and the print log of a run.
#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorCommands.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/app/TPrintCountWindow.h"
#include "processor/app/TProcessorProgressIndicator.h"
#include "processor/jobs/StatusWindow.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"
#include "processor/program/ProcessorHooks.h"
#include "widgets/TDateTimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFolderMarkUTF8 = "\xC6\x92";

// The application object of a test: no single-instance lock, the end of the process recorded, keys scripted.
class TTestProcessorApp : public TBackgroundPrintApp {
public:
    bool fEnded = false;
    UInt32 fModifiers = 0;

protected:
    bool IsAnotherCopyRunning() override { return false; }
    void EndProcess() override { fEnded = true; }
    UInt32 HeldModifiers() override { return fModifiers; }
};

class ProcessorStartUp : public testing::Test {
protected:
    void SetUp() override {
        InstallProcessorHooks();
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        fApplications = fTemp.path() / "Applications";
        fs::create_directories(fApplications / "Nelv-Processor.app/Contents/MacOS");
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor/Info.plist",
                      fApplications / "Nelv-Processor.app/Contents/Info.plist");
        cocoa::SetExecutablePath(fApplications / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor");
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.processor");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        RegisterFrameworkClasses();
        RegisterProcessorClasses();
    }
    void TearDown() override {
        fApp.reset();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::SetExecutablePath({});
        SetResourcesFolders({});
    }

    // The start-up and the controller's command after it; with a socket, the command interface served on it.
    void StartUp(UInt32 modifiers = 0, const fs::path& commandSocket = {}) {
        fApp = std::make_unique<TTestProcessorApp>();
        fApp->fModifiers = modifiers;
        if (!commandSocket.empty())
            fApp->ServeCommandsOn(commandSocket);
        fApp->DoInitialState();
        Serve();
        ASSERT_NE(gPrintBGBehavior, nullptr);
    }
    void Serve(int passes = 3) {
        for (int i = 0; i < passes; ++i)
            fApp->PollEvent(false);
    }
    // Serves until the condition holds (at most 500 passes).
    template <class Condition> bool ServeUntil(Condition condition) {
        for (int i = 0; i < 500 && !condition(); ++i)
            fApp->PollEvent(false);
        return condition();
    }

    // Two jobs queued while paused, then processing on: a job is under way.
    void QueueJobsWithProcessingOn() {
        gPrintBGBehavior->EnableBackgroundPrinting(false);
        for (const char* name : {"first", "second"})
            std::ofstream(jobs() / name) << "job";
        ForceJobFolderListing();
        FindNewJobFiles(getMyPrintServerPrefs());
        gPrintBGBehavior->EnableBackgroundPrinting(true);
    }

    fs::path spool() const { return fApplications / ("Nelv-Processor Folder " + kFolderMarkUTF8); }
    fs::path jobs() const { return spool() / ("PRINT JOBS FOLDER " + kFolderMarkUTF8); }
    fs::path unknown() const { return spool() / ("UNKNOWN JOBS FOLDER " + kFolderMarkUTF8); }

    static size_t CountFiles(const fs::path& folder) {
        size_t count = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
    bool Shown(const std::string& text) {
        for (const AlertRequest& request : fAlerts->requests())
            if (request.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Stores a folder under an alias id, as a stored setting does.
    static void StoreAlias(const fs::path& folder, SInt16 aliasID) {
        FSSpec spec{};
        SInt16 volume = 0;
        SInt32 parent = 0;
        ASSERT_TRUE(files::FolderID(folder.parent_path(), &volume, &parent));
        ASSERT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC(folder.filename().string()), &spec), noErr);
        SaveFSSpecAsAliasHandle(spec, aliasID);
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    fs::path fApplications;
    ScopedScriptedAlerts fAlerts;
    std::unique_ptr<TTestProcessorApp> fApp;
};

TEST_F(ProcessorStartUp, AStoredSpoolFolderIsRenamedOnlyWhenItsNameIsOneOfOurs) {
    const struct {
        const char* name;
        bool renamed;
    } cases[] = {{"Shared Jobs", false}, {"nelv old spool", true}, {"NELVish", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fTemp.path() / "Volume" / c.name;
        fs::create_directories(folder);
        StoreAlias(folder, kPrintServerFolderAliasID);
        fApp = std::make_unique<TTestProcessorApp>();
        fApp->IBackgroundPrintApp();
        const fs::path expected =
            c.renamed ? folder.parent_path() / ("Nelv-Processor Folder " + kFolderMarkUTF8) : folder;
        EXPECT_TRUE(fs::is_directory(expected / ("PRINT JOBS FOLDER " + kFolderMarkUTF8)));
        EXPECT_EQ(fs::exists(folder), !c.renamed);
        // No default spool folder was made beside the application.
        EXPECT_FALSE(fs::exists(spool()));
        fApp.reset();
        fs::remove_all(fTemp.path() / "Volume");
    }
}

TEST_F(ProcessorStartUp, AProcessedJobsFolderChosenElsewhereIsKept) {
    fs::create_directories(fTemp.path() / "Elsewhere/Outbox");
    StoreAlias(fTemp.path() / "Elsewhere/Outbox", kProcessedJobsAliasID);
    StartUp();
    EXPECT_FALSE(fs::exists(fApplications / "Nelv-PrintCenter Folder"));
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyProcessedJobsPrefs()->folder.name)).ToString(), "Outbox");
}

// The print center's folder (and the images folder) on a volume of its own, mounted there: each is found as that
// folder, and its folders are made inside it, not at the root of the volume the applications are on.
TEST_F(ProcessorStartUp, FoldersThatAreMountPointsAreFoundAsThemselves) {
    const fs::path center = fApplications / "Nelv-PrintCenter Folder";
    const fs::path images = spool() / ("IMAGES FOLDER " + kFolderMarkUTF8);
    fs::create_directories(center);
    fs::create_directories(images);
    const auto volume = [](const fs::path& mountPoint) {
        files::MountedVolume v;
        v.mountPoint = fs::canonical(mountPoint);
        v.name = mountPoint.filename().string();
        v.device = "/dev/test-" + v.name;
        v.fileSystem = "ext4";
        v.identity = v.name;
        return v;
    };
    const std::shared_ptr<files::VolumeSource> previous =
        files::SetVolumeSource(std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{
            volume(fs::path("/")), volume(fTemp.path()), volume(center), volume(images)}));
    StartUp();
    for (const char* name : {"Jobs In Spool", "Jobs Not Printed", "Jobs Printed", "Jobs To Be Printed"}) {
        EXPECT_TRUE(fs::is_directory(center / name)) << name;
        EXPECT_FALSE(fs::exists(fTemp.path() / name)) << name << " at the root of the applications' volume";
    }
    const tFolderFSSpec& processed = getMyProcessedJobsPrefs()->folder;
    FSSpec toBePrinted{};
    std::memcpy(&toBePrinted, &processed, sizeof toBePrinted);
    EXPECT_EQ(files::SpecPath(toBePrinted), fs::canonical(center / "Jobs To Be Printed"));
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    EXPECT_EQ(files::FolderPath(server.imagesVRefNum, server.imagesDirID), fs::canonical(images));
    files::SetVolumeSource(previous);
}

TEST_F(ProcessorStartUp, AFolderChosenAndCancelledLeavesThePreviousOneInUseAfterARestart) {
    const fs::path before = fTemp.path() / "Elsewhere/Outbox A";
    const fs::path chosen = fTemp.path() / "Elsewhere/Outbox B";
    fs::create_directories(before);
    fs::create_directories(chosen);
    StoreAlias(before, kProcessedJobsAliasID);
    auto inUse = [] { return CStr255_AC(ConstStr255Param(getMyProcessedJobsPrefs()->folder.name)).ToString(); };
    // What the processed-jobs panel does with a folder chosen: the record takes it, its alias waits for OK.
    auto choose = [&] {
        FSSpec spec{};
        SInt16 volume = 0;
        SInt32 parent = 0;
        ASSERT_TRUE(files::FolderID(chosen.parent_path(), &volume, &parent));
        ASSERT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC(chosen.filename().string()), &spec), noErr);
        std::memcpy(&getMyProcessedJobsPrefs()->folder, &spec, sizeof spec);
        HoldFolderAlias(spec, kProcessedJobsAliasID);
    };
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        fApp = std::make_unique<TTestProcessorApp>();
        fApp->IBackgroundPrintApp();
        choose();
        EXPECT_EQ(inUse(), "Outbox B");
        fApp->ClosePreferencesWindow(ok);
        EXPECT_EQ(inUse(), ok ? "Outbox B" : "Outbox A");
        // A restart finds the folder that was saved.
        fApp = std::make_unique<TTestProcessorApp>();
        fApp->IBackgroundPrintApp();
        EXPECT_EQ(inUse(), ok ? "Outbox B" : "Outbox A");
    }
    EXPECT_FALSE(fs::exists(fApplications / "Nelv-PrintCenter Folder"));
}

TEST_F(ProcessorStartUp, WithShiftHeldProcessingStaysPausedAndStartAndPauseSayWhatTheyDo) {
    StartUp(shiftKey);
    EXPECT_TRUE(fApp->IsSpecialStartup());
    EXPECT_TRUE(Shown("Special Startup"));
    EXPECT_FALSE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kPressStartText);
    gPrintBGBehavior->DoMenuCommand(cToggleProcessing);
    EXPECT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kIdlingText);
    gPrintBGBehavior->DoMenuCommand(cToggleProcessing);
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kPausedText);
}

TEST_F(ProcessorStartUp, WithoutASpoolFolderProcessingDoesNotStartAndTheCleanUpsRefuse) {
    StartUp();
    getMyPrintServerPrefs()->spoolVRefNum = kUnsetSpoolVolume;
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    gPrintBGBehavior->EnableBackgroundPrinting(true);
    EXPECT_FALSE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), kNoSpoolFolderText);
    fApp->DoMenuCommand(cEmptyUnknownJobsFolder);
    EXPECT_TRUE(Shown(kNoSpoolForCleanUpText));
}

// Paused, the processor takes no job, but a job that arrives is listed in its window.
TEST_F(ProcessorStartUp, AJobThatArrivesWhilePausedIsListed) {
    StartUp();
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    ASSERT_EQ(gJobFileList->GetSize(), 0);
    std::ofstream(jobs() / "arrived while paused") << "job";
    // The folder's time may not have moved within the second: the listing looks at it in full.
    ForceJobFolderListing();
    gPrintBGBehavior->DoIdle(idleContinue);
    EXPECT_EQ(gJobFileList->GetSize(), 1);
    auto* window = dynamic_cast<TBackgroundPrintWindow*>(gPrintBGBehavior->GetStatusWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetJobsList(), nullptr);
    EXPECT_EQ(window->GetJobsList()->GetNumberOfItems(), 1);
    // Listed jobs wait in "All Files"; none is taken while paused.
    EXPECT_EQ(CountFiles(jobs() / "All Files"), 1u);
    EXPECT_EQ(CountFiles(unknown()), 0u);
}

TEST_F(ProcessorStartUp, EmptyingThePrintJobsFolderAsksFirstAndResetsTheJobInHand) {
    StartUp();
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    std::ofstream(jobs() / "waiting") << "job";
    std::ofstream(jobs() / "All Files/queued") << "job";
    findAllJobFiles(getMyPrintServerPrefs());
    ASSERT_EQ(gJobFileList->GetSize(), 1);
    // Answered with the second button: nothing deleted, nothing reset.
    fAlerts->answer(2);
    fApp->DoMenuCommand(cEmptyPrintJobsFolder);
    EXPECT_EQ(fAlerts->alertIDs().back(), kEmptyFolderAlert);
    EXPECT_NE(fAlerts->requests().back().message.find("PRINT JOBS FOLDER"), std::string::npos);
    EXPECT_EQ(CountFiles(jobs()), 1u);
    EXPECT_EQ(gJobFileList->GetSize(), 1);
    EXPECT_NE(gPrintJobTaskManager->GetCurrentJob().vRefNum, kAbortedJobVolume);
    // Answered with 1: both folders and the queue emptied, the job in hand marked aborted.
    fAlerts->answer(1);
    fApp->DoMenuCommand(cEmptyPrintJobsFolder);
    EXPECT_EQ(CountFiles(jobs()), 0u);
    EXPECT_EQ(CountFiles(jobs() / "All Files"), 0u);
    EXPECT_EQ(gJobFileList->GetSize(), 0);
    EXPECT_EQ(gPrintJobTaskManager->GetCurrentJob().vRefNum, kAbortedJobVolume);
}

TEST_F(ProcessorStartUp, EmptyingEverythingClearsEachFolderAndTheGraphicsSubFolders) {
    StartUp();
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    const fs::path graphics = spool() / ("NELV GRAPHICS FOLDER " + kFolderMarkUTF8);
    fs::create_directories(graphics / "GROUP PHOTO FILES");
    for (const fs::path& file :
         {spool() / ("IMAGES FOLDER " + kFolderMarkUTF8) / "a.jpg", unknown() / "bad job", jobs() / "new job",
          jobs() / "All Files" / "queued job", graphics / "GROUP PHOTO FILES/g.jpg", graphics / "kept.txt"})
        std::ofstream(file) << "x";
    fAlerts->answer(1);
    fApp->DoMenuCommand(cEmptyEverything);
    EXPECT_EQ(CountFiles(spool() / ("IMAGES FOLDER " + kFolderMarkUTF8)), 0u);
    EXPECT_EQ(CountFiles(unknown()), 0u);
    EXPECT_EQ(CountFiles(jobs()), 0u);
    EXPECT_EQ(CountFiles(jobs() / "All Files"), 0u);
    EXPECT_EQ(CountFiles(graphics / "GROUP PHOTO FILES"), 0u);
    EXPECT_TRUE(fs::exists(graphics / "kept.txt"));
}

TEST_F(ProcessorStartUp, AQuitFromOutsideIsRefusedWhileAJobIsUnderWayAndAcceptedAfterPause) {
    StartUp();
    ASSERT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());
    QueueJobsWithProcessingOn();
    fApp->DoScriptCommand(kScriptQuit);
    EXPECT_TRUE(Shown("Nelv-Processor is currently BUSY!"));
    EXPECT_FALSE(fApp->IsDone());
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    ASSERT_TRUE(ServeUntil([] { return !gPrintJobTaskManager->IsBusyWithTask(); }));
    fApp->DoScriptCommand(kScriptQuit);
    EXPECT_TRUE(fApp->IsDone());
}

TEST_F(ProcessorStartUp, AQuitOverTheCommandInterfaceIsRefusedWhileAJobIsUnderWayAndAcceptedAfterPause) {
    const fs::path run = fTemp.path() / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    const fs::path socket = run / "nelv-Nelv-Processor.sock";
    StartUp(0, socket);
    ASSERT_TRUE(fApp->IsServingCommands());
    QueueJobsWithProcessingOn();
    // The server's thread only queues the command (its reply comes once it is queued); the main thread carries it
    // out. Taken at once here, before the loop could finish the jobs.
    const auto serveFor = [&](auto condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < until) {
            fApp->PollEvent(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    };
    const ipc::AppleEvent quit{"aevt", "quit", std::nullopt};
    ASSERT_TRUE(ipc::SendCommand(socket, quit, 5).delivered);
    fApp->ServePendingCommands();
    EXPECT_TRUE(Shown("Nelv-Processor is currently BUSY!"));
    EXPECT_FALSE(fApp->IsDone());
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    ASSERT_TRUE(ServeUntil([] { return !gPrintJobTaskManager->IsBusyWithTask(); }));
    // Paused: the loop's own idle call takes it, and the application is done.
    ASSERT_TRUE(ipc::SendCommand(socket, quit, 5).delivered);
    EXPECT_TRUE(serveFor([&] { return fApp->IsDone(); }));
}

// A launch of the processor while it runs sends the reopen event: the status window comes to the front, even while a
// job is under way, and the processor runs on. Another event of the same class is still refused.
TEST_F(ProcessorStartUp, TheReopenEventBringsTheStatusWindowForward) {
    const fs::path run = fTemp.path() / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    const fs::path socket = run / "nelv-Nelv-Processor.sock";
    StartUp(0, socket);
    ASSERT_TRUE(fApp->IsServingCommands());
    TWindow* status = gPrintBGBehavior->GetStatusWindow();
    ASSERT_NE(status, nullptr);
    TWindow* other = gViewServer->NewTemplateWindow(1701, nullptr);
    ASSERT_NE(other, nullptr);
    other->Open();
    ASSERT_EQ(fApp->GetFrontWindow(), other);
    QueueJobsWithProcessingOn();
    const int activations = cocoa::NSApplication::sharedApplication().activationCount();

    const ipc::CommandResult reopen = ipc::SendCommand(socket, ipc::AppleEvent{"aevt", "rapp", std::nullopt}, 5);
    ASSERT_TRUE(reopen.delivered) << reopen.error;
    EXPECT_FALSE(reopen.reply.has_value() && reopen.reply->text.rfind("ERROR", 0) == 0) << reopen.reply->text;
    fApp->ServePendingCommands();
    EXPECT_EQ(fApp->GetFrontWindow(), status);
    EXPECT_EQ(cocoa::NSApplication::sharedApplication().activationCount(), activations + 1);
    EXPECT_FALSE(fApp->IsDone());
    EXPECT_TRUE(gPrintBGBehavior->IsBackgroundPrintingEnabled());

    EXPECT_EQ(processor::ScriptCommandOfEvent(ipc::AppleEvent{"aevt", "odoc", std::nullopt}), std::nullopt);
    EXPECT_EQ(processor::ScriptCommandOfEvent(ipc::AppleEvent{"nelv", "rapp", std::nullopt}), std::nullopt);
    other->SetFreeOnClosing(true);
    other->Close();
}

TEST_F(ProcessorStartUp, TheControllersStartMakesTheProgressIndicatorOfView9002WhichDefersToTheStatusWindow) {
    StartUp();
    auto* progress = dynamic_cast<processor::TProcessorProgressIndicator*>(gProgressIndicator);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetWindowID(), kProcessorProgressWindowView);
    // While the controller exists the window stays hidden: Continue only answers the stop flag.
    progress->Start(10, 0);
    EXPECT_FALSE(progress->Continue(1));
    Serve();
    EXPECT_FALSE(progress->IsVisible());
    progress->SetCancelled();
    EXPECT_TRUE(progress->Continue(1));
    // The status line and the picture are the status window's.
    progress->SetStatus(CStr255_AC("Resizing Image"));
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), "Resizing Image");
    // Also when called as the shared indicator is, through the widgets' own type (the printing code does).
    TMyProgressIndicator* shared = gProgressIndicator;
    shared->SetStatus(CStr255_AC("Colour Matching"));
    EXPECT_EQ(gPrintBGBehavior->GetStatus(), "Colour Matching");
    progress->Stop();
    // The application's end frees it.
    fApp.reset();
    EXPECT_EQ(gProgressIndicator, nullptr);
}

// The print-count window's number in row r, column c.
std::string CountShown(TWindow* window, int row, int column) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(processor::PrintCountCellID(row, column)));
    return text != nullptr ? text->GetText().ToString() : "(none)";
}

TEST_F(ProcessorStartUp, ThePrintCountWindowShowsBothProgramsCountsTodayInTotalAndOnTheChosenDay) {
    StartUp();
    // The station's files: two file outputs today, and five of earlier days in its cumulative file; the
    // processor's own (today's and the cumulative file): three printer pages and a system print.
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 1);
    addToPrintCount(7, kCountFileOutput, 0, 0, 0, 0);
    addToPrintCount(3, kCountPrinterOutput, 1, 1);
    addToPrintCount(1, kCountSystemPrint, 8, 1);
    TWindow* window = gViewServer->NewTemplateWindow(kProcessorPrintCountWindowView, nullptr);
    auto* counts = dynamic_cast<processor::TPrintCountWindow*>(window);
    ASSERT_NE(counts, nullptr);
    // Columns: printer output, file output, originals, discs, CD images, system prints, saved to file.
    const struct {
        int row, column;
        const char* shown;
    } cells[] = {
        {1, 2, "2"}, {1, 1, "0"}, {2, 1, "3"}, {2, 6, "1"}, {2, 2, "0"}, {3, 2, "7"}, {4, 1, "3"}, {5, 1, "3"},
        {5, 2, "2"}, {6, 2, "7"}, {6, 6, "1"}, {7, 2, "2"}, {8, 1, "3"}, {9, 1, "3"}, {9, 2, "2"}, {9, 7, "0"},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(CountShown(window, cell.row, cell.column), cell.shown) << cell.row << "," << cell.column;

    // A day back: no day files then, so rows 7 to 9 are zeros; forward again, never past today.
    const UInt32 today = counts->GetToday();
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("next")), nullptr);
    EXPECT_EQ(counts->GetShownDate(), today);
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("prev")), nullptr);
    EXPECT_EQ(counts->GetShownDate(), today - kSecondsPerDay);
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(CountShown(window, 9, column), "0") << column;
    EXPECT_EQ(CountShown(window, 3, 2), "7") << "the totals do not follow the day";
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("next")), nullptr);
    EXPECT_EQ(counts->GetShownDate(), today);
    EXPECT_EQ(CountShown(window, 8, 1), "3");
    // A day typed into the date field and shown; a text that is no date changes nothing.
    auto* dateField = dynamic_cast<TDateText*>(window->FindSubView(FOUR_CHAR_CODE("datt")));
    ASSERT_NE(dateField, nullptr);
    const UInt32 earlier = today - 3 * kSecondsPerDay;
    dateField->SetValue(LongDateTime(earlier), false);
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("show")), nullptr);
    EXPECT_EQ(PrintCountDateText(counts->GetShownDate()).ToString(), PrintCountDateText(earlier).ToString());
    EXPECT_EQ(CountShown(window, 8, 1), "0");
    const UInt32 shown = counts->GetShownDate();
    dateField->SetText(CStr255_AC("no date"), false);
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("show")), nullptr);
    EXPECT_EQ(counts->GetShownDate(), shown);
    dateField->SetValue(LongDateTime(today), false);
    counts->DoEvent(mButtonHit, window->FindSubView(FOUR_CHAR_CODE("show")), nullptr);
    EXPECT_EQ(CountShown(window, 8, 1), "3");

    // The reset button shows only while Command and Control are held without Shift or Option.
    TView* reset = window->FindSubView(FOUR_CHAR_CODE("rset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->IsShown());
    const struct {
        UInt16 keys;
        bool shown;
    } keys[] = {{cmdKey | controlKey, true},
                {cmdKey, false},
                {cmdKey | controlKey | shiftKey, false},
                {cmdKey | controlKey, true},
                {cmdKey | controlKey | optionKey, false},
                {controlKey, false},
                {cmdKey | controlKey, true}};
    for (const auto& k : keys) {
        input::SetModifiers(k.keys);
        counts->DoIdle(idleContinue);
        EXPECT_EQ(reset->IsShown(), k.shown) << std::hex << k.keys;
    }
    input::SetModifiers(0);

    // Reset, confirmed only by the alert's third button: the totals start again; today's counts stay.
    fAlerts->answer(2);
    counts->DoEvent(mButtonHit, reset, nullptr);
    EXPECT_EQ(CountShown(window, 3, 2), "7");
    fAlerts->answer(kPrintCountResetConfirmItem);
    counts->DoEvent(mButtonHit, reset, nullptr);
    EXPECT_EQ(fAlerts->alertIDs().back(), kPrintCountResetAlert);
    for (int row : {3, 4, 6})
        EXPECT_EQ(CountShown(window, row, row == 4 ? 1 : 2), "0") << row;
    EXPECT_EQ(CountShown(window, 1, 2), "2");
    EXPECT_EQ(CountShown(window, 5, 1), "3");
    tPrintQuantityInfo total{};
    ASSERT_EQ(getPrintCount(&total, true, false), noErr);
    EXPECT_EQ(total.printerOutputCount, 0u);
    ASSERT_EQ(getPrintCount(&total, false, false), noErr);
    EXPECT_EQ(total.fileOutputCount, 0u);
    ASSERT_EQ(getPrintCount(&total, true, true), noErr);
    EXPECT_EQ(total.printerOutputCount, 3u);
    window->SetFreeOnClosing(true);
    window->Close();
}

TEST_F(ProcessorStartUp, ThePagePreviewShowsThePageFittedAndCentredOnWhite) {
    TPrintPreview preview;
    preview.Resize(CLongPoint_AC(40, 40), false);
    preview.DoPostCreate(nullptr);
    ASSERT_NE(preview.GetOffscreen(), nullptr);
    const Rect pageBounds{0, 0, 5, 10};
    GWorldPtr page = myNewGWorld(&pageBounds);
    ASSERT_NE(page, nullptr);
    fillPixelMap(page, 0xFFFF0000);
    // Red, green and blue of a pixel (the bytes after its alpha).
    auto pixel = [&](int h, int v) {
        PixMapHandle pixels = GetGWorldPixMap(preview.GetOffscreen());
        const auto* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels) + v * GetPixRowBytes(pixels)) + 4 * h;
        return UInt32(p[1]) << 16 | UInt32(p[2]) << 8 | p[3];
    };
    // A page twice as wide as high fills the width and is centred: white above and below it.
    preview.SetOffscreen(page);
    EXPECT_EQ(pixel(20, 20), 0xFF0000u);
    EXPECT_EQ(pixel(0, 11), 0xFF0000u);
    EXPECT_EQ(pixel(20, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(20, 37), 0xFFFFFFu);
    // None leaves it white.
    preview.SetOffscreen(nullptr);
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFu);
    myDisposeGWorld(page, false);
}

TEST_F(ProcessorStartUp, ThePrintLogOfARunHoldsOnlyThatRunsLines) {
    TPrintBGBehavior::SetPrintLogFolder(fTemp.path());
    auto readLog = [&] {
        std::ifstream in(TPrintBGBehavior::PrintLogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    {
        TPrintBGBehavior run;
        run.SetPrinterAndTemplate(0, "Portrait 5x7", "Package A");
        tJobInfo info{};
        ctopStrcpy(info.firstString, "Current");
        ctopStrcpy(info.secondString, "Smith 0042");
        info.flag64 = 1;
        run.SetJobInfo(info);
        run.PrintLog(125);
        run.PrintLog(60);
        const std::string log = readLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 2);
        EXPECT_NE(log.find("\t2\tPrinter: "), std::string::npos) << log;
        EXPECT_NE(log.find("\tTemplate: Portrait 5x7\t"), std::string::npos) << log;
        EXPECT_NE(log.find("\tCurrent\tSmith 0042\tTRUE\t\r"), std::string::npos) << log;
    }
    {
        TPrintBGBehavior next;
        next.PrintLog(0);
        const std::string log = readLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 1) << log;
        EXPECT_NE(log.find("\tFALSE\t\r"), std::string::npos) << log;
    }
    TPrintBGBehavior::SetPrintLogFolder({});
}

} // namespace

namespace {

class ChosenFile : public cocoa::NSSavePanelPresenter, public cocoa::NSOpenPanelPresenter {
public:
    explicit ChosenFile(std::string path) : fPath(std::move(path)) {}
    std::optional<std::string> runModal(const cocoa::NSSavePanelRequest&) override { return fPath; }
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        fOpenedIn = request.directory;
        return fPath;
    }
    std::string fPath;
    std::string fOpenedIn;
};

TEST_F(ProcessorStartUp, ExportAndImportCommandsAndTheQuitAfterAnImport) {
    StartUp();
    gPrintBGBehavior->EnableBackgroundPrinting(false);
    const fs::path file = fTemp.path() / "settings.plist";
    auto panel = std::make_shared<ChosenFile>(file.string());
    cocoa::SetSavePanelPresenter(panel);
    cocoa::SetOpenPanelPresenter(panel);
    fApp->DoMenuCommand(cExportSettings);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(Shown(file.string()));

    // Go on (answer 2): the processor runs on.
    fAlerts->answer(2);
    fApp->DoMenuCommand(cImportSettings);
    EXPECT_EQ(fAlerts->alertIDs().back(), processor::kImportedAlert);
    EXPECT_FALSE(fApp->fEnded);
    EXPECT_EQ(fs::path(panel->fOpenedIn), fApplications / ("NELV PREFERENCES FOLDER " + kFolderMarkUTF8));
    // Quit now (answer 1): the process ends at once.
    fAlerts->answer(1);
    fApp->DoMenuCommand(cImportSettings);
    EXPECT_TRUE(fApp->fEnded);
    cocoa::SetSavePanelPresenter(nullptr);
    cocoa::SetOpenPanelPresenter(nullptr);
}

} // namespace
