// The two stored folders of the flash-drive output: the customer folder, into which every finished flash output is
// also archived, and the flash-card write folder. The record with its factory values and the stream object of the
// user-defaults value "flashCardDefaults"; it has no legacy form.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 1236 bytes.
struct tFlashCardWritePrefs {
    tFolderFSSpec customerFolder;   // alias id 4556
    tFolderFSSpec flashWriteFolder; // alias id 4557
    UInt8 reserved[512];
};

#pragma pack(pop)

static_assert(sizeof(tFlashCardWritePrefs) == 1236 && offsetof(tFlashCardWritePrefs, flashWriteFolder) == 362);
static_assert(offsetof(tFlashCardWritePrefs, reserved) == 724);

// The first of its folders.
tFlashCardWritePrefs* getMyFlashCardWritePrefs();
// Every byte cleared, both folders unset under their alias ids with their labels and the second flag on. False for a
// null record.
bool setMyFlashCardWritePrefsToFactoryDefaults(tFlashCardWritePrefs* record);
// The fields in record order, which is also the stream order.
const RecordLayout& FlashCardWritePrefsLayout();

class TFlashWritePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
