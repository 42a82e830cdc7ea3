// Notices through the desktop's notification service: a private session bus (dbus-daemon) with a notification
// service of the test's own takes the notice with its texts, urgency, kind and expiry; without a bus or a service
// the notice is not taken, and nothing waits long for it.
#include "cmake/TestPaths.h"
#include "platform/notices/qt/DBusNotices.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The pointers in argv borrow from arguments, which outlives the call. posix_spawn does not search
// PATH, so the first argument must be a path; -1 tells the caller that nothing was started.
pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void stop(pid_t pid) {
    // kill with 0 or -1 would signal many processes at once, so a pid that was never set must end
    // here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool waitFor(const fs::path& file, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class DesktopNotices : public testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0)
            GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon)";
        const fs::path socket = fTemp.path() / "bus";
        fAddress = "unix:path=" + socket.string();
        // With --nofork the daemon stays in the spawned process, so fBus is the pid that TearDown
        // has to stop.
        fBus = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + fAddress});
        ASSERT_TRUE(fBus > 0 && waitFor(socket, 10s)) << "the private bus did not start";
        if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            fSaved = previous;
        // The presenter reads this variable at each post, so setting it here sends the notices to
        // the private bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", fAddress.c_str(), 1);
        notices::InstallDBusNotices();
    }
    void TearDown() override {
        notices::SetNoticePresenter(nullptr);
        // The service goes before the bus it is connected to; stop ignores a pid that is still -1,
        // as in a test that starts no service.
        stop(fService);
        stop(fBus);
        if (!fSaved.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", fSaved.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void startService() {
        fService = spawn({nelvTestPath("NELV_NOTIFICATION_SERVICE"), fLog.string()});
        // The .ready file beside the log is the sign to go on; a notice posted earlier could find
        // nobody to answer it.
        ASSERT_TRUE(fService > 0 && waitFor(fLog.string() + ".ready", 10s)) << "the notification service did not start";
    }
    // The service's lines once it has written `count` of them (it may write a line after it answered), or what it
    // has after five seconds.
    std::vector<std::string> linesOnce(std::size_t count) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> seen = lines();
        while (seen.size() < count && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = lines();
        }
        return seen;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::ifstream in(fLog);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }

    TempFolder fTemp;
    // Built from fTemp, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path fLog = fTemp.path() / "notices.txt";
    std::string fAddress, fSaved;
    pid_t fBus = -1, fService = -1;
};

TEST_F(DesktopNotices, TheServiceTakesTheNoticeWithItsTexts) {
    startService();
    // Priority 1 becomes urgency 1 and sticky becomes expiry 0; the second post, with priority -1
    // and not sticky, gives urgency 0 and expiry -1. These are the fourth and sixth columns of the
    // logged lines.
    notices::Notice notice{"Nelv-X", "Alert", "Safe to remove Flash Card\xE2\x80\xA6", "New Tweet", 1, true};
    EXPECT_TRUE(notices::PostNotice(notice));
    notice.sticky = false;
    notice.priority = -1;
    EXPECT_TRUE(notices::PostNotice(notice));
    EXPECT_EQ(linesOnce(2),
              (std::vector<std::string>{"Nelv-X\tAlert\tSafe to remove Flash Card\xE2\x80\xA6\t1\tNew Tweet\t0",
                                        "Nelv-X\tAlert\tSafe to remove Flash Card\xE2\x80\xA6\t0\tNew Tweet\t-1"}));
}

TEST_F(DesktopNotices, WithoutAServiceOrABusTheNoticeIsNotTaken) {
    const auto start = std::chrono::steady_clock::now();
    // The private bus runs but this test starts no service on it, so the call brings no proper
    // reply.
    EXPECT_FALSE(notices::PostNotice({"Nelv-X", "Alert", "text", "New Tweet", 1, true}));
    // With the variable gone, post returns before it makes a connection.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(notices::PostNotice({"Nelv-X", "Alert", "text", "New Tweet", 1, true}));
    // Leaves room for one call that uses up the default limit of 2000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

} // namespace
