// The stream over a real folder tree: waits are bounded generously and never count on a fast machine.
#include "platform/fsevents/FSEventStream.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using fsevents::FSEvent;
using fsevents::FSEventStream;

constexpr double kLatency = 0.3;
// Reached only when a test fails: a wait ends as soon as its event arrives.
constexpr auto kBound = std::chrono::seconds(20);

// Runs a stream on its own thread and keeps every batch it delivers.
class Recorder {
public:
    // The stream is started here and not on the new thread, so the watches stand when the
    // constructor returns and a test may change files right away.
    explicit Recorder(const fs::path& root)
        : fStream(root, kLatency, [this](const std::vector<FSEvent>& batch) {
              // Called on fThread, while the test reads the batches on its own thread; hence the
              // lock.
              std::lock_guard lock(fLock);
              fBatches.push_back(batch);
              fChanged.notify_all();
          }) {
        std::string error;
        EXPECT_TRUE(fStream.start(&error)) << error;
        fThread = std::thread([this] { fStream.run(); });
    }
    // The thread belongs to the recorder, not the stream, so the stream's destructor would not end
    // it. It must be joined before the members it uses are destroyed.
    ~Recorder() {
        fStream.stop();
        fThread.join();
    }
    // Waits until some event names `folder` (with all of `flags`); false after the bound.
    bool waitFor(const fs::path& folder, fsevents::FSEventStreamEventFlags flags = 0) {
        std::unique_lock lock(fLock);
        // Looks through all batches kept so far, so an event delivered before the call counts as
        // well.
        return fChanged.wait_for(lock, kBound, [&] { return countLocked(folder, flags) > 0; });
    }
    std::size_t count(const fs::path& folder) {
        std::lock_guard lock(fLock);
        return countLocked(folder, 0);
    }
    std::size_t batches() {
        std::lock_guard lock(fLock);
        return fBatches.size();
    }
    FSEventStream& stream() { return fStream; }

private:
    // The caller holds fLock. Paths must match exactly, so an event for "root/sub" does not count
    // for "root". Flags of 0 match any event of the folder.
    std::size_t countLocked(const fs::path& folder, fsevents::FSEventStreamEventFlags flags) const {
        std::size_t n = 0;
        for (const auto& batch : fBatches)
            for (const auto& event : batch)
                n += event.path == folder.string() && (event.flags & flags) == flags;
        return n;
    }

    // The lock, the condition and the batches are declared before fStream because its callback
    // uses them: they are made first and destroyed last.
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<std::vector<FSEvent>> fBatches;
    FSEventStream fStream;
    std::thread fThread;
};

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns.
void writeFile(const fs::path& path, const std::string& text = "x") {
    std::ofstream(path) << text;
}

