/*
 * Backs up a set of pictures into one folder, either by copying each file or by re-saving its
 * image in another format. DoIt settles the destination first through ShowDestinationDialog, which
 * may ask for a folder and a sub-folder, then takes the pictures one by one. For a re-save the
 * input handler is the shared state: DoIt makes the picture current there, then SaveAsCustomType
 * sets the rotation, fetches the image, crops, turns and writes it. Folders travel as FSSpecs
 * holding a volume and the folder's own directory ID. The first picture that fails ends the run,
 * with the reason kept in fFailure.
 */
#include "station/printing/TBackupFilesCommand.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/printing/RemovableVolumes.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"

#include <string>
#include <utility>

namespace {

constexpr SInt16 kCopyTheFile = 1;
constexpr SInt16 kNewFolderWindow = 1019;
constexpr SInt16 kFolderExistsAlert = 1015;
constexpr SInt16 kUseExistingFolder = 1;
constexpr SInt16 kBackupFolderPrompt = 0;
constexpr SInt16 kSubFolderOfSitting = 0;
constexpr SInt16 kSubFolderOfRecord = 2;
constexpr SInt16 kWantLandscape = 1;
constexpr SInt16 kWantPortrait = 2;
constexpr IDType kCancel = FOUR_CHAR_CODE("canc");

// The image saver's type for a backup's save type.
SInt16 saverType(SInt16 saveType) {
    // Type 1 has no case because DoIt copies such files itself and never re-saves them.
    switch (saveType) {
    case 2:
        return kSaveAsTIFF;
    case 3:
        return kSaveAsJPEG;
    case 5:
        return kSaveAsPICT;
    case 6:
        return kSaveAsOwnTIFF;
    default:
        return 0;
    }
}

TMyProgressIndicator* progress() {
    return gProgressIndicator;
}

// A folder by name inside a folder (both by volume and their own directory ID), found or made; volume 0 when not.
FSSpec folderInside(const FSSpec& parent, const CStr255_AC& name) {
    FSSpec folder{};
    // An empty name is refused before anything is made, so a sitting without a folder name ends as
    // volume 0 and the caller reports it.
    if (name.Length() == 0 || createNewFolder(ConstStr255Param(name), parent.vRefNum, parent.parID, &folder) != noErr ||
        folder.parID == 0)
        return {};
    // The folder's own ID goes into parID with an empty name, so the result can serve directly as
    // the parent in FSMakeFSSpec or in another call of this function.
    return FSSpec{folder.vRefNum, folder.parID, {}};
}

// A square image counts as landscape: 512 by 512 fails the strict comparison.
bool isPortrait(GWorldPtr image) {
    const Rect r = myGetPortRect(image);
    return (r.right - r.left) < (r.bottom - r.top);
}

} // namespace

CStr255_AC BackupFileName(const CStr255_AC& name, SInt16 saveType) {
    if (saveType == kCopyTheFile)
        return name;
    // The text after the last '.' is the extension, whatever its length: cutting a fixed four characters would
    // eat into the name of "IMG.jpeg" or of a name without any.
    std::string text = name.ToString();
    // Only the last extension goes, so for type 3 "IMG.2.jpeg" becomes "IMG.2.jpg". A dot in first
    // place is kept as part of the name, since cutting there would leave nothing before the new
    // extension.
    if (const size_t dot = text.rfind('.'); dot != std::string::npos && dot > 0)
        text.erase(dot);
    return CStr255_AC(text.c_str()) + getExtensionFromInputType(saveType);
}

TBackupFilesCommand::TBackupFilesCommand(tBackupFilesStruct* record, std::vector<FSSpec> pictures,
                                         std::vector<FSSpec> cameraSavedFiles, bool colorBalance, SInt16 number,
                                         CStr255_AC sittingFolderName)
    : TCommand(cBackupFilesCommand), fRecord(record), fPictures(std::move(pictures)),
      fCameraSavedFiles(std::move(cameraSavedFiles)), fColorBalance(colorBalance), fNumber(number),
      fSittingFolderName(std::move(sittingFolderName)) {}

