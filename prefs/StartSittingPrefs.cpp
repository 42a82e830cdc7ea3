/*
 * Keeps the start-sitting record and gives it factory values, range checks, byte swapping and a
 * stream form. Small functions append each sub-record's fields to a layout, and the same field
 * lists build the whole-record layout used for swapping and the part layouts used for streaming.
 * The lists must follow the structs' member order, so a changed struct needs its list changed too.
 * The stream object has no data of its own: it writes from and reads into the one current record,
 * and reading does not validate. Factory setting and validation work on the record they are given,
 * though validation also names the global sets.
 */
#include "prefs/StartSittingPrefs.h"

#include "foundation/StringUtils.h"
#include "prefs/InputPrefs.h"
#include "prefs/StreamPieces.h"

#include <array>
#include <cstring>
#include <string>

namespace {

tStartSittingPrefStruct gStartSittingPrefs{};
// Entries 2 to 10: the alternative start-sitting sets (set 1 is gStartSittingPrefs).
std::array<tStartSittingPrefStruct, 11> gNewSittings{};

RecordLayout& words(RecordLayout& l, int count) {
    for (int i = 0; i < count; ++i)
        l.Int16();
    return l;
}

// The sub-records' fields, appended to a layout in record order.
RecordLayout& baseNameFields(RecordLayout& l) {
    l.Int16().StringText(32).Int16().Int16().Int16().StringText(32);
    return words(l, 4);
}
RecordLayout& copyImagesFields(RecordLayout& l) {
    l.Int16();
    for (int i = 0; i < 5; ++i)
        l.StringText(32);
    // These are the five subFolderOn flags and the six options from entoOption to askOption2: 2 +
    // 5 * 32 + 11 * 2 = 184, the offset of baseName.
    words(l, 11);
    baseNameFields(l);
    return l.Bytes(128).Bytes(128);
}
// Up to the ten words from offset 142 to 160; the two sizes and the reserved bytes follow.
RecordLayout& backupHeadFields(RecordLayout& l) {
    l.Int16().Int16().Int32().Bytes(64).StringText(32).Int16().Int16().Int16().StringText(32);
    return words(l, 10);
}
RecordLayout& backupFields(RecordLayout& l) {
    backupHeadFields(l);
    return l.Int16().Int16().Bytes(256);
}
RecordLayout& sittingHeadFields(RecordLayout& l) {
    l.Int16().Int16().StringText(32).Int32().StringText(32).Int16().Int16().Int16().StringText(32);
    l.Int16().Int16().Int16().Int16().StringText(32).StringText(256);
    // The words searchSubFolders to deleteCardFolders end the head at offset 414, where copyImages
    // begins.
    return words(l, 4);
}
RecordLayout& sittingTailFields(RecordLayout& l) {
    l.Int16().Int16().Int16().StringText(32);
    for (int i = 0; i < 11; ++i)
        l.Int32();
    return l.Bytes(212);
}

// Built on the first call and kept. The parts must fill the record without a gap: 414 for the
// head, 520 for the copy settings, twice 422 for the backups and 294 for the tail make 2072.
const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tStartSittingPrefStruct));
        sittingHeadFields(l);
        copyImagesFields(l);
        backupFields(l);
        backupFields(l);
        return sittingTailFields(l);
    }();
    return layout;
}

// Each pair of size and field function gets its own static layout, built once. The field function
// returns a reference to the local `l`, but the lambda returns by value, so the layout is copied
// out before `l` is gone.
template <size_t Size, RecordLayout& (*Fields)(RecordLayout&)> const RecordLayout& subLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(Size);
        return Fields(l);
    }();
    return layout;
}
const RecordLayout& backupLayout() {
    return subLayout<sizeof(tBackupFilesStruct), backupFields>();
}
const RecordLayout& copyImagesLayout() {
    return subLayout<sizeof(tCopyImagesPref), copyImagesFields>();
}
const RecordLayout& baseNameLayout() {
    return subLayout<sizeof(tBaseNameStruct), baseNameFields>();
}

// A backup record's stream writes its horizontal size before its vertical one, the reverse of the record; stored
// values of earlier versions rely on it.
const StreamPieces& backupPieces() {
    // The head stops at offset 162, before sizeV, so that the two sizes can be pieces of their
    // own. With the factory values 512 (sizeV) and 768 (sizeH) the stream carries 768, then 512,
    // then the reserved bytes.
    static const StreamPieces pieces = [] {
        RecordLayout head(offsetof(tBackupFilesStruct, sizeV));
        RecordLayout word(2);
        word.Int16();
        return StreamPieces{{0, backupHeadFields(head)},
                            {offsetof(tBackupFilesStruct, sizeH), word},
                            {offsetof(tBackupFilesStruct, sizeV), word},
                            {offsetof(tBackupFilesStruct, reserved), RecordLayout(256).Bytes(256)}};
    }();
    return pieces;
}

