/*
 * Gives the Kodak printer panel its records by model number, their factory values and the mapping
 * between sharpness items and stored levels. It also converts the 86xx options record between its
 * live form and its stored form. The conversions work in place, so a caller that still needs the
 * live record must convert a copy, as the job form does.
 */
#include "prefs/KodakPrinterPrefs.h"

#include "foundation/ByteOrder.h"
#include "prefs/LittleEndianWords.h"
#include "prefs/SettingsRecords.h"

#include <cstddef>
#include <cstring>

SInt16 KodakStoreKindOfModel(SInt16 model) {
    constexpr SInt16 kinds[kKodakModelCount] = {7, 24, 29, 33};
    // Models count from 1: model 3 takes kinds[2], which is 29.
    return (model >= 1 && model <= kKodakModelCount) ? kinds[model - 1] : 0;
}

myUpdColorAdjustInfo2* getMyKodakPrinterPrefsOfModel(SInt16 model) {
    switch (model) {
    case 1:
        return getMyKodak86xxPrinterPrefs();
    case 2:
        return getMyKodak6800PrinterPrefs();
    case 3:
        return getMyKodak8500PrinterPrefs();
    case 4:
        return getMyKodak9810PrinterPrefs();
    default:
        return nullptr;
    }
}

KodakSettings* getMyKodakPrinterPrefs() {
    return &gKodakSettings;
}

bool setMyKodak86xxPrinterPrefToFactoryDefaults(myUpdColorAdjustInfo2* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->slots[9].value = 1;
    return true;
}

bool setMyKodakPrinterPrefToFactoryDefaults(KodakSettings* record) {
    if (record == nullptr)
        return false;
    record->rotate = 0;
    record->laminate = 0;
    record->copies = 1;
    record->word8 = 0;
    record->sharpness = kKodakFactorySharpness;
    record->word20 = 0;
    // Resets the global 86xx colour record, whichever options record was passed in.
    setMyKodak86xxPrinterPrefToFactoryDefaults(getMyKodak86xxPrinterPrefs());
    return true;
}

SInt16 KodakSharpnessOfItem(SInt16 item) {
    return SInt16(item + 1);
}

SInt16 KodakSharpnessItemOf(SInt32 sharpness) {
    // The reverse of item + 1: level 3 is item 2, and levels 1 and 5 give 0.
    return (sharpness >= 2 && sharpness <= 4) ? SInt16(sharpness - 1) : 0;
}

void KodakSettingsToStored(KodakSettings& record) {
    const SInt16 word18 = record.word18;
    swapFromHost_KodakSettings(record, true); // leaves the word at 18 and the memory reference as they are
    StoreLittleEndian16(&record, offsetof(KodakSettings, word18), word18);
}

void KodakSettingsFromStored(KodakSettings& record) {
    // Taken from the stored bytes before the swap and put back after it, so the swap's treatment
    // of this word does not matter.
    const SInt16 word18 = LoadLittleEndian16(&record, offsetof(KodakSettings, word18));
    swapMyKodakSettings(record, true);
    record.word18 = word18;
}

KodakSettings KodakSettingsForJob(const KodakSettings& record) {
    KodakSettings job = record;
    std::memset(job.memoryReference, 0, sizeof job.memoryReference);
    KodakSettingsToStored(job);
    return job;
}
