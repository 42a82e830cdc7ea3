// The user-defaults database in a temporary folder: values persist across objects through synchronize, soon
// after a change and at exit, registered defaults sit beneath stored values, and damaged or failed files lose
// nothing.
#include "platform/cocoa/NSUserDefaults.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/tests/CocoaTestSupport.h"
#include "platform/testing/ScopedProcessSettings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

// The fixture points the library at a temporary defaults folder, and values written through one
// NSUserDefaults object are checked through a newly built one, so that they must have passed
// through the file. Folder, application domain and standard object are shared by the whole
// process, which is why TearDown clears them. Saving at exit or after a delay needs a process that
// ends, so SpawnChild runs this binary again with only ChangesASetting selected. Folder and mode
// reach the child through its environment, and the parent then looks at what the child left on
// disk.
extern char** environ;

using namespace cocoa;

namespace {

class NSUserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserDefaultsFolder(fFolder.path()); }
    // The standard object is dropped as well, since a later test would otherwise be handed one
    // still bound to this test's domain.
    void TearDown() override {
        SetUserDefaultsFolder({});
        SetApplicationDomain({});
        NSUserDefaults::resetStandardUserDefaults();
    }

    TempFolder fFolder;
};

} // namespace

TEST_F(NSUserDefaultsTest, ValuesPersistAcrossObjectsAfterSynchronize) {
    NSUserDefaults writer("com.example.station");
    writer.setObject(PlistValue(PlistData{5, 0, 3, 0}), "generalDefaultsPref");
    writer.setObject(PlistValue(PlistArray{PlistValue(PlistData{1})}), "OutputCanvases 05");
    // Read back at once, before anything is on disk.
    EXPECT_EQ(writer.objectForKey("generalDefaultsPref"), PlistValue(PlistData{5, 0, 3, 0}));
    // An unsaved change lives in the object that made it; another object of the same domain does
    // not see it.
    EXPECT_FALSE(NSUserDefaults("com.example.station").objectForKey("generalDefaultsPref"));

    ASSERT_TRUE(writer.synchronize());
    NSUserDefaults reader("com.example.station");
    EXPECT_EQ(reader.persistentDomain(), writer.persistentDomain());
    EXPECT_EQ(reader.file(), fFolder.path() / "com.example.station.plist");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the XML declaration.
    EXPECT_EQ(ReadText(reader.file()).rfind("<?xml", 0), 0u);
    // Only the domain's file, no temporary file beside it.
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.station.plist"});

    reader.removeObjectForKey("generalDefaultsPref");
    ASSERT_TRUE(reader.synchronize());
    EXPECT_FALSE(NSUserDefaults("com.example.station").objectForKey("generalDefaultsPref"));
    EXPECT_TRUE(NSUserDefaults("com.example.station").objectForKey("OutputCanvases 05"));
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.station.plist"});
}

TEST_F(NSUserDefaultsTest, RegisteredDefaultsSitBeneathStoredValues) {
    NSUserDefaults defaults("com.example.defaults");
    defaults.registerDefaults({{"a", PlistValue(1)}, {"b", PlistValue(2)}});
    defaults.setObject(PlistValue(5), "a");
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(5));
    EXPECT_EQ(defaults.objectForKey("b"), PlistValue(2));
    EXPECT_FALSE(defaults.objectForKey("c"));
    EXPECT_EQ(defaults.dictionaryRepresentation(), (PlistDictionary{{"a", PlistValue(5)}, {"b", PlistValue(2)}}));
    // The merged view above holds both keys, but the persistent domain holds "a" alone, because
    // "b" was registered and never stored.
    EXPECT_EQ(defaults.persistentDomain(), (PlistDictionary{{"a", PlistValue(5)}}));

    // Registered defaults are never written.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults("com.example.defaults").persistentDomain(), (PlistDictionary{{"a", PlistValue(5)}}));

    // Removing the stored value uncovers the default; registering again replaces a default.
    defaults.removeObjectForKey("a");
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(1));
    defaults.registerDefaults({{"a", PlistValue(9)}});
    EXPECT_EQ(defaults.objectForKey("a"), PlistValue(9));
}

