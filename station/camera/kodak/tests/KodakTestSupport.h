// What the Kodak tests share: a folder tree with a profiles folder that stands for the system's, holding the
// output RGB profile "DCSRGB.icm", the Lab working space "lab8_mft2.icm" and look profiles made here (an RGB space
// of gamma 1.8 under the look's file name and description), and scripted alerts.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SyntheticRawFiles.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/Kodak760Settings.h"

#include <lcms2.h>

#include <gtest/gtest.h>

namespace kodaktest {

namespace fs = std::filesystem;

inline void WriteProfile(cmsHPROFILE profile, const std::string& description, const fs::path& file) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    ASSERT_TRUE(cmsSaveProfileToFile(profile, file.c_str())) << file;
    cmsCloseProfile(profile);
}

// An RGB space of the sRGB primaries with a plain gamma: a look that changes every colour but black and white.
inline cmsHPROFILE GammaRGB(double gamma) {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

class KodakFiles : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-kodak");
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        fs::create_directories(profiles());
        fs::create_directories(tree() / "sitting");
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, profiles());
        WriteProfile(cmsCreate_sRGBProfile(), "DCS RGB", profiles() / "DCSRGB.icm");
        WriteProfile(cmsCreateLab4Profile(nullptr), "Lab working space", profiles() / "lab8_mft2.icm");
        WriteProfile(GammaRGB(1.8), "DCS Portrait Look", profiles() / "DCSPortraitLook.icm");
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
