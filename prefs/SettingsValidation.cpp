/*
 * Leaves the barcode settings record exactly as it arrives, null included.
 */
#include "prefs/SettingsValidation.h"

void validateBarcodeAppPrefs(tBarcodeAppPrefs*) {}
