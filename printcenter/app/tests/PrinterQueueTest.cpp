// The printer queue: its job list, readiness answers, the printing thread's sequence and outcomes, stopping, and
// the bounded waits on a unit that never answers.
#include "printcenter/app/PrinterQueue.h"

#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/TLargeMemoryManager.h"

#include <gtest/gtest.h>

namespace {

using pctest::JobSpec;
using pctest::WaitFor;
using pctest::WriteJob;
namespace fs = std::filesystem;

// A driver that counts its calls and can be told to throw from SendJobToPrinter.
class CountingPrinter : public SimulatedPrinter {
public:
    using SimulatedPrinter::SimulatedPrinter;
    // Each throw uses up one count of throwsLeft, so a value of 1 breaks the first page only and
    // the following ones go through to the simulated driver.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override {
        if (throwsLeft > 0) {
            --throwsLeft;
            throw std::runtime_error("transfer broke");
        }
        return SimulatedPrinter::SendJobToPrinter(image, header);
    }
    short ClearUnitAttention() override {
        ++clears;
        return 0;
    }
    void ReleaseUnit() override { ++releases; }

    // The counters are atomic because the printing thread changes them through the overrides while
    // the test's own thread reads them.
    std::atomic<int> throwsLeft{0};
    std::atomic<int> clears{0};
    std::atomic<int> releases{0};
};

// Each test gets one queue over one CountingPrinter. The thread is not started here, so a test can
// fill the job list or prepare the unit before anything is taken from it.
class PrinterQueueTest : public pctest::AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        gApplicationDelegate = &fGeneral;
        setDefault("deleteJobMode", 1); // keep printed jobs, so that the test sees them
        fUnit = makeUnit("Unit");
        auto printer = std::make_unique<CountingPrinter>(fUnit, 1);
        // The plain pointer must be fetched before the move on the next line, which empties
        // printer and makes the queue the driver's owner.
        fPrinter = printer.get();
        fQueue = PrinterQueue::queueWithPrinter(std::move(printer));
    }
    // The order matters: allocations work again even if a test ended early, the abort also frees a
    // thread held by a hung or long-busy unit, and only when that thread has ended are the queue
    // and then the world under it taken down.
    void TearDown() override {
        TLargeMemoryManager::SetFailAllocationsForTesting(false);
        fQueue->abortPrinterThread();
        EXPECT_TRUE(WaitFor([&] { return !fQueue->isThreadRunning(); }));
        fQueue.reset();
        AppWorld::TearDown();
    }

    // Writes a job file into the spool folder and wraps it in a PrintJob for this queue. It does
    // not queue the job; the caller does so, or keeps it as a mere probe for readiness questions.
    std::unique_ptr<PrintJob> job(const std::string& name, JobSpec spec = {}) {
        spec.jobName = name;
        const fs::path path = jobFolder("Jobs In Spool") / name;
        WriteJob(path, spec);
        return std::make_unique<PrintJob>(path.string(), fQueue.get());
    }
    // The outcome of a job is read from the folder its file ends up in, so these two can be polled
    // while the printing thread works.
    bool printed(const std::string& name) { return fs::exists(jobFolder("Jobs Printed") / name); }
    bool failed(const std::string& name) { return fs::exists(jobFolder("Jobs Not Printed") / name); }

    pctest::RecordingOwner fGeneral;
    std::shared_ptr<SimulatedPrinterDevice> fUnit;
    // Not owned: the queue holds the driver, so this pointer is good only until TearDown resets
    // fQueue.
    CountingPrinter* fPrinter = nullptr;
    std::shared_ptr<PrinterQueue> fQueue;
};

TEST_F(PrinterQueueTest, MadeFromItsDriver) {
    EXPECT_EQ(fQueue->getPrinterID(), 1);
    EXPECT_EQ(fQueue->getMyPrinter(), fPrinter);
    EXPECT_EQ(fPrinter->fOwner, fQueue.get());
    EXPECT_EQ(fQueue->getPrinterName(), "Unit");
    EXPECT_EQ(fQueue->getPrinterDisplayName(), "Simulated Unit");
    EXPECT_FALSE(fQueue->isThreadRunning());
    EXPECT_FALSE(fQueue->isThreadHalting());
    EXPECT_FALSE(fQueue->needsFirmwareUpdate());
}

