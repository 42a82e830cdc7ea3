/*
 * Finds one of three global Shinko records by panel model index or printer kind, and gives a
 * record its factory values, its print mode check and two stored forms. The compact form streams
 * nine 16-bit integers, with writer and reader walking the same slot table. The legacy form
 * converts the whole record in place, handling the matte level apart from the other fields. The
 * stream methods work directly on the global records, so a read takes effect at once for whoever
 * holds a pointer to one.
 */
#include "prefs/ShinkoPrinterPrefs.h"

#include "foundation/ByteOrder.h"
#include "prefs/LittleEndianWords.h"
#include "prefs/SettingsRecords.h"

#include <cstddef>
#include <cstring>

namespace {
// Slot numbers count from 1, so slot 10 is slots[9]. The order is part of the stored format: a
// change here makes existing values read back into the wrong slots.
constexpr int kStreamedSlots[] = {1, 2, 3, 4, 5, 7, 10};
}

tPrinterType ShinkoKindOfModel(SInt16 index) {
    // Must stay in the same order as the cases of getMyShinkoPrinterPrefsOfModel, or a model index
    // would pair one printer's kind with another's record.
    constexpr tPrinterType kinds[kShinkoModelCount] = {15, 16, 40};
    return (index >= 1 && index <= kShinkoModelCount) ? kinds[index - 1] : 0;
}

tShinkoPrinterSettings* getMyShinkoPrinterPrefsOfModel(SInt16 index) {
    switch (index) {
    case 1:
        return getMyShinko1245PrinterPrefs();
    case 2:
        return getMyShinko9045PrinterPrefs();
    case 3:
        return getMyShinko2145PrinterPrefs();
    default:
        return nullptr;
    }
}

// Unlike the lookup by model index, this falls back to a record instead of null, so the stream
// methods use the result untested.
tShinkoPrinterSettings* getMyShinkoPrinterPrefsOfKind(tPrinterType kind) {
    return kind == kShinkoS9045Kind   ? getMyShinko9045PrinterPrefs()
           : kind == kShinkoS2145Kind ? getMyShinko2145PrinterPrefs()
                                      : getMyShinko1245PrinterPrefs();
}

bool setMyShinkoPrinterPrefToFactoryDefaults(tShinkoPrinterSettings* record) {
    if (record == nullptr)
        return false;
    // Has to come first, since it also wipes the fields set below.
    std::memset(record, 0, sizeof *record);
    record->colorAdjust.slots[7].value = 1;
    record->colorAdjust.slots[9].value = 1;
    record->printMode = 1;
    record->matteLevel = 0;
    return true;
}

void initializeShinkoSettingsToFactory() {
    setMyShinkoPrinterPrefToFactoryDefaults(getMyShinko1245PrinterPrefs());
    setMyShinkoPrinterPrefToFactoryDefaults(getMyShinko9045PrinterPrefs());
}

// Checks the print mode alone; colour values and matte level pass through unchanged.
void validateMyShinkoPrinterPrefs(tShinkoPrinterSettings* record) {
    if (record != nullptr && record->printMode != 1 && record->printMode != 2)
        record->printMode = 1;
}

void TShinkoPrinterPrefObj::WriteDataTo(CStream_AC& stream, tPrinterType kind) const {
    const tShinkoPrinterSettings* record = getMyShinkoPrinterPrefsOfKind(kind);
    stream.WriteInteger(record->printMode);
    // Values from -32768 to 32767 survive the round trip; 40000 is written as -25536 and comes
    // back as that.
    for (int slot : kStreamedSlots)
        stream.WriteInteger(SInt16(UInt16(UInt32(record->colorAdjust.slots[slot - 1].value) & 0xFFFF)));
    stream.WriteInteger(record->matteLevel);
}

void TShinkoPrinterPrefObj::ReadDataFrom(CStream_AC& stream, tPrinterType kind) {
    tShinkoPrinterSettings* record = getMyShinkoPrinterPrefsOfKind(kind);
    // Must mirror the order in WriteDataTo, because the stream holds bare integers with nothing to
    // tell them apart.
    record->printMode = stream.ReadInteger();
    for (int slot : kStreamedSlots)
        record->colorAdjust.slots[slot - 1].value = stream.ReadInteger(); // sign-extended
    record->matteLevel = stream.ReadInteger();
}

void ShinkoSettingsToStored(tShinkoPrinterSettings& record) {
    // Taken while the record is still in host order, then stored low byte first: a matte level of
    // 1 becomes the bytes 01 00, where a print mode of 1 becomes 00 01.
    const SInt16 matte = record.matteLevel;
    swapFromHost_tShinkoPrinterSettings(record, true); // leaves the matte level as it is
    StoreLittleEndian16(&record, offsetof(tShinkoPrinterSettings, matteLevel), matte);
}

void ShinkoSettingsFromStored(tShinkoPrinterSettings& record) {
    // Read from the stored bytes before the swap and put back after it, so the result does not
    // depend on what the swap does to this field.
    const SInt16 matte = LoadLittleEndian16(&record, offsetof(tShinkoPrinterSettings, matteLevel));
    swapMyShinkoPrinterSettings(record, true);
    record.matteLevel = matte;
}
