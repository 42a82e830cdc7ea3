// Starting programs by path: arguments reach the program as they are (no shell reads them), the environment gets
// the entries asked for, a bounded run reports status, signal, output (cut at its limit) and ends the whole
// process group at the time-out; a program that cannot be started says why.
#include "platform/posix/ProcessSpawn.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(ProcessSpawn, ABoundedRunReportsHowTheProgramEnded) {
    TempFolder temp;
    posix::SpawnRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "printf '%s|%s|%s' \"$0\" \"$NELV_SPAWN_TEST\" \"$(pwd)\"; exit 4", "a b;$(x)"};
    request.environment = {"NELV_SPAWN_TEST=set"};
    request.workingFolder = temp.path();
    posix::BoundedRunResult run = posix::RunBounded(request, 10);
    ASSERT_TRUE(run.started) << run.failure.message;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_EQ(run.output, "a b;$(x)|set|" + fs::canonical(temp.path()).string()) << "arguments are not read by a shell";

    request.arguments = {"-c", "echo out; echo err >&2"};
    EXPECT_EQ(posix::RunBounded(request, 10).output, "out\nerr\n");
    request.discardErrorOutput = true;
    EXPECT_EQ(posix::RunBounded(request, 10).output, "out\n") << "standard error discarded";
    request.discardErrorOutput = false;

    request.arguments = {"-c", "head -c 10000 /dev/zero; kill -9 $$"};
    run = posix::RunBounded(request, 10, 100);
    EXPECT_EQ(run.signal, 9);
    EXPECT_EQ(run.output.size(), 100u);
    EXPECT_TRUE(run.outputCut);

    request.arguments = {"-c", "sleep 30 & sleep 30"};
    const auto before = std::chrono::steady_clock::now();
    run = posix::RunBounded(request, 0.3);
    EXPECT_TRUE(run.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));

    request.program = temp.path() / "missing";
    run = posix::RunBounded(request, 1);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.failure.errorCode, ENOENT);
    request.program = "sh";
    run = posix::RunBounded(request, 1);
    EXPECT_FALSE(run.started) << "a bare name is looked up only when asked";
}

TEST(ProcessSpawn, ADetachedProgramRunsOnItsOwn) {
    TempFolder temp;
    const fs::path marker = temp.path() / "marker";
    posix::SpawnRequest request;
    request.program = "sh";
    request.searchPath = true;
    request.arguments = {"-c", "echo started > \"$1\"", "sh", marker.string()};
    posix::SpawnFailure failure;
    EXPECT_GT(posix::SpawnDetached(request, &failure), 0) << failure.message;
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    request.program = "no-such-program-anywhere";
    EXPECT_EQ(posix::SpawnDetached(request, &failure), -1);
    EXPECT_NE(failure.message.find("cannot start no-such-program-anywhere"), std::string::npos) << failure.message;
}

// Only the user's own program files run: each way a file or its folder can be changed or swapped by someone else
// is refused with its reason.
TEST(ProcessSpawn, OnlyTheUsersOwnUnchangeableProgramsMayRun) {
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0700);
    const fs::path program = temp.path() / "program";
    std::ofstream(program) << "#!/bin/sh\n";
    const struct {
        mode_t mode;
        const char* refusal; // empty: it may run
    } rows[] = {
        {0700, ""},
        {0755, ""},
        {0770, "the group or others may change it"},
        {0702, "the group or others may change it"},
        {0600, "it is not executable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        ::chmod(program.c_str(), row.mode);
        EXPECT_EQ(posix::RefusalToRun(program).value_or(""), row.refusal);
    }
    ::chmod(program.c_str(), 0700);
    fs::create_symlink(program, temp.path() / "link");
    EXPECT_EQ(posix::RefusalToRun(temp.path() / "link").value_or(""), "it is not a regular file");
    EXPECT_EQ(posix::RefusalToRun(temp.path() / "missing").value_or(""), "it is not there");
    ::chmod(temp.path().c_str(), 0777);
    EXPECT_EQ(posix::RefusalToRun(program).value_or(""), "its folder may be changed by the group or others");
    ::chmod(temp.path().c_str(), 0700);
}

} // namespace
