// The camera side of the input handlers that take pictures from a camera or a hot folder: a mix-in combined with an
// input handler (TAllFilesHandler), and the shell's current camera handler, which is the camera part of the current
// input handler for the input types that have one. The base behaviour of every operation is that of a handler with
// no camera; the concrete handlers override what their camera does.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <memory>
#include <optional>

class TFile;
class TWindow;

// Never: the idle frequency of a handler that polls nothing.
constexpr SInt32 kCameraNeverIdle = 0x7FFFFFFF;

// The save-confirmation window: the picture to keep, its name, its folder and its number, with the answers that
// keep it ('save'), keep it and ask for a print ('prnt'), or let it go (any other).
constexpr SInt16 kConfirmSaveView = 1222;
constexpr IDType kConfirmSaveButton = ID("save");
constexpr IDType kConfirmPrintButton = ID("prnt");
// The count kind of a captured picture in the station's print counts.
constexpr SInt16 kCaptureCountKind = 8;

class TCameraHandler {
public:
    TCameraHandler();
    // The handlers are destroyed through their input-handler side; a virtual destructor here is harmless.
    virtual ~TCameraHandler();
    TCameraHandler(const TCameraHandler&) = delete;
    TCameraHandler& operator=(const TCameraHandler&) = delete;

    // Start-up
    virtual void ICameraHandler() {}
    virtual void InitCameraHandler() {}

    // Sitting stages
    virtual SInt16 ProcessFunction1() { return 0; }
    virtual SInt16 ProcessFunction2() { return 0; }
    virtual SInt16 ProcessFunction3() { return 0; }
    virtual SInt16 ProcessFunction4() { return 0; }
    virtual SInt16 ProcessFunction5() { return 0; }
    // The capture counter becomes the number of pictures in the current input handler's list plus 1.
    virtual SInt16 ProcessFunction6();
    virtual SInt16 ProcessFunction7() { return 0; }
    virtual SInt16 ProcessFunction8() { return 0; }
    virtual SInt16 ProcessFunction10() { return 0; }
    virtual SInt16 ProcessFunction11() { return 0; }
    // Empties the saved-file list.
    virtual SInt16 ProcessFunction12();
    virtual SInt16 FindCamera() { return 0; }

    // The camera and its pictures
    virtual bool Check4NewImages() { return true; }
    virtual SInt16 GetThumbNail() { return 0; }
    virtual SInt16 GetImage() { return 0; }
    // Nothing to copy for a handler without a camera.
    virtual bool CopyImageToFolder(FSSpec*, bool) { return true; }
    virtual bool IsCardInCamera() { return true; }
    virtual bool IsAnyImageInFrameBuffers() { return true; }
    virtual void ClearFrameBuffers() {}
    virtual void ResetCamera() {}
    // How often the camera is polled: never for a handler without a camera.
    virtual SInt32 GetIdleFrequency() const { return kCameraNeverIdle; }
    virtual SInt16 GetNumberOfImagesOnPCCard() { return 0; }
    virtual SInt16 LiveMode() { return 0; }
    virtual SInt16 StandByMode() { return 0; }
    virtual SInt16 GrabMode() { return 0; }
    virtual SInt16 SaveMode() { return 0; }
    virtual SInt16 SetImageNumber(SInt16 number);
    virtual void CopyImagesFromPCCardToHardDisk() {}
    virtual void CopyImagesFromPCCardToHardDisk(FSSpec) {}
    virtual void InstallCameraMenu() {}
    virtual void UnInstallCameraMenu() {}
    virtual void ConfirmAndEraseImages() {}
    // Whether a camera picture about to be transferred to `destination` is kept: asked in the save-confirmation
    // window when the confirm-capture option is on.
    virtual bool ConfirmSaveImage(bool& unused, FSSpec* destination);
    virtual GWorldPtr GetPreviewImageFromCamera() { return nullptr; }
    virtual GWorldPtr GetPreviewImageFromCameraNew(FSSpec*) { return nullptr; }
    virtual bool IsFireWireCamera() { return false; }
    // The name of captured picture number `number`, before the caller makes it free in the sitting folder.
    virtual void GetFileName(long number, CStr255_AC& name);
    virtual void RestoreFileType(FSSpec) {}
    // The extension of the camera's pictures, with its dot (at most 31 characters).
    virtual CStr255_AC GetExtension() { return CStr255_AC(); }
    virtual CStr255_AC GetBaseName() { return CStr255_AC(); }
    virtual void CleanupImageFromCameraBody() {}
    virtual void ApplyColorSettings(FSSpec*) {}
    // Takes a picture; 0 when there is no camera to take one with.
    virtual SInt16 GrabImage() { return 0; }
    virtual void DeleteAllandRestartSitting() {}
    // The picture the camera last delivered, full size or as a preview (the caller disposes of it); the temporary
    // capture file is deleted afterwards with `deleteAfter`. None without a camera.
    virtual GWorldPtr GetImageFromCamera(bool /*deleteAfter*/, bool /*fullSize*/) { return nullptr; }
    virtual CStr255_AC GetCameraSettingsString() { return CStr255_AC("Camera Settings"); }
    virtual void DeleteTempFiles() {}

