/*
 * Carries one print job at a time through five steps: take it from the queue, prepare the page,
 * draw its objects, finish the output, then log and clean up. The job thread calls DoNextTask
 * repeatedly, each call runs one step, and fState holds the step that comes next. Failures leave
 * this path through DoError, which moves the job file to the unknown-jobs folder, while aborted
 * jobs go straight to the clean-up. Marks beside the job file record how far the output got, and
 * FinishJobsHandedOverBefore uses them to complete jobs that an ended run had already handed on.
 */
#include "processor/jobs/TPrintJobTaskManager.h"

#include "foundation/DebugLog.h"
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/PrinterKindTable.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/DateTime.h"
#include "platform/macapp/TApplication.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/jobs/HandOverMarks.h"
#include "processor/jobs/StatusWindow.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TSortedFileList.h"

#include <chrono>
#include <cstdio>
#include <thread>

TPrintJobTaskManager* gPrintJobTaskManager = nullptr;
// Two polls by myPollEventOnTicks lie more than this many ticks apart; 10 ticks are a sixth of a
// second.
SInt16 gPollTicks = 10;
UInt32 gLastTicks = 0;

namespace {

// The slot through which the page view is made, so the machine depends only on the TJobPageView
// interface. It can be empty, and SetCurrentJob tests it before the call.
struct JobPageViewMaker {
    std::function<std::unique_ptr<TJobPageView>(TJobPageHost*)> make;
};
JobPageViewMaker gViewMaker;
// The variable exists for its initializer, which registers the slot at program start. It must
// follow gViewMaker, because objects of one source file are initialized in the order of their
// definitions.
[[maybe_unused]] const bool gViewMakerRegistered =
    RegisterHookTable("JobPageViewFactory", gViewMaker, HookMemberOf("make", &JobPageViewMaker::make));

// While the queue stays empty the print-jobs folder is listed in full at least this often, whatever its date says.
constexpr UInt32 kForcedListingTicks = 3 * 60;
// How long the job thread rests before it yields when it has nothing to do.
constexpr auto kIdleRest = std::chrono::milliseconds(20);

// Moves the job file into the folder in one rename (its sidecar with it), under a free name when its own is taken
// there, so that the job is in one folder, never in both; only a move to another volume copies. A job file that is
// gone (a clean-up emptied its folder) stays gone.
OSErr moveJobFile(TFile* file, SInt16 vRefNum, SInt32 dirID) {
    FSSpec job{};
    file->GetFileSpec(job);
    if (!IsExistingFile(job))
        return fnfErr;
    if (vRefNum != job.vRefNum)
        return myTFileMoveFile(file, vRefNum, dirID);
    FSSpec there{};
    // noErr means that the target folder already has an item of this name, so the job is renamed
    // in its old folder before it moves.
    if (FSMakeFSSpec(vRefNum, dirID, job.name, &there) == noErr) {
        // The tick count tells the names apart: "Job A" at tick 5000 becomes "Job A 5000". The old
        // name is cut to 22 characters to leave room for it.
        const CStr255_AC name(CStr255_AC(ConstStr255Param(job.name)).ToString().substr(0, 22) + " " +
                              std::to_string(TickCount()));
        FSSpec renamed{};
        // Here fnfErr is the wanted answer: the new name is valid and free. If it is taken, or the
        // rename fails, the move below goes ahead under the old name and its error is returned.
        if (FSMakeFSSpec(job.vRefNum, job.parID, name, &renamed) == fnfErr && files::ReplaceFile(job, renamed) == noErr)
            job = renamed;
    }
    CMovePBRec move{};
    move.ioNamePtr = job.name;
    move.ioVRefNum = job.vRefNum;
    move.ioDirID = job.parID;
    move.ioNewDirID = dirID;
    return PBCatMoveSync(&move);
}

// A finished job's file: into the finished-jobs folder when finished jobs are kept, else deleted.
void disposeOfFinishedJob(TFile* file, const tPrintServerPrefs* prefs) {
    // The clean-up step and FinishJobsHandedOverBefore both come here, so a job completed at
    // start-up follows the same setting.
    if (prefs->keepFinishedJobs != 0) {
        moveJobFile(file, prefs->finishedJobsVRefNum, prefs->finishedJobsDirID);
    } else {
        FSSpec job{};
        file->GetFileSpec(job);
        FSpDelete(&job);
    }
}

} // namespace

