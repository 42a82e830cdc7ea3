/*
 * Drives one Canon camera through the EDSDK and brings its pictures into the sitting in two
 * stages. FindCamera starts the SDK, opens the first camera listed and registers the callbacks;
 * Check4NewFiles then pumps their events from the idle pass. A transfer request makes
 * downloadImage write a scratch file, which the idle pass hands through fScratchFile to SaveImage
 * and CopyImageToFolder to be named, copied, deleted and listed. A shutdown event only raises a
 * flag, from which the idle pass reopens the camera.
 */
#include "station/camera/TMyCanonCameraHandler.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/MenuHelpers.h"
#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TToolboxEvent.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TStartSittingHandler.h"
#include "widgets/EventPollHooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A tick is about a sixtieth of a second, so the idle pass normally comes round twice a second.
constexpr SInt32 kCanonIdleTicks = 30;
// Tries of deleting a scratch file after its copy, and the wait between them.
constexpr int kScratchDeleteTries = 10;
constexpr UInt32 kScratchDeleteWaitTicks = 15;

void showMessage(const std::string& text) {
    DisplayNormalMessage(text.c_str());
}

// Declared ahead for downloadImage and getNextDownloadStreamRef; the body is in the second unnamed
// namespace at the end.
EdsError nextScratchStream(const EdsDirectoryItemInfo& info, EdsStreamRef& stream, std::filesystem::path& made);

// Null when the current camera handler is of another kind or there is none, so callers must test
// it.
TMyCanonCameraHandler* currentCanonHandler() {
    return dynamic_cast<TMyCanonCameraHandler*>(getCurrentCameraHandler());
}

// The extension a scratch file was named with: what follows "temp_", the tick count and a "_" count when it has one
// (the camera's own four characters, a '/' in them included).
std::string scratchExtension(const std::string& name) {
    // For "temp_81234_2.JPG" the scan starts at 5, passes the digits to 10, finds '_' before a
    // digit and passes "_2", leaving ".JPG". A name without the prefix is scanned from its first
    // character.
    std::size_t at = name.rfind("temp_", 0) == 0 ? 5 : 0;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    // The '_' is skipped only when a digit follows it; otherwise it belongs to the extension.
    if (at + 1 < name.size() && name[at] == '_' && std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
        ++at;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
            ++at;
    }
    return name.substr(at);
}

// Builds a Pascal string: the first byte holds the length and the characters follow without a
// terminator. A name too long for the field is cut to fit, so the copy stays inside it.
FSSpec fileIn(const FSSpec& folder, const std::string& name) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof spec.name - 1);
    spec.name[0] = UInt8(n);
    std::memcpy(spec.name + 1, name.data(), n);
    return spec;
}

// "CanonScratchFolder" in the miscellaneous folder, made when missing: a folder reference (its own ID as parent).
bool scratchFolder(FSSpec& folder) {
    const FSSpec& misc = getCameraMiscellaneousFolder();
    CStr255_AC name(kCanonScratchFolderName);
    return createNewFolder(name, misc.vRefNum, misc.parID, &folder) == noErr;
}

} // namespace

TMyCanonCameraHandler::TMyCanonCameraHandler() : fExtension(".JPG") {}

TMyCanonCameraHandler::~TMyCanonCameraHandler() {
    // The session is closed by ExitToMain; the camera reference is given back with the interface.
    if (fCameraRef != nullptr)
        EdsRelease(fCameraRef);
    // Comes after the camera reference is released, since references must not outlive the SDK. The
    // flag is set only by a successful start, so a failed one is not ended.
    if (fSDKInitialized)
        EdsTerminateSDK();
}

// Opening the camera

