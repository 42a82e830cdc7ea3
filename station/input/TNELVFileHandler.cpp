/*
 * Implements the basic state of an input handler: which picture and folder are current, the turn
 * and scale to apply, and values held for other code. One module-wide pointer names the installed
 * handler, and installing does not transfer ownership. Selecting a picture by index also copies
 * its file spec, and the path and folder queries then work from that copy rather than from the
 * list. The handler owns the image objects in its list and the start-sitting handler, so
 * replacing, switching off or destroying must free them exactly once.
 */
#include "station/input/TNELVFileHandler.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TFile.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TStartSittingHandler.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/picturefiles/ValidInputFiles.h"

#include <cstring>
#include <string>

namespace {

TNELVFileHandler* gCurrentInputHandler = nullptr;

// Percent-escapes what a URL path may not hold; the path's bytes are UTF-8.
std::string EscapePath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr;
        // strchr also matches the terminating zero of its string, so a zero byte would count as
        // plain without the second test.
        if (plain && c != 0) {
            escaped += char(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

} // namespace

TNELVFileHandler* getCurrentInputHandler() {
    return gCurrentInputHandler;
}

// Frees nothing: the replaced handler goes back to the caller, who still has to dispose of it.
TNELVFileHandler* setCurrentInputHandler(TNELVFileHandler* handler) {
    TNELVFileHandler* previous = gCurrentInputHandler;
    gCurrentInputHandler = handler;
    return previous;
}

TNELVFileHandler::TNELVFileHandler()
    : fFileList(std::make_unique<TImageFileList>()), fSaveList(std::make_unique<CLongintList_AC>()),
      fRemoveList(std::make_unique<CLongintList_AC>()) {}

TNELVFileHandler::~TNELVFileHandler() {
    // The image objects are the handler's, not the list's.
    for (void* entry : *fFileList)
        delete static_cast<TImageFileObject*>(entry);
    fFileList->DeleteAll();
    if (fStartSittingHandler != nullptr)
        deleteStartSittingHandler(fStartSittingHandler);
    // Without this, getCurrentInputHandler would go on returning a destroyed object. A handler
    // that is not the installed one leaves the pointer alone.
    if (gCurrentInputHandler == this)
        gCurrentInputHandler = nullptr;
}

// Virtual operations

void TNELVFileHandler::GetCurrentFolderFSSpec(FSSpec& spec) {
    // The sitting folder counts only while a sitting is on and the settings save prints into it;
    // otherwise the folder is that of the current file.
    spec = fStartSitting && InputHandlerSettings().savePrintedIntoSitting ? fStartSittingSpec : fCurrentSpec;
}

bool TNELVFileHandler::Check4NewFiles() {
    PutFilesInList4Check(fHotFolderSpec.vRefNum, fHotFolderSpec.parID, true);
    return true;
}

SInt16 TNELVFileHandler::GetNumberOfFiles() const {
    return fFileList ? SInt16(fFileList->GetSize()) : 0;
}

// Switching off frees the start-sitting handler and clears the pointer, so the destructor cannot
// free it again. Switching on installs none; that is left to SetStartSittingHandler.
void TNELVFileHandler::SetStartSitting(bool on) {
    fStartSitting = on;
    if (!on && fStartSittingHandler != nullptr) {
        deleteStartSittingHandler(fStartSittingHandler);
        fStartSittingHandler = nullptr;
    }
}

bool TNELVFileHandler::DoHandleMyMenus(long) {
    return false;
}

SInt16 TNELVFileHandler::GetIconAndStatusText(CStr255_AC& text) {
    // 0xC9 is the ellipsis in Mac OS Roman.
    text = CStr255_AC("Customized Start Sitting\xC9");
    return kHandlerStatusIcon;
}

void TNELVFileHandler::LoadColorSettings() {
    myCocoaImageColorAdjustInfo record{};
    // A file without a loadable colour record falls back to the preferences, so the sliders never
    // keep the previous picture's values.
    if (!loadColorAdjustFromFile(fCurrentSpec, &record))
        SetDefaultForMyCocoaImageColorAdjustFromPrefs(&record);
    // The order must match that of record.values, since the two are paired by position alone.
    double* const sliders[10] = {&mySaturation, &myBrightness, &myContrast, &myRedness,  &myGreenness,
                                 &myBlueness,   &mySharpness,  &myGamma,    &myExposure, &myHue};
    for (int i = 0; i < 10; ++i)
        *sliders[i] = double(record.values[i]);
}

// Current file and folder

TImageFileObject* TNELVFileHandler::ImageAt(SInt16 index) const {
    return fFileList->ImageAt(index);
}

void TNELVFileHandler::SetCurrentFile(SInt16 index) {
    // The index is stored even when no picture is there; the spec then still names the previous
    // file.
    fCurrentIndex = index;
    if (TImageFileObject* image = ImageAt(index); image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(fCurrentSpec);
}

// The result is a status, 0 or -1 for a null pointer, unlike the overload without arguments, which
// returns the list index.
SInt16 TNELVFileHandler::GetCurrentFile(FSSpec* spec) const {
    if (spec == nullptr)
        return -1;
    *spec = fCurrentSpec;
    return 0;
}

CStr255_AC TNELVFileHandler::GetFileName() const {
    TImageFileObject* image = ImageAt(fCurrentIndex);
    if (image == nullptr)
        return CStr255_AC();
    CStr255_AC name = image->GetFileName();
    // An empty name from the image object is replaced by the name in the file's spec.
    if (name.IsEmpty() && image->GetFile() != nullptr) {
        FSSpec spec;
        image->GetFile()->GetFileSpec(spec);
        name = CStr255_AC(ConstStr255Param(spec.name));
    }
    return name;
}

void TNELVFileHandler::GetPathName(CStr255_AC& path) const {
    // For a file that no longer exists the caller's string is left unchanged, not emptied.
    if (!IsExistingFile(fCurrentSpec))
        return;
    if (auto onDisk = files::SpecPath(fCurrentSpec))
        path = CStr255_AC(std::string_view(onDisk->string()));
}

namespace {
bool FolderAndVolumeNames(SInt16 vRefNum, SInt32 dirID, CStr255_AC& name, Str63 volume) {
    Str255 folderName;
    CInfoPBRec pb{};
    if (readFolderItself(vRefNum, dirID, folderName, &pb) != noErr)
        return false;
    name = CStr255_AC(ConstStr255Param(folderName));
    Str255 volumeName;
    CInfoPBRec root{};
    // A volume's root directory bears the volume's name. If this lookup fails, the folder name is
    // still delivered and volume stays as the caller had it.
    if (readFolderItself(vRefNum, fsRtDirID, volumeName, &root) == noErr) {
        // Str63 holds a length byte and 63 characters, so a longer name is cut to fit.
        const UInt8 length = std::min<UInt8>(volumeName[0], 63);
        volume[0] = length;
        std::memcpy(volume + 1, volumeName + 1, length);
    }
    return true;
}
} // namespace

void TNELVFileHandler::GetFolderInfo(CStr255_AC& name, Str63 volume) {
    FSSpec spec;
    GetCurrentFolderFSSpec(spec);
    FolderAndVolumeNames(spec.vRefNum, spec.parID, name, volume);
}

// Reads the current spec, which SetStartSittingFSSpec sets along with the sitting spec; a later
// SetCurrentFile therefore changes the answer.
void TNELVFileHandler::GetStartSittingFolderInfo(CStr255_AC& name, Str63 volume) const {
    FolderAndVolumeNames(fCurrentSpec.vRefNum, fCurrentSpec.parID, name, volume);
}

void TNELVFileHandler::SetStartSittingFSSpec(const FSSpec& spec) {
    fStartSittingSpec = spec;
    fCurrentSpec = spec;
}

// Takes ownership of any non-null handler, even when the result is false, because it is stored
// before ProcessFunction1 runs. Installing the same handler again does not free it but does run
// ProcessFunction1 again.
bool TNELVFileHandler::SetStartSittingHandler(TStartSittingHandler* handler) {
    if (handler == nullptr)
        return false;
    // A handler installed before is the handler's to free: replacing it must not lose it.
    if (fStartSittingHandler != nullptr && fStartSittingHandler != handler)
        deleteStartSittingHandler(fStartSittingHandler);
    fStartSittingHandler = handler;
    return handler->ProcessFunction1() != 0;
}

// Idle polling

void TNELVFileHandler::StartIdle() {
    // A subclass whose GetIdleFreq returns kNeverIdle turns polling off here.
    SetInputPollingFlag(GetIdleFreq() != kNeverIdle);
    if (const auto& set = GetInputHandlerCalls().setIdleFrequency)
        set(GetIdleFreq());
}

// Only the frequency changes; the polling flag keeps the value StartIdle gave it.
void TNELVFileHandler::StopIdle() {
    if (const auto& set = GetInputHandlerCalls().setIdleFrequency)
        set(kNeverIdle);
}

// Rotation and scale

void TNELVFileHandler::SetRotation(SInt16 code) {
    switch (code) {
    case 1:
        fRotation = 270;
        break;
    case 2:
        fRotation = 90;
        break;
    case 3:
        fRotation = 0;
        break;
    default:
        break;
    }
}

// One turn is added or taken off, so -90 becomes 270 and 360 becomes 0.
void TNELVFileHandler::SetRotationFloat(float degrees) {
    // Normalised once: 720 stays 360.
    if (degrees >= 360)
        degrees -= 360;
    else if (degrees < 0)
        degrees += 360;
    fRotation = degrees;
}

// The caller must go on with the returned world: a successful quarter turn disposes the one passed
// in, while a half turn works in place. On failure the original comes back unturned and still
// valid.
GWorldPtr TNELVFileHandler::RotateImage(GWorldPtr offscreen) {
    if (offscreen == nullptr || fRotation == 0)
        return offscreen;
    if (fRotation == 180) {
        rotateImage180Degrees(offscreen);
        return offscreen;
    }
    // Other angles than the right ones leave the picture as it is.
    if (fRotation != 90 && fRotation != 270)
        return offscreen;
    Rect bounds;
    GetPortBounds(offscreen, &bounds);
    // Rect lists top, left, bottom, right, so width and height trade places: a picture 300 wide
    // and 200 high gives bottom 300 and right 200.
    const Rect turned{0, 0, SInt16(bounds.right - bounds.left), SInt16(bounds.bottom - bounds.top)};
    GWorldPtr rotated = myNewGWorld(&turned);
    if (rotated == nullptr) {
        DisplayNormalMessage("Not enough memory to rotate image!");
        return offscreen;
    }
    // 2 and 1 are the same codes that SetRotation maps to 90 and 270.
    if (!rotateImage90Degrees(fRotation == 90 ? 2 : 1, offscreen, rotated)) {
        DisposeGWorld(rotated);
        return offscreen;
    }
    DisposeGWorld(offscreen);
    return rotated;
}

void TNELVFileHandler::SetScalingFactor(SInt16 factor) {
    fScalingFactor = factor;
    if (TImageFileObject* image = ImageAt(fCurrentIndex))
        image->SetScalingFactor(factor);
}

// In preview mode 3 the current picture's own factor wins when above 0; a new image object starts
// at 0 and so falls back to the handler's factor.
SInt16 TNELVFileHandler::GetScalingFactor() const {
    const auto& mode = GetInputHandlerCalls().previewMode;
    if (mode && mode() == 3)
        if (TImageFileObject* image = ImageAt(fCurrentIndex); image != nullptr && image->GetScalingFactor() > 0)
            return image->GetScalingFactor();
    return fScalingFactor;
}

// Values carried for other parts

void TNELVFileHandler::SetCurrentCustomerBuffer(const char* buffer) {
    std::memset(fCustomerBuffer, 0, sizeof fCustomerBuffer);
    // Copies the full 4096 bytes whatever the text length, so the caller's buffer must be at least
    // that large; the same holds for GetCurrentCustomerBuffer.
    if (buffer != nullptr)
        std::memcpy(fCustomerBuffer, buffer, sizeof fCustomerBuffer);
}

void TNELVFileHandler::GetCurrentCustomerBuffer(char* buffer) const {
    if (buffer == nullptr)
        return;
    std::memcpy(buffer, fCustomerBuffer, sizeof fCustomerBuffer);
}

bool TNELVFileHandler::SetCurrentPathForFile(const FSSpec& spec) {
    // Cleared first, so a failure below leaves an empty path instead of the previous file's.
    std::memset(fCurrentPath, 0, sizeof fCurrentPath);
    FSRef ref;
    if (FSpMakeFSRef(&spec, &ref) != noErr)
        return false;
    UInt8 path[1024] = {};
    if (FSRefMakePath(&ref, path, sizeof path) != noErr)
        return false;
    // Cut at 1024 bytes, as the field holds them (readers of the path take it as it lies).
    const std::string escaped = EscapePath(reinterpret_cast<const char*>(path));
    const std::string& kept = escaped.empty() ? std::string(reinterpret_cast<const char*>(path)) : escaped;
    std::memcpy(fCurrentPath, kept.data(), std::min(kept.size(), sizeof fCurrentPath));
    return true;
}

void TNELVFileHandler::GetCurrentPath(char* path) const {
    if (path == nullptr)
        return;
    // The caller must provide room for all 1024 bytes.
    std::memcpy(path, fCurrentPath, sizeof fCurrentPath);
}

UInt32 TNELVFileHandler::GetFileSize() const {
    // Packs v into the high half and h into the low half: v 2 and h 3 give 0x00020003. The UInt16
    // casts stop a negative h from spreading its sign bits over v.
    return (UInt32(UInt16(fFileSize.v)) << 16) | UInt16(fFileSize.h);
}
