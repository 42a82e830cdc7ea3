#include "station/app/StationFolderTree.h"

#include "foundation/FileLookup.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StartUpSplash.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/layout/GroupPhotoFiles.h"
#include "station/layout/TOverlayObject.h"

FSSpec gTestImagesFSSpec{};
FSSpec gNelvPrefsFSSpec{};
FSSpec gSchoolDbFolderFSSpec{};
FSSpec gMiscellaneousFolder{};
FSSpec gImageEditorFolder{};
FSSpec gFirmwareFolder{};
FSSpec gChromaKeyItemsFolder{};
FSSpec gBackupAppFolder{};
FSSpec gScriptFolder{};
FSSpec gExternalImageFolder{};
FSSpec gCameraAppFSSpec{};
FSSpec gOverlayFilesFSSpec{};
FSSpec gCutOutFilesFSSpec{};
FSSpec gStaticFilesFSSpec{};

namespace {

// Finds or makes the folder `name` inside the folder reference `parent`; a failure has been reported already and
// leaves in `out` what could be formed.
void folderIn(const FSSpec& parent, const char* name, FSSpec* out) {
    createNewFolder(CStr255_AC(name), parent.vRefNum, parent.parID, out);
}

void takeApplicationFolder() {
    // The folder of the executable first, then the application folder three levels above it, as the bundle
    // layer finds it (Program.app/Contents/MacOS/executable).
    if (!files::FolderID(cocoa::ExecutablePath().parent_path(), &gPackAppvRefNum, &gPackAppDirID)) {
        gPackAppvRefNum = 0;
        gPackAppDirID = 0;
    }
    if (!files::FolderID(cocoa::ApplicationFolder(), &appvRefNum, &appDirID)) {
        appvRefNum = 0;
        appDirID = 0;
    }
}

// Older installations kept the database under its former name: it takes the current name unless that exists.
void renameOldDatabaseFolder(const FSSpec& application) {
    FSSpec current{};
    FSSpec old{};
    if (FSMakeFSSpec(application.vRefNum, application.parID, CStr255_AC(kNelvDatabaseFolderName), &current) != fnfErr)
        return;
    if (FSMakeFSSpec(application.vRefNum, application.parID, CStr255_AC(kOldSchoolDatabaseFolderName), &old) != noErr)
        return;
    std::optional<std::filesystem::path> from = files::SpecPath(old);
    std::optional<std::filesystem::path> to = files::SpecPath(current);
    if (!from || !to || !files::IsFolderPath(*from))
        return;
    // A failed rename leaves the older folder where it is; the current one is then made beside it.
    cocoa::NSFileManager::defaultManager().moveItemAtPath(from->string(), to->string());
}

} // namespace

void InitializeStationFolderTree(TView* splash) {
    takeApplicationFolder();
    FSSpec application{};
    application.vRefNum = appvRefNum;
    application.parID = appDirID;

    MyStartUpSplashWindowUpdateStatus(splash, CStr255_AC("Initializing Nodes Folder\xC9"));
    folderIn(application, kNodesFolderName, &gNodeFSSpec);
    MyStartUpSplashWindowUpdateStatus(splash, CStr255_AC("Initializing Templates Folder\xC9"));
    folderIn(application, kTemplatesFolderName, &gTemplateFSSpec);
    folderIn(application, kChromaKeyTemplatesFolderName, &gTemplateFSSpec2);
    folderIn(application, kTestImagesFolderName, &gTestImagesFSSpec);
    folderIn(application, kNelvPreferencesFolderName, &gNelvPrefsFSSpec);
    renameOldDatabaseFolder(application);
    folderIn(application, kNelvDatabaseFolderName, &gSchoolDbFolderFSSpec);

    folderIn(application, kMiscellaneousFolderName, &gMiscellaneousFolder);
    // The camera handlers' scratch and temporary files go there.
    setCameraMiscellaneousFolder(gMiscellaneousFolder);
    folderIn(gMiscellaneousFolder, kImageEditorFolderName, &gImageEditorFolder);
    folderIn(gMiscellaneousFolder, kFirmwareFolderName, &gFirmwareFolder);
    folderIn(gMiscellaneousFolder, kChromaKeyFolderName, &gChromaKeyItemsFolder);
    folderIn(gMiscellaneousFolder, kBackupAppFolderName, &gBackupAppFolder);
    folderIn(gMiscellaneousFolder, kScriptsFolderName, &gScriptFolder);
    folderIn(gMiscellaneousFolder, kLogosFolderName, &gExternalImageFolder);
    folderIn(gMiscellaneousFolder, kCameraAppFolderName, &gCameraAppFSSpec);

    folderIn(application, kGraphicsFolderName, &gOverlayFilesFSSpec);
    // The overlays, their category lists and browsers look for their graphics in it.
    SetOverlayGraphicsFolder(gOverlayFilesFSSpec);
    folderIn(gOverlayFilesFSSpec, kCutOutFilesFolderName, &gCutOutFilesFSSpec);
    folderIn(gOverlayFilesFSSpec, kGroupPhotoFilesFolderName, &gStaticFilesFSSpec);

    // The placeholders of the first three group photos, each made only when missing; a failure to make one leaves
    // its layouts printing an empty frame, so start-up goes on.
    for (SInt16 n = 1; n <= 3; ++n)
        createGroupPhotoFile(n, gStaticFilesFSSpec);
}