SInt16 TMyCanonCameraHandler::FindCamera() {
    // The steps below are chained through this variable: most run only while it is still
    // EDS_ERR_OK. Check4NewFiles takes a result of 0 as an open camera; a failed SDK start or a
    // failed lock on a legacy camera gives -1.
    EdsError error = EDS_ERR_OK;
    bool uiLocked = false;
    fTransferBusy = false;
    fIsLegacyCamera = false;
    fIsIEEE1394Camera = false;

    if (!fSDKInitialized) {
        if (InitializeCanonSDK() != EDS_ERR_OK) {
            showMessage("Did NOT Successfully Initialize the Canon SDK");
            return -1;
        }
        // Remembered across calls, so reopening a lost camera does not start the SDK a second
        // time.
        fSDKInitialized = true;
    }
    // Kept in a member because FirstScratchFile searches this folder on idle passes.
    scratchFolder(fScratchFolder);

    // A camera found again after it was switched off replaces the reference to the one that went.
    if (fCameraRef != nullptr) {
        // Cleared along with the release, so a failure further down leaves null, which ExitToMain
        // and the destructor test for.
        EdsRelease(fCameraRef);
        fCameraRef = nullptr;
    }
    EdsCameraListRef list = nullptr;
    error = EdsGetCameraList(&list);
    if (error == EDS_ERR_OK) {
        EdsUInt32 count = 0;
        error = EdsGetChildCount(list, &count);
        // An empty list is no error to the SDK; making it one keeps the next step from asking for
        // child 0.
        if (error == EDS_ERR_OK && count == 0)
            error = kCanonNoCameraFound;
    }
    // With several cameras connected, the first in the list is used.
    if (error == EDS_ERR_OK)
        error = EdsGetChildAtIndex(list, 0, &fCameraRef);
    if (error == EDS_ERR_OK) {
        EdsDeviceInfo info{};
        error = fCameraRef == nullptr ? EdsError(kCanonNoCameraFound) : EdsGetDeviceInfo(fCameraRef, &info);
        // Subtype 0 selects the legacy path, on which each property call is wrapped in a screen
        // lock.
        if (error == EDS_ERR_OK && info.deviceSubType == 0)
            fIsLegacyCamera = true;
    }
    // The list is released on failure as well; fCameraRef is a reference of its own and stays
    // valid.
    if (list != nullptr)
        EdsRelease(list);

    if (error == EDS_ERR_OK) {
        // Passes this object as context, because handleObjectEvent needs its camera type to choose
        // how to download. The other two callbacks get none.
        error = EdsSetObjectEventHandler(fCameraRef, kEdsObjectEvent_All, handleObjectEvent, this);
        if (error != EDS_ERR_OK)
            showMessage("TMyCanonCameraHandler::FindCamera => EdsSetObjectEventHandler failed\n");
    }
    if (error == EDS_ERR_OK) {
        error = EdsSetPropertyEventHandler(fCameraRef, kEdsPropertyEvent_All, handlePropertyStateEvent, nullptr);
        if (error != EDS_ERR_OK)
            showMessage("TMyCanonCameraHandler::FindCamera => EdsSetPropertyEventHandler failed\n");
    }
    if (error == EDS_ERR_OK) {
        error = EdsSetCameraStateEventHandler(fCameraRef, kEdsStateEvent_All, handleCameraStatusEvent, nullptr);
        if (error != EDS_ERR_OK)
            showMessage("TMyCanonCameraHandler::FindCamera => EdsSetCameraStateEventHandler failed\n");
    }
    if (error == EDS_ERR_OK) {
        // The property and capacity calls further down need an open session.
        error = EdsOpenSession(fCameraRef);
        if (error != EDS_ERR_OK) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "TMyCanonCameraHandler::FindCamera => EdsOpenSession failed with code = [0x%04x]",
                          unsigned(error));
            showMessage(text);
        }
    }
    if (fIsLegacyCamera) {
        // A legacy camera that cannot be locked would refuse the property calls, so it is given
        // up: the session is closed, the reference cleared and -1 returned.
        if (LockUI() != EDS_ERR_OK) {
            if (fCameraRef != nullptr) {
                EdsCloseSession(fCameraRef);
                EdsRelease(fCameraRef);
                fCameraRef = nullptr;
            }
            showMessage("PLEASE MAKE SURE YOU TURN OFF the LCD Display On Back of Camera Body!!!");
            return -1;
        }
        uiLocked = true;
    }
    if (error == EDS_ERR_OK) {
        // Sending pictures to the computer is what makes the camera raise the transfer request
        // that handleObjectEvent answers with a download.
        EdsUInt32 saveTo = kEdsSaveTo_Host;
        error = EdsSetPropertyData(fCameraRef, kEdsPropID_SaveTo, 0, sizeof saveTo, &saveTo);
        if (error != EDS_ERR_OK)
            showMessage("Unable to Set Attributte to kEdsSaveTo_Host???");
    }
    if (!fIsLegacyCamera && fCameraRef != nullptr) {
        error = LockUI();
        if (error == EDS_ERR_OK) {
            uiLocked = true;
            // A camera that saves to the host must be told how much room there is before it will
            // shoot. This reports 0x7FFFFFFF free clusters of 4096 bytes, so it does not stop for
            // lack of space.
            error = EdsSetCapacity(fCameraRef, EdsCapacity{0x7FFFFFFF, 4096, true});
            UnlockUI();
            if (error != EDS_ERR_OK)
                showMessage("UNABLE to Set the Camera's Buffer Size!\nPlease Check Camera Body!!");
        }
    }
    // Given back before the defaults are applied, because on a legacy camera each property call
    // there takes and releases its own lock.
    if (uiLocked)
        UnlockUI();
    if (fCameraRef != nullptr) {
        ApplySavedDefaults();
        char product[32] = {};
        GetProperty(kEdsPropID_ProductName, sizeof product, product);
        // Only the first six characters are compared, so a longer product name with either prefix
        // matches. The flag makes handleObjectEvent fetch each file in a single call instead of in
        // pieces.
        fIsIEEE1394Camera = std::memcmp(product, kCanonOneShotProductPrefix, 6) == 0 ||
                            std::memcmp(product, kCanonOneShotGPhotoPrefix, 6) == 0;
    }
    if (uiLocked) {
        UnlockUI();
        // The order of commands sent to the older cameras, surplus unlocks included.
        if (fIsLegacyCamera) {
            UnlockUI();
            UnlockUI();
        }
    }
    return SInt16(error);
}

