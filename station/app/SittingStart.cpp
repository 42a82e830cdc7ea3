// The start of a sitting through the application object: the free-space warning, the choice between the two
// combined sets, and the current camera handler's sitting stages in their fixed order, then the preview window on
// the sitting's pictures or the return to the start window.
#include "station/app/SittingStart.h"
#include "foundation/FileDeleting.h"
#include "foundation/Messages.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TWindow.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/CombineSittingPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/CardCleanUp.h"
#include "station/app/HelperApplications.h"
#include "station/app/OldSittingFolders.h"
#include "station/app/PreviewEntryPoints.h"
#include "station/app/ProcessLookup.h"
#include "station/app/ScriptCommands.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SittingChoices.h"
#include "station/app/SittingFolder.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/TStartSittingHandler.h"

#include <strings.h>

namespace {

constexpr OSType kFileSource = FOUR_CHAR_CODE("file");
constexpr SInt16 kLowDiskSpaceAlert = 1058;
constexpr UInt64 kLowDiskSpaceBytes = 100000000;
constexpr SInt16 kCameraMessages = 4004;
constexpr SInt16 kCameraNotFoundIndex = 8;
constexpr SInt16 kTetheredCameraAppInputType = 15;
constexpr SInt16 kCopyCardScheme = 2;
constexpr SInt16 kCopyCardAlert = 1012;

// The camera handler's sitting stages, in their fixed order; a stage a handler does not have goes on (0). The
// hot-folder and card handler's own stages choose the watched folder, list and copy the pictures and clean up; a
// tethered camera's handler opens its camera (FindCamera) and loads the sitting's files at stage 6.
// The stages before the sitting folder: 0 to go on; -99 when the operator gave up (nothing more is said).
SInt16 StagesBeforeTheSittingFolder(TCameraHandler& camera, TNELVFileHandler& handler) {
    if (const SInt16 first = camera.ProcessFunction1(); first != 0)
        return -99;
    SInt16 result = camera.ProcessFunction2();
    if (result == 0)
        result = camera.ProcessFunction3();
    // A hot folder the station already watches is kept: the card search's wait (whose OK needs keys held) and the
    // folder choice are for the card that each new sitting may bring.
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const FSSpec& watched = handler.GetHotFolderFSSpec();
    const bool keepWatched = dynamic_cast<TDummyCameraHandler*>(&handler) != nullptr && settings.sourceIsHotFolder &&
                             !settings.cardInput && (watched.vRefNum != 0 || watched.parID != 0);
    if (result == 0 && !keepWatched)
        result = camera.FindCamera();
    if (result == -99)
        return result;
    if (result == 0)
        return camera.ProcessFunction4();
    if (result != -1)
        DisplayNormalMessage(kCameraMessages, kCameraNotFoundIndex);
    return result;
}

bool FromFiles() {
    return getMyInputPrefs()->sourceKind == kFileSource;
}

void ReactivateStartWindow() {
    if (TWindow* start = GetStartWindow()) {
        start->SetActiveState(false);
        start->SetActiveState(true);
    }
}

// The folder the pictures come from: the watched hot folder, else the folder the handler read before the sitting
// folder took its place.
FSSpec SourceFolder(TNELVFileHandler& handler) {
    const FSSpec& hot = handler.GetHotFolderFSSpec();
    if (hot.vRefNum != 0 || hot.parID != 0)
        return hot;
    FSSpec current{};
    handler.GetCurrentFolderFSSpec(current);
    return current;
}

// The sitting folder is the source folder: the same folder, or the same directory id and the same name without
// regard to case.
bool IsSameFolder(const FSSpec& sitting, const FSSpec& source) {
    if (sitting.parID != source.parID)
        return false;
    if (sitting.vRefNum == source.vRefNum)
        return true;
    const std::string a = CStr255_AC(ConstStr255Param(sitting.name)).ToString();
    const std::string b = CStr255_AC(ConstStr255Param(source.name)).ToString();
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

OSErr TNelv2000Application::QueryFreeSpace(UInt64& freeBytes, UInt64& totalBytes) {
    SInt16 actual = 0;
    return XGetVInfo(getMySittingDirectoryPrefs()->mainVRefNum, nullptr, &actual, &freeBytes, &totalBytes);
}

void TNelv2000Application::CheckForAvailableHardDiskSpace() {
    UInt64 freeBytes = 0, totalBytes = 0;
    if (QueryFreeSpace(freeBytes, totalBytes) != noErr || totalBytes == 0 || freeBytes == 0)
        return;
    if (freeBytes < kLowDiskSpaceBytes && Alert(kLowDiskSpaceAlert, nullptr) == 1)
        GoToDeleteSittingFolderWindow();
}

void TNelv2000Application::NewPCCardSitting(SInt16) {
    if (getCurrentInputHandler() != nullptr)
        StartDirectConnectWithoutCard();
}

void TNelv2000Application::StartDirectConnectWithoutCard() {
    if (getMyAdvanced2Prefs()->productionStation != 0 && !ChooseProductionTeamSettings(false))
        return;
    CheckForAvailableHardDiskSpace();
    const tPreviewPrefStruct& preview = *getMyPreviewPrefs();
    if (preview.purgeOldSittingFolders != 0)
        deleteOldSittingFolders(DaysToDeleteSittingFolders(preview.daysToDeleteSittingFolders),
                                !IsDefaultMainImagesFolder());
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || getCurrentCameraHandler() == nullptr)
        return;
    if (getMyCombineSittingPrefs()->askForSettingsPair != 0 && ChooseSettingsPair() == 0)
        return;
    TCameraHandler& camera = *getCurrentCameraHandler();
    if (const SInt16 result = StagesBeforeTheSittingFolder(camera, *handler); result != 0) {
        if (result != -99) {
            SysBeep(2);
            camera.ProcessFunction10();
            ReactivateStartWindow();
        }
        return;
    }
    // Making the sitting folder makes it the handler's current folder: the source is taken before.
    const FSSpec source = SourceFolder(*handler);
    handler->SetStartSitting(true);
    if (!handler->SetStartSittingHandler(createStartSittingHandler())) {
        EndSittingWithoutPreview(true);
        return;
    }
    const tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    if (prefs.copyImages.copyToSittingFolder != 0 && IsSameFolder(gSittingFSSpec, source)) {
        DisplayNormalMessage("Source Folder can not be the same as the Destination Folder!");
        EndSittingWithoutPreview(true);
        return;
    }
    if (camera.ProcessFunction5() != 0) {
        EndSittingWithoutPreview(true);
        return;
    }
    camera.ProcessFunction6();
    if (prefs.copyImages.entoOption == 0) {
        if (camera.ProcessFunction7() == 0) {
            if (TStartSittingHandler* sitting = handler->GetStartSittingHandler())
                sitting->ProcessFunction2();
            camera.ProcessFunction11();
        }
        EndSittingWithoutPreview(true);
        return;
    }
    if (camera.ProcessFunction8() != 0) {
        EndSittingWithoutPreview(true);
        return;
    }
    if (camera.ProcessFunction7() != 0) {
        EndSittingWithoutPreview(false);
        return;
    }
    const SInt16 count = handler->GetNumberOfFiles();
    if (FromFiles() && count == 0) {
        DisplayNormalMessage("No images were found!");
        EndSittingWithoutPreview(true);
        return;
    }
    if (TWindow* start = GetStartWindow())
        start->Show(false, false);
    SortListForPreview(*handler);
    DoCreatePreviewImageWindow(count);
    if (FromFiles() && count > 0)
        DeletePCCardAndUnmount();
    const tInputPrefs& input = *getMyInputPrefs();
    if (input.launchCameraApp != 0 && input.inputType == kTetheredCameraAppInputType)
        myJumpToApp(&gCameraAppFSSpec, input.cameraAppInFront != 0);
}

void TNelv2000Application::StartNewDirectConnectWithCard() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    TCameraHandler* camera = getCurrentCameraHandler();
    if (handler == nullptr || camera == nullptr)
        return;
    const tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    // A folder that was not made is no sitting folder to copy into, whatever the reason.
    if (prefs.sittingScheme == kCopyCardScheme) {
        if (Alert(kCopyCardAlert, nullptr) == 2 || CreateCustomFolder() != 0)
            return;
        camera->CopyImagesFromPCCardToHardDisk(gSittingFSSpec);
        if (prefs.deleteEmptySittingFolder != 0)
            DeleteFolderIfEmpty(gSittingFSSpec);
        return;
    }
    if (camera->FindCamera() != 0) {
        DisplayNormalMessage(kCameraMessages, kCameraNotFoundIndex);
        return;
    }
    if (camera->ProcessFunction4() != 0)
        return;
    // A start that ends after the sitting began leaves no sitting behind.
    handler->SetStartSitting(true);
    if (camera->ProcessFunction5() != 0) {
        handler->SetStartSitting(false);
        return;
    }
    const SInt16 onCard = camera->GetNumberOfImagesOnPCCard();
    if (onCard < 0) {
        handler->SetStartSitting(false);
        return;
    }
    handler->SetStartSitting(true);
    if (onCard > 0)
        camera->ConfirmAndEraseImages();
    camera->GetNumberOfImagesOnPCCard();
    if (CreateCustomFolder() != 0) {
        handler->SetStartSitting(false);
        return;
    }
    DoCreatePreviewImageWindow(handler->GetNumberOfFiles());
}

