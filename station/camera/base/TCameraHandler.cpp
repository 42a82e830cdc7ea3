#include "station/camera/base/TCameraHandler.h"

#include "foundation/ImageFileNames.h"
#include "prefs/InputPrefs.h"

#include <algorithm>

namespace {

TCameraHandler* gCurrentCameraHandler = nullptr;
FSSpec gCameraMiscellaneousFolder{};

// The input types whose pictures come through a camera handler: the tethered cameras and the hot folders a camera
// program writes into.
constexpr SInt16 kCameraInputTypes[] = {2, 3, 5, 6, 7, 10, 14, 15, 17, 18};

} // namespace

TCameraHandler::TCameraHandler() : fSavedFileList(std::make_unique<CList_AC>()), fCurrentStudent("???") {
    fTempFileSpec.vRefNum = gCameraMiscellaneousFolder.vRefNum;
    fTempFileSpec.parID = gCameraMiscellaneousFolder.parID;
}

TCameraHandler::~TCameraHandler() {
    ClearSavedFileList();
}

SInt16 TCameraHandler::ProcessFunction6() {
    fCaptureCounter = SInt16(NumberOfImagesInList() + 1);
    return 0;
}

SInt16 TCameraHandler::ProcessFunction12() {
    ClearSavedFileList();
    return 0;
}

SInt16 TCameraHandler::SetImageNumber(SInt16 number) {
    fImageNumber = UInt16(number);
    return number;
}

bool TCameraHandler::ConfirmSaveImage(bool&, FSSpec*) {
    // FIXME: the save-confirmation window (1222) with the camera's preview is not built; with the confirm-capture
    // option or the external display on, the picture is kept as without them.
    return true;
}

void TCameraHandler::GetFileName(long number, CStr255_AC& name) {
    if (IsSchoolPhotographyMode()) {
        // The student's ID is outside text: the file layer keeps it one name (a '/' in it is stored as ':').
        name = fCurrentStudent + CStr255_AC("_") + GetExtension();
        return;
    }
    CStr255_AC given;
    if (NameFromStartSittingHandler(number, given)) {
        name = given;
        return;
    }
    name = createName(GetBaseName(), SInt32(number), GetExtension(), true, 4);
}

void TCameraHandler::ClearSavedFileList() {
    for (void* item : *fSavedFileList)
        delete static_cast<FSSpec*>(item);
    fSavedFileList->DeleteAll();
}

bool TCameraHandler::GetTempFileSpec(FSSpec* spec) const {
    if (spec != nullptr)
        *spec = fTempFileSpec;
    if (fTempFileSpec.name[0] == 0)
        return false;
    const std::optional<std::filesystem::path> path = files::SpecPath(fTempFileSpec);
    return path && files::ItemExistsAtPath(*path);
}

bool IsCameraHandlerInputType(SInt16 inputType) {
    return std::find(std::begin(kCameraInputTypes), std::end(kCameraInputTypes), inputType) !=
           std::end(kCameraInputTypes);
}

TCameraHandler* getCurrentCameraHandler() {
    return IsCameraHandlerInputType(getMyInputPrefs()->inputType) ? gCurrentCameraHandler : nullptr;
}

void setCurrentCameraHandler(TCameraHandler* handler) {
    gCurrentCameraHandler = handler;
}

void setCameraMiscellaneousFolder(const FSSpec& folder) {
    gCameraMiscellaneousFolder = folder;
}

const FSSpec& getCameraMiscellaneousFolder() {
    return gCameraMiscellaneousFolder;
}