void TMyCanonCameraHandler::ApplySavedDefaults() {
    const CanonCameraDefaults saved = ReadCanonCameraDefaults(*getMyCanonCameraSettings());
    // A zero file type means that no usable defaults were stored, and none of the six settings is
    // sent.
    if (saved.fileType == 0)
        return;
    SetAperture(saved.aperture);
    SetShutterSpeed(saved.shutterSpeed);
    SetISO(saved.ISO);
    EdsPropertyDesc desc{};
    if (GetPropertyItems(kEdsPropID_ImageQuality, &desc) == EDS_ERR_OK && desc.numElements > 0) {
        // Compares two yes-or-no answers: on a newer camera (false) a record with the legacy
        // marker (true) does not match, so the quality is withheld and the message shown. The
        // other five settings are sent either way.
        if (fIsLegacyCamera == (saved.legacyMarker == kCanonLegacyMarker))
            SetImageQuality(saved.fileType);
        else
            showMessage("Your Saved Canon Defaults May Not Be Used For this Camera!\n\nPlease Go To Camera Controls "
                        "and Re-Save...");
    }
    SetExposureCompensation(saved.EVValue);
    SetWhiteBalance(saved.whiteBalance);
}

EdsError TMyCanonCameraHandler::LockUI() {
    return EdsSendStatusCommand(fCameraRef, kEdsCameraStatusCommand_UILock, 0);
}

bool TMyCanonCameraHandler::LockUIForProperty(const char* operation) {
    // The older cameras take property calls only with their screen locked; without the lock the call goes on.
    if (!fIsLegacyCamera)
        return false;
    // True means that a lock was really taken, and the caller must then call UnlockUI; for false
    // it must not.
    if (LockUI() == EDS_ERR_OK)
        return true;
    showMessage(std::string(operation) + " => 02-27-08 kEdsCameraStatusCommand_UILock failed???");
    return false;
}

