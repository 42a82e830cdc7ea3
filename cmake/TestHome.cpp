// Linked into every test binary: the user's settings, state and Trash folders point into the build tree before
// any test runs, so no test reads or writes the real ones (nor the session's keyring); and the binary's paths file
// is read once, on first use.
#include "cmake/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include <limits.h>
#include <unistd.h>

namespace {

// <binary>.paths: one "NAME=value" per line, written by the build (nelv_test_path in cmake/Nelv.cmake).
const std::map<std::string, std::string>& TestPaths() {
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> result;
        char self[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return result;
        self[length] = '\0';
        std::ifstream file(std::string(self) + ".paths");
        std::string line;
        while (std::getline(file, line)) {
            const std::string::size_type equals = line.find('=');
            if (equals != std::string::npos && equals > 0)
                result[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return result;
    }();
    return paths;
}

// Each test process has settings of its own: ctest runs the tests of one binary as many processes at once, and
// one test's stored settings (a binary's user defaults are one file) must not change what another reads.
struct TestHome {
    TestHome() : home(std::string(NELV_TEST_HOME) + "/run-" + std::to_string(::getpid())) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("NELV_FOLDER_REGISTRY", (home + "/state/nelv/folder-ids").c_str(), 1);
        // No test reaches the desktop's keyring; a test of the Secret Service itself finds the real bus here.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            setenv("NELV_TEST_SESSION_BUS", bus, 0);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-session-bus").c_str(), 1);
    }
    // Only by the process that made it: a forked child that exits (a death test's) leaves it to its parent.
    ~TestHome() {
        std::error_code ignored;
        if (::getpid() == owner)
            std::filesystem::remove_all(home, ignored);
    }
    const std::string home;
    const pid_t owner = ::getpid();
};

const TestHome gTestHome;

} // namespace

const char* nelvTestPath(const char* name) {
    const auto& paths = TestPaths();
    const auto found = paths.find(name);
    if (found == paths.end()) {
        std::fprintf(stderr,
                     "test paths: %s is not in this binary's paths file (<binary>.paths, written by the "
                     "build); build the test again\n",
                     name);
        std::abort();
    }
    return found->second.c_str();
}