const RecordLayout& sittingHeadLayout() {
    return subLayout<offsetof(tStartSittingPrefStruct, copyImages), sittingHeadFields>();
}
// Offsets here count from wholeCard, not from the start of the record, so the stream functions
// pass &r.wholeCard with it.
const RecordLayout& sittingTailLayout() {
    return subLayout<sizeof(tStartSittingPrefStruct) - offsetof(tStartSittingPrefStruct, wholeCard),
                     sittingTailFields>();
}

// Stores a Pascal string: the length in byte 0, the characters after it. A 32-byte field takes at
// most 31 characters and longer text is cut. The whole field is cleared first, so nothing of a
// longer earlier text remains behind the new one.
void setText(StringPtr field, size_t capacity, const std::string& text) {
    std::memset(field, 0, capacity);
    const size_t n = std::min(text.size(), capacity - 1);
    field[0] = UInt8(n);
    std::memcpy(field + 1, text.data(), n);
}

} // namespace

tStartSittingPrefStruct* getMyStartSittingPrefs() {
    return &gStartSittingPrefs;
}

// Never returns null. Set 1 is the current record itself, so a change through this pointer changes
// the live settings; 0, negative numbers and numbers above 10 all share entry 0 of the array.
tStartSittingPrefStruct* getNewStartSittingPrefs(short n) {
    if (n == 1)
        return &gStartSittingPrefs;
    // Callers pass 1 to 10; anything else is held to the array rather than read past it.
    return &gNewSittings[(n >= 0 && n <= 10) ? size_t(n) : 0];
}

// Points into the current record, so edits through it take effect there at once and are written by
// the next WriteTo.
tBaseNameStruct* getBaseNamePrefPtr() {
    return &gStartSittingPrefs.copyImages.baseName;
}

// Sets every field except the reserved bytes, so it can also reset a record that was in use. The
// names are cleared over their full length, not just given a zero length byte.
void setBackupStructToFactoryDefaults(tBackupFilesStruct* record) {
    if (record == nullptr)
        return;
    record->backupFlag = 0;
    record->folderVRefNum = -9999;
    record->folderDirID = -9999;
    std::memset(record->folderName, 0, sizeof record->folderName);
    std::memset(record->volumeName, 0, sizeof record->volumeName);
    record->createDefaultFolder = 1;
    record->showDestination = 1;
    record->useWhere = 0;
    setText(record->subFolderTitle, sizeof record->subFolderTitle, "Untitled Folder");
    record->whereChoice = 0;
    record->overwriteFiles = 0;
    record->whatChoice = 1;
    record->rotationChoice = 0;
    record->fileType = 3;
    record->cropToSize = 1;
    record->matchOrientation = 0;
    record->fixOrientation = 0;
    record->orientation = 1;
    record->turnDirection = 2;
    record->sizeV = 512;
    record->sizeH = 768;
}

// Does nothing for a null record. The names and flags of the five sub-folders are set together,
// all switched on, while createSubFolders itself starts at 0.
void setCopyImagePrefToFactoryDefaults(tCopyImagesPref* record) {
    if (record == nullptr)
        return;
    record->createSubFolders = 0;
    const char* const names[5] = {"Raw Image Folder", "Folder 2", "Folder 3", "Folder 4", "Folder 5"};
    for (int i = 0; i < 5; ++i) {
        setText(record->subFolderName[i], sizeof record->subFolderName[i], names[i]);
        record->subFolderOn[i] = 1;
    }
    record->entoOption = 1;
    record->copyToSittingFolder = 1;
    record->unmountCard = 1;
    record->onlyNewPictures = 0;
    record->askOption1 = 0;
    record->askOption2 = 0;
    tBaseNameStruct& name = record->baseName;
    name.namingMode = 4;
    setText(name.baseText, sizeof name.baseText, "");
    name.prefixOn = 0;
    name.dateOn = 1;
    name.locationOn = 0;
    setText(name.prefixText, sizeof name.prefixText, "");
    name.subMode = 0;
    name.existingNameOption = 0;
    name.padWithZeros = 1;
    name.digitCount = 3;
}

