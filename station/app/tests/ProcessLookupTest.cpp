// Finding, fronting and launching programs from the station: its own copy counted once and a second copy seen by
// the second, the look-ups by signature and by name, the beep of a missing process, the launch reports and the
// operation manual's messages.
#include "station/app/ProcessLookup.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/posix/FileLock.h"
#include "platform/processes/Processes.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedHelper.h"
#include "platform/testing/TempFolder.h"
#include "station/app/HelperApplications.h"
#include "station/app/ShellGlobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test an application folder and a runtime folder of its own below one temporary
// folder, with the station's own path set inside that application folder. Many of these settings
// hold for the whole process, so the destructor takes them back; a setting left behind would reach
// the next test.
class ProcessLookup : public testing::Test {
protected:
    // The registry and the environment variable are both built from fTemp, which works because
    // members are initialised in the order they are declared and fTemp comes first.
    ProcessLookup()
        : fRegistry(fTemp.path()), fRuntimeEnv("XDG_RUNTIME_DIR", makePrivate(fTemp.path() / "run").c_str()) {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApplications = fTemp.path() / "Applications";
        fs::create_directories(fApplications / "Nelv-X.app/Contents/MacOS");
        // Only the folders above this path are created; no program file is written there.
        cocoa::SetExecutablePath(fApplications / "Nelv-X.app/Contents/MacOS/Nelv-X");
        // Points the shell's application-folder globals at the temporary folder, so that launches
        // by signature look there.
        files::FolderID(fApplications, &appvRefNum, &appDirID);
        input::ResetBeepCount();
    }
    // This body runs before the members are destroyed, so the instance lock is released while the
    // temporary folder and XDG_RUNTIME_DIR are still in place.
    ~ProcessLookup() override {
        processes::ReleaseInstanceLock("Nelv-X");
        processes::SetOwnProgramName("");
        cocoa::SetExecutablePath({});
        SetDesktopOpener("");
        SetResourcesFolders({});
        appvRefNum = 0;
        appDirID = 0;
    }

    // Static because the constructor calls it while its members are still being initialised. Mode
    // 0700 matters: a runtime folder has to belong to its user alone.
    static fs::path makePrivate(const fs::path& folder) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        return folder;
    }
    // The result refers to one shared buffer that the next call overwrites, so use it before
    // calling again and never take two results in one expression.
    static Str255& pascal(const std::string& text) {
        static Str255 buffer;
        StringToPascal(text, buffer);
        return buffer;
    }
    // A program file that writes its hidden-launch variable into `marker`.
    static void writeProgram(const fs::path& program, const fs::path& marker) {
        fs::create_directories(program.parent_path());
        // The script writes the variable, a space and its arguments. With the variable at 1 and no
        // arguments the marker reads "hidden=1 " and a newline. The text goes to a .tmp file that
        // is then renamed, so a reader polling for the marker never finds it half written.
        std::ofstream(program) << "#!/bin/sh\necho \"hidden=$" << processes::kLaunchedHiddenVariable << " $*\" > '"
                               << marker.string() << ".tmp' && mv '" << marker.string() << ".tmp' '" << marker.string()
                               << "'\n";
        ::chmod(program.c_str(), 0700);
    }
    // Polls up to 500 times, 10 ms apart, so about five seconds. If the file never appears, the
    // stream fails to open and the result is an empty string, which fails the caller's comparison
    // instead of hanging the test.
    static std::string waitForFile(const fs::path& file) {
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The parent folder must exist, since its ID is looked up first. The file name is turned from
    // UTF-8 into Mac Roman, as Pascal strings hold it.
    FSSpec specOf(const fs::path& file) {
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(file.parent_path(), &vRefNum, &dirID));
        FSMakeFSSpec(vRefNum, dirID, pascal(UTF8ToMacRoman(file.filename().string())), &spec);
        return spec;
    }

    // Keep this first: the members below depend on it, and being declared first it is also
    // destroyed last.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedEnv fRuntimeEnv;
    fs::path fApplications;
};

