// The Mitsubishi printers' settings records (tMitsubishiSettings, 10296 bytes), addressed by a model index from 1 to
// 8 that is also the item of the panel's printer pop-up: their factory values, validation and the stream object of
// their user-defaults values. The legacy and job form is the swap of ByteOrder.h.
#pragma once

#include "foundation/StoredRecords.h"
#include "prefs/ColorAdjustValues.h"
#include "prefs/PrinterKinds.h"

// Model indexes: 1 CP-9550 (kind 31), 2 3020DAU (36), 3 3020 (32), 4 9000/9500 (11), 5 8000 (23), 6 9800 (43),
// 7 3800 (44), 8 CP-D70DW (47).
constexpr SInt16 kMitsubishiModelCount = 8;
// The printer kind of a model index, 0 for an index outside 1 to 8.
tPrinterType MitsubishiKindOfModel(SInt16 index);
// The model index of a printer kind; 4 (the 9000/9500) for a kind without a record of its own.
SInt16 MitsubishiModelOfKind(tPrinterType kind);

// The record of the model index; the 9000/9500 record for an index outside the table.
tMitsubishiSettings* getMyMitsubishiPrinterPrefs(SInt16 index);

// Clears all 10296 bytes, then copies 1 and the model's density, sharpness, print mode, lamination, gamma and first
// print option; false for a null record.
bool setMyMitsubishiPrinterPrefToFactoryDefaults(tMitsubishiSettings* record, SInt16 index);
// The start-up run: models 5, 4, 3, 1, 6, 7 and 8. The 3020DAU record (model 2) stays zero until the store reads it.
void initializeMitsubishiSettingsToFactory();
// After a legacy file is read: copies, printOption1 and printOption0 of 0 or less become 1, a lamination of 0 or
// less becomes 2. Answers true.
bool validateMyMitsubishiPrinterPrefs(tMitsubishiSettings* record);

// The stored size of a user-defaults value.
constexpr long kMitsubishiStreamSize = 10274;

// The user-defaults values "Mitsu9550Prefs" … "MitsuCPD70DWPrefs", by printer kind (any kind without a record of its
// own is the 9000/9500's). In order: the seven words at 0 to 13; the nine 32-bit numbers at 16 to 51 each as a
// 16-bit integer (only the low 16 bits are kept, read back sign-extended: earlier versions stored them so and the
// values fit); the words at 52 and 54; the colour adjustments (122 bytes); the words at 180, 182, 184, then the
// gamma at 56; the 10108 bytes of printer data raw. A value cut short is read as far as it goes, quietly.
class TMitsubishiPrinterPrefObj : public TUpdColorAdjustInfoObject {
public:
    void WriteDataTo(CStream_AC& stream, tPrinterType kind) const;
    void ReadDataFrom(CStream_AC& stream, tPrinterType kind);
};
