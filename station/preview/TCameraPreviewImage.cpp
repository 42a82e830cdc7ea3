/*
 * Turns the change messages of a sitting into either a picture or a large status text. DoUpdate is
 * the entry: it calls PreviewImage or ShowMessage by change code and then keeps the code in
 * fLastChange, which decides whether the next added picture is shown. Draw lets a picture win over
 * the message, so the message appears only while there is no offscreen. The colour window is held
 * through a handle that is checked at each use, because the window can disappear on its own.
 */
#include "station/preview/TCameraPreviewImage.h"

#include "foundation/MenuHelpers.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "prefs/InputPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/TPreviewColorAdjustView.h"

namespace {

constexpr SInt16 kMessageTextSize = 32;
constexpr long kMessageDrop = 100;
constexpr long kMessageInset = 20;
constexpr const char* kAcquiringMessage = "Acquiring Image\xC9";
constexpr const char* kReadyMessage = "Ready\xC9";

// Without a current handler the text stays as constructed.
CStr255_AC handlerMessage() {
    CStr255_AC text;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetPreviewMessageString(text);
    return text;
}

} // namespace

CLongRect_AC CameraMessageArea(const CLongRect_AC& extent) {
    // Top and bottom move together, so the height is kept: an extent with top 0, left 0, bottom
    // 480, right 640 gives top 100, left 20, bottom 580, right 620.
    CLongRect_AC area = extent;
    area.top += kMessageDrop;
    area.bottom += kMessageDrop;
    area.left += kMessageInset;
    area.right -= kMessageInset;
    return area;
}

TCameraPreviewImage::TCameraPreviewImage(const TCameraPreviewImage& other)
    : TPreviewImage(other), fShowMessage(other.fShowMessage), fMessage(other.fMessage) {}

TCameraPreviewImage::~TCameraPreviewImage() {
    if (TWindow* window = fColorWindow.Get()) {
        // Closing may free the window, so the handle is asked again afterwards instead of using
        // the local pointer, which may no longer be valid.
        window->Close();
        // A window kept on closing is freed here.
        if (TWindow* kept = fColorWindow.Get())
            delete kept;
        fColorWindow = {};
    }
}

void TCameraPreviewImage::DoPostCreate(TDocument* itsDocument) {
    TPreviewImage::DoPostCreate(itsDocument);
    fShowMessage = true;
    // Set directly rather than through ShowMessage, so creation does not cause a redraw.
    fMessage = handlerMessage();
    fColorAdjust = myImageColorAdjustInfo{};
    fColorWindow = {};
}

// Showing a picture

void TCameraPreviewImage::PreviewImage(TImageFileObject* image, bool progress) {
    // The base goes first, since fImage, used for the lookup below, belongs to it.
    TPreviewImage::PreviewImage(image, progress);
    fColorAdjust = myImageColorAdjustInfo{};
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Without a handler the picture is still shown with neutral colours; only the current file and
    // the folder texts are left as they were.
    if (handler == nullptr)
        return;
    if (fImage != nullptr && handler->GetFileList() != nullptr)
        handler->SetCurrentFile(SInt16(handler->GetFileList()->GetEqualItemNo(fImage)));
    CStr255_AC folder;
    Str63 volume{};
    handler->GetFolderInfo(folder, volume);
    SetPreviewFolderText(GetWindow(), folder);
    FillPathMenuWithCurrentPicture(kFolderPathMenu);
}

void TCameraPreviewImage::OpenColorAdjustWindow() {
    // The handle is empty on first use, after the window was freed and after ForgetColorWindow;
    // each case leads to a new window.
    if (fColorWindow.Get() == nullptr)
        fColorWindow = gViewServer->NewTemplateWindow(kColorAdjustWindowView, nullptr);
    TWindow* window = fColorWindow.Get();
    if (window == nullptr)
        return;
    // Every opening starts a new session on the current values, so the sliders never show a previous picture's.
    if (auto* colours =
            dynamic_cast<TPreviewColorAdjustView*>(window->FindSubView(TPreviewColorAdjustView::kIdentifier))) {
        // The colour view must know this view before its session starts, and both happen before
        // the window opens.
        colours->SetPreviewImageView(this);
        colours->StartColorAdjustSession();
    }
    window->Open();
}

// Drawing

bool TCameraPreviewImage::WindowIsVisible() const {
    const TWindow* window = GetWindow();
    return window != nullptr && window->IsShown();
}

void TCameraPreviewImage::ShowMessage(const CStr255_AC& message) {
    fShowMessage = true;
    fMessage = message;
    // A hidden window still gets the new text stored, and the next Draw shows it.
    if (WindowIsVisible())
        Redraw();
}

void TCameraPreviewImage::Draw(const CLongRect_AC& area) {
    TPreviewImage::Draw(area);
    // Focus comes last in the test, so it is only asked for when there is a message to draw.
    if (fOffscreen != nullptr || !fShowMessage || !Focus())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    TextSize(kMessageTextSize);
    MADrawString(fMessage, CameraMessageArea(extent).ToRect(), teCenter);
    // Size 0 puts the port back to its default text size, so that later drawing does not inherit
    // the 32 points.
    TextSize(0);
}

// Change messages

void TCameraPreviewImage::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                   CDependencySpace_AC* space) {
    // The cast is unchecked. Only the kImageAdded, kShowImage and kJumpToImage cases use the
    // result, so senders of those codes must pass a TImageFileObject.
    auto* image = static_cast<TImageFileObject*>(object);
    const bool autoPreview = getMyInputPrefs()->autoPreview == 1;
    switch (change) {
    case kImageAdded:
        if (autoPreview) {
            fShowMessage = false;
            const TNELVFileHandler* handler = getCurrentInputHandler();
            // The picture is shown only when the message just before was kAcquiringImage. After
            // kAcquiringImage, kImageAdded, kImageAdded, only the first added picture can appear;
            // the second finds kImageAdded in fLastChange.
            if (image != nullptr && WindowIsVisible() && handler != nullptr && handler->IsStartSitting() &&
                fLastChange == kAcquiringImage) {
                PreviewImage(image, true);
                if (getMyInputPrefs()->renameNewImages != 0)
                    image->RenameFile();
            }
        }
        break;
    case kAcquiringImage:
        if (autoPreview) {
            // The offscreens go first, because Draw leaves the message out while one exists.
            DisposeOffscreens();
            SetCaptionText(CStr255_AC("---"));
            ShowMessage(CStr255_AC(kAcquiringMessage));
        }
        break;
    case kShowImage:
        fShowMessage = false;
        if (IsShown())
            PreviewImage(image, true);
        break;
    case kShowStatusText:
        // No offscreen is disposed here, nor for kReady, so a picture on screen keeps covering the
        // new message.
        ShowMessage(handlerMessage());
        break;
    case kJumpToImage:
        PreviewImage(image, true);
        break;
    case kReady:
        ShowMessage(CStr255_AC(kReadyMessage));
        break;
    default:
        TPreviewImage::DoUpdate(change, changedObject, object, space);
        break;
    }
    // Stored after the switch, so that the cases above compare with the previous code and not with
    // the current one.
    fLastChange = change;
}

MA_DEFINE_CLASS(TCameraPreviewImage)

void RegisterCameraPreviewImageClass() {
    RegisterClass_TCameraPreviewImage();
}
