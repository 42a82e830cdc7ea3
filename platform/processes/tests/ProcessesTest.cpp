// Which programs run, by their single-instance locks: two copies started at the same instant leave exactly one
// holding the lock, a look at another program's lock never makes a starting copy think it is the second, a
// launch is by path (no second copy of a running program, the hidden launch told in the environment), and the
// front request reaches the program's command socket.
#include "platform/processes/Processes.h"

#include "platform/posix/FileLock.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/SimulatedHelper.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each test works in a runtime folder and a settings folder of its own below a fresh temp folder,
// so locks and sockets of programs really running on the machine stay out of the answers. The
// members depend on each other in their declared order: fRuntime is built from fTemp, and the
// environment entries from both, so reordering them would use a path before it exists.
class Processes : public testing::Test {
protected:
    Processes()
        : fRuntime(makePrivate(fTemp.path() / "run")), fRuntimeEnv("XDG_RUNTIME_DIR", fRuntime.c_str()),
          fConfigEnv("XDG_CONFIG_HOME", (fTemp.path() / "config").c_str()) {}
    ~Processes() override {
        // A lock taken with TakeInstanceLock belongs to the test process, not to the fixture, so
        // it must be given back here or it could reach into the next test. The destructor's body
        // runs before the members go, so the environment still names this test's folders.
        for (const char* name : {"Nelv-X", "Nelv-Processor", "Nelv-Barcode"})
            processes::ReleaseInstanceLock(name);
        // Taking a lock also sets the program's own name, as AProgramRunsWhileItHoldsItsLock
        // checks; the empty name takes that back.
        processes::SetOwnProgramName("");
    }

    // Static, because it runs inside the initializer list. The XDG rules want a runtime folder
    // open to its owner alone, and create_directories goes by the umask, so the mode is set
    // explicitly.
    static fs::path makePrivate(const fs::path& folder) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        return folder;
    }

    // A bundle whose program writes the value of the hidden-launch variable to `marker`.
    fs::path makeBundle(const std::string& name, const fs::path& marker, bool executable = true) {
        // The program carries the bundle's name without ".app", which is where LaunchBundle looks
        // for it: "Missing.app" leads to "Missing.app/Contents/MacOS/Missing".
        const fs::path bundle = fTemp.path() / "Applications" / (name + ".app");
        fs::create_directories(bundle / "Contents/MacOS");
        const fs::path program = bundle / "Contents/MacOS" / name;
        // The script writes to a ".tmp" file and renames it, so waitForFile can't read a marker
        // that exists but is still empty. The stream is a temporary and closes at the end of this
        // statement; a program file still open for writing could fail to start.
        std::ofstream(program) << "#!/bin/sh\necho \"hidden=$" << processes::kLaunchedHiddenVariable << "\" > '"
                               << marker.string() << ".tmp' && mv '" << marker.string() << ".tmp' '" << marker.string()
                               << "'\n";
        ::chmod(program.c_str(), executable ? 0700 : 0600);
        return bundle;
    }

    static std::string waitForFile(const fs::path& file) {
        // Waits at most 500 times 10 ms, about five seconds. If the file never comes, the stream
        // below fails to open and the answer is an empty string, which the caller's comparison
        // reports.
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder fTemp;
    fs::path fRuntime;
    ScopedEnv fRuntimeEnv;
    ScopedEnv fConfigEnv;
};

TEST_F(Processes, SignaturesNameThePrograms) {
    // Three kinds of row: signatures with a known program, unknown ones made of letters and
    // digits, which give "sig-" and the text, and those with other characters, which are spelled
    // as eight hex digits. A question mark is 0x3F, so four of them give 3F3F3F3F.
    const struct {
        OSType signature;
        const char* text;
        const char* program;
    } table[] = {
        {FOUR_CHAR_CODE("HVKz"), "HVKz", "Nelv-X"},
        {FOUR_CHAR_CODE("HVKb"), "HVKb", "Nelv-Processor"},
        {processes::kPrintCenterSignature, "HVKp", "Nelv-PrintCenter"},
        {FOUR_CHAR_CODE("barc"), "barc", "Nelv-Barcode"},
        {FOUR_CHAR_CODE("FB3a"), "FB3a", "TarnomyX"},
        {FOUR_CHAR_CODE("HVKc"), "HVKc", "sig-HVKc"},
        {FOUR_CHAR_CODE("8BIM"), "8BIM", "sig-8BIM"},
        {FOUR_CHAR_CODE("????"), "3F3F3F3F", "sig-3F3F3F3F"},
        {0x2F2E2E00, "2F2E2E00", "sig-2F2E2E00"}, // "/.." and a NUL never reach a file name
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(processes::SignatureText(row.signature), row.text);
        EXPECT_EQ(processes::ProgramNameOfSignature(row.signature), row.program);
    }
    EXPECT_EQ(processes::ProgramNameOfBundle("/a/Nelv-X.app"), "Nelv-X");
    EXPECT_EQ(processes::ProgramNameOfBundle("/a/Nelv-X.app/"), "Nelv-X");
    EXPECT_EQ(processes::ProgramNameOfBundle("/usr/bin/editor"), "editor");
}

