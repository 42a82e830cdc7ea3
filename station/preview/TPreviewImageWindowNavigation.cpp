// The preview window from one picture to the next (the one-up page's next unprocessed picture, the slide-show
// step), the current picture for the other parts, and the digital-I/O trigger that runs in the window's idle
// time: the start input begins a school sitting, the grab input takes two pictures, two lamps show the progress.
#include "foundation/MenuHelpers.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Rotation.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/TPostMenuCommand.h"

#include <cstdio>

using namespace previewwindow;

namespace {

// Set through SetPreviewTriggerBoard and shared by doReadInputPortLoop and DoIdle. It may be null,
// so both test it before use, and nothing here deletes the board: it stays with whoever installed
// it.
PreviewTriggerBoard* gTriggerBoard = nullptr;

// The trigger's progress, announced to the dependents of the image list (the camera status window shows them).
enum : long {
    // announce sends these as the change code to the list's dependents, which tell the steps apart
    // by number. Renumbering one here means changing the dependents too.
    kTriggerReset = 1600,
    kTriggerWaitStart = 1601,
    kTriggerScanBarcode = 1602,
    kTriggerWaitFirst = 1603,
    kTriggerWaitSecond = 1604,
    kTriggerWaitRelease = 1605,
    kTriggerError = 1607,
};
// These are bit masks for inputOn, not input numbers: a third input would be 4, not 3.
constexpr UInt8 kStartInput = 1;
constexpr UInt8 kGrabInput = 2;
// The board's inputs are active low: an input that is on (a button held, a light barrier broken) reads 0, and a
// board at rest reads every input bit set.
bool inputOn(UInt8 input, UInt8 mask) {
    // Example: a reading of 0xFD with mask 2 gives 0, so the grab input is on, while the same
    // reading with mask 1 gives 1, so the start input is off. A reading of 0xFF has neither on.
    return (input & mask) == 0;
}
// With 60 ticks to the second this is a step about four times a second. DoIdle does one step of
// the trigger at a time, so it is also the shortest regular pause between two states.
constexpr long kTriggerIdleTicks = 15;
// The largest signed 32-bit value, in effect no idle time at all. DoIdle sets it while a step
// runs, as a step can wait or show a message, and returns to kTriggerIdleTicks at its end.
constexpr long kNoIdle = 0x7FFFFFFF;

// Without an input handler or a file list the code is dropped silently. The trigger's own state
// does not depend on it having been heard.
void announce(long code) {
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        if (TImageFileList* list = handler->GetFileList())
            list->Changed(code, nullptr);
}

// The preference is in seconds and WaitTicks counts sixtieths: 0.5 becomes 30 ticks. The product
// is cut to a whole number, so 0.01 gives 0 ticks, and zero or negative delays are skipped before
// the conversion to unsigned.
void waitSeconds(Float32 seconds) {
    if (seconds > 0)
        WaitTicks(UInt32(60 * seconds));
}

// False has two meanings, not processed or no file to ask about, so a caller must look at known
// before it trusts the answer. LoadNextImage stops at a picture in both cases.
bool processedImage(TImageFileObject* image, bool& known) {
    known = image != nullptr && image->GetFile() != nullptr;
    if (!known)
        return false;
    FSSpec spec{};
    image->GetFile()->GetFileSpec(spec);
    return IsProcessed(spec);
}

// The slide show's next picture for the counter; an out-of-range counter starts again at the first picture.
SInt16 nextSlideShowImage(SInt16& counter, bool markedOnly) {
    // The counter is a position, not always an image number. With markedOnly it counts among the
    // marked pictures, and GetMarkedImageNumber turns it into an image number; otherwise the two
    // are the same. It is passed by reference so that a wrap to 1 stays with the caller.
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return 0;
    if (markedOnly) {
        if (counter <= 0)
            counter = 1;
        // An answer of 0 or less means that the counter has run past the last marked picture. The
        // show then wraps to the first one: with 3 marked pictures and the counter at 4, it
        // becomes 1.
        if (const SInt16 n = handler->GetMarkedImageNumber(counter); n > 0)
            return n;
        counter = 1;
        return handler->GetMarkedImageNumber(1);
    }
    if (counter >= 1 && counter <= handler->GetNumberOfFiles())
        return counter;
    // With 5 files and the counter at 6 this answers 1. An empty list also answers 1, which is why
    // ShowNextImage compares the number with the file count in the single-image modes.
    counter = 1;
    return 1;
}

} // namespace

