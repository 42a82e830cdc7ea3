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
#include "station/camera/base/TCameraHandler.h"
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

// The camera handler's sitting stages. The hot-folder and card handler has stages of its own; a tethered camera's
// handler opens its camera first and loads the sitting's files at stage 6; a stage a handler does not have goes on
// (0).
// FIXME: the camera mix-in's stages 1 to 4, 10 and 12 are not run; they go on.
struct SittingStages {
    TDummyCameraHandler* hot = nullptr;
    TCameraHandler* tethered = nullptr;

    SInt16 Before() const { return tethered != nullptr ? tethered->FindCamera() : SInt16(0); }
    SInt16 Function5() const { return hot != nullptr ? hot->ProcessFunction5() : SInt16(0); }
    SInt16 Function6() const {
        if (hot != nullptr)
            return hot->ProcessFunction6();
        return tethered != nullptr ? tethered->ProcessFunction6() : SInt16(0);
    }
    SInt16 Function7() const { return hot != nullptr ? hot->ProcessFunction7() : SInt16(0); }
    SInt16 Function8() const { return hot != nullptr ? hot->ProcessFunction8() : SInt16(0); }
    SInt16 Function11() const { return hot != nullptr ? hot->ProcessFunction11() : SInt16(0); }
};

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
    SittingStages stages;
    stages.hot = dynamic_cast<TDummyCameraHandler*>(handler);
    if (stages.hot == nullptr)
        stages.tethered = getCurrentCameraHandler();
    if (const SInt16 result = stages.Before(); result != 0) {
        if (result != -99) {
            if (result != -1)
                DisplayNormalMessage(kCameraMessages, kCameraNotFoundIndex);
            SysBeep(2);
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
    if (stages.Function5() != 0) {
        EndSittingWithoutPreview(true);
        return;
    }
    stages.Function6();
    if (prefs.copyImages.entoOption == 0) {
        if (stages.Function7() == 0) {
            if (TStartSittingHandler* sitting = handler->GetStartSittingHandler())
                sitting->ProcessFunction2();
            stages.Function11();
        }
        EndSittingWithoutPreview(true);
        return;
    }
    if (stages.Function8() != 0) {
        EndSittingWithoutPreview(true);
        return;
    }
    if (stages.Function7() != 0) {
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
