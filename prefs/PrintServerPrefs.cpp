#include "prefs/PrintServerPrefs.h"

namespace {
tPrintServerPrefs gPrintServerPrefs{};
}

tPrintServerPrefs* getMyPrintServerPrefs() {
    return &gPrintServerPrefs;
}
