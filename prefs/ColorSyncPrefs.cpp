/*
 * Holds the global colour-management record, resets and validates it, and converts it for storage
 * through field layouts. The swaps take the record from their caller, while the stream object
 * works on the global one. Reading does not validate, so that call stays with the user of the
 * record.
 */
#include "prefs/ColorSyncPrefs.h"

#include <cstring>

namespace {
tColorSyncPrefs gColorSyncPrefs{};
} // namespace

tColorSyncPrefs* getMyColorSyncPrefs() {
    return &gColorSyncPrefs;
}

bool setMyColorSyncPrefToFactoryDefaults(tColorSyncPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    return true;
}

void validateColorSyncPrefs(tColorSyncPrefs* record) {
    if (record == nullptr)
        return;
    // A stray value falls back to off here: a stored 2 becomes 0.
    if (record->applyEmbeddedProfiles != 0 && record->applyEmbeddedProfiles != 1)
        record->applyEmbeddedProfiles = 0;
    // proofOnMonitor is not validated: a stored 3 stays 3 and counts as on, as earlier versions wrote it.
}

const RecordLayout& PrinterColorSyncPrefsLayout() {
    static const RecordLayout layout =
        RecordLayout(sizeof(tPrinterColorSyncPrefs)).Int16().Int16().FileSpec().Bytes(128);
    return layout;
}

const RecordLayout& ColorSyncPrefsLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tColorSyncPrefs));
        l.Int16().FileSpec().FileSpec().FileSpec();
        // Repeats the fields of PrinterColorSyncPrefsLayout, so a change to the entry must be made
        // in both places. 100 entries of 202 bytes run from offset 212 to 20412.
        for (int k = 0; k < kColorSyncPrinterEntries; ++k)
            l.Int16().Int16().FileSpec().Bytes(128);
        // The descriptions are Pascal strings, a length byte and up to 255 characters, so they go
        // as raw bytes with no number to turn.
        l.Bytes(256).Bytes(256);
        for (int k = 0; k < kColorSyncPrinterEntries; ++k)
            l.Bytes(256);
        // Starts at offset 46524; 2 + 2 + 1022 bytes end the record at 47550.
        return l.Int16().Int16().Bytes(1022);
    }();
    return layout;
}

void swap_MyColorSyncPrefs(tColorSyncPrefs& record, bool flag) {
    SwapRecordFieldsToHost(&record, ColorSyncPrefsLayout(), flag);
}
void swapFromHost_MyColorSyncPrefs(tColorSyncPrefs& record, bool flag) {
    SwapRecordFieldsFromHost(&record, ColorSyncPrefsLayout(), flag);
}
void swap_MyPrinterColorSyncPrefs(tPrinterColorSyncPrefs& entry, bool flag) {
    SwapRecordFieldsToHost(&entry, PrinterColorSyncPrefsLayout(), flag);
}
void swapFromHost_MyPrinterColorSyncPrefs(tPrinterColorSyncPrefs& entry, bool flag) {
    SwapRecordFieldsFromHost(&entry, PrinterColorSyncPrefsLayout(), flag);
}

void TColorSyncPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyColorSyncPrefs(), ColorSyncPrefsLayout());
}

void TColorSyncPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyColorSyncPrefs(), ColorSyncPrefsLayout());
}
