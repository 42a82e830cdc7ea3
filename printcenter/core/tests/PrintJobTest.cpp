// The job reader: completeness and validity, the header in host order, the page image, the four outcomes and the
// Trash.
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/Preferences.h"

#include "platform/appkit/NSRunLoop.h"
#include "printcenter/core/TLargeMemoryManager.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using pctest::JobSpec;
using pctest::Names;
using pctest::RecordingOwner;
using pctest::WriteJob;

// Drives the job reader with real files in the test world's spool folders. A test writes a job
// file, builds a PrintJob on its path, asks whether it is complete and valid or loads its image,
// and may end it with an outcome call that moves or deletes the file. Messages are kept apart by
// receiver: the owner passed to the constructor and the general log behind gApplicationDelegate.
// Settings and file times are put in place before the job that depends on them is built. The run
// loop is emptied before the world is taken down.
class PrintJobTest : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        makeJobFolders();
        // This global points into the fixture. A test that redirects it to a local object must set
        // it back before that object is gone.
        gApplicationDelegate = &fDelegate;
    }
    void TearDown() override {
        cocoa::NSRunLoop::mainRunLoop().reset(); // drops the alerts the printing side posted
        PrintCenterWorld::TearDown();
    }

    std::string inSpool(const std::string& name) const { return (jobFolder("Jobs In Spool") / name).string(); }

    RecordingOwner fDelegate;
};

// One file and the answers expected for it. Complete and valid are separate questions: the first
// is about the bytes that have arrived, the second about what the header states. Empty messages
// mean that the log is not checked for that row, not that it must be silent.
struct CompletenessCase {
    const char* what;
    JobSpec spec;
    bool complete;
    bool valid;
    std::vector<std::string> messages; // in the general log, in order
};

