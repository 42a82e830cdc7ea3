#include "prefs/SettingsValidation.h"

void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct*) {}
void validateBarcodeAppPrefs(tBarcodeAppPrefs*) {}
void validatePreviewPrefs(tPreviewPrefStruct*) {}
void validateMyAdvanced2Prefs(tAdvanced2Prefs*) {}
