// The job state machine with a scripted page view: the five states and their transitions for every kind of job,
// a job that fails in each state, switching off between objects, a reset while a page is half drawn, the kept and
// the deleted finished jobs, the rescan of an empty queue, and a job of the same name arriving while one is drawn.
#include "processor/jobs/TPrintJobTaskManager.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/VirtualClock.h"
#include "processor/jobs/HandOverMarks.h"
#include "processor/jobs/StatusWindow.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/tests/JobFolderFixture.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the scripted view answers, step by step.
struct PageScript {
    // Zero is success for each step that returns a code, so an untouched script is a job that runs
    // through to its end. A test sets just the fields in which its job differs.
    SInt16 read = 0;
    bool ignoreOverlays = false;
    SInt16 special = 0;
    SInt16 offscreens = 0;
    bool subJob = false;
    SInt16 sub = 0;
    SInt16 kind = 1;
    bool keepTemplate = false;
    // The answers of DrawNextObject in order: 1 means drawn with more to come, 99 ends the page.
    // The default therefore takes three draw calls.
    std::vector<SInt16> objects{1, 1, 99};
    SInt16 finish = 0;
    // An image copy the view reports as used, in the images folder.
    std::string imageCopy = "";
    // The page's file the view hands on while it finishes, marked with the host.
    std::string handOver = "";
    // A problem the view reports while it draws.
    std::string problem = "";
};

// Global because the factory function receives only the host. A view copies it when it is made, so
// a script has to be set before the machine takes the job and a later change does not reach that
// view.
PageScript gScript;
// The steps the machine asked for, in order. It is shared by successive views, so a test with
// several rounds clears it when it compares a whole sequence.
std::vector<std::string> gCalls;
// The host given to the newest view, not owned here. Views report problems, image copies and
// hand-overs through it.
TJobPageHost* gHost = nullptr;

// Stands in for the page drawing: each working step writes its name to gCalls and gives the
// scripted answer, so the calls show the road the machine took. A plain job goes read, offscreens,
// draw until the page ends, finish, reset. The const questions, such as HasSubJob, leave no trace
// because they only steer the machine.
class TScriptedPageView : public TJobPageView {
public:
    explicit TScriptedPageView(TJobPageHost* host) : fScript(gScript) { gHost = host; }
    SInt16 ReadObjects(const FSSpec&) override {
        gCalls.push_back("read");
        return fScript.read;
    }
    bool IgnoreOverlays() const override { return fScript.ignoreOverlays; }
    SInt16 DrawSpecialJob() override {
        gCalls.push_back("special");
        return fScript.special;
    }
    void ProcessSubAsOutput() override { gCalls.push_back("sub as page"); }
    SInt16 CreateOffscreens() override {
        gCalls.push_back("offscreens");
        return fScript.offscreens;
    }
    bool HasSubJob() const override { return fScript.subJob; }
    SInt16 DrawSubJob() override {
        gCalls.push_back("sub");
        return fScript.sub;
    }
    // Asked together with SaveCKTemplateAsIs after a sub-job: with 26 and the template kept, the
    // machine goes from state 1 straight to 3 and draws no objects.
    SInt16 PrinterKind() const override { return fScript.kind; }
    bool SaveCKTemplateAsIs() const override { return fScript.keepTemplate; }
    // Reports the scripted problem and image copy on the first call only, while fNext is still 0,
    // so both reach the host before the page is finished or fails.
    SInt16 DrawNextObject() override {
        gCalls.push_back("draw");
        if (!fScript.problem.empty() && fNext == 0)
            gHost->ReportJobProblem(fScript.problem);
        if (!fScript.imageCopy.empty() && fNext == 0) {
            FSSpec copy{};
            const tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
            FSMakeFSSpec(prefs.imagesVRefNum, prefs.imagesDirID, CStr255_AC(fScript.imageCopy), &copy);
            gHost->AddFilesToDelete(copy);
        }
        // Once the script is used up the answer stays 99, so a list without an end mark cannot
        // keep the machine drawing.
        return fNext < fScript.objects.size() ? fScript.objects[fNext++] : SInt16(99);
    }
    SInt16 FinishJob() override {
        gCalls.push_back("finish");
        // The mark is made inside the finishing step, and its success goes into gCalls because the
        // step's own return value is already scripted.
        if (!fScript.handOver.empty())
            gCalls.push_back(gHost->MarkHandOver(fScript.handOver, tHandOverCount{1, 4, 1, 1}) ? "marked"
                                                                                               : "not marked");
        return fScript.finish;
    }
    // Called at the end of failed jobs too, which is why "reset" closes each call list in the
    // table of roads.
    void ResetJob() override { gCalls.push_back("reset"); }

private:
    PageScript fScript;
    // The next answer to give. It starts at 0 in each new view, so it also tells the first draw of
    // a job.
    size_t fNext = 0;
};

