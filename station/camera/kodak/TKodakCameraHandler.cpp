/*
 * Drives Kodak professional cameras as one picture source by passing each request to three family
 * handlers that it owns. Searching for a camera tries the families in a preferred order, and most
 * later requests go through EachWithCamera. Idle passes work in two steps that share
 * gFolderContentChanged: one pass notes a picture in camera memory, and a later one copies it to
 * disk and adds it to the list. When the input source is plain files, the idle check falls back to
 * the inherited folder handling. Raw files can also be decoded here without a camera.
 */
#include "station/camera/kodak/TKodakCameraHandler.h"

#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/camera/kodak/KodakCameraEvents.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "widgets/EventPollHooks.h"

#include <cstring>

namespace {

constexpr SInt16 kKodakInputType = 7;

} // namespace

TKodakCameraHandler::TKodakCameraHandler() {
    fFamilies[0] = std::make_unique<TKodakPro3SLRCameraHandler>();
    fFamilies[1] = std::make_unique<TKodakProBackCameraHandler>();
    fFamilies[2] = std::make_unique<TKodakPro4SLRCameraHandler>();
}

TKodakCameraHandler::~TKodakCameraHandler() = default;

// The handler stays owned by fFamilies, so callers must not delete it. The match is on Family(),
// not on the slot, and a value that no handler reports gives null.
TBaseKodakProCameraHandler* TKodakCameraHandler::GetFamilyHandler(eKodakCameraFamily family) const {
    for (const auto& h : fFamilies)
        if (h && h->Family() == family)
            return h.get();
    return nullptr;
}

bool TKodakCameraHandler::AnyFamilyHasCamera() const {
    bool any = false;
    EachWithCamera([&](TBaseKodakProCameraHandler&) { any = true; });
    return any;
}

// Finding the camera

SInt16 TKodakCameraHandler::GetFindCameraSortOrder() {
    // With kodakCameraOrder 5, slots 1 to 4 become 5, 1, 2, 4; with any other value they become 4,
    // 2, 1, 5. Slot 0 stays 0 and is not searched, because FindCamera starts at 1.
    fSearchOrder.fill(0);
    const bool slr3First = getMyInputPrefs()->kodakCameraOrder == 5;
    const SInt32 order[4] = {slr3First ? 5 : 4, slr3First ? 1 : 2, slr3First ? 2 : 1, slr3First ? 4 : 5};
    std::copy(order, order + 4, fSearchOrder.begin() + 1);
    return 0;
}

SInt16 TKodakCameraHandler::FindSpecificCamera(SInt32 family) {
    TBaseKodakProCameraHandler* handler = GetFamilyHandler(eKodakCameraFamily(family));
    // Only three family values are accepted while the search order lists four different ones, so
    // at least one entry is answered with -2 without a search.
    if (handler == nullptr ||
        (family != kKodak3SLRFamily && family != kKodakProBackFamily && family != kKodak4SLRFamily))
        return -2;
    const SInt16 answer = handler->FindCamera();
    if (answer == KPDC_LibraryNotInstalledErr)
        DisplayNormalMessage("The required libraries or system extensions are not installed on the system\xC9");
    return answer;
}

SInt16 TKodakCameraHandler::FindCamera() {
    TWindow* notice = OpenCameraSearchNotice();
    myApplicationPollEvent();
    GetFindCameraSortOrder();
    SInt16 answer = -2;
    for (size_t i = 1; i <= 9; ++i) {
        answer = FindSpecificCamera(fSearchOrder[i]);
        if (answer == 0)
            break;
    }
    // Callers see only 0 or -2; a more specific error from the last family tried is dropped here.
    if (answer != 0)
        answer = -2;
    CloseCameraSearchNotice(notice);
    return answer;
}

// The image list

bool TKodakCameraHandler::IsValidFile(TFile* file) {
    if (TAllFilesHandler::IsValidFile(file))
        return true;
    if (file == nullptr)
        return false;
    FSSpec spec{};
    file->GetFileSpec(spec);
    // The all-files handler's names leave the camera's own pictures out: without this a picture taken would never
    // reach the list.
    return isKodakProImageFile(spec) && TCameraHandler::IsValidFile(file);
}

// The idle pass

bool TKodakCameraHandler::Check4NewFiles() {
    // True from the camera branch means that a camera is present, not that a picture was saved.
    if (getMyInputPrefs()->sourceKind == FOUR_CHAR_CODE("file"))
        return TNELVFileHandler::Check4NewFiles();
    if (!AnyFamilyHasCamera())
        return false;
    if (gFolderContentChanged) {
        resetKPDCCheckFolderContent();
        // Cleared before SaveImage, so a save that is declined or fails is not repeated until the
        // memory check reports a picture again.
        gFolderContentChanged = false;
        SetApplicationIdleFrequency(kCameraNeverIdle);
        SaveImage();
        SetApplicationIdleFrequency(GetIdleFreq());
        return true;
    }
    // A picture seen in camera memory is saved at the next pass.
    EachWithCamera([](TBaseKodakProCameraHandler& h) { gFolderContentChanged = h.CheckFor760MemoryBuffer() > 0; });
    return true;
}

