// Nothing of the hot folder is lost when the station is killed while it takes pictures in: a program running the
// hot-folder intake (station_input_intake) is killed at random moments, twenty times, and started again until it
// finishes. Every picture is then either still in the hot folder or whole in the sitting folder, none twice, and no
// final name holds part of a picture.
#include "cmake/TestPaths.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Two hundred pictures with different bytes are written into a hot folder and remembered by
// checksum, so that each can be recognised later whatever name it has. The intake runs as a
// process of its own, because a SIGKILL leaves it no chance to tidy up. After each kill both
// folders are read from disk again and compared with the remembered checksums. All runs share the
// same two folders and registry path, so each one goes on from what the last left behind.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The sum stands for the whole content: a picture cut short gets another sum and is then found
// among no originals.
std::uint64_t PictureChecksum(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    // Bytes are taken as unsigned; a signed char of 0xFF would be sign-extended and flip the upper
    // bits of the hash too.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pictures of a folder (its visible files) by checksum, with how often each occurs.
std::map<std::uint64_t, int> PicturesIn(const fs::path& folder, std::vector<std::string>* names = nullptr) {
    std::map<std::uint64_t, int> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A file whose name begins with a dot does not count as a picture, neither as a whole one
        // nor as a broken one.
        if (name.front() == '.')
            continue;
        // A new key starts at 0, so two files with the same bytes give a count of 2.
        ++found[PictureChecksum(ReadAll(entry.path()))];
        if (names != nullptr)
            names->push_back(name);
    }
    return found;
}

// Returns the process id, or -1 when the program could not be started. The caller has to wait for
// the process.
pid_t StartIntake(const fs::path& hot, const fs::path& sitting, const fs::path& registry) {
    const std::string program = nelvTestPath("NELV_HOT_FOLDER_INTAKE");
    std::vector<std::string> args{program, hot.string(), sitting.string(), registry.string()};
    // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

TEST(HotFolderIntakeKilled, EveryPictureStaysInTheHotFolderOrIsWholeInTheSittingFolderOnce) {
    TempFolder temp;
    const fs::path hot = temp.path() / "hot";
    const fs::path sitting = temp.path() / "sitting";
    const fs::path registry = temp.path() / "folder-ids";
    fs::create_directories(hot);
    fs::create_directories(sitting);

    constexpr int kPictures = 200;
    std::map<std::uint64_t, std::string> originals;
    for (int i = 0; i < kPictures; ++i) {
        // The width grows from 16 to 215, so no two pictures have the same size.
        const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(16 + i, 16 + i % 7);
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        testing_support::WriteBytes(hot / name, bytes);
        fs::last_write_time(hot / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        originals[PictureChecksum(std::string(bytes.begin(), bytes.end()))] = name;
    }
    // Two pictures with one checksum would share an entry, and the loss of one would go unnoticed.
    ASSERT_EQ(originals.size(), std::size_t(kPictures)) << "the pictures differ from each other";

    // A picture present in both folders passes here; two copies in the sitting folder do not.
    auto check = [&](const std::string& when) {
        const std::map<std::uint64_t, int> inHot = PicturesIn(hot);
        std::vector<std::string> sittingNames;
        const std::map<std::uint64_t, int> inSitting = PicturesIn(sitting, &sittingNames);
        for (const auto& [sum, count] : inSitting) {
            EXPECT_TRUE(originals.count(sum)) << when << ": a file of the sitting folder is no whole picture";
            EXPECT_EQ(count, 1) << when << ": " << originals[sum] << " copied " << count << " times";
        }
        for (const auto& [sum, name] : originals)
            EXPECT_TRUE(inHot.count(sum) || inSitting.count(sum)) << when << ": " << name << " was lost";
    };

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayMs(2, 120);
    int killedWhileRunning = 0;
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = StartIntake(hot, sitting, registry);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure that the process is gone before the folders are read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A run that finished before the signal came counts as exited, not as killed.
        if (WIFSIGNALED(status))
            ++killedWhileRunning;
        check("after kill " + std::to_string(round + 1));
    }
    // Without one real interruption the rounds would prove nothing.
    EXPECT_GT(killedWhileRunning, 0);

    // Started once more, it finishes the intake.
    const pid_t pid = StartIntake(hot, sitting, registry);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    check("at the end");
    EXPECT_TRUE(PicturesIn(hot).empty());
    const std::map<std::uint64_t, int> inSitting = PicturesIn(sitting);
    EXPECT_EQ(inSitting.size(), std::size_t(kPictures));
}

} // namespace
