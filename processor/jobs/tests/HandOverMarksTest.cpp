// What a processor that ended left of a job's hand-over, read at the next start: a table of the marks a run can
// leave (none, pending with its page's file in each state the naming passes through, done, unfinished) and what
// becomes of the job, its page's file and its prints.
#include "processor/jobs/HandOverMarks.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/jobs/tests/JobFolderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both paths are names only: each test creates the files it needs. They lie in one folder because
// a page gets its final name beside its temporary one.
class HandOverMarksTest : public JobFolderTest {
protected:
    void SetUp() override {
        JobFolderTest::SetUp();
        fs::create_directories(allFiles());
        fs::create_directories(fTemp.path() / "To Be Printed");
    }
    fs::path pending() const { return fTemp.path() / "To Be Printed" / "Tempfile_0001"; }
    fs::path named() const { return fTemp.path() / "To Be Printed" / "20261228_1_4x6"; }
};

// Each row builds the folders from scratch, leaves one job with its page files and mark, runs the
// start-up pass once and compares everything left behind. For "kBothNames" the pass has to return
// 1, report the prints once, drop the temporary name, keep the final one and leave "All Files"
// empty.
TEST_F(HandOverMarksTest, EachMarkARunLeavesFinishesOrKeepsItsJob) {
    // kNoPage and kNoFolder both lack the page file. With the folder present, a missing file means
    // the print center took it; with the folder gone nothing proves that, so the job stays to be
    // drawn again.
    enum Page { kNoPage, kOnlyTemporary, kBothNames, kOnlyFinal, kNoFolder };
    // kMade and kHanded both finish the job; they differ in whether its prints still have to be
    // counted.
    enum Mark { kNoMark, kPending, kMade, kHanded, kOtherKind };
    struct Case {
        const char* what;
        Mark mark;
        Page page;
        bool jobFinished;   // the job is gone from "All Files" without being drawn again
        bool counted;       // its prints are counted now
        bool temporaryLeft; // its page's temporary name is still there
    } cases[] = {
        {"no mark: never handed on", kNoMark, kOnlyTemporary, false, false, true},
        {"pending, the file never named", kPending, kOnlyTemporary, false, false, false},
        {"pending, the final name made, the temporary one not dropped", kPending, kBothNames, true, true, false},
        {"pending, the file named", kPending, kOnlyFinal, true, true, false},
        {"pending, the print center took the file", kPending, kNoPage, true, true, false},
        {"pending, its folder gone since", kPending, kNoFolder, false, false, false},
        {"an output of another kind made, not yet counted", kMade, kNoPage, true, true, false},
        {"done: output made and counted", kHanded, kOnlyFinal, true, false, false},
        {"a mark of another kind", kOtherKind, kNoPage, false, false, false},
    };
    // The same value goes into the mark and is expected back from the callback, so the row also
    // checks that the counts survive being written and read.
    const tHandOverCount prints{2, 4, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows that keep their job leave "Job 1" behind, and the exact listing at the end of the
        // next row would then be wrong.
        for (const auto& entry : fs::directory_iterator(allFiles()))
            fs::remove(entry.path());
        fs::remove_all(fTemp.path() / "To Be Printed");
        if (c.page != kNoFolder)
            fs::create_directories(fTemp.path() / "To Be Printed");
        drop("Job 1", 0, allFiles());
        const fs::path job = allFiles() / "Job 1";
        if (c.page == kOnlyTemporary || c.page == kBothNames)
            std::ofstream(pending()) << "page";
        // A hard link gives one file two names, the state between making the final name and
        // dropping the temporary one. This link is all that separates the row from kOnlyTemporary,
        // where the job must be kept.
        if (c.page == kBothNames)
            fs::create_hard_link(pending(), named());
        if (c.page == kOnlyFinal)
            std::ofstream(named()) << "page";
        switch (c.mark) {
        case kPending:
            ASSERT_TRUE(handover::MarkPending(job, pending(), prints));
            break;
        case kMade:
            ASSERT_TRUE(handover::MarkMade(job, prints));
            break;
        case kHanded:
            ASSERT_TRUE(handover::MarkHanded(job));
            break;
        case kOtherKind:
            // The name is that of a real mark but the content is not, so the job must be kept
            // while the mark still goes.
            std::ofstream(handover::MarkPathFor(job)) << "something else\n";
            break;
        case kNoMark:
            break;
        }
        // The atomic writer's file of a mark it had not finished.
        std::ofstream(allFiles() / ("." + handover::MarkPathFor(job).filename().string() + ".tmp-99-1")) << "half";

        std::vector<tHandOverCount> counts;
        // Collecting every call, not just the last, makes prints counted twice show up as two
        // entries.
        const int finished = FinishJobsHandedOverBefore(getMyPrintServerPrefs(),
                                                        [&](const tHandOverCount& count) { counts.push_back(count); });
        EXPECT_EQ(finished, c.jobFinished ? 1 : 0);
        EXPECT_EQ(fs::exists(job), !c.jobFinished);
        EXPECT_EQ(counts, c.counted ? std::vector<tHandOverCount>{prints} : std::vector<tHandOverCount>{});
        // Only the row without a mark keeps the temporary file, since nothing there ties the file
        // to a job.
        EXPECT_EQ(fs::exists(pending()), c.temporaryLeft);
        if (c.page == kBothNames || c.page == kOnlyFinal) {
            EXPECT_TRUE(fs::exists(named())) << "the page the print center has stays";
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(allFiles()))
            left.push_back(entry.path().filename().string());
        // The half-written mark was added in every row, so this exact listing also proves its
        // removal, even where the job stays.
        EXPECT_EQ(left, c.jobFinished ? std::vector<std::string>{} : std::vector<std::string>{"Job 1"})
            << "every mark, finished or not, is gone";
    }
}

TEST_F(HandOverMarksTest, AMarkIsNamedAfterItsJobAndNoSidecarIsOne) {
    // This job file is never created: the checks below work on names alone.
    const fs::path job = allFiles() / "Job 2";
    EXPECT_EQ(handover::MarkPathFor(job).filename().string(), ".Job 2.handover");
    EXPECT_EQ(handover::JobFileOfMark(handover::MarkPathFor(job)), job);
    EXPECT_TRUE(handover::IsMarkName(".Job 2.handover"));
    EXPECT_FALSE(handover::IsMarkName("._Job 2.handover")) << "a sidecar is no mark";
    EXPECT_FALSE(handover::IsMarkName("Job 2.handover"));
    // The first dot belongs to the unfinished file and the second to the mark's own name, ".Job
    // 2.handover"; the finished mark has just one.
    EXPECT_TRUE(handover::IsUnfinishedMarkName("..Job 2.handover.tmp-12-3"));
    EXPECT_FALSE(handover::IsUnfinishedMarkName(".Job 2.handover"));
}

} // namespace
