// The validations the read of all settings applies as records arrive: each brings its record back into the range
// its window and the station accept.
// The input, start-sitting, one-up and preview-window validations are their records' own (prefs/InputPrefs.h,
// prefs/StartSittingPrefs.h, prefs/OneUpPrefs.h, prefs/PreviewWindowPrefs.h).
// FIXME: the records of the general settings and the barcode station are byte images until
// their panels are built; their validations come with them and these change nothing yet.
#pragma once

#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"

void validateBarcodeAppPrefs(tBarcodeAppPrefs* record);
