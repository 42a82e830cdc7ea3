// The Fuji printers' colour-adjust records (Pictrography 3000, 3500, 4000 and the NC600): their factory values,
// their field layout and the stream object of their user-defaults values. The records themselves and their lookup
// by kind (getMyFujiPrinterPrefs) are in SettingsRecords.h; the legacy and job form is the swap of ByteOrder.h.
#pragma once

#include "foundation/StoredRecords.h"
#include "prefs/ColorAdjustValues.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecordLayout.h"

constexpr SInt16 kFujiRecordTag = 4098;

// Kinds 13, 19 and 20 have their own record; any other kind gives the Pictrography 3000's (kind 12).
myFujiColorAdjustInfo* getMyFujiPrinterPrefs(tPrinterType kind);

// Each clears all 282 bytes, sets the record tag 4098, the slot values of its model, useSettings 1 and its own
// printer kind (the NC600 also both options 0); false for a null record.
// Slots 1-3, 4-6, 7, 8, 9, 10, 11 (copies), 12 as (value, minimum, maximum):
//   3000: (100,50,150), (256,0,512), (0,-70,70), (0,-100,50), (1,0,4), (0,0,2), (1,1,50), zero
//   3500, 4000: (0,-9,9), zero, (0,-9,9), (0,-9,9), (1,0,4), (0,0,2), (1,1,50), zero
//   NC600: (0,-7,7), zero, (0,-7,7), (0,-7,7), (1,0,4), (0,0,2), (1,1,50), (0,-7,7)
// initializePictrographySettingToFactory is the clearing, the tag and the 3000 column alone.
bool initializePictrographySettingToFactory(myFujiColorAdjustInfo* record);
bool initializePictrography3000SettingToFactory(myFujiColorAdjustInfo* record);
bool initializePictrography4000SettingToFactory(myFujiColorAdjustInfo* record);
bool initializePictrography3500SettingToFactory(myFujiColorAdjustInfo* record);
bool initializeFujiNC600SettingToFactory(myFujiColorAdjustInfo* record);
// The start-up run of all four on their global records.
void initializeFujiSettingsToFactory();

// The fields in record order; the stream form writes them all (282 bytes, the reserved bytes raw).
const RecordLayout& FujiColorAdjustInfoLayout();

// The user-defaults values "FujiPG3000Prefs", "FujiPG4000Prefs", "FujiNC600Prefs" and "FujiPG3500Prefs": the record
// of the kind (getMyFujiPrinterPrefs, so any kind but 13, 19 and 20 is the Pictrography 3000's).
class TFujiPrinterPrefObject : public TUpdColorAdjustInfoObject {
public:
    void WriteTo(CStream_AC& stream, tPrinterType kind) const;
    void ReadFrom(CStream_AC& stream, tPrinterType kind);
};
