// The print-to-file settings of printer kind 17, which saves each composed page as an image file (or, in one naming
// mode, copies the picture file itself) into an output folder: the record with its factory values, validation and
// stream object "OldPrintToFilePrefs", the naming of the files, and the special print-to-file record every
// background job carries so that the print processor can name and place such files.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 570 bytes; also the legacy 'Pref' 5031 "Print to File Prefs", stored as it lies in memory (no byte swapping).
struct tPrintToFilePrefs {
    // Alias id 4501. Its first flag: when the folder cannot be found at start-up, the station makes and uses its
    // own print-to-file folder beside the application.
    tFolderFSSpec folder;
    SInt16 wantedOrientation; // 1 landscape, 2 portrait
    SInt16 rotateDirection;   // direction code (1 or 2) of the 90-degree turn
    SInt16 fileFormat;        // save format code
    Str31 baseName;
    Str31 extension;         // dot included
    SInt16 forceOrientation; // 1 = a page of the other orientation is turned before it is saved
    SInt16 spare1;           // kept; nothing reads it
    SInt16 namingMode;       // 1 to 5
    SInt16 promptForName;    // 1 = with naming mode 1 the operator is asked for the base name
    SInt16 spare2;           // kept; nothing reads it
    UInt8 reserved[128];
};

#pragma pack(pop)

static_assert(sizeof(tPrintToFilePrefs) == 570);
static_assert(offsetof(tPrintToFilePrefs, wantedOrientation) == 362 && offsetof(tPrintToFilePrefs, baseName) == 368);
static_assert(offsetof(tPrintToFilePrefs, extension) == 400 && offsetof(tPrintToFilePrefs, forceOrientation) == 432);
static_assert(offsetof(tPrintToFilePrefs, namingMode) == 436 && offsetof(tPrintToFilePrefs, reserved) == 442);
// The job header's record: the print processor reads these offsets under its own names.
static_assert(offsetof(tSpecialPrintToFilePref, yearbookMode) == 362);
static_assert(offsetof(tSpecialPrintToFilePref, specialFolderName) == 364);
static_assert(offsetof(tSpecialPrintToFilePref, specialValue) == 396);

// Naming modes.
enum : SInt16 {
    kPrintToFileNameBase = 1,
    kPrintToFileNameCanvas = 2,
    kPrintToFileNamePicture = 3,
    kPrintToFileNameCopyPicture = 4, // the picture file itself is copied
    kPrintToFileNameDateTime = 5,
};

// Special methods: an ordinary print to file, and the further and the first pictures of a yearbook run.
enum : SInt16 {
    kPrintToFileMethodOrdinary = 1,
    kPrintToFileMethodYearbookNext = 2,
    kPrintToFileMethodYearbookFirst = 3,
};

tPrintToFilePrefs* getMyPrintToFilePrefs();
// Every byte cleared, then the folder unset under alias id 4501 with its first flag on, landscape, turned in
// direction 2, format 3, "Print", ".jpg" and naming mode 1. False for a null record.
bool setMyPrintToFilePrefToFactoryDefaults(tPrintToFilePrefs* record);
// Format 1 becomes 3; nothing else is checked.
void validatePrintToFilePrefs(tPrintToFilePrefs* record);
// The fields in record order, which is also the stream order.
const RecordLayout& PrintToFilePrefsLayout();

// The extension of a save format code, dot included; ".???" for a code without one.
CStr255_AC getExtensionFromFileType(SInt16 fileFormat);

// The date and time run together as the file names of the date mode have it: 20091231_93005.
CStr255_AC DateTimeFileName();

// The file names by naming mode. `pictureName` is the current picture's file name (from the current input
// handler); its extension is left out.
CStr255_AC getPrintToFileName(const tNewCanvasSizesVersion14* canvas, const CStr255_AC& pictureName);
CStr255_AC getPrintToFileName(const tNewCanvasSizesVersion14* canvas, SInt16 number, const CStr255_AC& pictureName);

// What the current input handler tells about the job's source.
struct PrintToFileSource {
    CStr255_AC pictureName; // the current picture's file name
    CStr255_AC folderPath;  // full path of the handler's folder
    CStr255_AC folderName;  // that folder's name
};

void setMySpecialPrintToFileMethod(SInt16 method);
SInt16 getMySpecialPrintToFileMethod();
// Keeps a copy of the yearbook run's record.
void setMySpecialPrintToFilePref(const tSpecialPrintToFilePref* record);
// Fills `record` (every byte first cleared) for a job of the canvas.
void getMySpecialPrintToFilePrefs(tSpecialPrintToFilePref* record, const tNewCanvasSizesVersion14* canvas,
                                  const PrintToFileSource& source);

class TPrintToFilePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
