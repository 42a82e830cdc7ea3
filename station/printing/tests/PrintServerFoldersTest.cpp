// The spool folder's working folders, the check before a print and the start of the print processor.
#include "station/printing/PrintServerFolders.h"

#include "foundation/StationFolders.h"
#include "station/printing/tests/PrintingTestSupport.h"

#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the print server's folder setup, spool check and processor start against a temporary tree,
// with the server preferences as the state shared between test and code. The folder tests arrange
// the disk first, call the function, then compare the stored directory IDs and volumes with what
// folderID reads back from disk. The launch tests swap in fake calls, so no real application
// starts: the fakes record each path asked for and answer whether a processor is running. Those
// fakes must be installed before LaunchSpoolerApp is called and reset before the fixture goes
// away.
class PrintServerFolders : public PrintingTest {};

const char* const kWorkingFolders[] = {kImagesFolderName,      kPrintJobsFolderName, kFinishedJobsFolderName,
                                       kUnknownJobsFolderName, kDatabaseFolderName,  kSpoolGraphicsFolderName};

// The constants are Mac names, so they go through the same name conversion wherever a test touches
// the disk directly.
fs::path diskName(const fs::path& folder, const char* macName) {
    return folder / files::MacNameToDiskName(macName);
}

TEST_F(PrintServerFolders, MissingWorkingFoldersAreMadeAndFoundOnesKept) {
    // One folder exists beforehand and its ID is noted; finding the same ID in the preferences
    // afterwards shows it was kept, not made again.
    fs::create_directories(diskName(spool(), kPrintJobsFolderName));
    SInt16 v = 0;
    SInt32 jobsID = 0;
    folderID(diskName(spool(), kPrintJobsFolderName), &v, &jobsID);

    EXPECT_EQ(createImageAndJobFolders(), noErr);
    for (const char* name : kWorkingFolders)
        EXPECT_TRUE(fs::is_directory(diskName(spool(), name))) << name;
    const tPrintServerPrefs* f = getMyPrintServerPrefs();
    // The unary plus passes a copy of the value, so the macro binds no reference to the
    // structure's own field.
    EXPECT_EQ(+f->printJobsDirID, jobsID);
    const std::pair<SInt32, const char*> stored[] = {{+f->imagesDirID, kImagesFolderName},
                                                     {+f->finishedJobsDirID, kFinishedJobsFolderName},
                                                     {+f->unknownJobsDirID, kUnknownJobsFolderName},
                                                     {+f->databaseDirID, kDatabaseFolderName}};
    for (auto [id, name] : stored) {
        SInt32 expected = 0;
        folderID(diskName(spool(), name), &v, &expected);
        EXPECT_EQ(id, expected) << name;
    }
    // A directory ID means something only together with its volume, so each stored pair must name
    // the spool folder's volume.
    for (SInt16 volume :
         {f->imagesVRefNum, f->printJobsVRefNum, f->finishedJobsVRefNum, f->unknownJobsVRefNum, f->databaseVRefNum})
        EXPECT_EQ(volume, +f->spoolVRefNum);
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(PrintServerFolders, AFileUnderAWorkingFoldersNameIsNotTakenForTheFolder) {
    filetest::writeFile(diskName(spool(), kPrintJobsFolderName), "not a folder");
    getMyPrintServerPrefs()->printJobsDirID = 4711;
    EXPECT_NE(createImageAndJobFolders(), noErr);
    // The field keeps what it held: never 0, the default directory the jobs would then be written into.
    EXPECT_EQ(+getMyPrintServerPrefs()->printJobsDirID, 4711);
    EXPECT_EQ(alerts->count(), 1u);
    // An item of this name does exist, but it is a file, so the lookup still answers 0.
    EXPECT_EQ(FindFolderByName(getMyPrintServerPrefs()->spoolVRefNum, getMyPrintServerPrefs()->spoolDirID,
                               CStr255_AC(kPrintJobsFolderName)),
              0);
}

TEST_F(PrintServerFolders, FindFolderByNameIgnoresCaseAndAnswersZeroForNone) {
    fs::create_directories(spool() / "Some Folder");
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(spool() / "Some Folder", &v, &id);
    const tPrintServerPrefs* f = getMyPrintServerPrefs();
    EXPECT_EQ(FindFolderByName(f->spoolVRefNum, f->spoolDirID, CStr255_AC("some folder")), id);
    EXPECT_EQ(FindFolderByName(f->spoolVRefNum, f->spoolDirID, CStr255_AC("Other")), 0);
}

TEST_F(PrintServerFolders, TheSpoolFolderIsValidOnlyWhileItExists) {
    EXPECT_TRUE(validateSpoolerFolder());
    // The preferences stay unchanged here, so the answer can turn false only if the check looks at
    // the disk.
    fs::remove_all(spool());
    EXPECT_FALSE(validateSpoolerFolder());
    getMyPrintServerPrefs()->spoolVRefNum = kUnsetSpoolVolume;
    EXPECT_FALSE(validateSpoolerFolder());
}

class ProcessorLaunch : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fs::create_directories(tree() / "Applications");
        // A decoy: a bundle with the right name outside the application folder, which no test
        // expects to be launched.
        fs::create_directories(tree() / "USB Stick" / "Nelv-Processor.app");
        StationFolderReaders readers;
        readers.applicationFolder = [this] {
            FSSpec folder{};
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree() / "Applications", &v, &id);
            // The folder's own ID goes into parID and the name stays empty, so the result stands
            // for the folder itself, not an item in it.
            folder.vRefNum = v;
            folder.parID = id;
            return folder;
        };
        InstallStationFolderReaders(readers);
        PrintServerLaunchCalls calls;
        // The flag is read at each call, so a test can change it after the fakes are installed.
        calls.processorRunning = [this] { return running; };
        calls.launchApplication = [this](const FSSpec& app, bool reportErrors, bool show) {
            // The path is recorded before the existence check, so a failed launch counts as an
            // attempt too; a spec without a path is recorded as an empty one.
            launched.push_back(files::SpecPath(app).value_or(fs::path()));
            EXPECT_FALSE(reportErrors);
            EXPECT_FALSE(show);
            return fs::exists(launched.back()) ? OSErr(noErr) : OSErr(fnfErr);
        };
        InstallPrintServerLaunchCalls(calls);
    }
    void TearDown() override {
        // The fakes capture this fixture, so they are removed while it is still alive.
        ResetPrintServerLaunchCalls();
        ResetStationFolderReaders();
        PrintingTest::TearDown();
    }
    bool running = false;
    std::vector<fs::path> launched;
};

