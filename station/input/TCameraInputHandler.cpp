/*
 * Answers the camera side's questions from the input side's state: the start handler, the image
 * list and the sitting folder. Customer lookup, idle frequency, external monitors and print counts
 * go out through hooks, each tested first, so an unset one does nothing or gives empty text.
 * NextCaptureDestination joins both sides: folder and count from the input side, name from the
 * camera side.
 */
#include "station/input/TCameraInputHandler.h"

#include "foundation/ImageFileNames.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TStartSittingHandler.h"
#include "station/picturefiles/PerImageRecords.h"

bool TCameraInputHandler::NameFromStartSittingHandler(long number, CStr255_AC& name) {
    return fStartSittingHandler != nullptr && fStartSittingHandler->GetFileName(number, name);
}

CStr255_AC TCameraInputHandler::CustomerFromInfoFile(const FSSpec& file) {
    const auto& next = GetInputCustomerCalls().nextCustomer;
    if (!next)
        return CStr255_AC();
    // Volume and directory are copied but the name stays empty, so the hook is handed the folder
    // that holds the file, not the file.
    FSSpec folder{};
    folder.vRefNum = file.vRefNum;
    folder.parID = file.parID;
    return next(CStr255_AC(), folder, true, 0);
}

void TCameraInputHandler::TellAcquiring() {
    if (fFileList)
        fFileList->Changed(kAcquiringImage, fFileList.get());
}

void TCameraInputHandler::TellShowStatusText() {
    if (fFileList)
        fFileList->Changed(kShowStatusText, fFileList.get());
}

CStr255_AC TCameraInputHandler::InputFolderText() {
    CStr255_AC folder;
    Str63 volume{};
    GetFolderInfo(folder, volume);
    return folder;
}

void TCameraInputHandler::SetApplicationIdleFrequency(SInt32 ticks) {
    if (const auto& set = GetInputHandlerCalls().setIdleFrequency)
        set(ticks);
}

GWorldPtr TCameraInputHandler::PreviewOfFile(const FSSpec& file) {
    // GetPreviewImage takes no file, so the file is made current first; it stays current
    // afterwards, as the earlier one is not restored.
    SetCurrentFile(file);
    return GetPreviewImage();
}

// The monitors' server lives in the preview above this folder: the station's wiring hands it the picture.
void TCameraInputHandler::ShowOnExternalMonitors(const CStr255_AC& name, GWorldPtr picture) {
    if (const auto& show = GetInputHandlerCalls().showOnExternalMonitors)
        show(name, picture);
}

FSSpec TCameraInputHandler::NextCaptureDestination() {
    FSSpec folder{};
    if (IsStartSitting())
        folder = fStartSittingSpec;
    else
        GetCurrentFolderFSSpec(folder);
    // With 7 files in the list the next capture is number 8.
    const long number = getMyStartSittingPrefs()->numberFromOne != 0 ? 1 : long(GetNumberOfFiles()) + 1;
    CStr255_AC name;
    TCameraHandler::GetFileName(number, name);
    FSSpec destination = CameraFileIn(folder, name);
    // Stored before the search for a free name, which may change destination: the current file
    // keeps the name as built, even if that one is taken.
    fCurrentSpec = destination;
    Boolean isFree = true;
    getUniqueNameFromExisting(destination, isFree);
    return destination;
}

bool TCameraInputHandler::SittingFolder(FSSpec& folder) {
    // Both fields zero means no sitting folder is set; the caller's folder is then left untouched.
    if (fStartSittingSpec.vRefNum == 0 && fStartSittingSpec.parID == 0)
        return false;
    folder = FSSpec{};
    folder.vRefNum = fStartSittingSpec.vRefNum;
    folder.parID = fStartSittingSpec.parID;
    return true;
}

bool TCameraInputHandler::BaseNameFromStartSittingHandler(CStr255_AC& base) {
    if (fStartSittingHandler == nullptr)
        return false;
    base = fStartSittingHandler->GetBaseNameText();
    return true;
}

SInt16 TCameraInputHandler::RotationCodeFromMetadata(const FSSpec& file) {
    return getRotationFromMetaData(&file);
}

void TCameraInputHandler::SaveEmptyImageProperties(const FSSpec& file) {
    // The braces initialise the record, so no leftover memory reaches the file.
    const tImageProperties empty{};
    savePropertiesToFile(file, &empty);
}

void TCameraInputHandler::AddToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas) {
    if (const auto& count = GetInputHandlerCalls().addToPrintCount)
        count(quantity, kind, printerKind, canvas);
}