TEST_F(PrinterQueueTest, TheJobListIsFirstInFirstOut) {
    EXPECT_EQ(fQueue->getNextJob(), nullptr);
    EXPECT_EQ(fQueue->getPrintJobName(), std::nullopt);
    auto first = job("first");
    auto second = job("second");
    PrintJob* firstJob = first.get();
    PrintJob* secondJob = second.get();
    fQueue->queueJob(std::move(first));
    fQueue->queueJob(std::move(second));
    EXPECT_EQ(fQueue->getNextJob(), firstJob);
    // The name given is the full path of the job file, not the short name the job was made with.
    EXPECT_EQ(fQueue->getPrintJobName(), (jobFolder("Jobs In Spool") / "first").string());
    EXPECT_EQ(fQueue->jobDone(secondJob), nullptr) << "not the front job: nothing changes";
    EXPECT_EQ(fQueue->getNextJob(), firstJob);
    // The front job leaves the list and is handed back to the caller. Here the result is a
    // temporary, so firstJob must not be followed after this statement; only its address was
    // compared.
    EXPECT_EQ(fQueue->jobDone(firstJob).get(), firstJob);
    EXPECT_EQ(fQueue->getNextJob(), secondJob);
    // The second job is still listed, and that alone counts as running: no thread was started in
    // this test.
    EXPECT_TRUE(fQueue->hasJobsRunning());
}

TEST_F(PrinterQueueTest, ReadinessAnswers) {
    auto probe = job("probe");
    EXPECT_TRUE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false));
    EXPECT_EQ(fPrinter->fPrintInfo, nullptr) << "the header is cleared after the question";

    fPrinter->SetIgnorePrinter(true);
    // The unit's own count of status queries is the evidence here: if it has not moved after the
    // question, the answer was given without going to the unit.
    const int asked = fUnit->statusQueries();
    fQueue->setStatus("before");
    EXPECT_FALSE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, true));
    EXPECT_EQ(fUnit->statusQueries(), asked) << "an ignored printer is not asked";
    EXPECT_EQ(fQueue->getStatus(), "before");
    EXPECT_TRUE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false)) << "the flag is not looked at";
    fPrinter->SetIgnorePrinter(false);

    fUnit->setReady(false);
    EXPECT_FALSE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false));
    EXPECT_EQ(fQueue->getStatus(), "Printer is NOT Ready...");
    // The same question without the second argument differs in the text it leaves: the status then
    // starts with "... ", while with false it is the plain sentence.
    EXPECT_FALSE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader));
    EXPECT_EQ(fQueue->getStatus(), "... Printer is NOT Ready...");
    fUnit->setReady(true);

    // With no thread started, nothing takes this job off the list, so the queue surely holds it
    // during the next question.
    fQueue->queueJob(job("held"));
    const int before = fUnit->statusQueries();
    EXPECT_FALSE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false));
    EXPECT_EQ(fUnit->statusQueries(), before) << "a queue holding a job answers without asking";

    fQueue->stopPrinterThread();
    EXPECT_FALSE(fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false)) << "halted";
}

// A driver whose readiness question does not fit the main thread (as a network printer's): it notes the thread
// that asks.
class SlowQuestionPrinter : public SimulatedPrinter {
public:
    using SimulatedPrinter::SimulatedPrinter;
    bool ReadinessFitsTheMainThread() const override { return false; }
    bool CheckIfPrinterFreeAndReady() override {
        // Once set, the flag stays set, so a single question asked on the main thread among many
        // others is still seen at the end.
        askedOnMainThread = askedOnMainThread || cocoa::IsMainThread();
        ++questions;
        return SimulatedPrinter::CheckIfPrinterFreeAndReady();
    }
    std::atomic<bool> askedOnMainThread{false};
    std::atomic<int> questions{0};
};

