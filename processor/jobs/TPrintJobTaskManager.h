// The job state machine: one job at a time, cut into short steps (take and read the job, prepare the page, draw one
// layout object, finish and hand on the page, log and clean up), one step per turn of the processor's cooperative
// job thread, which gives the main thread its turn after every step. A failing job ends with its message and its
// file in the unknown-jobs folder; the processor never stops for a bad job.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "processor/JobPageView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tPrintServerPrefs;
class TFile;
class TJobFile;
class TPrintBGBehavior;

// The states of a job.
enum : SInt16 {
    kTakeNextJob = 0,
    kPreparePage = 1,
    kDrawObjects = 2,
    kFinishPage = 3,
    kLogAndCleanUp = 4,
};

// The results of the job steps.
enum : SInt16 {
    kJobStepGoOn = 0,
    kJobObjectDrawn = 1,
    kJobPageComplete = 99,
    kJobVersionError = 100,
    kJobReadError = 101,
    kJobObjectFailed = 102,
    kJobProcessingOff = 103,
    kJobOutOfMemory = 105,
    kJobPrinterFileError = 107,
    kJobSetFolderMissing = 109,
};

// The volume reference that marks the job in hand as aborted.
constexpr SInt16 kAbortedJobVolume = 999;

// The message a job's error code shows; empty for a code without one.
std::string JobErrorMessage(SInt16 code);

// The page view maker the program's start-up installs (slot "JobPageViewFactory.make").
void InstallJobPageViewFactory(JobPageViewFactory factory);
bool IsJobPageViewFactoryInstalled();

class TPrintJobTaskManager : public TJobPageHost {
public:
    // The controller gets the status texts, the job list and the print log; without one they go nowhere.
    explicit TPrintJobTaskManager(TPrintBGBehavior* controller = nullptr);
    ~TPrintJobTaskManager() override;
    TPrintJobTaskManager(const TPrintJobTaskManager&) = delete;
    TPrintJobTaskManager& operator=(const TPrintJobTaskManager&) = delete;

    // Steps
    // One step, on the job thread.
    void DoNextTask();
    // Off: the thread runs no steps; the machine keeps its state and goes on from it when switched on again.
    void SetActive(bool active);
    bool IsActive() const { return fActive; }
    bool IsBusyWithTask() const { return fBusy; }
    SInt16 GetState() const { return fState; }
    bool HoldsJobFile() const { return fJobFile != nullptr; }
    // Makes the job's page view (unless the volume is the aborted mark) and stores the job's reference.
    void SetCurrentJob(const FSSpec& job);
    const FSSpec& GetCurrentJob() const { return fCurrentJob; }

    // The job's files
    // Closes every file used for the job and, unless finished jobs are kept, deletes it; empties the list.
    void DeleteFilesUsed4Printing();
    size_t CountFilesToDelete() const { return fFilesToDelete.size(); }
    // The message, the job's view gone, its file into the unknown-jobs folder, state 0. 0 does nothing.
    void DoError(SInt16 code);

    // What the job's page view asks of the processor
    void AddFilesToDelete(const FSSpec& file) override;
    void SetStatus(const std::string& text) override;
    void SetJobFileName(const std::string& name) override;
    void SetPrinterAndTemplate(SInt16 printerKind, const std::string& templateName,
                               const std::string& packageName) override;
    void SetImage(GWorldPtr page, const std::string& name) override;
    void PollEvent() override;
    void PollEventOnTicks() override;
    bool IsProcessingActive() const override;
    void SetJobInfo(const tJobInfo& info) override;
    void ReportJobProblem(const std::string& text) override;
    bool MarkHandOver(const std::filesystem::path& pendingFile, const tHandOverCount& count) override;
    void MarkOutputMade(const tHandOverCount& count) override;

    // Moves new jobs of the print-jobs folder into the queue and refreshes the controller's list when it grew.
    void CheckForNewJobs();

private:
    void TakeNextJob();
    void PreparePage();
    void DrawObjects();
    void FinishPage();
    void LogAndCleanUp();
    bool IsAborted() const { return fCurrentJob.vRefNum == kAbortedJobVolume; }
    void DropView();
    void ReleaseJobFile();
    // The path of the job file in hand; empty without one.
    std::filesystem::path JobFilePath() const;

    TPrintBGBehavior* fController;
    SInt16 fState = kTakeNextJob;
    FSSpec fCurrentJob{};
    bool fActive = false;
    std::unique_ptr<TJobPageView> fPrintView;
    TJobFile* fJobFile = nullptr;
    std::vector<std::unique_ptr<TFile>> fFilesToDelete;
    bool fBusy = false;
    UInt32 fStartTicks = 0;
    UInt32 fLastForcedListing = 0;
};

extern TPrintJobTaskManager* gPrintJobTaskManager;

// Before the first listing: the jobs of "All Files" whose output a run that ended had handed on are finished as a
// finished job is (kept in the finished-jobs folder or deleted) without being drawn again, and the prints of a page
// that run named but did not count yet are counted through `count`; the jobs whose page never reached the print
// center stay to be drawn again. Every hand-over mark is gone afterwards. The number finished.
int FinishJobsHandedOverBefore(const tPrintServerPrefs* prefs, const std::function<void(const tHandOverCount&)>& count);

// The job thread: a step whenever the machine is active, then the turn goes back to the main thread. While there is
// nothing to do it rests a moment before it yields, so an idle processor does not spin.
class TSimpleThread : public CCooperativeThread_AC {
public:
    explicit TSimpleThread(TPrintJobTaskManager* manager) : fManager(manager) {}
    long Run() override;

private:
    TPrintJobTaskManager* fManager;
};

// Redraws during long drawing: the windows that need it, while background printing is on; the second only when
// more than gPollTicks ticks passed since the last redraw.
void myPollEvent();
void myPollEventOnTicks();
extern SInt16 gPollTicks;
extern UInt32 gLastTicks;
SInt16 myGetPollTicks();
UInt32 myGetLastPollTicks();
void mySetLastPollTicks(long ticks);
OSErr myYieldToAnyThread();
// Asks the application to draw every window that needs it.
void myApplicationPollEvent();
