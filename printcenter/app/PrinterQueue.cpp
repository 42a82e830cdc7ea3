// The queue and its printing thread. Locks: the queue's threadLock guards its job list, status and log and is held
// only inside the short operations on them; the driver's operation lock is held around every driver call (the
// readiness question of dispatch on the main thread takes it only when it is free). The driver's messages come
// back through SetStatusMessage and SetErrorMessage and take threadLock inside, so the order is always driver lock,
// then threadLock, never the other way.
#include "printcenter/app/PrinterQueue.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"

#include <chrono>
#include <cstring>

namespace {

constexpr const char* kCheckingReady = "Checking If Printer Ready\xC9";
constexpr const char* kInitializing = "Initializing Printer\xC9";
constexpr const char* kSending = "Sending Image to Printer\xC9";
constexpr const char* kBadImageBuffer = "BAD IMAGE BUFFER\xC9";
constexpr const char* kWaitingForPrinter = "Waiting for the Printer\xC9";
// A readiness answer from the printing thread older than this is asked again rather than taken: the printer may
// have changed since.
constexpr std::chrono::seconds kReadinessAnswerLife{5};

// Clears the driver's job header however the call that set it ends.
class PrintInfoScope {
public:
    // Create it only with the driver's operation lock held, and declare it after the lock guard:
    // destructors run in reverse order, so the pointer is cleared before another thread can enter
    // the driver. The end sets null rather than the earlier value, so these scopes must not be
    // nested on one driver.
    PrintInfoScope(AbstractPrinter& printer, tPrintInfoStruct* header) : fPrinter(printer) {
        fPrinter.fPrintInfo = header;
    }
    ~PrintInfoScope() { fPrinter.fPrintInfo = nullptr; }
    PrintInfoScope(const PrintInfoScope&) = delete;
    PrintInfoScope& operator=(const PrintInfoScope&) = delete;

private:
    AbstractPrinter& fPrinter;
};

} // namespace

// The header is a byte copy made when the question is put, and it doubles as the key that ties an
// answer to its job. The other fields count only once answered is true.
struct PrinterQueue::ReadinessQuestion {
    tPrintInfoStruct header;
    bool answered = false;
    bool ready = false;
    std::string statusText; // the driver's reason when not ready
    std::chrono::steady_clock::time_point answeredAt;
};

// The first branch also protects the erase below: once the text is shorter than the limit, the
// number of characters to drop is less than the log holds. With a limit of 10, a log of 8 and a
// text of 5, 3 characters go, 5 stay and the result is exactly 10.
void AppendToCappedLog(std::string& log, const std::string& text, std::size_t limit) {
    if (text.size() >= limit) {
        log.assign(text, text.size() - limit, limit);
        return;
    }
    if (log.size() + text.size() > limit)
        log.erase(0, log.size() + text.size() - limit);
    log += text;
}

// The constructor is private, so make_shared cannot reach it. A queue must be born in a shared_ptr
// because startPrinterThread calls shared_from_this.
std::shared_ptr<PrinterQueue> PrinterQueue::queueWithPrinter(std::unique_ptr<AbstractPrinter> printer) {
    return std::shared_ptr<PrinterQueue>(new PrinterQueue(std::move(printer)));
}

// A null driver is accepted: printerID stays 0, and the methods that use the driver test for it
// first.
PrinterQueue::PrinterQueue(std::unique_ptr<AbstractPrinter> printer) : myPrinter(std::move(printer)) {
    if (myPrinter) {
        {
            std::lock_guard driver(myPrinter->GetOperationLock());
            printerID = myPrinter->MatchPrinterDevice();
        }
        // The driver receives plain pointers into this queue, the owner and the stop flag. The
        // queue owns the driver, so replacing either pointer is a matter for this class, as
        // lendDriverStopRequest does.
        myPrinter->SetOwner(this);
        myPrinter->SetStopRequest(&driverStop);
    }
}

// Defined here and not in the header because destroying the members needs the full types of the
// driver, the job and ReadinessQuestion, which the header only declares.
PrinterQueue::~PrinterQueue() = default;

std::string PrinterQueue::getPrinterName() {
    return myPrinter ? myPrinter->fPrinterName : std::string();
}

std::string PrinterQueue::getPrinterDisplayName() {
    return myPrinter ? myPrinter->fDisplayName : std::string();
}

