// Taking images out of the input handler's list: removing them (the files stay), moving them to the Trash or
// deleting them with their student order file, and the end-of-sitting offer to erase the sitting's pictures.
// Every walk goes from the last position to the first, so the positions still to visit stay valid.
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/posix/FreedesktopTrash.h"
#include "platform/quickdraw/TextUtils.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/TStartSittingHandler.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace {

const unsigned char kEmpty[1] = {0};

// The width of the erase window's text that shows the pictures' folder.
constexpr SInt16 kEraseFolderTextWidth = 680;

std::string_view filetext(ConstStr255Param name) {
    return std::string_view(reinterpret_cast<const char*>(name + 1), name[0]);
}

FSSpec SpecOf(const TImageFileObject* image) {
    FSSpec spec{};
    if (image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

// The file of that name in the Trash, where moveFileToTrash put it.
std::optional<FSSpec> TrashedSpec(const FSSpec& original) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (FindFolder(kOnSystemDisk, kTrashFolderType, kDontCreateFolder, &vRefNum, &dirID) != noErr)
        return std::nullopt;
    FSSpec trashed{};
    if (FSMakeFSSpec(vRefNum, dirID, original.name, &trashed) != noErr)
        return std::nullopt;
    return trashed;
}

// Puts a file that was just trashed back where it was, with no restore record left behind in the Trash.
void UntrashFile(const FSSpec& original) {
    if (auto trashed = TrashedSpec(original)) {
        TFile file(*trashed);
        if (myTFileMoveFile(&file, original.vRefNum, original.parID) == noErr)
            posix::RemoveTrashInfo(files::MacNameToDiskName(filetext(trashed->name)));
    }
}

} // namespace

SInt16 TNELVFileHandler::CheckIfDelete(SInt16 index, SInt16 alert) {
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr)
        return 1;
    const CStr255_AC name = image->GetFileName();
    ParamText(name, kEmpty, kEmpty, kEmpty);
    if (image->IsShown()) {
        SysBeep(1);
        if (Alert(kShownImageDeleteAlert, nullptr) == 1)
            return 1;
    }
    ParamText(name, kEmpty, kEmpty, kEmpty);
    SysBeep(1);
    return Alert(alert, nullptr);
}

void TNELVFileHandler::DropEntry(SInt16 index) {
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr)
        return;
    fFileList->Changed(kImageRemoving, image);
    fFileList->AtDelete(index);
    delete image;
    fFileList->Changed(kImagesRemoved, fFileList.get());
}

OSErr TNELVFileHandler::MoveImageToTrash(SInt16 index, bool ask) {
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr || image->GetFile() == nullptr)
        return paramErr;
    if (ask && CheckIfDelete(index, kDeleteImageAlert) <= 1)
        return userCanceledErr;
    RemoveFromOtherLists(image->GetFile());
    const FSSpec picture = SpecOf(image);
    const std::optional<FSSpec> order = StudentOrderFileOf(image);
    image->GetFile()->CloseFile();
    // The picture and its resource fork first; when it cannot go, nothing has changed.
    if (OSErr err = moveFileToTrash(picture); err != noErr)
        return err;
    // The order file goes with it; when it cannot, the picture comes back, so the two stay together.
    if (order) {
        if (OSErr err = moveFileToTrash(*order); err != noErr) {
            UntrashFile(picture);
            return err;
        }
    }
    DropEntry(index);
    return noErr;
}

OSErr TNELVFileHandler::DeleteAssociatedFiles(TImageFileObject* image) {
    if (image == nullptr)
        return noErr;
    const std::optional<FSSpec> order = StudentOrderFileOf(image);
    if (!order)
        return noErr;
    FSpRstFLock(&*order);
    return FSpDelete(&*order);
}

OSErr TNELVFileHandler::DeleteImage(SInt16 index, bool ask) {
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr || image->GetFile() == nullptr)
        return paramErr;
    if (ask && CheckIfDelete(index, kDeleteImageAlert) <= 1)
        return userCanceledErr;
    RemoveFromOtherLists(image->GetFile());
    // The picture (with its sidecar of per-image records) first: when it cannot be deleted, its order file stays
    // too and the list keeps the entry. Its order file is found before the picture is gone.
    const std::optional<FSSpec> order = StudentOrderFileOf(image);
    const FSSpec picture = SpecOf(image);
    FSpRstFLock(&picture);
    if (OSErr err = image->GetFile()->DeleteFile(); err != noErr)
        return err;
    OSErr result = noErr;
    if (order) {
        FSpRstFLock(&*order);
        result = FSpDelete(&*order);
    }
    // The picture is gone, so its entry goes whatever became of the order file.
    DropEntry(index);
    return result;
}

void TNELVFileHandler::RemoveImageFromList(SInt16 index) {
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr || image->GetFile() == nullptr)
        return;
    RemoveFromOtherLists(image->GetFile());
    DropEntry(index);
}

