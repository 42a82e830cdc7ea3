// The exclusive file lock: one holder at a time, within a process and across processes, free again once the
// holder is gone.
#include "platform/posix/FileLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

// A look that holds the lock for an instant does not make a starting program give up; a holder that stays does.
TEST_F(FileLockTest, TheTryForAWindowWaitsOutAnInstantsHoldButNotARealHolder) {
    const fs::path file = fFolder / ".lock";
    std::unique_ptr<posix::FileLock> glance = posix::FileLock::TryLock(file);
    ASSERT_NE(glance, nullptr);
    std::thread letGo([&glance] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        glance.reset();
    });
    bool elsewhere = true;
    std::unique_ptr<posix::FileLock> taken =
        posix::FileLock::TryLockFor(file, std::chrono::seconds(10), nullptr, &elsewhere);
    letGo.join();
    EXPECT_NE(taken, nullptr);
    EXPECT_FALSE(elsewhere);

    posix::FileError error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(posix::FileLock::TryLockFor(file, std::chrono::milliseconds(100), &error, &elsewhere), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(error.message, file.string() + ": held by another program");
}

TEST_F(FileLockTest, AFileThatCannotBeOpenedIsNotHeldElsewhere) {
    posix::FileError error;
    bool elsewhere = true;
    EXPECT_EQ(posix::FileLock::TryLock(fFolder / "missing" / ".lock", &error, &elsewhere), nullptr);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(error.code, ENOENT);
}

} // namespace

// The lock knows whether it is still the file at its path: not once the file, or its folder, was moved aside or
// replaced, whatever is at the path now.
TEST_F(FileLockTest, TellsWhetherItIsStillTheFileAtItsPath) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& folder);
        bool still;
    };
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, true},
        {"file removed", [](const fs::path& f) { fs::remove(f / "spool" / "lock"); }, false},
        {"file replaced",
         [](const fs::path& f) {
             fs::remove(f / "spool" / "lock");
             (void)posix::FileLock::TryLock(f / "spool" / "lock");
         },
         false},
        {"folder moved aside and made again",
         [](const fs::path& f) {
             fs::rename(f / "spool", f / "aside");
             fs::create_directories(f / "spool");
             (void)posix::FileLock::TryLock(f / "spool" / "lock");
         },
         false},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f / "spool" / "lock");
             fs::create_directories(f / "spool" / "lock");
         },
         false},
    };
    for (const Case& c : cases) {
        fs::remove_all(fFolder / "spool");
        fs::remove_all(fFolder / "aside");
        fs::create_directories(fFolder / "spool");
        std::unique_ptr<posix::FileLock> lock = posix::FileLock::TryLock(fFolder / "spool" / "lock");
        ASSERT_NE(lock, nullptr) << c.what;
        c.change(fFolder);
        EXPECT_EQ(lock->IsStillAtPath(), c.still) << c.what;
    }
}
