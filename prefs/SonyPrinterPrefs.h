// The Sony dye-sublimation printers' colour-adjust records (one myUpdColorAdjustInfo2 per model, the globals of
// SettingsRecords.h), their start-up factory values and the lookup by printer kind. Slots 1 to 5 are red, green,
// blue, dark and light, slot 6 the sharpness, slot 7 the gamma, slots 8 and 9 are carried, slot 10 the copies.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "prefs/PrinterKinds.h"

// The UP-D1500 (kind 3): no user-defaults key and no factory function, so it lives for the run only.
extern myUpdColorAdjustInfo2 gCurUpd1500ColorAdjSettings;

// Factory values (value, minimum, maximum of each slot, the lamination item 1); fields they do not name keep their
// values. False for a null record.
// UP-D8800: slots 1-5 and 7 at 0 in -32..32, slot 6 0 in 0..3, slot 8 0 in 0..4, slot 9 zero, copies 1 in 1..100.
bool initializeUpd8800SettingToFactory(myUpdColorAdjustInfo2* record);
// UP-D5500: slots 1-5 at 0 in -7..7, slot 6 0 in 0..7, slots 7-9 zero, copies 1 in 1..9.
bool initializeUpd5500SettingToFactory(myUpdColorAdjustInfo2* record);
// UP-D50 and UP-DR100 (and UP-DR150): slots 1-5 at 0 in -32..32, slot 6 0 in 0..14, slot 7 zero, slot 8 0 in 0..4,
// slot 9 zero, copies 1 in 1..9, useSettings 0.
bool initializeUpd50SettingToFactory(myUpdColorAdjustInfo2* record);
bool initializeUpdR100SettingToFactory(myUpdColorAdjustInfo2* record);
// The start-up run: the UP-D8800, UP-D5500, UP-D50, UP-DR100 and UP-DR150 records. The UP-DR200, UP-CX1, UP-CR10L
// and UP-GR700 records start zero and take their first values from the factory-default property list.
void initializeSonySettingsToFactory();

// The record of kinds 1, 10, 2, 3, 18 and 21; null for any other kind (the UP-DR150, UP-DR200, UP-CX1, UP-CR10L and
// UP-GR700 records are reached through their globals), so callers test for null.
myUpdColorAdjustInfo2* getMyUpdColorAdjustInfoPtr(tPrinterType kind);
