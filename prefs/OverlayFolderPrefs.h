// The graphics settings ("graphicsPref"): the overlay category, the sub-folder of the overlay folder whose graphics
// the station offers, with two display switches and the copy-to-spooler window's warning switch. Beside it the
// sepia tone ("sepiaTonePref"), the colour shift every sepia rendering reads. Each with its factory values.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 166 bytes; also the legacy 'Pref' 5043 "Overlay Folder Prefs", the raw image.
struct tSelectOverlayfolderPrefStruct {
    Str31 categoryName;       // 'ovfo': the chosen sub-folder, or the text of the pop-up's first item
    SInt16 firstSwitch;       // 'prom': stored, read by nothing else
    SInt16 openOverlayWindow; // 'opst': the overlay-folder window opens with the preview window
    SInt16 spoolerWarning;    // the copy-to-spooler window's 'warn'
    UInt8 reserved[128];      // kept and streamed, never read
};

// 140 bytes; also the legacy 'Pref' 5051 "Sepiatone Prefs", its first 12 bytes big-endian there.
struct tSepiatonePrefs {
    myImageColorAdjustInfo tone; // 'red ', 'gree', 'blue', 'dark', 'ligh', 'gamm'
    UInt8 reserved[128];         // kept and stored, never read
};

#pragma pack(pop)

static_assert(sizeof(tSelectOverlayfolderPrefStruct) == 166);
static_assert(offsetof(tSelectOverlayfolderPrefStruct, firstSwitch) == 32);
static_assert(offsetof(tSelectOverlayfolderPrefStruct, reserved) == 38);
static_assert(sizeof(tSepiatonePrefs) == 140 && offsetof(tSepiatonePrefs, reserved) == 12);

// The text of the graphics pop-up's first item: no overlay category.
constexpr const char* kNoGraphicCategory = "Don't Use Any Graphic";

tSelectOverlayfolderPrefStruct* getMySelectOverlayfolderPrefs();
// Clears the record; the spooler warning is on. False for a null record.
bool setMySelectOverlayfolderPrefToFactoryDefaults(tSelectOverlayfolderPrefStruct* record);
// The record's fields in record order (also the stream order).
const RecordLayout& SelectOverlayfolderPrefsLayout();

tSepiatonePrefs* getMySepiatonePrefs();
// Clears the record; red 43, green -9, blue -31. False for a null record.
bool setMySepiatonePrefToFactoryDefaults(tSepiatonePrefs* record);
// Changes nothing: every stored value is usable. False for a null record.
bool validateMySepiatonePref(tSepiatonePrefs* record);

class TSelectGraphicPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
