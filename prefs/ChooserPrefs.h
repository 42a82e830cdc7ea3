// The settings of prints through the system's own print path (printer kind 8): mirroring, the resolution of the
// page setup, turning the picture to the paper, when the system print dialog shows, the script after each print and
// whether such prints go to the print processor instead.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 142 bytes: seven signed 16-bit fields, then reserved bytes kept as they are.
struct tChooserPreferences {
    SInt16 mirrorImage;                 // 'mirr': 1 mirrors the page horizontally; not validated
    SInt16 printResolution;             // 'fdpi': dots per inch of the default page setup; whatever the field holds
    SInt16 matchOrientation;            // 'matc': 1 turns the picture by 90 degrees to the page's orientation
    SInt16 dialogOnlyOnce;              // 'pone': single-canvas prints show the dialog only until one went through it
    SInt16 dialogForPackages;           // 'shpr': package and order prints show the dialog
    SInt16 toggleDesktopPrinters;       // 'togg': run "toggleChooserScript" after each successful print
    SInt16 alwaysPrintThroughProcessor; // 'proc': kind 8 canvas prints become background jobs; not validated
    UInt8 reserved[128];
};

#pragma pack(pop)

static_assert(sizeof(tChooserPreferences) == 142);
static_assert(offsetof(tChooserPreferences, printResolution) == 2);
static_assert(offsetof(tChooserPreferences, alwaysPrintThroughProcessor) == 12);
static_assert(offsetof(tChooserPreferences, reserved) == 14);

tChooserPreferences* getMyChooserPrefs();
// All 142 bytes zero, then a resolution of 72 and matchOrientation 1; false for a null record.
bool setMyChooserPrefToFactoryDefaults(tChooserPreferences* record);
// Fields 3 to 6 (matchOrientation to toggleDesktopPrinters): a value other than 0 or 1 becomes 1. The mirror flag,
// the resolution and the processor flag are taken as they are.
void validateChooserPrefs(tChooserPreferences* record);

// The legacy form ('Pref' 5007): the seven fields big-endian, the reserved bytes as they are.
void swap_MyChooserPref(tChooserPreferences& record, bool flag);
void swapFromHost_MyChooserPref(tChooserPreferences& record, bool flag);

// The fields in record order; the stream form writes them all (142 bytes).
const RecordLayout& ChooserPrefsLayout();

// The stream object of the user-defaults value "OSPrintCenterPrefs"; it always works on the global record.
class TChooserPrefObject : public MStreamable_AC {
public:
    TChooserPrefObject() = default;
    TChooserPrefObject(const TChooserPrefObject&) = default;
    ~TChooserPrefObject() override = default;
    TChooserPrefObject* Clone() const override { return new TChooserPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