// Its queue asks the printing thread: the first question answers false at once, a later one for the same job takes
// the answer (once); of several jobs asked in one pass the first is answered; the main thread never asks the driver.
TEST_F(PrinterQueueTest, AQuestionThatDoesNotFitTheMainThreadIsAskedOnThePrintingThread) {
    // The check on askedOnMainThread below means something only if the test body itself runs on
    // the main thread.
    ASSERT_TRUE(cocoa::IsMainThread());
    auto unit = makeUnit("Slow");
    auto owned = std::make_unique<SlowQuestionPrinter>(unit, 1);
    SlowQuestionPrinter* printer = owned.get();
    std::shared_ptr<PrinterQueue> queue = PrinterQueue::queueWithPrinter(std::move(owned));
    auto first = job("first");
    auto second = job("second");
    // Polls by asking again, since the queue gives its answer only to a later question for the
    // same job. A false here means "no answer yet" as well as "not ready".
    const auto answered = [&](PrintJob& asked) {
        return WaitFor([&] { return queue->checkIfPrinterFreeAndReady(&asked.fHeader, false); }, 20);
    };
    // The thread is started only after these two questions, so neither can have an answer yet and
    // both must be false whatever the timing.
    EXPECT_FALSE(queue->checkIfPrinterFreeAndReady(&first->fHeader, false)) << "asked, not answered yet";
    EXPECT_FALSE(queue->checkIfPrinterFreeAndReady(&second->fHeader, false)) << "the first job's question stays";
    queue->startPrinterThread();
    EXPECT_TRUE(answered(*first));
    EXPECT_FALSE(queue->checkIfPrinterFreeAndReady(&first->fHeader, false)) << "an answer is taken once";
    EXPECT_TRUE(answered(*second)) << "the next question is the next job's";

    unit->setReady(false);
    EXPECT_FALSE(queue->checkIfPrinterFreeAndReady(&first->fHeader, false));
    EXPECT_TRUE(WaitFor(
        [&] {
            // The unit is not ready, so no poll may come back true while the loop waits for the
            // reason to show in the status.
            EXPECT_FALSE(queue->checkIfPrinterFreeAndReady(&first->fHeader, false));
            return queue->getStatus() == "Printer is NOT Ready...";
        },
        20))
        << "a not-ready answer shows the driver's reason";
    EXPECT_FALSE(printer->askedOnMainThread);
    // At least three questions reached the driver: one for the first job, one for the second, and
    // one after the unit became not ready.
    EXPECT_GE(printer->questions, 3);
    // TearDown looks after fQueue only, so this test has to end the thread of its own queue
    // itself.
    queue->stopPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return !queue->isThreadRunning(); }));
}

TEST_F(PrinterQueueTest, PrintsAJobThroughItsSteps) {
    std::vector<std::string> statuses;
    fQueue->queueJob(job("page"));
    fQueue->startPrinterThread();
    // The job leaves the list only after its page is printed and its file moved, so the checks
    // that follow need no waits of their own.
    EXPECT_TRUE(WaitFor([&] { return !fQueue->hasJobsRunning(); }));
    EXPECT_TRUE(printed("page"));
    ASSERT_EQ(fUnit->printedPages().size(), 1u);
    EXPECT_EQ(fUnit->printedPages()[0].label, "page");
    EXPECT_EQ(fPrinter->clears, 1);
    EXPECT_EQ(fPrinter->releases, 1);
    // "Idle" may be set a little after the list becomes empty, hence a separate wait.
    EXPECT_TRUE(WaitFor([&] { return fQueue->getStatus() == "Idle"; }));
    EXPECT_EQ(fPrinter->fPrintInfo, nullptr);
    EXPECT_TRUE(fQueue->getAndClearStatusChangedFlag());
    EXPECT_TRUE(fQueue->getErrorLog().find("SimulatedPrinter::SendJobToPrinter => Number of bytes to send = [24]") !=
                std::string::npos);
}