TEST_F(ProcessLookup, TheStationCountsItselfOnceAndASecondCopySeesTwo) {
    // The first copy holds the lock: only itself runs.
    ASSERT_TRUE(TakeStationInstanceLock());
    EXPECT_EQ(isAppRunning(kStationSignature), 1);
    EXPECT_FALSE(isNelvRunning());

    // A second copy, started while the first runs: its lock is refused and it sees two.
    int answer[2];
    // The child cannot report through the parent's test assertions, so it sends its findings back
    // as three characters.
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        processes::ReleaseInstanceLock("Nelv-X"); // the inherited description is the parent's lock
        bool elsewhere = false;
        const bool took = TakeStationInstanceLock(nullptr, &elsewhere);
        // One character for each finding: L for lock taken, E for held elsewhere, 2 for another
        // copy running. The expected "-E2" means refused, held elsewhere, two running. _exit then
        // ends the child without running the fixture's destructor or the remaining tests.
        const char result[3] = {took ? 'L' : '-', elsewhere ? 'E' : '-', isNelvRunning() ? '2' : '1'};
        ::_exit(::write(answer[1], result, 3) == 3 ? 0 : 1);
    }
    // Waiting before reading is fine here, as three bytes fit in the pipe and the child's write
    // does not block.
    int status = 0;
    ::waitpid(pid, &status, 0);
    char result[3] = {};
    ASSERT_EQ(::read(answer[0], result, 3), 3);
    ::close(answer[0]);
    ::close(answer[1]);
    EXPECT_EQ(std::string(result, 3), "-E2") << "refused, held by the first copy, two running";
}

TEST_F(ProcessLookup, SignaturesAndNamesAreFoundWhileTheirProgramsRun) {
    // Starts with non-zero halves, so the zero check below proves that a failed look-up clears the
    // number.
    ProcessSerialNumber psn{1, 1};
    EXPECT_EQ(MyFindProcessNew(FOUR_CHAR_CODE("barc"), kApplicationProcessType, &psn), procNotFound);
    EXPECT_EQ(psn.highLongOfPSN | psn.lowLongOfPSN, 0u);
    EXPECT_EQ(isAppRunning(FOUR_CHAR_CODE("barc")), 0);
    EXPECT_EQ(isAppRunningByName(pascal("nelv-barcode")), 0);
    EXPECT_FALSE(isDataBurnAppRunning());

    SimulatedHelper barcode("Nelv-Barcode");
    SimulatedHelper burner("Nelv-DataBurn");
    ASSERT_TRUE(barcode.running()) << barcode.failure();
    ASSERT_TRUE(burner.running()) << burner.failure();
    EXPECT_EQ(MyFindProcess(FOUR_CHAR_CODE("barc"), kApplicationProcessType, &psn), noErr);
    EXPECT_NE(psn.highLongOfPSN | psn.lowLongOfPSN, 0u);
    EXPECT_EQ(MyFindProcess(FOUR_CHAR_CODE("barc"), kFinderProcessType, &psn), procNotFound) << "type counts too";
    EXPECT_EQ(isAppRunning(FOUR_CHAR_CODE("barc")), 1);
    EXPECT_EQ(isAppRunningByName(pascal("nelv-barcode")), 1) << "names compare without case";
    EXPECT_TRUE(isDataBurnAppRunning());
    EXPECT_EQ(MyFindProcess(kFinderSignature, kFinderProcessType, &psn), noErr) << "the desktop is always there";
}

TEST_F(ProcessLookup, BringingToTheFrontAsksTheProgramOrBeeps) {
    EXPECT_EQ(MyBringApplicationToFront(FOUR_CHAR_CODE("FB3a"), kApplicationProcessType), procNotFound);
    EXPECT_EQ(input::BeepCount(), 1);
    SimulatedHelper pointOfSale("TarnomyX");
    ASSERT_TRUE(pointOfSale.running()) << pointOfSale.failure();
    EXPECT_EQ(MyBringApplicationToFront(FOUR_CHAR_CODE("FB3a"), kApplicationProcessType), noErr);
    // The request reaches the running program as one 'rapp' event. The beep count stays at 1 from
    // the failed call above, so successful calls are silent.
    EXPECT_EQ(pointOfSale.countOf("aevt", "rapp"), 1u);
    EXPECT_EQ(MyBringFinderToFront(), noErr);
    EXPECT_EQ(input::BeepCount(), 1);
}

TEST_F(ProcessLookup, LaunchFailuresAreReportedAsAsked) {
    ScopedScriptedAlerts alerts;
    const fs::path missing = fApplications / "Gone.app";
    // The bundle folder exists but is empty, so what is missing is the program inside it.
    fs::create_directories(missing);
    // The second argument decides whether a failure is shown: the error returned is the same, but
    // only the call with true raises an alert.
    EXPECT_EQ(LaunchApplicationByFSSpec(specOf(missing), false, true), fnfErr);
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(LaunchApplicationByFSSpec(specOf(missing), true, true), fnfErr);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("Could not launch Application because file not found"),
              std::string::npos)
        << alerts->requests()[0].message;

    alerts->clear();
    LaunchApplication(FOUR_CHAR_CODE("HVKb")); // Nelv-Processor.app is not in the application folder
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("file not found"), std::string::npos);

    alerts->clear();
    // The processor's bundle is still absent, so an attempted launch would raise the alert seen
    // above. No alert means that none was attempted.
    SimulatedHelper processor("Nelv-Processor");
    ASSERT_TRUE(processor.running()) << processor.failure();
    LaunchApplication(FOUR_CHAR_CODE("HVKb"));
    EXPECT_EQ(alerts->count(), 0u) << "a running program is left alone";
}

