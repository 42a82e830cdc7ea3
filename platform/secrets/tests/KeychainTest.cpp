// The choice of the store and the 0600 file behind it. No test needs a running Secret Service: the test home
// points the session bus at nothing, and a private bus of the test's own has no keyring on it. The round trip
// through a real keyring runs only where the developer's session offers one.
#include "platform/secrets/Keychain.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied, because a later setenv may invalidate the pointer from getenv. A
        // variable that is not set is kept as an empty string.
        fSavedBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        // The path is only named here, not created, which lets a test check that a refused call
        // made no folder.
        cocoa::SetUserDefaultsFolder(fFolder.path() / "config");
    }
    // Bus address and defaults folder belong to the whole process, so they are put back for the
    // next test. GoogleTest runs this after a skipped or failed test body as well.
    void TearDown() override {
        setenv("DBUS_SESSION_BUS_ADDRESS", fSavedBus.c_str(), 1);
        cocoa::SetUserDefaultsFolder({});
    }
    // Spells out the file name by itself instead of asking the code under test, so a change of the
    // name or place shows up as a failure.
    fs::path secretsFile(const std::string& service) const {
        return fFolder.path() / "config" / (service + ".secrets.plist");
    }
    static mode_t modeOf(const fs::path& file) {
        struct stat st {};
        // A missing file gives 0, which can't pass for 0600.
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

    TempFolder fFolder;
    std::string fSavedBus;
};