// Runs the whole backup. Leaving early because the operator cancelled or there are no pictures
// keeps fFailure empty, so Failure() only speaks of a picture that could not be written.
void TBackupFilesCommand::DoIt() {
    fFailure.clear();
    if (fRecord == nullptr)
        return;
    // Comes before ShowDestinationDialog, which reads the folder's volume and directory ID out of
    // the same record.
    myNewValidateBackupFolder(fRecord, fNumber);
    FSSpec destination{};
    if (!ShowDestinationDialog(destination))
        return;
    TNELVFileHandler* input = getCurrentInputHandler();
    // A Kodak professional raw file is colour-balanced by the input handler first.
    if (fColorBalance && input != nullptr && input->GetNumberOfFiles() > 0) {
        input->SetCurrentFile(1);
        const std::string first = input->GetFileName().ToString();
        // Only the first file of the handler's list decides. The length test asks for at least one
        // character before the extension, and the extension must be wholly lower or wholly upper
        // case.
        if (first.size() > 4 && (first.ends_with(".dcr") || first.ends_with(".DCR")))
            input->DoColorBalance();
    }
    // Unless the record asks for the pictures handed over, the files the camera saved in the sitting are backed up.
    const std::vector<FSSpec>& pictures = fRecord->whatChoice != 0 ? fPictures : fCameraSavedFiles;
    // Leaves before the progress indicator is started, so there is nothing to stop on this path.
    if (pictures.empty())
        return;
    if (TMyProgressIndicator* shown = progress()) {
        shown->Start(long(pictures.size()), 0);
        shown->SetTitle(CStr255_AC("Copying Images To Backup Folder"));
        shown->SetLabel4(CStr255_AC("Status:"));
    }
    const SInt16 saveType = fRecord->fileType;
    SInt16 index = 0;
    for (const FSSpec& picture : pictures) {
        ++index;
        doApplicationPollEvent();
        const std::optional<std::filesystem::path> source = files::SpecPath(picture);
        const CStr255_AC longName(source ? source->filename().string().c_str() : "");
        const CStr255_AC name = BackupFileName(longName, saveType);
        if (TMyProgressIndicator* shown = progress())
            shown->SetFileName(name);
        FSSpec target{};
        // For a name not yet in the folder the File Manager returns fnfErr but still fills in the
        // target, which the copy below needs. Only noErr means that a file is already there.
        const OSErr looked = FSMakeFSSpec(destination.vRefNum, destination.parID, ConstStr255Param(name), &target);
        if (fRecord->overwriteFiles != 0 && looked == noErr) {
            // A locked file cannot be deleted, so the lock is taken off first.
            FSpRstFLock(&target);
            FSpDelete(&target);
        }
        if (saveType == kCopyTheFile) {
            OSErr copied = doCopyTheFileInChunks(picture, target, fRecord->overwriteFiles != 0);
            // A copy that did not reach the backup (a full disk, a folder gone) is not a backup: say so and stop.
            if (copied != noErr) {
                fFailure = "The backup of \"" + name.ToString() + "\" could not be written";
                DisplayNormalMessage(fFailure.c_str());
                break;
            }
            // Kept as it always was: backups are shared, readable and writable by everyone.
            if (const std::optional<std::filesystem::path> written = files::SpecPath(target))
                setPermission(written->c_str(), 0777);
            if (TMyProgressIndicator* shown = progress())
                shown->Continue(index);
            // The rest of the loop body is for re-saved pictures only.
            continue;
        }
        // SaveAsCustomType takes no picture argument and works on the handler's current file, so
        // this must come before it.
        if (input != nullptr)
            input->SetCurrentFile(picture);
        if (!SaveAsCustomType(destination, saveType, name)) {
            fFailure = "The backup of \"" + name.ToString() + "\" could not be saved";
            break;
        }
    }
    // Reached after a break as well, so the indicator is stopped whether or not every picture went
    // through.
    if (TMyProgressIndicator* shown = progress())
        shown->Stop();
}