std::unique_ptr<TJobPageView> MakeScriptedView(TJobPageHost* host) {
    return std::make_unique<TScriptedPageView>(host);
}

class JobMachineTest : public JobFolderTest {
protected:
    void SetUp() override {
        JobFolderTest::SetUp();
        gScript = PageScript{};
        gCalls.clear();
        // The factory is in place before the machine exists and is taken out only after the
        // machine is gone, so the machine never meets an empty factory.
        InstallJobPageViewFactory(MakeScriptedView);
        fMachine = std::make_unique<TPrintJobTaskManager>();
        // A machine that is not active runs no steps on its thread, as the pause test shows.
        fMachine->SetActive(true);
    }
    void TearDown() override {
        // The machine goes first, because the base class then deletes the queue and resets the
        // settings it works with.
        fMachine.reset();
        InstallJobPageViewFactory(nullptr);
        JobFolderTest::TearDown();
    }

    // Steps until the machine is back in state 0 after taking a job (at most 50); the state after each step.
    std::vector<SInt16> RunOneJob() {
        // The job dropped is listed first (an idle step would do that).
        fMachine->CheckForNewJobs();
        std::vector<SInt16> states;
        for (int i = 0; i < 50; ++i) {
            // The state is noted after the step, so the default job gives 1 (read), 2 (prepared),
            // 2, 2 (two objects), 3 (page ended), 4 (finished), 0 (cleaned up).
            fMachine->DoNextTask();
            states.push_back(fMachine->GetState());
            if (fMachine->GetState() == kTakeNextJob)
                break;
        }
        // A job that fails while being read never leaves state 0 and gives just {0}. An idle step
        // without a job would look the same, so callers also compare the calls or the folders. The
        // limit of 50 keeps a stuck machine from hanging the test.
        return states;
    }

