/*
 * Runs a tethered Kodak camera and edits the stored settings of one open raw image, both through
 * the KPDC library. FindCamera starts the library, takes the first camera into fCamera and
 * prepares it; the methods that fire, count, delete or set properties then work on that reference.
 * The image methods work on fImage, the one current image, which GetLook can replace and Cleanup
 * closes. Their attribute writes reach the image file through KPDCSavePersistentAttributes, so a
 * change has to be saved before Cleanup. Image and camera references are released before the
 * library session ends.
 */
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"

#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/Kodak760Settings.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/ResourceRecords.h"
#include "station/camera/kodak/KodakCameraEvents.h"
#include "station/camera/kodak/KodakHelpers.h"
#include "station/camera/kodak/KodakLookProfiles.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using kodak::Release;
using kodak::Show;

namespace {

// A string attribute of an object, at most `capacity` - 1 characters.
KPDCError ReadString(KPDCRef object, KPDCUInt32 id, size_t capacity, std::string& text) {
    KPDCUInt32 type = 0, count = 0;
    // An early return leaves text as it was, so callers keep their earlier value on an error.
    if (KPDCError err = KPDCGetAttributeInfo(object, id, &type, &count))
        return err;
    // The reported count is capped at capacity and raised to at least 1, so buffer.back() below is
    // valid even for an empty attribute. With capacity 64, a count of 200 gives 64 bytes and a
    // count of 0 gives 1.
    std::vector<char> buffer(std::max<size_t>(1, std::min<size_t>(count, capacity)), '\0');
    if (KPDCError err = KPDCGetAttributeValue(object, id, type, KPDCUInt32(buffer.size()), buffer.data()))
        return err;
    // Ends the string inside the buffer even when the library filled every byte without a
    // terminator.
    buffer.back() = '\0';
    text = buffer.data();
    return KPDC_NoErr;
}

} // namespace

// Zeroing the whole struct first gives every byte a defined value, which matters because
// SetMetaData stores the struct as raw bytes. The 9 copied bytes are the eight letters and their
// terminator, which the strcmp in GetMetaData needs. Look 8 is also what GetLook falls back to.
void SetMetaData2Default(tMetaData* data) {
    if (data == nullptr)
        return;
    std::memset(data, 0, sizeof *data);
    std::memcpy(data->signature, "quendrel", 9);
    data->look = 8;
    data->value = 2;
}

// The match is exact and case-sensitive, and two spellings share kDCSPro14N. A null or unlisted
// string gives kDCS760C with known set to false, so the code alone does not tell a real DCS760C
// from a miss.
SInt16 KodakModelCodeOfString(const char* model, bool& known) {
    static const std::pair<const char*, SInt16> kModels[] = {
        {"DCS760C", kDCS760C},          {"DCS720X", kDCS720X},       {"DCS Pro 14N", kDCSPro14N},
        {"DCS Pro 14nx", kDCSPro14N},   {"DCS760M", kDCS760M},       {"ProBack", kProBack},
        {"DCS Pro SLR/n", kDCSProSLRn}, {"ProBack645", kProBack645}, {"DCS Pro SLR/c", kDCSProSLRc}};
    known = false;
    if (model != nullptr)
        for (const auto& [text, code] : kModels)
            if (std::strcmp(model, text) == 0) {
                known = true;
                return code;
            }
    return kDCS760C;
}

// Zero is success and shows nothing. Other codes appear in hex and as a signed number, so -1 reads
// "ffffffff [-1]".
void displayKodakSDKErrorCode(KPDCError code) {
    if (code == 0)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "Kodak Error Code: %08x [%i]", unsigned(code), int(code));
    Show(text);
}

// Stores the names and the family; the library is not loaded until Initialize.
TBaseKodakProCameraHandler::TBaseKodakProCameraHandler(eKodakCameraFamily family, const char* library,
                                                       const char* shortLibrary)
    : fFamily(family), fLibrary(library), fShortLibrary(shortLibrary) {}

// Cleanup comes first because the image and IO references belong to the library, whose session the
// second call ends.
TBaseKodakProCameraHandler::~TBaseKodakProCameraHandler() {
    Cleanup();
    DCS760UnloadAndFreeLibrary();
}

// Loading and starting are tracked by separate flags, so a second call does nothing once both
// succeeded, and a call after a failed KPDCInitialize retries that step without loading again. The
// bool argument has no effect.
KPDCError TBaseKodakProCameraHandler::Initialize(bool) {
    if (!fLoaded) {
        if (fLibrary.size() > 63)
            return KPDC_LibraryNameTooLongErr;
        KPDCUInt32 family = 0;
        const KPDCError err = KPDCLoadLibrary(fLibrary.c_str(), &family);
        if (err == KPDC_LibraryAbsentErr)
            Show("Could not find Library: " + fShortLibrary);
        else if (err != 0)
            Show("An error occured trying to load the Library: " + fShortLibrary);
        if (err != 0)
            return err;
        fLoaded = true;
    }
    if (!fInitialized) {
        if (KPDCError err = KPDCInitialize(KPDCUInt32(fFamily), &fSession))
            return err;
        fInitialized = true;
    }
    return KPDC_NoErr;
}

GWorldPtr TBaseKodakProCameraHandler::GetImageFromCameraBody(UInt16) {
    return nullptr;
}

// The camera