TEST_F(NSUserDefaultsTest, DamagedFileIsMovedAsideAndNeverWrittenOver) {
    // Notices pile up for the process until they are taken, so leftovers from earlier tests are
    // drained before any are counted.
    TakeUserDefaultsNotices();
    // A file cut short, and a property list whose root is no dictionary: both count as damaged.
    for (const std::string damaged : {"<plist><dict><key>half", "<plist><array/></plist>"}) {
        SCOPED_TRACE(damaged);
        // Both rounds share one folder, and files left by the first would upset the count of two
        // below.
        for (const std::string& name : fFolder.names())
            std::filesystem::remove(fFolder.path() / name);
        // This object only supplies the file's path. It is built before the damaged bytes are
        // written, so the notice counted below comes from a later object.
        NSUserDefaults probe("com.example.damaged");
        std::ofstream(probe.file()) << damaged;
        {
            NSUserDefaults defaults("com.example.damaged");
            EXPECT_TRUE(defaults.persistentDomain().empty());
            defaults.setObject(PlistValue("fresh"), "key");
            ASSERT_TRUE(defaults.synchronize());
        }
        EXPECT_EQ(NSUserDefaults("com.example.damaged").objectForKey("key"), PlistValue("fresh"));
        // The damaged bytes are kept whole beside the new file, under a dated name.
        const std::vector<std::string> names = fFolder.names();
        ASSERT_EQ(names.size(), 2u);
        // A space sorts before a dot, so in name order the file that was moved aside comes ahead
        // of the .plist file.
        EXPECT_EQ(names[0].rfind("com.example.damaged (unreadable 20", 0), 0u) << names[0];
        EXPECT_EQ(names[1], "com.example.damaged.plist");
        EXPECT_EQ(ReadText(fFolder.path() / names[0]), damaged);
        // The operator is told once, with both files.
        const std::vector<std::string> notices = TakeUserDefaultsNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(probe.file().string()), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find((fFolder.path() / names[0]).string()), std::string::npos) << notices[0];
        // Taking the notices empties the list, so this second call shows that reading the new file
        // raised no further one.
        EXPECT_TRUE(TakeUserDefaultsNotices().empty());
    }
}

TEST_F(NSUserDefaultsTest, FileThatCannotBeOpenedIsNeverReplaced) {
    TakeUserDefaultsNotices();
    // Something that cannot be opened as a file (here a folder in its place, which stops a superuser too).
    NSUserDefaults probe("com.example.unopenable");
    std::filesystem::create_directory(probe.file());
    std::ofstream(probe.file() / "inside") << "kept";
    NSUserDefaults defaults("com.example.unopenable");
    EXPECT_TRUE(defaults.persistentDomain().empty());
    defaults.setObject(PlistValue(1), "key");
    std::string error;
    // The object started out empty because the read failed, so saving it would replace contents it
    // has never seen. The save has to fail instead.
    EXPECT_FALSE(defaults.synchronize(&error));
    EXPECT_EQ(error.rfind(probe.file().string() + ": could not be read", 0), 0u) << error;
    EXPECT_TRUE(std::filesystem::is_directory(probe.file()));
    EXPECT_EQ(ReadText(probe.file() / "inside"), "kept");
    // The failed read and the refused save together raise one notice, not two.
    EXPECT_EQ(TakeUserDefaultsNotices().size(), 1u);
}

