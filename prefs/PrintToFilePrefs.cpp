#include "prefs/PrintToFilePrefs.h"

namespace {
tPrintToFilePrefs gPrintToFilePrefs{};
}

tPrintToFilePrefs* getMyPrintToFilePrefs() {
    return &gPrintToFilePrefs;
}