    // The current customer or student ("???" until one is chosen)
    void SetCurrentStudent(const CStr255_AC& student) { fCurrentStudent = student; }
    const CStr255_AC& GetCurrentStudent() const { return fCurrentStudent; }

    // Numbering
    void SetStartValue(long value) { fStartValue = SInt32(value); }
    SInt32 GetStartValue() const { return fStartValue; }
    void SetCustomerStartValue(SInt16 value) { fCustomerStartValue = value; }
    SInt32 GetCustomerStartValue() const { return fCustomerStartValue; }
    SInt16 GetCaptureCounter() const { return fCaptureCounter; }
    UInt16 GetImageNumber() const { return fImageNumber; }

    // The camera brand code of the input settings.
    void SetCameraBrand(SInt16 brand) { fCameraBrand = brand; }
    SInt16 GetCameraBrand() const { return fCameraBrand; }

    // The files saved by the handler (file specifications it owns).
    CList_AC* GetSaveFileList() const { return fSavedFileList.get(); }
    void ClearSavedFileList();

    // The temporary capture file, in the miscellaneous folder; true when it exists.
    bool GetTempFileSpec(FSSpec* spec) const;
    void SetTempFileSpec(const FSSpec& spec) { fTempFileSpec = spec; }

    // The hot-folder road: copies the arrived `file` into the sitting folder under the sitting's naming; on success
    // `file` names the copy. False when nothing was copied (skipped, refused, or failed with a message).
    bool SaveCopyInSittingFolder(FSSpec* file);
    // Whether a hot-folder file about to be copied from `source` to `destination` is kept.
    bool ConfirmSaveForHotFolder(FSSpec* source, FSSpec* destination);
    // Counts one captured picture in the station's print counts.
    void CountCapture() { AddToPrintCount(1, kCaptureCountKind, 0, 0); }

    // Whether a file of the folder belongs in the list. The station's own text files and 'adpr' files never do. In
    // school-photography mode during a sitting (or in the special database mode), unless the input settings accept
    // every file, only the pictures created within the school date window while it is on, else only the current
    // student's pictures; the current student is taken from the file when none is chosen and no sitting runs.
    bool IsValidFile(TFile* file);

protected:
    // What the input side of a combined handler answers; a handler without one answers as below.
    // The image list tells its dependents that a picture is being acquired, and that the status text is to be
    // shown again.
    virtual void TellAcquiring() {}
    virtual void TellShowStatusText() {}
    // The folder text of the input handler's folder.
    virtual CStr255_AC InputFolderText() { return CStr255_AC(); }
    // A print must follow the picture kept.
    virtual void MarkNeedToPrint() {}
    virtual void SetApplicationIdleFrequency(SInt32) {}
    // The preview of a file (the caller frees it); none without an input side.
    virtual GWorldPtr PreviewOfFile(const FSSpec&) { return nullptr; }
    // Shows a kept picture with its file name on the external monitors, where there are some.
    virtual void ShowOnExternalMonitors(const CStr255_AC&, GWorldPtr) {}
    // The sitting folder (its volume and its own ID as the parent); false when there is none.
    virtual bool SittingFolder(FSSpec&) { return false; }
    // The base name of the sitting's start handler, when the input handler holds one.
    virtual bool BaseNameFromStartSittingHandler(CStr255_AC&) { return false; }
    // The rotation code (as the input settings' rotation) that the file's metadata gives, -1 when it gives none.
    virtual SInt16 RotationCodeFromMetadata(const FSSpec&) { return -1; }
    // Writes an empty per-image record into a picture made by the handler.
    virtual void SaveEmptyImageProperties(const FSSpec&) {}
    virtual void AddToPrintCount(SInt16, SInt16, SInt16, SInt16) {}