// An empty text means that the code is unknown; DoError then reports the number instead.
std::string JobErrorMessage(SInt16 code) {
    switch (code) {
    case kJobVersionError:
        return "Invalid Job Version Number!";
    case kJobReadError:
        return "Read File Error!";
    case kJobOutOfMemory:
        return "Out of Memory Error!";
    case kJobPrinterFileError:
        return "Could not write printer file!";
    case kJobSetFolderMissing:
        return "Print to File Set Folder could not be found!";
    default:
        return "";
    }
}

// A null factory empties the slot again.
void InstallJobPageViewFactory(JobPageViewFactory factory) {
    gViewMaker.make = factory != nullptr ? std::function<std::unique_ptr<TJobPageView>(TJobPageHost*)>(factory)
                                         : std::function<std::unique_ptr<TJobPageView>(TJobPageHost*)>();
}

bool IsJobPageViewFactoryInstalled() {
    return bool(gViewMaker.make);
}

// The machine

TPrintJobTaskManager::TPrintJobTaskManager(TPrintBGBehavior* controller) : fController(controller) {}

// The view was made with this object as its host, so it is reset while the job file is still held.
TPrintJobTaskManager::~TPrintJobTaskManager() {
    DropView();
    ReleaseJobFile();
    if (gPrintJobTaskManager == this)
        gPrintJobTaskManager = nullptr;
}

// A running step is not cut short, since the thread reads the flag between steps. When nothing is
// in hand the buttons are enabled here; during a step DoNextTask does it afterwards.
void TPrintJobTaskManager::SetActive(bool active) {
    fActive = active;
    if (!active && fState == kTakeNextJob && !fBusy && fController != nullptr)
        fController->EnableButtonsWhenDone();
}

void TPrintJobTaskManager::SetCurrentJob(const FSSpec& job) {
    if (job.vRefNum != kAbortedJobVolume) {
        // The old view is destroyed before the new one is made, so the two never exist together.
        fPrintView.reset();
        // With an empty slot the view stays null, and TakeNextJob then fails the job with a read
        // error.
        if (gViewMaker.make)
            fPrintView = gViewMaker.make(this);
        else
            ReportEmptyHookSlot("JobPageViewFactory.make");
    }
    fCurrentJob = job;
}

// Runs the one step that fState names; the step itself chooses the next state. fBusy covers the
// whole call, including the button update, so a pause arriving meanwhile leaves the buttons to
// this method.
void TPrintJobTaskManager::DoNextTask() {
    fBusy = true;
    switch (fState) {
    case kTakeNextJob:
        TakeNextJob();
        break;
    case kPreparePage:
        PreparePage();
        break;
    case kDrawObjects:
        DrawObjects();
        break;
    case kFinishPage:
        FinishPage();
        break;
    case kLogAndCleanUp:
        LogAndCleanUp();
        break;
    default:
        break;
    }
    if (!fActive && fController != nullptr)
        fController->EnableButtonsWhenDone();
    fBusy = false;
}

void TPrintJobTaskManager::TakeNextJob() {
    tPrintServerPrefs* prefs = getMyPrintServerPrefs();
    // The machine owns the returned file object until ReleaseJobFile. With null the state does not
    // change, so the next call looks again.
    fJobFile = GetNextNewJobFile(prefs);
    if (fJobFile == nullptr) {
        // A listing at the same instant as the station's rename can miss a job without the folder's time changing
        // again: an empty queue lists the folder in full every few seconds whatever the setting.
        if (prefs->rescanJobFolder != 0 || TickCount() - fLastForcedListing > kForcedListingTicks) {
            ForceJobFolderListing();
            fLastForcedListing = TickCount();
        }
        // A job found here only joins the queue; the next call takes it.
        CheckForNewJobs();
        return;
    }
    FSSpec job{};
    fJobFile->GetFileSpec(job);
    // Must come before the objects are read, because it makes the view that reads them.
    SetCurrentJob(job);
    SetJobFileName(fsSpecToRealName(job).ToString());
    SetStatus("Reading Job File");
    const SInt16 result = fPrintView != nullptr ? fPrintView->ReadObjects(job) : SInt16(kJobReadError);
    if (result != kJobStepGoOn)
        DoError(result);
    else
        fState = kPreparePage;
}

