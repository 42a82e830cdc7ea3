/*
 * Holds the graphics settings and the sepia tone as two independent live records, each with its
 * own factory values. Only the graphics record has a stream object here, and its one layout serves
 * both reading and writing, so stored order and memory order are the same.
 */
#include "prefs/OverlayFolderPrefs.h"

#include <cstring>

namespace {

tSelectOverlayfolderPrefStruct gSelectOverlayfolderSettings{};
tSepiatonePrefs gSepiatonePrefs{};

// The name's whole buffer as raw bytes, then the three words and the reserved bytes.
const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tSelectOverlayfolderPrefStruct));
        // 32 + 6 = 38, where the reserved bytes begin, and 38 + 128 = 166.
        return l.Bytes(32).Int16().Int16().Int16().Bytes(128);
    }();
    return layout;
}

} // namespace

tSelectOverlayfolderPrefStruct* getMySelectOverlayfolderPrefs() {
    return &gSelectOverlayfolderSettings;
}

bool setMySelectOverlayfolderPrefToFactoryDefaults(tSelectOverlayfolderPrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->spoolerWarning = 1;
    return true;
}

const RecordLayout& SelectOverlayfolderPrefsLayout() {
    return recordLayout();
}

tSepiatonePrefs* getMySepiatonePrefs() {
    return &gSepiatonePrefs;
}

bool setMySepiatonePrefToFactoryDefaults(tSepiatonePrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    // The old-time photo record starts from the same shift but has its own copy, so changing one
    // leaves the other.
    record->tone.red = 43;
    record->tone.green = -9;
    record->tone.blue = -31;
    return true;
}

bool validateMySepiatonePref(tSepiatonePrefs* record) {
    return record != nullptr;
}

void TSelectGraphicPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMySelectOverlayfolderPrefs(), recordLayout());
}

void TSelectGraphicPrefObject::ReadFrom(CStream_AC& stream) {
    // The record isn't cleared first, and stream exceptions reach the caller.
    ReadRecordFields(stream, getMySelectOverlayfolderPrefs(), recordLayout());
}