// After the swap the parameter holds the board that was installed before, and that is what the
// caller gets back, for instance to put it in place again later. Null takes the board out.
PreviewTriggerBoard* SetPreviewTriggerBoard(PreviewTriggerBoard* board) {
    std::swap(gTriggerBoard, board);
    return board;
}

// Zero is a good reading, and data counts only then. -98 means no board is installed and -99 that
// the device was not found again; other values are the board's own error from the second reading.
// Despite the name there is one retry at most, so an idle step cannot hang here.
SInt8 doReadInputPortLoop(UInt8& data) {
    if (gTriggerBoard == nullptr) {
        ShowMessage("WHAT??? Inside doReadInputPortLoop\rAccessIOHandler is NIL???");
        return -98;
    }
    const SInt8 result = gTriggerBoard->ReadInputPort(data);
    if (result == 0)
        return 0;
    gTriggerBoard->ShowAccessIOError(result);
    if (!gTriggerBoard->FindDevice())
        return -99;
    return gTriggerBoard->ReadInputPort(data);
}

// Searches forward from the page's current picture for one that is not marked processed, reading
// the folder again when the list runs out. It needs a page with exactly one image object that
// shows a picture; otherwise GetCurrentImageToPrint gives -1 or 0 and nothing happens.
void TPreviewImageWindow::LoadNextImage() {
    TView* page = PageView();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (page == nullptr || handler == nullptr)
        return;
    SInt16 n = GetCurrentImageToPrint();
    if (n < 1)
        return;
    // Example: the page shows 3 of 5 and picture 4 is processed. n becomes 4, the inner loop moves
    // it to 5, and 5 is shown. A second round happens only when a fresh look at the folder has
    // lengthened the list, so the loop ends once no new files arrive.
    for (;;) {
        ++n;
        if (handler->GetNumberOfFiles() < n)
            handler->AddFilesFromCurrentFolder();
        bool found = false;
        while (n <= handler->GetNumberOfFiles()) {
            bool known = false;
            const bool processed = processedImage(handler->ImageAt(n), known);
            // A picture without a file cannot be looked up, so it counts as found instead of being
            // passed over.
            if (!known || !processed) {
                found = true;
                break;
            }
            ++n;
        }
        if (!found && n > handler->GetNumberOfFiles()) {
            const SInt16 before = handler->GetNumberOfFiles();
            handler->AddFilesFromCurrentFolder();
            if (handler->GetNumberOfFiles() > before) {
                // The search restarts from the page's picture, not from the end of the old list,
                // and the increment at the top of the loop steps past that picture again.
                n = GetCurrentImageToPrint();
                continue;
            }
            std::fputs("LoadNextImage: no picture left to show\n", stderr);
        }
        break;
    }
    // When nothing was found n is one past the last file, and ShowOnFirstPicture answers that with
    // a beep and leaves the page as it is.
    ShowOnFirstPicture(n);
}

void TPreviewImageWindow::ShowOnFirstPicture(SInt16 n) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    TView* page = PageView();
    if (handler == nullptr || page == nullptr || n < 1 || n > handler->GetNumberOfFiles() ||
        handler->ImageAt(n) == nullptr) {
        Beep();
        return;
    }
    // The page changes first, then the thumbnail strip follows to the same number. Either may be
    // absent without stopping the other.
    if (auto* picture = dynamic_cast<TPreviewPictureView*>(page->FindSubView(FOUR_CHAR_CODE("pict"))))
        picture->LoadImage(n, true);
    if (fThumbnailWindow != nullptr)
        if (auto* strip = dynamic_cast<TN_UPThumbNailView*>(fThumbnailWindow->FindSubView(FOUR_CHAR_CODE("n_up"))))
            strip->JumpTo(n);
}

