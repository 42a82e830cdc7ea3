// The small general settings records: the general options (speed or memory), the customer-order settings of school
// photography, the flash-write naming table, the prompt-for-images settings and the layout options of the advanced
// panel. Their fields, factory values and stored forms.
//
// The customer-order record and the flash-write table are kept as their images: the order entry reads the mark
// switch and the flash output its naming records straight from them. Their fields are reached through the
// functions below, at the offsets the stored forms lay them out.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 2 bytes, the legacy 'Pref' 5008 "General Prefs" as it lies in memory; no user-defaults value.
struct tGeneralPrefs {
    UInt8 speedChoice; // 1 = speed ('spee'), 0 = memory ('memo')
    UInt8 spare;
};

// 136 bytes, key "promptForImagesPref"; the legacy 'Pref' 5041 is the record as it lies in memory.
struct tSelectImagePrefStruct {
    SInt16 picturesPerPage;    // the digit of the chosen button: 1, 3, 5, 7 or 9
    SInt16 allFolders;         // 1 = search the files at once; 0 = ask for a folder name first
    SInt16 previewAfterPrompt; // 1 = the last picture of the list is previewed when the prompt ends
    SInt16 thirdCheckBox;      // stored and streamed only
    UInt8 reserved[128];
};

// 172 bytes, the thumbnail tools' remembered find setting; no user-defaults value, the legacy 'Pref' 5037 "Find
// Prefs" is the record as it lies in memory.
struct tFindStruct {
    OSType searchKind;   // 'noty' by list position, 'spty' by image number, 'naty' by file name
    SInt32 listPosition; // last asked for
    SInt32 imageNumber;  // last asked for
    UInt8 fileName[32];  // length byte and up to 31 characters
    UInt8 reserved[128]; // zero
};

// 8 bytes, in memory only (no key, no legacy resource): its values last until the program quits.
struct tAdvancedPrefs {
    SInt16 orientation; // 1 horizontal, 2 vertical
    SInt16 showSwitch;
    SInt16 horizontalOffset;
    SInt16 verticalOffset;
};

#pragma pack(pop)

static_assert(sizeof(tGeneralPrefs) == 2 && sizeof(tSelectImagePrefStruct) == 136 && sizeof(tAdvancedPrefs) == 8);
static_assert(sizeof(tFindStruct) == 172 && offsetof(tFindStruct, fileName) == 12 &&
              offsetof(tFindStruct, reserved) == 44);

struct tCustomerOrderPref;
struct tFloppyWritePrefs;

tAdvancedPrefs* getMyAdvancedPrefs();
// The one find setting of the run, at its factory values until it is set or read.
tFindStruct* getMyFindPrefs();
// All 172 bytes zeroed, then 'noty', position 1, number 1, no name. Nothing for a null record.
void setMyFindPrefToFactoryDefaults(tFindStruct* record);

// Speed chosen; the spare byte stays. False for a null record.
bool setMyGeneralPrefToFactoryDefaults(tGeneralPrefs* record);
// Three pictures per page, no folder search, the last picture previewed; the record is cleared first.
bool setMySelectImagePrefToFactoryDefaults(tSelectImagePrefStruct* record);
// Vertical, the switch off, no offsets.
bool setMyAdvancedPrefToFactoryDefaults(tAdvancedPrefs* record);

// How many pictures the prompt-for-images window shows at once for the stored field: the panel stores the count
// itself (1, 3, 5, 7 or 9); any other value shows 5.
SInt16 promptPicturesPerPage(SInt16 storedValue);

// The customer-order record (336 bytes): show all pictures (16-bit at 0), the overlay file (FSSpec at 2), two
// texts kept but not shown (at 72 and 136), mark ordered pictures (16-bit at 200), the sales tax in percent and
// the shipping amount (floats at 202 and 206), 126 reserved bytes.
struct CustomerOrderFields {
    SInt16 showAllPictures = 0;
    SInt16 markOrderedPictures = 0;
    float salesTax = 0;
    float shipping = 0;
};
CustomerOrderFields GetCustomerOrderFields(const tCustomerOrderPref& record);
void SetCustomerOrderFields(tCustomerOrderPref& record, const CustomerOrderFields& fields);
FSSpec GetCustomerOrderOverlayFile(const tCustomerOrderPref& record);
void SetCustomerOrderOverlayFile(tCustomerOrderPref& record, const FSSpec& file);
// Sets only the four fields above to 0; the overlay file, the texts and the reserved bytes keep their contents.
bool setMyCustomerOrderPrefToFactoryDefaults(tCustomerOrderPref* record);
// Changes nothing; whether the record is there.
bool validateMyCustomerOrderPrefs(const tCustomerOrderPref* record);
// The fields in record order, which is also the stream order; the legacy form swaps its numbers.
const RecordLayout& CustomerOrderPrefLayout();

// The flash-write table (13786 bytes): one naming record per canvas slot 0 to 40 of the flash output, then 256
// reserved bytes.
constexpr int kFloppyWriteEntries = 41;
tSaveFilePref GetFloppyWriteEntry(const tFloppyWritePrefs& table, int index);
void SetFloppyWriteEntry(tFloppyWritePrefs& table, int index, const tSaveFilePref& entry);
// JPEG (3), naming by the base name (1), "Print", ".jpg", then 0, 1 and 2; the reserved bytes stay. The record
// must be there.
void setMyFloppyPrefToFactoryDefaults(tSaveFilePref* record);
// Every byte cleared, then the factory naming in each of the 41 entries. False for a null table.
bool setMyFloppyWritePrefToFactoryDefaults(tFloppyWritePrefs* table);
const RecordLayout& FloppyWritePrefsLayout();