SInt16 TBaseKodakProCameraHandler::FindCamera() {
    // Drops any earlier camera and session, since DCS760FindFirstCamera refuses to run while
    // fCamera is set. It also clears fHasCamera, which decides the result at the end.
    DCS760UnloadAndFreeLibrary();
    if (KPDCError err = Initialize(true))
        return SInt16(err);
    if (DCS760FindFirstCamera()) {
        // DCS760SetProperty takes the address of the data, so these values need to be named 32-bit
        // variables. Each setup step below runs only while err is still 0, so the first failure is
        // the one displayed.
        const int32_t off = 0, on = 1, images = 20;
        // Fills fMemoryPath, which DCS760DeleteImages uses further down.
        KPDCError err = DCS760GetCameraMemoryFolderName();
        if (err == 0)
            err = DCS760InstallCameraEventFilter(true);
        if (err == 0)
            err = DCS760SetProperty("saveEnable", &off);
        // Tethered capture starts from an empty camera buffer.
        if (err == 0)
            err = DCS760DeleteImages();
        if (err == 0)
            err = DCS760SetProperty("memoryFullDelete", &on);
        if (err == 0)
            err = DCS760SetProperty("maxMemoryImages", &images);
        if (err == 0) {
            fHasCamera = true;
            // The event callback is already installed while the old images are deleted. Clearing
            // the flags here, after the setup, starts the tethered session with no folder change
            // pending.
            gFolderContentChanged = false;
            fCopyInProgress = false;
            resetKPDCCheckFolderContent();
        } else {
            // A camera that was not set up for tethered capture (its pictures would stay on its card, or the
            // station would take its old pictures as new ones) is no camera found.
            displayKodakSDKErrorCode(err);
            // Takes the callback off before the camera reference is released below.
            KPDCSetCameraEventNotification(fCamera, nullptr, nullptr);
        }
    }
    // Covers both ways to fail, no camera and a camera whose setup failed, so the library does not
    // stay loaded without a usable camera.
    if (!fHasCamera) {
        DCS760UnloadAndFreeLibrary();
        return -1;
    }
    return 0;
}

// Takes the first camera the iterator yields and ignores others. The reference stays in fCamera
// until DCS760UnloadAndFreeLibrary releases it. A call while a camera is held keeps that camera
// and returns false.
bool TBaseKodakProCameraHandler::DCS760FindFirstCamera() {
    if (fCamera != nullptr) {
        Show("FindFirst760Camera: Should NEVER be here!");
        return false;
    }
    KPDCRef iterator = nullptr;
    if (KPDCAllocCameraIterator(fSession, &iterator) != 0)
        return false;
    // Resetting to null after a failed step keeps the return value and the null checks in the
    // other methods dependable.
    if (KPDCIteratorNext(iterator, &fCamera) != 0)
        fCamera = nullptr;
    Release(iterator);
    return fCamera != nullptr;
}

// Both members are set together and only after a successful read. A folder name of "CAM" gives the
// path "CAM/MEMORY".
KPDCError TBaseKodakProCameraHandler::DCS760GetCameraMemoryFolderName() {
    if (fCamera == nullptr)
        return -1;
    std::string name;
    if (KPDCError err = ReadString(fCamera, KPDCCameraFolderNameID, 64, name))
        return err;
    fCameraName = name;
    fMemoryPath = name + "/MEMORY";
    return KPDC_NoErr;
}

KPDCError TBaseKodakProCameraHandler::DCS760InstallCameraEventFilter(bool install) {
    if (fCamera == nullptr)
        return -1;
    // A null handler removes the notification.
    return KPDCSetCameraEventNotification(fCamera, install ? CameraEventHandler : nullptr, nullptr);
}

// Looks the property up by name and lets the camera report its type and element count, which are
// then used for the write. The caller must therefore pass data that already has that layout: an
// int32_t for the numeric settings in FindCamera, four bytes for the clock.
KPDCError TBaseKodakProCameraHandler::DCS760SetProperty(const char* name, const void* value) {
    if (fCamera == nullptr)
        return KPDC_NoCameraErr;
    if (name == nullptr) {
        Show("Inside TBaseKodakProCameraHandler::DCS760SetProperty: propertyName is nil");
        return -1;
    }
    if (value == nullptr) {
        Show("Inside TBaseKodakProCameraHandler::DCS760SetProperty: propertyData is nil");
        return -1;
    }
    KPDCRef iterator = nullptr, property = nullptr;
    KPDCError err = KPDCAllocPropertyIterator(fCamera, &iterator);
    if (err == 0)
        err = KPDCIteratorFind(iterator, name, &property);
    KPDCUInt32 type = 0, count = 0;
    if (err == 0)
        err = KPDCGetAttributeInfo(property, KPDCPropertyValueID, &type, &count);
    if (err == 0)
        err = KPDCSetAttributeValue(property, KPDCPropertyValueID, type, count, value);
    // Reached on the failure paths too, so neither reference leaks when the lookup or the write
    // fails.
    Release(property);
    Release(iterator);
    return err;
}

