// The settings records the preference store keeps, in their least form where their own settings are not built yet:
// each record has its stored size, one global instance behind its accessor, and the stream object through which the
// store writes and reads it. Records kept per printer kind, the media tables, the print-to-file sets, the backup
// destinations and the records whose stored value the store composes itself are here too.
//
// The Nikon and Canon camera settings stay images here: the camera side, which owns them, reads and writes their
// fields at their offsets and gives their factory values (station/camera). The Nikon record lays its fields out
// little-endian without padding, as its stored value has them, so its stream object writes the image whole. The
// Kodak 760 settings have their fields (prefs/Kodak760Settings.h).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/ColorAdjustValues.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/CombineSittingPrefs.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/Kodak760Settings.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/MonitorPrefs.h"
#include "prefs/NoritsuOlmecPrinterPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <cstddef>
#include <type_traits>

// A record known so far only by its stored size.
template <size_t N> struct tStoredImage { UInt8 bytes[N]; };

#pragma pack(push, 2)

// The resize settings: two 16-bit fields.
struct tResizePrefStruct {
    SInt16 fields[2];
};

struct tNikonCameraSettings : tStoredImage<264> {};
struct tCanonCameraSettings : tStoredImage<280> {};
// The flash-write table and the customer-order record stay images; their fields are reached as GeneralPrefs.h says.
struct tFloppyWritePrefs : tStoredImage<13786> {};
struct tCustomerOrderPref : tStoredImage<336> {};

// The records whose stored value the store composes itself (their fields in order, then raw bytes).
struct tPrintCountPrefs {
    SInt16 fields[2];
    UInt8 reserved[128];
};

#pragma pack(pop)

static_assert(sizeof(tResizePrefStruct) == 4 && sizeof(tPrintCountPrefs) == 132);

static_assert(sizeof(tNikonCameraSettings) == 264);
static_assert(sizeof(tCanonCameraSettings) == 280);
static_assert(sizeof(tFloppyWritePrefs) == 13786);
static_assert(sizeof(tCustomerOrderPref) == 336);

// Accessors: one global record each, never null.
tResizePrefStruct* getMyResizePrefs();
// The resize methods' factory values: the resampler (2) for reductions and enlargements alike. A job carries this
// record, and a method of 0 draws nothing in a frame: a record left zero prints empty pages.
bool setMyResizePrefToFactoryDefaults(tResizePrefStruct* record);
tNikonCameraSettings* getMyNikonCameraSettings();
tCanonCameraSettings* getMyCanonCameraSettings();
tFloppyWritePrefs* getMyFloppyWritePrefs();
tNoritsuPrinterSettings* getMyNoritsuPrinterPrefs();
tOlmecOP800PrinterSettings* getMyOlmecOP800PrinterPrefs();
tSelectImagePrefStruct* getMySelectImagePrefs();
tCustomerOrderPref* getMyCustomerOrderPrefs();
tPrintCountPrefs* getMyPrintCountPrefs();
// Neither count is shown (at start-up, at quit); the 128 bytes are kept as they are. False for a null record.
bool setMyPrintCountPrefToFactoryDefaults(tPrintCountPrefs* record);
myCocoaImageColorAdjustInfo* getMyCocoaImageColorDefaults();
tGeneralPrefs* getMyGeneralPrefs();
// The Kodak printer settings and the Sony lamination choice.
extern KodakSettings gKodakSettings;
extern SInt16 gSonyLamination;

// The Sony and Kodak colour records.
extern myUpdColorAdjustInfo2 gCurUpd8800ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUpd5500ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUpdR150ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUpd50ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUpdR100ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUPCX1ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUPCR10LColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUPGR700ColorAdjSettings;
extern myUpdColorAdjustInfo2 gCurUpdR200ColorAdjSettings;
myUpdColorAdjustInfo2* getMyKodak86xxPrinterPrefs();
myUpdColorAdjustInfo2* getMyKodak6800PrinterPrefs();
myUpdColorAdjustInfo2* getMyKodak8500PrinterPrefs();
myUpdColorAdjustInfo2* getMyKodak9810PrinterPrefs();

tShinkoPrinterSettings* getMyShinko1245PrinterPrefs();
tShinkoPrinterSettings* getMyShinko9045PrinterPrefs();
tShinkoPrinterSettings* getMyShinko2145PrinterPrefs();
tDNPPrinterSettings* getMyDNPDS40PrinterPrefs();
tDNPPrinterSettings* getMyDNPDS80PrinterPrefs();

// The media table of a kind that has one, or null; kind 23's own table.
tDefaultMediaTypePref* getMyMediaPrefsForKind(tPrinterType kind);
tMitsubishiPref* getMyMitsubishiPrefs();
// The print-to-file set of kind 25 to 28, or null.
tPrint2FileSetPref* getMyPrint2FileSetPref(tPrinterType kind);

// Stream objects. They carry no state; WriteTo writes the record, ReadFrom reads it.
class TResizeObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TNikonCameraObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TCanonCameraObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TPrintServerPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TFloppyWritePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TSelectImagePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TCustomerOrderPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
// Selects a kind's media table first: true for the kinds that have one.
class tMyMediaWriteClass : public MStreamable_AC {
public:
    bool SetPrinter(tPrinterType kind);
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);

private:
    tDefaultMediaTypePref* fTable = nullptr;
};
class tMitsu8000WriteClass : public MStreamable_AC {
public:
    bool SetPrinter(tPrinterType kind); // only 23
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);

private:
    bool fSelected = false;
};
class tPrintToFileWriteClass : public MStreamable_AC {
public:
    bool SetPrinter(SInt16 set); // 1 to 4: the set of kind 24 + set
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);

private:
    tPrint2FileSetPref* fSet = nullptr;
};
