// The disc-burning helper as the station starts it: the folder handed over is burned onto the drive its setting
// names (libburn's stdio: pseudo-drive here), and the station hears "burn" "st04" while it burns and "st01" when the
// disc is ready; a disc that is not blank is reported as such (st03), a missing writer as st08.
#include "databurn/DataBurn.h"
#include "cmake/TestPaths.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(DataBurn, VolumeNamesAndStatuses) {
    EXPECT_EQ(databurn::VolumeNameOf("/x/CD Folder \xC6\x92"), "CD_FOLDER_");
    EXPECT_EQ(databurn::VolumeNameOf("/x/\xC6\x92"), "NELV_CD");
    EXPECT_EQ(databurn::VolumeNameOf("/x/" + std::string(40, 'a')), std::string(32, 'A'));
    EXPECT_EQ(databurn::StatusOf(discs::BurnOutcome::kBurned), "st01");
    EXPECT_EQ(databurn::StatusOf(discs::BurnOutcome::kFailed), "st02");
    EXPECT_EQ(databurn::StatusOf(discs::BurnOutcome::kNotBlank), "st03");
    EXPECT_EQ(databurn::StatusOf(discs::BurnOutcome::kNoDisc), "st05");
    EXPECT_EQ(databurn::StatusOf(discs::BurnOutcome::kNoDrive), "st08");
}

// The program itself, with a command server standing in for the station in a runtime folder of the test's own.
TEST(DataBurn, TheProgramBurnsTheFolderAndTellsTheStation) {
    TempFolder temp;
    const fs::path runtime = temp.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = savedRuntime != nullptr ? savedRuntime : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::mutex lock;
    std::vector<std::string> heard;
    ipc::CommandServer station(ipc::CommandSocketPath("Nelv-X"), [&](const ipc::AppleEvent& event) {
        std::lock_guard<std::mutex> hold(lock);
        heard.push_back(event.eventClass + " " + event.eventID);
        return std::optional<ipc::AEDescriptor>();
    });
    std::string error;
    ASSERT_TRUE(station.start(&error)) << error;

    const fs::path folder = temp.path() / "CD Folder";
    fs::create_directories(folder);
    std::ofstream(folder / "Print_1.jpg", std::ios::binary) << std::string(300000, 'p');
    const fs::path disc = temp.path() / "disc.iso";
    const auto run = [&](const std::string& drive) {
        setenv("NELV_DATABURN_DRIVE", drive.c_str(), 1);
        const std::string program = nelvTestPath("NELV_DATABURN_EXECUTABLE");
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        unsetenv("NELV_DATABURN_DRIVE");
        // The last status may still be on its way through the server.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("stdio:" + disc.string()), 0);
    {
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard.front(), "burn st04");
        EXPECT_EQ(heard.back(), "burn st01");
        heard.clear();
    }
    EXPECT_GT(fs::file_size(disc), 300000u);
    EXPECT_EQ(run("stdio:" + disc.string()), 1);
    EXPECT_EQ(run("/dev/no-such-writer"), 1);
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(heard, (std::vector<std::string>{"burn st04", "burn st03", "burn st04", "burn st08"}));
    }
    station.stop();
    if (keptRuntime.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

} // namespace