    std::unique_ptr<TPrintJobTaskManager> fMachine;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(JobMachineTest, EachKindOfJobTakesItsRoadThroughTheStates) {
    enum Outcome { kUnknown, kFinished };
    // The same code can lead to different ends. 102 from an object ends the drawing but the page
    // is still put out, while 102 from a sub-job fails the job. 103 from a sub-job skips the
    // output and goes to the clean-up, yet the job counts as finished; 106 from an object fails
    // it.
    const struct {
        const char* name;
        PageScript script;
        std::vector<SInt16> states;
        Outcome outcome;
        std::vector<std::string> calls;
    } cases[] = {
        {"a page of three objects",
         {},
         {1, 2, 2, 2, 3, 4, 0},
         kFinished,
         {"read", "offscreens", "draw", "draw", "draw", "finish", "reset"}},
        {"an object that cannot be drawn finishes the page",
         {.objects = {1, 102}},
         {1, 2, 2, 3, 4, 0},
         kFinished,
         {"read", "offscreens", "draw", "draw", "finish", "reset"}},
        {"ignore overlays: the first picture is the page",
         {.ignoreOverlays = true},
         {1, 3, 4, 0},
         kFinished,
         {"read", "special", "sub as page", "finish", "reset"}},
        {"a sub-job, then the objects",
         {.subJob = true, .objects = {99}},
         {1, 2, 3, 4, 0},
         kFinished,
         {"read", "offscreens", "sub", "draw", "finish", "reset"}},
        {"a print-to-file sub-job kept as the page",
         {.subJob = true, .kind = 26, .keepTemplate = true},
         {1, 3, 4, 0},
         kFinished,
         {"read", "offscreens", "sub", "sub as page", "finish", "reset"}},
        {"processing switched off during the sub-job",
         {.subJob = true, .sub = 103},
         {1, 4, 0},
         kFinished,
         {"read", "offscreens", "sub", "reset"}},
        // A job that fails in each state.
        {"state 0: a bad version", {.read = 100}, {0}, kUnknown, {"read", "reset"}},
        {"state 0: a read error", {.read = 101}, {0}, kUnknown, {"read", "reset"}},
        {"state 1: no page offscreen", {.offscreens = 105}, {1, 0}, kUnknown, {"read", "offscreens", "reset"}},
        {"state 1: a sub-job object failed",
         {.subJob = true, .sub = 102},
         {1, 0},
         kUnknown,
         {"read", "offscreens", "sub", "reset"}},
        {"state 1: the special drawing failed",
         {.ignoreOverlays = true, .special = 105},
         {1, 0},
         kUnknown,
         {"read", "special", "reset"}},
        {"state 2: an unknown drawing error",
         {.objects = {1, 106}},
         {1, 2, 2, 0},
         kUnknown,
         {"read", "offscreens", "draw", "draw", "reset"}},
        {"state 3: the printer file could not be written",
         {.finish = 107},
         {1, 2, 2, 2, 3, 0},
         kUnknown,
         {"read", "offscreens", "draw", "draw", "draw", "finish", "reset"}},
    };
    // With this off the finished jobs would be deleted and there would be no file to look for.
    getMyPrintServerPrefs()->keepFinishedJobs = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gScript = c.script;
        gCalls.clear();
        drop(c.name, 1'600'000'000);
        EXPECT_EQ(RunOneJob(), c.states);
        EXPECT_EQ(gCalls, c.calls);
        const auto place = c.outcome == kUnknown ? folder("unknown") : folder("finished");
        const auto other = c.outcome == kUnknown ? folder("finished") : folder("unknown");
        const auto there = names(place);
        // Looks for the one name instead of comparing the whole folder, because the jobs of
        // earlier cases are still lying there.
        EXPECT_NE(std::find(there.begin(), there.end(), c.name), there.end());
        const auto notThere = names(other);
        EXPECT_EQ(std::find(notThere.begin(), notThere.end(), c.name), notThere.end());
        // Whatever the outcome, the job's file must have left the working folder and neither the
        // machine nor the queue may still name it; otherwise the next case would start with a
        // leftover.
        EXPECT_EQ(names(allFiles()), std::vector<std::string>{});
        EXPECT_FALSE(fMachine->HoldsJobFile());
        EXPECT_EQ(gJobFileList->GetCurrentFileName().ToString(), "");
    }
}

TEST_F(JobMachineTest, FinishedJobsAndTheirImageCopiesAreKeptOrDeletedAsSet) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "deleted");
        getMyPrintServerPrefs()->keepFinishedJobs = keep ? 1 : 0;
        const std::string job = keep ? "kept job" : "deleted job";
        const std::string copy = keep ? "kept copy.jpg" : "deleted copy.jpg";
        // The copy has to exist before the job runs, or the check for its deletion would pass
        // without anything having been deleted.
        drop(copy, 0, folder("images"));
        gScript.imageCopy = copy;
        drop(job, 1'600'000'000);
        RunOneJob();
        EXPECT_EQ(names(folder("finished")).size(), keep ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder("images") / copy), keep);
        // The list is emptied in both rounds: a kept copy is dropped from it as well, so a later
        // job cannot delete it.
        EXPECT_EQ(fMachine->CountFilesToDelete(), 0u);
        // The folder is emptied so that the next round's count starts from zero.
        for (const auto& name : names(folder("finished")))
            std::filesystem::remove(folder("finished") / name);
    }
}

