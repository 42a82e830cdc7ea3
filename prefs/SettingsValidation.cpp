#include "prefs/SettingsValidation.h"

void validateBarcodeAppPrefs(tBarcodeAppPrefs*) {}
void validateMyAdvanced2Prefs(tAdvanced2Prefs*) {}
