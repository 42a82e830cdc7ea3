/*
 * Builds ICC profiles with LittleCMS and saves them under a chosen description. Each public
 * function creates its profiles and hands them to Save, which labels, writes and closes them.
 */
#include "platform/testing/SampleProfiles.h"

#include <lcms2.h>

namespace testing_support {

namespace {

// Takes over the profile and closes it whether or not saving worked. A null profile, from a failed
// creation, gives false.
bool Save(cmsHPROFILE profile, const std::string& description, const std::filesystem::path& file) {
    if (profile == nullptr)
        return false;
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    const bool saved = cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
    return saved;
}

} // namespace

bool WriteGammaRGBProfile(const std::filesystem::path& file, double gamma, const std::string& description) {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copy of the curve, and the three channels share this one, so it is
    // freed once.
    cmsFreeToneCurve(curve);
    return Save(profile, description, file);
}

bool WriteKodakProfiles(const std::filesystem::path& folder) {
    // Stops at the first failure, leaving the remaining profiles unwritten.
    return Save(cmsCreate_sRGBProfile(), "DCS RGB", folder / "DCSRGB.icm") &&
           Save(cmsCreateLab4Profile(nullptr), "Lab working space", folder / "lab8_mft2.icm") &&
           WriteGammaRGBProfile(folder / "DCSPortraitLook.icm", 1.8, "DCS Portrait Look");
}

} // namespace testing_support
