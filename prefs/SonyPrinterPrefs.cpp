/*
 * Fills the Sony colour-adjust records with a value, minimum and maximum for each slot, and finds
 * a record by printer kind. The factory functions write through one slot setter, and the start-up
 * run applies them to five global records. The lookup returns pointers to the globals themselves,
 * so an edit through one is seen by every other user of that record.
 */
#include "prefs/SonyPrinterPrefs.h"

#include "prefs/SettingsRecords.h"

myUpdColorAdjustInfo2 gCurUpd1500ColorAdjSettings{};

namespace {

// Slots count from 1, so slot 10 lands in slots[9]. The number is not checked, and callers here
// stay within 1 to 10. The three numbers are replaced together, so a reset also restores the
// limits.
void setSlot(myUpdColorAdjustInfo2& record, int slot, SInt32 value, SInt32 minimum, SInt32 maximum) {
    record.slots[slot - 1] = {value, minimum, maximum};
}

// The values the UP-D50 and UP-DR100 functions share.
bool setD50Values(myUpdColorAdjustInfo2* record) {
    if (record == nullptr)
        return false;
    for (int slot = 1; slot <= 5; ++slot)
        setSlot(*record, slot, 0, -32, 32);
    setSlot(*record, 6, 0, 0, 14);
    setSlot(*record, 7, 0, 0, 0);
    setSlot(*record, 8, 0, 0, 4);
    setSlot(*record, 9, 0, 0, 0);
    setSlot(*record, 10, 1, 1, 9);
    // Reset only for the models that share these values; the UP-D8800 and UP-D5500 functions leave
    // this field as it was.
    record->useSettings = 0;
    record->laminationType = 1;
    return true;
}

} // namespace

bool initializeUpd8800SettingToFactory(myUpdColorAdjustInfo2* record) {
    if (record == nullptr)
        return false;
    for (int slot = 1; slot <= 5; ++slot)
        setSlot(*record, slot, 0, -32, 32);
    setSlot(*record, 6, 0, 0, 3);
    // Here slot 7 has a real range, while the other factory functions give it 0 for both limits.
    setSlot(*record, 7, 0, -32, 32);
    setSlot(*record, 8, 0, 0, 4);
    setSlot(*record, 9, 0, 0, 0);
    setSlot(*record, 10, 1, 1, 100);
    record->laminationType = 1;
    return true;
}

bool initializeUpd5500SettingToFactory(myUpdColorAdjustInfo2* record) {
    if (record == nullptr)
        return false;
    // The range is narrower than for the other models: a red value of 20 fits the UP-D8800 record
    // but lies outside this one.
    for (int slot = 1; slot <= 5; ++slot)
        setSlot(*record, slot, 0, -7, 7);
    setSlot(*record, 6, 0, 0, 7);
    for (int slot = 7; slot <= 9; ++slot)
        setSlot(*record, slot, 0, 0, 0);
    setSlot(*record, 10, 1, 1, 9);
    record->laminationType = 1;
    return true;
}

// Shares its values with the UP-DR100 function, so an edit in setD50Values changes the UP-D50,
// UP-DR100 and UP-DR150 records alike.
bool initializeUpd50SettingToFactory(myUpdColorAdjustInfo2* record) {
    return setD50Values(record);
}

bool initializeUpdR100SettingToFactory(myUpdColorAdjustInfo2* record) {
    return setD50Values(record);
}

// Overwrites whatever the five records hold, so it has to run before stored settings are read into
// them.
void initializeSonySettingsToFactory() {
    initializeUpd8800SettingToFactory(&gCurUpd8800ColorAdjSettings);
    initializeUpd5500SettingToFactory(&gCurUpd5500ColorAdjSettings);
    initializeUpd50SettingToFactory(&gCurUpd50ColorAdjSettings);
    initializeUpdR100SettingToFactory(&gCurUpdR100ColorAdjSettings);
    // The UP-DR150 takes the UP-DR100's values.
    initializeUpdR100SettingToFactory(&gCurUpdR150ColorAdjSettings);
}

myUpdColorAdjustInfo2* getMyUpdColorAdjustInfoPtr(tPrinterType kind) {
    switch (kind) {
    // Both kinds share one record, so an adjustment made for one resolution applies to the other
    // as well.
    case kSonyUPD8800Kind:
    case kSonyUPD8800At300dpiKind:
        return &gCurUpd8800ColorAdjSettings;
    case kSony5500Kind:
        return &gCurUpd5500ColorAdjSettings;
    case kSony1500Kind:
        return &gCurUpd1500ColorAdjSettings;
    case kSonyD50Kind:
        return &gCurUpd50ColorAdjSettings;
    case kSonyUPDR100Kind:
        return &gCurUpdR100ColorAdjSettings;
    default:
        return nullptr;
    }
}
