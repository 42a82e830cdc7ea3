#include "station/app/CardCleanUp.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Dialogs.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/HelperApplications.h"
#include "station/app/SittingFolder.h"
#include "station/input/TNELVFileHandler.h"

namespace {

constexpr OSType kFileSource = FOUR_CHAR_CODE("file");

bool FromFiles() {
    return getMyInputPrefs()->sourceKind == kFileSource;
}

bool SubFoldersIncluded() {
    return (getMyStartSittingPrefs()->searchSubFolders != 0 && FromFiles()) || getMyInputPrefs()->memoryCardInput == 1;
}

// The folder the pictures were taken from: the watched card or hot folder, else the handler's current folder. Once
// a sitting folder is made it is also the handler's current folder: the sitting's own pictures are never the card's.
bool CardFolder(FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return false;
    folder = handler->GetHotFolderFSSpec();
    if (folder.vRefNum == 0 && folder.parID == 0)
        handler->GetCurrentFolderFSSpec(folder);
    if (folder.vRefNum == 0 || folder.parID == 0)
        return false;
    const FSSpec& sitting = handler->GetStartSittingFSSpec();
    const bool sittingFolder = (folder.vRefNum == sitting.vRefNum && folder.parID == sitting.parID) ||
                               (folder.vRefNum == gSittingFSSpec.vRefNum && folder.parID == gSittingFSSpec.parID);
    return !sittingFolder;
}

bool ConfirmedOnProgramVolume(const FSSpec& card) {
    Str255 name;
    getFolderName(card, name);
    ParamText(name, nullptr, nullptr, nullptr);
    return Alert(kConfirmDeleteOnProgramVolumeAlert, nullptr) == 2;
}

// Deletes what the clean-up names: the files of the sub-folders (when included) and of the card folder, then the
// emptied folders. On the program's own volumes the files of each folder go only after alert 1061's item 2 (the
// sub-folders' deletion asks for itself). A folder on any other volume that is not a memory card (a folder chosen
// on another fixed disk) is asked about once, before anything there is deleted.
OSErr DeleteCardPictures(const FSSpec& card, bool subFolders) {
    const bool programVolume =
        card.vRefNum == StationTemplatesFolder().vRefNum || card.vRefNum == StationSittingDirectoryVolume();
    if (!programVolume && !IsMemoryCardVolume(card.vRefNum) && !ConfirmedOnProgramVolume(card))
        return noErr;
    OSErr result = noErr;
    if (subFolders)
        if (const OSErr err = deleteAllFilesInSubFolders(card); err != noErr)
            result = err;
    if (!programVolume || ConfirmedOnProgramVolume(card))
        if (const OSErr err = deleteAllFilesInFolder(card); err != noErr)
            result = err;
    if (getMyStartSittingPrefs()->deleteCardFolders != 0) {
        if (subFolders)
            DeleteEmptyFoldersInFolder(card);
        DeleteFolderIfEmpty(card);
    }
    return result;
}

void EjectWhenAsked() {
    if (getMyStartSittingPrefs()->copyImages.unmountCard != 0 || getMyInputPrefs()->memoryCardInput != 0)
        unMountVolume();
}

} // namespace

bool IsMemoryCardVolume(SInt16 vRefNum) {
    const std::unique_ptr<files::MountedVolume> volume = files::VolumeByRefNum(vRefNum);
    return volume != nullptr && volume->removable;
}

void DeletePCCardAndUnmount() {
    if (FromFiles() && getMyStartSittingPrefs()->sittingFolderMode == 5) {
        SpecialDeletePCCardAndUnmount();
        return;
    }
    FSSpec card{};
    if (CardFolder(card)) {
        const bool subFolders = SubFoldersIncluded();
        const bool hasPictures = subFolders || GetNumberOfFilesOnly(card.vRefNum, card.parID) > 0 ||
                                 GetSpecialNumberOfFiles(card.vRefNum, card.parID) > 0;
        if (getMyStartSittingPrefs()->deleteCardImages != 0 && hasPictures &&
            Alert(kDeleteCardImagesAlert, nullptr) == 1)
            DeleteCardPictures(card, subFolders);
    }
    EjectWhenAsked();
}

void SpecialDeletePCCardAndUnmount() {
    bool erase = getMyStartSittingPrefs()->deleteCardImages != 0 && Alert(kDeleteCardImagesAlert, nullptr) == 1;
    if (!erase) {
        erase = Alert(kDeleteBarcodeCardAlert, nullptr) == 2;
        if (!erase)
            mySendDummyEvent(FOUR_CHAR_CODE("quit"));
    }
    FSSpec card{};
    if (erase && CardFolder(card)) {
        if (DeleteCardPictures(card, SubFoldersIncluded()) != noErr)
            DisplayNormalMessage("Problem with deleting pc-card\xC9");
        else
            mySendDummyEvent(FOUR_CHAR_CODE("eras"));
    }
    EjectWhenAsked();
}
