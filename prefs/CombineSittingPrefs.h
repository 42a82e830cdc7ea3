// The combine-sitting settings: whether a direct-connect sitting first asks which pair of input settings and
// start-sitting settings to use. The record has no user-defaults value: the store gives it its factory values at
// every start, and only a legacy preference file brings anything back.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

#pragma pack(push, 2)

// 262 bytes; also the legacy 'Pref' 5201 "combine sitting/input Prefs", stored as it lies in memory.
struct tCombineSittingPrefs {
    SInt16 askForSettingsPair; // 'prom': a direct-connect sitting first offers the pairs of sets 1 and 2
    SInt16 inputSet;           // 'inpt': input settings set 1 to 10
    SInt16 sittingSet;         // 'sitt': start-sitting settings set 1 to 10
    UInt8 reserved[256];
};

#pragma pack(pop)

static_assert(sizeof(tCombineSittingPrefs) == 262 && offsetof(tCombineSittingPrefs, reserved) == 6);

tCombineSittingPrefs* getMyCombineSittingPrefs();
// The three words: no question, sets 1 and 1; the reserved bytes stay as they are. False for a null record.
bool setMyCombineSittingPrefToFactoryDefaults(tCombineSittingPrefs* record);