void TMyCanonCameraHandler::UnlockUI() {
    EdsSendStatusCommand(fCameraRef, kEdsCameraStatusCommand_UIUnLock, 0);
}

// Properties

EdsError TMyCanonCameraHandler::GetPropertyItems(EdsPropertyID property, EdsPropertyDesc* desc) {
    const bool locked = LockUIForProperty("TMyCanonCameraHandler::GetPropertyItems");
    EdsError error = EdsGetPropertyDesc(fCameraRef, property, desc);
    // Released whatever the call answered, so an error does not leave the camera's screen locked.
    if (locked)
        UnlockUI();
    return error;
}

EdsError TMyCanonCameraHandler::GetProperty(EdsPropertyID property, long size, void* out) {
    const bool locked = LockUIForProperty("TMyCanonCameraHandler::GetProperty");
    // The read takes the smaller of the two sizes: a 4-byte value with a 32-byte buffer reads 4, a
    // 64-byte value reads 32. A negative size counts as 0.
    EdsDataType type = kEdsDataType_Unknown;
    EdsUInt32 valueSize = 0;
    EdsError error = EdsGetPropertySize(fCameraRef, property, 0, &type, &valueSize);
    // The camera says how big its value is; the caller's buffer bounds what is read.
    if (error == EDS_ERR_OK)
        error = EdsGetPropertyData(fCameraRef, property, 0,
                                   std::min<EdsUInt32>(valueSize, EdsUInt32(std::max<long>(size, 0))), out);
    if (locked)
        UnlockUI();
    return error;
}

EdsError TMyCanonCameraHandler::GetPropertyValueName(EdsPropertyID property, EdsUInt32 value, CStr255_AC& name) {
    // On failure the caller's name is left alone, and BuildPopup then words the value itself. The
    // SDK's text is UTF-8 and is converted to Mac Roman for the menus.
    char text[256] = {};
    EdsError error = EdsGetPropertyValueName(fCameraRef, property, value, sizeof text, text);
    if (error == EDS_ERR_OK)
        name = CStr255_AC(UTF8ToMacRoman(text));
    return error;
}

EdsError TMyCanonCameraHandler::SetProperty(EdsPropertyID property, long parameter, const void* data) {
    const bool locked = LockUIForProperty("TMyCanonCameraHandler::SetProperty");
    // The camera's own size for the property is checked first: anything but four bytes gives
    // EDS_ERR_INVALID_PARAMETER and sends nothing. The data must therefore point to a full 32-bit
    // number.
    EdsDataType type = kEdsDataType_Unknown;
    EdsUInt32 size = 0;
    EdsError error = EdsGetPropertySize(fCameraRef, property, 0, &type, &size);
    // Every value this handler sets is one 32-bit number.
    if (error == EDS_ERR_OK)
        error = size == sizeof(EdsUInt32) ? EdsSetPropertyData(fCameraRef, property, EdsInt32(parameter), size, data)
                                          : EdsError(EDS_ERR_INVALID_PARAMETER);
    if (locked)
        UnlockUI();
    return error;
}

// Taking pictures

SInt16 TMyCanonCameraHandler::GrabImage() {
    // Locks on both kinds of camera, and without the lock no picture is taken. The command only
    // releases the shutter; the picture arrives later as a transfer request during an idle pass,
    // so the result of 0 says nothing about it.
    if (LockUI() == EDS_ERR_OK) {
        EdsSendCommand(fCameraRef, kEdsCameraCommand_TakePicture, 0);
        UnlockUI();
    }
    return 0;
}

bool TMyCanonCameraHandler::DoHandleMyKeys(TToolboxEvent* event) {
    // Only the space of a sitting is the camera's; every other key (the menu keys among them) goes on to the
    // framework.
    if (event == nullptr || event->GetCharacter() != ' ' || !IsStartSitting())
        return false;
    // Returning true marks the key as handled, so the framework does not act on the space as well.
    GrabImage();
    return true;
}

// The idle pass

