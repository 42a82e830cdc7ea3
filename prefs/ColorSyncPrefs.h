// The colour-management settings: the master switch, the display, further and input profile references, one
// output profile per printer kind, the profiles' descriptions and the embedded-profile and monitor-proof flags.
// The whole record travels big-endian in every background job, so its layout binds the print processor.
//
// A profile reference is an FSSpec in its 70-byte slot (volume, directory, name). The volume and directory are the
// folder IDs of the user's shared folder registry, so the print processor, reading the record out of a job,
// resolves the same file (files::SpecPath).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

constexpr int kColorSyncPrinterEntries = 100;

#pragma pack(push, 2)

// One printer kind's entry, 202 bytes.
struct tPrinterColorSyncPrefs {
    SInt16 useProfile; // 'usep': match prints of this kind
    SInt16 carried;    // kept as stored
    FSSpec outputProfile;
    UInt8 reserved[128];
};

// 47550 bytes.
struct tColorSyncPrefs {
    SInt16 useColorSync; // 'use '
    FSSpec monitorProfile;
    FSSpec furtherProfile; // a further reference, carried
    FSSpec inputProfile;
    tPrinterColorSyncPrefs printers[kColorSyncPrinterEntries]; // entry k belongs to printer kind k
    Str255 monitorDescription;
    Str255 inputDescription;
    Str255 printerDescriptions[kColorSyncPrinterEntries];
    SInt16 applyEmbeddedProfiles; // 'apem'
    SInt16 proofOnMonitor;        // 'usmo': any non-zero value is on, as stored
    UInt8 reserved[1022];
};

#pragma pack(pop)

static_assert(sizeof(FSSpec) == 70 && sizeof(tPrinterColorSyncPrefs) == 202);
static_assert(offsetof(tPrinterColorSyncPrefs, outputProfile) == 4 && offsetof(tPrinterColorSyncPrefs, reserved) == 74);
static_assert(sizeof(tColorSyncPrefs) == 47550);
static_assert(offsetof(tColorSyncPrefs, monitorProfile) == 2 && offsetof(tColorSyncPrefs, furtherProfile) == 72);
static_assert(offsetof(tColorSyncPrefs, inputProfile) == 142 && offsetof(tColorSyncPrefs, printers) == 212);
static_assert(offsetof(tColorSyncPrefs, monitorDescription) == 20412);
static_assert(offsetof(tColorSyncPrefs, inputDescription) == 20668);
static_assert(offsetof(tColorSyncPrefs, printerDescriptions) == 20924);
static_assert(offsetof(tColorSyncPrefs, applyEmbeddedProfiles) == 46524);
static_assert(offsetof(tColorSyncPrefs, proofOnMonitor) == 46526 && offsetof(tColorSyncPrefs, reserved) == 46528);

tColorSyncPrefs* getMyColorSyncPrefs();
// All zero, every description empty; false for a null record.
bool setMyColorSyncPrefToFactoryDefaults(tColorSyncPrefs* record);
// An applyEmbeddedProfiles other than 0 or 1 becomes 0; proofOnMonitor is left as it is.
void validateColorSyncPrefs(tColorSyncPrefs* record);

// The legacy and job form: the record as it lies in memory with its numbers big-endian.
void swap_MyColorSyncPrefs(tColorSyncPrefs& record, bool flag);
void swapFromHost_MyColorSyncPrefs(tColorSyncPrefs& record, bool flag);
void swap_MyPrinterColorSyncPrefs(tPrinterColorSyncPrefs& entry, bool flag);
void swapFromHost_MyPrinterColorSyncPrefs(tPrinterColorSyncPrefs& entry, bool flag);

// The fields in record order; the stream form writes them all (47550 bytes).
const RecordLayout& ColorSyncPrefsLayout();
const RecordLayout& PrinterColorSyncPrefsLayout();

// The stream object of the user-defaults value "colorsyncPrefs".
class TColorSyncPrefObject : public MStreamable_AC {
public:
    TColorSyncPrefObject() = default;
    TColorSyncPrefObject(const TColorSyncPrefObject&) = default;
    ~TColorSyncPrefObject() override = default;
    TColorSyncPrefObject* Clone() const override { return new TColorSyncPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
