// The exclusive file lock: one holder at a time, within a process and across processes, free again once the
// holder is gone.
#include "platform/posix/FileLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nelv-filelock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        fFolder = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(fFolder, ec);
    }
    fs::path fFolder;
};

TEST_F(FileLockTest, OneHolderAtATime) {
    const fs::path file = fFolder / ".lock";
    std::unique_ptr<posix::FileLock> first = posix::FileLock::TryLock(file);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fs::exists(file));

    posix::FileError error;
    bool elsewhere = false;
    EXPECT_EQ(posix::FileLock::TryLock(file, &error, &elsewhere), nullptr) << "a second lock in the same process";
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(error.message, file.string() + ": held by another program");

    // Another process sees the lock too, and cannot take it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(posix::FileLock::TryLock(file) == nullptr ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process took a held lock";

    first.reset();
    EXPECT_NE(posix::FileLock::TryLock(file), nullptr) << "free once the holder let go";
}

TEST_F(FileLockTest, AFileThatCannotBeOpenedIsNotHeldElsewhere) {
    posix::FileError error;
    bool elsewhere = true;
    EXPECT_EQ(posix::FileLock::TryLock(fFolder / "missing" / ".lock", &error, &elsewhere), nullptr);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(error.code, ENOENT);
}

} // namespace