// A session bus of the test's own (dbus-daemon), on which no keyring runs; stopped with the object.
class PrivateBus {
public:
    explicit PrivateBus(const fs::path& folder) {
        fAddress = "unix:path=" + (folder / "bus").string();
        // The child becomes dbus-daemon. If that program can't be started, the child leaves
        // through _exit, so it runs no cleanup that belongs to the test process.
        fPid = ::fork();
        if (fPid == 0) {
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                     ("--address=" + fAddress).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Bounded wait for the socket: generous, so a slow machine does not fail the test.
        for (int i = 0; i < 200 && fPid > 0 && !fs::exists(folder / "bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The wait lasts at most 200 times 50 ms, ten seconds. Without dbus-daemon the socket
        // never appears, the wait runs out and the caller sees a bus that is not running.
        fRunning = fPid > 0 && fs::exists(folder / "bus");
    }
    // Waiting for the child leaves no zombie, and the daemon is gone before the fixture removes
    // the folder that holds its socket.
    ~PrivateBus() {
        if (fPid > 0) {
            ::kill(fPid, SIGTERM);
            ::waitpid(fPid, nullptr, 0);
        }
    }
    bool running() const { return fRunning; }
    const std::string& address() const { return fAddress; }

private:
    pid_t fPid = -1;
    bool fRunning = false;
    std::string fAddress;
};

} // namespace

TEST_F(KeychainTest, WithoutASessionBusThePasswordsLiveInA0600File) {
    // An assertion and not an expectation: with a real service answering, the lines below would
    // write to the user's keyring.
    ASSERT_EQ(cocoa::CurrentSecretStore(), cocoa::SecretStoreKind::File);
    EXPECT_FALSE(cocoa::CopyGenericPassword("NelvTest", "ann"));
    ASSERT_TRUE(cocoa::SetGenericPassword("NelvTest", "ann", "pw-1"));
    ASSERT_TRUE(cocoa::SetGenericPassword("NelvTest", "bob", "pw-2"));
    // Stored a second time, the password of ann is replaced while that of bob, in the same file,
    // stays.
    ASSERT_TRUE(cocoa::SetGenericPassword("NelvTest", "ann", "pw-3"));
    EXPECT_EQ(cocoa::CopyGenericPassword("NelvTest", "ann"), "pw-3");
    EXPECT_EQ(cocoa::CopyGenericPassword("NelvTest", "bob"), "pw-2");
    EXPECT_FALSE(cocoa::CopyGenericPassword("OtherService", "ann"));
    EXPECT_EQ(modeOf(secretsFile("NelvTest")), 0600u);

    EXPECT_TRUE(cocoa::DeleteGenericPassword("NelvTest", "ann"));
    // Nothing is left to remove, so the second call answers false.
    EXPECT_FALSE(cocoa::DeleteGenericPassword("NelvTest", "ann"));
    EXPECT_FALSE(cocoa::CopyGenericPassword("NelvTest", "ann"));
    // Bob was the last account, so this deletion removes the file too.
    EXPECT_TRUE(cocoa::DeleteGenericPassword("NelvTest", "bob"));
    EXPECT_FALSE(fs::exists(secretsFile("NelvTest"))) << "an emptied store leaves no file";
}

TEST_F(KeychainTest, AServiceNameThatIsNoFileNameIsRefused) {
    for (const char* service : {"", "../escape", "a/b", ".hidden"}) {
        std::string error;
        EXPECT_FALSE(cocoa::SetGenericPassword(service, "ann", "pw", &error)) << service;
        EXPECT_FALSE(error.empty()) << service;
        EXPECT_FALSE(cocoa::CopyGenericPassword(service, "ann")) << service;
    }
    // Not even the config folder exists, so the names were refused before anything was written.
    EXPECT_EQ(fFolder.names(), std::vector<std::string>{});
}

TEST_F(KeychainTest, ASessionBusWithoutAKeyringFallsBackToTheFile) {
    if (fs::exists("/usr/share/dbus-1/services/org.freedesktop.secrets.service"))
        GTEST_SKIP() << "a keyring is installed and would be started on the private bus";
    // A local object, so the daemon stops before TearDown and before the folder goes.
    PrivateBus bus(fFolder.path());
    if (!bus.running())
        GTEST_SKIP() << "dbus-daemon cannot run here";
    // Enough to switch buses in the middle of a test, because the address is read again at each
    // call.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    EXPECT_EQ(cocoa::CurrentSecretStore(), cocoa::SecretStoreKind::File);
    ASSERT_TRUE(cocoa::SetGenericPassword("NelvTest", "ann", "pw-1"));
    EXPECT_EQ(cocoa::CopyGenericPassword("NelvTest", "ann"), "pw-1");
    EXPECT_EQ(modeOf(secretsFile("NelvTest")), 0600u);
}

TEST_F(KeychainTest, ARunningSecretServiceKeepsThePasswordAndTakesOverTheFile) {
    // The developer's bus comes in under a variable of its own, so the usual one can stay pointed
    // away from it for the other tests.
    const char* real = std::getenv("NELV_TEST_SESSION_BUS");
    if (!real)
        GTEST_SKIP() << "no session bus in this environment";
    setenv("DBUS_SESSION_BUS_ADDRESS", real, 1);
    if (cocoa::CurrentSecretStore() != cocoa::SecretStoreKind::SecretService)
        GTEST_SKIP() << "no Secret Service answers on the session bus";
    // The process number keeps this run apart from other runs and from passwords the developer
    // really uses.
    const std::string service = "NelvKeychainTest" + std::to_string(::getpid());

    // A password kept in the file while no keyring ran moves into the keyring at its first read.
    setenv("DBUS_SESSION_BUS_ADDRESS", fSavedBus.c_str(), 1);
    // On the test home's bus no service answers, so this goes to the file, as the next line
    // confirms.
    ASSERT_TRUE(cocoa::SetGenericPassword(service, "ann", "from-file"));
    ASSERT_TRUE(fs::exists(secretsFile(service)));
    setenv("DBUS_SESSION_BUS_ADDRESS", real, 1);
    EXPECT_EQ(cocoa::CopyGenericPassword(service, "ann"), "from-file");
    // Ann was the only account, so moving the password takes the file away.
    EXPECT_FALSE(fs::exists(secretsFile(service)));

    ASSERT_TRUE(cocoa::SetGenericPassword(service, "ann", "in-keyring"));
    EXPECT_FALSE(fs::exists(secretsFile(service))) << "no clear copy beside the keyring";
    EXPECT_EQ(cocoa::CopyGenericPassword(service, "ann"), "in-keyring");
    // Also tidies up: the developer's keyring keeps no entry from this test.
    EXPECT_TRUE(cocoa::DeleteGenericPassword(service, "ann"));
    EXPECT_FALSE(cocoa::CopyGenericPassword(service, "ann"));
}