std::string PrinterQueue::getPrinterInfo() {
    if (!myPrinter)
        return {};
    // This waits for whoever is using the driver. printJob holds the same lock for a whole job, so
    // a call made during printing returns only after the job has been sent. The firmware and
    // utility calls below wait in the same way.
    std::lock_guard driver(myPrinter->GetOperationLock());
    return myPrinter->GetPrinterInfo();
}

bool PrinterQueue::needsFirmwareUpdate() {
    return myPrinter && myPrinter->GetSupportsFirmwareOption();
}

void PrinterQueue::updateFirmware() {
    if (!myPrinter)
        return;
    std::lock_guard driver(myPrinter->GetOperationLock());
    myPrinter->UploadFirmware();
}

void PrinterQueue::doUtility() {
    if (!myPrinter)
        return;
    std::lock_guard driver(myPrinter->GetOperationLock());
    myPrinter->DoUtility();
}

// The stop flags of the previous run are cleared together, before the new thread exists. Otherwise
// the thread would find threadHalting still raised and leave its loop without looking at a job.
void PrinterQueue::startPrinterThread() {
    {
        std::lock_guard lock(fStopLock);
        threadHalting = false;
        fAborted = false;
        fFinishingJob = false;
        driverStop = false;
    }
    // Marked running before the thread starts, so that a stop and a look at the flag right after this call see a
    // thread that is about to run.
    threadRunning = true;
    // The thread's closure holds this reference, so the queue cannot be destroyed while
    // printingThread is still running on it.
    std::shared_ptr<PrinterQueue> self = shared_from_this();
    cocoa::DetachNewThread([self] { self->printingThread(); });
}

void PrinterQueue::stopPrinterThread() {
    // threadHalting and driverStop change under one lock, so setFinishingJob, which works out
    // driverStop from the other flags, cannot run between the two and overwrite a stop with an
    // outdated value.
    std::lock_guard lock(fStopLock);
    threadHalting = true;
    // The driver's waits end at once, except those of the job being initialised or sent: it is finished first.
    if (!fFinishingJob)
        driverStop = true;
}

void PrinterQueue::abortPrinterThread() {
    std::lock_guard lock(fStopLock);
    threadHalting = true;
    fAborted = true;
    driverStop = true;
}

void PrinterQueue::setFinishingJob(bool finishing) {
    std::lock_guard lock(fStopLock);
    fFinishingJob = finishing;
    // A stop during sending sets threadHalting but leaves driverStop false; when the step ends
    // this gives false || (true && true), so the postponed stop takes effect here. A stop that
    // arrives just before the step begins is lowered again for its duration, and the job is still
    // finished. After an abort the result is true in both cases.
    driverStop = fAborted || (!finishing && threadHalting);
}

// The caller keeps the lent flag alive until it has called this again with null, since the driver
// is given its address.
void PrinterQueue::lendDriverStopRequest(const std::atomic<bool>* request) {
    if (myPrinter)
        myPrinter->SetStopRequest(request != nullptr ? request : &driverStop);
}

void PrinterQueue::queueJob(std::unique_ptr<PrintJob> job) {
    std::lock_guard lock(threadLock);
    printJobs.push_back(std::move(job));
}

// The pointer stays good after the lock is released: the deque holds owning pointers, so appending
// does not move the job itself, and only jobDone takes a job out.
PrintJob* PrinterQueue::getNextJob() {
    std::lock_guard lock(threadLock);
    return printJobs.empty() ? nullptr : printJobs.front().get();
}

std::unique_ptr<PrintJob> PrinterQueue::jobDone(PrintJob* job) {
    std::lock_guard lock(threadLock);
    if (printJobs.empty() || printJobs.front().get() != job)
        return nullptr;
    std::unique_ptr<PrintJob> done = std::move(printJobs.front());
    printJobs.pop_front();
    return done;
}

// True for a job that is waiting as well as for one in progress. The front job is also kept
// through the wait after printing, so dispatch is refused until that wait has ended.
bool PrinterQueue::hasJobsRunning() {
    std::lock_guard lock(threadLock);
    return !printJobs.empty();
}

std::optional<std::string> PrinterQueue::getPrintJobName() {
    std::lock_guard lock(threadLock);
    if (printJobs.empty())
        return std::nullopt;
    return printJobs.front()->GetJobPath();
}

void PrinterQueue::setStatus(const std::string& text) {
    std::lock_guard lock(threadLock);
    status = text;
    statusChanged = true;
}

