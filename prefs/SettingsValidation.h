// The validations the read of all settings applies as records arrive: each brings its record back into the range
// its window and the station accept.
// The input and start-sitting validations are their records' own (prefs/InputPrefs.h, prefs/StartSittingPrefs.h).
// FIXME: the records of the general settings, the one-up, the barcode station, the preview window and the advanced
// settings are byte images until their panels are built; their validations come with them and these change
// nothing yet.
#pragma once

#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"

void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct* record);
void validateBarcodeAppPrefs(tBarcodeAppPrefs* record);
void validatePreviewPrefs(tPreviewPrefStruct* record);
void validateMyAdvanced2Prefs(tAdvanced2Prefs* record);