bool TBackupFilesCommand::ShowDestinationDialog(FSSpec& destination) {
    destination = FSSpec{fRecord->folderVRefNum, fRecord->folderDirID, {}};
    const bool exists = IsExistingDirectory(fRecord->folderVRefNum, fRecord->folderDirID);
    // The dialog appears when the record asks for it, and also when the recorded folder no longer
    // exists, even if the record says not to ask.
    if (fRecord->showDestination != 0 || !exists) {
        SInt16 vRefNum = fRecord->folderVRefNum;
        SInt32 dirID = fRecord->folderDirID;
        if (!InputChooseFolder(destination, kBackupFolderPrompt, vRefNum, dirID))
            return false;
        // The choice is checked again before it becomes the destination, so that no copying starts
        // towards a folder that is not there.
        if (!IsExistingDirectory(vRefNum, dirID)) {
            DisplayNormalMessage("Invalid Directory!");
            return false;
        }
        destination = FSSpec{vRefNum, dirID, {}};
    }
    // With useWhere at 0 the pictures go straight into the folder itself. Otherwise whereChoice
    // selects a sub-folder: 0 by the sitting's name, 2 by the record's title, and any other value
    // asks the operator.
    if (fRecord->useWhere != 0) {
        FSSpec inner{};
        switch (fRecord->whereChoice) {
        case kSubFolderOfSitting:
            inner = folderInside(destination, fSittingFolderName);
            break;
        case kSubFolderOfRecord:
            inner = folderInside(destination, CStr255_AC(ConstStr255Param(fRecord->subFolderTitle)));
            break;
        default:
            // The prompt takes the parent folder in this variable and replaces it with the chosen
            // sub-folder. Working on a copy leaves destination alone when the operator cancels.
            inner = destination;
            if (PromptForNewFolderName(inner) != 0)
                return false;
            break;
        }
        if (inner.vRefNum == 0) {
            DisplayNormalMessage("Invalid Directory!");
            return false;
        }
        destination = inner;
    }
    return true;
}

// Goes round again only when the typed name exists and the operator declines to use it; every
// other outcome returns. Each round opens a new window that starts from the sitting folder's name
// again.
SInt16 TBackupFilesCommand::PromptForNewFolderName(FSSpec& folder) {
    for (;;) {
        TWindow* window = gViewServer ? gViewServer->NewTemplateWindow(kNewFolderWindow, nullptr) : nullptr;
        if (window == nullptr)
            return -99;
        if (auto* where = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("fold"))))
            where->SetText(CStr255_AC(ConstStr255Param(fRecord->folderName)), false);
        auto* typed = dynamic_cast<TEditText*>(window->FindSubView(FOUR_CHAR_CODE("ctnm")));
        if (typed != nullptr)
            typed->SetText(fSittingFolderName, false);
        const IDType dismisser = window->PoseModally();
        // Read before Close, because the text field belongs to the window.
        const CStr255_AC name = typed != nullptr ? typed->GetText() : CStr255_AC();
        window->Close();
        if (dismisser == kCancel || name.Length() == 0)
            return -99;
        FSSpec found{};
        const OSErr looked = FSMakeFSSpec(folder.vRefNum, folder.parID, ConstStr255Param(name), &found);
        // Nothing has this name yet, so the folder is made without a question.
        if (looked == fnfErr) {
            const FSSpec made = folderInside(folder, name);
            if (made.vRefNum == 0)
                return -99;
            folder = made;
            return 0;
        }
        if (looked != noErr) {
            DisplayNormalMessage("Bad error");
            return -99;
        }
        if (MacAppAlert(kFolderExistsAlert) == kUseExistingFolder) {
            // If the folder cannot be had, the parameter is left with volume 0 along with the -99,
            // so a caller must not use it after a failure.
            folder = folderInside(folder, name);
            return folder.vRefNum != 0 ? 0 : SInt16(-99);
        }
    }
}

