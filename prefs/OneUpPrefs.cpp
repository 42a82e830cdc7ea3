/*
 * Keeps the two live settings records, repairs and resets them, and streams the template-mode one.
 * Callers get pointers to the records themselves, so a change shows at once but is stored only by
 * a save. The template-mode record is described twice: recordLayout in memory order, streamPieces
 * in stored order. Both must change together with the struct. Reading a stream fills the live
 * record without validating it.
 */
#include "prefs/OneUpPrefs.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/CException_AC.h"
#include "prefs/AllPreferences.h"
#include "prefs/StreamPieces.h"

#include <cstring>

namespace {

// Until the store first reads the settings, the record holds what a start without stored settings gives.
tNewOneUpPrefStruct gNewOneUpSettings = [] {
    tNewOneUpPrefStruct r;
    setMyNewOneUpPrefToFactoryDefaults(&r);
    // Validation switches newColorAdjust on, which the factory values leave at 0.
    validatetMyNewOneUpPrefs(&r);
    return r;
}();
// Starts all zero, unlike the record above, so the choice is 0 until something fills it.
tPreviewImagePrefStruct gPreviewImageSettings{};

// Appends to the layout it is given and returns that same one, so calls can be chained.
RecordLayout& words(RecordLayout& l, int count) {
    for (int i = 0; i < count; ++i)
        l.Int16();
    return l;
}

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tNewOneUpPrefStruct));
        words(l, 3).StringText(32).StringText(64);
        // Six words from ckOffsetV at 102 to ckZoomDpi at 112, which puts the next name at 114.
        words(l, 6).StringText(32);
        // The six ckValues and the four switches after them: 146 + 20 = 166, the record's full
        // size.
        return words(l, 10);
    }();
    return layout;
}

RecordLayout wordRun(int count) {
    RecordLayout l(2 * size_t(count));
    return words(l, count);
}

// The stored order: the offset's horizontal word before its vertical one.
const StreamPieces& streamPieces() {
    static const StreamPieces pieces = [] {
        StreamPieces p;
        // Each piece pairs an offset in the record with a layout that counts from that offset, not
        // from the start of the record.
        p.push_back({0, wordRun(3)});
        p.push_back({offsetof(tNewOneUpPrefStruct, ckTemplateName), RecordLayout(32).StringText(32)});
        p.push_back({offsetof(tNewOneUpPrefStruct, ckFolderName), RecordLayout(64).StringText(64)});
        // The two offsets are separate pieces because the stream reverses them: ckOffsetH at 104
        // goes before ckOffsetV at 102. A single run of two words would exchange their values in
        // settings already stored.
        p.push_back({offsetof(tNewOneUpPrefStruct, ckOffsetH), wordRun(1)});
        p.push_back({offsetof(tNewOneUpPrefStruct, ckOffsetV), wordRun(1)});
        p.push_back({offsetof(tNewOneUpPrefStruct, ckZoom), wordRun(4)});
        p.push_back({offsetof(tNewOneUpPrefStruct, zoomTemplateName), RecordLayout(32).StringText(32)});
        p.push_back({offsetof(tNewOneUpPrefStruct, ckValues), wordRun(10)});
        return p;
    }();
    return pieces;
}

} // namespace

tNewOneUpPrefStruct* getMyNewOneUpPrefs() {
    return &gNewOneUpSettings;
}

bool setMyNewOneUpPrefToFactoryDefaults(tNewOneUpPrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->rotateDirection = 2;
    record->defaultResizeMode = 1;
    ctopStrcpy(record->ckTemplateName, kDefaultChromaKeyTemplateName);
    ctopStrcpy(record->ckFolderName, kDefaultChromaKeyFolderName);
    record->keepCKPropertiesInFiles = 1;
    record->ckZoomDpi = 72;
    return true;
}

void validatetMyNewOneUpPrefs(tNewOneUpPrefStruct* record) {
    if (record == nullptr)
        return;
    if (record->ckZoomKind < 0)
        record->ckZoomKind = 0;
    if (record->ckZoomDpi == 0)
        record->ckZoomDpi = 72;
    if (record->ckPropertiesReadOnly != 0 && record->ckPropertiesReadOnly != 1)
        record->ckPropertiesReadOnly = 0;
    // The per-picture colour adjustment is the only one the station has; the switch stays for stored settings.
    record->newColorAdjust = 1;
}

const RecordLayout& NewOneUpPrefsLayout() {
    return recordLayout();
}

tPreviewImagePrefStruct* getMyPreviewImagePrefs() {
    return &gPreviewImageSettings;
}

bool setMyPreviewImagePrefToFactoryDefaults(tPreviewImagePrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->previewImagesChoice = 1;
    return true;
}

bool validateMyPreviewImagePrefs(tPreviewImagePrefStruct* record) {
    if (record == nullptr)
        return false;
    if (record->previewImagesChoice == 3)
        record->previewImagesChoice = 1;
    return true;
}

void setupNewCKFolder() {
    const FSSpec templates = StationOneUpTemplatesFolder();
    // After a successful run the new folder is counted here, so a later call does nothing.
    if (GetNumberOfFolders(templates.vRefNum, templates.parID) != 0)
        return;
    Str255 name;
    ctopStrcpy(name, kDefaultChromaKeyFolderName);
    FSSpec folder{};
    // When the folder can't be made, no file has been moved and the setting keeps its old name.
    if (createNewFolder(name, templates.vRefNum, templates.parID, &folder) != noErr)
        return;
    moveAllFilesInFoldertoDestFolder(templates, folder);
    // Clearing the whole buffer keeps the tail of a longer earlier name out of the record.
    std::memset(gNewOneUpSettings.ckFolderName, 0, sizeof gNewOneUpSettings.ckFolderName);
    ctopStrcpy(gNewOneUpSettings.ckFolderName, kDefaultChromaKeyFolderName);
    SavePreferences();
}

void TChromaKeyModePrefs::WriteTo(CStream_AC& stream) const {
    WriteStreamPieces(stream, getMyNewOneUpPrefs(), streamPieces());
}

void TChromaKeyModePrefs::ReadFrom(CStream_AC& stream) {
    std::memset(getMyNewOneUpPrefs(), 0, sizeof(tNewOneUpPrefStruct));
    // A stream exception stops here, so the caller isn't told that the value ended early. Other
    // exception types pass through.
    try {
        ReadStreamPieces(stream, getMyNewOneUpPrefs(), streamPieces());
    } catch (const CException_AC&) {
    }
}