TEST_F(PrintJobTest, CompletenessAndValidity) {
    // The default page is 4 x 2 pixels of 3 bytes, so 24 image bytes follow the header.
    const std::size_t whole = kPrinterDataImageOffset + 4 * 2 * 3;
    // Many rows sit just beside a limit, such as data sizes 23 and 25 around the 24 needed. The
    // JPEG at the cap states 67108864 bytes in a file that holds 24, so it is valid but not
    // complete; one byte more makes it invalid too.
    std::vector<CompletenessCase> cases = {
        {"exactly the header and the image", JobSpec{}, true, true, {}},
        {"one byte short", JobSpec{.fileLength = whole - 1}, false, true, {}},
        {"one byte more", JobSpec{.fileLength = whole + 1}, true, true, {}},
        {"header length 12939",
         JobSpec{.headerLength = 12939},
         false,
         false,
         {"JOB May Be INVALID...\r",
          "\tStructureHeaderSize = 12940 = [0x0000328c]\r\tReadInHeaderSize = 12939 = [0x0000328b]\r"}},
        {"header length 12941",
         JobSpec{.headerLength = 12941},
         false,
         false,
         {"JOB May Be INVALID...\r",
          "\tStructureHeaderSize = 12940 = [0x0000328c]\r\tReadInHeaderSize = 12941 = [0x0000328d]\r"}},
        {"a version one below",
         JobSpec{.version = 49944},
         true,
         false,
         {"Invalid JOB File Version:\rExpected Version = [0xc319]\rFile Job Version = [0xc318]\rJob File Name: "
          "[job.raw]\r"}},
        {"no data size", JobSpec{.dataSize = 0u}, true, false, {"Job [job.raw] Has NO DATA SIZE!!!\r"}},
        // A stated size near 4 GB must not wrap the test into "complete".
        {"a huge stated size", JobSpec{.dataSize = 0xFFFFFFF0u, .fileLength = whole}, false, false, {}},
        {"less image than the page needs",
         JobSpec{.dataSize = 23u},
         true,
         false,
         {"Job [job.raw] Has a BAD DATA SIZE: [23] bytes for a 4 x 2 page of data type 2, which needs [24]!!!\r"}},
        // A raw page larger than its width and height need would only hold memory.
        {"more image than the page needs",
         JobSpec{.dataSize = 25u},
         true,
         false,
         {"Job [job.raw] Has a BAD DATA SIZE: [25] bytes for a 4 x 2 page of data type 2, which needs [24]!!!\r"}},
        {"a 1 x 1 page", JobSpec{.width = 1, .height = 1}, true, true, {}},
        {"a page without rows", JobSpec{.height = 0, .dataSize = 3u}, true, false, {}},
        {"an unknown data type", JobSpec{.dataType = 3}, true, false, {}},
        {"a JPEG of any length", JobSpec{.dataType = kDataTypeJPEG, .dataSize = 5u}, true, true, {}},
        {"a JPEG at the cap",
         JobSpec{.dataType = kDataTypeJPEG,
                 .dataSize = UInt32(Preferences::kDefaultMaxCompressedImageSize),
                 .fileLength = whole},
         false,
         true,
         {}},
        {"a JPEG over the cap",
         JobSpec{.dataType = kDataTypeJPEG,
                 .dataSize = UInt32(Preferences::kDefaultMaxCompressedImageSize + 1),
                 .fileLength = whole},
         false,
         false,
         {"Job [job.raw] Has a TOO LARGE DATA SIZE: [67108865] bytes of compressed page, more than the [67108864] "
          "allowed!!!\r"}},
        {"too short for the length word", JobSpec{.fileLength = 3}, false, false, {}},
        {"too short for the header", JobSpec{.fileLength = 100}, false, false, {}},
    };
    for (const CompletenessCase& c : cases) {
        // Each row has its own general log and beep count, because the messages are compared as a
        // whole list and would otherwise include those of earlier rows.
        RecordingOwner general;
        gApplicationDelegate = &general;
        input::ResetBeepCount();
        WriteJob(inSpool("job.raw"), c.spec);
        PrintJob job(inSpool("job.raw"), &fDelegate);
        EXPECT_EQ(job.IsCompleteFile(), c.complete) << c.what;
        EXPECT_EQ(job.IsValidJob(), c.valid) << c.what;
        if (!c.messages.empty()) {
            EXPECT_EQ(general.errors(), c.messages) << c.what;
            // One beep for the job, even where the header-length rows log two messages and
            // although both questions were asked.
            EXPECT_EQ(input::BeepCount(), 1) << c.what;
        }
    }
    // The last row's log has gone out of scope, so the global must point at the fixture's owner
    // again before another job is built.
    gApplicationDelegate = &fDelegate;
    // Bad content is told in the log only; none of these files puts an alert on the screen.
    EXPECT_TRUE(fAlerts->requests().empty());

    // The cap is a setting.
    setDefault("maxCompressedImageSize", 4);
    // The same 5-byte JPEG is refused with a cap of 4 and accepted with 5: a size equal to the cap
    // is allowed.
    WriteJob(inSpool("job.raw"), JobSpec{.dataType = kDataTypeJPEG, .dataSize = 5u});
    EXPECT_FALSE(PrintJob(inSpool("job.raw"), &fDelegate).IsValidJob());
    setDefault("maxCompressedImageSize", 5);
    EXPECT_TRUE(PrintJob(inSpool("job.raw"), &fDelegate).IsValidJob());
}

// Only a regular file is a job: a link is not followed (it would print whatever file it names) and a FIFO is never
// opened (the open would wait for a writer for ever).
TEST_F(PrintJobTest, OnlyARegularFileIsAJob) {
    // The target is a whole, valid job, so a refusal can only be due to the link.
    WriteJob(fRoot / "elsewhere.raw", JobSpec{});
    std::filesystem::create_symlink(fRoot / "elsewhere.raw", inSpool("link.raw"));
    ASSERT_EQ(::mkfifo(inSpool("fifo.raw").c_str(), 0600), 0);
    for (const char* name : {"link.raw", "fifo.raw"}) {
        PrintJob job(inSpool(name), &fDelegate);
        EXPECT_FALSE(job.IsValidJob()) << name;
        EXPECT_FALSE(job.IsCompleteFile()) << name;
    }
}