    // The name the sitting's start handler gives picture `number`, when the current input handler holds one that
    // names it; the combined handlers, which know their input side, answer it.
    virtual bool NameFromStartSittingHandler(long, CStr255_AC&) { return false; }
    // The number of pictures in the current input handler's list.
    virtual SInt16 NumberOfImagesInList() { return 0; }
    // Copies the arrived file into the sitting folder as `destination`, replacing a file of that name only with
    // `overwrite` (else a taken name may give way to a free one, which `destination` then names); the file layer's
    // result.
    virtual OSErr CopyIntoSittingFolder(const FSSpec& source, FSSpec& destination, bool overwrite);
    // A whole copy of the arrived file that an earlier run made into the sitting folder (the station stopped before
    // it could let the original go); false when there is none.
    virtual bool EarlierCopyOf(const FSSpec& /*source*/, FSSpec& /*copy*/) { return false; }
    // Whether the input side is in a sitting.
    virtual bool InSitting() { return false; }
    // The first customer of the customer files in the folder the file lies in; empty when there is none.
    virtual CStr255_AC CustomerFromInfoFile(const FSSpec&) { return CStr255_AC(); }

    SInt16 fCaptureCounter = 1;

private:
    // The hot-folder road of naming kind 5: the picture converted to a JPEG file of the name before its first "(".
    bool SaveJpegCopyInSittingFolder(FSSpec* file, const FSSpec& folder, const CStr255_AC& source);
    // The copy under the source's own name on disk, for a name the station's names cannot hold (letters outside
    // Mac OS Roman, more than 63 characters): a taken name gets a free one with its extension kept.
    bool SaveCopyUnderDiskName(FSSpec* file, const FSSpec& folder, const std::string& diskName);

    UInt16 fImageNumber = 0;
    SInt16 fCameraBrand = 0;
    std::unique_ptr<CList_AC> fSavedFileList;
    CStr255_AC fCurrentStudent;
    SInt32 fStartValue = 1;
    SInt32 fCustomerStartValue = 1;
    FSSpec fTempFileSpec{};
};

// Poses the save-confirmation window with the picture's name, its folder, its number and the picture (none to show
// no picture); the identifier of the button that ended it, or none when the window could not be built.
std::optional<IDType> PoseConfirmSaveWindow(const CStr255_AC& name, const CStr255_AC& folder, long imageNumber,
                                            GWorldPtr picture);

// Whether an input type (of the input settings) takes its pictures through a camera handler.
bool IsCameraHandlerInputType(SInt16 inputType);
// The current camera handler while the input settings' type is one that has one (none for every other type, even
// while a handler is stored); none before the shell made the input handler and while it rebuilds it.
TCameraHandler* getCurrentCameraHandler();
// Stored by the shell with the input handler it belongs to (none when it freed that handler).
void setCurrentCameraHandler(TCameraHandler* handler);

// The school date window: while it is on, a school sitting's list takes only the files created within it, both
// ends included (seconds since 1904). The customer part sets it when the operator picks a student's pictures by
// their time (the student ID window's time-range search, 'srch').
struct SchoolDateWindow {
    bool on = false;
    UInt32 begin = 0;
    UInt32 end = 0;
};
void setSchoolDateWindow(const SchoolDateWindow& window);
const SchoolDateWindow& getSchoolDateWindow();

// Whether the preview window's special database mode is on, as the station installs the question; off until then.
void setSpecialDatabaseModeQuery(std::function<bool()> query);
bool IsSpecialDatabaseMode();

// The customer part of a picture's file name: what stands before its first "_" when one stands before the last
// character, else what stands before its last "." when one stands before the last character, else the whole name
// (1234567_003.JPG gives 1234567, SMITH.JPG gives SMITH).
CStr255_AC CustomerNameOfFileName(const CStr255_AC& name);

// The miscellaneous folder the temporary capture files go into (its volume and the folder's own ID as the parent);
// set by the shell when it made the station's folders.
void setCameraMiscellaneousFolder(const FSSpec& folder);
const FSSpec& getCameraMiscellaneousFolder();

// A file of the folder (its volume and its own ID as the parent) by name; the file layer keeps any name one name
// in that folder.
FSSpec CameraFileIn(const FSSpec& folder, const CStr255_AC& name);

// The notice shown while a tethered camera is looked for (window 1191, its 'text' string 11 of list 4109), open and
// drawn; none where its view description is missing. Closed and freed by CloseCameraSearchNotice.
constexpr SInt16 kCameraSearchView = 1191;
constexpr SInt16 kCameraSearchStrings = 4109;
constexpr SInt16 kCameraSearchText = 11;
TWindow* OpenCameraSearchNotice();
void CloseCameraSearchNotice(TWindow* notice);
