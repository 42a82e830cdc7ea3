// The atomic writer: a replaced file is whole, old or new; a failure leaves the old contents and no temporary file
// and names the file and the reason; writers at the same time never share a temporary file.
#include "platform/posix/AtomicFile.h"

#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using posix::FileError;
using posix::WriteFileAtomically;

// Exercises WriteFileAtomically on real files in a temporary folder of each test's own. The tests
// read the target back and also list the folder, since a leftover temporary file would show up
// there as a second name. They cover replacement, modes, failures before and during the write, and
// several threads writing to one name.
TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const auto file = folder.path() / "settings.plist";
    ASSERT_TRUE(WriteFileAtomically(file, "first", 5));
    ASSERT_TRUE(WriteFileAtomically(file, "second", 6));
    EXPECT_EQ(ReadText(file), "second");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.plist"});
    // Zero bytes is a valid write: the file becomes empty instead of keeping "second".
    ASSERT_TRUE(WriteFileAtomically(file, "", 0));
    EXPECT_EQ(ReadText(file), "");
}

TEST(WriteFileAtomically, NewFileModeAndKeptMode) {
    TempFolder folder;
    const auto file = folder.path() / "private.plist";
    ASSERT_TRUE(WriteFileAtomically(file, "x", 1, 0600));
    auto perms = std::filesystem::status(file).permissions();
    // Masking with perms::all leaves the nine read, write and execute bits, so set-id and sticky
    // bits play no part in the comparison.
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The file is now 0700 while the next write asks for 0600. Finding 0700 afterwards shows that
    // the mode argument counts for new files only.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    ASSERT_TRUE(WriteFileAtomically(file, "y", 1, 0600));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST(WriteFileAtomically, FailureLeavesTheOldContentsAndNoTemporaryFile) {
    TempFolder folder;
    // The target is a folder with something in it: the rename cannot replace it.
    const auto target = folder.path() / "taken";
    std::filesystem::create_directory(target);
    std::ofstream(target / "inside") << "kept";
    EXPECT_FALSE(WriteFileAtomically(target, "new", 3));
    EXPECT_EQ(ReadText(target / "inside"), "kept");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken"});
    // A folder that does not exist.
    EXPECT_FALSE(WriteFileAtomically(folder.path() / "missing" / "file", "new", 3));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken"});
}

TEST(WriteFileAtomically, FailureNamesTheFileAndTheReason) {
    TempFolder folder;
    FileError error;
    // The parent folder is missing, so the failure comes before there is anything to replace; the
    // message must still name the target, not a temporary name.
    EXPECT_FALSE(WriteFileAtomically(folder.path() / "missing" / "file", "new", 3, 0666, &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(error.message, (folder.path() / "missing" / "file").string() + ": No such file or directory");

    // A write that stops part way, as on a full disk.
    const auto file = folder.path() / "file";
    ASSERT_TRUE(WriteFileAtomically(file, "old", 3));
    // 8192 bytes against a limit of 1024 make the write fail after it has begun, with the old
    // contents already in place to be checked.
    const std::string large(8192, 'x');
    {
        ScopedFileSizeLimit limit(1024);
        EXPECT_FALSE(WriteFileAtomically(file, large.data(), large.size(), 0666, &error));
    }
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(error.message, file.string() + ": File too large");
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"file"});
}

TEST(WriteFileAtomically, WritersAtTheSameTimeEachReplaceTheFileWhole) {
    TempFolder folder;
    const auto file = folder.path() / "shared";
    constexpr int kWriters = 4;
    constexpr int kRounds = 100;
    std::vector<std::string> contents;
    // Each writer's text has its own letter and length, from 20000 times 'a' to 20003 times 'd'. A
    // shortened or mixed file therefore equals none of the four.
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(std::string(std::size_t(20000 + w), char('a' + w)));
    // Threads only count here, and the expectations run after the joins; the counters are atomic
    // because all writers share them.
    std::atomic<int> failures{0};
    std::atomic<int> torn{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                if (!WriteFileAtomically(file, contents[std::size_t(w)].data(), contents[std::size_t(w)].size()))
                    ++failures;
                const std::string seen = ReadText(file);
                // Another writer may have replaced the file since, so any of the four texts is
                // accepted, but only whole.
                if (std::find(contents.begin(), contents.end(), seen) == contents.end())
                    ++torn;
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "a reader saw a part of a file";
    // After 400 writes only the target may remain.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shared"});
}

} // namespace
