// The Shinko printers' settings records (CHC-S1245, CHC-S9045, CHC-S2145): their factory values, validation, the
// model indexes of the panel, their legacy and job form and the stream object of their compact user-defaults
// values. The records and their accessors are in SettingsRecords.h.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrinterKinds.h"

// Model indexes of the panel's printer pop-up: 1 CHC-S1245 (kind 15), 2 CHC-S9045 (16), 3 CHC-S2145 (40).
constexpr SInt16 kShinkoModelCount = 3;
tPrinterType ShinkoKindOfModel(SInt16 index); // 0 outside 1 to 3
// The record of a model index, null outside 1 to 3.
tShinkoPrinterSettings* getMyShinkoPrinterPrefsOfModel(SInt16 index);
// The record a kind streams to: 16 the CHC-S9045, 40 the CHC-S2145, 15 and any other kind the CHC-S1245.
tShinkoPrinterSettings* getMyShinkoPrinterPrefsOfKind(tPrinterType kind);

// Clears all 380 bytes; the values of slots 8 and 10 are 1 (every other value, minimum and maximum 0), printMode 1,
// matteLevel 0. False for a null record.
bool setMyShinkoPrinterPrefToFactoryDefaults(tShinkoPrinterSettings* record);
// The start-up run: the CHC-S1245 and CHC-S9045 records (the CHC-S2145 stays zero until the store reads it).
void initializeShinkoSettingsToFactory();
// After a legacy file is read: a printMode other than 1 or 2 becomes 1.
void validateMyShinkoPrinterPrefs(tShinkoPrinterSettings* record);

// The legacy and job form, in place: the record big-endian (the swap of ByteOrder.h) but for the matte level at
// 124, which is written low byte first (the print center's Shinko driver reads it so), and back.
void ShinkoSettingsToStored(tShinkoPrinterSettings& record);
void ShinkoSettingsFromStored(tShinkoPrinterSettings& record);

// The stored size of a user-defaults value: nine 16-bit integers.
constexpr long kShinkoStreamSize = 18;

// The user-defaults values "Shinko 1245 Prefs", "Shinko 9045 Prefs" and "Shinko 2145 Prefs": printMode, the values
// (only) of slots 1, 2, 3, 4, 5, 7 and 10 cut to their low 16 bits (earlier versions stored them so; 70000 comes back
// as 4464), then matteLevel. Reading sign-extends the values; minimum, maximum, the other slots and the reserved
// bytes are not stored and keep what they hold.
class TShinkoPrinterPrefObj {
public:
    void WriteDataTo(CStream_AC& stream, tPrinterType kind) const;
    void ReadDataFrom(CStream_AC& stream, tPrinterType kind);
};
