/*
 * Keeps the one global chooser record and converts it between memory, byte-swapped and streamed
 * forms. A single field layout drives both the swaps and the stream, so a change to the struct
 * must be matched there. Validation is a separate call that reading does not make.
 */
#include "prefs/ChooserPrefs.h"

#include <cstring>

namespace {
tChooserPreferences gChooserPrefs{};

// A stray value counts as on: a stored 2 or -1 becomes 1.
void validateBoolean(SInt16& field) {
    if (field != 0 && field != 1)
        field = 1;
}
} // namespace

tChooserPreferences* getMyChooserPrefs() {
    return &gChooserPrefs;
}

bool setMyChooserPrefToFactoryDefaults(tChooserPreferences* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->printResolution = 72;
    record->matchOrientation = 1;
    return true;
}

void validateChooserPrefs(tChooserPreferences* record) {
    if (record == nullptr)
        return;
    validateBoolean(record->matchOrientation);
    validateBoolean(record->dialogOnlyOnce);
    validateBoolean(record->dialogForPackages);
    validateBoolean(record->toggleDesktopPrinters);
}

const RecordLayout& ChooserPrefsLayout() {
    // Built once, on first use: seven 2-byte words, then 128 raw bytes, make up the 142-byte
    // record.
    static const RecordLayout layout =
        RecordLayout(sizeof(tChooserPreferences)).Int16().Int16().Int16().Int16().Int16().Int16().Int16().Bytes(128);
    return layout;
}

void swap_MyChooserPref(tChooserPreferences& record, bool flag) {
    SwapRecordFieldsToHost(&record, ChooserPrefsLayout(), flag);
}
void swapFromHost_MyChooserPref(tChooserPreferences& record, bool flag) {
    SwapRecordFieldsFromHost(&record, ChooserPrefsLayout(), flag);
}

void TChooserPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyChooserPrefs(), ChooserPrefsLayout());
}
void TChooserPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyChooserPrefs(), ChooserPrefsLayout());
}