// One image is owned here at a time: the crop and turn steps each return the image to go on with
// and release the one they replace, so the single disposal at the end covers every combination.
bool TBackupFilesCommand::SaveAsCustomType(const FSSpec& destination, SInt16 saveType, const CStr255_AC& name) {
    TNELVFileHandler* input = getCurrentInputHandler();
    if (input == nullptr)
        return false;
    // The rotation has to be set before the image is fetched. Any choice other than 1 or 2 leaves
    // the handler's rotation as it is.
    switch (fRecord->rotationChoice) {
    case 1:
        input->SetRotation(3);
        break;
    case 2:
        input->SetRotation(getMyInputPrefs()->rotation);
        break;
    default:
        break;
    }
    GWorldPtr image = input->GetFullSizeImage();
    if (image == nullptr)
        return false;
    // The crop size applies before the turn: a landscape picture cropped to 768 by 512 and then
    // turned to portrait is saved as 512 by 768.
    if (fRecord->cropToSize != 0)
        image = CropGWorldToNewSize(image);
    if (fRecord->fixOrientation != 0)
        image = SetOrientation(image);
    if (TMyProgressIndicator* shown = progress()) {
        shown->SetImage(image);
        shown->SetStatus(CStr255_AC("Copying Image To Backup Folder\xC9"));
    }
    FSSpec target{};
    // The result is not tested, because fnfErr is the normal answer for a file about to be
    // created.
    FSMakeFSSpec(destination.vRefNum, destination.parID, ConstStr255Param(name), &target);
    const bool saved =
        NewSaveOffscreenToFile(saverType(saveType), image, CFSSpec_AC(target), fRecord->overwriteFiles != 0);
    // Released whether or not the save worked.
    myDisposeGWorld(image, false);
    if (saved)
        if (const std::optional<std::filesystem::path> written = files::SpecPath(target))
            setPermission(written->c_str(), 0777);
    return saved;
}

GWorldPtr TBackupFilesCommand::CropGWorldToNewSize(GWorldPtr image) {
    SInt16 width = fRecord->sizeH, height = fRecord->sizeV;
    if (width == 0 && height == 0) {
        width = 768;
        height = 512;
    }
    // Swaps the sides when image and target size lie differently. A 2000 by 3000 portrait with 768
    // by 512 compares true with false, so the target becomes 512 by 768.
    if (fRecord->matchOrientation != 0 && isPortrait(image) != (width < height))
        std::swap(width, height);
    const Rect bounds = myGetPortRect(image);
    // A Rect lists top, left, bottom, right, hence the height before the width.
    const Rect target{0, 0, height, width};
    // The resampler of the resize settings: the second for an enlargement, the first otherwise.
    const Rect part = CropAndResize(bounds, target, 0);
    // Being short in one direction is enough: a 600 by 400 part going to 768 by 512 is an
    // enlargement and takes fields[1], while a 3000 by 2000 part takes fields[0].
    const bool enlarging = (part.right - part.left) < width || (part.bottom - part.top) < height;
    const SInt16 method = getMyResizePrefs()->fields[enlarging ? 1 : 0];
    if (TMyProgressIndicator* shown = progress())
        shown->SetStatus(CStr255_AC("Resizing Image"));
    GWorldPtr resized = myNewGWorld(&target);
    // Without memory for the new image the picture goes on at its own size rather than failing the
    // backup.
    if (resized == nullptr)
        return image;
    const bool made = method == 1 ? myNewCopyGWorldToGWorld(image, resized, &part, &target)
                                  : betterResizeGworldToGworld(image, &part, resized, &target, method, false);
    if (!made) {
        myDisposeGWorld(resized, false);
        return image;
    }
    // The given image is released only now that the new one is complete; the two fallbacks above
    // still return it.
    myDisposeGWorld(image, false);
    return resized;
}

GWorldPtr TBackupFilesCommand::SetOrientation(GWorldPtr image) {
    const bool landscape = !isPortrait(image);
    // Turns only when the image lies the other way from the one wanted. An orientation value other
    // than 1 or 2 never causes a turn.
    const bool turn =
        (landscape && fRecord->orientation == kWantPortrait) || (!landscape && fRecord->orientation == kWantLandscape);
    return turn ? rotateGWorld90Degrees(fRecord->turnDirection, image) : image;
}