bool TMyCanonCameraHandler::Check4NewFiles() {
    // The camera's events arrive here, on the main thread; a new picture is downloaded before the move below.
    if (fSDKInitialized)
        EdsGetEvent();
    FSSpec file{};
    if (!fTransferBusy && FirstScratchFile(file)) {
        // SaveImage polls for events, which could start another idle pass while this one is still
        // working. The flag keeps that pass from taking the same scratch file.
        fTransferBusy = true;
        SetApplicationIdleFrequency(kCameraNeverIdle);
        // One picture is moved per pass. A file that could not be copied is still in the folder
        // and is found again next time.
        fScratchFile = file;
        SaveImage();
        SetApplicationIdleFrequency(kCanonIdleTicks);
        fTransferBusy = false;
    }
    // The first idle pass after the camera went away tries to open it again at once, later ones after growing waits.
    if (fCameraDisconnected && SInt32(TickCount() - fReopenTick) >= 0) {
        SetApplicationIdleFrequency(kCameraNeverIdle);
        // The flag is cleared only when the camera is open; until then the retries go on.
        if (FindCamera() == 0) {
            Announce(kShowStatusText, fFileList.get());
            fCameraDisconnected = false;
        } else {
            // The wait starts at 0, so the first failure gives 0 * 2 = 0, which the clamp raises
            // to the first wait. Each later failure doubles it until the longest wait is reached.
            fReopenWait = std::clamp(fReopenWait * 2, kCanonReopenFirstWaitTicks, kCanonReopenLongestWaitTicks);
            // The sum may wrap past the end of the 32-bit tick counter, which is why the test
            // above looks at the signed difference. With a due tick of 10 and a count of
            // 0xFFFFFFFF the difference is -11, so it is not yet time.
            fReopenTick = TickCount() + fReopenWait;
        }
        SetApplicationIdleFrequency(kCanonIdleTicks);
    }
    return false;
}

bool TMyCanonCameraHandler::FirstScratchFile(FSSpec& file) const {
    // Both fields are zero until FindCamera has set the folder, so there is nothing to search.
    if (fScratchFolder.vRefNum == 0 && fScratchFolder.parID == 0)
        return false;
    // Catalog entries count from 1, and asking past the last one gives an error, which ends the
    // loop with false.
    for (SInt16 index = 1;; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(fScratchFolder.vRefNum, fScratchFolder.parID, index, name, &pb) != noErr)
            return false;
        // Folders and invisible files, such as those the system leaves behind, are not pictures.
        if ((pb.hFileInfo.ioFlAttrib & ioDirMask) != 0 || (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0)
            continue;
        file = fileIn(fScratchFolder, std::string(reinterpret_cast<const char*>(name + 1), name[0]));
        return true;
    }
}

bool TMyCanonCameraHandler::SaveImage() {
    Announce(kAcquiringImage, fFileList.get());
    myApplicationPollEvent();
    FSSpec folder{};
    // During a sitting the pictures go to its folder, otherwise to the current one.
    if (IsStartSitting())
        folder = fStartSittingSpec;
    else
        GetCurrentFolderFSSpec(folder);
    fCurrentSpec.vRefNum = folder.vRefNum;
    fCurrentSpec.parID = folder.parID;
    // Each picture keeps the extension of its own scratch file: a RAW and a JPEG of one shot each keep theirs.
    const std::string scratchName(reinterpret_cast<const char*>(fScratchFile.name + 1), fScratchFile.name[0]);
    // Replaces the extension that the latest download set through SetExtension, since another
    // picture may have arrived before this one is moved. It is set before the file name is built.
    fExtension = CStr255_AC(scratchExtension(scratchName).substr(0, 31));
    // With 12 files listed the number is 13. When numbering from one, it is 1 each time, and the
    // search for a unique name below has to find a free one.
    const long number = getMyStartSittingPrefs()->numberFromOne != 0 ? 1 : long(GetNumberOfFiles()) + 1;
    CStr255_AC name;
    // The qualified call runs the base class's version directly, past any override.
    TCameraHandler::GetFileName(number, name);
    FSSpec target = fileIn(fCurrentSpec, name.ToString());
    // fCurrentSpec keeps the name as first built; the uniqueness search after this works on target
    // alone.
    std::memcpy(fCurrentSpec.name, target.name, sizeof target.name);
    Boolean isFree = true;
    getUniqueNameFromExisting(target, isFree);
    // Without a free name nothing is copied, and the scratch file stays for a later pass.
    if (!isFree)
        return false;
    return CopyImageToFolder(&target, true);
}

