// The application object's start-up work: the splash, the folder tree, the settings and their stored folders, and
// the commands that open the start window and make the input handler.
#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/posix/XdgFolders.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StartUpFolders.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationClasses.h"
#include "station/app/StationCursors.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/editor/WalkingAnts.h"
#include "station/input/TCacheFileHandler.h"
#include "station/printing/PrintServerFolders.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The version of the legacy version record that this station writes.
constexpr SInt16 kLegacyPrefVersion = 17;
// Input type 14 needs QuickTime; without it the station falls back to type 3 with file source 2.
constexpr SInt16 kQuickTimeInputType = 14;
// The print-to-CD printer type, never chosen from the printer menu.
// The folder for the log file when its stored one is gone: the station's data folder, shared by its programs.
constexpr const char* kStationDataFolderName = "Nelv Shared Data";

// One stored folder of the sitting-folders record as start-up validates it: a copy of its fields (the record is
// packed, so its fields are read and written by value), written back afterwards.
struct StoredFolder {
    SInt16 vRefNum;
    SInt32 dirID;
    tmyFSSpec stored;
    SInt16 aliasID;
    bool createWhenMissing;
    const char* defaultName;
    const char* label;
    const char* missingMessage;
};

// The stored alias first; a folder it no longer finds is looked for by its stored volume and directory, and
// otherwise made under its default name in the application folder, when its create option is on; with the
// option off the folder is reported and left as stored. True when the folder was found again or made.
bool ValidateStoredFolder(StoredFolder& folder, TView* splash) {
    FSSpec copy = folder.stored.spec;
    if (validateIfAliasHandle(copy, folder.aliasID)) {
        folder.vRefNum = copy.vRefNum;
        folder.dirID = GetFolderDirID(copy);
        folder.stored.spec = copy;
        return true;
    }
    if (!folder.createWhenMissing) {
        DisplayNormalMessage(folder.missingMessage);
        return false;
    }
    if (folder.dirID == 0)
        folder.dirID = appDirID;
    SInt16 found = folder.vRefNum;
    bool have = AttemptToFindFolder(folder.vRefNum, folder.dirID, folder.stored, found);
    if (have)
        folder.vRefNum = found;
    else
        have = AttemptToCreateDefaultFolder(true, folder.vRefNum, folder.dirID, &folder.stored,
                                            CStr255_AC(folder.defaultName), CStr255_AC(folder.label), splash);
    // Only a folder that was found or made is stored: the alias of a missing one would not resolve either.
    if (have)
        SaveFSSpecAsAliasHandle(folder.stored.spec, folder.aliasID);
    return have;
}

// The print-server (spool) folder: validated like the sitting folders, then its working folders are found or made
// inside it, but only in a folder that exists, so that no working folder lands elsewhere.
void ValidateSpoolFolder(TView* splash) {
    tPrintServerPrefs* server = getMyPrintServerPrefs();
    StoredFolder spool{server->spoolVRefNum,
                       server->spoolDirID,
                       server->spoolFolderSpec,
                       kPrintServerFolderAliasID,
                       server->createMissingSpoolFolder != 0,
                       "Nelv-Processor Folder \xC4",
                       "SPOOLER FOLDER",
                       "NELV-PROCESSOR Folder Does NOT Exist!!!"};
    const bool have = ValidateStoredFolder(spool, splash);
    server->spoolVRefNum = spool.vRefNum;
    server->spoolDirID = spool.dirID;
    server->spoolFolderSpec = spool.stored;
    if (!have)
        return;
    const auto path = files::FolderPath(server->spoolVRefNum, server->spoolDirID);
    if (path && files::IsFolderPath(*path))
        createImageAndJobFolders();
}

} // namespace

void ValidateFolderRecord(tFolderFSSpec& folder, const char* defaultName, const char* missingMessage) {
    if (validateIfAliasHandle(folder))
        return;
    if (folder.optionFlag1 == 0) {
        if (missingMessage != nullptr)
            DisplayNormalMessage(missingMessage);
        return;
    }
    FSSpec made{};
    if (createNewFolder2(CStr255_AC(defaultName), appvRefNum, appDirID, &made) != noErr)
        return;
    // The record's location is a file specification of the folder, as the alias resolves into it.
    std::memcpy(&folder, &made, sizeof made);
    SaveFSSpecAsAliasHandle(made, folder.aliasID);
}

namespace {

// The log folder's stand-in: a folder of the user's data folder that the station's programs share.
void TakeStationDataFolderForLog(tFolderFSSpec& log) {
    const std::filesystem::path data = posix::DataHome();
    std::error_code ec;
    std::filesystem::create_directories(data / kStationDataFolderName, ec);
    SInt16 vRefNum = 0;
    SInt32 parentID = 0;
    FSSpec spec{};
    if (ec || !files::FolderID(data, &vRefNum, &parentID) ||
        FSMakeFSSpec(vRefNum, parentID, CStr255_AC(kStationDataFolderName), &spec) != noErr)
        return;
    log.vRefNum = spec.vRefNum;
    log.parID = spec.parID;
    std::memcpy(log.name, spec.name, sizeof log.name);
    SaveFSSpecAsAliasHandle(spec, kLogFolderAliasID);
}

} // namespace

