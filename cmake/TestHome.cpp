// Linked into every test binary: the user's settings, state and Trash folders point into the build tree before
// any test runs, so no test reads or writes the real ones (nor the session's keyring).
#include <cstdlib>
#include <string>

namespace {

struct TestHome {
    TestHome() {
        const std::string home = NELV_TEST_HOME;
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("NELV_FOLDER_REGISTRY", (home + "/state/nelv/folder-ids").c_str(), 1);
        // No test reaches the desktop's keyring; a test of the Secret Service itself finds the real bus here.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            setenv("NELV_TEST_SESSION_BUS", bus, 0);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-session-bus").c_str(), 1);
    }
};

const TestHome gTestHome;

} // namespace
