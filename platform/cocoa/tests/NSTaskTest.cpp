// Tasks run the program directly: arguments reach it unchanged, its output and exit status come back.
#include "platform/cocoa/NSTask.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Small shell scripts in a temporary folder serve as the programs to run, and makeScript writes
// each one and gives its owner the right to execute it. Every case uses a fresh NSTask: path and
// arguments are set first, launchAndWait runs it, and only then are status, output or error read.
std::string makeScript(const TempFolder& temp, const std::string& name, const std::string& body) {
    std::filesystem::path path = temp.path() / name;
    // The stream is a temporary, so the file is closed before the script runs; Linux refuses to
    // execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST(NSTaskTest, ArgumentsReachTheProgramUnchangedAndItsOutputAndStatusComeBack) {
    TempFolder temp;
    const std::string marker = (temp.path() / "ran").string();
    struct Case {
        std::string body;
        std::vector<std::string> arguments;
        // A program ended by a signal reports 128 plus the signal number, so SIGTERM, 15, gives
        // 143.
        int status;
        std::string output;
    } cases[] = {
        {"printf '%s|' \"$@\"\n", {"a b", "$(touch " + marker + ")", ";", "*"}, 0, "a b|$(touch " + marker + ")|;|*|"},
        {"echo failing; exit 3\n", {}, 3, "failing\n"},
        {"kill -TERM $$\n", {}, 128 + 15, ""},
    };
    for (const Case& c : cases) {
        cocoa::NSTask task;
        task.setLaunchPath(makeScript(temp, "helper", c.body));
        task.setArguments(c.arguments);
        ASSERT_TRUE(task.launchAndWait()) << task.launchError();
        EXPECT_EQ(task.terminationStatus(), c.status) << c.body;
        EXPECT_EQ(task.standardOutput(), c.output) << c.body;
    }
    // No shell ever saw the arguments.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(NSTaskTest, AMissingOrNotExecutableProgramIsNotStarted) {
    TempFolder temp;
    std::ofstream(temp.path() / "plain") << "text";
    // The bare name "sh" would be found by a search through PATH, so its failure shows that none
    // takes place.
    for (const std::string& path :
         {std::string(), (temp.path() / "missing").string(), (temp.path() / "plain").string(), std::string("sh")}) {
        cocoa::NSTask task;
        task.setLaunchPath(path);
        EXPECT_FALSE(task.launchAndWait()) << path;
        EXPECT_EQ(task.terminationStatus(), -1);
        EXPECT_FALSE(task.launchError().empty());
    }
}

} // namespace
