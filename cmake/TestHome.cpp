// Linked into every test binary: the user's settings, state and Trash folders point into the build tree before
// any test runs, so no test reads or writes the real ones.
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
    }
};

const TestHome gTestHome;

} // namespace
