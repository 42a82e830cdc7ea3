// The job queue over a real folder: the order (creation date, then name without regard to case), the names the
// station writes under that are never queued, the listing only when the folder's time changed, the move into
// "All Files" (under a free name when its own is taken there), the jobs a run left there, and the job in hand.
#include "foundation/OffscreenImages.h"
#include "processor/jobs/tests/JobFolderFixture.h"

#include <string>
#include <vector>

namespace {

using QueueTest = JobFolderTest;

TEST_F(QueueTest, OrdersByCreationDateThenByNameIgnoringCase) {
    struct Job {
        const char* name;
        double created;
    };
    // A priority job is 14400 seconds older than its neighbours and goes to the front.
    const Job jobs[] = {{"b job", 1'600'000'100},
                        {"A job", 1'600'000'100},
                        {"late", 1'600'000'200},
                        {"early", 1'600'000'000},
                        {"priority", 1'600'000'100 - 14400}};
    for (const Job& job : jobs)
        drop(job.name, job.created);
    EXPECT_TRUE(FindNewJobFiles(getMyPrintServerPrefs()));
    EXPECT_EQ(queued(), (std::vector<std::string>{"priority", "early", "A job", "b job", "late"}));
    EXPECT_EQ(names(folder("jobs")), std::vector<std::string>{});
    EXPECT_EQ(names(allFiles()).size(), 5u);
}

TEST_F(QueueTest, QueuesEveryNameButTheStationsTemporaryOnes) {
    const struct {
        const char* name;
        bool queued;
    } cases[] = {{"TempFile", false},      {"TempFile1", false},       {"TempFile99", false},
                 {"TempFile100", true},    {"TempFile0", true},        {"tempfile", true},
                 {"TempFile_2.jpg", true}, {"TempFile_2.jpg 1", true}, {"Job TempFile", true}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryJobName(CStr255_AC(c.name)), !c.queued) << c.name;
        drop(c.name, 1'600'000'000);
        if (c.queued)
            expected.push_back(c.name);
    }
    FindNewJobFiles(getMyPrintServerPrefs());
    std::vector<std::string> got = queued();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(names(folder("jobs")), (std::vector<std::string>{"TempFile", "TempFile1", "TempFile99"}));
}

TEST_F(QueueTest, ListsTheFolderOnlyWhenItsTimeChangedOrATemporaryNameWasSeen) {
    const double fixed = RecentTime();
    auto freeze = [&] { ASSERT_EQ(files::SetModificationDate(folder("jobs"), fixed), noErr); };
    // The first listing makes "All Files".
    FindNewJobFiles(getMyPrintServerPrefs());
    freeze();
    FindNewJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(gLastModDate, fixed);
    // A job arrives, but the folder's time reads as before: not listed.
    drop("unseen");
    freeze();
    FindNewJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(queued(), std::vector<std::string>{});
    // Asked for, the folder is listed whatever its time.
    ForceJobFolderListing();
    FindNewJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(queued(), std::vector<std::string>{"unseen"});

    // A job still under its temporary name makes the next call list the folder again, even when its rename to the
    // final name leaves the folder's time as it was.
    drop("TempFile");
    ForceJobFolderListing();
    FindNewJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(gLastModDate, 0);
    std::filesystem::rename(folder("jobs") / "TempFile", folder("jobs") / "renamed");
    freeze();
    FindNewJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(queued(), (std::vector<std::string>{"renamed", "unseen"}));
}

TEST_F(QueueTest, AJobWhoseNameIsTakenInAllFilesArrivesUnderAFreeName) {
    std::filesystem::create_directories(allFiles());
    drop("A very long job name of many words", 1'600'000'000, allFiles());
    drop("A very long job name of many words", 1'600'000'001);
    FindNewJobFiles(getMyPrintServerPrefs());
    const std::vector<std::string> there = names(allFiles());
    ASSERT_EQ(there.size(), 2u);
    // Cut to 22 characters, a blank and the ticks; the job there before keeps its name.
    EXPECT_EQ(there[0].rfind("A very long job name o ", 0), 0u) << there[0];
    EXPECT_EQ(there[1], "A very long job name of many words");
    EXPECT_EQ(queued(), std::vector<std::string>{there[0]});
}

TEST_F(QueueTest, JobsLeftInAllFilesComeFirstAtStartAndFoldersAndHiddenFilesNever) {
    std::filesystem::create_directories(allFiles() / "a folder");
    std::filesystem::create_directories(folder("jobs") / "another folder");
    drop("left by the last run", 1'600'000'500, allFiles());
    drop(".hidden", 1'600'000'000, allFiles());
    drop(".hidden too", 1'600'000'000);
    drop("new", 1'600'000'000);
    EXPECT_TRUE(findAllJobFiles(getMyPrintServerPrefs()));
    EXPECT_EQ(queued(), std::vector<std::string>{"left by the last run"});
    FindNewJobFiles(getMyPrintServerPrefs());
    // The queue sorts the new job by its date, before the older run's job that is newer.
    EXPECT_EQ(queued(), (std::vector<std::string>{"new", "left by the last run"}));
}

TEST_F(QueueTest, TheJobInHandIsNotQueuedAgainButAnotherOfItsNameIs) {
    drop("Job A", 1'600'000'000);
    FindNewJobFiles(getMyPrintServerPrefs());
    TJobFile* current = GetNextNewJobFile(getMyPrintServerPrefs());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(gJobFileList->GetCurrentFileName().ToString(), "Job A");
    // Listing "All Files" again finds the job in hand: it is not taken twice.
    findAllJobFiles(getMyPrintServerPrefs());
    EXPECT_EQ(queued(), std::vector<std::string>{});
    // A second job of the same name from the station waits its turn.
    drop("Job A", 1'600'000'001);
    FindNewJobFiles(getMyPrintServerPrefs());
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].rfind("Job A ", 0), 0u);
    delete current;
    gJobFileList->ClearCurrentFile();
    const std::unique_ptr<TJobFile> next(GetNextNewJobFile(getMyPrintServerPrefs()));
    EXPECT_NE(next, nullptr);
}

TEST(PreviewPicture, BecomesAnOffscreenOfItsOwnFrame) {
    EXPECT_EQ(PicHandle2GWorld(nullptr), nullptr);
    const Rect frame{0, 0, 4, 6};
    GWorldPtr source = myNewGWorld(&frame);
    ASSERT_NE(source, nullptr);
    SetGWorld(source, nullptr);
    PicHandle picture = OpenPicture(&frame);
    CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(source), &frame, &frame, srcCopy, nullptr);
    ClosePicture();
    SetGWorld(nullptr, nullptr);
    GWorldPtr drawn = PicHandle2GWorld(picture);
    ASSERT_NE(drawn, nullptr);
    const Rect made = myGetPortRect(drawn);
    EXPECT_EQ(made.right, 6);
    EXPECT_EQ(made.bottom, 4);
    myDisposeGWorld(drawn, false);
    myDisposeGWorld(source, false);
}

} // namespace