TEST_F(PrintJobTest, TheHeaderIsInHostOrder) {
    setDefault("dualBufferMode", 1);
    // Single bytes are patched into a finished file, which fixes the place and byte order of each
    // field apart from the code that reads them.
    std::string bytes = pctest::MakeJobFile(JobSpec{.printerIndex = 33});
    // Offsets in the file are the header's plus 4.
    bytes[4 + 10] = 0x01; // mirrorFlag, low byte first
    bytes[4 + 11] = 0x00;
    bytes[4 + 384 + 4] = 0x00; // the Kodak laminate word, big-endian
    bytes[4 + 384 + 5] = 0x01;
    bytes[4 + 11128 + 124] = 0x02; // the Shinko matte level, low byte first
    bytes[4 + 11128 + 125] = 0x00;
    bytes[4 + 20] = 0x7F; // useDualBuffers as written is replaced by the setting
    pctest::WriteFile(inSpool("order.raw"), bytes);
    PrintJob job(inSpool("order.raw"), &fDelegate);
    ASSERT_TRUE(job.IsValidJob());
    EXPECT_EQ(job.fHeader.printerIndex, 33);
    // The file mixes byte orders: 01 00 low byte first and 00 01 high byte first must both read as
    // 1. Taking either the wrong way round would give 256.
    EXPECT_EQ(job.fHeader.mirrorFlag, 1);
    EXPECT_EQ(job.fHeader.kodakSettings.laminate, 1);
    EXPECT_EQ(job.fHeader.shinkoPrinterSettings.matteLevel, 2);
    // The stored mode 1 reads as 0 here, so nothing is left of the 0x7F in the file.
    EXPECT_EQ(job.fHeader.useDualBuffers, 0);
    EXPECT_EQ(job.fHeader.dataSize, 24u);
}

TEST_F(PrintJobTest, LoadsTheImageFromItsOwnFileOnly) {
    // The image bytes count up from 10, so a read that starts at the wrong offset shows in the
    // first byte.
    WriteJob(inSpool("page.raw"), JobSpec{.fill = 10});
    const std::vector<std::string> before = Names(jobFolder("Jobs In Spool"));
    // A file of this name may already be on the machine. Its presence is compared before and after
    // instead of being required to be absent.
    const bool rootCopyBefore = std::filesystem::exists("/fromNelvProcessor.raw");
    {
        // The inner scope ends the job, so that the destructor's message can be checked
        // afterwards.
        PrintJob job(inSpool("page.raw"), &fDelegate);
        unsigned char* image = job.GetmageBuffer();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(job.GetmageBuffer(), image) << "loaded once";
        // The size is that of the pool block, not of the image: 24 bytes occupy a whole block
        // unit. The length of the page is in the header's dataSize.
        EXPECT_EQ(job.GetImageBufferSize(), TLargeMemoryManager::kBlockUnit);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(image[i], 10 + i);
    }
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), before) << "no copy beside the job";
    EXPECT_EQ(std::filesystem::exists("/fromNelvProcessor.raw"), rootCopyBefore) << "no copy at the root";
    // No outcome was called, so the destructor had to return the buffer itself.
    EXPECT_TRUE(fDelegate.hasError("PrintJob::~PrintJob => Image buffer given back\r"));
}

TEST_F(PrintJobTest, AFileCutShortAfterIntakeGivesNoImage) {
    WriteJob(inSpool("cut.raw"), JobSpec{});
    PrintJob job(inSpool("cut.raw"), &fDelegate);
    ASSERT_TRUE(job.IsValidJob());
    // The job has already accepted its header when the file shrinks to the header and 5 of the 24
    // image bytes. The image is read only on request, so the shortage first shows in
    // GetmageBuffer.
    pctest::WriteFile(inSpool("cut.raw"), pctest::MakeJobFile(JobSpec{}).substr(0, kPrinterDataImageOffset + 5));
    input::ResetBeepCount();
    EXPECT_EQ(job.GetmageBuffer(), nullptr);
    EXPECT_EQ(input::BeepCount(), 2);
    // Loading only posts the alert. It takes a pass of the main run loop for it to be shown and
    // counted.
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    ASSERT_EQ(fAlerts->count(), 1u) << "the alert is shown on the main thread";
    EXPECT_NE(fAlerts->requests()[0].message.find("ALERT PrintJob::GetmageBuffer"), std::string::npos);
    EXPECT_NE(fAlerts->requests()[0].message.find("ImageBuffer is NULL!"), std::string::npos);
}