TEST_F(Processes, LockFilesAndSocketsLieInTheRuntimeFolderThePrintCentersInItsSettingsFolder) {
    EXPECT_EQ(processes::InstanceLockPath("Nelv-X"), fRuntime / "nelv-Nelv-X.lock");
    EXPECT_EQ(processes::CommandSocketOf("Nelv-X"), fRuntime / "nelv-Nelv-X.sock");
    // Where the print center's own single-copy claim puts it, so the same lock tells that it runs.
    EXPECT_EQ(processes::InstanceLockPath("Nelv-PrintCenter"), fTemp.path() / "config/com.nelv.printcenter.lock");
    EXPECT_EQ(processes::CommandSocketOf("Nelv-PrintCenter"), fRuntime / "nelv-com.nelv.printcenter.sock");
    // A name that is empty, means a folder or contains a slash would point at something other than
    // a file directly in the folder, so it gets no path.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_TRUE(processes::InstanceLockPath(bad).empty()) << bad;
    // From here to the end of the test no runtime folder is named; without one there is no lock
    // path, and taking the lock has to fail with a reason.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_TRUE(processes::InstanceLockPath("Nelv-X").empty());
    std::string error;
    EXPECT_FALSE(processes::TakeInstanceLock("Nelv-X", &error));
    EXPECT_NE(error.find("no runtime folder"), std::string::npos) << error;
}

TEST_F(Processes, AProgramRunsWhileItHoldsItsLock) {
    EXPECT_FALSE(processes::IsProgramRunning("Nelv-Processor"));
    EXPECT_FALSE(fs::exists(fRuntime / "nelv-Nelv-Processor.lock")) << "a look makes no lock file";
    {
        // Locking the file directly, past TakeInstanceLock, plays another program within this one
        // process: the processes functions don't count the lock as their own. It is let go at the
        // end of the block.
        auto other = posix::FileLock::TryLock(processes::InstanceLockPath("Nelv-Processor"));
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(processes::IsProgramRunning("Nelv-Processor"));
        EXPECT_EQ(processes::RunningProgramNames(), std::vector<std::string>{"Nelv-Processor"});
        // The flag tells a refusal because someone else holds the lock from a failure to lock at
        // all.
        bool heldElsewhere = false;
        EXPECT_FALSE(processes::TakeInstanceLock("Nelv-Processor", nullptr, &heldElsewhere));
        EXPECT_TRUE(heldElsewhere);
    }
    EXPECT_FALSE(processes::IsProgramRunning("Nelv-Processor")) << "the lock file stays, the lock does not";
    EXPECT_TRUE(processes::TakeInstanceLock("Nelv-Processor"));
    EXPECT_TRUE(processes::HoldsInstanceLock("Nelv-Processor"));
    EXPECT_TRUE(processes::IsProgramRunning("Nelv-Processor"));
    EXPECT_EQ(processes::OwnProgramName(), "Nelv-Processor");
    EXPECT_TRUE(processes::TakeInstanceLock("Nelv-Processor")) << "asking again is harmless";
}