void TPreviewImageWindow::ShowNextImage() {
    // The slide show pauses while another window is in front: the counter is not advanced either,
    // so it goes on with the same picture afterwards.
    if (gApplication == nullptr || gApplication->GetActiveWindow(false) != this)
        return;
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    const SInt16 marked = handler->GetNumberOfMarkedImages();
    const bool option = SlideShowMarkedOnly();
    // Side by side needs two marked pictures to fill both halves; with one marked, the show falls
    // back to all files. The single views are content with one.
    const bool markedOnly = option && (fMode == kPreviewModeSideBySide ? marked > 1 : marked > 0);
    if (fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay) {
        const SInt16 image = nextSlideShowImage(fSlideShowImage, markedOnly);
        if (image <= handler->GetNumberOfFiles())
            if (TPreviewImage* view = CurrentImageView())
                view->PreviewImage(image, false);
    } else if (fMode == kPreviewModeSideBySide) {
        const IDType containers[] = {FOUR_CHAR_CODE("ctr1"), FOUR_CHAR_CODE("ctr2")};
        SInt16 second = 0;
        for (int i = 0; i < 2; ++i) {
            SInt16 image = 0;
            if (i == 0) {
                image = nextSlideShowImage(fSlideShowImage, markedOnly);
                // The second half works on its own copy of the counter, so its wrap does not
                // disturb the show. With 5 files and the counter at 5, the left half shows 5 and
                // the right wraps to 1. The counter itself was possibly reset in the line above,
                // so the copy must be taken after it.
                second = SInt16(fSlideShowImage + 1);
            } else {
                image = nextSlideShowImage(second, markedOnly);
            }
            if (TView* container = FindSubView(containers[i]))
                if (auto* view = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim"))))
                    view->PreviewImage(image, false);
        }
    }
    // One step per call in all modes, so side by side the pairs overlap: 1 and 2, then 2 and 3.
    ++fSlideShowImage;
}

void TPreviewImageWindow::RotateSelectedImage(bool toPortrait) {
    // The picture to turn and how it is shown: the image view's, or on a page the selected (else the first) picture
    // view's.
    TPreviewImage* view = CurrentImageView();
    if (fMode == kPreviewModeSideBySide)
        if (TView* container = FindSubView(FOUR_CHAR_CODE("ctr1")))
            view = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim")));
    TPreviewPictureView* picture = nullptr;
    GWorldPtr shown = view != nullptr ? view->GetOffscreen() : nullptr;
    // A page view overrides what was found above, and shown is replaced even by null. So past the
    // null test below, either picture is set or there is no page and view is set, which the two
    // Rotate calls rely on.
    if (TView* page = PageView()) {
        TPreviewPageView* drop = PreviewPage();
        picture = drop != nullptr ? drop->SelectedPictureView() : nullptr;
        if (picture == nullptr)
            picture = dynamic_cast<TPreviewPictureView*>(page->FindSubView(FOUR_CHAR_CODE("pict")));
        shown = picture != nullptr ? picture->GetPicture() : nullptr;
    }
    if (shown == nullptr)
        return;
    Rect bounds{};
    GetPortBounds(shown, &bounds);
    const bool landscape = isLandscape(bounds);
    const long quarter = getMyInputPrefs()->rotation == 2 ? kRotate90CCWCommand : kRotate90CWCommand;
    // A picture already in the wanted orientation is turned upside down instead of sideways. With
    // toPortrait, 1200 by 800 gets the quarter turn and 800 by 1200 gets 180 degrees, so repeated
    // calls flip between the two upright positions.
    long command = quarter;
    if (toPortrait ? !landscape : landscape)
        command = kRotate180Command;
    if (picture != nullptr) {
        picture->Rotate(command);
    } else {
        view->Rotate(command);
    }
}

void TPreviewImageWindow::SetColorAdjustSettings() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    TPreviewImage* view = dynamic_cast<TPreviewImage*>(FindSubView(FOUR_CHAR_CODE("cpic")));
    // The number is 1 unless the canvas prints the selected picture, and it can be 0 or -1 in some
    // modes, hence the range test before ImageAt.
    const SInt16 n = GetImageToPrint(false);
    if (handler == nullptr || view == nullptr || n < 1 || n > handler->GetNumberOfFiles())
        return;
    myImageColorAdjustInfo values{};
    view->GetColorAdjustValues(&values);
    if (TImageFileObject* image = handler->ImageAt(n))
        image->SetColorAdjustValue(values);
}

