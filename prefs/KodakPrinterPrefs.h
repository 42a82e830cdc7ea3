// The Kodak printers' settings: the 86xx options record KodakSettings (gKodakSettings of SettingsRecords.h), the
// factory values of it and of the 86xx colour-adjust record, the one mapping between the sharpness pop-up's items
// and the stored sharpness, and the form both 86xx records take in a background job. The colour-adjust records of
// the 86xx, 6800, 8500 and 9810 families are stored like the Sony records (TUpdColorAdjustObject, kinds 7, 24, 29
// and 33); KodakSettings has no user-defaults value: it lives for the run and in legacy files ('Pref' 5006).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

// Panel models: 1 86xx (kinds 5, 6, 7; stored under kind 7), 2 6800 (24), 3 8500 (29), 4 9810 (33).
constexpr SInt16 kKodakModelCount = 4;
SInt16 KodakStoreKindOfModel(SInt16 model);                         // 0 outside 1 to 4
myUpdColorAdjustInfo2* getMyKodakPrinterPrefsOfModel(SInt16 model); // null outside 1 to 4

KodakSettings* getMyKodakPrinterPrefs();
// All 176 bytes zero, then copies (slot 10) 1; false for a null record.
bool setMyKodak86xxPrinterPrefToFactoryDefaults(myUpdColorAdjustInfo2* record);
// rotate 0, laminate 0, copies 1, the word at 8 0, sharpness 3, the word at 20 0 (the other words keep their
// values), then the 86xx colour-adjust record to its factory values; false for a null record.
bool setMyKodakPrinterPrefToFactoryDefaults(KodakSettings* record);

// Sharpness: the pop-up 'shrp' has three items (none, normal, high) and the drivers read the stored levels 2, 3 and
// 4, so item n is stored as n + 1 everywhere the panel writes, shows or compares it (factory 3 is item 2).
constexpr SInt16 kKodakFactorySharpness = 3;
SInt16 KodakSharpnessOfItem(SInt16 item);
// The item of a stored level 2 to 4; 0 for any other value (no item).
SInt16 KodakSharpnessItemOf(SInt32 sharpness);

// The legacy form of KodakSettings, in place: big-endian (the swap of ByteOrder.h) but for the word at 18, written
// low byte first, and the memory reference at 24, carried as it is; and back.
void KodakSettingsToStored(KodakSettings& record);
void KodakSettingsFromStored(KodakSettings& record);
// The job-file form: the legacy form with the memory reference written as 0 (it was the writer's address,
// meaningless to any reader).
KodakSettings KodakSettingsForJob(const KodakSettings& record);