// Each child waits for the start signal, tries the lock, says whether it got it and keeps it until told to end.
TEST_F(Processes, TwoCopiesStartedAtOnceExactlyOneTakesTheLock) {
    constexpr int kCopies = 4;
    // The start pipe carries one byte for each child, the answers pipe one letter back from each,
    // and nothing is written to the finish pipe: its end of file is the signal.
    int start[2];
    int answers[2];
    int finish[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(answers), 0);
    ASSERT_EQ(::pipe(finish), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Closing finish[1] matters most: a child that kept its copy of the write end would
            // hold the pipe open, and the children would wait for an end of file that can't come.
            for (int fd : {start[1], answers[0], finish[1]})
                ::close(fd);
            char go = 0;
            if (::read(start[0], &go, 1) != 1)
                ::_exit(2);
            bool elsewhere = false;
            // L means the lock was taken, R refused because another copy holds it, E any other
            // failure.
            const char got = processes::TakeInstanceLock("Nelv-X", nullptr, &elsewhere) ? 'L' : (elsewhere ? 'R' : 'E');
            if (::write(answers[1], &got, 1) != 1)
                ::_exit(2);
            ::read(finish[0], &go, 1); // the pipe ends when the test closes it
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // Each child reads a single byte, so four copies need four.
    const std::string go(kCopies, 'g');
    ASSERT_EQ(::write(start[1], go.data(), go.size()), ssize_t(go.size()));
    std::string got;
    char c = 0;
    while (got.size() < std::size_t(kCopies) && ::read(answers[0], &c, 1) == 1)
        got += c;
    // Asked before the finish pipe is closed, while the winner is still blocked in its read and
    // holds the lock.
    EXPECT_TRUE(processes::IsProgramRunning("Nelv-X"));
    ::close(finish[1]);
    // The children must be gone before the last check below, since the lock is freed when its
    // holder ends.
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (int fd : {start[0], start[1], answers[0], answers[1], finish[0]})
        ::close(fd);
    // With four copies a good result is one L and three R in any order, such as "RLRR"; an E makes
    // the second count fall short.
    EXPECT_EQ(std::count(got.begin(), got.end(), 'L'), 1) << got;
    EXPECT_EQ(std::count(got.begin(), got.end(), 'R'), kCopies - 1) << got;
    EXPECT_FALSE(processes::IsProgramRunning("Nelv-X")) << "the kernel lets go when the copy ends";
}

TEST_F(Processes, LooksAtTheLockNeverRefuseAStartingCopy) {
    std::atomic<bool> stop{false};
    // If a look took the lock even for a moment, a copy starting just then would be refused. One
    // thread looks without pause while the loop below takes and releases the lock up to 50 times,
    // to give such a clash many chances.
    std::thread looker([&] {
        while (!stop)
            processes::IsProgramRunning("Nelv-X");
    });
    bool allTaken = true;
    for (int i = 0; i < 50 && allTaken; ++i) {
        allTaken = processes::TakeInstanceLock("Nelv-X");
        processes::ReleaseInstanceLock("Nelv-X");
    }
    stop = true;
    // Joined before the check and before stop goes out of scope, since the thread reads it by
    // reference.
    looker.join();
    EXPECT_TRUE(allTaken);
}

TEST_F(Processes, LaunchingABundleRunsItsProgramByPath) {
    const fs::path shown = fTemp.path() / "shown";
    const fs::path hidden = fTemp.path() / "hidden";
    // The script runs as a process of its own, so its marker is awaited. The space in the bundle's
    // name also checks that the path reaches the system in one piece.
    EXPECT_EQ(processes::LaunchBundle(makeBundle("Shown Helper", shown), true), noErr);
    EXPECT_EQ(waitForFile(shown), "hidden=\n");
    EXPECT_EQ(processes::LaunchBundle(makeBundle("Hidden Helper", hidden), false), noErr);
    EXPECT_EQ(waitForFile(hidden), "hidden=1\n");

    std::string detail;
    EXPECT_EQ(processes::LaunchBundle(fTemp.path() / "Applications/Missing.app", true, &detail), fnfErr);
    EXPECT_NE(detail.find("Missing.app/Contents/MacOS/Missing"), std::string::npos) << detail;
    // The file is there but has mode 0600, so the answer is permErr rather than the fnfErr of a
    // missing program.
    EXPECT_EQ(processes::LaunchBundle(makeBundle("Not Runnable", fTemp.path() / "never", false), true), permErr);
}

TEST_F(Processes, ARunningProgramIsNotLaunchedTwiceButAskedToTheFront) {
    SimulatedHelper barcode("Nelv-Barcode");
    ASSERT_TRUE(barcode.running()) << barcode.failure();
    const fs::path marker = fTemp.path() / "second";
    // This bundle's script would write the marker if it ran; the launch must instead find the
    // helper running and send it one front request.
    EXPECT_EQ(processes::LaunchBundle(makeBundle("Nelv-Barcode", marker), true), noErr);
    EXPECT_EQ(barcode.countOf("aevt", "rapp"), 1u);
    EXPECT_EQ(processes::LaunchBundle(makeBundle("Nelv-Barcode", marker), false), noErr);
    EXPECT_EQ(barcode.countOf("aevt", "rapp"), 1u) << "a hidden launch does not bring it forward";
    // A script started by mistake needs time to write its marker, so the absence is checked after
    // a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(Processes, TheFrontRequestNeedsAServingProgram) {
    std::string error;
    EXPECT_FALSE(processes::AskToComeToFront("Nelv-Barcode", 1.0, &error));
    EXPECT_NE(error.find("serves no command socket"), std::string::npos) << error;
    SimulatedHelper barcode("Nelv-Barcode");
    ASSERT_TRUE(barcode.running()) << barcode.failure();
    EXPECT_TRUE(processes::AskToComeToFront("Nelv-Barcode"));
    // The helper now answers after 1.5 s while the caller allows 0.3 s. The 1.2 s limit lies
    // between them: it leaves room for a slow machine, yet passing it shows that the call gave up
    // instead of sitting out the stall.
    barcode.setStall(std::chrono::milliseconds(1500));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(processes::AskToComeToFront("Nelv-Barcode", 0.3, &error));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1200)) << "the wait is bounded";
}

} // namespace
