// ICC profiles made for tests and benchmarks (LittleCMS): the profiles the Kodak raw processing finds by name, an
// output RGB space "DCSRGB.icm" (sRGB), the Lab working space "lab8_mft2.icm" and a portrait look
// "DCSPortraitLook.icm" (sRGB primaries with a plain gamma of 1.8, described "DCS Portrait Look").
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// An RGB profile of the sRGB primaries and white with a plain gamma curve, under a description.
bool WriteGammaRGBProfile(const std::filesystem::path& file, double gamma, const std::string& description);
// The three profiles above into the folder; false when one could not be written.
bool WriteKodakProfiles(const std::filesystem::path& folder);

} // namespace testing_support