void TPrintJobTaskManager::PreparePage() {
    if (IsAborted() || fPrintView == nullptr) {
        fState = kLogAndCleanUp;
        return;
    }
    // The time given to the print log counts from here and leaves out the reading of the job file.
    fStartTicks = TickCount();
    if (fPrintView->IgnoreOverlays()) {
        // Only the first picture is drawn, and that drawing is the page.
        const SInt16 result = fPrintView->DrawSpecialJob();
        // This drawing may report going on, an object drawn or the page complete; all three count
        // as success.
        if (result != kJobStepGoOn && result != kJobObjectDrawn && result != kJobPageComplete) {
            DoError(result);
            return;
        }
        fPrintView->ProcessSubAsOutput();
        fState = kFinishPage;
        return;
    }
    if (const SInt16 result = fPrintView->CreateOffscreens(); result != kJobStepGoOn) {
        DoError(result);
        return;
    }
    // Without a sub-job the offscreens are ready and object drawing can begin.
    if (!fPrintView->HasSubJob()) {
        fState = kDrawObjects;
        return;
    }
    const SInt16 result = fPrintView->DrawSubJob();
    // Processing switched off during the drawing is no job error: the job goes to the clean-up,
    // not to the unknown-jobs folder.
    if (result == kJobProcessingOff) {
        fState = kLogAndCleanUp;
        return;
    }
    if (result != kJobStepGoOn) {
        DoError(result);
        return;
    }
    fState = kDrawObjects;
    // When a print-to-file job saves its template as it is, the sub-job's drawing already is the
    // page, so the object step is skipped.
    if (IsPrintToFileKind(fPrintView->PrinterKind()) && fPrintView->SaveCKTemplateAsIs()) {
        fPrintView->ProcessSubAsOutput();
        fState = kFinishPage;
    }
}

void TPrintJobTaskManager::DrawObjects() {
    if (IsAborted() || fPrintView == nullptr) {
        fState = kLogAndCleanUp;
        return;
    }
    // One object per call, with the state unchanged while more remain, so the thread can yield
    // between objects and a pause or abort takes effect there.
    const SInt16 result = fPrintView->DrawNextObject();
    if (result == kJobPageComplete || result == kJobObjectFailed) {
        // A single object that cannot be drawn does not fail the job: the page has what was drawn.
        fState = kFinishPage;
    } else if (result == kJobStepGoOn || result == kJobObjectDrawn) {
        CheckForNewJobs();
    } else {
        DoError(result);
    }
}

void TPrintJobTaskManager::FinishPage() {
    if (IsAborted() || fPrintView == nullptr) {
        fState = kLogAndCleanUp;
        return;
    }
    // The hand-over mark is set only after this succeeds; a failure goes to DoError, which clears
    // the mark.
    if (const SInt16 result = fPrintView->FinishJob(); result != kJobStepGoOn) {
        DoError(result);
        return;
    }
    // From here on the job is done whatever happens to the processor: a run that ends before the clean-up below
    // finishes it at its start instead of making the output again.
    if (const std::filesystem::path job = JobFilePath(); !job.empty())
        handover::MarkHanded(job);
    fState = kLogAndCleanUp;
}

// Finished and aborted jobs both end here, after which the machine is free for the next one.
void TPrintJobTaskManager::LogAndCleanUp() {
    if (fController != nullptr)
        fController->PrintLog(TickCount() - fStartTicks);
    DropView();
    if (fJobFile != nullptr) {
        // The path is taken before the file is moved or deleted, because the mark is found by the
        // job's original place.
        const std::filesystem::path job = JobFilePath();
        fJobFile->CloseFile();
        disposeOfFinishedJob(fJobFile, getMyPrintServerPrefs());
        // Cleared only after the file was dealt with. If the run ends in between, the mark is
        // still there for the next start.
        if (!job.empty())
            handover::ClearMark(job);
        ReleaseJobFile();
    }
    DeleteFilesUsed4Printing();
    if (gJobFileList != nullptr)
        gJobFileList->ClearCurrentFile();
    fState = kTakeNextJob;
}

void TPrintJobTaskManager::DoError(SInt16 code) {
    if (code == kJobStepGoOn)
        return;
    // The processor never waits for an answer: the message goes to the status line and the log.
    const std::string message = JobErrorMessage(code);
    char line[96];
    if (message.empty()) {
        // The cast to 16 bits keeps a negative code short: -1 is shown as 0xffff and not as eight
        // digits.
        std::snprintf(line, sizeof line, "DoError trapped Unknown Error Code = [0x%02x]", unsigned(UInt16(code)));
        writeToDebugLogFile(line);
        std::fprintf(stderr, "Nelv-Processor: %s\n", line);
    } else {
        SetStatus(message);
        writeToDebugLogFile(message.c_str());
        std::fprintf(stderr, "Nelv-Processor: %s\n", message.c_str());
    }
    // The view is dropped while the job file is still open and held.
    DropView();
    if (gJobFileList != nullptr)
        gJobFileList->ClearCurrentFile();
    SetStatus("Moving Bad Job to Unknown folder automatically...");
    if (fJobFile != nullptr) {
        // A failed job was not handed on: nothing of a mark may make a next run take it for done.
        if (const std::filesystem::path job = JobFilePath(); !job.empty())
            handover::ClearMark(job);
        // The file is closed before it is moved to the other folder.
        fJobFile->CloseFile();
        const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
        moveJobFile(fJobFile, prefs->unknownJobsVRefNum, prefs->unknownJobsDirID);
        ReleaseJobFile();
    }
    // The files-to-delete list stays: its files are handled at the end of the next job that completes.
    fState = kTakeNextJob;
}

