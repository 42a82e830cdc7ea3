/*
 * Fills the small settings records with their factory values and gives typed access to the two
 * that are kept as plain bytes. The customer-order and flash-write functions copy fields out of
 * the image and back, so a change to a returned copy counts only once the matching Set function
 * has run. The find and advanced records live here for the whole run and are handed out as
 * pointers, so their callers share one state. The layout functions describe the same byte
 * positions for the stored forms.
 */
#include "prefs/GeneralPrefs.h"

#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

constexpr size_t kShowAllAt = 0;
// The file takes 70 bytes from 2 and the two 64-byte texts follow at 72 and 136, which puts the
// mark switch at 200. These offsets must agree with CustomerOrderPrefLayout.
constexpr size_t kOverlayFileAt = 2;
constexpr size_t kMarkOrderedAt = 200;
constexpr size_t kSalesTaxAt = 202;
constexpr size_t kShippingAt = 206;
constexpr size_t kFloppyEntrySize = sizeof(tSaveFilePref);

// 41 entries of 330 bytes make 13530, and the 256 reserved bytes bring the table to 13786.
static_assert(kFloppyWriteEntries * kFloppyEntrySize + 256 == sizeof(tFloppyWritePrefs));

// Starts as zeros, which differs from the factory state, where orientation is 2.
tAdvancedPrefs gAdvancedPrefs{};

// Copied bytewise because a field may lie unaligned: the float at 202 is not on a multiple of
// four.
template <class T> T readAt(const UInt8* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
template <class T> void writeAt(UInt8* bytes, size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

// Writes a length byte and the characters without a terminator, so "Print" becomes 5 and five
// letters. The text must fit the field, and bytes after it keep their contents.
void putText(StringPtr field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

} // namespace

tFindStruct* getMyFindPrefs() {
    // Built on the first call only; later calls return the same record with whatever was changed
    // in it.
    static tFindStruct record = [] {
        tFindStruct made;
        setMyFindPrefToFactoryDefaults(&made);
        return made;
    }();
    return &record;
}

void setMyFindPrefToFactoryDefaults(tFindStruct* record) {
    if (record == nullptr)
        return;
    std::memset(record, 0, sizeof *record);
    record->searchKind = FOUR_CHAR_CODE("noty");
    record->listPosition = 1;
    record->imageNumber = 1;
}

tAdvancedPrefs* getMyAdvancedPrefs() {
    return &gAdvancedPrefs;
}

bool setMyGeneralPrefToFactoryDefaults(tGeneralPrefs* record) {
    if (record == nullptr)
        return false;
    record->speedChoice = 1;
    return true;
}

bool setMySelectImagePrefToFactoryDefaults(tSelectImagePrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->picturesPerPage = 3;
    record->allFolders = 0;
    record->previewAfterPrompt = 1;
    record->thirdCheckBox = 0;
    return true;
}

bool setMyAdvancedPrefToFactoryDefaults(tAdvancedPrefs* record) {
    if (record == nullptr)
        return false;
    *record = {2, 0, 0, 0};
    return true;
}

// A stored 3 gives 3, while 0, 4 or 11 gives 5.
SInt16 promptPicturesPerPage(SInt16 storedValue) {
    switch (storedValue) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        return storedValue;
    default:
        return 5;
    }
}

CustomerOrderFields GetCustomerOrderFields(const tCustomerOrderPref& record) {
    CustomerOrderFields fields;
    fields.showAllPictures = readAt<SInt16>(record.bytes, kShowAllAt);
    fields.markOrderedPictures = readAt<SInt16>(record.bytes, kMarkOrderedAt);
    fields.salesTax = readAt<float>(record.bytes, kSalesTaxAt);
    fields.shipping = readAt<float>(record.bytes, kShippingAt);
    return fields;
}

void SetCustomerOrderFields(tCustomerOrderPref& record, const CustomerOrderFields& fields) {
    writeAt(record.bytes, kShowAllAt, fields.showAllPictures);
    writeAt(record.bytes, kMarkOrderedAt, fields.markOrderedPictures);
    writeAt(record.bytes, kSalesTaxAt, fields.salesTax);
    writeAt(record.bytes, kShippingAt, fields.shipping);
}

FSSpec GetCustomerOrderOverlayFile(const tCustomerOrderPref& record) {
    FSSpec file{};
    // Moved field by field, so the image does not depend on the padding of FSSpec in memory:
    // volume at 2, directory at 4, name from 8 to 71.
    file.vRefNum = readAt<SInt16>(record.bytes, kOverlayFileAt);
    file.parID = readAt<SInt32>(record.bytes, kOverlayFileAt + 2);
    std::memcpy(file.name, record.bytes + kOverlayFileAt + 6, 64);
    return file;
}

void SetCustomerOrderOverlayFile(tCustomerOrderPref& record, const FSSpec& file) {
    writeAt(record.bytes, kOverlayFileAt, file.vRefNum);
    writeAt(record.bytes, kOverlayFileAt + 2, file.parID);
    std::memcpy(record.bytes + kOverlayFileAt + 6, file.name, 64);
}

bool setMyCustomerOrderPrefToFactoryDefaults(tCustomerOrderPref* record) {
    if (record == nullptr)
        return false;
    SetCustomerOrderFields(*record, CustomerOrderFields{});
    return true;
}

bool validateMyCustomerOrderPrefs(const tCustomerOrderPref* record) {
    return record != nullptr;
}

const RecordLayout& CustomerOrderPrefLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tCustomerOrderPref));
        return l.Int16().FileSpec().StringText(64).StringText(64).Int16().Float32().Float32().Bytes(126);
    }();
    return layout;
}

