// What the preference store's tests share: a user-defaults domain of their own in a temporary folder, a temporary
// folder tree with a templates folder, the test resources (printer names) before the common ones, and recorded
// alerts; the station's answers to the store's questions (no preview window open, no operator password in use).
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/CanvasCodec.h"
#include "prefs/OperatorPassword.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace prefstest {

using namespace filetest;

// The station's way of naming a folder: its volume and its own ID in the parent field.
inline FSSpec FolderSpec(const fs::path& folder) {
    FSSpec spec{};
    SInt16 v = 0;
    SInt32 id = 0;
    files::FolderID(folder, &v, &id);
    spec.vRefNum = v;
    spec.parID = id;
    return spec;
}

class PrefsTest : public ::testing::Test, protected TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-prefs");
        fs::create_directories(tree() / "defaults");
        fs::create_directories(tree() / "Templates");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.prefs");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/common"});
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return folderSpec(tree()); };
        readers.templatesFolder = [this] { return folderSpec(tree() / "Templates"); };
        InstallStationFolderReaders(readers);
        // The station around the store: no preview window open, no operator password in use.
        SetPreviewWindowOpenQuery([] { return false; });
        SetSettingsReplaceGate([] { return true; });
    }
    void TearDown() override {
        SetSettingsReplaceGate({});
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        SetResourcesFolders({});
        removeTree();
    }

    FSSpec folderSpec(const fs::path& folder) { return FolderSpec(folder); }

    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& r : fAlerts->requests())
            texts.push_back(r.message);
        return texts;
    }

    ScopedScriptedAlerts fAlerts;
};

// Runs the tests of this binary that the filter names in a process of its own, with the extra environment
// settings given ("NAME=value"); true when it ran and passed.
inline bool RunInFreshProcess(const std::string& filter, std::vector<std::string> settings) {
    std::vector<char*> env;
    for (char** e = ::environ; *e; ++e)
        env.push_back(*e);
    for (std::string& s : settings)
        env.push_back(s.data());
    env.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string option = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), option.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace prefstest