void TNelv2000Application::EndSittingWithoutPreview(bool cleanCard) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    if (getMyStartSittingPrefs()->deleteEmptySittingFolder != 0 && gSittingFSSpec.parID != 0)
        DeleteFolderIfEmpty(gSittingFSSpec);
    handler->SetStartSitting(false);
    if (cleanCard && FromFiles() && handler->GetNumberOfFiles() > 0)
        DeletePCCardAndUnmount();
    handler->ClearFileList();
    if (TCameraHandler* camera = getCurrentCameraHandler())
        camera->ProcessFunction12();
    handler->ExitToMain();
    ReactivateStartWindow();
}

void InstallSittingCalls() {
    InputHandlerCalls calls = GetInputHandlerCalls();
    calls.createCustomFolder = [] { return CreateCustomFolder() == 0; };
    calls.createAllInFolders = [](const FSSpec& sittingFolder) {
        FSSpec folder = sittingFolder;
        CreateAllInFolders(folder);
    };
    calls.releaseCard = [] { DeletePCCardAndUnmount(); };
    // The barcode sitting: the helper program, the flags its statuses set, and the sitting's last stage.
    calls.barcodeHelperRunning = [] { return isAppRunning(kBarcodeSignature) > 0; };
    calls.openWithBarcodeHelper = [](const FSSpec& folder) {
        FSSpec item = folder;
        return LaunchTheDocument2(&item);
    };
    calls.clearBarcodeFlags = [](bool done, bool abort) {
        if (done)
            gBarcodeAppDone = 0;
        if (abort)
            gAbortOperation = false;
    };
    calls.barcodeAborted = [] { return gAbortOperation; };
    calls.doFinalStep = [] { return DoFinalStep(); };
    SetInputHandlerCalls(std::move(calls));
}