std::string PrinterQueue::getStatus() {
    std::lock_guard lock(threadLock);
    return status;
}

// Reading and clearing happen under one lock, so a status set by the printing thread at the same
// moment is either reported now or leaves the flag raised for the next call.
bool PrinterQueue::getAndClearStatusChangedFlag() {
    std::lock_guard lock(threadLock);
    const bool changed = statusChanged;
    statusChanged = false;
    return changed;
}

void PrinterQueue::outputError(const std::string& text) {
    std::lock_guard lock(threadLock);
    AppendToCappedLog(errorLog, text, kMaxLogLength);
}

std::string PrinterQueue::getErrorLog() {
    std::lock_guard lock(threadLock);
    return errorLog;
}

void PrinterQueue::setSuperView(std::shared_ptr<PrinterTableView> table) {
    std::lock_guard lock(threadLock);
    tableView = table;
}

// The table belongs to the main thread; the printing thread only posts the request.
void PrinterQueue::redrawSuperView() {
    // The posted block carries only a weak reference: a redraw still pending does not keep a
    // closed table alive, and the block does nothing if the table has gone by the time it runs.
    std::weak_ptr<PrinterTableView> table;
    {
        std::lock_guard lock(threadLock);
        table = tableView;
    }
    if (table.expired())
        return;
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [table] {
            if (std::shared_ptr<PrinterTableView> view = table.lock())
                view->redraw();
        },
        false);
}

void PrinterQueue::waitForTimeOut() {
    cocoa::SleepForTimeInterval(2.0);
}

void PrinterQueue::setEndOfIdleInThread() {
    fRunningWaitThread = true;
    waitForTimeOut();
    fRunningWaitThread = false;
}

bool PrinterQueue::checkIfPrinterFreeAndReady(tPrintInfoStruct* header, bool checkIgnore) {
    return readinessCheck(header, checkIgnore, false);
}

bool PrinterQueue::checkIfPrinterFreeAndReady(tPrintInfoStruct* header) {
    return readinessCheck(header, true, true);
}

// Both public forms end here. The two-argument form shows the driver's own reason when the printer
// is not ready; the one-argument form always honours IgnorePrinter and shows a fixed text. The
// cheap refusals come first, so the driver is not touched for a halted or occupied queue.
bool PrinterQueue::readinessCheck(tPrintInfoStruct* header, bool checkIgnore, bool oneArgumentForm) {
    MessageLog::LogMessage("PrinterQueue::checkIfPrinterFreeAndReady => " + getPrinterName());
    if (threadHalting) {
        MessageLog::LogMessage("Current Printer is: " + getPrinterName() + "  HALTED!!!");
        return false;
    }
    if (hasJobsRunning()) {
        MessageLog::LogMessage("PrinterQueue::checkIfPrinterFreeAndReady => Printer " + getPrinterName() +
                               " already has a job");
        return false;
    }
    if (!myPrinter)
        return false;
    // Only tried, never waited for: the printing thread can hold this lock for a whole job, and
    // waiting would freeze the main thread. A busy driver counts as not ready, without changing
    // the status.
    std::unique_lock driver(myPrinter->GetOperationLock(), std::try_to_lock);
    if (!driver.owns_lock())
        return false;
    if (checkIgnore && myPrinter->IgnorePrinter())
        return false;
    if (!myPrinter->ReadinessFitsTheMainThread()) {
        // Released before the question is left, so that the printing thread can take the driver to
        // answer it. Without a header there is nothing to match an answer against, so the result
        // is simply false.
        driver.unlock();
        return header != nullptr && takeReadinessAnswer(*header, oneArgumentForm);
    }
    bool ready = false;
    std::string notReadyStatus;
    {
        // The inner block ends before the unlock, so the header pointer is cleared and the
        // driver's reason copied while no other thread can change them. If the driver throws,
        // unwinding clears the pointer and releases the lock as well.
        PrintInfoScope scope(*myPrinter, header);
        ready = myPrinter->CheckIfPrinterFreeAndReady(); // an exception goes on to dispatch
        if (!ready)
            notReadyStatus = oneArgumentForm ? std::string("... Printer is NOT Ready...") : myPrinter->fStatusText;
    }
    driver.unlock();
    if (!ready) {
        SetStatusMessage(this, notReadyStatus);
        redrawSuperView();
    }
    return ready;
}