CPoint_AC TPreviewImageWindow::GetOffsetOfPreviewImage(CPoint_AC& size, short& zoom, CStr255_AC& category,
                                                       CStr255_AC& fileName) {
    // Outside the one-up overlay the reference parameters are left untouched, so the caller must
    // set them beforehand. The size is likewise written only when the view has an offscreen image.
    auto* view = fMode == kPreviewModeOneUpOverlay ? dynamic_cast<TOneUpPreviewImage*>(CurrentImageView()) : nullptr;
    if (view == nullptr)
        return CPoint_AC();
    view->GetCategoryAndFilename(category, fileName);
    zoom = view->GetZoom();
    if (GWorldPtr preview = view->GetOffscreen()) {
        const Rect r = myGetPortRect(preview);
        size = CPoint_AC(SInt16(r.right - r.left), SInt16(r.bottom - r.top));
    }
    return CPoint_AC(view->GetShift());
}

SInt16 TPreviewImageWindow::GetCurrentImage() {
    if (fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay)
        return CurrentImageNumber();
    if (fMode == kPreviewModeSideBySide) {
        if (TView* container = FindSubView(FOUR_CHAR_CODE("ctr1")))
            if (auto* view = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim"))))
                return view->GetImageNumber() > 0 ? view->GetImageNumber() : SInt16(-1);
        // Side by side, -1 stands for no picture in the left half; the 1 at the end of the method
        // is the default for the remaining modes.
        return -1;
    }
    // While a print session collects packages, a template page of one picture answers that picture.
    if (previewwindow::IsTemplateMode(fMode) && previewwindow::SessionPrinting())
        if (TPreviewPageView* page = PreviewPage(); page != nullptr && page->GetNumberOfImageObjects() == 1)
            if (TPreviewPictureView* picture = page->FirstPictureView())
                return picture->GetImageNumber();
    return 1;
}

void TPreviewImageWindow::SetNumberOfFiles(SInt16 count) {
    constexpr SInt16 kThumbnailWindowView = 1201;
    constexpr long kShowImage = 1324;
    UpdateWindow();
    fThumbnailWindow = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kThumbnailWindowView, nullptr) : nullptr;
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (fThumbnailWindow != nullptr) {
        if (auto* strip = dynamic_cast<TN_UPThumbNailView*>(fThumbnailWindow->FindSubView(FOUR_CHAR_CODE("n_up")))) {
            // The strip gets its count and its views before the window opens, and scrolls to the
            // end only after they are drawn.
            strip->SetNumberOfThumbNails(count);
            strip->CreateThumbNailViews(1, count, true);
            fThumbnailWindow->Open();
            strip->DrawThumbNails();
            if (prefs->startAtLastImage != 0)
                strip->ScrollTo(FOUR_CHAR_CODE("last"), true);
        } else {
            fThumbnailWindow->Open();
        }
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (fMode != kPreviewModeDragAndDrop && count >= 1 && prefs->noAutoPreview == 0 && handler != nullptr &&
        handler->GetNumberOfFiles() > 0)
        if (TImageFileList* list = handler->GetFileList()) {
            // The list announces the picture, and its dependents do the showing. Starting at the
            // last image with 12 files announces picture 12, otherwise picture 1.
            const SInt16 shown = prefs->startAtLastImage != 0 ? handler->GetNumberOfFiles() : SInt16(1);
            list->Changed(kShowImage, handler->ImageAt(shown));
        }
    // The pictures of students with orders are marked as the list comes, when the customer-order settings say so.
    if (IsSchoolPhotographyMode() && markOrderedPicturesAutomatically() && gApplication != nullptr)
        gApplication->PostCommand(new TPostWindowMenuCommand(this, 1221, 0));
}

void TPreviewImageWindow::ShowTwoSideBySide(bool highResolution) {
    TPreviewImage* views[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (TView* container = FindSubView(i == 0 ? FOUR_CHAR_CODE("ctr1") : FOUR_CHAR_CODE("ctr2")))
            views[i] = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim")));
    const auto shows = [](TPreviewImage* view) { return view != nullptr && view->GetOffscreen() != nullptr; };
    if (shows(views[0]) && shows(views[1])) {
        GWorldPtr pages[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            // In low resolution the slide window gets duplicates, so the views keep their own
            // offscreen images. A page that could not be made stays null and is not protected.
            pages[i] = highResolution ? views[i]->GetHighResImage() : myDuplicateGWorld(views[i]->GetOffscreen());
            if (pages[i] != nullptr)
                protectTheGworld(pages[i]);
        }
        ShowInSlideWindow(pages[0], pages[1], 1, 2, views[0]->GetImage(), views[1]->GetImage());
    } else if (!shows(views[0]) && !shows(views[1])) {
        ShowMessage("Need Two Images!!!");
    } else {
        (shows(views[0]) ? views[0] : views[1])->DoZoomImage(getMyPreviewPrefs()->zoomFullResolution != 0);
    }
}

void TPreviewImageWindow::SaveCurrentImageSettings() {
    if (fMode == kPreviewModeOneUpOverlay) {
        if (auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(CurrentImageView()))
            oneUp->SavePropertiesToFile(oneUp->GetImage());
    } else if (IsTemplateMode(fMode)) {
        if (TPreviewPageView* page = PreviewPage())
            page->SaveKeyingSettings();
    }
}

void TPreviewImageWindow::SetTriggerActive(bool on) {
    fTriggerActive = on;
    if (on) {
        // Switching on restarts the sequence from its first state, also after an error. Switching
        // off leaves the state as it is, and DoIdle just stops looking at it.
        gAccessIOState = kAccessIOStateInit;
        SetIdleFreq(kTriggerIdleTicks);
    }
}

bool TPreviewImageWindow::DoIdle(IdlePhase phase) {
    const bool again = TWindow::DoIdle(phase);
    if (phase != idleContinue)
        return again;
    // One state is handled per idle call: Init, Start, GetBarCode, Wait1stGrab, Wait2ndGrab,
    // WaitDone and back to Start. The state lives in the global gAccessIOState, so it survives
    // between calls, and each case must leave it ready for the next.
    if (fTriggerActive) {
        SetIdleFreq(kNoIdle);
        if (gTriggerBoard == nullptr) {
            ShowMessage("WHAT??? AccessIOHandler is NIL???\r");
            // Turning the trigger off keeps the message from coming back at each idle call.
            fTriggerActive = false;
            return again;
        }
        if (!gTriggerBoard->IsConnected() && !gTriggerBoard->FindDevice())
            return again;
        UInt8 input = 0;
        const tBarcodeAppPrefs* delays = getMyBarcodeAppPrefs();
        switch (gAccessIOState) {
        case kAccessIOStateInit:
            announce(kTriggerReset);
            gTriggerBoard->WriteOutputPort(UInt8(255));
            gAccessIOState = kAccessIOStateStart;
            break;
        case kAccessIOStateStart:
            if (doReadInputPortLoop(input) != 0)
                break;
            if (!inputOn(input, kStartInput)) {
                announce(kTriggerWaitStart);
                break;
            }
            gTriggerBoard->WriteOutputPort(UInt8(0), UInt8(1));
            gAccessIOState = kAccessIOStateGetBarCode;
            announce(kTriggerScanBarcode);
            break;
        case kAccessIOStateGetBarCode:
            if (!StartSchoolSitting()) {
                gAccessIOState = kAccessIOStateInit;
                return again;
            }
            gTriggerBoard->WriteOutputPort(UInt8(1), UInt8(1));
            gAccessIOState = kAccessIOStateWait1stGrab;
            announce(kTriggerWaitFirst);
            break;
        case kAccessIOStateWait1stGrab:
            // The input is read as a level, not as a change. If it is still on at the next step,
            // the second grab follows then, after its own delay.
            if (doReadInputPortLoop(input) == 0 && inputOn(input, kGrabInput)) {
                if (TCameraHandler* camera = getCurrentCameraHandler()) {
                    waitSeconds(delays->firstGrabDelay);
                    camera->GrabImage();
                    gAccessIOState = kAccessIOStateWait2ndGrab;
                    announce(kTriggerWaitSecond);
                } else {
                    ShowMessage("UNABLE To Issue GrabImage1 -> getCurrentCameraHandler is NIL!!!");
                    gAccessIOState = kAccessIOStateHasERROR;
                    announce(kTriggerError);
                }
            } else {
                announce(kTriggerWaitFirst);
            }
            break;
        case kAccessIOStateWait2ndGrab:
            if (doReadInputPortLoop(input) == 0 && inputOn(input, kGrabInput)) {
                if (TCameraHandler* camera = getCurrentCameraHandler()) {
                    waitSeconds(delays->secondGrabDelay);
                    if (camera->GrabImage() != 0) {
                        // A nonzero result from GrabImage is a failed grab. The retry state then
                        // tries again without waiting for the grab input a second time.
                        gAccessIOState = kAccessIOStateWait2ndGrabRetry;
                    } else {
                        gAccessIOState = kAccessIOStateWaitDone;
                        announce(kTriggerWaitRelease);
                    }
                } else {
                    ShowMessage("UNABLE To Issue GrabImage2 -> getCurrentCameraHandler is NIL!!!");
                    gAccessIOState = kAccessIOStateHasERROR;
                    announce(kTriggerError);
                }
            } else {
                announce(kTriggerWaitSecond);
            }
            break;
        case kAccessIOStateWaitDone:
            gTriggerBoard->WriteOutputPort(UInt8(0), UInt8(0));
            gTriggerBoard->WriteOutputPort(UInt8(1), UInt8(0));
            if (doReadInputPortLoop(input) != 0)
                break;
            // The start input must be released before the sequence returns to Start. Start looks
            // at the level too, so a button still held would otherwise begin another sitting at
            // once.
            if (!inputOn(input, kStartInput)) {
                gAccessIOState = kAccessIOStateStart;
                announce(kTriggerWaitStart);
            } else {
                announce(kTriggerWaitRelease);
            }
            break;
        case kAccessIOStateWait2ndGrabRetry:
            // Beeps and tries at each step until a grab returns 0. With no camera handler it stays
            // in this state.
            Beep();
            if (TCameraHandler* camera = getCurrentCameraHandler(); camera != nullptr && camera->GrabImage() == 0) {
                gAccessIOState = kAccessIOStateWaitDone;
                announce(kTriggerWaitRelease);
            }
            break;
        // kAccessIOStateHasERROR ends up here: nothing is read or written until
        // SetTriggerActive(true) sets the state back to Init.
        default:
            break;
        }
    }
    SetIdleFreq(kTriggerIdleTicks);
    return again;
}
