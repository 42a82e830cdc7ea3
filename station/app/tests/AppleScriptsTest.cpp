// The scripts of the scripts folder: run by path only when they are the user's own regular files that nobody else
// may change, ended at the time limit, their status and output logged; a missing script logged once; a queued
// script runs on the event loop's next command pass; the built-in script's text and its runner's result.
#include "station/app/AppleScripts.h"

#include "platform/macapp/TApplication.h"
#include "prefs/ChooserPrefs.h"
#include "station/app/StationFolderTree.h"
#include "station/app/tests/HelperTestSupport.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AppleScripts : public StationBesideItsHelpers {
protected:
    AppleScripts() {
        fScripts = fTemp.path() / "Scripts";
        // The scripts folder is a global of the program; pointing it into the temporary folder
        // keeps the tests away from a real one.
        gScriptFolder = FolderRef(fScripts);
        fRan = fTemp.path() / "ran";
    }
    ~AppleScripts() override {
        // The folder, the time limit and the runner are process-wide, so each is reset here for
        // the next test.
        gScriptFolder = FSSpec{};
        SetScriptTimeLimitSeconds(0);
        SetScriptTextRunner("");
    }
    // A script that notes its run.
    void writeScript(const char* name, mode_t mode = 0700, const std::string& more = "") {
        // The note is appended, so every run adds one line for runs() to count. It comes before
        // the additional commands, which means that a script ending with an error is counted too.
        WriteProgram(fScripts / name, "echo ran >> '" + fRan.string() + "'\n" + more, mode);
    }
    // Counts the lines of the note file. Before the first run there is no such file, the first
    // read fails and the result is 0.
    int runs() {
        std::ifstream in(fRan);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }

    fs::path fScripts;
    fs::path fRan;
};

TEST_F(AppleScripts, OnlyTheUsersOwnUnwritableFilesRun) {
    // Each row breaks one condition: 0770 has the group's write bit, 0702 the write bit of others,
    // and 0600 lacks the owner's execute bit.
    const struct {
        const char* name;
        mode_t mode;
        const char* refusal;
    } refused[] = {
        {"group may write", 0770, "the group or others may change it"},
        {"others may write", 0702, "the group or others may change it"},
        {"not executable", 0600, "it is not executable"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        // The script is written afresh for each row and its mode then set with chmod, which is not
        // subject to the process's umask, so the row's bits apply exactly.
        writeScript(kWriteToCDScript, 0700);
        ::chmod((fScripts / kWriteToCDScript).c_str(), row.mode);
        fAlerts->clear();
        EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kWriteToCDScript)), permErr);
        // The refusal comes at the call itself, with no pass of the event loop. Both ways of
        // running log it, which makes two console lines, but only this one alerts the operator,
        // which makes one alert.
        ExecuteScript(ScriptFileSpec(kWriteToCDScript));
        ASSERT_EQ(fAlerts->count(), 1u);
        EXPECT_EQ(fAlerts->requests()[0].message, "Unble to execute script sucessfully!");
        EXPECT_EQ(consoleLinesWith(row.refusal), 2u);
        EXPECT_EQ(runs(), 0);
        fConsole.clear();
    }
    // A link is not followed, even to a script that could run.
    writeScript("real", 0700);
    // The earlier file has to go first, as a link cannot be created under a name that exists.
    fs::remove(fScripts / kWriteToCDScript);
    fs::create_symlink(fScripts / "real", fScripts / kWriteToCDScript);
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kWriteToCDScript)), permErr);
    EXPECT_EQ(consoleLinesWith("it is not a regular file"), 1u);
    fs::remove(fScripts / kWriteToCDScript);

    // Others may read and execute this one; only their write access would be refused.
    writeScript(kWriteToCDScript, 0755);
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kWriteToCDScript)), noErr);
    EXPECT_EQ(runs(), 1);
    // A folder others may write to: the file could be swapped after the check.
    ::chmod(fScripts.c_str(), 0777);
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kWriteToCDScript)), permErr);
    EXPECT_EQ(consoleLinesWith("its folder may be changed by the group or others"), 1u);
    ::chmod(fScripts.c_str(), 0700);
    // Still the one run from before the folder was opened to others, so the refused attempt did
    // not start the script.
    EXPECT_EQ(runs(), 1);
}

TEST_F(AppleScripts, AScriptOfAnotherUserDoesNotRun) {
    writeScript(kWriteToCDScript, 0755);
    // Root can simply give the file to another user id. Anyone else needs a file that already
    // belongs to another user.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((fScripts / kWriteToCDScript).c_str(), 65534, 65534), 0);
    } else {
        fs::remove(fScripts / kWriteToCDScript);
        std::error_code ec;
        // A hard link shares the owner and mode of its target, so this is a regular executable
        // file that fails on its owner alone. The system may refuse the link, for example across
        // file systems, and the test is then skipped.
        fs::create_hard_link("/bin/true", fScripts / kWriteToCDScript, ec); // owned by root
        if (ec)
            GTEST_SKIP() << "no file of another user can be put into the scripts folder here (" << ec.message() << ")";
    }
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kWriteToCDScript)), permErr);
    EXPECT_EQ(consoleLinesWith("not by this user"), 1u);
    // Says something only for the script that was given away, since /bin/true writes no note; for
    // the linked program the returned error is the proof.
    EXPECT_EQ(runs(), 0);
}

