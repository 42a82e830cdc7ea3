/*
 * Holds the global combine-sitting record and resets its three words one by one, without clearing
 * the rest first.
 */
#include "prefs/CombineSittingPrefs.h"

namespace {
tCombineSittingPrefs gCombineSittingPrefs{};
}

tCombineSittingPrefs* getMyCombineSittingPrefs() {
    return &gCombineSittingPrefs;
}

bool setMyCombineSittingPrefToFactoryDefaults(tCombineSittingPrefs* record) {
    if (record == nullptr)
        return false;
    record->askForSettingsPair = 0;
    record->inputSet = 1;
    record->sittingSet = 1;
    return true;
}