void TNELVFileHandler::DeleteMarkedImages(long command) {
    const SInt16 alert = command == kDeleteMarkedCommand ? kDeleteMarkedAlert
                         : command == kDeleteAllCommand  ? kDeleteAllAlert
                                                         : kDeleteUnmarkedAlert;
    bool ask = true;
    for (SInt16 i = GetNumberOfFiles(); i >= 1; --i) {
        TImageFileObject* image = ImageAt(i);
        const bool selected = (command == kDeleteMarkedCommand && image->IsImageMarked()) ||
                              (command == kDeleteUnmarkedCommand && !image->IsImageMarked()) ||
                              command == kDeleteAllCommand;
        if (!selected)
            continue;
        if (ask) {
            const SInt16 answer = CheckIfDelete(i, alert);
            if (answer <= 1)
                return;
            // 2 deletes this one and asks again at the next; any other answer deletes the rest without asking.
            ask = answer == 2;
        }
        DeleteImage(i, false);
    }
}

void TNELVFileHandler::RemoveMarkedImages(long command) {
    for (SInt16 i = GetNumberOfFiles(); i >= 1; --i) {
        TImageFileObject* image = ImageAt(i);
        if ((command == kRemoveMarkedCommand && image->IsImageMarked()) ||
            (command == kRemoveUnmarkedCommand && !image->IsImageMarked()) || command == kRemoveAllCommand)
            RemoveImageFromList(i);
    }
}

void TNELVFileHandler::RemoveAllImages() {
    for (SInt16 i = GetNumberOfFiles(); i >= 1; --i) {
        TImageFileObject* image = ImageAt(i);
        if (image->GetFile() == nullptr)
            continue;
        RemoveFromOtherLists(image->GetFile());
        fFileList->Changed(kImageRemoving, image);
        fFileList->AtDelete(i);
        delete image;
        fFileList->Changed(kImageTakenOutWhileEmptying, fFileList.get());
    }
    fFileList->Changed(kManyMarksChanged, fFileList.get());
}

void TNELVFileHandler::CheckIfDeleteAllImages() {
    if (fStartSitting && InputHandlerSettings().deleteEmptySittingFolder)
        DeleteFolderIfEmpty(fStartSittingSpec);
    if (fStartSittingHandler != nullptr)
        fStartSittingHandler->ProcessFunction2();
    // Keeping the pictures at the end means the erase is never offered.
    if (GetNumberOfFiles() == 0 || InputHandlerSettings().keepImagesAtEnd)
        return;
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    // Without the window call nothing is asked and nothing erased.
    if (!calls.poseWindow)
        return;
    SysBeep(1);
    const OSType answer = calls.poseWindow(kEraseWindow, EraseWindowPreset(), CStr255_AC()).dismisser;
    if (answer == FOUR_CHAR_CODE("stop"))
        throw CException_AC(0);
    if (answer != FOUR_CHAR_CODE("dele"))
        return;
    if (DoubleCheckBeforeDeletingPreviewFolder() == FOUR_CHAR_CODE("main"))
        throw CException_AC(0);
    EraseImages();
}

OSType TNELVFileHandler::DoubleCheckBeforeDeletingPreviewFolder() {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (!calls.poseWindow)
        return FOUR_CHAR_CODE("main");
    CStr255_AC folder;
    Str63 volume = {};
    if (fStartSitting)
        GetStartSittingFolderInfo(folder, volume);
    else
        GetFolderInfo(folder, volume);
    // The names between typographic double quotes, the folder's after two colons.
    tChoiceAnswer texts;
    texts.text = CStr255_AC("\xD2");
    texts.text += CStr255_AC(ConstStr255Param(volume));
    texts.text += "\xD3";
    CStr255_AC folderText("\xD2::");
    folderText += folder;
    folderText += "\xD3";
    texts.number1 = GetNumberOfFiles();
    SysBeep(1);
    OSType answer = calls.poseWindow(kEraseDoubleCheckWindow, texts, folderText).dismisser;
    if (answer != FOUR_CHAR_CODE("main")) {
        SysBeep(1);
        answer = calls.poseWindow(kEraseTripleCheckWindow, texts, folderText).dismisser;
    }
    return answer;
}

TWindow* TNELVFileHandler::OpenDeleteWindow() {
    // The erase window is built and posed by the window call, with the texts of EraseWindowPreset.
    return nullptr;
}

// The path is shown in its own letters, the UTF-8 it has on disk, Mac OS Roman or not; the Mac OS Roman text beside
// it is for the callers that read only that.
tChoiceAnswer TNELVFileHandler::EraseWindowPreset() const {
    tChoiceAnswer preset;
    if (GetNumberOfFiles() > 0)
        if (const std::optional<std::filesystem::path> path = files::SpecPath(SpecOf(ImageAt(1)))) {
            preset.text = CStr255_AC(std::string_view(UTF8ToMacRoman(path->string())));
            preset.unicodeText = path->string();
        }
    // Cut at the end to the width of the window's text.
    TruncString(kEraseFolderTextWidth, preset.text.Ptr(), truncEnd);
    TruncUTF8Text(kEraseFolderTextWidth, preset.unicodeText, truncEnd);
    return preset;
}

void TNELVFileHandler::EraseImages() {
    for (SInt16 i = 1; i <= GetNumberOfFiles(); ++i) {
        TImageFileObject* image = ImageAt(i);
        if (image->GetFile() == nullptr)
            continue;
        const FSSpec picture = SpecOf(image);
        FSpRstFLock(&picture);
        image->GetFile()->DeleteFile();
    }
}