bool TMyCanonCameraHandler::CopyImageToFolder(FSSpec* target, bool) {
    if (target == nullptr)
        return false;
    // The scratch file is the only copy of the picture until the copy is whole: a copy that fails keeps it (the next
    // idle pass tries again) and says so.
    if (OSErr err = doCopyTheFile(fScratchFile, *target, false); err != noErr) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "TMyCanonCameraHandler::CopyImageToFolder =>\rUnable to copy the picture into the sitting "
                      "folder!\n[ErrorCode = %i]",
                      int(err));
        showMessage(text);
        // Replaces the acquiring status that SaveImage announced, which would otherwise stay up
        // after the failure.
        Announce(kShowStatusText, fFileList.get());
        return false;
    }
    // Reached only after a complete copy. This is the first of ten tries; the loop makes the other
    // nine and waits 15 ticks before the first eight of them, about two seconds in all.
    OSErr err = FSpDelete(&fScratchFile);
    for (int tries = 1; err != noErr && tries < kScratchDeleteTries; ++tries) {
        if (tries < 9)
            waitfor(kScratchDeleteWaitTicks);
        err = FSpDelete(&fScratchFile);
        // True only on the tenth failure, so the user sees one message and not one for each try.
        if (err != noErr && tries == kScratchDeleteTries - 1) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "TMyCanonCameraHandler::CopyImageToFolder =>\rUnable to delete tempfile after [%i] "
                          "tries??\n[ErrorCode = %i = 0x%02x]",
                          kScratchDeleteTries, int(err), unsigned(UInt16(err)));
            showMessage(text);
        }
    }
    // The picture is already in the folder, so the result is true even if the list did not take
    // it; then there is no beep, announcement or count.
    if (!AddFileToList(target->name))
        return true;
    SysBeep(1);
    SysBeep(1);
    // Takes the last entry of the list as the picture just added, so it must follow AddFileToList
    // directly.
    Announce(kNewImageSaved, fFileList->Last());
    CountCapture();
    return true;
}

// The sitting

SInt16 TMyCanonCameraHandler::ProcessFunction6() {
    // Files already in the sitting folder are not listed in school mode or when only new pictures
    // are wanted.
    if (IsSchoolPhotographyMode() || getMyStartSittingPrefs()->copyImages.onlyNewPictures != 0)
        return 0;
    tInputPrefs* prefs = getMyInputPrefs();
    const SInt16 mark = prefs->autoMark;
    // The preference is 0 while the existing files are put in the list and is restored afterwards
    // as 0 or 1: a stored 5 comes back as 1.
    prefs->autoMark = 0;
    PutFilesInList(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, false);
    prefs->autoMark = mark != 0 ? 1 : 0;
    return 0;
}

void TMyCanonCameraHandler::ExitToMain() {
    if (fCameraRef == nullptr)
        return;
    // The session is closed while the reference is still valid. Clearing it afterwards makes a
    // second call do nothing and keeps the destructor from releasing it again. The SDK itself
    // stays started.
    EdsCloseSession(fCameraRef);
    EdsRelease(fCameraRef);
    fCameraRef = nullptr;
}

SInt16 TMyCanonCameraHandler::GetIconAndStatusText(CStr255_AC& text) {
    // 0xC9 is the ellipsis in Mac Roman.
    text = CStr255_AC(" Camera Ready\xC9");
    return kCanonReadyIcon;
}

void TMyCanonCameraHandler::SetExtension(const char* extension) {
    // A null pointer gives an empty extension, and longer text is cut to 31 characters.
    fExtension = CStr255_AC(std::string(extension != nullptr ? extension : "").substr(0, 31));
}

