// What the file, folder, volume and naming helpers use of the subsystems around them: the settings fields they
// read (the base-name record, the volume names stored with folders, the location number), the globals the
// application shell sets at start-up, the shell's poll and splash hooks, and the input handlers' test of picture
// file names. Only these fields are kept here; the owning subsystems hold the whole stored records.
#pragma once

#include "foundation/FileLookup.h"
#include "platform/carbon/MacTypes.h"

#include "platform/macapp/CStr255_AC.h"

#include <cstddef>
#include <functional>

class TView;

#pragma pack(push, 2)

// The base-name record of the start-sitting settings, stored big-endian in the legacy preference files.
struct tBaseNameStruct {
    SInt16 namingMode; // 0 to 7
    Str31 baseText;    // the fixed base name of mode 0
    SInt16 prefixOn;   // mode 2: put the prefix text first
    SInt16 dateOn;     // mode 2: add the current date
    SInt16 locationOn; // mode 2: add the station's location number
    Str31 prefixText;
    SInt16 subMode;            // 0 to 3; 3 makes mode 1 add the time of day
    SInt16 existingNameOption; // 0 make the name free, 1 replace the existing file, 2 do not store the picture
    SInt16 padWithZeros;
    SInt16 digitCount; // 1 to 6
};

#pragma pack(pop)

static_assert(sizeof(tBaseNameStruct) == 80);
static_assert(offsetof(tBaseNameStruct, baseText) == 2 && offsetof(tBaseNameStruct, prefixOn) == 34);
static_assert(offsetof(tBaseNameStruct, prefixText) == 40 && offsetof(tBaseNameStruct, subMode) == 72);
static_assert(offsetof(tBaseNameStruct, padWithZeros) == 76 && offsetof(tBaseNameStruct, digitCount) == 78);

// Settings fields (the preferences window and general settings)

// Of the start-sitting settings: the volume name stored with the start-sitting folder, and the base-name record.
struct tStartSittingPrefStruct {
    Str31 folderVolumeName;
    tBaseNameStruct baseName;
};
tStartSittingPrefStruct* getMyStartSittingPrefs();
tBaseNameStruct* getBaseNamePrefPtr();

// Of the sitting-folders settings: the sitting directory's volume and the stored main images folder.
struct tSittingDirectoryStruct {
    SInt16 vRefNum;
    tmyFSSpec mainImagesFolder;
};
tSittingDirectoryStruct* getMySittingDirectoryPrefs();

// Of the one-up settings: the name of the one-up template sub-folder inside the templates folder.
struct tNewOneUpPrefStruct {
    Str31 oneUpTemplateFolderName;
};
tNewOneUpPrefStruct* getMyNewOneUpPrefs();

// Settings fields (printer and output settings, printing)

// Of the internet-upload settings: the station's location number.
struct tInternetUploadPrefs {
    SInt16 locationNumber;
};
tInternetUploadPrefs* getMyInternetUploadPrefs();
// The location number printed "%04i", or "L%04i" for the prefixed form (31 characters at most).
CStr255_AC getLocationIDString(Boolean prefixed);

// Of the print-to-file settings: the output folder and the volume name stored with it.
struct tPrintToFilePrefs {
    FSSpec folder;
    Str31 volumeName;
};
tPrintToFilePrefs* getMyPrintToFilePrefs();

// Of the print-server settings: the volume name stored with the print-server (spool) folder.
struct tPrintServerPrefs {
    Str31 volumeName;
};
tPrintServerPrefs* getMyPrintServerPrefs();

// The application shell

// The application folder (three folder levels above the executable), set at start-up.
extern SInt16 appvRefNum;
extern SInt32 appDirID;
// Folder references (the folder's own ID in the parent field) of the templates folder, the same folder for the
// one-up sub-folder, and the nodes folder, set at start-up.
extern FSSpec gTemplateFSSpec;
extern FSSpec gTemplateFSSpec2;
extern FSSpec gNodeFSSpec;

// What the shell lends: serving the pending events once, redrawing all windows during a long operation, and the
// status line of the start-up splash window. The shell installs its own at start-up; until then each does nothing.
struct tShellServices {
    std::function<void()> serveEventsOnce;
    std::function<void()> redrawAllWindows;
    std::function<void(TView*, ConstStr255Param)> splashStatus;
};
void SetShellServices(tShellServices services);
void doApplicationPollEvent();
void myNewApplicationPollEvent();
// Shows the text in the splash window's status line; nothing for a null view or an empty text.
void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text);

// The input handlers

// True when the name's extension, upper-cased, is ".TIF", ".TIFF", ".JPG", ".JPEG", ".CRW", ".CR2" or ".NEF".
Boolean isValidFileForHere(const CStr255_AC& fileName);
// The name of the current sitting folder (the base of naming mode 1); the input handler sets it when a sitting
// starts.
CStr255_AC getCurrentSittingFolderName();
void setCurrentSittingFolderName(const CStr255_AC& name);
