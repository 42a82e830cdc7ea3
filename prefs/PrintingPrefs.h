// The general printing settings: what the station does around a print, whatever the printer (unmarking, removing,
// deleting or saving the printed pictures, asking for a quantity or a package number, checking templates before
// printing, confirming group photos). One record with its factory values and validation, its legacy form ('Pref'
// 5003 "Printing Prefs", the twelve words big-endian) and the stream object of the user-defaults value
// "generalPrintingPrefs" (the twelve words only, 24 bytes).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 152 bytes.
struct tPrintingPrefs {
    SInt16 unmarkPrinted;      // 'shst'
    SInt16 saveToSitting;      // 'ausa'
    SInt16 askQuantity;        // 'shqd'
    SInt16 overwriteFiles;     // 'ovef'
    SInt16 deletePrinted;      // 'depr': only together with removePrinted
    SInt16 printerDataFlag;    // 'mtmm': carried into every background job's header
    SInt16 confirmGroupPhotos; // 'grou'
    SInt16 askPackageNumber;   // 'prpa'
    SInt16 printingValue9;     // no view; read by nothing
    SInt16 removePrinted;      // 'aurm'
    SInt16 checkEditableText;  // 'prtx'
    SInt16 checkFileOverlays;  // 'prov'
    UInt8 reserved[128];       // kept in memory and in the legacy form; not in the user-defaults value
};

#pragma pack(pop)

static_assert(sizeof(tPrintingPrefs) == 152 && offsetof(tPrintingPrefs, reserved) == 24);

tPrintingPrefs* getMyPrintingPrefs();
// The twelve words 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1, 1; the reserved bytes are not touched. False for a null record.
bool setMyPrintingPrefToFactoryDefaults(tPrintingPrefs* record);
// The two template checks become 1 when they hold 1 and 0 otherwise; without removePrinted no deletePrinted. False
// for a null record.
bool validateMyPrintingPref(tPrintingPrefs* record);
// The twelve words in record order; the reserved bytes are not streamed.
const RecordLayout& PrintingPrefsLayout();

// The legacy form, in place: the twelve words reversed when the flag says so (reserved bytes as they are).
void swap_MyPrintingPrefs(tPrintingPrefs& record, bool flag);
void swapFromHost_MyPrintingPrefs(tPrintingPrefs& record, bool flag);

class TPrintingPrefObject : public MStreamable_AC {
public:
    TPrintingPrefObject() = default;
    TPrintingPrefObject(const TPrintingPrefObject&) = default;
    ~TPrintingPrefObject() override = default;
    TPrintingPrefObject* Clone() const override { return new TPrintingPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