bool setMyStartSittingPrefToFactoryDefaults(tStartSittingPrefStruct* record) {
    if (record == nullptr)
        return false;
    // Must come before the other steps, as it would wipe their values. Fields not named below stay
    // 0: sittingSetNumber, for one, is 0 until validation makes it 1.
    std::memset(record, 0, sizeof *record);
    record->sittingFolderMode = 3;
    record->sittingScheme = 3;
    setText(record->cardVolumeName, sizeof record->cardVolumeName, "UNTITLED");
    record->cardFolderDirID = 2;
    setText(record->cardFolderName, sizeof record->cardFolderName, "Root");
    record->unmvOption = 1;
    record->deleteEmptySittingFolder = 1;
    setText(record->customerNameText, sizeof record->customerNameText, "Customer Name");
    record->folderNameMode = 1;
    record->folderNameUseDate = 1;
    // Validation clears this flag again, so it stays 1 only in a record that has not been
    // validated.
    record->folderNameUseLocation = 1;
    setCopyImagePrefToFactoryDefaults(&record->copyImages);
    setBackupStructToFactoryDefaults(&record->backupSettings1);
    setBackupStructToFactoryDefaults(&record->backupSettings2);
    return true;
}

// The order of the steps matters: the general ranges come first, then the cases that force values
// over them, and sittingScheme is overwritten only after its old value has been used.
void validateStartSittingPrefs(tStartSittingPrefStruct* record) {
    if (record == nullptr)
        return;
    tCopyImagesPref& copy = record->copyImages;
    tBaseNameStruct& name = copy.baseName;
    // The unsigned cast catches negative values with the same comparison: -1 becomes 65535, which
    // is above 3, and falls back to 0.
    if (UInt16(name.subMode) > 3)
        name.subMode = 0;
    if (UInt16(name.existingNameOption) > 2)
        name.existingNameOption = 0;
    // Only exactly 1 counts as on; a stored 2 or -1 becomes 0.
    name.padWithZeros = name.padWithZeros == 1 ? 1 : 0;
    // An unusable count becomes 6, the upper limit, not the factory value 3: both 0 and 7 end as
    // 6.
    if (name.digitCount < 1 || name.digitCount > 6)
        name.digitCount = 6;
    // Date-coded names outside school photography: never a running number of their own, never stored over an
    // existing file, always five padded digits.
    if (!IsSchoolPhotographyMode() && name.namingMode == 3) {
        name.subMode = 0;
        name.existingNameOption = 2;
        name.padWithZeros = 1;
        name.digitCount = 5;
    }
    // Pictures from files are always copied; so are a camera's, except through the camera hot folder.
    const tInputPrefs* input = getMyInputPrefs();
    // A source that is neither files nor a camera keeps both flags as they are, and so does a
    // camera with input type 15. Files force only the copying and leave entoOption alone.
    if (input->sourceKind == kFileSourceKind) {
        copy.copyToSittingFolder = 1;
    } else if (input->sourceKind == kCameraSourceKind && input->inputType != 15) {
        copy.copyToSittingFolder = 1;
        copy.entoOption = 1;
    }
    // Has to run before sittingScheme is set to 3 below. A stored 1 turns both flags on in this
    // pass; the next pass finds 3 and no longer forces them.
    if (record->sittingScheme == 1) {
        copy.entoOption = 1;
        copy.copyToSittingFolder = 1;
    }
    for (tBackupFilesStruct* backup : {&record->backupSettings1, &record->backupSettings2}) {
        // The length byte decides: an empty title gets the default name, and any other title is
        // kept.
        if (backup->subFolderTitle[0] == 0)
            setText(backup->subFolderTitle, sizeof backup->subFolderTitle, "Untitled Folder");
        // An out-of-range choice becomes 0, although the factory value is 1.
        if (backup->whatChoice < 0 || backup->whatChoice > 1)
            backup->whatChoice = 0;
    }
    // The location in names is a retired option: the flags never survive validation, and the scheme is always 3,
    // so stored settings of earlier versions that hold other values lose them here.
    name.locationOn = 0;
    record->folderNameUseLocation = 0;
    record->sittingScheme = 3;
    if (record->sittingSetNumber < 1 || record->sittingSetNumber > 10)
        record->sittingSetNumber = 1;
    // Goes through the global sets, not `record`: a record that is not one of them keeps an empty
    // set name. Only empty names are filled, "Sitting 1" to "Sitting 10", so names already given
    // survive.
    for (short n = 1; n <= 10; ++n) {
        tStartSittingPrefStruct* set = getNewStartSittingPrefs(n);
        if (set->sittingSetName[0] == 0)
            setText(set->sittingSetName, sizeof set->sittingSetName, "Sitting " + std::to_string(n));
    }
}