TEST_F(PrinterQueueTest, ADriverThatThrowsFailsTheJobAndTheNextOnePrints) {
    // One throw is used up by "broken", which leaves 0 for "next".
    fPrinter->throwsLeft = 1;
    fQueue->queueJob(job("broken"));
    fQueue->queueJob(job("next"));
    fQueue->startPrinterThread();
    // Jobs are taken in order, so once "next" is printed the outcome of "broken" is settled too.
    EXPECT_TRUE(WaitFor([&] { return printed("next"); }));
    EXPECT_TRUE(failed("broken"));
    EXPECT_EQ(fPrinter->clears, 2) << "called after the exception too";
    EXPECT_EQ(fPrinter->releases, 2);
}

TEST_F(PrinterQueueTest, ARefusedPageAndABadImageFailTheJob) {
    fUnit->failNextPages(1);
    fQueue->queueJob(job("refused"));
    auto cut = job("cut");
    // The file is overwritten after the PrintJob was made from a whole one. It keeps everything
    // before the image and 3 bytes of the image, so the job fails for its short image and not for
    // a missing header.
    pctest::WriteFile(cut->GetJobPath(), pctest::MakeJobFile(JobSpec{}).substr(0, kPrinterDataImageOffset + 3));
    fQueue->queueJob(std::move(cut));
    fQueue->startPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return failed("refused") && failed("cut"); }));
    EXPECT_TRUE(fUnit->printedPages().empty());
}

// A page whose buffer cannot be had (the system is out of memory) fails its job, as a bad image does; the thread
// lives on and prints the next job once memory is there again.
TEST_F(PrinterQueueTest, AnImageThatCannotBeAllocatedFailsTheJob) {
    // The switch is static and thus holds for the whole process. It is set before the thread
    // starts and cleared only after the job has failed, so it surely covers the attempt to get the
    // page buffer.
    TLargeMemoryManager::SetFailAllocationsForTesting(true);
    fQueue->queueJob(job("no memory"));
    fQueue->startPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return failed("no memory"); }));
    TLargeMemoryManager::SetFailAllocationsForTesting(false);
    EXPECT_TRUE(WaitFor([&] { return fAlerts->count() == 1u; })) << "the operator is told";
    EXPECT_TRUE(fUnit->printedPages().empty());
    // Queued without another startPrinterThread: the thread that met the failure has to pick this
    // job up itself.
    fQueue->queueJob(job("next"));
    EXPECT_TRUE(WaitFor([&] { return printed("next"); }));
    EXPECT_TRUE(fQueue->isThreadRunning());
}

TEST_F(PrinterQueueTest, AJobWaitsAtTheFrontWhileThePrinterIsNotReady) {
    fUnit->setReady(false);
    fQueue->queueJob(job("waiting"));
    fQueue->startPrinterThread();
    const int before = fUnit->statusQueries();
    // Three more queries after the start show that the thread keeps asking, rather than asking
    // once and giving the job up.
    EXPECT_TRUE(WaitFor([&] { return fUnit->statusQueries() >= before + 3; }));
    EXPECT_TRUE(fQueue->hasJobsRunning());
    EXPECT_FALSE(printed("waiting"));
    fUnit->setReady(true);
    EXPECT_TRUE(WaitFor([&] { return printed("waiting"); }));
}

TEST_F(PrinterQueueTest, AStopEndsTheWaitAfterAJob) {
    // Far longer than the test waits, so only the stop can end the wait for the printer.
    fUnit->setBusyAfterPrint(100000);
    fQueue->queueJob(job("slow"));
    fQueue->startPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return printed("slow") && fQueue->getStatus() == "Waiting for the Printer\xC9"; }));
    EXPECT_TRUE(fQueue->hasJobsRunning()) << "the job is removed only after the wait";
    fQueue->stopPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return !fQueue->isThreadRunning(); }));
    EXPECT_FALSE(fQueue->hasJobsRunning());
    EXPECT_EQ(fQueue->getStatus(), "Halted");
    EXPECT_TRUE(fQueue->isThreadHalting());
}