bool PrinterQueue::takeReadinessAnswer(const tPrintInfoStruct& header, bool oneArgumentForm) {
    // Three outcomes: empty means no answer for this job yet, otherwise it holds the driver's yes
    // or no. The status is set after the block because setStatus takes threadLock itself, and that
    // mutex is not recursive.
    std::optional<bool> answer;
    std::string notReadyStatus;
    {
        std::lock_guard lock(threadLock);
        // An answer 4 seconds old can still be taken; one 6 seconds old is dropped here, so the
        // same call then leaves a fresh question and returns false.
        if (readinessQuestion && readinessQuestion->answered &&
            std::chrono::steady_clock::now() - readinessQuestion->answeredAt > kReadinessAnswerLife)
            readinessQuestion.reset();
        const bool sameJob = readinessQuestion && std::memcmp(&readinessQuestion->header, &header, sizeof header) == 0;
        if (sameJob && readinessQuestion->answered) {
            answer = readinessQuestion->ready;
            notReadyStatus =
                oneArgumentForm ? std::string("... Printer is NOT Ready...") : readinessQuestion->statusText;
            // Taking the answer uses it up, whether yes or no, so the next call for the same job
            // asks the driver anew.
            readinessQuestion.reset();
        } else if (!readinessQuestion || (!sameJob && readinessQuestion->answered)) {
            // One question at a time: a pass that asks about several jobs leaves the first one open, and the
            // answer for another job, not taken, gives way to the new question.
            readinessQuestion = std::make_unique<ReadinessQuestion>();
            std::memcpy(&readinessQuestion->header, &header, sizeof header);
        }
    }
    if (!answer)
        return false; // asked, not answered yet
    if (!*answer) {
        SetStatusMessage(this, notReadyStatus);
        redrawSuperView();
    }
    return *answer;
}

// Runs when the printing thread finds no job. The header is copied out and threadLock released
// before the driver is locked, which keeps the lock order and lets the main thread go on using the
// queue during a slow question.
void PrinterQueue::answerReadinessQuestion() {
    auto header = std::make_unique<tPrintInfoStruct>();
    {
        std::lock_guard lock(threadLock);
        if (!readinessQuestion || readinessQuestion->answered)
            return;
        std::memcpy(header.get(), &readinessQuestion->header, sizeof *header);
    }
    bool ready = false;
    std::string statusText;
    try {
        std::lock_guard driver(myPrinter->GetOperationLock());
        PrintInfoScope scope(*myPrinter, header.get());
        ready = myPrinter->CheckIfPrinterFreeAndReady();
        if (!ready)
            statusText = myPrinter->fStatusText;
    } catch (...) {
        ready = false; // a failed question counts as not ready
    }
    std::lock_guard lock(threadLock);
    // Dispatch may have asked about another job meanwhile; this answer is not for it.
    if (readinessQuestion && !readinessQuestion->answered &&
        std::memcmp(&readinessQuestion->header, header.get(), sizeof *header) == 0) {
        readinessQuestion->answered = true;
        // The age is counted from the answer and not from the question, so a driver that takes
        // long to reply does not use up the answer's life.
        readinessQuestion->answeredAt = std::chrono::steady_clock::now();
        readinessQuestion->ready = ready;
        readinessQuestion->statusText = statusText;
    }
}

void PrinterQueue::pause(double seconds) {
    // The sleep watches threadHalting and not driverStop, so a stop shortens the pause even while
    // driverStop is held back for a job.
    cocoa::SleepForTimeIntervalUnless(seconds, [this] { return threadHalting.load(); });
}

