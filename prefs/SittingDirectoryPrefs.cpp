#include "prefs/SittingDirectoryPrefs.h"

namespace {
tSittingDirectoryStruct gSittingDirectoryPrefs{};
}

tSittingDirectoryStruct* getMySittingDirectoryPrefs() {
    return &gSittingDirectoryPrefs;
}
