#include "prefs/SettingsValidation.h"

void validateInputPrefs(tInputPrefs*) {}
// FIXME: only the base-name part; the copy-images and backup parts and the names of empty sitting sets ("Sitting "
// and the set's number) are not corrected yet.
void validateStartSittingPrefs(tStartSittingPrefStruct* record) {
    if (record == nullptr)
        return;
    tBaseNameStruct& name = record->baseName;
    if (name.subMode < 0 || name.subMode > 3)
        name.subMode = 0;
    if (name.existingNameOption < 0 || name.existingNameOption > 2)
        name.existingNameOption = 0;
    name.padWithZeros = name.padWithZeros == 1 ? 1 : 0;
    if (name.digitCount < 1 || name.digitCount > 6)
        name.digitCount = 6;
    // Date-coded names outside school photography: never a running number of their own, never stored over an
    // existing file, always five padded digits.
    if (!IsSchoolPhotographyMode() && name.namingMode == 3) {
        name.subMode = 0;
        name.existingNameOption = 2;
        name.padWithZeros = 1;
        name.digitCount = 5;
    }
    // The location in Custom1 names is a retired option: the window still shows it in its example, but the flag
    // never survives validation, and stored settings of earlier versions that have it set lose it here.
    name.locationOn = 0;
}
void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct*) {}
void validateBarcodeAppPrefs(tBarcodeAppPrefs*) {}
void validatePreviewPrefs(tPreviewPrefStruct*) {}
void validateMyAdvanced2Prefs(tAdvanced2Prefs*) {}
