#include "prefs/InternetUploadPrefs.h"

#include "foundation/ImageFileNames.h"

namespace {
tInternetUploadPrefs gInternetUploadPrefs{};
}

tInternetUploadPrefs* getMyInternetUploadPrefs() {
    return &gInternetUploadPrefs;
}

CStr255_AC getLocationIDString(Boolean prefixed) {
    return formLocationIDString(gInternetUploadPrefs.locationNumber, prefixed);
}
