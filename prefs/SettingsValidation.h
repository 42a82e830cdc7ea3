// The validations the read of all settings applies as records arrive: each brings its record back into the range
// its window and the station accept.
// FIXME: the records of the general settings, the input, the one-up, the barcode station, the preview window and
// the advanced settings are byte images until their panels are built; their validations come with them and these
// change nothing yet. The start-sitting validation corrects the base-name part only.
#pragma once

#include "prefs/OneUpPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"

void validateInputPrefs(tInputPrefs* record);
void validateStartSittingPrefs(tStartSittingPrefStruct* record);
void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct* record);
void validateBarcodeAppPrefs(tBarcodeAppPrefs* record);
void validatePreviewPrefs(tPreviewPrefStruct* record);
void validateMyAdvanced2Prefs(tAdvanced2Prefs* record);
