// The barcode station settings of the school-photography road: one barcode or three per student, how the barcode
// look-up window behaves, the delays of the automatic two-shot capture, a location name for the templates'
// editable text and two special packages printed for the loaded pictures. The record with its factory values,
// validation and the stream object of the user-defaults value "barcodeAPPrefs"; it has no legacy form.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 260 bytes. Check boxes are 0 or 1; the views named "stored and shown" are read by nothing else.
struct tBarcodeAppPrefs {
    SInt16 threeBarcodes;       // 'thre': three barcodes identify a student, else one
    SInt16 selectAllOnOpening;  // 'ause'
    SInt16 optionULoc;          // 'uloc', stored and shown
    Str31 locationName;         // 'lcnm': predefined string 20 when setLocationText is on
    SInt16 lookForPictures;     // 'corv': cleared at every start of the station
    Float32 firstGrabDelay;     // 'val1', seconds
    Float32 secondGrabDelay;    // 'val2', seconds
    SInt16 optionDem0;          // 'dem0', stored and shown
    SInt16 optionDem1;          // 'dem1', stored and shown
    SInt16 idFromTimeAndDate;   // 'dem2'
    SInt16 setLocationText;     // 'swed'
    SInt16 stopOnNegative;      // 'negq'
    SInt16 choice1;             // 'chc1', stored and shown
    SInt16 choice2;             // 'chc2', stored and shown
    SInt16 optionDses;          // 'dses', stored and shown
    SInt16 optionDem4;          // 'dem4', stored and shown
    SInt16 optionDem5;          // 'dem5', stored and shown; validation sets it
    SInt16 printSpecialPackage; // 'prsp'
    SInt16 specialPackage;      // 'pack', 1-based
    SInt16 printSecondPackage;  // 'prs2'
    SInt16 secondPackage;       // 'pac2', 1-based
    SInt16 confirmSecond;       // 'prom'
    SInt16 secondBeforeLeaving; // 'befq'
    UInt8 reserved[180];
};

#pragma pack(pop)

static_assert(sizeof(tBarcodeAppPrefs) == 260);
static_assert(offsetof(tBarcodeAppPrefs, locationName) == 6 && offsetof(tBarcodeAppPrefs, lookForPictures) == 38);
static_assert(offsetof(tBarcodeAppPrefs, firstGrabDelay) == 40 && offsetof(tBarcodeAppPrefs, optionDem0) == 48);
static_assert(offsetof(tBarcodeAppPrefs, specialPackage) == 70 && offsetof(tBarcodeAppPrefs, reserved) == 80);

tBarcodeAppPrefs* getMyBarcodeAppPrefs();
// The factory values; the second package's confirmation and the reserved bytes stay as they are. Only the panel's
// Factory Settings uses it: at start the record is zero before the stored value is read. False for a null record.
bool setMyBarcodeAppPrefToFactoryDefaults(tBarcodeAppPrefs* record);
// A special package below 1 becomes 1; 'dem5' becomes 1 in every case.
void validateBarcodeAppPrefs(tBarcodeAppPrefs* record);
// The fields in record order, which is also the stream order.
const RecordLayout& BarcodeAppPrefsLayout();

class TBarcodeAppPref : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    // A value cut short stops quietly, keeping the fields not yet read; a stored location name longer than 31
    // characters fails the read (-50).
    virtual void ReadFrom(CStream_AC& stream);
};