TEST(FSEventStreamTest, AFileInTheTreeOrInAFolderMadeWhileRunningIsReportedByItsFolder) {
    TempFolder temp;
    fs::create_directories(temp.path() / "root/sub");
    Recorder recorder(temp.path() / "root");
    writeFile(temp.path() / "root/sub/a.jpg");
    EXPECT_TRUE(recorder.waitFor(temp.path() / "root/sub"));

    // A folder made is reported by the folder that holds it.
    fs::create_directories(temp.path() / "root/new/deeper");
    // This shows only that the new folder was reported; the watch on "deeper" may still be
    // missing. Hence the wait below for four watched folders (root, sub, new, deeper) before a
    // file is written there.
    ASSERT_TRUE(recorder.waitFor(temp.path() / "root"));
    // The folders made while running are watched as they appear, the deeper one too.
    for (int i = 0; i < 200 && recorder.stream().watchedFolderCount() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    writeFile(temp.path() / "root/new/deeper/b.jpg");
    EXPECT_TRUE(recorder.waitFor(temp.path() / "root/new/deeper"));
    EXPECT_EQ(recorder.stream().watchedFolderCount(), 4u);
}

TEST(FSEventStreamTest, ABurstOfFilesInOneFolderComesAsFewEventsNotOnePerFile) {
    TempFolder temp;
    fs::create_directories(temp.path() / "root/burst");
    Recorder recorder(temp.path() / "root");
    // Each file gives several kernel events (made, written, closed), all in the same folder, so
    // they fold into one entry per batch.
    for (int i = 0; i < 200; ++i)
        writeFile(temp.path() / "root/burst" / ("p" + std::to_string(i) + ".jpg"), std::string(512, 'p'));
    ASSERT_TRUE(recorder.waitFor(temp.path() / "root/burst"));
    // Four latencies, 1.2 s, leave time for late batches, so that the upper bound below counts
    // them too.
    std::this_thread::sleep_for(std::chrono::duration<double>(kLatency * 4));
    // One event per batch for the folder; a slow machine may spread the copy over a few batches.
    EXPECT_GE(recorder.count(temp.path() / "root/burst"), 1u);
    // Far below the 200 files, yet with room for a slow machine that needs several batches.
    EXPECT_LE(recorder.count(temp.path() / "root/burst"), 20u);
}

TEST(FSEventStreamTest, AReplacedRootIsWatchedAgainAndReportedAsChanged) {
    TempFolder temp;
    const fs::path root = temp.path() / "root";
    fs::create_directories(root);
    Recorder recorder(root);
    // The watch follows the moved folder, so the stream has to drop it and find the new folder
    // under the old path.
    fs::rename(root, temp.path() / "old");
    fs::create_directories(root);
    ASSERT_TRUE(recorder.waitFor(root, fsevents::kFSEventStreamEventFlagRootChanged));
    // The change may be reported when the old root is lost, before the new one is watched, so the
    // test waits up to 10 s for a watch.
    for (int i = 0; i < 200 && recorder.stream().watchedFolderCount() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Earlier events for the root are already recorded, so only a count above this one can show
    // the new file.
    const std::size_t before = recorder.count(root);
    writeFile(root / "a.jpg");
    for (int i = 0; i < 400 && recorder.count(root) == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(recorder.count(root), before);
    // The folder moved away is no longer watched.
    writeFile(temp.path() / "old/b.jpg");
    std::this_thread::sleep_for(std::chrono::duration<double>(kLatency * 4));
    EXPECT_EQ(recorder.count(temp.path() / "old"), 0u);
}

TEST(FSEventStreamTest, SetPathMovesTheStreamToAnotherFolder) {
    TempFolder temp;
    fs::create_directories(temp.path() / "first");
    fs::create_directories(temp.path() / "second/sub");
    Recorder recorder(temp.path() / "first");
    // May come before or after run() has begun; either way a pass of run() takes the request up.
    recorder.stream().setPath(temp.path() / "second");
    // For the new root this event comes from armRoot(), after the old watches are removed and the
    // new ones added, so the writes below meet the new state.
    ASSERT_TRUE(recorder.waitFor(temp.path() / "second", fsevents::kFSEventStreamEventFlagRootChanged));
    // Written before the file in "second/sub": inotify keeps one queue in order, so an event for
    // "first" would have been delivered no later than the one awaited below.
    writeFile(temp.path() / "first/a.jpg");
    writeFile(temp.path() / "second/sub/b.jpg");
    ASSERT_TRUE(recorder.waitFor(temp.path() / "second/sub"));
    EXPECT_EQ(recorder.count(temp.path() / "first"), 0u);
    EXPECT_EQ(recorder.stream().path(), temp.path() / "second");
}

TEST(FSEventStreamTest, AStreamOverSomethingThatIsNotAFolderDoesNotStart) {
    TempFolder temp;
    writeFile(temp.path() / "file");
    FSEventStream stream(temp.path() / "file", kLatency, [](const std::vector<FSEvent>&) {});
    std::string error;
    EXPECT_FALSE(stream.start(&error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
    // start() failed before inotify was opened, so run() has nothing to wait on and needs no
    // stop().
    stream.run(); // returns at once
}

} // namespace