void TMyCanonCameraHandler::SetCameraDisconnected(bool disconnected) {
    fCameraDisconnected = disconnected;
    // Making the retry due now lets the next check in Check4NewFiles try at once, and the wait of
    // 0 restarts the growing delays from the shortest.
    fReopenTick = TickCount();
    fReopenWait = 0;
    Announce(kCameraDisconnected, fFileList.get());
}

void TMyCanonCameraHandler::Announce(long change, void* object) {
    // Does nothing before there is a file list, so callers may pass the null object that
    // fFileList.get() then gives them.
    if (fFileList)
        fFileList->Changed(change, object);
}

// The camera interface

EdsError InitializeCanonSDK() {
    return EdsInitializeSDK();
}

EdsError handleObjectEvent(EdsObjectEvent event, EdsBaseRef item, void* context) {
    if (event == kEdsObjectEvent_DirItemRequestTransfer) {
        // The context is the handler that FindCamera registered, so this does not depend on which
        // handler is current.
        auto* handler = static_cast<TMyCanonCameraHandler*>(context);
        // Downloads in pieces unless the handler says the camera is one of the kCanonOneShot
        // products; a missing handler also means pieces.
        downloadImage(item, handler == nullptr || !handler->IsIEEE1394Camera());
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "handleObjectEvent = [%i] = [0x%04x]", int(event), unsigned(event));
        showMessage(text);
    }
    // The callback owns the item reference and must release it for other events too, but only
    // after the download has finished with it.
    if (item != nullptr)
        EdsRelease(item);
    return EDS_ERR_OK;
}

EdsError handlePropertyStateEvent(EdsPropertyEvent event, EdsPropertyID property, EdsUInt32, void*) {
    // Changes are only logged; the control window reads the values when it builds its pop-ups.
    std::fprintf(stderr, "handlePropertyStateEvent = [0x%04x], property [0x%04x]\n", unsigned(event),
                 unsigned(property));
    return EDS_ERR_OK;
}

EdsError handleCameraStatusEvent(EdsStateEvent event, EdsUInt32 parameter, void*) {
    if (event == kEdsStateEvent_Shutdown) {
        showMessage("Camera has been disconnected!");
        // Only a flag is set here, because this runs inside the event pump of Check4NewFiles. That
        // same pass goes on to test the flag and reopens the camera outside the callback.
        if (TMyCanonCameraHandler* handler = currentCanonHandler())
            handler->SetCameraDisconnected(true);
    } else {
        std::fprintf(stderr, "handleCameraStatusEvent = [0x%04x], parameter [%u]\n", unsigned(event),
                     unsigned(parameter));
    }
    return EDS_ERR_OK;
}

EdsError downloadImage(EdsDirectoryItemRef item, bool chunked) {
    // Status carries the first failure through to the end, where it decides between completing and
    // cancelling. The scratch path stays empty until a file has really been created.
    EdsDirectoryItemInfo info{};
    EdsStreamRef stream = nullptr;
    std::filesystem::path scratch;
    EdsError status = EdsGetDirectoryItemInfo(item, &info);
    if (status == EDS_ERR_OK)
        status = nextScratchStream(info, stream, scratch);
    if (status != EDS_ERR_OK) {
        showMessage("Failed EdsCreateFileStream = [" + std::to_string(status) + "]");
    } else if (chunked) {
        for (EdsUInt64 done = 0; status == EDS_ERR_OK && done < info.size;) {
            // The last piece is whatever remains: a file of two and a half chunks takes three
            // calls. A size of 0 makes no call and goes straight to completion.
            const EdsUInt64 n = std::min<EdsUInt64>(kCanonDownloadChunk, info.size - done);
            status = EdsDownload(item, n, stream);
            if (status == EDS_ERR_OK)
                done += n;
        }
    } else {
        status = EdsDownload(item, info.size, stream);
    }
    if (status != EDS_ERR_OK) {
        // Tells the camera that this picture will not be fetched, so it does not go on waiting for
        // the transfer.
        EdsDownloadCancel(item);
        showMessage("Failed EdsDownload = [" + std::to_string(status) + "]");
    } else if (EdsError complete = EdsDownloadComplete(item); complete != EDS_ERR_OK) {
        // Status stays EDS_ERR_OK here: all the data has arrived, so the scratch file is kept and
        // moved like any other.
        showMessage("Failed EdsDownloadComplete = [" + std::to_string(complete) + "]");
    }
    // Releasing the stream closes the scratch file, which has to happen before it is removed below
    // or copied by the idle pass.
    if (stream != nullptr)
        EdsRelease(stream);
    else
        showMessage("Failed stream is NIL???");
    // What a failed transfer wrote is no picture: the idle pass must not move it into the sitting.
    if (status != EDS_ERR_OK && !scratch.empty()) {
        // The error code form does not throw for file system errors, which matters because this
        // runs inside an SDK callback.
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
    }
    return status;
}

