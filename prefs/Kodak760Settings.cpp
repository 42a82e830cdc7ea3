/*
 * Keeps the one record of default processing settings for Kodak raw pictures and maps look numbers
 * to ICC profile file names. The accessor validates the record each time it hands it out, and
 * validation rebuilds the profile name from the look number, so the name need not be set by
 * whoever changes the look. The factory values therefore leave the name alone; the next access
 * fills it in.
 */
#include "prefs/Kodak760Settings.h"

#include <algorithm>
#include <cstring>

void setMyKodak760SettingsToFactoryDefaults(tKodak760Settings* record) {
    if (record == nullptr)
        return;
    record->illuminant = 0;
    record->look = 8;
    record->sharpness = 0;
    record->noiseReductionMode = 0;
    record->exposure = 0.0f;
    std::fill(std::begin(record->whiteBalance), std::end(record->whiteBalance), UInt16(200));
    record->noiseReductionValue = 0;
    record->noiseRadius = 0;
    std::fill(std::begin(record->sharpening), std::end(record->sharpening), 0);
}

bool validateMyKodak760WhiteBalance(const UInt16*) {
    return true;
}

void validateMyKodak760Settings(tKodak760Settings* record) {
    if (record == nullptr)
        return;
    validateMyKodak760WhiteBalance(record->whiteBalance);
    // An out-of-range value falls back to 0, not to the nearest limit: a noise radius of 101
    // becomes 0, while 100 stays.
    auto within = [](SInt32& value, SInt32 highest) {
        if (value < 0 || value > highest)
            value = 0;
    };
    within(record->noiseRadius, 100);
    within(record->sharpening[0], 20);
    within(record->sharpening[1], 100);
    within(record->sharpening[2], 255);
    const char* name = GetImageProfileName(short(record->look));
    const size_t length = std::min<size_t>(std::strlen(name), 31);
    // The field is cleared and written as a Pascal string; the cut at 31 characters keeps it
    // within its 32 bytes.
    std::memset(record->lookProfileName, 0, sizeof record->lookProfileName);
    record->lookProfileName[0] = UInt8(length);
    std::memcpy(record->lookProfileName + 1, name, length);
}

// The record starts as zeros, not as factory values. Look 0 is outside the table, so its name is
// the portrait look's until a look is set.
tKodak760Settings* getMyKodak760Settings() {
    static tKodak760Settings record{};
    validateMyKodak760Settings(&record);
    return &record;
}

const char* GetImageProfileName(short look) {
    static const char* const kProfiles[] = {"DCSB&WNormal.icm",
                                            "DCSB&WWratten25.icm",
                                            "DCSB&WWratten8.icm",
                                            "DCSHiContrast.icm",
                                            "DCSPortraitGrayscale.icm",
                                            "DCSPortraitHiColor.icm",
                                            "DCSPortraitHiColorHold.icm",
                                            "DCSPortraitLook.icm",
                                            "DCSPortraitLookRed.icm",
                                            "DCSProductGrayscale.icm",
                                            "DCSProductHiColor.icm",
                                            "DCSProductHiColorHold.icm",
                                            "DCSProductLook.icm",
                                            "DCSProductLookRed.icm",
                                            "DCSSepia1.icm",
                                            "DCSSepia2.icm",
                                            "DCSEventLook.icm",
                                            "DCSCommercialProductLook.icm",
                                            "DCSWeddingLook.icm"};
    // Looks count from 1 and the table from 0: look 8, the factory value, takes entry 7,
    // "DCSPortraitLook.icm".
    return look >= 1 && look <= 19 ? kProfiles[look - 1] : "DCSPortraitLook.icm";
}
