// The preview image view of a running sitting: while a picture is being taken it shows a status message in large
// type in place of a picture, it shows each newly taken picture as soon as it is in the list, puts the sitting
// folder's name and path into the preview window, and owns the colour-adjust window of the shown picture.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TWindow.h"
#include "station/preview/TPreviewImage.h"

// The colour-adjust window of the shown picture, and the preview window's folder menu.
constexpr SInt16 kColorAdjustWindowView = 1225;
constexpr SInt16 kFolderPathMenu = 2017;

class TCameraPreviewImage : public TPreviewImage {
public:
    TCameraPreviewImage() = default;
    // The copy has the message state but no colour window: only one view owns and closes a window.
    TCameraPreviewImage(const TCameraPreviewImage& other);
    TCameraPreviewImage& operator=(const TCameraPreviewImage&) = delete;
    // Closes and frees the colour window when there is one.
    ~TCameraPreviewImage() override;
    TCameraPreviewImage* Clone() const override { return new TCameraPreviewImage(*this); }

    // Creation: the base's, then the handler's status message shown, the colour adjustment neutral.
    void DoPostCreate(TDocument* itsDocument) override;

    // Showing a picture: the base's, then neutral colours, the picture current in the handler and the sitting
    // folder's name and path in the preview window.
    void PreviewImage(TImageFileObject* image, bool progress) override;
    using TPreviewImage::PreviewImage;

    // The colour-adjust window, made on first use and opened again after that.
    void OpenColorAdjustWindow();
    // The colour window's colour view lets go of this view (it is being freed): the next use makes a new window.
    void ForgetColorWindow() { fColorWindow = {}; }
    TWindow* GetColorWindow() const { return fColorWindow.Get(); }

    // The message in place of a picture
    bool IsShowingMessage() const { return fShowMessage; }
    const CStr255_AC& GetMessage() const { return fMessage; }

    // Framework
    // The base's drawing; without a picture and with the message on, the message centred in 32-point type.
    void Draw(const CLongRect_AC& area) override;
    // The sitting's change messages; every message, handled here or by the base, becomes the last change code.
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

private:
    // Shows or replaces the message, redrawn when the window is visible.
    void ShowMessage(const CStr255_AC& message);
    bool WindowIsVisible() const;

    bool fShowMessage = false;
    CStr255_AC fMessage;
    // Owned; held through a handle, since the operator may close (and so free) the window first.
    CHandlerRef_AC<TWindow> fColorWindow;
};

// The rectangle the message is drawn in: the view's extent moved down by 100 and narrowed by 20 on each side.
CLongRect_AC CameraMessageArea(const CLongRect_AC& extent);

void RegisterCameraPreviewImageClass();