// Each round either tries the front job or, with none queued, answers dispatch's question. A
// printer that is not ready leaves the job in front for another try half a second later. Once
// printed, the job leaves the queue whatever its outcome; printJob has recorded that by then.
void PrinterQueue::printingThread() {
    threadRunning = true;
    printcenter::SetThreadStopRequest(&driverStop);
    SetStatusMessage(this, "Idle");
    redrawSuperView();
    while (!threadHalting) {
        if (PrintJob* job = getNextJob(); job != nullptr && myPrinter) {
            MessageLog::LogMessage("PrinterQueue::printingThread => Working on job: " +
                                   EscapedForLog(job->GetJobPath()));
            MessageLog::LogMessage("Current Printer is: " + getPrinterName());
            SetStatusMessage(this, kCheckingReady);
            bool ready = false;
            try {
                std::lock_guard driver(myPrinter->GetOperationLock());
                PrintInfoScope scope(*myPrinter, &job->fHeader);
                ready = myPrinter->CheckIfPrinterFreeAndReady();
            } catch (...) {
                ready = false; // as if not ready: the job stays at the front
            }
            if (ready) {
                setFinishingJob(true);
                printJob(job);
                setFinishingJob(false);
                // This comes before jobDone on purpose: while the job is still in front,
                // hasJobsRunning keeps dispatch from giving the printer another one before it is
                // ready again.
                waitForPrinterAfterJob();
                std::unique_ptr<PrintJob> done = jobDone(job);
                // The job is destroyed here, after jobDone has released threadLock, so its
                // destructor does not run under that lock.
                done.reset();
                SetStatusMessage(this, "Idle");
            }
        } else if (myPrinter) {
            answerReadinessQuestion();
        }
        if (!threadHalting)
            pause(0.5);
    }
    SetStatusMessage(this, "Halted");
    redrawSuperView();
    // Must be undone before the thread ends: the flag lives inside the queue, and the thread's
    // reference may be the last one holding it.
    printcenter::SetThreadStopRequest(nullptr);
    // Lowered after all other work, because startPrinterThread may be called only when no thread
    // of this queue runs.
    threadRunning = false;
}

void PrinterQueue::printJob(PrintJob* job) {
    // Starts as failure; only a 0 from SendJobToPrinter, reached after a 0 from InitializePrinter,
    // counts as printed. The driver's lock is held from initialising to releasing the unit, so
    // nothing else can reach the printer in the middle of a job.
    short result = -1;
    {
        std::lock_guard driver(myPrinter->GetOperationLock());
        PrintInfoScope scope(*myPrinter, &job->fHeader);
        myPrinter->SetPrintJobPtr(job);
        try {
            SetStatusMessage(this, kInitializing);
            result = myPrinter->InitializePrinter(&job->fHeader);
            if (result == 0) {
                unsigned char* buffer = job->GetmageBuffer();
                if (buffer == nullptr) {
                    SetStatusMessage(this, kBadImageBuffer);
                    result = -1;
                } else {
                    SetStatusMessage(this, kSending);
                    MessageLog::LogMessage("PrinterQueue::printingThread => Sending job: " +
                                           EscapedForLog(job->GetJobPath()));
                    result = myPrinter->SendJobToPrinter(buffer, &job->fHeader);
                }
            }
            // Reached also when initialising failed or the image buffer was null, so the unit is
            // released after a failure too.
            myPrinter->ClearUnitAttention();
            myPrinter->ReleaseUnit();
        } catch (...) {
            // An exception may have skipped the release above, so it is tried again here. The
            // inner try keeps a second exception from leaving the function before the job pointer
            // is cleared and the outcome recorded.
            result = -1;
            try {
                myPrinter->ClearUnitAttention();
                myPrinter->ReleaseUnit();
            } catch (...) {
                // The job has failed already; the thread goes on.
            }
        }
        // Cleared while the driver is still locked, because printingThread destroys the job soon
        // afterwards and the driver would be left pointing at freed memory.
        myPrinter->SetPrintJobPtr(nullptr);
    }
    // The outcome is recorded after the driver's lock has been released. NotValidReason is looked
    // at only when the result is not 0.
    if (result == 0)
        job->PrintingSucceeded();
    else if (!job->NotValidReason().empty())
        job->BadJobFile(); // what is at the job's path now is not the job: it is not retried as one
    else
        job->PrintingFailed();
    SetStatusMessage(this, "Idle");
}

void PrinterQueue::waitForPrinterAfterJob() {
    // An exception ends the wait but not the thread: printingThread then removes the job as usual.
    // A halt also ends it, at the next check of the loop.
    try {
        while (!threadHalting) {
            bool ready = false;
            {
                // Locked afresh for each question and released before the pause, so another caller
                // can use the driver between two tries. The job header was cleared when printJob
                // ended, so the question is put without one.
                std::lock_guard driver(myPrinter->GetOperationLock());
                ready = myPrinter->CheckIfPrinterFreeAndReady();
            }
            if (ready)
                break;
            SetStatusMessage(this, kWaitingForPrinter);
            pause(2.0);
        }
    } catch (...) {
        MessageLog::LogMessage("Failure - exception thrown while waiting for printer to be free and ready after "
                               "print job completed");
    }
}