TEST_F(JobMachineTest, AFailedJobLeavesItsImageCopiesForTheNextFinishedJob) {
    getMyPrintServerPrefs()->keepFinishedJobs = 0;
    drop("copy.jpg", 0, folder("images"));
    // The view reports the copy at its first draw and fails only at the finish, so the copy is
    // already on the machine's list when the job goes wrong.
    gScript = {.finish = 107, .imageCopy = "copy.jpg"};
    drop("fails", 1'600'000'000);
    RunOneJob();
    EXPECT_EQ(fMachine->CountFilesToDelete(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder("images") / "copy.jpg"));
    // The second job names no copy of its own, so a deletion after it can come only from the entry
    // carried over.
    gScript = {};
    drop("succeeds", 1'600'000'001);
    RunOneJob();
    EXPECT_FALSE(std::filesystem::exists(folder("images") / "copy.jpg"));
}

// The hand-over mark beside the job lives only while the job is in hand: it says "done" between the output and
// the clean-up, and neither a finished nor a failed job leaves one.
TEST_F(JobMachineTest, AJobsHandOverMarkIsGoneOnceTheJobIsFinishedOrFailed) {
    for (const SInt16 finish : {SInt16(0), SInt16(107)}) {
        SCOPED_TRACE(finish);
        getMyPrintServerPrefs()->keepFinishedJobs = 0;
        gScript = {.finish = finish, .handOver = (fTemp.path() / "Tempfile_0001").string()};
        gCalls.clear();
        drop("marked job", 1'600'000'000);
        // Stepped by hand instead of through RunOneJob, because the mark has to be looked at
        // between two steps.
        fMachine->CheckForNewJobs();
        std::vector<std::string> marksBeforeCleanUp;
        for (int i = 0; i < 50; ++i) {
            fMachine->DoNextTask();
            // This state is entered once, after a successful finish, so one entry is expected.
            // With 107 the machine goes from 3 straight to 0, never comes here, and the list stays
            // empty.
            if (fMachine->GetState() == kLogAndCleanUp)
                marksBeforeCleanUp.push_back(
                    std::filesystem::exists(handover::MarkPathFor(allFiles() / "marked job")) ? "mark" : "none");
            if (fMachine->GetState() == kTakeNextJob)
                break;
        }
        // Proves that there was a mark to remove; without this the empty folder below would say
        // nothing.
        EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "marked"), gCalls.end());
        EXPECT_EQ(marksBeforeCleanUp, finish == 0 ? std::vector<std::string>{"mark"} : std::vector<std::string>{});
        std::vector<std::string> left;
        // Lists each entry itself because names() leaves out files that begin with "._" and would
        // hide a leftover of that kind.
        for (const auto& entry : std::filesystem::directory_iterator(allFiles()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
        for (const auto& name : names(folder("unknown")))
            std::filesystem::remove(folder("unknown") / name);
    }
}

// A problem the page reports while the job goes on reaches the error list's file, named with the job.
TEST_F(JobMachineTest, AProblemOfAJobThatGoesOnIsLoggedWithTheJobsName) {
    // The log folder has to be set before the job runs, since the problem is written while the
    // page is drawn.
    TPrintBGBehavior::SetPrintLogFolder(fTemp.path());
    gScript = {.problem = "image frame 2: the picture \"IMG_0009 copy.JPG\" is missing from the images folder"};
    drop("Smith package", 1'600'000'000);
    RunOneJob();
    std::ifstream in(ErrorLogPath(), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TPrintBGBehavior::SetPrintLogFolder({});
    const std::string line =
        "Job \"Smith package\": image frame 2: the picture \"IMG_0009 copy.JPG\" is missing from the images folder";
    // Exactly one record: the problem is logged once, and a job that goes on adds no error of its
    // own.
    ASSERT_EQ(log.size(), size_t(kErrorLogRecordSize));
    // The line has 101 characters, so byte 0 is 101 and the text follows from byte 1.
    EXPECT_EQ(UInt8(log[0]), line.size());
    EXPECT_EQ(log.substr(1, line.size()), line);
    // Holds under either setting: with finished jobs kept it is 1 + 0, with them deleted 0 + 1.
    EXPECT_EQ(names(folder("finished")).size() + (getMyPrintServerPrefs()->keepFinishedJobs != 0 ? 0u : 1u), 1u)
        << "the job went on";
    EXPECT_TRUE(names(folder("unknown")).empty());
}

TEST_F(JobMachineTest, PausedBetweenObjectsTheThreadRunsNoStepsAndResumesWithTheNextObject) {
    gScript.objects = {1, 1, 1, 99};
    drop("paused job", 1'600'000'000);
    // The thread works on the fixture's machine through a plain pointer. The runner is local to
    // the test, so it ends before TearDown destroys the machine.
    CThreadRunner_AC runner(new TSimpleThread(fMachine.get()));
    runner.Start();
    // Listed, read, prepared, one object drawn.
    for (int i = 0; i < 4; ++i)
        RunCooperativeThreads();
    ASSERT_EQ(fMachine->GetState(), kDrawObjects);
    // Counted after the pause point is reached, so a draw during the five paused rounds would
    // raise the number.
    const size_t drawnBefore = std::count(gCalls.begin(), gCalls.end(), "draw");
    fMachine->SetActive(false);
    for (int i = 0; i < 5; ++i)
        RunCooperativeThreads();
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "draw"), drawnBefore);
    EXPECT_EQ(fMachine->GetState(), kDrawObjects);
    fMachine->SetActive(true);
    // Five steps are left, three draws, the finish and the clean-up, so ten rounds are enough and
    // still end if the machine sticks.
    for (int i = 0; i < 10 && fMachine->GetState() != kTakeNextJob; ++i)
        RunCooperativeThreads();
    // One draw before the pause and three after it: no object was skipped or drawn again.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "draw"), 4);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "finish"), 1);
}

TEST_F(JobMachineTest, AResetWhileAPageIsHalfDrawnDisposesOfTheJobWithoutOutput) {
    getMyPrintServerPrefs()->keepFinishedJobs = 1;
    gScript.objects = {1, 1, 1, 99};
    drop("half drawn", 1'600'000'000);
    fMachine->CheckForNewJobs();
    for (int i = 0; i < 3; ++i)
        fMachine->DoNextTask();
    // Three steps have read the job, prepared the page and drawn the first of its objects, so
    // there is unfinished work to throw away.
    ASSERT_EQ(fMachine->GetState(), kDrawObjects);
    FSSpec aborted{};
    // The special volume number alone marks the job as aborted; the rest of the spec stays empty.
    aborted.vRefNum = kAbortedJobVolume;
    fMachine->SetCurrentJob(aborted);
    // The machine notices the mark at its next step and goes to the clean-up instead of drawing. A
    // second step then brings it back to state 0.
    fMachine->DoNextTask();
    EXPECT_EQ(fMachine->GetState(), kLogAndCleanUp);
    fMachine->DoNextTask();
    EXPECT_EQ(fMachine->GetState(), kTakeNextJob);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "finish"), 0);
    // An aborted job is treated like a finished one, not a failed one, so with keeping on its file
    // lies here and not in the unknown folder.
    EXPECT_EQ(names(folder("finished")), std::vector<std::string>{"half drawn"});
}

TEST_F(JobMachineTest, AJobAbortedByACleanUpThatDeletedItsFileEndsQuietly) {
    getMyPrintServerPrefs()->keepFinishedJobs = 1;
    drop("cleaned away", 1'600'000'000);
    fMachine->CheckForNewJobs();
    fMachine->DoNextTask();
    // One step reads the job and the next prepares the page; no object has been drawn when the
    // clean-up strikes.
    fMachine->DoNextTask();
    ASSERT_EQ(fMachine->GetState(), kDrawObjects);
    // The clean-up empties "All Files", then marks the job aborted.
    std::filesystem::remove(allFiles() / "cleaned away");
    FSSpec aborted{};
    aborted.vRefNum = kAbortedJobVolume;
    fMachine->SetCurrentJob(aborted);
    fMachine->DoNextTask();
    // The first of these two steps sees the abort, and the second does the clean-up with no file
    // left to move.
    fMachine->DoNextTask();
    EXPECT_EQ(fMachine->GetState(), kTakeNextJob);
    EXPECT_FALSE(fMachine->HoldsJobFile());
    // Keeping is on, so the folder is empty because there was nothing to move, not because the job
    // was deleted as finished.
    EXPECT_EQ(names(folder("finished")), std::vector<std::string>{});
    EXPECT_EQ(fAlerts->count(), 0u);
}

TEST_F(JobMachineTest, WithRescanOnAnEmptyQueueListsTheFolderOnEveryIdleStep) {
    for (const bool rescan : {false, true}) {
        SCOPED_TRACE(rescan ? "rescan on" : "rescan off");
        getMyPrintServerPrefs()->rescanJobFolder = rescan ? 1 : 0;
        // Times of the first round end in .5 and those of the second in .25, so they can never be
        // equal and the second round's first look finds a changed folder. A double holds both
        // fractions exactly.
        const double fixed = RecentTime() - (rescan ? 0.25 : 0.0);
        fMachine->CheckForNewJobs(); // makes "All Files"
        // Pinned after "All Files" is made, since making a folder inside changes the time of the
        // one that holds it.
        ASSERT_EQ(files::SetModificationDate(folder("jobs"), fixed), noErr);
        // The first idle step lists the folder in full; within seconds the next ones only look at its time.
        fMachine->DoNextTask();
        drop(rescan ? "seen" : "waiting");
        // The drop has changed the folder's time. Setting it back to the same value leaves a full
        // listing as the only way to notice the job.
        ASSERT_EQ(files::SetModificationDate(folder("jobs"), fixed), noErr);
        fMachine->DoNextTask();
        // The step that lists a job does not take it as well, so with rescan on it is still in the
        // queue here.
        EXPECT_EQ(gJobFileList->GetSize(), rescan ? 1 : 0);
        // Nothing left for the next round.
        ForceJobFolderListing();
        // Lists the job that the round without rescan left waiting, so that it too lies in "All
        // Files" and the loop below removes it.
        FindNewJobFiles(getMyPrintServerPrefs());
        gJobFileList->FreeAll();
        for (const auto& name : names(allFiles()))
            std::filesystem::remove(allFiles() / name);
    }
}

TEST_F(JobMachineTest, AnEmptyQueueListsTheFolderInFullEveryFewSecondsWhateverItsTime) {
    // A job renamed into place in the same instant as a listing leaves the folder's time as the listing saw it.
    ScopedVirtualClock clock(1000);
    getMyPrintServerPrefs()->rescanJobFolder = 0;
    fMachine->CheckForNewJobs(); // makes "All Files"
    const double fixed = RecentTime();
    ASSERT_EQ(files::SetModificationDate(folder("jobs"), fixed), noErr);
    // This full listing, made while the clock stands still, starts the waiting time measured
    // below.
    fMachine->DoNextTask();
    drop("missed");
    ASSERT_EQ(files::SetModificationDate(folder("jobs"), fixed), noErr);
    fMachine->DoNextTask();
    EXPECT_EQ(gJobFileList->GetSize(), 0);
    // There are 60 ticks to a second. Two seconds after the full listing the job is still missed,
    // and after four it is found, so the interval lies between the two.
    clock->advance(2 * 60);
    fMachine->DoNextTask();
    EXPECT_EQ(gJobFileList->GetSize(), 0);
    clock->advance(2 * 60);
    fMachine->DoNextTask();
    EXPECT_EQ(gJobFileList->GetSize(), 1);
}

TEST_F(JobMachineTest, AJobOfTheSameNameArrivingWhileOneIsDrawnIsProcessedOnceAfterIt) {
    getMyPrintServerPrefs()->keepFinishedJobs = 1;
    drop("Job A", 1'600'000'000);
    fMachine->CheckForNewJobs();
    // Two steps read the first job and prepare its page. Its file has left the print-jobs folder
    // by then, so the second one can be dropped under the same name.
    fMachine->DoNextTask();
    fMachine->DoNextTask();
    drop("Job A", 1'600'000'001);
    // Drawing an object looks for new jobs.
    fMachine->DoNextTask();
    EXPECT_EQ(gJobFileList->GetSize(), 1);
    // The first run carries on with the page in hand from its drawing state, and the second takes
    // the job that was waiting.
    RunOneJob();
    RunOneJob();
    const auto finished = names(folder("finished"));
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0], "Job A");
    // The second file could not keep its name beside the first, so it gets a space and an
    // addition. Sorting puts the shorter name in front.
    EXPECT_EQ(finished[1].rfind("Job A ", 0), 0u);
    // Two finishes for two files: neither job was lost or put out twice.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "finish"), 2);
    fMachine->DoNextTask();
    EXPECT_EQ(gJobFileList->GetSize(), 0);
}

TEST_F(JobMachineTest, ErrorCodesAndTheirMessages) {
    // Codes 102 and 106 have no text of their own and give an empty message, although 106 from an
    // object does fail a job.
    const struct {
        SInt16 code;
        const char* message;
    } cases[] = {{100, "Invalid Job Version Number!"},
                 {101, "Read File Error!"},
                 {105, "Out of Memory Error!"},
                 {107, "Could not write printer file!"},
                 {109, "Print to File Set Folder could not be found!"},
                 {102, ""},
                 {106, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(JobErrorMessage(c.code), c.message) << c.code;
}

TEST_F(JobMachineTest, PollTicksStoreNoNegativeValue) {
    // The value is read back unsigned, so an unchecked -5 would appear as a huge tick count; it
    // has to be stored as 0.
    mySetLastPollTicks(-5);
    EXPECT_EQ(myGetLastPollTicks(), 0u);
    mySetLastPollTicks(1234);
    EXPECT_EQ(myGetLastPollTicks(), 1234u);
    EXPECT_EQ(myGetPollTicks(), 10);
    EXPECT_EQ(myYieldToAnyThread(), noErr);
}

} // namespace
