/*
 * Runs a tethered Nikon through a shared tree of module, source and item objects. FindCamera
 * connects a camera family, the idle pass looks up the source and asks it for a waiting item, and
 * SaveImage names and transfers that item. The picture's bytes reach disk through
 * writeImageDataToFile, which finds the handler through currentNikonHandler, takes the destination
 * from its current file spec and reports back with NoteFileWritten. The file spec must therefore
 * be set before a transfer starts, and the written flag is read only after it.
 */
#include "station/camera/TNikonCameraHandler.h"

#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerReaders.h"
#include "widgets/EventPollHooks.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr OSType kNikonCreator = FOUR_CHAR_CODE("NAra");

// Fills the spec by hand without looking at the disk, so the file need not exist. The name is a
// Pascal string: byte 0 holds the length, and a longer name is cut to what the field can hold.
FSSpec fileIn(const FSSpec& folder, const std::string& name) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof spec.name - 1);
    spec.name[0] = UInt8(n);
    std::memcpy(spec.name + 1, name.data(), n);
    return spec;
}

std::string nameOf(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// The name with its extension (from its last dot) replaced.
std::string withExtension(const std::string& name, const std::string& extension) {
    // Only the last dot counts: "A.B.NEF" with ".JPG" gives "A.B.JPG". A name without a dot just
    // gets the extension appended.
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// The module and source pointers and the source ID are globals, so they are cleared together; a
// source pointer kept after its module is freed would dangle.
void closeModuleTree() {
    if (pRefMod != nullptr) {
        Close_Module(pRefMod);
        FreeRefObj(pRefMod);
    }
    ulSrcID = 0;
    pRefMod = nullptr;
    pRefSrc = nullptr;
}

} // namespace

// Null when the input type in the preferences is no camera type, or when the current camera
// handler is of another class; callers have to test for it.
TNikonCameraHandler* currentNikonHandler() {
    return dynamic_cast<TNikonCameraHandler*>(getCurrentCameraHandler());
}

TNikonCameraHandler::TNikonCameraHandler() : fExtension(".NEF") {}

TNikonCameraHandler::~TNikonCameraHandler() {
    // Members are destroyed after this body, so the module tree is closed while fModel still
    // exists.
    if (pRefMod != nullptr)
        closeModuleTree();
}

// Finding the camera

SInt16 TNikonCameraHandler::FindCamera() {
    TWindow* search = OpenCameraSearchNotice();
    if (fModel) {
        closeModuleTree();
        fModel.reset();
    }
    bool found = false;
    for (int index = 0; index < kNikonModelCount && !found; ++index) {
        // The lowest index that connects wins. The new model is built before reset destroys the
        // previous one.
        fModel.reset(NewNikonModel(index));
        found = fModel->FindCamera() == 0;
    }
    CloseCameraSearchNotice(search);
    if (!found) {
        DisplayNormalMessage("No Nikon Camera could be found!");
        return -1;
    }
    return 0;
}

// The idle pass

bool TNikonCameraHandler::Check4NewFiles() {
    // While disconnected, a pass only tries to reconnect; pictures are looked for again from the
    // following pass.
    if (fDisconnected) {
        if (ReConnect() == 0) {
            Announce(kShowStatusText, fFileList.get());
            fDisconnected = false;
        }
        return false;
    }
    pRefSrc = GetRefChildPtr_ID(pRefMod, ulSrcID);
    if (pRefSrc == nullptr)
        return false;
    UInt32 item = 0;
    // fDisconnected was false on entry. It is tested again because the camera can be marked
    // disconnected while SelectItem runs.
    if (SelectItem(pRefSrc, &item) && !fDisconnected && item != 0)
        SaveImage();
    return false;
}

// Makes the same checks as Check4NewFiles but leaves the picture on the camera and only reports
// that one is waiting.
bool TNikonCameraHandler::Check4NewFilesOnly() {
    if (fDisconnected) {
        if (ReConnect() == 0) {
            Announce(kShowStatusText, fFileList.get());
            fDisconnected = false;
        }
        return false;
    }
    pRefSrc = GetRefChildPtr_ID(pRefMod, ulSrcID);
    UInt32 item = 0;
    return pRefSrc != nullptr && SelectItem(pRefSrc, &item) && !fDisconnected && item != 0;
}

SInt16 TNikonCameraHandler::ReConnect() {
    // Idle passes are held off during the attempt. The normal rate comes back whether or not it
    // succeeds, so a failed attempt is repeated by a later pass.
    SetApplicationIdleFrequency(kCameraNeverIdle);
    SInt16 result = -1;
    if (fModel) {
        fModel->CleanUp();
        result = fModel->FindCamera();
    }
    SetApplicationIdleFrequency(kNikonIdleTicks);
    return result;
}

bool TNikonCameraHandler::TransferWaitingPicture(UInt32 item) {
    // An item already in the tree is reused; otherwise it is added as a child of the source and
    // looked up again.
    tagRefObj* itemRef = GetRefChildPtr_ID(pRefSrc, item);
    if (itemRef == nullptr) {
        if (!AddChild(pRefSrc, item)) {
            DisplayNormalMessage("Item object can't be opened.\n");
            return false;
        }
        std::fputs("Item object is opened.\n", stderr);
        itemRef = GetRefChildPtr_ID(pRefSrc, item);
    }
    UInt32 kind = 0;
    if (itemRef == nullptr || !SelectData(itemRef, &kind) || !RefObjAlive(itemRef))
        return false;
    // Cleared before the command loop so that a true value afterwards can only come from this
    // transfer.
    fFileWritten = false;
    if (kind == kMAIDDataImage) {
        g_bFileRemoved = false;
        ImageCommandLoop(itemRef, kMAIDDataImage);
        // The camera may have gone during the loop, so the source is checked for life before its
        // child is removed.
        if (g_bFileRemoved && RefObjAlive(pRefSrc))
            RemoveChild(pRefSrc, item);
        return fFileWritten;
    }
    // A picture that offers only a thumbnail is counted without a file.
    return true;
}

void TNikonCameraHandler::SaveImage() {
    UInt32 item = 0;
    if (pRefSrc == nullptr || !SelectItem(pRefSrc, &item) || item == 0)
        return;
    // The destination is fixed before the transfer, because writeImageDataToFile reads it from the
    // handler.
    fCurrentFileSpec = NextCaptureDestination();
    Announce(kAcquiringImage, fFileList.get());
    myApplicationPollEvent();
    // Only a picture whose file was written (or a thumbnail, which has none) is counted.
    if (TransferWaitingPicture(item))
        CountCapture();
}

bool writeImageDataToFile(void* data, long size, long kind) {
    TNikonCameraHandler* handler = currentNikonHandler();
    if (handler == nullptr || data == nullptr || size < 0)
        return false;
    FSSpec spec = handler->GetCurrentFileSpec();
    // The file is named by the kind the module delivered: a raw picture arriving while the name was made for a JPEG
    // is a ".NEF" file, not a raw file under a ".JPG" name.
    const std::string delivered = kind == kMAIDFileJPEG   ? ".JPG"
                                  : kind == kMAIDFileTIFF ? ".TIF"
                                  : kind == kMAIDFileNEF  ? ".NEF"
                                                          : ".DAT";
    if (spec.name[0] > 0) {
        const std::string name = nameOf(spec);
        // For example, "A0001.JPG" with a raw picture delivered becomes "A0001.NEF". The new name
        // may already be taken, so it is made unique, then stored back so that GetImageFromCamera
        // finds the renamed file.
        if (withExtension(name, delivered) != name) {
            spec = fileIn(spec, withExtension(name, delivered));
            Boolean isFree = true;
            getUniqueNameFromExisting(spec, isFree);
            handler->SetCurrentFileSpec(spec);
        }
    }
    const OSType type = kind == kMAIDFileJPEG   ? FOUR_CHAR_CODE("JPEG")
                        : kind == kMAIDFileTIFF ? FOUR_CHAR_CODE("TIFF")
                                                : FOUR_CHAR_CODE("NEF ");
    SInt16 refNum = 0;
    OSErr err = FSpCreate(&spec, kNikonCreator, type, 0);
    if (err == noErr)
        err = FSpOpenDF(&spec, fsRdWrPerm, &refNum);
    long count = size;
    if (err == noErr) {
        err = FSWrite(refNum, &count, data);
        // The file is closed even after a failed write. The close error counts only if the write
        // succeeded, so the first error is the one reported.
        const OSErr closed = FSClose(refNum);
        if (err == noErr)
            err = closed;
        // FSWrite puts the number of bytes really written into count; a short write without an
        // error code is treated as a failure too.
        if (err == noErr && count != size)
            err = ioErr;
        // Removes the partial file so that it cannot pass for a picture.
        if (err != noErr)
            FSpDelete(&spec);
    }
    if (err != noErr) {
        // A picture that could not be written is no capture: the operator is told and nothing is counted.
        char text[200];
        std::snprintf(text, sizeof text,
                      "The picture could not be written into the sitting folder!\n[%s, ErrorCode = %i]",
                      nameOf(spec).c_str(), int(err));
        DisplayNormalMessage(text);
        handler->NoteFileWritten(false);
        return false;
    }
    handler->NoteFileWritten(true);
    handler->CopyImageToFolder(&spec, false);
    return true;
}

bool TNikonCameraHandler::CopyImageToFolder(FSSpec* file, bool) {
    if (file == nullptr)
        return true;
    // Listeners are told only if the list took the name. The result is true either way, so it does
    // not show whether the picture was added.
    if (AddFileToList(file->name)) {
        SysBeep(1);
        SysBeep(1);
        Announce(kNewImageSaved, fFileList->Last());
    }
    return true;
}

void NikonSetCaptureExtension(const char* extension) {
    if (TNikonCameraHandler* handler = currentNikonHandler())
        handler->SetExtension(extension);
}

void NikonKeepCutShortTransfer(const unsigned char* data, UInt32 received, UInt32 total) {
    const FSSpec& misc = getCameraMiscellaneousFolder();
    const std::optional<std::filesystem::path> folder = files::FolderPath(misc.vRefNum, misc.parID);
    std::string kept;
    if (folder) {
        for (int n = 1; n < 1000 && kept.empty(); ++n) {
            char name[40];
            std::snprintf(name, sizeof name, "NikonCutShort%03d.part", n);
            FSSpec spec = fileIn(misc, name);
            // Creating fails on a name already in use, so earlier fragments are never overwritten
            // and the next number is tried, up to 999.
            if (FSpCreate(&spec, kNikonCreator, FOUR_CHAR_CODE("NEF "), 0) != noErr)
                continue;
            SInt16 refNum = 0;
            long count = long(received);
            OSErr err = FSpOpenDF(&spec, fsRdWrPerm, &refNum);
            if (err == noErr) {
                err = FSWrite(refNum, &count, data);
                FSClose(refNum);
            }
            if (err == noErr)
                kept = (*folder / name).string();
            else
                FSpDelete(&spec);
        }
    }
    char text[400];
    if (!kept.empty())
        std::snprintf(
            text, sizeof text,
            "The picture's transfer from the camera was cut short after %u of %u bytes.\nWhat arrived is kept "
            "in:\n%s",
            unsigned(received), unsigned(total), kept.c_str());
    else
        std::snprintf(text, sizeof text,
                      "The picture's transfer from the camera was cut short after %u of %u bytes, and what arrived "
                      "could not be kept.",
                      unsigned(received), unsigned(total));
    DisplayNormalMessage(text);
}

void NikonCameraWentAway() {
    SysBeep(1);
    SysBeep(1);
    DisplayNormalMessage("Camera has been disconnected!");
    if (TNikonCameraHandler* handler = currentNikonHandler())
        handler->SetIdle(kCameraNeverIdle);
    SysBeep(1);
    SysBeep(1);
}

void NikonMarkCameraDisconnected() {
    // Sets the flag that makes the next Check4NewFiles try ReConnect instead of reading pictures.
    if (TNikonCameraHandler* handler = currentNikonHandler())
        handler->SetCameraDisconnected(true);
}

// Capture

bool TNikonCameraHandler::DoHandleMyKeys(TToolboxEvent* event) {
    // Only the space of a sitting is the camera's; every other key (the menu keys among them) goes on to the
    // framework, which a handler that took every key would leave without a keyboard.
    if (event == nullptr || event->GetCharacter() != ' ' || !IsStartSitting())
        return false;
    GrabImage();
    return true;
}

SInt16 TNikonCameraHandler::GrabImage() {
    if (pRefSrc == nullptr) {
        DisplayNormalMessage("An error occured trying to grab an image\xC9");
        return 0;
    }
    // This only starts the exposure; the picture is fetched later by an idle pass. The source is
    // tested again below because it can be lost during the call.
    const SInt16 started = IssueProcess(pRefSrc, kNkMAIDCapability_Capture);
    if (pRefSrc != nullptr)
        Command_Async(pRefSrc->pObject);
    return started ? 0 : -2;
}

GWorldPtr TNikonCameraHandler::GetImageFromCamera(bool deleteAfter, bool fullSize) {
    FSSpec temp{};
    GetTempFileSpec(&temp);
    const FSSpec& misc = getCameraMiscellaneousFolder();
    // Uses the folder of the temporary spec, or the miscellaneous folder when both its volume and
    // directory are 0.
    temp = fileIn(temp.vRefNum != 0 || temp.parID != 0 ? temp : misc, "TempNikonFile" + fExtension.ToString());
    SetTempFileSpec(temp);
    fCurrentFileSpec = temp;
    FInfo info{};
    // A file already there under this name is loaded as it is, without a transfer.
    if (FSpGetFInfo(&temp, &info) != noErr) {
        UInt32 item = 0;
        if (pRefSrc != nullptr && SelectItem(pRefSrc, &item) && item != 0)
            TransferWaitingPicture(item);
        // The kind delivered may have renamed the file.
        temp = fCurrentFileSpec;
    }
    // Whether the file exists decides success here; the transfer's own result is not used.
    if (FSpGetFInfo(&temp, &info) != noErr)
        return nullptr;
    SetCurrentFile(temp);
    GWorldPtr image = fullSize ? GetFullSizeImage() : GetPreviewImage();
    if (deleteAfter) {
        // The lock is taken off first, since a locked file cannot be deleted.
        FSpRstFLock(&temp);
        FSpDelete(&temp);
    }
    return image;
}

void TNikonCameraHandler::DeleteTempFiles() {
    const FSSpec& misc = getCameraMiscellaneousFolder();
    FSSpec temp = fileIn(misc, "TempNikonFile" + fExtension.ToString());
    FSpRstFLock(&temp);
    FSpDelete(&temp);
}

// The sitting

SInt16 TNikonCameraHandler::ProcessFunction6() {
    if (IsSchoolPhotographyMode() || getMyStartSittingPrefs()->copyImages.onlyNewPictures != 0)
        return 0;
    tInputPrefs* prefs = getMyInputPrefs();
    const SInt16 mark = prefs->autoMark;
    // Auto-marking is off while the folder's existing pictures are listed, then restored as 0 or
    // 1: a mark of 3 comes back as 1.
    prefs->autoMark = 0;
    PutFilesInList(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, false);
    prefs->autoMark = mark != 0 ? 1 : 0;
    return 0;
}

SInt16 TNikonCameraHandler::GetIconAndStatusText(CStr255_AC& text) {
    if (!fModel) {
        text = CStr255_AC("Nikon Camera Ready\xC9");
    } else {
        nikonCameraInfo info;
        fModel->GetCameraInfo(info);
        text = CStr255_AC(std::string(info.name) + " Camera Ready\xC9");
    }
    return kNikonReadyIcon;
}

void TNikonCameraHandler::SetExtension(const char* extension) {
    // Null becomes an empty extension, and anything beyond 31 characters is cut.
    fExtension = CStr255_AC(std::string(extension != nullptr ? extension : "").substr(0, 31));
}

void TNikonCameraHandler::SetCameraDisconnected(bool disconnected) {
    fDisconnected = disconnected;
    // The same change is announced for true and false, so a listener has to read the flag itself.
    Announce(kCameraDisconnected, fFileList.get());
}

void TNikonCameraHandler::Announce(long change, void* object) {
    // Without a file list the announcement is dropped.
    if (fFileList)
        fFileList->Changed(change, object);
}
