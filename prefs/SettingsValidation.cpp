#include "prefs/SettingsValidation.h"

void validateMyAdvanced2Prefs(tAdvanced2Prefs*) {}
