// One queue per attached printer: it owns the printer's driver, holds the jobs dispatch gave it, keeps the status
// text and information log the window shows for the printer, and runs the printing thread, which takes the jobs
// one at a time, waits until the printer is free and ready, hands the job to the driver and records the outcome.
// The application's list holds one reference to a queue and the running printing thread another, so a queue
// dropped from the list lives until its thread has ended.
#pragma once

#include "printcenter/core/MessageLog.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class AbstractPrinter;
class PrintJob;
struct tPrintInfoStruct;

// The printer table of the main window, as a queue asks it to redraw.
class PrinterTableView {
public:
    virtual ~PrinterTableView() = default;
    virtual void redraw() = 0;
};

class PrinterQueue : public MessageOwner, public std::enable_shared_from_this<PrinterQueue> {
public:
    // A queue for the driver (initWithPrinter:): the type code from the driver's MatchPrinterDevice, then the
    // queue becomes the driver's owner.
    static std::shared_ptr<PrinterQueue> queueWithPrinter(std::unique_ptr<AbstractPrinter> printer);
    ~PrinterQueue() override;
    PrinterQueue(const PrinterQueue&) = delete;
    PrinterQueue& operator=(const PrinterQueue&) = delete;

    // The printer
    AbstractPrinter* getMyPrinter() const { return myPrinter.get(); }
    short getPrinterID() const { return printerID; }
    std::string getPrinterName();
    std::string getPrinterDisplayName();
    std::string getPrinterInfo();
    bool needsFirmwareUpdate();
    void updateFirmware();
    void doUtility();

    // The printing thread
    // Starts the thread; call it only while no thread of this queue runs.
    void startPrinterThread();
    // Asks the thread to stop (the toolbar's Stop): a job being initialised or sent is finished first, and the
    // thread ends at its next check. Returns at once.
    void stopPrinterThread();
    // Asks the thread to stop now (the program quits, the printer went away): a driver's transfer or wait ends at
    // once too, and the job it was printing ends as not printed. Returns at once.
    void abortPrinterThread();
    bool isThreadRunning() const { return threadRunning; }
    bool isThreadHalting() const { return threadHalting; }
    // While the printing thread is stopped, a sheet's operation lends the driver a stop request of its own (the
    // queue's halt stays raised meanwhile); null gives the driver the queue's again.
    void lendDriverStopRequest(const std::atomic<bool>* request);

    // Jobs
    // Takes ownership of the job and appends it.
    void queueJob(std::unique_ptr<PrintJob> job);
    // The front job without removing it; null when none.
    PrintJob* getNextJob();
    // Removes the front job when it is this job and hands it back; any other job leaves the queue unchanged.
    std::unique_ptr<PrintJob> jobDone(PrintJob* job);
    bool hasJobsRunning();
    // The front job's file path; nothing when the queue is empty.
    std::optional<std::string> getPrintJobName();

    // Status and log (MessageOwner)
    void setStatus(const std::string& text) override;
    std::string getStatus();
    bool getAndClearStatusChangedFlag();
    void outputError(const std::string& text) override;
    std::string getErrorLog();

    // The window
    void setSuperView(std::shared_ptr<PrinterTableView> table);
    // Asks the table, on the main thread, to redraw.
    void redrawSuperView();

    // The 2-second pause
    void waitForTimeOut();
    void setEndOfIdleInThread();

    // Readiness, asked by dispatch on the main thread before it queues a job. False at once while the printing
    // thread uses the driver. A driver whose question does not fit the main thread's half second is asked on the
    // printing thread instead: the first call leaves the question there and answers false, and a later call for
    // the same job header takes the answer (once).
    bool checkIfPrinterFreeAndReady(tPrintInfoStruct* header, bool checkIgnore);
    bool checkIfPrinterFreeAndReady(tPrintInfoStruct* header);

    // The body of the printing thread.
    void printingThread();

    static constexpr std::size_t kMaxLogLength = 51200;

private:
    explicit PrinterQueue(std::unique_ptr<AbstractPrinter> printer);
    bool readinessCheck(tPrintInfoStruct* header, bool checkIgnore, bool oneArgumentForm);
    bool takeReadinessAnswer(const tPrintInfoStruct& header, bool oneArgumentForm);
    // On the printing thread: answers the question dispatch left, if one waits.
    void answerReadinessQuestion();
    void printJob(PrintJob* job);
    void waitForPrinterAfterJob();
    // Sleeps, waking at once when a stop is asked for.
    void pause(double seconds);
    // The print step (initialise and send) begins or has ended: while it runs only an abort stops the driver.
    void setFinishingJob(bool finishing);

    std::mutex threadLock; // printJobs, status, statusChanged, errorLog
    std::unique_ptr<AbstractPrinter> myPrinter;
    std::deque<std::unique_ptr<PrintJob>> printJobs;
    std::string status;
    std::string errorLog;
    std::atomic<bool> threadRunning{false};
    std::atomic<bool> threadHalting{false};
    // The driver's stop request: raised by a stop, except while a job is being initialised or sent (then when that
    // is done), and at once by an abort.
    std::mutex fStopLock; // fAborted, fFinishingJob, and the changes of driverStop and threadHalting
    bool fAborted = false;
    bool fFinishingJob = false;
    std::atomic<bool> driverStop{false};
    short printerID = 0;
    bool statusChanged = false;
    std::weak_ptr<PrinterTableView> tableView;
    std::atomic<bool> fRunningWaitThread{false};
    // Dispatch's question for the printing thread (under threadLock): the job header asked about and, once the
    // printing thread has asked the driver, its answer.
    struct ReadinessQuestion;
    std::unique_ptr<ReadinessQuestion> readinessQuestion;
};

// Appends text to a log kept at `limit` characters: the oldest characters go first; a text longer than the limit
// leaves only its last `limit` characters.
void AppendToCappedLog(std::string& log, const std::string& text, std::size_t limit);