tSaveFilePref GetFloppyWriteEntry(const tFloppyWritePrefs& table, int index) {
    // The index is not checked and must be 0 to 40; entry 2 starts at byte 660.
    tSaveFilePref entry;
    std::memcpy(&entry, table.bytes + size_t(index) * kFloppyEntrySize, sizeof entry);
    return entry;
}

void SetFloppyWriteEntry(tFloppyWritePrefs& table, int index, const tSaveFilePref& entry) {
    std::memcpy(table.bytes + size_t(index) * kFloppyEntrySize, &entry, sizeof entry);
}

void setMyFloppyPrefToFactoryDefaults(tSaveFilePref* record) {
    record->fileFormat = 3;
    record->namingMode = 1;
    // Cleared first so that no tail of a longer earlier name stays behind the new one.
    std::memset(record->baseName, 0, sizeof record->baseName);
    putText(record->baseName, "Print");
    std::memset(record->extension, 0, sizeof record->extension);
    putText(record->extension, ".jpg");
    record->forceOrientation = 0;
    record->orientation = 1;
    record->rotateDirection = 2;
}

bool setMyFloppyWritePrefToFactoryDefaults(tFloppyWritePrefs* table) {
    if (table == nullptr)
        return false;
    // The entry function leaves the reserved bytes of an entry alone, so they become zero only
    // through this clearing.
    std::memset(table, 0, sizeof *table);
    for (int index = 0; index < kFloppyWriteEntries; ++index) {
        tSaveFilePref entry = GetFloppyWriteEntry(*table, index);
        setMyFloppyPrefToFactoryDefaults(&entry);
        SetFloppyWriteEntry(*table, index, entry);
    }
    return true;
}

const RecordLayout& FloppyWritePrefsLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tFloppyWritePrefs));
        // Each pass describes one 330-byte entry, in the field order of tSaveFilePref.
        for (int n = 0; n < kFloppyWriteEntries; ++n)
            l.Int16().Int16().StringText(32).StringText(32).Int16().Int16().Int16().Bytes(256);
        return l.Bytes(256);
    }();
    return layout;
}