// Three attempts give one console line, so the log remembers what it has already reported. The
// waiting call still returns fnfErr each time, while the queued form treats the absence as nothing
// to tell the operator.
TEST_F(AppleScripts, AMissingScriptIsLoggedOnceAndIsNoError) {
    ExecuteScript(ScriptFileSpec(kToggleChooserScript));
    ExecuteScript(ScriptFileSpec(kToggleChooserScript));
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kToggleChooserScript)), fnfErr);
    EXPECT_FALSE(ScriptExists(kToggleChooserScript));
    EXPECT_EQ(fAlerts->count(), 0u);
    EXPECT_EQ(consoleLinesWith("\"toggleChooserScript\" is not in the scripts folder"), 1u);
}

TEST_F(AppleScripts, ARunIsBoundedAndItsStatusAndOutputAreLogged) {
    writeScript(kLaunchBackupAppScript, 0700, "echo 'the backup application started'\nexit 3");
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kLaunchBackupAppScript)), ioErr);
    EXPECT_EQ(consoleLinesWith("exited with status 3; its output:\nthe backup application started"), 1u);

    SetScriptTimeLimitSeconds(0.5);
    // The shell starts a child in the background and waits for it. Both have to end at the limit
    // of half a second; the 5 seconds allowed below leave room for a slow machine but stay far
    // under the 30 of the sleep.
    writeScript(kQuitBackupAppScript, 0700, "sleep 30 &\nwait");
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(RunScriptAndWait(ScriptFileSpec(kQuitBackupAppScript)), ioErr);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "it and what it started end";
    EXPECT_EQ(consoleLinesWith("and was ended"), 1u);
}

TEST_F(AppleScripts, AQueuedScriptRunsOnTheNextCommandPassAfterThePrint) {
    writeScript(kToggleChooserScript);
    // The queued script becomes a pending command of this application, so the application has to
    // exist before the first call.
    TApplication application;
    getMyChooserPrefs()->toggleDesktopPrinters = 0;
    doScript_ToggleDeskTopPrinters();
    EXPECT_EQ(application.CountPendingCommands(), 0u) << "the flag is off";
    getMyChooserPrefs()->toggleDesktopPrinters = 1;
    doScript_ToggleDeskTopPrinters();
    EXPECT_EQ(application.CountPendingCommands(), 1u);
    EXPECT_EQ(runs(), 0) << "not before the caller is back in the event loop";
    application.PollEvent(false);
    // The pass only starts the script, which may still be running when PollEvent returns, so the
    // count is read after a bounded wait.
    ASSERT_TRUE(WaitForQueuedScripts(10));
    EXPECT_EQ(runs(), 1);
    // The preferences are shared by the whole process, so the flag is switched off again for later
    // tests.
    getMyChooserPrefs()->toggleDesktopPrinters = 0;
}

TEST_F(AppleScripts, AQueuedScriptDoesNotHoldTheEventLoopAndScriptsRunInTheOrderQueued) {
    // The first script waits until the test lets it go: the event loop's pass must come back meanwhile.
    const fs::path gate = fTemp.path() / "gate";
    // This script polls for the gate file and appends its word only once that exists, which lets
    // the test decide when it ends.
    WriteProgram(fScripts / kWriteToCDScript,
                 "while [ ! -e '" + gate.string() + "' ]; do sleep 0.05; done\necho first >> '" + fRan.string() + "'",
                 0700);
    WriteProgram(fScripts / kToggleChooserScript, "echo second >> '" + fRan.string() + "'", 0700);
    TApplication application;
    ExecuteScript(ScriptFileSpec(kWriteToCDScript));
    ExecuteScript(ScriptFileSpec(kToggleChooserScript));
    const auto before = std::chrono::steady_clock::now();
    application.PollEvent(false);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "the pass waited for a script";
    // False means that the wait ran out with work left. This also gives the second script time to
    // start if it were not held back behind the first.
    EXPECT_FALSE(WaitForQueuedScripts(0.2)) << "the first script is still held";
    EXPECT_EQ(runs(), 0) << "the second waits for the first";
    // Creating the file opens the gate; its content does not matter.
    std::ofstream(gate).put('x');
    ASSERT_TRUE(WaitForQueuedScripts(10));
    std::ifstream in(fRan);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
}

TEST_F(AppleScripts, TheBuiltInScriptGoesToTheScriptRunner) {
    EXPECT_EQ(BuiltInPointOfSaleScript(), "tell application \"TarnomyX\"\nactivate\nopen file \"_Start TarnomyX\"\n"
                                          "activate\nend tell\n");
    // No program exists at this path, so the run cannot start; the failure goes to the console as
    // an error line.
    SetScriptTextRunner((fTemp.path() / "no-runner").string());
    testCocoaScript1();
    // Waiting here keeps the failed run from overlapping with the change of runner below.
    ASSERT_TRUE(WaitForQueuedScripts(10));
    EXPECT_EQ(consoleLinesWith("testCocoaScript1: error:"), 1u);
    // A runner that takes its time: the caller does not wait for it.
    WriteProgram(fTemp.path() / "runner", "sleep 1\nprintf '%s' \"$2\" | head -n 1");
    SetScriptTextRunner((fTemp.path() / "runner").string());
    const auto before = std::chrono::steady_clock::now();
    testCocoaScript1();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    ASSERT_TRUE(WaitForQueuedScripts(10));
    EXPECT_EQ(consoleLinesWith("testCocoaScript1: result: tell application \"TarnomyX\""), 1u);
    EXPECT_EQ(fAlerts->count(), 0u) << "nothing is shown to the operator";
}

} // namespace