TEST_F(ProcessorLaunch, StartsOnlyTheApplicationFoldersBundleAndOnlyWhenAsked) {
    // This bundle is not created on disk, so the fake answers fnfErr; the test compares only which
    // path was asked for.
    const fs::path bundle = tree() / "Applications" / "Nelv-Processor.app";
    // The option matters only for a job: with autoLaunch 0, fromJob true launches nothing, while
    // fromJob false still launches. A running processor rules out a launch either way.
    struct Case {
        const char* what;
        bool fromJob;
        SInt16 autoLaunch;
        bool running;
        bool launches;
    } cases[] = {{"from a job, option on", true, 1, false, true},
                 {"from a job, option off", true, 0, false, false},
                 {"by the operator, option off", false, 0, false, true},
                 {"already running", false, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launched.clear();
        getMyPrintServerPrefs()->autoLaunchProcessor = c.autoLaunch;
        running = c.running;
        LaunchSpoolerApp(c.fromJob);
        EXPECT_EQ(launched, c.launches ? std::vector<fs::path>{bundle} : std::vector<fs::path>{});
    }
}

// A package prints several jobs: the first starts the processor, the later ones wait for that copy to take its lock
// instead of starting a second that it would refuse.
TEST_F(ProcessorLaunch, OneLaunchAPrintAndALaterOneWaitsForTheProcessorStarting) {
    const fs::path bundle = tree() / "Applications" / "Nelv-Processor.app";
    fs::create_directories(bundle);
    getMyPrintServerPrefs()->autoLaunchProcessor = 1;
    int looks = 0;
    // Only processorRunning is set here; the test relies on the recording launch call from SetUp
    // staying in place, since that is what fills the launched list.
    PrintServerLaunchCalls calls;
    // The processor shows up as running on the third look after it was launched.
    calls.processorRunning = [this, &looks] { return !launched.empty() && ++looks > 3; };
    InstallPrintServerLaunchCalls(calls);
    LaunchSpoolerApp(true);
    LaunchSpoolerApp(true);
    LaunchSpoolerApp(true);
    EXPECT_EQ(launched, std::vector<fs::path>{bundle});
    // Looks before the launch are not counted, because the empty list ends the condition early.
    // Counts 1 to 3 answer false and 4 is the first true, so a value above 3 means the code kept
    // asking until the processor was up.
    EXPECT_GT(looks, 3) << "the second print waited for the processor";
}

TEST_F(ProcessorLaunch, AProcessorElsewhereIsNeverStartedWhenTheInstalledOneIsMissing) {
    // The application folder holds no processor; the copy on the stick must not be looked for.
    LaunchSpoolerApp(false);
    // Exactly one attempt is expected even though it fails with fnfErr, so no second path may be
    // tried; the assertion also guards the index below.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], tree() / "Applications" / "Nelv-Processor.app");
}

} // namespace