// The view is told to reset its job before it is destroyed. Without a view nothing happens, so a
// repeated call does no harm.
void TPrintJobTaskManager::DropView() {
    if (fPrintView != nullptr) {
        fPrintView->ResetJob();
        fPrintView.reset();
    }
}

// An empty path means that no job is in hand or that its spec leads to no path; callers then leave
// the marks alone.
std::filesystem::path TPrintJobTaskManager::JobFilePath() const {
    if (fJobFile == nullptr)
        return {};
    FSSpec job{};
    fJobFile->GetFileSpec(job);
    return files::SpecPath(job).value_or(std::filesystem::path());
}

void TPrintJobTaskManager::ReleaseJobFile() {
    delete fJobFile;
    // Nulling the pointer makes a second release harmless and tells the other methods that no job
    // is in hand.
    fJobFile = nullptr;
}

void TPrintJobTaskManager::AddFilesToDelete(const FSSpec& file) {
    fFilesToDelete.push_back(std::make_unique<TFile>(file));
}

// The listed files are closed in either case but deleted only when finished jobs are not kept. The
// list is emptied both times, so no file is handled twice.
void TPrintJobTaskManager::DeleteFilesUsed4Printing() {
    const bool keep = getMyPrintServerPrefs()->keepFinishedJobs != 0;
    for (const auto& file : fFilesToDelete) {
        file->CloseFile();
        if (!keep)
            file->DeleteFile();
    }
    fFilesToDelete.clear();
}

void TPrintJobTaskManager::CheckForNewJobs() {
    // The queue's length before and after decides whether the window is updated.
    const long before = gJobFileList != nullptr ? gJobFileList->GetSize() : 0;
    FindNewJobFiles(getMyPrintServerPrefs());
    if (fController != nullptr && gJobFileList != nullptr && gJobFileList->GetSize() != before)
        fController->UpdateJobsList();
}

// The page view's host

void TPrintJobTaskManager::SetStatus(const std::string& text) {
    // Without a controller the display calls of the page view have no effect, and the job runs on.
    if (fController != nullptr)
        fController->SetStatus(text);
}

void TPrintJobTaskManager::SetJobFileName(const std::string& name) {
    if (fController != nullptr)
        fController->SetJobFileName(name);
}

void TPrintJobTaskManager::SetPrinterAndTemplate(SInt16 printerKind, const std::string& templateName,
                                                 const std::string& packageName) {
    if (fController != nullptr)
        fController->SetPrinterAndTemplate(printerKind, templateName, packageName);
}

void TPrintJobTaskManager::SetImage(GWorldPtr page, const std::string& name) {
    if (fController != nullptr)
        fController->SetImage(page, name);
}

void TPrintJobTaskManager::PollEvent() {
    myPollEvent();
}

void TPrintJobTaskManager::PollEventOnTicks() {
    myPollEventOnTicks();
}

void TPrintJobTaskManager::SetJobInfo(const tJobInfo& info) {
    if (fController != nullptr)
        fController->SetJobInfo(info);
}

// Reports without changing the state, so the job continues. With no job in hand the name comes
// from an empty spec.
void TPrintJobTaskManager::ReportJobProblem(const std::string& text) {
    FSSpec job{};
    if (fJobFile != nullptr)
        fJobFile->GetFileSpec(job);
    const std::string line = "Job \"" + fsSpecToRealName(job).ToString() + "\": " + text;
    writeToDebugLogFile(line.c_str());
    std::fprintf(stderr, "Nelv-Processor: %s\n", line.c_str());
    // This log cuts a record at 255 characters; the job's name stands first, so a long text loses
    // its end and not the name.
    AppendToErrorLog(line);
}

bool TPrintJobTaskManager::MarkHandOver(const std::filesystem::path& pendingFile, const tHandOverCount& count) {
    const std::filesystem::path job = JobFilePath();
    // Without a job path there is nothing to mark, and that counts as success.
    return job.empty() || handover::MarkPending(job, pendingFile, count);
}

void TPrintJobTaskManager::MarkOutputMade(const tHandOverCount& count) {
    if (const std::filesystem::path job = JobFilePath(); !job.empty())
        handover::MarkMade(job, count);
}