const RecordLayout& StartSittingPrefsLayout() {
    return recordLayout();
}
const RecordLayout& BackupFilesLayout() {
    return backupLayout();
}

// The layout covers the sub-records too, so a record passed here must not have its sub-records
// passed to their own swap functions as well, or their numbers would be handled twice.
void swap_MyStartSittingPrefStruct(tStartSittingPrefStruct& record, bool flag) {
    SwapRecordFieldsToHost(&record, recordLayout(), flag);
}
void swapFromHost_MyStartSittingPrefStruct(tStartSittingPrefStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}
void swap_MyCopyImagesPref(tCopyImagesPref& record, bool flag) {
    SwapRecordFieldsToHost(&record, copyImagesLayout(), flag);
}
void swapFromHost_MyCopyImagesPref(tCopyImagesPref& record, bool flag) {
    SwapRecordFieldsFromHost(&record, copyImagesLayout(), flag);
}
void swap_MyBaseNameStruct(tBaseNameStruct& record, bool flag) {
    SwapRecordFieldsToHost(&record, baseNameLayout(), flag);
}
void swapFromHost_MyBaseNameStruct(tBaseNameStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, baseNameLayout(), flag);
}
// Uses the record-order layout, with sizeV before sizeH; the reversed order belongs to the stream
// form alone.
void swap_MyBackupFilesStruct(tBackupFilesStruct& record, bool flag) {
    SwapRecordFieldsToHost(&record, backupLayout(), flag);
}
void swapFromHost_MyBackupFilesStruct(tBackupFilesStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, backupLayout(), flag);
}

// The stored base-name record is its fields then 128 reserved bytes; the reserved bytes are written by the
// copy-images part, which holds them.
void TStartSittingPrefObject::WriteMyBaseNameStruct(const tBaseNameStruct& record, CStream_AC& stream) {
    WriteRecordFields(stream, &record, baseNameLayout());
}
void TStartSittingPrefObject::ReadMyBaseNameStruct(tBaseNameStruct& record, CStream_AC& stream) {
    ReadRecordFields(stream, &record, baseNameLayout());
}
// The copy-images layout already contains the base-name fields and both reserved runs, so the
// base-name function is not called in addition.
void TStartSittingPrefObject::WriteMyCopyImagesPref(const tCopyImagesPref& record, CStream_AC& stream) {
    WriteRecordFields(stream, &record, copyImagesLayout());
}
void TStartSittingPrefObject::ReadMyCopyImagesPref(tCopyImagesPref& record, CStream_AC& stream) {
    ReadRecordFields(stream, &record, copyImagesLayout());
}
void TStartSittingPrefObject::WriteMyBackupFilesStruct(const tBackupFilesStruct& record, CStream_AC& stream) {
    WriteStreamPieces(stream, &record, backupPieces());
}
void TStartSittingPrefObject::ReadMyBackupFilesStruct(tBackupFilesStruct& record, CStream_AC& stream) {
    ReadStreamPieces(stream, &record, backupPieces());
}

// Written in parts because the backup records have their own field order in the stream, which the
// whole-record layout would not give. ReadFrom must take the same parts in the same sequence,
// since nothing in the stream marks where one ends.
void TStartSittingPrefObject::WriteTo(CStream_AC& stream) const {
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    WriteRecordFields(stream, &r, sittingHeadLayout());
    WriteMyCopyImagesPref(r.copyImages, stream);
    WriteMyBackupFilesStruct(r.backupSettings1, stream);
    WriteMyBackupFilesStruct(r.backupSettings2, stream);
    WriteRecordFields(stream, &r.wholeCard, sittingTailLayout());
}

// Fills the live record part by part, so an error midway leaves the earlier parts already
// replaced. Values arrive as stored; bringing them into range is left to
// validateStartSittingPrefs.
void TStartSittingPrefObject::ReadFrom(CStream_AC& stream) {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    ReadRecordFields(stream, &r, sittingHeadLayout());
    ReadMyCopyImagesPref(r.copyImages, stream);
    ReadMyBackupFilesStruct(r.backupSettings1, stream);
    ReadMyBackupFilesStruct(r.backupSettings2, stream);
    ReadRecordFields(stream, &r.wholeCard, sittingTailLayout());
}
