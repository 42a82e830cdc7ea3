#include "prefs/OneUpPrefs.h"

namespace {
tNewOneUpPrefStruct gNewOneUpPrefs{};
}

tNewOneUpPrefStruct* getMyNewOneUpPrefs() {
    return &gNewOneUpPrefs;
}