// Counts the files by walking the camera's memory folder to its end. A walk that breaks off shows
// a message and still returns the number counted so far; without a camera or a readable folder
// name the result is 0.
long TBaseKodakProCameraHandler::CheckFor760MemoryBuffer() {
    if (fCamera == nullptr)
        return 0;
    std::string folder;
    KPDCUInt32 type = 0, size = 0;
    if (KPDCGetAttributeInfo(fCamera, KPDCCameraFolderNameID, &type, &size) != 0) {
        Show("Error in: testGetAttributeValueString");
        return 0;
    }
    if (size < 1 || size > 1023 || ReadString(fCamera, KPDCCameraFolderNameID, 128, folder) != 0)
        return 0;
    const std::string path = (folder + "/MEMORY").substr(0, 127);
    KPDCRef item = nullptr, iterator = nullptr;
    long count = 0;
    // The variable end doubles as the loop condition, so a failed path lookup skips both the
    // iterator and the loop and leaves count at 0.
    KPDCError end = KPDCAllocDirItemByPath(fCamera, path.c_str(), &item);
    if (end == 0)
        end = KPDCAllocDirectoryIterator(item, &iterator);
    while (end == 0) {
        KPDCRef file = nullptr;
        end = KPDCIteratorNext(iterator, &file);
        if (end == 0) {
            ++count;
            Release(file);
        }
    }
    char text[64];
    if (end == KPDC_IterItemNotFoundErr)
        std::snprintf(text, sizeof text, "KPDC_IterItemNotFoundErr=>count = %li", count);
    else if (end == KPDC_IterErrsEOL)
        std::snprintf(text, sizeof text, "KPDC_IterErrsEOL=>count = %li", count);
    else
        std::snprintf(text, sizeof text, "UnknownError Code: %i", int(end));
    // KPDC_IterEndErr is the normal end of the listing, so the text prepared above is dropped in
    // that case.
    if (end != KPDC_IterEndErr)
        Show(text);
    Release(iterator);
    Release(item);
    return count;
}

KPDCError TBaseKodakProCameraHandler::DCS760DisableCapture(short value) {
    // Widened to 32 bits because DCS760SetProperty reads the value through its address.
    const int32_t v = value;
    return DCS760SetProperty("disableCapture", &v);
}

// Empties the memory folder by opening a fresh listing on each pass and deleting its first file,
// so no iterator is used across a deletion. With three files, passes one to three delete and the
// fourth gets KPDC_IterEndErr, which counts as success. Any other code beeps and is returned.
KPDCError TBaseKodakProCameraHandler::DCS760DeleteImages() {
    if (fMemoryPath.empty())
        DCS760GetCameraMemoryFolderName();
    if (fMemoryPath.empty())
        return -1;
    // Capture is switched off for the whole loop and on again after it, whatever code ended the
    // loop, so the camera is not left disabled by a failed deletion.
    DCS760DisableCapture(1);
    KPDCError end = 0;
    long deleted = 0;
    while (end == 0) {
        KPDCRef folder = nullptr, iterator = nullptr, file = nullptr;
        end = KPDCAllocDirItemByPath(fCamera, fMemoryPath.c_str(), &folder);
        if (end == 0)
            end = KPDCAllocDirectoryIterator(folder, &iterator);
        if (end == 0)
            end = KPDCIteratorNext(iterator, &file);
        if (end == 0)
            end = KPDCDeleteDirItem(file);
        if (end == 0)
            ++deleted;
        Release(file);
        Release(iterator);
        Release(folder);
    }
    DCS760DisableCapture(0);
    if (end == KPDC_IterEndErr)
        return 0;
    SysBeep(1);
    return end;
}

// Deletes one file, the first in the listing. The chain of conditions stops at the first failure,
// and errors are not reported. fMemoryPath must already be set, since it is not looked up here.
void TBaseKodakProCameraHandler::CleanupImageFromCameraBody() {
    KPDCRef folder = nullptr, iterator = nullptr, file = nullptr;
    if (KPDCAllocDirItemByPath(fCamera, fMemoryPath.c_str(), &folder) == 0 &&
        KPDCAllocDirectoryIterator(folder, &iterator) == 0 && KPDCIteratorNext(iterator, &file) == 0)
        KPDCDeleteDirItem(file);
    Release(file);
    Release(iterator);
    Release(folder);
}

// Without a camera this beeps and returns 0, the same value as a successful command. The call only
// sends the fire command and does not fetch the picture.
KPDCError TBaseKodakProCameraHandler::GrabMode() {
    if (fCamera == nullptr) {
        SysBeep(1);
        return 0;
    }
    const KPDCError err = KPDCSendCommand(fCamera, KPDCFireCommand);
    if (err != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Inside TBaseKodakProCameraHandler::GrabMode\rError Code: 0x%08x  [%i]",
                      unsigned(err), int(err));
        Show(text);
    }
    return err;
}

KPDCError TBaseKodakProCameraHandler::SetClockTime(const unsigned char time[4]) {
    // The four bytes must be in the order ConvertLongToStiffKodak writes them, highest first.
    return DCS760SetProperty("clockTime", time);
}

void TBaseKodakProCameraHandler::SetCameraTimeToThisMacTime() {
    UInt32 seconds = 0;
    // The Mac clock counts seconds from the start of 1904, hence the conversion before the camera
    // gets the value.
    GetDateTime(&seconds);
    unsigned char time[4];
    ConvertLongToStiffKodak(seconds, time);
    const KPDCError err = SetClockTime(time);
    if (err == 0) {
        Show("Camera's Date/Time Has Been Updated.");
    } else {
        char text[80];
        std::snprintf(text, sizeof text, "Unable to Set Camera's Date/Time!\rError Code: 0x%08x", unsigned(err));
        Show(text);
    }
}

// Writes the converted time high byte first, whatever the processor's byte order, and returns it
// as a number too. Earlier times would wrap around in the unsigned subtraction, so they are
// replaced by 2082848413, which gives 3600 and the bytes 0, 0, 14, 16.
UInt32 TBaseKodakProCameraHandler::ConvertLongToStiffKodak(UInt32 seconds, unsigned char out[4]) {
    // 2,082,844,813 and not the 2,082,844,800 seconds from 1904 to 1970: the times the cameras stored rely on it.
    if (seconds <= 2082844812u)
        seconds = 2082848413u;
    const UInt32 value = seconds - 2082844813u;
    out[0] = UInt8(value >> 24);
    out[1] = UInt8(value >> 16);
    out[2] = UInt8(value >> 8);
    out[3] = UInt8(value);
    return value;
}

