/*
 * Holds the single sitting-folders record, resets it, streams it, converts its byte order and
 * turns its folders into paths. Streaming and byte-order conversion share one field layout, so a
 * change to the struct must be matched there. Each folder is held twice, as a volume and directory
 * pair and as a file spec; the path lookup uses only the pair.
 */
#include "prefs/SittingDirectoryPrefs.h"

#include "platform/files/Files.h"
#include "prefs/FolderReferences.h"

#include <cstring>

namespace {

tSittingDirectoryStruct gSittingDirectoryPrefs{};

const RecordLayout& recordLayout() {
    // Built on the first call and reused afterwards. The entries must cover the struct without
    // gaps: 2+4+2+4 is 12, two folders of 70+32 bytes bring it to 216, and 2+2+128 ends at 348.
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tSittingDirectoryStruct));
        l.Int16().Int32().Int16().Int32();
        l.FileSpec().StringText(32).FileSpec().StringText(32);
        return l.Int16().Int16().Bytes(128);
    }();
    return layout;
}

void unsetFolder(tmyFSSpec& folder) {
    // Clearing first leaves the names empty; done after the two assignments it would erase the
    // unset marks.
    std::memset(&folder, 0, sizeof folder);
    folder.spec.vRefNum = -9999;
    folder.spec.parID = -9999;
}

} // namespace

tSittingDirectoryStruct* getMySittingDirectoryPrefs() {
    return &gSittingDirectoryPrefs;
}

bool setMySittingDirectoryPrefToFactoryDefaults(tSittingDirectoryStruct* record) {
    if (record == nullptr)
        return false;
    // The pairs and the file specs are both marked unset, so the two copies of each folder agree
    // after a reset.
    record->specialVRefNum = -9999;
    record->specialDirID = -9999;
    record->mainVRefNum = -9999;
    record->mainDirID = -9999;
    unsetFolder(record->mainImagesFolder);
    unsetFolder(record->specialImagesFolder);
    record->lookForMainFolder = 1;
    record->lookForSpecialFolder = 1;
    return true;
}

void validateSittingDirectoryPrefs(tSittingDirectoryStruct*) {}

void swapFromHost_MySittingDirectoryStruct(tSittingDirectoryStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}

const RecordLayout& SittingDirectoryPrefsLayout() {
    return recordLayout();
}

void TSittingDirectoryPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMySittingDirectoryPrefs(), recordLayout());
}

// Overwrites the global record in place, so pointers handed out earlier see the new values.
void TSittingDirectoryPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMySittingDirectoryPrefs(), recordLayout());
}

std::vector<std::filesystem::path> SittingImagesFolderPaths() {
    std::vector<std::filesystem::path> folders;
    // The record is packed as stored: its fields are copied out, never bound by reference.
    const tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs();
    const SInt16 mainVolume = sittings->mainVRefNum, specialVolume = sittings->specialVRefNum;
    const SInt32 mainDirectory = sittings->mainDirID, specialDirectory = sittings->specialDirID;
    // The main folder comes before the special one, but a skipped folder leaves no gap: with only
    // the special folder set, it is element 0. Callers cannot tell from the position which folder
    // they got, and the list is empty when neither is set and found.
    for (auto [volume, directory] : {std::pair{mainVolume, mainDirectory}, std::pair{specialVolume, specialDirectory}})
        if (volume != kUnsetFolderValue)
            if (auto path = files::FolderPath(volume, directory))
                folders.push_back(*path);
    return folders;
}
