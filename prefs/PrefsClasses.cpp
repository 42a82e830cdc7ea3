/*
 * Registers five preference classes in a single call; a class added here needs both its
 * MA_DECLARE_CLASS line and its matching RegisterClass_ call.
 */
#include "prefs/PrefsClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DECLARE_CLASS(TNelv1000Preferences)
MA_DECLARE_CLASS(TPreferencesView)
MA_DECLARE_CLASS(TColorSyncPreferences)
MA_DECLARE_CLASS(TOutputPreferences)
MA_DECLARE_CLASS(TCanvasPrefs)

void RegisterPrefsClasses() {
    RegisterClass_TNelv1000Preferences();
    RegisterClass_TPreferencesView();
    RegisterClass_TColorSyncPreferences();
    RegisterClass_TOutputPreferences();
    RegisterClass_TCanvasPrefs();
}