// A file that cannot be opened (here a socket, which no one can open for reading) is reported once, not at every
// pass, until it changes.
TEST_F(PrintJobTest, AnUnopenableFileIsReportedOnce) {
    const std::string path = (jobFolder("Jobs To Be Printed") / "socket.raw").string();
    ASSERT_TRUE(pctest::MakeUnopenableFile(path));
    // Every pass builds a new PrintJob, so what is known about the path has to outlive the object;
    // that is why IsKnownUnopenable is asked without one.
    for (int pass = 0; pass < 3; ++pass) {
        PrintJob job(path, &fDelegate);
        EXPECT_FALSE(job.IsValidJob());
        EXPECT_FALSE(job.IsCompleteFile());
        EXPECT_EQ(PrintJob::IsKnownUnopenable(path), true);
    }
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_NE(fAlerts->requests()[0].message.find("ALERT PrintJob::PrintJob"), std::string::npos);
    EXPECT_NE(fAlerts->requests()[0].message.find("Unable to Allocate Memory for New Job"), std::string::npos);
    EXPECT_TRUE(fDelegate.hasError("Invalid JOB File at: socket.raw\r"));

    // The new socket has the old path but is a different file. The path alone must not keep it
    // silenced, so the next job reports it again.
    std::filesystem::remove(path);
    ASSERT_TRUE(pctest::MakeUnopenableFile(path));
    EXPECT_FALSE(PrintJob::IsKnownUnopenable(path)) << "a changed file is looked at again";
    PrintJob again(path, &fDelegate);
    EXPECT_EQ(fAlerts->count(), 2u);

    PrintJob folder(jobFolder("Jobs Printed").string(), &fDelegate);
    PrintJob gone(inSpool("never there"), &fDelegate);
    EXPECT_EQ(fAlerts->count(), 2u) << "a folder or a missing file is nothing to report";
}

TEST_F(PrintJobTest, OrderIsDateThenPathWithoutCase) {
    WriteJob(inSpool("b.raw"), JobSpec{});
    WriteJob(inSpool("A.raw"), JobSpec{});
    WriteJob(inSpool("old.raw"), JobSpec{});
    const auto now = std::filesystem::file_time_type::clock::now();
    // Equal times leave the decision to the path, and A comes before b. The times are set before
    // the jobs are built below.
    std::filesystem::last_write_time(inSpool("b.raw"), now);
    std::filesystem::last_write_time(inSpool("A.raw"), now);
    std::filesystem::last_write_time(inSpool("old.raw"), now - std::chrono::hours(1));
    PrintJob a(inSpool("A.raw"), &fDelegate), b(inSpool("b.raw"), &fDelegate), old(inSpool("old.raw"), &fDelegate);
    EXPECT_EQ(a.Compare(&b), -1);
    EXPECT_EQ(b.Compare(&a), 1);
    EXPECT_EQ(a.Compare(&a), 0);
    // By name this file would come last of the three, but it is an hour older and the date is
    // compared first.
    EXPECT_EQ(old.Compare(&a), -1) << "the older file first, whatever its name";
}

