/*
 * Keeps one process-wide database record and streams it field by field through a layout built
 * once. Reset and validation draw on the same factory field numbers, so a repaired field gets its
 * reset value. Reading stores what the stream holds; ranges are enforced only where
 * validateMyDatabasePrefs is run on the record.
 */
#include "prefs/DatabasePrefs.h"

#include "platform/macapp/CException_AC.h"

#include <cstring>

namespace {

tDatabasePrefs gDatabasePrefs{};

constexpr SInt16 kFactoryFields[4] = {5, 3, 7, 8};
constexpr const char* kFactoryParts[4] = {", ", " (", ", ", ")"};

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tDatabasePrefs));
        l.Bytes(1).Unstreamed(1);
        // Nine words: confirmStudent to nameByFields make five, nameField four. The order must
        // follow the struct, since the layout carries no names.
        for (int i = 0; i < 9; ++i)
            l.Int16();
        return l.Bytes(40).Bytes(200);
    }();
    return layout;
}

} // namespace

tDatabasePrefs* getMyDatabasePrefs() {
    return &gDatabasePrefs;
}

bool setMyDatabasePrefsToFactoryDefaults(tDatabasePrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->fieldSeparator = kDatabaseTab;
    record->yearbookCanvas = 1;
    for (int i = 0; i < 4; ++i) {
        record->nameField[i] = kFactoryFields[i];
        // The first byte is the length: " (" is stored as 2, space, bracket. Nine characters fit
        // at most.
        record->namePart[i][0] = UInt8(std::strlen(kFactoryParts[i]));
        std::memcpy(record->namePart[i] + 1, kFactoryParts[i], record->namePart[i][0]);
    }
    return true;
}

void validateMyDatabasePrefs(tDatabasePrefs* record) {
    if (record == nullptr)
        return;
    if (record->yearbookCanvas < 1 || record->yearbookCanvas > 40)
        record->yearbookCanvas = 1;
    for (int i = 0; i < 4; ++i)
        if (record->nameField[i] < 1 || record->nameField[i] > 20)
            record->nameField[i] = kFactoryFields[i];
    if (record->fieldSeparator != kDatabaseTab && record->fieldSeparator != kDatabaseComma)
        record->fieldSeparator = kDatabaseTab;
}

const RecordLayout& DatabasePrefsLayout() {
    return recordLayout();
}

void TDatabasePrefs::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyDatabasePrefs(), recordLayout());
}

void TDatabasePrefs::ReadFrom(CStream_AC& stream) {
    try {
        ReadRecordFields(stream, getMyDatabasePrefs(), recordLayout());
    } catch (const CException_AC&) {
    }
}
