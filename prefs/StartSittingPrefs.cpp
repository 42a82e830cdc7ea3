#include "prefs/StartSittingPrefs.h"

namespace {
tStartSittingPrefStruct gStartSittingPrefs{};
}

tStartSittingPrefStruct* getMyStartSittingPrefs() {
    return &gStartSittingPrefs;
}

tBaseNameStruct* getBaseNamePrefPtr() {
    return &gStartSittingPrefs.baseName;
}