TEST_F(PrintJobTest, OutcomesMoveTheFile) {
    // The outcome is a pointer to a member function, so one loop can take every ending through the
    // same steps.
    struct Case {
        const char* what;
        int deleteMode; // stored value: the mode plus 1
        void (PrintJob::*outcome)();
        const char* folder; // where the file ends, null: deleted
    };
    // Delete on print touches only printed jobs: with the same stored value 2, failed and invalid
    // ones are still moved. Delete on exit leaves the file in "Jobs Printed" for now, as the
    // outcome itself does not delete it.
    for (const Case& c : {Case{"printed, keep", 1, &PrintJob::PrintingSucceeded, "Jobs Printed"},
                          Case{"printed, delete on print", 2, &PrintJob::PrintingSucceeded, nullptr},
                          Case{"printed, delete on exit", 3, &PrintJob::PrintingSucceeded, "Jobs Printed"},
                          Case{"failed", 2, &PrintJob::PrintingFailed, "Jobs Not Printed"},
                          Case{"not valid", 2, &PrintJob::BadJobFile, "Jobs Not Valid"}}) {
        setDefault("deleteJobMode", c.deleteMode);
        if (c.folder)
            pctest::WriteFile(jobFolder(c.folder) / "out.raw", "an older job of the name");
        WriteJob(inSpool("out.raw"), JobSpec{.fill = 1});
        {
            PrintJob job(inSpool("out.raw"), &fDelegate);
            // The image is loaded so that the outcome has a buffer to give back; without it the
            // last check of the loop would prove nothing.
            ASSERT_NE(job.GetmageBuffer(), nullptr);
            (job.*c.outcome)();
        }
        EXPECT_FALSE(std::filesystem::exists(inSpool("out.raw"))) << c.what;
        if (c.folder) {
            // The file of the same name is another job (a failed one may never have been printed): both stay.
            EXPECT_EQ(pctest::ReadFile(jobFolder(c.folder) / "out.raw"), "an older job of the name") << c.what;
            EXPECT_EQ(pctest::ReadFile(jobFolder(c.folder) / "out.raw_0001"), pctest::MakeJobFile(JobSpec{.fill = 1}))
                << c.what << ": the job takes a free name";
            std::filesystem::remove(jobFolder(c.folder) / "out.raw");
            std::filesystem::remove(jobFolder(c.folder) / "out.raw_0001");
        }
        // fDelegate collects messages over all rows, so a destructor that had to free the image in
        // one row also fails the rows after it.
        EXPECT_FALSE(fDelegate.hasError("PrintJob::~PrintJob => Image buffer given back\r"))
            << c.what << ": the outcome gave the image back";
    }
}

// The spool folder moved aside and made again while a job printed: another copy's job of the same name is at the
// job's path when the page ends. Every outcome leaves that file alone (and the job's own, moved aside, too) and
// says why.
TEST_F(PrintJobTest, OutcomesActOnlyOnTheFileThatWasTakenIn) {
    struct Case {
        const char* what;
        int deleteMode;
        void (PrintJob::*outcome)();
    };
    for (const Case& c : {Case{"printed, keep", 1, &PrintJob::PrintingSucceeded},
                          Case{"printed, delete on print", 2, &PrintJob::PrintingSucceeded},
                          Case{"failed", 2, &PrintJob::PrintingFailed}, Case{"not valid", 2, &PrintJob::BadJobFile},
                          Case{"cancelled", 2, &PrintJob::CanceledJob}}) {
        SCOPED_TRACE(c.what);
        setDefault("deleteJobMode", c.deleteMode);
        // A new log for each case. It is closed before it is read below, so the text searched is
        // what was written to the file.
        MessageLog::InitLog();
        WriteJob(inSpool("same.raw"), JobSpec{.fill = 1});
        {
            PrintJob job(inSpool("same.raw"), &fDelegate);
            ASSERT_NE(job.GetmageBuffer(), nullptr);
            // The rename carries the accepted file away, and a different file is then written at
            // the same path. Path and name still agree, so a check of the path's existence could
            // not tell them apart.
            std::filesystem::rename(spoolFolder(), spoolFolder().string() + " aside");
            makeJobFolders();
            WriteJob(inSpool("same.raw"), JobSpec{.fill = 2});
            (job.*c.outcome)();
        }
        // Fill 2 marks the newcomer and fill 1 the job's own file. Comparing contents shows that
        // both are untouched, which a test for existence would not.
        EXPECT_EQ(pctest::ReadFile(inSpool("same.raw")), pctest::MakeJobFile(JobSpec{.fill = 2}));
        EXPECT_EQ(pctest::ReadFile(spoolFolder().string() + " aside/Jobs In Spool/same.raw"),
                  pctest::MakeJobFile(JobSpec{.fill = 1}));
        for (const char* folder : {"Jobs Printed", "Jobs Not Printed", "Jobs Not Valid"})
            EXPECT_TRUE(Names(jobFolder(folder)).empty()) << folder;
        EXPECT_TRUE(Names(trashFiles()).empty());
        MessageLog::CloseLog();
        // The search stops after "not " because the text that follows can differ with the outcome.
        EXPECT_NE(pctest::ReadFile(MessageLog::LogFilePath())
                      .find("Job \"same.raw\" is no longer at its path (another file has its name): not "),
                  std::string::npos);
        // Both trees go, so that the next case can move its spool folder to the " aside" name
        // again.
        std::filesystem::remove_all(spoolFolder());
        std::filesystem::remove_all(spoolFolder().string() + " aside");
        makeJobFolders();
    }
}

