// The input handler of a tethered Canon EOS camera (input type 18): a camera handler and an input handler at once.
// The camera saves every picture to the host; the camera interface announces each new picture, which is downloaded
// at once into a scratch file of "CanonScratchFolder" in the miscellaneous folder. The idle pass names the scratch
// file by the capture naming rules, copies it into the sitting folder, deletes it and adds the copy to the image list;
// it also reopens a camera that was switched off and on again. The camera's capture settings are read and written
// through the property operations.
#pragma once

#include "platform/camerasdk/EDSDK.h"
#include "station/input/TCameraInputHandler.h"

// Results and messages of the handler.
constexpr SInt16 kCanonNoCameraFound = 128;
constexpr SInt16 kCanonReadyIcon = 1210;
constexpr EdsUInt64 kCanonDownloadChunk = 0x80000;
// The first six characters of the product name of the cameras downloaded in one call: the maker's name of the EOS-1D
// bodies, and libgphoto2's, which has a blank for the hyphen ("EOS 1D X", "EOS 1D Mark IV").
constexpr const char kCanonOneShotProductPrefix[] = "EOS-1D";
constexpr const char kCanonOneShotGPhotoPrefix[] = "EOS 1D";
// While the camera is away, the waits between tries to open it again grow from the first to the longest: each try
// looks for cameras on the bus, which takes the main thread long enough to make the preview stutter.
constexpr UInt32 kCanonReopenFirstWaitTicks = 60;
constexpr UInt32 kCanonReopenLongestWaitTicks = 300;
constexpr const char kCanonScratchFolderName[] = "CanonScratchFolder";

class TMyCanonCameraHandler : public TCameraInputHandler {
public:
    TMyCanonCameraHandler();
    ~TMyCanonCameraHandler() override;

    // Camera side
    SInt16 ProcessFunction6() override;
    // 0: open and ready; -1: the failure was shown; else the interface's error (128: no camera), which the caller
    // reports.
    SInt16 FindCamera() override;
    bool CopyImageToFolder(FSSpec* target, bool) override;
    CStr255_AC GetExtension() override { return fExtension; }
    SInt16 GrabImage() override;

    // Input side
    bool Check4NewFiles() override;
    // A space typed during a sitting takes a picture; every other key goes on to the framework.
    bool DoHandleMyKeys(TToolboxEvent* event) override;
    void ExitToMain() override;
    SInt16 GetIconAndStatusText(CStr255_AC& text) override;

    // Names and moves the current scratch file into the sitting; what CopyImageToFolder answers.
    bool SaveImage();
    void SetExtension(const char* extension);
    void SetCameraDisconnected(bool disconnected);
    bool IsCameraDisconnected() const { return fCameraDisconnected; }
    bool IsLegacyCamera() const { return fIsLegacyCamera; }
    bool IsIEEE1394Camera() const { return fIsIEEE1394Camera; }
    bool HasCamera() const { return fCameraRef != nullptr; }
    const FSSpec& GetScratchFolder() const { return fScratchFolder; }

    // Properties, each with the interface's error. GetProperty reads at most `size` bytes into `out`.
    EdsError GetPropertyItems(EdsPropertyID property, EdsPropertyDesc* desc);
    EdsError GetProperty(EdsPropertyID property, long size, void* out);
    // How the camera names a value the camera interface has no name for (Mac OS Roman); the interface's error.
    EdsError GetPropertyValueName(EdsPropertyID property, EdsUInt32 value, CStr255_AC& name);
    EdsError SetProperty(EdsPropertyID property, long parameter, const void* data);
    EdsError SetWhiteBalance(EdsUInt32 value) { return SetProperty(kEdsPropID_WhiteBalance, 0, &value); }
    EdsError SetExposureCompensation(EdsUInt32 value) {
        return SetProperty(kEdsPropID_ExposureCompensation, 0, &value);
    }
    EdsError SetImageQuality(EdsUInt32 value) { return SetProperty(kEdsPropID_ImageQuality, 0, &value); }
    EdsError SetISO(EdsUInt32 value) { return SetProperty(kEdsPropID_ISOSpeed, 0, &value); }
    EdsError SetShutterSpeed(EdsUInt32 value) { return SetProperty(kEdsPropID_Tv, 0, &value); }
    EdsError SetAperture(EdsUInt32 value) { return SetProperty(kEdsPropID_Av, 0, &value); }

private:
    // The UI lock and unlock commands; the lock's result.
    EdsError LockUI();
    void UnlockUI();
    // The lock around a property call of a legacy camera; whether it was taken (the failure is shown).
    bool LockUIForProperty(const char* operation);
    void ApplySavedDefaults();
    void Announce(long change, void* object);
    // The first visible file of the scratch folder.
    bool FirstScratchFile(FSSpec& file) const;

    EdsCameraRef fCameraRef = nullptr;
    bool fCameraDisconnected = false;
    bool fIsLegacyCamera = false;
    bool fIsIEEE1394Camera = false;
    CStr255_AC fExtension;
    bool fSDKInitialized = false;
    FSSpec fScratchFolder{};
    bool fTransferBusy = false;
    FSSpec fScratchFile{};
    // The next try to open a camera that went away, and the wait after it when it fails.
    UInt32 fReopenTick = 0;
    UInt32 fReopenWait = 0;
};

// Starts the camera interface.
EdsError InitializeCanonSDK();
// The camera interface's callbacks: a new picture is downloaded at once; a camera shut down is reported.
EdsError handleObjectEvent(EdsObjectEvent event, EdsBaseRef item, void* context);
EdsError handlePropertyStateEvent(EdsPropertyEvent event, EdsPropertyID property, EdsUInt32 parameter, void* context);
EdsError handleCameraStatusEvent(EdsStateEvent event, EdsUInt32 parameter, void* context);
// Downloads a new picture into a fresh scratch file, in chunks or in one call.
EdsError downloadImage(EdsDirectoryItemRef item, bool chunked);
// A stream on a fresh scratch file for the picture; the extension of its name is the camera's.
EdsError getNextDownloadStreamRef(const EdsDirectoryItemInfo& info, EdsStreamRef& stream);
