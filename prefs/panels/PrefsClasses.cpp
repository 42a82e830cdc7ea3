/*
 * Registers the preferences classes with the application framework through one call. The macro
 * lines declare a registration function per class, and RegisterPrefsClasses calls them one after
 * another.
 */
#include "prefs/panels/PrefsClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"

// A new class needs a line here and a call below. A call without its declaration does not compile,
// but a declaration without its call does, and the class then goes unregistered by this function
// without any message.
MA_DECLARE_CLASS(TNelv1000Preferences)
MA_DECLARE_CLASS(TPreferencesView)
MA_DECLARE_CLASS(TColorSyncPreferences)
MA_DECLARE_CLASS(TOutputPreferences)
MA_DECLARE_CLASS(TInputPreferences)
MA_DECLARE_CLASS(THotFolderOptionsWindow)
MA_DECLARE_CLASS(TStartSittingPrefs)
MA_DECLARE_CLASS(TSittingPreferences)
MA_DECLARE_CLASS(TLogFilePrefs)
MA_DECLARE_CLASS(TCustomCopyPrefWindow)
MA_DECLARE_CLASS(TSelectFolderWindow)
MA_DECLARE_CLASS(TCustomizeBackupWindow)
MA_DECLARE_CLASS(TBaseNameWindow)
MA_DECLARE_CLASS(TCreateSittingFolderWindow)
MA_DECLARE_CLASS(TMyChasingArrows)
MA_DECLARE_CLASS(TCanvasPrefs)
MA_DECLARE_CLASS(TChooserPreferences)
MA_DECLARE_CLASS(TSonyPrinterPrefs)
MA_DECLARE_CLASS(TKodakPrinterPrefs)
MA_DECLARE_CLASS(TFujiPrinterPrefs)
MA_DECLARE_CLASS(TShinkoPrinterPrefs)
MA_DECLARE_CLASS(TMitsubishiPrinterPrefs)
MA_DECLARE_CLASS(TPreferencesWindow)
MA_DECLARE_CLASS(TPreferencesListView)
MA_DECLARE_CLASS(TArrowsControl)
MA_DECLARE_CLASS(TPopupEditText)
MA_DECLARE_CLASS(TPrinterPopup)
MA_DECLARE_CLASS(TConfirmSaveView)

void RegisterPrefsClasses() {
    // The calls follow the order of the declarations above, which makes the two lists easy to
    // compare. The classes declared in TCDPreferences.h have no call in this list.
    RegisterClass_TNelv1000Preferences();
    RegisterClass_TPreferencesView();
    RegisterClass_TColorSyncPreferences();
    RegisterClass_TOutputPreferences();
    RegisterClass_TInputPreferences();
    RegisterClass_THotFolderOptionsWindow();
    RegisterClass_TStartSittingPrefs();
    RegisterClass_TSittingPreferences();
    RegisterClass_TLogFilePrefs();
    RegisterClass_TCustomCopyPrefWindow();
    RegisterClass_TSelectFolderWindow();
    RegisterClass_TCustomizeBackupWindow();
    RegisterClass_TBaseNameWindow();
    RegisterClass_TCreateSittingFolderWindow();
    RegisterClass_TMyChasingArrows();
    RegisterClass_TCanvasPrefs();
    RegisterClass_TChooserPreferences();
    RegisterClass_TSonyPrinterPrefs();
    RegisterClass_TKodakPrinterPrefs();
    RegisterClass_TFujiPrinterPrefs();
    RegisterClass_TShinkoPrinterPrefs();
    RegisterClass_TMitsubishiPrinterPrefs();
    RegisterClass_TPreferencesWindow();
    RegisterClass_TPreferencesListView();
    RegisterClass_TArrowsControl();
    RegisterClass_TPopupEditText();
    RegisterClass_TPrinterPopup();
    RegisterClass_TConfirmSaveView();
}