// The camera reference goes before the session it came from. Resetting both flags makes the next
// Initialize load and start the library again, and the empty fMemoryPath makes DCS760DeleteImages
// ask for the folder again.
void TBaseKodakProCameraHandler::DCS760UnloadAndFreeLibrary() {
    Release(fCamera);
    if (fInitialized)
        KPDCTerminate(fSession);
    fSession = nullptr;
    fInitialized = fLoaded = false;
    fHasCamera = false;
    fMemoryPath.clear();
}

// Closes the current image from the top down: the image, then its IO object, then the file. A file
// reference of 0 means no open file, so repeated calls do not close one twice.
void TBaseKodakProCameraHandler::Cleanup() {
    fBuffer.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back.
    fBuffer.shrink_to_fit();
    Release(fImage);
    Release(fIO);
    if (fFileRef != 0) {
        FSClose(fFileRef);
        fFileRef = 0;
    }
}

// The current image's settings

KPDCError TBaseKodakProCameraHandler::SetImageAttribute(KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count,
                                                        const void* value) {
    // Without a current image the library is not called and the caller gets KPDC_BadRefErr.
    return fImage == nullptr ? KPDC_BadRefErr : KPDCSetAttributeValue(fImage, id, type, count, value);
}

// Uses the type the image reports but the caller's own count. The data behind value must match
// that type.
KPDCError TBaseKodakProCameraHandler::WriteWithReportedType(KPDCUInt32 id, KPDCUInt32 count, const void* value) {
    KPDCUInt32 type = 0, reported = 0;
    if (KPDCError err = KPDCGetAttributeInfo(fImage, id, &type, &reported))
        return err;
    return SetImageAttribute(id, type, count, value);
}

KPDCError TBaseKodakProCameraHandler::SetSharpness(long value) {
    // long can be wider than the 32-bit type the attribute is written with, so the value is
    // converted before its address is passed. The other setters that take long do the same.
    const int32_t v = int32_t(value);
    return SetImageAttribute(KPDCSharpnessID, KPDCInt32Type, 1, &v);
}
long TBaseKodakProCameraHandler::GetSharpness() {
    // The error is dropped, so the starting value 0 is what callers get when the read stores
    // nothing. The other single-value getters follow this pattern.
    int32_t v = 0;
    GetImageAttribute(fImage, KPDCSharpnessID, 1, &v);
    return v;
}
KPDCError TBaseKodakProCameraHandler::SetExposure(float value) {
    return SetImageAttribute(KPDCExposureID, KPDCFloatType, 1, &value);
}
float TBaseKodakProCameraHandler::GetExposure() {
    float v = 0;
    GetImageAttribute(fImage, KPDCExposureID, 1, &v);
    return v;
}
float TBaseKodakProCameraHandler::GetMinExposure() {
    float v = 0;
    GetImageAttribute(fImage, KPDCMinExposureID, 1, &v);
    return v;
}
float TBaseKodakProCameraHandler::GetMaxExposure() {
    float v = 0;
    GetImageAttribute(fImage, KPDCMaxExposureID, 1, &v);
    return v;
}
KPDCError TBaseKodakProCameraHandler::SetNewWhiteBalance(const unsigned short balance[3]) {
    return WriteWithReportedType(KPDCWhiteBalanceID, 3, balance);
}
KPDCError TBaseKodakProCameraHandler::GetCurrentWhiteBalance(unsigned short balance[3]) {
    return GetImageAttribute(fImage, KPDCWhiteBalanceID, 3, balance);
}

// Stores the illuminant and, depending on fBalanceMode, first copies one of the image's preset
// balances into its white balance. In mode 1 the illuminant picks the preset: 2 copies the
// fluorescent values, then 2 is written as the illuminant. Modes 3 and 4 use the as-shot and
// automatic balance whatever the illuminant; other modes leave the balance alone.
KPDCError TBaseKodakProCameraHandler::SetIlluminant(short illuminant) {
    KPDCUInt32 type = 0, count = 0;
    // Only the error matters here: if the daylight balance cannot be queried, neither the balance
    // nor the illuminant is written, in any mode.
    KPDCError err = KPDCGetAttributeInfo(fImage, KPDCDaylightBalanceID, &type, &count);
    KPDCUInt32 preset = 0;
    if (fBalanceMode == 1) {
        static const KPDCUInt32 kPresets[] = {KPDCDaylightBalanceID, KPDCTungstenBalanceID, KPDCFluorescentBalanceID,
                                              KPDCFlashBalanceID};
        // An illuminant outside 0 to 3 leaves preset at 0, so the balance is not touched but the
        // illuminant is still stored.
        if (illuminant >= 0 && illuminant <= 3)
            preset = kPresets[illuminant];
    } else if (fBalanceMode == 3) {
        preset = KPDCAsShotBalanceID;
    } else if (fBalanceMode == 4) {
        preset = KPDCAutoBalanceID;
    }
    if (err == 0 && preset != 0) {
        unsigned short balance[3] = {};
        err = GetImageAttribute(fImage, preset, 3, balance);
        if (err == 0)
            err = SetNewWhiteBalance(balance);
    }
    if (err == 0) {
        const SInt16 value = illuminant;
        err = WriteWithReportedType(KPDCIlluminantID, 1, &value);
    }
    return err;
}

