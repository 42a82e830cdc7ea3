// The input handler of a tethered Nikon camera (input type 17): a camera handler and an input handler at once. At a
// sitting's start it tries one camera family after the other until one connects; the idle pass then reads the first
// picture waiting on the camera, transfers it through the camera-control module into the sitting folder under the
// capture naming rules and adds it to the image list. A camera that went away is connected again from the next
// idle pass.
#pragma once

#include "station/camera/TNikonBaseCameraHandler.h"
#include "station/input/TCameraInputHandler.h"

#include <memory>

constexpr SInt16 kNikonReadyIcon = 1210;
constexpr SInt32 kNikonIdleTicks = 30;

class TNikonCameraHandler : public TCameraInputHandler {
public:
    TNikonCameraHandler();
    ~TNikonCameraHandler() override;

    // Camera side
    SInt16 ProcessFunction6() override;
    // 0 when a family connected; -1 otherwise ("No Nikon Camera could be found!").
    SInt16 FindCamera() override;
    bool CopyImageToFolder(FSSpec* file, bool) override;
    CStr255_AC GetExtension() override { return fExtension; }
    SInt16 GrabImage() override;
    GWorldPtr GetImageFromCamera(bool deleteAfter, bool fullSize) override;
    CStr255_AC GetCameraSettingsString() override { return CStr255_AC("Nikon Camera Settings"); }
    void DeleteTempFiles() override;

    // Input side
    bool Check4NewFiles() override;
    bool Check4NewFilesOnly();
    bool DoHandleMyKeys(TToolboxEvent* event) override;
    void ExitToMain() override {}
    SInt16 GetIconAndStatusText(CStr255_AC& text) override;

    // Transfers the first picture waiting on the camera.
    void SaveImage();
    void SetExtension(const char* extension);
    void SetCameraDisconnected(bool disconnected);
    bool IsCameraDisconnected() const { return fDisconnected; }
    SInt16 ReConnect();
    TNikonBaseCameraHandler* GetModel() const { return fModel.get(); }
    void SetCurrentFileSpec(const FSSpec& spec) { fCurrentFileSpec = spec; }
    const FSSpec& GetCurrentFileSpec() const { return fCurrentFileSpec; }
    // Whether the last transfer wrote its file.
    void NoteFileWritten(bool written) { fFileWritten = written; }
    void SetIdle(SInt32 ticks) { SetApplicationIdleFrequency(ticks); }
    void Announce(long change, void* object);

private:
    // Steps 1, 6, 7 and 8 of a transfer: the picture into the current file spec; false when nothing was acquired.
    bool TransferWaitingPicture(UInt32 item);

    std::unique_ptr<TNikonBaseCameraHandler> fModel;
    FSSpec fCurrentFileSpec{};
    CStr255_AC fExtension;
    bool fDisconnected = false;
    bool fFileWritten = false;
};

TNikonCameraHandler* currentNikonHandler();