void TNelv2000Application::InitializeApplication() {
    // 1. The classes again, and the splash.
    RegisterMacAppClasses();
    CreateApplicationSplashScreen();
    // 2.
    UpdateSplashScreenMessage("Initializing For App\xC9");
    gPrefStruct.version = kLegacyPrefVersion;
    CreateCursorForThisApp();
    initializePCCardVariables();
    // 3.
    InitializeStationFolderTree(fSplashWindow);
    // 4.
    UpdateSplashScreenMessage("Initializing Preferences\xC9");
    ReadPreferences();
    UpdateSplashScreenMessage("Read the Preferences from File\xC9");
    // 5.
    SetFloatWindowHandler(nullptr);
    fFloatWindowHandler = std::make_unique<TFloatWindowHandler>();
    SetFloatWindowHandler(fFloatWindowHandler.get());
    GetCurrentCanvas(getMyPrinterType(), getMyCanvasSize());
    initializePrinterPopupSettings();
    // 6. Holding command, option and control together skips every stored-folder check.
    constexpr UInt32 kSkipKeys = cmdKey | optionKey | controlKey;
    if ((HeldModifiers() & kSkipKeys) == kSkipKeys) {
        UpdateSplashScreenMessage("Skipping Folder Validation\xC9");
        DisplayNormalMessage("Do You Know What You Are Doing???");
    } else {
        UpdateSplashScreenMessage("Validating Folders\xC9");
        ValidateStoredFolders();
    }
    // 7. Only resolved: nothing of start-up uses the folder further.
    if (tAdvanced2Prefs* advanced = getMyAdvanced2Prefs(); advanced->productionStation != 0) {
        tFolderFSSpec master = advanced->masterServerFolder;
        if (validateIfAliasHandle(master))
            advanced->masterServerFolder = master;
    }
    // 8.
    UpdateSplashScreenMessage("Almost Done with Initialization");
    SavePreferences();
    InitUWalkPattern();
    // 9.
    long quickTimeVersion = 0;
    if (!IsQuickTimeAvail(&quickTimeVersion) && getMyInputPrefs()->inputType == kQuickTimeInputType) {
        getMyInputPrefs()->inputType = 3;
        getMyInputPrefs()->fileSource.source = 2;
    }
    // 10.
    UpdateSplashScreenMessage("Initialization Completed");
    DestroyApplicationSplashScreen();
    // 11. Run one after the other by the event loop.
    PostCommand(new TPostMenuCommand(cOpenStartWindow, 0));
    PostCommand(new TPostMenuCommand(cCreateInputHandler, 0));
    PostCommand(new TPostMenuCommand(cStartUpDone, 0));
    // 12.
    CheckIfQuickTimeInstalled();
    // 13. The system version: a failed query only beeps; a system below 10.0 ends the process.
    long version = 0;
    if (QuerySystemVersion(version) != noErr) {
        SysBeep(1);
    } else if ((version >> 8) <= 15) {
        DisplayNormalMessage("This Version of Nelv Requires Mac OS-X!!");
        EndProcess();
        return;
    } else {
        setIsOSXSystemVersion(true);
    }
    // 14. The print-to-CD set is never chosen from the printer menu.
    if (MenuHandle printers = GetMenuHandle(kPrinterMenu)) {
        const SInt16 count = std::min<SInt16>(CountMenuItems(printers), 99);
        for (SInt16 item = 1; item <= count; ++item) {
            Str255 text;
            GetMenuItemText(printers, item, text);
            if (GetPrinterTypeFromMenu(text) == kPrintToCDSetKind) {
                DisableMenuItem(printers, item);
                break;
            }
        }
    }
    // 15.
    if (PrintCountShownAtStartup())
        PostCommand(new TPostMenuCommand(cShowPrintCount, 0));
    // 16.
    createCacheFileHandler(gMiscellaneousFolder);
    // 17.
    if (MenuHandle printers = GetMenuHandle(kPrinterMenu))
        DisableMenuItem(printers, 33);
    if (MenuHandle menu = GetMenuHandle(kMenu1044))
        DisableMenuItem(menu, 8);
}

void TNelv2000Application::ValidateStoredFolders() {
    // 1.
    ValidateSpoolFolder(fSplashWindow);
    // 2.
    validateBackupFolders();
    tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs();
    // 3.
    StoredFolder main{sittings->mainVRefNum,
                      sittings->mainDirID,
                      sittings->mainImagesFolder,
                      kMainImagesFolderAliasID,
                      sittings->lookForMainFolder != 0,
                      "MAIN IMAGES FOLDER \xC4",
                      "MAIN IMAGES FOLDER",
                      "MAIN IMAGES FOLDER DOES NOT EXIST!!!!!"};
    ValidateStoredFolder(main, fSplashWindow);
    sittings->mainVRefNum = main.vRefNum;
    sittings->mainDirID = main.dirID;
    sittings->mainImagesFolder = main.stored;
    // 4.
    UpdateSplashScreenMessage("Looking for Special Images Folder\xC9");
    StoredFolder special{sittings->specialVRefNum,
                         sittings->specialDirID,
                         sittings->specialImagesFolder,
                         kSpecialImagesFolderAliasID,
                         sittings->lookForSpecialFolder != 0,
                         "SPECIAL IMAGES FOLDER \xC4",
                         "SPECIAL IMAGES FOLDER",
                         "SPECIAL IMAGES Folder Does NOT Exist!!!"};
    ValidateStoredFolder(special, fSplashWindow);
    sittings->specialVRefNum = special.vRefNum;
    sittings->specialDirID = special.dirID;
    sittings->specialImagesFolder = special.stored;
    // 5.
    ValidateFolderRecord(getMyInternetUploadPrefs()->uploadFolder, "INTERNET UPLOAD FOLDER", nullptr);
    // 6.
    UpdateSplashScreenMessage("Looking for Print-to-File Folders\xC9");
    ValidateFolderRecord(getMyPrintToFilePrefs()->folder, "PRINT TO FILE FOLDER \xC4",
                         "PRINT-TO-FILE OR CUSTOM-ORDER Folder Does NOT Exist!!!");
    // 7.
    tFolderFSSpec& log = getMyLogFilePrefs()->logFolder;
    if (!validateIfAliasHandle(log))
        TakeStationDataFolderForLog(log);
}