short TBaseKodakProCameraHandler::GetIlluminant() {
    SInt16 v = 0;
    GetImageAttribute(fImage, KPDCIlluminantID, 1, &v);
    return v;
}

KPDCError TBaseKodakProCameraHandler::SetNoiseReductionMode(long mode) {
    const int32_t v = int32_t(mode);
    return SetImageAttribute(KPDCNoiseReductionModeID, KPDCInt32Type, 1, &v);
}
long TBaseKodakProCameraHandler::GetNoiseReductionMode() {
    int32_t v = 0;
    GetImageAttribute(fImage, KPDCNoiseReductionModeID, 1, &v);
    return v;
}
KPDCError TBaseKodakProCameraHandler::SetNoiseReductionValue(long value) {
    const int32_t v = int32_t(value);
    return SetImageAttribute(KPDCNoiseReductionValueID, KPDCInt32Type, 1, &v);
}
long TBaseKodakProCameraHandler::GetNoiseReductionValue() {
    int32_t v = 0;
    GetImageAttribute(fImage, KPDCNoiseReductionValueID, 1, &v);
    return v;
}
KPDCError TBaseKodakProCameraHandler::SetNoiseRadius(long radius) {
    const int32_t v = int32_t(radius);
    return SetImageAttribute(KPDCNoiseRadiusID, KPDCInt32Type, 1, &v);
}
long TBaseKodakProCameraHandler::GetNoiseRadius() {
    int32_t v = 0;
    GetImageAttribute(fImage, KPDCNoiseRadiusID, 1, &v);
    return v;
}
KPDCError TBaseKodakProCameraHandler::SetNewSharpness(const long values[3]) {
    const int32_t v[3] = {int32_t(values[0]), int32_t(values[1]), int32_t(values[2])};
    return SetImageAttribute(KPDCSharpeningID, KPDCInt32ArrayType, 3, v);
}
KPDCError TBaseKodakProCameraHandler::GetNewSharpness(long values[3]) {
    return GetNewSharpness(fImage, values);
}
KPDCError TBaseKodakProCameraHandler::GetNewSharpness(KPDCRef image, long values[3]) {
    int32_t v[3] = {};
    const KPDCError err = GetImageAttribute(image, KPDCSharpeningID, 3, v);
    // The output is overwritten even when the read failed, so callers need to look at the returned
    // error.
    for (int i = 0; i < 3; ++i)
        values[i] = v[i];
    return err;
}
KPDCError TBaseKodakProCameraHandler::GetDefaultSharpenSettings(short attribute, long values[3]) {
    int32_t v[3] = {};
    // The caller chooses the attribute, which must be one that holds three 32-bit integers.
    const KPDCError err = GetImageAttribute(fImage, KPDCUInt32(attribute), 3, v);
    for (int i = 0; i < 3; ++i)
        values[i] = v[i];
    return err;
}
KPDCError TBaseKodakProCameraHandler::GetKelvinBalanceID(unsigned short values[3]) {
    return GetImageAttribute(fImage, KPDCKelvinBalanceID, 3, values);
}
KPDCError TBaseKodakProCameraHandler::GetKelvinSettings(unsigned short values[3], short attribute) {
    return GetImageAttribute(fImage, KPDCUInt32(attribute), 3, values);
}
KPDCError TBaseKodakProCameraHandler::SetKelvinSettings(unsigned short kelvin, short tint) {
    // The temperature sits in the middle and the tint on both sides: 5000 with tint 10 becomes
    // {10, 5000, 10}. A negative tint is stored as its 16-bit pattern, so -5 becomes 65531.
    const unsigned short v[3] = {static_cast<unsigned short>(tint), kelvin, static_cast<unsigned short>(tint)};
    return WriteWithReportedType(KPDCKelvinBalanceID, 3, v);
}
KPDCError TBaseKodakProCameraHandler::GetColorBalance(short values[3]) {
    return GetImageAttribute(fImage, KPDCColorBalanceID, 3, values);
}
KPDCError TBaseKodakProCameraHandler::SetColorBalance(const short values[3]) {
    return SetImageAttribute(KPDCColorBalanceID, KPDCUInt16ArrayType, 3, values);
}
KPDCError TBaseKodakProCameraHandler::GetMaxMinMidToneValues(float values[3], float* more) {
    KPDCError err = GetImageAttribute(fImage, KPDCToneValuesID, 3, values);
    // The fourth value is optional and is read only after the first three succeeded.
    if (err == 0 && more != nullptr)
        err = GetImageAttribute(fImage, KPDCToneGammaID, 1, more);
    return err;
}
KPDCError TBaseKodakProCameraHandler::GetExposureLevelsID(float values[3]) {
    return GetImageAttribute(fImage, KPDCExposureLevelsID, 3, values);
}
KPDCError TBaseKodakProCameraHandler::SetExposureLevelsID(const float values[3]) {
    // The levels are switched on before they are written; if that fails, the values are not sent.
    const unsigned char on = 1;
    if (KPDCError err = SetImageAttribute(KPDCExposureLevelsEnableID, KPDCBooleanType, 1, &on))
        return err;
    return SetImageAttribute(KPDCExposureLevelsID, KPDCFloatArrayType, 3, values);
}
// count is the capacity of ids on entry and the number of valid entries on return. With room for
// 10 and 4 held by the image it becomes 4; with 20 held it stays 10.
KPDCError TBaseKodakProCameraHandler::GetAvailableWhiteBalanceIDs(long* ids, unsigned long* count) {
    if (ids == nullptr || count == nullptr || *count == 0)
        return KPDC_ParamErr;
    // The attribute is read as 32-bit integers, while ids may have wider elements, so the values
    // pass through a temporary array.
    std::vector<int32_t> v(*count);
    const KPDCError err = GetImageAttribute(fImage, KPDCAvailableBalancesID, KPDCUInt32(*count), v.data());
    KPDCUInt32 type = 0, held = 0;
    KPDCGetAttributeInfo(fImage, KPDCAvailableBalancesID, &type, &held);
    *count = std::min<unsigned long>(*count, held);
    for (unsigned long i = 0; i < *count; ++i)
        ids[i] = v[i];
    return err;
}
// Follows the same in-and-out contract for count as GetAvailableWhiteBalanceIDs.
KPDCError TBaseKodakProCameraHandler::GetAvailableNoiseReductionModes(long* modes, unsigned long* count) {
    if (modes == nullptr || count == nullptr || *count == 0)
        return KPDC_ParamErr;
    std::vector<int32_t> v(*count);
    const KPDCError err = GetImageAttribute(fImage, KPDCAvailableNoiseModesID, KPDCUInt32(*count), v.data());
    KPDCUInt32 type = 0, held = 0;
    KPDCGetAttributeInfo(fImage, KPDCAvailableNoiseModesID, &type, &held);
    *count = std::min<unsigned long>(*count, held);
    for (unsigned long i = 0; i < *count; ++i)
        modes[i] = v[i];
    return err;
}
// The caller must provide room for five values, which are written even if the read fails.
KPDCError TBaseKodakProCameraHandler::GetDefaultRadiusSettings(long values[5]) {
    int32_t v[5] = {};
    const KPDCError err = GetImageAttribute(fImage, KPDCDefaultNoiseRadiiID, 5, v);
    std::copy(v, v + 5, values);
    return err;
}
KPDCError TBaseKodakProCameraHandler::GetDefaultNoiseStrengthSettings(long values[5]) {
    int32_t v[5] = {};
    const KPDCError err = GetImageAttribute(fImage, KPDCDefaultNoiseStrengthsID, 5, v);
    std::copy(v, v + 5, values);
    return err;
}

