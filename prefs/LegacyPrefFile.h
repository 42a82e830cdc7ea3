// The resource preference files of the station's earlier versions: one version record and one 'Pref' resource per
// settings record, laid out as the PowerPC builds stored them. The station reads them when an old file arrives (the
// preference file, the canvases of the start folder, a packages file) and can still write one. Records marked
// converted are big-endian in the file; the others are stored as they lie in memory, and files of earlier versions
// rely on that, so they are read and written without conversion.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PrinterKinds.h"

#include <functional>

// File names of the earlier versions. Only the v12 and v13 names are looked for.
extern Str255 vCarbonPrefFileName;
extern Str255 v10PrefFileName;
extern Str255 v11PrefFileName;
extern Str255 v12PrefFileName;
extern Str255 v13PrefFileName;
extern Str255 prefFileName;

constexpr ResType kPrefResType = FOUR_CHAR_CODE("Pref");
constexpr SInt16 kCurrentPrefVersion = 17;
constexpr SInt16 kVersionResourceID = 999;
constexpr SInt16 kGeneralSettingsResourceID = 5020;
constexpr SInt16 kPasswordResourceID = 5026;
// Alerts of the version check: a file too old to read, and a file newer than the program (its fourth item lets
// the operator choose another file).
constexpr SInt16 kPrefFileTooOldAlert = 4001;
constexpr SInt16 kPrefFileTooNewAlert = 4003;
constexpr SInt16 kChooseAnotherPrefFileItem = 4;

#pragma pack(push, 2)

// 'Pref' 999, "Version".
struct tPrefStruct {
    Str31 text; // empty in every record the station writes; not read
    SInt16 version;
    UInt32 carried;
};

// 'Pref' 5026: a flag, the operator password field, the lock flags of the preference panels. The field holds the
// password's salted hash (or, in files of earlier versions, the password in clear text).
struct tPasswordStruct {
    UInt8 flag;
    Str255 password;
    UInt8 locks[30];
};

#pragma pack(pop)

static_assert(sizeof(tPrefStruct) == 38 && offsetof(tPrefStruct, version) == 32);
static_assert(sizeof(tPasswordStruct) == 287);

extern tPrefStruct gPrefStruct;
extern tPasswordStruct gPasswordStruct;
// The database alias and the alias of the customer-database import file, kept as handles.
extern Handle gFileAliasHandle;
extern Handle gDatabaseAliasHandle;

// The general-settings record, 'Pref' 5020.
constexpr long kGeneralSettingsRecordSize = 738;

// Opens an old preference file read-only as the current resource file: its resource fork (kept in the AppleDouble
// sidecar), else its data fork when that is a resource fork saved as a file of its own. -1 when neither opens.
SInt16 OpenLegacyPrefFile(const FSSpec* spec);

// The version check of the current resource file. True when the file may be read.
bool checkForValidVersionNumber(tPrefStruct* record, bool makeBackup);
// Every record of the current resource file, in the fixed order. After the overlay folder record its category name
// becomes the layout model's current overlay category through the call set here (nothing while none is set; the
// station sets it with its preferences window's questions).
void ReadPrefs();
void SetLegacyOverlayCategoryCall(std::function<void(ConstStr255Param name)> call);
// Every record into the current resource file.
void WritePrefs();
void WriteCanvasResources(bool clearFlags);

// The canvases of one list from resources base .. base + 39: the result of the last slot's read (0, -1 missing,
// -2 too large), -1 for a null list. A missing slot keeps its value.
SInt16 ReadCanvasResourcesVersion14(tNewCanvasSizesVersion14* list, SInt16 base);
// Every list of the whole file.
void ReadCanvasResourcesVersion14();
// The fields a stored canvas gives the live one.
void CopyToCurrentCanvasStructFromVersion14(tNewCanvasSizesVersion14* live, const tNewCanvasSizesVersion14* stored);
void InitializeCanvasStructVersion14(tNewCanvasSizesVersion14* canvas);

// Canvas base id of a kind (0: none) and media record id (-99: none).
SInt16 getResSaveNumberFromPrinterType(tPrinterType kind);
SInt16 getMediaPrefResIDFromPrinterType(tPrinterType kind);
// The kind's media record from the current resource file, when it is there.
void readInAssociatedMediaPref(tPrinterType kind);

// The whole-file object of the preference document: checks the version and reads every record, or writes them.
class TNelv1000Preferences : public MStreamable_AC {
public:
    TNelv1000Preferences() = default;
    TNelv1000Preferences* Clone() const override { return new TNelv1000Preferences(*this); }
    // The stream is the document's (none: nothing streamed); the records go to and come from the current resource
    // file, which the document makes its preference file.
    void WriteTo(CStream_AC* stream) const override;
    // The version check, then every record; a file that may not be read ends the application.
    void ReadFrom(CStream_AC* stream) override;
    SInt16 GetFileVersion() const { return fVersion; }

private:
    SInt16 fVersion = kCurrentPrefVersion;
};

// The preference behaviour of the legacy preference file, registered by name with the class registry (a program
// makes one only through it); its preference set is the behaviour base's, the whole-file object.
class TNelv1000PrefBehavior : public TPreferenceBehavior {
public:
    TNelv1000PrefBehavior() = default;
    TNelv1000PrefBehavior(const TNelv1000PrefBehavior&) = default;
    TNelv1000PrefBehavior* Clone() const override { return new TNelv1000PrefBehavior(*this); }
};

// What the version check does when a file cannot be read: the application ends at once, without saving and without
// another alert. Tests install their own.
void SetPrefFileRefusedHandler(std::function<void()> handler);