EdsError getNextDownloadStreamRef(const EdsDirectoryItemInfo& info, EdsStreamRef& stream) {
    // The path is dropped, so a caller of this form cannot remove the file by name after a failed
    // transfer.
    std::filesystem::path unused;
    return nextScratchStream(info, stream, unused);
}

namespace {

EdsError nextScratchStream(const EdsDirectoryItemInfo& info, EdsStreamRef& stream, std::filesystem::path& made) {
    // Cleared first, so that after an early return downloadImage can tell that there is nothing to
    // release.
    stream = nullptr;
    FSSpec folder{};
    if (!scratchFolder(folder) || !files::FolderPath(folder.vRefNum, folder.parID)) {
        showMessage("Unable to Convert MiscellaneousFolder path??");
        return EDS_ERR_FILE_OPEN_ERROR;
    }
    // The camera's own file name is outside text: its last four characters become the extension, and the file
    // layer keeps the scratch name one name in the scratch folder whatever they hold.
    const std::string cameraName(info.szFileName, strnlen(info.szFileName, sizeof info.szFileName));
    // "IMG_0042.CR2" gives ".CR2"; a name of fewer than four characters is used whole.
    const std::string extension = cameraName.size() >= 4 ? cameraName.substr(cameraName.size() - 4) : cameraName;
    if (TMyCanonCameraHandler* handler = currentCanonHandler())
        handler->SetExtension(extension.c_str());
    // Named by the tick count; two pictures of one tick (a RAW and a JPEG of one shot) never share a name, and an
    // existing file is never written over.
    const UInt32 ticks = TickCount();
    // The first try has no count and the next ones add "_2", "_3" and so on up to "_999":
    // "temp_81234.CR2" is followed by "temp_81234_2.CR2".
    for (int n = 1; n < 1000; ++n) {
        std::string name = "temp_" + std::to_string(ticks);
        if (n > 1)
            name += "_" + std::to_string(n);
        name += extension;
        const FSSpec spec = fileIn(folder, name);
        const std::optional<std::filesystem::path> path = files::SpecPath(spec);
        if (!path) {
            showMessage(" Faile with CFURLCreateCopyAppendingPathComponent");
            return EDS_ERR_FILE_OPEN_ERROR;
        }
        if (files::ItemExistsAtPath(*path))
            continue;
        // CreateNew refuses an existing file, which covers one that appears between the check
        // above and this call.
        EdsError error =
            EdsCreateFileStreamEx(path->c_str(), kEdsFileCreateDisposition_CreateNew, kEdsAccess_ReadWrite, &stream);
        // Set only for a file created here, so downloadImage cannot remove one that was there
        // before.
        if (error == EDS_ERR_OK)
            made = *path;
        // A failure with the file now present means that the name was just taken, and the next
        // count is tried. Any other failure would repeat itself, so it is returned.
        if (error == EDS_ERR_OK || !files::ItemExistsAtPath(*path))
            return error;
    }
    // Reached when all 999 names for this tick are taken.
    return EDS_ERR_FILE_OPEN_ERROR;
}

} // namespace
