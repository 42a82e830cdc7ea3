// The default processing settings of the Kodak professional raw pictures (illuminant, look, sharpness, noise,
// exposure, white balance, sharpening), applied to every picture a tethered Kodak camera delivers and stored as
// the legacy preference resource 'Pref' 5046 "Kodak 760 Prefs"; and the looks, each an ICC profile file by name.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <bit>
#include <cstddef>

#pragma pack(push, 2)
// Stored as it lies in memory, in the processor's (little-endian) byte order without swapping: the files of the
// earlier versions hold it so.
struct tKodak760Settings {
    SInt32 illuminant; // 0 to 3
    SInt32 look;       // 1 to 19
    SInt32 sharpness;
    SInt32 noiseReductionMode;
    float exposure;
    UInt16 whiteBalance[3];
    UInt8 unused26[2];
    SInt32 noiseReductionValue;
    SInt32 noiseRadius;    // 0 to 100
    SInt32 sharpening[3];  // 0 to 20, 0 to 100, 0 to 255
    Str31 lookProfileName; // the look's profile file, set from the look number
    UInt8 unused80[80];
};
#pragma pack(pop)

static_assert(sizeof(tKodak760Settings) == 160);
static_assert(offsetof(tKodak760Settings, exposure) == 16 && offsetof(tKodak760Settings, whiteBalance) == 20);
static_assert(offsetof(tKodak760Settings, noiseReductionValue) == 28 && offsetof(tKodak760Settings, sharpening) == 36);
static_assert(offsetof(tKodak760Settings, lookProfileName) == 48 && offsetof(tKodak760Settings, unused80) == 80);
static_assert(std::endian::native == std::endian::little, "the record is kept in little-endian order as it lies");

// The factory values: illuminant 0, look 8, no sharpness, noise reduction or exposure, white balance 200, 200, 200,
// bytes 28 to 47 zero; the name and the unused bytes stay as they are.
void setMyKodak760SettingsToFactoryDefaults(tKodak760Settings* record);
// Every white balance is accepted.
bool validateMyKodak760WhiteBalance(const UInt16 whiteBalance[3]);
// The noise radius and the sharpening values out of their ranges become 0; the profile name follows the look.
void validateMyKodak760Settings(tKodak760Settings* record);
// The global record, validated at every access.
tKodak760Settings* getMyKodak760Settings();

// The profile file of a look (1 to 19; any other is the portrait look's, "DCSPortraitLook.icm").
const char* GetImageProfileName(short look);
