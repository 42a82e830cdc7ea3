/*
 * Keeps one process-wide record of the two folders and streams it through a single field layout,
 * so writing and reading cannot differ in order. The record starts all zero; the unset marks,
 * alias ids and labels appear only once the factory reset has run on it.
 */
#include "prefs/FlashCardWritePrefs.h"

#include "prefs/FolderReferences.h"

#include <cstring>

namespace {

tFlashCardWritePrefs gFlashCardWritePrefs{};

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tFlashCardWritePrefs));
        // Each folder: its file reference, volume name, alias id, two flags, label and reserved bytes.
        for (int n = 0; n < 2; ++n)
            l.FileSpec().StringText(32).Int16().Int16().Int16().StringText(32).Bytes(222);
        // Each folder takes 70 + 32 + 6 + 32 + 222 = 362 bytes, so two folders and this tail give
        // the record's 1236.
        return l.Bytes(512);
    }();
    return layout;
}

void factoryFolder(tFolderFSSpec& folder, SInt16 aliasID, const char* label) {
    folder.vRefNum = kUnsetFolderValue;
    folder.parID = kUnsetFolderValue;
    folder.aliasID = aliasID;
    // A length byte, then the text without its terminator; a label may have at most 31 characters.
    folder.label[0] = UInt8(std::strlen(label));
    std::memcpy(folder.label + 1, label, folder.label[0]);
    folder.optionFlag2 = 1;
}

} // namespace

tFlashCardWritePrefs* getMyFlashCardWritePrefs() {
    return &gFlashCardWritePrefs;
}

bool setMyFlashCardWritePrefsToFactoryDefaults(tFlashCardWritePrefs* record) {
    if (record == nullptr)
        return false;
    // Names, volume names and first flags get no value below and rely on this clearing.
    std::memset(record, 0, sizeof *record);
    factoryFolder(record->customerFolder, kFlashCustomerFolderAliasID, "Customer Folder");
    factoryFolder(record->flashWriteFolder, kFlashWriteFolderAliasID, "Flash Card Write Folder");
    return true;
}

const RecordLayout& FlashCardWritePrefsLayout() {
    return recordLayout();
}

void TFlashWritePrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyFlashCardWritePrefs(), recordLayout());
}

void TFlashWritePrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyFlashCardWritePrefs(), recordLayout());
}