// A move that fails leaves the job where it is and says so once, with the folder and the reason; the log never
// claims the move. Here "Jobs Printed" and "Jobs Not Printed" are files, so nothing can go into them.
TEST_F(PrintJobTest, AFailedMoveIsToldAndNotClaimed) {
    // The stored value 1 means keep, so a success has to attempt the move instead of deleting the
    // file.
    setDefault("deleteJobMode", 1);
    MessageLog::InitLog();
    for (const char* folder : {"Jobs Printed", "Jobs Not Printed"}) {
        std::filesystem::remove_all(jobFolder(folder));
        pctest::WriteFile(jobFolder(folder), "in the way");
    }
    WriteJob(inSpool("stays.raw"), JobSpec{});
    {
        PrintJob job(inSpool("stays.raw"), &fDelegate);
        job.PrintingSucceeded();
    }
    {
        // A second job can be built on the same path only because the failed move before it left
        // the file in place.
        PrintJob job(inSpool("stays.raw"), &fDelegate);
        job.PrintingFailed();
    }
    EXPECT_TRUE(std::filesystem::exists(inSpool("stays.raw")));
    MessageLog::CloseLog();
    const std::string log = pctest::ReadFile(MessageLog::LogFilePath());
    for (const char* folder : {"Jobs Printed", "Jobs Not Printed"}) {
        const std::string line = std::string("Could not move job \"stays.raw\" to \"") + folder + "\": ";
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Searching again from one character past the first hit finds a second copy of the line if
        // there is one.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "told once";
        // The search begins at the line found for this folder, so a reason given only before it
        // does not count.
        EXPECT_NE(log.find("Not a directory", at), std::string::npos) << "with the reason";
    }
    // Checked for the whole log: neither job may be reported as moved.
    EXPECT_EQ(log.find("Moved job"), std::string::npos) << log;
}

TEST_F(PrintJobTest, CancellingMovesToTheTrashKeepingBothOfOneName) {
    RecordingOwner queue;
    WriteJob(inSpool("cancel.raw"), JobSpec{.fill = 1});
    // The job is a temporary that is gone at the end of the statement, before the next file of the
    // same name is written.
    PrintJob(inSpool("cancel.raw"), &queue).CanceledJob();
    WriteJob(inSpool("cancel.raw"), JobSpec{.fill = 2});
    PrintJob(inSpool("cancel.raw"), &queue).CanceledJob();
    const std::vector<std::string> trashed = Names(trashFiles());
    // Asserted, not just expected, because the lines below index both names.
    ASSERT_EQ(trashed.size(), 2u);
    EXPECT_EQ(trashed[0], "cancel.raw");
    // The second file gets a space and a time stamp, 10 + 1 + 15 = 26 characters. The stamp
    // changes from run to run, so only its length and the start of the name are compared.
    EXPECT_EQ(trashed[1].size(), std::string("cancel.raw 20100811_143005").size());
    EXPECT_EQ(trashed[1].substr(0, 11), "cancel.raw ");
    EXPECT_EQ(Names(fRoot / "Trash" / "info").size(), 2u) << "each with its restore record";
    EXPECT_TRUE(queue.hasError("Moving Job to Trash...\r"));
    EXPECT_EQ(queue.statuses().front(), "Job Canceled by User");
    EXPECT_TRUE(Names(jobFolder("Jobs In Spool")).empty());
}

TEST_F(PrintJobTest, FileNamesInMessagesArePlainAscii) {
    // The accented letter is two bytes in UTF-8, C3 and A9, and each becomes a question mark of
    // its own. The folders before the last slash are dropped.
    EXPECT_EQ(JobFileNameForMessages("/a/b/Caf\xC3\xA9.raw"), "Caf??.raw");
    // A name without a slash has no folder part to drop and comes back unchanged.
    EXPECT_EQ(JobFileNameForMessages("plain"), "plain");
}

} // namespace