KPDCError TBaseKodakProCameraHandler::SetMetaData(const tMetaData* data) {
    return SetMetaData(fImage, data);
}
// The struct is stored byte for byte, so a change to the layout of tMetaData changes what is kept
// with the images.
KPDCError TBaseKodakProCameraHandler::SetMetaData(KPDCRef image, const tMetaData* data) {
    const KPDCError err =
        image == nullptr ? KPDC_BadRefErr
                         : KPDCSetAttributeValue(image, KPDCUserMetaDataID, KPDCDataBytesType, sizeof(tMetaData), data);
    if (err != 0)
        Show("TBaseKodakProCameraHandler::SetMetaData - UNABLE to SetAttributeValue KPDCUserMetaDataID\n");
    return err;
}
KPDCError TBaseKodakProCameraHandler::GetMetaData(tMetaData* data) {
    return GetMetaData(fImage, data);
}
// Leaves usable data behind in any case: after a failed read or with another signature, the
// defaults are filled in and written back to the image. The result is still that of the read, so
// an error can come with valid defaults, and a replaced block can come with 0.
KPDCError TBaseKodakProCameraHandler::GetMetaData(KPDCRef image, tMetaData* data) {
    const KPDCError err = GetImageAttribute(image, KPDCUserMetaDataID, sizeof(tMetaData), data);
    if (err != 0)
        Show("TBaseKodakProCameraHandler::GetMetaData - UNABLE to GetAttributeValue KPDCUserMetaDataID\n");
    if (err != 0 || std::strcmp(data->signature, "quendrel") != 0) {
        SetMetaData2Default(data);
        SetMetaData(image, data);
    }
    return err;
}

// An empty vector stands for a null image, a missing or empty attribute and a failed read alike.
std::vector<unsigned char> TBaseKodakProCameraHandler::GetLookData(KPDCRef image) {
    KPDCUInt32 type = 0, count = 0;
    if (image == nullptr || KPDCGetAttributeInfo(image, KPDCLookProfileID, &type, &count) != 0 || count == 0)
        return {};
    std::vector<unsigned char> bytes(count);
    if (KPDCGetAttributeValue(image, KPDCLookProfileID, type, count, bytes.data()) != 0)
        return {};
    return bytes;
}

short TBaseKodakProCameraHandler::GetLookProfileName(CStr255_AC& name) {
    // The name is read before GetLook runs, because GetLook may install another profile. In that
    // case name still describes the earlier one.
    const std::string description = GetProfileNameFromDataHandle(GetLookData(fImage));
    name = CStr255_AC(description.substr(0, 255));
    return GetLook(fImage);
}

short TBaseKodakProCameraHandler::GetLook() {
    return GetLook(fImage);
}

// More than a getter: it can change the current image, install a look profile and save the image.
// A null image gives 8.
short TBaseKodakProCameraHandler::GetLook(KPDCRef image) {
    if (image == nullptr)
        return 8;
    if (image != fImage) {
        // The image becomes the current one: the one before is closed first.
        Cleanup();
        // From here the handler owns the reference, and the next Cleanup releases it.
        fImage = image;
    }
    // A result of 0 means the description matches no known look, and the family attribute decides
    // instead.
    if (short look = LookOfProfileDescription(GetProfileNameFromDataHandle(GetLookData(image))))
        return look;
    int32_t family = 1;
    const KPDCError err = GetImageAttribute(image, KPDCLookFamilyID, 1, &family);
    // Family 0 gets look 13. Family 1 or an unreadable family gets look 8, written and saved. Any
    // other family also returns 8 but leaves the image unchanged.
    if (err == 0 && family == 0) {
        SetLook(13);
        KPDCSavePersistentAttributes(image);
        return 13;
    }
    if (err != 0 || family == 1) {
        SetLook(8);
        KPDCSavePersistentAttributes(image);
    }
    return 8;
}