TEST_F(NSUserDefaultsTest, FileIsWrittenForItsOwnerOnly) {
    NSUserDefaults defaults("com.example.private");
    defaults.setObject(PlistValue(1), "key");
    ASSERT_TRUE(defaults.synchronize());
    namespace fs = std::filesystem;
    // The mask keeps just the nine read, write and execute bits, so the expected mode is 0600.
    EXPECT_EQ(fs::status(defaults.file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A file that others were given rights to is narrowed at the next save.
    fs::permissions(defaults.file(), fs::perms(0644));
    defaults.setObject(PlistValue(2), "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fs::status(defaults.file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(NSUserDefaultsTest, FailedWriteReportsFalseAndKeepsTheChange) {
    // The defaults folder is a file, so it cannot be made.
    std::ofstream(fFolder.path() / "blocked") << "x";
    SetUserDefaultsFolder(fFolder.path() / "blocked");
    NSUserDefaults defaults("com.example.blocked");
    defaults.setObject(PlistValue(1), "key");
    EXPECT_FALSE(defaults.synchronize());

    SetUserDefaultsFolder(fFolder.path() / "new folder");
    // The value is not set again, so the failed save must have kept it pending. The same object
    // now writes to the new folder, which shows that the folder is looked up when saving and is
    // created if it does not exist.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults("com.example.blocked").objectForKey("key"), PlistValue(1));
}

TEST_F(NSUserDefaultsTest, FailedWriteGivesTheFileAndTheReason) {
    std::ofstream(fFolder.path() / "blocked") << "x";
    SetUserDefaultsFolder(fFolder.path() / "blocked");
    NSUserDefaults blocked("com.example.blocked");
    blocked.setObject(PlistValue(1), "key");
    std::string error;
    EXPECT_FALSE(blocked.synchronize(&error));
    // The path in the message is the folder and not the domain's file, because the save already
    // fails at the folder.
    EXPECT_EQ(error, (fFolder.path() / "blocked").string() + ": Not a directory");

    // A write that stops part way (as on a full disk) leaves the old file whole and says why.
    SetUserDefaultsFolder(fFolder.path());
    NSUserDefaults defaults("com.example.full");
    defaults.setObject(PlistValue("old"), "key");
    ASSERT_TRUE(defaults.synchronize());
    const std::string before = ReadText(defaults.file());
    defaults.setObject(PlistValue(std::string(4096, 'x')), "key");
    {
        // The limit is 16 bytes above the size of the old file while the new value alone needs
        // 4096, so the write starts and then breaks off. The block confines the limit to this one
        // save.
        ScopedFileSizeLimit limit(before.size() + 16);
        EXPECT_FALSE(defaults.synchronize(&error));
    }
    EXPECT_EQ(error, defaults.file().string() + ": File too large");
    EXPECT_EQ(ReadText(defaults.file()), before);
    // "blocked" is left from the first half of the test. Nothing else may appear, so the partly
    // written file has to be gone.
    EXPECT_EQ(fFolder.names(), (std::vector<std::string>{"blocked", "com.example.full.plist"}));
    ASSERT_TRUE(defaults.synchronize(&error));
}

TEST_F(NSUserDefaultsTest, NoHomeFolderMeansNoFileRatherThanOneInTheWorkingFolder) {
    SetUserDefaultsFolder({});
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "relative-home");
    // The user database still knows a home folder for the user running the test, so only the shape is checked.
    EXPECT_TRUE(UserDefaultsFolder().empty() || UserDefaultsFolder().is_absolute()) << UserDefaultsFolder();
    // A relative HOME taken as it stands would give this path, which depends on the working
    // folder.
    EXPECT_NE(UserDefaultsFolder(), "relative-home/.config");
}

TEST_F(NSUserDefaultsTest, DomainNamesAFileInsideTheFolder) {
    // Each slash becomes an underscore, so "../outside/domain" turns into the single file name
    // ".._outside_domain.plist" and cannot lead out of the folder.
    NSUserDefaults defaults("../outside/domain");
    EXPECT_EQ(defaults.file().parent_path(), fFolder.path());
    defaults.setObject(PlistValue(1), "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{".._outside_domain.plist"});
}

TEST_F(NSUserDefaultsTest, FolderFollowsTheXDGRules) {
    SetUserDefaultsFolder({});
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/xdg-config");
        EXPECT_EQ(UserDefaultsFolder(), "/tmp/xdg-config");
    }
    ScopedEnv home("HOME", "/tmp/some-home");
    // Unset, empty and relative values are all passed over in favour of .config under HOME. The
    // cast gives the list one element type, which could not be deduced from a bare nullptr beside
    // string literals.
    for (const char* config : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        ScopedEnv ignored("XDG_CONFIG_HOME", config);
        EXPECT_EQ(UserDefaultsFolder(), "/tmp/some-home/.config");
    }
    // HOME still points elsewhere here, so this shows that a folder set explicitly wins over the
    // environment.
    SetUserDefaultsFolder(fFolder.path());
    EXPECT_EQ(UserDefaultsFolder(), fFolder.path());
}

TEST_F(NSUserDefaultsTest, StandardDefaultsUseTheApplicationDomain) {
    SetApplicationDomain("com.example.standard");
    // The standard object is built on first use and then kept, so a new application domain takes
    // effect only after a reset.
    NSUserDefaults::resetStandardUserDefaults();
    NSUserDefaults& standard = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(standard.domain(), "com.example.standard");
    EXPECT_EQ(&NSUserDefaults::standardUserDefaults(), &standard);
    standard.setObject(PlistValue(3), "key");

    SetApplicationDomain("com.example.other");
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().domain(), "com.example.other");
    // The object handed out before the reset is still usable.
    EXPECT_EQ(standard.objectForKey("key"), PlistValue(3));
    EXPECT_TRUE(standard.synchronize());
}

TEST_F(NSUserDefaultsTest, ThreadsReadAndWriteTogether) {
    NSUserDefaults defaults("com.example.threads");
    defaults.registerDefaults({{"shared", PlistValue(0)}});
    std::vector<std::thread> threads;
    // Each thread writes a key of its own, so the final values are known however the threads
    // interleave.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 200; ++i) {
                defaults.setObject(PlistValue(i), "thread " + std::to_string(t));
                (void)defaults.objectForKey("shared");
                (void)defaults.dictionaryRepresentation();
                // This saves at i = 0, 50, 100 and 150, which makes sixteen saves across the four
                // threads, mixed with the writes of the others.
                if (i % 50 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // All threads have been joined, so this save covers every write. It is needed because the last
    // save inside a thread comes at 150, while 199 is expected below.
    ASSERT_TRUE(defaults.synchronize());
    NSUserDefaults reader("com.example.threads");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(reader.objectForKey("thread " + std::to_string(t)), PlistValue(199));
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{"com.example.threads.plist"});
}

namespace {

// A program of its own that changes a setting and then quits, or waits to be killed: the test binary run again
// with only the child test selected.
constexpr const char* kChildFolder = "NELV_DEFAULTS_CHILD_FOLDER";
// Holds "quit", "kill" or "retired". If this or the folder variable is unset, as in an ordinary
// run, the child test skips itself.
constexpr const char* kChildMode = "NELV_DEFAULTS_CHILD_MODE";

// Returns the child's process id, or -1 if it could not be started; the caller has to wait for the
// child. The given descriptor becomes the child's standard output, and the caller still closes its
// own copy.
pid_t SpawnChild(const std::filesystem::path& folder, const std::string& mode, int stdoutFd) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(kChildFolder) + "=" + folder.string());
    environment.push_back(std::string(kChildMode) + "=" + mode);
    // These pointers lead into the strings of environment, so they are collected only once that
    // vector has stopped growing; a later reallocation could leave them dangling. posix_spawn
    // needs the null at the end.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // On Linux this link names the running binary, so the child is found whatever the working
    // folder is.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter has to match the suite and test name of the child test below, so a rename there
    // must be made here too.
    std::string filter = "--gtest_filter=NSUserDefaultsChild.ChangesASetting";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace

TEST(NSUserDefaultsChild, ChangesASetting) {
    const char* folder = std::getenv(kChildFolder);
    const char* mode = std::getenv(kChildMode);
    if (folder == nullptr || mode == nullptr)
        GTEST_SKIP() << "only runs as the program of another test";
    SetApplicationDomain("com.example.child");
    if (std::string(mode) == "retired") {
        // Replaced while its save fails (its folder is a file): it never writes again, even once the way is free.
        const std::filesystem::path blocked = std::filesystem::path(folder) / "blocked";
        std::ofstream(blocked) << "x";
        // The blocking file must be in place before the reset, so that no save can succeed up to
        // then. It is removed just before exit, so a save attempted at that point would go through
        // and leave something for the parent to find.
        SetUserDefaultsFolder(blocked);
        NSUserDefaults::standardUserDefaults().setObject(PlistValue(1), "changed");
        NSUserDefaults::resetStandardUserDefaults();
        std::filesystem::remove(blocked);
        std::exit(0);
    }
    SetUserDefaultsFolder(folder);
    // No synchronize: quitting, or the time since the change, is what saves it.
    NSUserDefaults::standardUserDefaults().setObject(PlistValue(std::string(mode)), "changed");
    // std::exit runs the registered exit handlers and destroys static objects, which gives the
    // save at quitting its chance; _exit would skip both.
    if (std::string(mode) == "quit")
        std::exit(0);
    std::printf("changed\n");
    // Standard output is a pipe here and so fully buffered; without the flush the line would stay
    // in the child while it waits.
    std::fflush(stdout);
    // pause returns after a handled signal, so the loop keeps the child waiting until it is
    // killed. An ordinary exit would save the change and show nothing about the delayed save.
    for (;;)
        ::pause();
}

TEST_F(NSUserDefaultsTest, ChangeSurvivesQuittingAndAKillASecondLater) {
    // The mode is also the value stored, so the second round cannot pass on the file left by the
    // first.
    for (const std::string mode : {"quit", "kill"}) {
        SCOPED_TRACE(mode);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The parent closes its write end straight afterwards, which leaves the child as the only
        // writer. If the child dies early, the read below then returns 0 instead of blocking for
        // good.
        const pid_t child = SpawnChild(fFolder.path(), mode, pipeFds[1]);
        ::close(pipeFds[1]);
        ASSERT_GT(child, 0);
        if (mode == "kill") {
            char line[16] = {};
            ASSERT_GT(::read(pipeFds[0], line, sizeof line), 0);
            // SIGKILL cannot be caught, so no exit handler runs. The change can be on disk only
            // because the delayed save wrote it in time.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        // Waiting reaps the child and ensures that it has finished with the file before it is
        // read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        // A killed child ends by a signal and has no exit status, so only the quitting one is
        // checked for 0.
        if (mode == "quit") {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // Started again, the program finds its change.
        EXPECT_EQ(NSUserDefaults("com.example.child").objectForKey("changed"), PlistValue(mode));
    }
}

TEST_F(NSUserDefaultsTest, ReplacedDefaultsNeverSaveAtExit) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = SpawnChild(fFolder.path(), "retired", pipeFds[1]);
    ::close(pipeFds[1]);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child removes its own blocking file, so any name found here, whether a folder made anew
    // or a saved domain, would come from a save at exit.
    EXPECT_TRUE(fFolder.names().empty()) << ::testing::PrintToString(fFolder.names());
}
