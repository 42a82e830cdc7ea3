// The station's fixed folder tree beside the applications: the application folder (the folder that holds the
// program's bundle and its siblings), the folders of layout files, test images, preferences, the database, the
// miscellaneous folder with the helper material and the graphics folder with the overlay material. The folder-tree
// step of start-up finds or creates each of them and fills its global.
//
// Every folder global is a folder reference: the volume, the folder's own directory ID in the parent field and the
// folder's name (createNewFolder). The names are Mac OS Roman; 0xC4 is the "ƒ" (UTF-8 on disk).
#pragma once

#include "foundation/StationFolders.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "prefs/FactoryDefaults.h" // gPackAppvRefNum, gPackAppDirID: the folder that holds the executable

class TView;

extern FSSpec gTestImagesFSSpec;
extern FSSpec gNelvPrefsFSSpec;
extern FSSpec gSchoolDbFolderFSSpec;
extern FSSpec gMiscellaneousFolder;
extern FSSpec gImageEditorFolder;
extern FSSpec gFirmwareFolder;
extern FSSpec gChromaKeyItemsFolder;
extern FSSpec gBackupAppFolder;
extern FSSpec gScriptFolder;
extern FSSpec gExternalImageFolder;
extern FSSpec gCameraAppFSSpec;
extern FSSpec gOverlayFilesFSSpec;
extern FSSpec gCutOutFilesFSSpec;
extern FSSpec gStaticFilesFSSpec;

// The fixed names, Mac OS Roman.
inline constexpr const char kNodesFolderName[] = "NODES FOLDER \xC4";
inline constexpr const char kTemplatesFolderName[] = "TEMPLATES FOLDER \xC4";
inline constexpr const char kChromaKeyTemplatesFolderName[] = "CHROMAKEY TEMPLATES FOLDER \xC4";
inline constexpr const char kTestImagesFolderName[] = "TEST IMAGES FOLDER \xC4";
inline constexpr const auto& kNelvPreferencesFolderName = kStationPreferencesFolderName;
inline constexpr const char kNelvDatabaseFolderName[] = "NELV DATABASE FOLDER \xC4";
inline constexpr const char kOldSchoolDatabaseFolderName[] = "NELV-X SCHOOL DATABASE FOLDER \xC4";
inline constexpr const char kMiscellaneousFolderName[] = "NELV MISCELLANEOUS FOLDER \xC4";
inline constexpr const char kImageEditorFolderName[] = "NELV IMAGE EDITOR FOLDER \xC4";
inline constexpr const char kFirmwareFolderName[] = "NELV FIRMWARE FOLDER \xC4";
inline constexpr const char kChromaKeyFolderName[] = "NELV CHROMAKEY FOLDER \xC4";
inline constexpr const char kBackupAppFolderName[] = "NELV BACKUP APP FOLDER \xC4";
inline constexpr const char kScriptsFolderName[] = "NELV SCRIPTS FOLDER \xC4";
inline constexpr const char kLogosFolderName[] = "NELV LOGOS FOLDER \xC4";
inline constexpr const char kCameraAppFolderName[] = "NELV CAMERA APP FOLDER \xC4";
inline constexpr const char kGraphicsFolderName[] = "NELV GRAPHICS FOLDER \xC4";
inline constexpr const char kCutOutFilesFolderName[] = "CUT-OUT FILES";
inline constexpr const char kGroupPhotoFilesFolderName[] = "GROUP PHOTO FILES";

// The folder-tree step of start-up: takes the application folder, then finds or creates every folder of the tree
// and fills its global; the splash view (may be null) shows what is being set up. A folder that cannot be made is
// reported by createNewFolder and the step goes on.
void InitializeStationFolderTree(TView* splash);
