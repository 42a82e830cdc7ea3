/*
 * Fills the colour adjustment records of four printer kinds with factory values and streams them.
 * Every initialiser clears its record and sets the tag first, then fills slots of value, minimum
 * and maximum, and last marks the record with its kind. Streaming picks the record by kind, so
 * reading needs the same kind that was used for writing.
 */
#include "prefs/FujiPrinterPrefs.h"

#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

// Slots are counted from 1 to 12 as in the comments, so slot 12 lands in slots[11]; the number is
// not checked.
void setSlot(myFujiColorAdjustInfo& record, int slot, SInt32 value, SInt32 minimum, SInt32 maximum) {
    record.slots[slot - 1] = {value, minimum, maximum};
}

bool clearWithTag(myFujiColorAdjustInfo* record) {
    if (record == nullptr)
        return false;
    // Clearing comes first, so slots a model does not set end as 0, 0, 0, and flags or kinds set
    // earlier are lost.
    std::memset(record, 0, sizeof *record);
    record->recordTag = kFujiRecordTag;
    return true;
}

// Slots 9, 10 and 11 (copies) are the same for every model.
void setCommonSlots(myFujiColorAdjustInfo& record) {
    setSlot(record, 9, 1, 0, 4);
    setSlot(record, 10, 0, 0, 2);
    setSlot(record, 11, 1, 1, 50);
}

// The 3500, 4000 and NC600 columns: slots 1-3, 7 and 8 at 0 within ±range.
bool setSymmetricModel(myFujiColorAdjustInfo* record, SInt32 range, tPrinterType kind) {
    if (!clearWithTag(record))
        return false;
    // A range of 9 gives each of these slots 0 with limits -9 and 9. Slots 4 to 6 are left at
    // zero.
    for (int slot : {1, 2, 3, 7, 8})
        setSlot(*record, slot, 0, -range, range);
    setCommonSlots(*record);
    record->useSettings = 1;
    record->printerKind = kind;
    return true;
}

} // namespace

// Leaves useSettings and printerKind at zero; the 3000 initialiser sets them afterwards, as this
// call would wipe them.
bool initializePictrographySettingToFactory(myFujiColorAdjustInfo* record) {
    if (!clearWithTag(record))
        return false;
    for (int slot = 1; slot <= 3; ++slot)
        setSlot(*record, slot, 100, 50, 150);
    for (int slot = 4; slot <= 6; ++slot)
        setSlot(*record, slot, 256, 0, 512);
    setSlot(*record, 7, 0, -70, 70);
    setSlot(*record, 8, 0, -100, 50);
    setCommonSlots(*record);
    return true;
}

bool initializePictrography3000SettingToFactory(myFujiColorAdjustInfo* record) {
    if (!initializePictrographySettingToFactory(record))
        return false;
    record->useSettings = 1;
    record->printerKind = 12;
    return true;
}

bool initializePictrography4000SettingToFactory(myFujiColorAdjustInfo* record) {
    return setSymmetricModel(record, 9, 13);
}

bool initializePictrography3500SettingToFactory(myFujiColorAdjustInfo* record) {
    return setSymmetricModel(record, 9, 20);
}

bool initializeFujiNC600SettingToFactory(myFujiColorAdjustInfo* record) {
    if (!setSymmetricModel(record, 7, 19))
        return false;
    // Added after the shared set-up, which clears the record; the other three models leave slot 12
    // at zero.
    setSlot(*record, 12, 0, -7, 7);
    record->noiseOption = 0;
    record->imageOption = 0;
    return true;
}

void initializeFujiSettingsToFactory() {
    initializePictrography3000SettingToFactory(getMyFujiPrinterPrefs(12));
    initializePictrography4000SettingToFactory(getMyFujiPrinterPrefs(13));
    initializeFujiNC600SettingToFactory(getMyFujiPrinterPrefs(19));
    initializePictrography3500SettingToFactory(getMyFujiPrinterPrefs(20));
}

// The order here is the stored order, shared by both stream methods. The fields add up to 6 + 12 ×
// 12 + 4 + 128 = 282 bytes.
const RecordLayout& FujiColorAdjustInfoLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(myFujiColorAdjustInfo));
        l.Int16().Int16().Int16();
        for (int slot = 0; slot < 12; ++slot)
            l.Int32().Int32().Int32();
        return l.Int16().Int16().Bytes(128);
    }();
    return layout;
}

void TFujiPrinterPrefObject::WriteTo(CStream_AC& stream, tPrinterType kind) const {
    WriteRecordFields(stream, getMyFujiPrinterPrefs(kind), FujiColorAdjustInfoLayout());
}
void TFujiPrinterPrefObject::ReadFrom(CStream_AC& stream, tPrinterType kind) {
    ReadRecordFields(stream, getMyFujiPrinterPrefs(kind), FujiColorAdjustInfoLayout());
}