void TBaseKodakProCameraHandler::SetLook(short look) {
    // Set before anything can fail, so fLook records the requested look even when its profile is
    // not found or not written.
    fLook = look;
    unsigned char description[256] = {};
    short volume = 0;
    long folder = 0;
    if (!isProfileAvailable(look, description, &volume, &folder)) {
        SysBeep(1);
        return;
    }
    const char* file = GetImageProfileName(look);
    Str255 name;
    // Builds a Pascal string, with the length in byte 0 and the characters after it, as the File
    // Manager expects.
    name[0] = UInt8(std::strlen(file));
    std::memcpy(name + 1, file, name[0]);
    FSSpec spec{};
    SInt16 ref = 0;
    // The file is opened only if the spec was made, so nothing needs closing on this return.
    if (FSMakeFSSpec(volume, SInt32(folder), name, &spec) != noErr || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return;
    long size = 0;
    std::vector<unsigned char> bytes;
    if (GetEOF(ref, &size) == noErr && size > 0) {
        bytes.resize(size_t(size));
        // A failed read empties the buffer, so a partly read profile is not written into the
        // image.
        if (FSRead(ref, &size, bytes.data()) != noErr)
            bytes.clear();
    }
    FSClose(ref);
    if (!bytes.empty())
        SetImageAttribute(KPDCLookProfileID, KPDCDataBytesType, KPDCUInt32(bytes.size()), bytes.data());
}

// Keeps the look in the metadata and the installed profile in step. With null data only the
// profile changes.
void TBaseKodakProCameraHandler::SetLook(tMetaData* data, short look) {
    if (data != nullptr) {
        data->look = look;
        SetMetaData(data);
    }
    SetLook(look);
}

KPDCError TBaseKodakProCameraHandler::GetBaseIlluminantFromImage(KPDCRef image, short& illuminant) {
    if (image == nullptr)
        return -1;
    // Set before the model test, so the early successful returns below deliver 0.
    illuminant = 0;
    const SInt16 model = GetMyCameraModel(image);
    if (model == 0)
        return 0;
    SInt16 value = 0;
    const KPDCError err = GetImageAttribute(image, KPDCIlluminantID, 1, &value);
    // A DCS760M without this attribute counts as success with illuminant 0; for other models the
    // missing attribute is returned as an error.
    if (err == KPDC_NoAttributeErr && model == kDCS760M)
        return 0;
    if (err != 0)
        return err;
    // Values above 3 become 0, so 3 stays 3 and 4 turns into 0. The highest preset that
    // SetIlluminant knows is also 3.
    illuminant = value > 3 ? 0 : value;
    return 0;
}

// An unreadable model string gives kDCS760C silently, while a readable but unlisted one gives the
// same code after a message.
SInt16 TBaseKodakProCameraHandler::GetMyCameraModel(KPDCRef object) {
    std::string model = "KPDCModelStringID";
    if (ReadString(object, KPDCModelStringID, 128, model) != 0)
        return kDCS760C;
    bool known = false;
    const SInt16 code = KodakModelCodeOfString(model.c_str(), known);
    if (!known)
        Show("Unknown Camera Model!");
    return code;
}

// Turns a click in the view into a white balance sampled from the image. With a 600 by 400 view of
// a 3000 by 2000 image, a click at h 101, v 50 scales to 505, 250 and is rounded to 506, 250. The
// sampled square then runs from 498 to 514 across and from 242 to 258 down.
KPDCError TBaseKodakProCameraHandler::DoClickBalance(Point point, Point viewSize) {
    if (fImage == nullptr || fImageObject == nullptr || viewSize.h <= 0 || viewSize.v <= 0)
        return KPDC_BadRefErr;
    CPoint_AC size;
    fImageObject->GetFileSize(size);
    long width = size.h, height = size.v;
    const float rotation = fImageObject->GetRotation();
    // For a rotation other than 0 or 180 the view shows the image on its side, so the file's width
    // and height trade places before scaling.
    if (rotation != 0 && rotation != 180)
        std::swap(width, height);
    long h = long(double(point.h) * double(width) / double(viewSize.h));
    long v = long(double(point.v) * double(height) / double(viewSize.v));
    // Odd coordinates move up by one, which makes the edges of the 16 by 16 square even as well.
    if (h % 2)
        ++h;
    if (v % 2)
        ++v;
    const KPDCRect area{int32_t(v - 8), int32_t(h - 8), int32_t(v + 8), int32_t(h + 8)};
    unsigned short balance[3] = {};
    const KPDCError err = KPDCSampleBalance(fImage, 0, &area, balance, 3);
    if (err == KPDC_TooBrightErr)
        Show("One or more pixels in sample area is too bright");
    else if (err == KPDC_TooDarkErr)
        Show("One or more pixels in sample area is too dark");
    else if (err != 0)
        Show("An unexpected error occurred");
    // A failed sample leaves the image's current balance as it was.
    if (err != 0)
        return err;
    return SetNewWhiteBalance(balance);
}

void TBaseKodakProCameraHandler::SetAsDefault(long illuminant, long look, long sharpness, float exposure,
                                              const unsigned short wb[3], long noiseMode, long noiseValue,
                                              long noiseRadius, const long sharpening[3]) {
    // This is the same record that ApplyColorSettingsFromPref reads, so the new defaults count at
    // once, whether or not they can be saved.
    tKodak760Settings* r = getMyKodak760Settings();
    r->illuminant = SInt32(illuminant);
    r->look = SInt32(look);
    r->sharpness = SInt32(sharpness);
    r->exposure = exposure;
    std::copy(wb, wb + 3, r->whiteBalance);
    r->noiseReductionMode = SInt32(noiseMode);
    r->noiseReductionValue = SInt32(noiseValue);
    r->noiseRadius = SInt32(noiseRadius);
    for (int i = 0; i < 3; ++i)
        r->sharpening[i] = SInt32(sharpening[i]);
    // Validation runs before saving, so the file receives the checked record.
    validateMyKodak760Settings(r);
    const SInt16 file = GetPreferenceFileRefNum();
    // Without a preference file the new defaults last only in memory.
    if (file == -1)
        return;
    // The current resource file is shared by all Resource Manager calls, so it is remembered here
    // and restored after the save. The \x0F in the name below is its Pascal length, 15 characters.
    const SInt16 saved = CurResFile();
    UseResFile(file);
    SaveStruct(r, 5046,
               reinterpret_cast<ConstStr255Param>("\x0F"
                                                  "Kodak 760 Prefs"),
               long(sizeof *r), FOUR_CHAR_CODE("Pref"));
    UpdateResFile(file);
    UseResFile(saved);
}

// Writes the stored defaults into the current image, saves it and closes it, so fImage has to be
// opened again before further edits. Errors of the single setters are not passed on; the result is
// 0.
KPDCError TBaseKodakProCameraHandler::ApplyColorSettingsFromPref() {
    const tKodak760Settings settings = *getMyKodak760Settings();
    SetSharpness(settings.sharpness);
    SetExposure(settings.exposure);
    // SetIlluminant may copy a preset into the white balance, so the stored balance is written
    // after it and wins.
    SetIlluminant(short(settings.illuminant));
    SetNewWhiteBalance(settings.whiteBalance);
    SetNoiseReductionMode(settings.noiseReductionMode);
    SetNoiseReductionValue(settings.noiseReductionValue);
    SetNoiseRadius(settings.noiseRadius);
    const long sharpening[3] = {settings.sharpening[0], settings.sharpening[1], settings.sharpening[2]};
    SetNewSharpness(sharpening);
    SetLook(short(settings.look));
    if (fImage != nullptr)
        KPDCSavePersistentAttributes(fImage);
    Cleanup();
    return 0;
}

// Copies the current image's settings to the other images in the list, or to the marked ones.
// Everything is read into locals first, because the loop opens each file as the current image and
// the source must be closed by then.
void TBaseKodakProCameraHandler::ApplySettingsToOtherImages(bool onlyMarked) {
    unsigned short balance[3] = {};
    GetCurrentWhiteBalance(balance);
    const long sharpness = GetSharpness();
    const float exposure = GetExposure();
    const short illuminant = GetIlluminant();
    const long noiseMode = GetNoiseReductionMode(), noiseValue = GetNoiseReductionValue();
    long sharpening[3] = {};
    GetNewSharpness(sharpening);
    const long radius = GetNoiseRadius();
    // GetLook can itself install and save a profile on the source image, so this has to happen
    // while that image is still open.
    const short look = GetLook();
    const SInt16 model = GetMyCameraModel(fImage);
    tMetaData metadata{};
    GetMetaData(&metadata);
    Cleanup();
    TNELVFileHandler* input = getCurrentInputHandler();
    TImageFileList* list = input ? input->GetFileList() : nullptr;
    if (list == nullptr)
        return;
    long notRaw = 0;
    // The list counts from 1, so the last index equals its size.
    for (ArrayIndex_AC i = 1; i <= ArrayIndex_AC(list->GetSize()); ++i) {
        TImageFileObject* image = list->ImageAt(i);
        if (image == nullptr || image->GetFile() == nullptr || (onlyMarked && !image->IsImageMarked()))
            continue;
        FSSpec spec{};
        image->GetFile()->GetFileSpec(spec);
        // Other file formats are skipped and counted, for one message after the loop instead of
        // one per file.
        if (!isKodakProImageFile(spec)) {
            ++notRaw;
            continue;
        }
        // A file that cannot be opened is passed over without a message.
        if (OpenFileAndDoAllocation(&spec) != 0)
            continue;
        // Settings go only to images from the same camera model; images from another model are
        // closed unchanged.
        if (GetMyCameraModel(fImage) == model) {
            SetSharpness(sharpness);
            SetExposure(exposure);
            // As with the stored defaults, the illuminant goes before the balance so that the
            // copied balance is the one that stays.
            SetIlluminant(illuminant);
            SetNewWhiteBalance(balance);
            SetMetaData(&metadata);
            SetNoiseReductionMode(noiseMode);
            SetNoiseReductionValue(noiseValue);
            SetNewSharpness(sharpening);
            SetNoiseRadius(radius);
            SetLook(look);
            // Saved first, then closed, and only then announced, so the file is finished with when
            // the list reports the change.
            KPDCSavePersistentAttributes(fImage);
            Cleanup();
            list->Changed(kImageSettingsChanged, image);
        } else {
            Cleanup();
        }
    }
    if (notRaw > 0)
        Show("NOT All Images Were Kodak DCR File Format;\r Settings Were Applied to DCR Images Only.");
}