TEST_F(ProcessLookup, EachLaunchErrorHasItsMessage) {
    ScopedScriptedAlerts alerts;
    const struct {
        OSErr err;
        bool resourceMissingIsFileMissing;
        const char* text;
    } table[] = {
        {memFullErr, false, "Not enough Memory Available to Start Application"},
        {fnfErr, false, "Could not launch Application because file not found"},
        {resNotFound, true, "Could not launch Application because file not found"},
        {resNotFound, false, "Could not launch Application because an Error occurred   -192"},
        {permErr, true, "Could not launch Application because an Error occurred   -54"},
    };
    // The flag changes only resNotFound: -192 reads as a missing file with it and as a numbered
    // error without it, while permErr keeps its number even with the flag set. A find result of 0
    // means the message begins with the text.
    for (const auto& row : table) {
        SCOPED_TRACE(row.err);
        alerts->clear();
        ReportLaunchFailure(row.err, row.resourceMissingIsFileMissing);
        ASSERT_EQ(alerts->count(), 1u);
        EXPECT_EQ(alerts->requests()[0].message.find(row.text), 0u) << alerts->requests()[0].message;
    }
}

TEST_F(ProcessLookup, AHiddenLaunchTellsTheProgram) {
    const fs::path marker = fTemp.path() / "launched";
    writeProgram(fApplications / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor", marker);
    EXPECT_EQ(LaunchApplicationByFSSpec(specOf(fApplications / "Nelv-Processor.app"), true, false), noErr);
    EXPECT_EQ(waitForFile(marker), "hidden=1 \n") << "no arguments, launched not to be shown";
    // Without this the next wait would return at once with the first launch's text.
    fs::remove(marker);
    LaunchApplication(kProcessorSignature);
    // An empty value shows that the first launch's variable did not carry over into this one.
    EXPECT_EQ(waitForFile(marker), "hidden= \n");
}

TEST_F(ProcessLookup, RelatedAppsStayClosedWhileTheCameraHelperRuns) {
    const fs::path marker = fTemp.path() / "tarnomy";
    writeProgram(fApplications / "TarnomyX.app/Contents/MacOS/TarnomyX", marker);
    // A type without a bundle gives an empty string, not a null pointer.
    EXPECT_STREQ(NelvRelatedAppBundleName(eNelvRelatedAppType(37)), "");
    {
        SimulatedHelper camera("sig-HVKc");
        ASSERT_TRUE(camera.running()) << camera.failure();
        LaunchNelvRelatedApp(kTarnomyX);
        // A launch that must not happen cannot be waited for, so a fixed pause gives the script
        // time to write its marker.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(fs::exists(marker));
    }
    LaunchNelvRelatedApp(kNelvCameraForNikon); // not there: nothing
    // The camera helper ended with the block above, so the same call now goes through.
    LaunchNelvRelatedApp(kTarnomyX);
    EXPECT_EQ(waitForFile(marker), "hidden= \n");
}

TEST_F(ProcessLookup, TheOperationManualGoesToTheDesktopOrTwoBeepsAndAMessage) {
    ScopedScriptedAlerts alerts;
    EXPECT_FALSE(LaunchNelvOperationManual());
    EXPECT_EQ(input::BeepCount(), 2);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("Sorry - Unable To Find:"), std::string::npos)
        << alerts->requests()[0].message;

    const fs::path manual = fApplications / "NELV Operations Manual/NELV Manual.pdf";
    fs::create_directories(manual.parent_path());
    std::ofstream(manual) << "%PDF-1.4\n";
    const fs::path opened = fTemp.path() / "opened";
    const fs::path opener = fTemp.path() / "opener";
    // Written aside and moved in: the test reads the file as soon as it is there.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".tmp' && mv '"
                          << opened.string() << ".tmp' '" << opened.string() << "'\n";
    ::chmod(opener.c_str(), 0700);
    // The script stands in for the desktop's opener and records its first argument without a
    // newline, so the file must equal the manual's path exactly.
    SetDesktopOpener(opener.string());
    alerts->clear();
    EXPECT_TRUE(LaunchNelvOperationManual());
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(waitForFile(opened), manual.string());

    // The manual is still there but the opener is not, which gives the other message. The beeps
    // are reset first, or the two from the missing manual would make four.
    SetDesktopOpener((fTemp.path() / "no-opener").string());
    input::ResetBeepCount();
    EXPECT_FALSE(LaunchNelvOperationManual());
    EXPECT_EQ(input::BeepCount(), 2);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_NE(alerts->requests()[0].message.find("Sorry - Problem with Opening:"), std::string::npos);
}

} // namespace
