/*
 * Fills the old-time record with factory values, swaps it in place through one shared layout and
 * turns its opacity into a mask share. Both swap directions walk that layout, so it must keep
 * matching the struct.
 */
#include "prefs/OldTimePhotoPrefs.h"

#include "prefs/SettingsRecords.h"

#include <algorithm>
#include <cstring>

namespace {

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tOldTimePhotoPrefs));
        // Six tone words and the opacity: 14 bytes, where the reserved bytes begin.
        for (int i = 0; i < 7; ++i)
            l.Int16();
        return l.Bytes(128);
    }();
    return layout;
}

} // namespace

bool setMyOldTimePhotoPrefToFactoryDefaults(tOldTimePhotoPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->tone.red = 43;
    record->tone.green = -9;
    record->tone.blue = -31;
    record->opacity = 20;
    return true;
}

const RecordLayout& OldTimePhotoPrefsLayout() {
    return recordLayout();
}

void swapFromHost_MyOldTimePhotoPrefs(tOldTimePhotoPrefs& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}

void swap_MyOldTimePhotoPrefs(tOldTimePhotoPrefs& record, bool flag) {
    SwapRecordFieldsToHost(&record, recordLayout(), flag);
}

SInt16 OldTimeColourMaskPercent(const tOldTimePhotoPrefs& record) {
    // Opacity 20 gives 80; 130 is held to 100 and gives 0.
    return SInt16(100 - std::clamp<int>(record.opacity, 0, 100));
}
