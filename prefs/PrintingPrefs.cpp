/*
 * Keeps the printing settings record in memory and uses a single field layout for both its
 * user-defaults stream and its legacy byte order, so the struct and the layout must change
 * together.
 */
#include "prefs/PrintingPrefs.h"

namespace {

tPrintingPrefs gPrintingPrefs{};

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tPrintingPrefs));
        // Twelve 2-byte words cover offsets 0 to 23; the 128 unstreamed bytes complete the 152.
        for (int i = 0; i < 12; ++i)
            l.Int16();
        return l.Unstreamed(128);
    }();
    return layout;
}

} // namespace

tPrintingPrefs* getMyPrintingPrefs() {
    return &gPrintingPrefs;
}

bool setMyPrintingPrefToFactoryDefaults(tPrintingPrefs* record) {
    if (record == nullptr)
        return false;
    record->unmarkPrinted = 1;
    record->saveToSitting = 0;
    record->askQuantity = 0;
    record->overwriteFiles = 0;
    record->deletePrinted = 0;
    record->printerDataFlag = 0;
    record->confirmGroupPhotos = 0;
    record->askPackageNumber = 0;
    record->printingValue9 = 5;
    record->removePrinted = 0;
    record->checkEditableText = 1;
    record->checkFileOverlays = 1;
    return true;
}

bool validateMyPrintingPref(tPrintingPrefs* record) {
    if (record == nullptr)
        return false;
    // Only 1 counts as on, so 2 or -1 becomes 0.
    record->checkEditableText = record->checkEditableText == 1 ? 1 : 0;
    record->checkFileOverlays = record->checkFileOverlays == 1 ? 1 : 0;
    // Only 0 counts as off here: removePrinted 2 is kept and lets deletePrinted stand.
    if (record->removePrinted == 0)
        record->deletePrinted = 0;
    return true;
}

const RecordLayout& PrintingPrefsLayout() {
    return recordLayout();
}

void swap_MyPrintingPrefs(tPrintingPrefs& record, bool flag) {
    SwapRecordFieldsToHost(&record, recordLayout(), flag);
}

void swapFromHost_MyPrintingPrefs(tPrintingPrefs& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}

void TPrintingPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyPrintingPrefs(), recordLayout());
}

// Overwrites the shared record without validating it; deletePrinted may stand without
// removePrinted until validateMyPrintingPref runs.
void TPrintingPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyPrintingPrefs(), recordLayout());
}
