// What the Kodak tests share: a folder tree with a profiles folder that stands for the system's, holding the
// output RGB profile "DCSRGB.icm", the Lab working space "lab8_mft2.icm" and look profiles made here (an RGB space
// of gamma 1.8 under the look's file name and description), and scripted alerts.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/testing/SampleProfiles.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SyntheticRawFiles.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/Kodak760Settings.h"

#include <gtest/gtest.h>

namespace kodaktest {

namespace fs = std::filesystem;

class KodakFiles : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-kodak");
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        fs::create_directories(profiles());
        fs::create_directories(tree() / "sitting");
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, profiles());
        ASSERT_TRUE(testing_support::WriteKodakProfiles(profiles()));
        saved = *getMyKodak760Settings();
        setMyKodak760SettingsToFactoryDefaults(getMyKodak760Settings());
    }
    void TearDown() override {
        *getMyKodak760Settings() = saved;
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        removeTree();
    }
    fs::path profiles() { return tree() / "profiles"; }
    FSSpec sittingFile(const std::string& name) { return specIn(tree() / "sitting", name); }
    FSSpec raw(const std::string& name, const testing_support::SyntheticRaw& picture = {}) {
        testing_support::WriteSyntheticRaw(tree() / "sitting" / name, picture);
        return sittingFile(name);
    }
    bool shown(const std::string& text) {
        for (const AlertRequest& r : alerts->requests())
            if (r.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScopedScriptedAlerts alerts;
    tKodak760Settings saved{};
};

} // namespace kodaktest