// A unit that never answers: the job ends as not printed within the device time-out; an abort (the quit, the
// printer gone) ends the thread at once.
TEST_F(PrinterQueueTest, AHungUnitNeverHoldsTheThread) {
    // A short time-out lets the first hang end by itself as a failed job.
    setDefault("deviceTimeOut", 2);
    fUnit->hangNextPages(1);
    fQueue->queueJob(job("hung"));
    fQueue->startPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return failed("hung"); }));
    EXPECT_TRUE(fUnit->printedPages().empty());
    EXPECT_NE(fQueue->getErrorLog().find("The printer did not answer in time"), std::string::npos);

    // Raised while the thread still lives, so that the second hang cannot end by the time-out and
    // the abort is the only way out.
    setDefault("deviceTimeOut", 100000);
    fUnit->hangNextPages(1);
    fQueue->queueJob(job("stopped"));
    // The abort must come while the page is being sent; sooner, it could find the job still
    // waiting in the list.
    EXPECT_TRUE(WaitFor([&] { return fQueue->getStatus() == "Sending Image to Printer\xC9"; }));
    fQueue->abortPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return !fQueue->isThreadRunning(); }, 10)) << "ended at once on the abort";
    EXPECT_TRUE(failed("stopped")) << "a page cut off by the abort is not printed";
}

// The operator's Stop while a page is being sent: the page is finished and printed first, then the thread ends.
TEST_F(PrinterQueueTest, AStopDuringTheSendFinishesThePageFirst) {
    fUnit->setPrintSeconds(3);
    fQueue->queueJob(job("finishing"));
    fQueue->startPrinterThread();
    // Stop is called only once the send has begun. Unlike the abort in the test above, it lets
    // that page come to its end.
    EXPECT_TRUE(WaitFor([&] { return fQueue->getStatus() == "Sending Image to Printer\xC9"; }));
    fQueue->stopPrinterThread();
    EXPECT_TRUE(WaitFor([&] { return !fQueue->isThreadRunning(); }));
    EXPECT_TRUE(printed("finishing")) << "the page being sent when Stop came is printed";
    EXPECT_FALSE(failed("finishing"));
    EXPECT_EQ(fUnit->printedPages().size(), 1u);
    EXPECT_EQ(fQueue->getStatus(), "Halted");
}

// The readiness question of dispatch and the printing thread meet at the driver's lock; they never use the driver
// at the same moment, and a queue that holds a job never answers ready.
TEST_F(PrinterQueueTest, ReadinessQuestionsDuringPrinting) {
    auto probe = job("probe");
    for (int i = 0; i < 5; ++i)
        fQueue->queueJob(job("p" + std::to_string(i)));
    fQueue->startPrinterThread();
    int readyWhileHolding = 0;
    while (fQueue->hasJobsRunning()) {
        // The list is looked at after the answer. Nothing is queued during the loop, so if a job
        // is still held now, one was held during the question too, and a ready answer was wrong.
        if (fQueue->checkIfPrinterFreeAndReady(&probe->fHeader, false) && fQueue->hasJobsRunning())
            ++readyWhileHolding;
        fClock->step(); // the printing thread's waits end only as the clock moves
    }
    EXPECT_EQ(readyWhileHolding, 0);
    EXPECT_EQ(fUnit->printedPages().size(), 5u);
}

TEST(CappedLog, KeepsTheNewestCharacters) {
    std::string log(51180, 'a');
    const std::string text(100, 'b');
    // 51180 + 100 = 51280 characters, 80 over the limit. The oldest 80 are dropped, which leaves
    // 51100 of 'a' and then the whole new text, starting at 51100.
    AppendToCappedLog(log, text, 51200);
    EXPECT_EQ(log.size(), 51200u);
    EXPECT_EQ(log.substr(51100), text);
    std::string huge(60000, 'c');
    huge[59999] = 'd';
    // A text longer than the limit replaces the whole log and loses its own beginning: of 60000
    // characters the last 51200 stay, from index 8800 to the 'd' at 59999.
    AppendToCappedLog(log, huge, 51200);
    EXPECT_EQ(log.size(), 51200u);
    EXPECT_EQ(log.back(), 'd');
    EXPECT_EQ(log.front(), 'c');
}

} // namespace