bool TKodakCameraHandler::Check4NewFilesOnly() {
    if (!AnyFamilyHasCamera())
        return false;
    // Uses the same flag as Check4NewFiles but saves nothing: a picture already noted is
    // acknowledged and passed over.
    if (gFolderContentChanged) {
        resetKPDCCheckFolderContent();
        gFolderContentChanged = false;
    } else {
        EachWithCamera([](TBaseKodakProCameraHandler& h) { gFolderContentChanged = h.CheckFor760MemoryBuffer() > 0; });
    }
    return true;
}

void TKodakCameraHandler::SaveImage() {
    FSSpec destination = NextCaptureDestination();
    bool unused = false;
    if (!ConfirmSaveImage(unused, &destination))
        return;
    if (fFileList)
        fFileList->Changed(kAcquiringImage, fFileList.get());
    // Lets pending events run after the list has announced the acquisition and before the copy
    // starts.
    myApplicationPollEvent();
    if (CopyImageToFolder(&destination, false)) {
        // The counter moves only after a successful copy, so a failed one leaves it unchanged.
        // CountCapture below likewise follows the copy, even if the file could not be added to the
        // list.
        ++fCaptureCounter;
        if (AddFileToList(destination.name)) {
            SysBeep(1);
            SysBeep(1);
            if (fFileList)
                fFileList->Changed(kNewImageSaved, fFileList->Last());
        }
        CountCapture();
    } else if (fFileList) {
        fFileList->Changed(kShowStatusText, fFileList.get());
    }
}

bool TKodakCameraHandler::CopyImageToFolder(FSSpec* destination, bool deleteFirst) {
    if (destination != nullptr && deleteFirst) {
        // FSpDelete refuses a locked file, so the lock is taken off first. Both results are
        // ignored, as the file may not exist.
        FSpRstFLock(destination);
        FSpDelete(destination);
    }
    if (!AnyFamilyHasCamera())
        return false;
    bool answer = false;
    EachWithCamera([&](TBaseKodakProCameraHandler& h) { answer = h.CopyImageToFolder(destination); });
    return answer;
}

CStr255_AC TKodakCameraHandler::GetExtension() {
    return CStr255_AC(AnyFamilyHasCamera() ? ".DCR" : ".TIF");
}

GWorldPtr TKodakCameraHandler::GetPreviewImageFromCameraNew(FSSpec*) {
    GWorldPtr preview = nullptr;
    EachWithCamera([&](TBaseKodakProCameraHandler& h) {
        if (GWorldPtr image = h.GetImageFromCameraBody(2)) {
            // With several cameras only the last picture is returned, and the earlier preview is
            // disposed of so that its memory is not leaked. Null comes back when no camera gives
            // an image.
            if (preview != nullptr)
                DisposeGWorld(preview);
            preview = RotateImage(image);
        }
    });
    return preview;
}

void TKodakCameraHandler::CleanupImageFromCameraBody() {
    EachWithCamera([](TBaseKodakProCameraHandler& h) { h.CleanupImageFromCameraBody(); });
}

SInt16 TKodakCameraHandler::ProcessFunction6() {
    if (getMyStartSittingPrefs()->copyImages.onlyNewPictures != 0)
        return 0;
    tInputPrefs* prefs = getMyInputPrefs();
    const SInt16 mark = prefs->autoMark;
    // Marking is switched off only while the existing files are listed; the user's setting must be
    // put back afterwards because prefs is the shared record.
    prefs->autoMark = 0;
    PutFilesInList(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, false);
    prefs->autoMark = mark;
    return 0;
}

void TKodakCameraHandler::ApplyColorSettings(FSSpec* file) {
    if (file == nullptr || !isKodakProImageFile(*file))
        return;
    // Each family tries to open the file, and only those that succeed, answering 0, apply the
    // preferences.
    for (const auto& h : fFamilies)
        if (h && h->OpenFileAndDoAllocation(file) == 0)
            h->ApplyColorSettingsFromPref();
}

SInt16 TKodakCameraHandler::GrabImage() {
    SInt16 answer = -2;
    EachWithCamera([&](TBaseKodakProCameraHandler& h) { answer = SInt16(h.GrabMode()); });
    return answer;
}

bool TKodakCameraHandler::DoHandleMyKeys(TToolboxEvent* event) {
    if (event == nullptr || event->GetCharacter() != ' ' || !IsStartSitting())
        return false;
    // The space bar counts as handled even when GrabImage fails, since its answer is not looked
    // at.
    GrabImage();
    return true;
}

SInt16 TKodakCameraHandler::GetIconAndStatusText(CStr255_AC& text) {
    if (getMyInputPrefs()->inputType != kKodakInputType)
        return TNELVFileHandler::GetIconAndStatusText(text);
    text = CStr255_AC("Kodak Camera Ready\xC9");
    return kKodakReadyIcon;
}

GWorldPtr DecodeKodakRawFile(const FSSpec& file, UInt16 resolution) {
    // One decoder reads the raw files of every family here: the 4-series SLR family's handler decodes them all.
    static TKodakPro4SLRCameraHandler decoder;
    // GetImage takes a pointer it may write through, so it gets a copy and the caller's const file
    // stays untouched. The static decoder is built at the first call and reused, so calls share
    // its state.
    FSSpec spec = file;
    bool unused = false;
    return decoder.GetImage(&spec, resolution, unused);
}