bool TPrintJobTaskManager::IsProcessingActive() const {
    // The controller's switch decides and turns off before fActive does; the machine's own flag
    // counts only without a controller.
    return fController != nullptr ? fController->IsBackgroundPrintingEnabled() : fActive;
}

// What a run that ended left

int FinishJobsHandedOverBefore(const tPrintServerPrefs* prefs,
                               const std::function<void(const tHandOverCount&)>& count) {
    if (prefs == nullptr)
        return 0;
    const auto jobs = files::FolderPath(prefs->printJobsVRefNum, prefs->printJobsDirID);
    if (!jobs)
        return 0;
    const std::filesystem::path allFiles = *jobs / files::MacNameToDiskName(kJobFolderName);
    // The marks are collected first because the second loop moves and deletes files in this same
    // folder.
    std::vector<std::filesystem::path> marks;
    // With an error code, a folder that cannot be opened yields no entries instead of an
    // exception, and the function returns 0.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(allFiles, ec)) {
        const std::string name = entry.path().filename().string();
        if (handover::IsMarkName(name))
            marks.push_back(entry.path());
        else if (handover::IsUnfinishedMarkName(name))
            std::filesystem::remove(entry.path(), ec);
    }
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (marks.empty() || !files::FolderID(allFiles, &vRefNum, &dirID))
        return 0;
    int finished = 0;
    for (const std::filesystem::path& mark : marks) {
        const std::filesystem::path job = handover::JobFileOfMark(mark);
        const std::string name = files::DiskNameToMacName(job.filename().string());
        FSSpec spec{};
        const handover::Resolution resolved = handover::ResolveMark(job);
        // Counts still owed are reported whatever the outcome, provided the caller gave a function
        // for them.
        if (resolved.uncounted && count)
            count(*resolved.uncounted);
        // Only a job that was handed on and whose file still exists is disposed of here. In the
        // other cases the job file is not touched and just the mark goes.
        if (resolved.outcome == handover::Outcome::kHanded &&
            FSMakeFSSpec(vRefNum, dirID, CStr255_AC(name), &spec) == noErr && IsExistingFile(spec)) {
            TFile file(spec);
            disposeOfFinishedJob(&file, prefs);
            writeToDebugLogFile(("Finished a job handed on before the processor ended: " + name).c_str());
            // Counts disposed files, not marks: with three marks, of which two were handed on and
            // still have their files, the result is 2.
            ++finished;
        }
        // Comes last for each mark, so a run that ends during the disposal finds the mark again at
        // the next start.
        handover::ClearMark(job);
    }
    return finished;
}

// The thread

long TSimpleThread::Run() {
    // The shutdown request is looked at between steps, so a step that has begun runs to its end.
    while (!ShutdownRequested()) {
        const bool active = fManager->IsActive();
        if (active)
            fManager->DoNextTask();
        // The thread rests when it is paused, or when no job is in hand and the queue is empty.
        // With work waiting it goes straight on to the next step.
        if (!active || (fManager->GetState() == kTakeNextJob && !fManager->HoldsJobFile() &&
                        (gJobFileList == nullptr || gJobFileList->IsEmpty())))
            std::this_thread::sleep_for(kIdleRest);
        // Reached in every round, busy or not, so the other cooperative threads get their turn.
        YieldToAnyThread();
    }
    return 0;
}

// Polls

void myApplicationPollEvent() {
    if (gApplication != nullptr)
        gApplication->UpdateAllWindows();
}

// Windows are updated during a job only if the background printing setting is on.
void myPollEvent() {
    if (getMyPrintServerPrefs()->backgroundPrinting != 0)
        myApplicationPollEvent();
}

void myPollEventOnTicks() {
    const UInt32 now = TickCount();
    // With a last poll at tick 100, tick 110 does nothing and tick 111 polls. The unsigned
    // difference also holds when the counter wraps: from 4294967290 to 5 it is 11.
    if (now - gLastTicks > UInt32(gPollTicks)) {
        myPollEvent();
        // Moves on even when the setting suppressed the redraw, so the setting is asked once per
        // interval.
        gLastTicks = now;
    }
}

SInt16 myGetPollTicks() {
    return gPollTicks;
}

UInt32 myGetLastPollTicks() {
    return gLastTicks;
}

// Zero and negative values become 0, because a negative number would turn into a huge unsigned
// tick.
void mySetLastPollTicks(long ticks) {
    gLastTicks = ticks > 0 ? UInt32(ticks) : 0;
}

OSErr myYieldToAnyThread() {
    return noErr;
}
