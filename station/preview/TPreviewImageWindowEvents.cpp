// What the operator does in the preview window: the clicks on its controls, its keys and its menu commands. What
// the window does not take goes on to the framework (and from there up to the application).
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/camera/TMyCanonCameraControlWindow.h"
#include "station/camera/TNikonCameraControlWindow.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/SlideShow.h"
#include "station/preview/TCameraPreviewImage.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace previewwindow;

namespace {

// The picture the colour panel opens on: the one the image view shows, else (the page modes) the page's picture.
std::optional<FSSpec> ColorPanelFile(TPreviewImage* view, TPreviewPageView* page) {
    // An image view settles the answer alone. If it holds no numbered image with a file, the
    // result is empty and the page is not tried, even when one was passed.
    if (view != nullptr) {
        if (view->GetImageNumber() <= 0 || view->GetImage() == nullptr || view->GetImage()->GetFile() == nullptr)
            return std::nullopt;
        FSSpec spec{};
        view->GetImage()->GetFile()->GetFileSpec(spec);
        return spec;
    }
    // The page is asked for its first picture view, not the selected one, so the colour panel
    // opens without the operator having to select a picture. An empty result makes the 'colr'
    // click ask for an image.
    TPreviewPictureView* first = page != nullptr ? page->FirstPictureView() : nullptr;
    if (FSSpec picture{}; first != nullptr && first->GetPictureFile(picture))
        return picture;
    return std::nullopt;
}

constexpr CommandNumber kBackToStartCommand = 1000;
constexpr CommandNumber kReactivateFloatingWindowsCommand = 1235;
constexpr SInt16 kNoSittingDatabaseAlert = 1071;
constexpr SInt16 kSchoolDatabaseTab = 5;
constexpr SInt16 kPrintMessages = 4600;
constexpr SInt16 kTemplateMissingMessage = 3;
constexpr SInt16 kResetViewAlert = 1043;
constexpr SInt16 kDeleteAllPicturesAlert = 1075;
constexpr SInt16 kMarkRangeView = 1092;
constexpr SInt16 kCameraControlView = 2145;
constexpr SInt16 kKodakCameraInput = 7;
constexpr SInt16 kRGBValuesView = 1208;
constexpr SInt16 kQuickPreviewProgressView = 9003;
constexpr SInt16 kSlideShowView = 1249;
constexpr SInt16 kFileInfoView = 1254;
constexpr SInt16 kTemplateWindow = 2134;
constexpr SInt16 kChromaKeyTemplateWindow = 2170;

// Key codes of the keys whose character is shared with another key.
enum : UInt8 {
    // Clear and Escape both send character 27, so DoKeyEvent() compares the key code as well: 71
    // resets the view, 53 goes back to the start. Testing the character alone would mix up the
    // two.
    kClearKeyCode = 71,
    kEscapeKeyCode = 53,
    kDeleteKeyCode = 51,
    kKeypadEnterKeyCode = 76,
};
enum : unsigned char { chClearOrEscape = 27, chPageUp = 11, chPageDown = 12 };

// F1 to F12, in that order.
constexpr std::array<UInt8, 12> kFunctionKeyCodes = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};

// A station with no input handler counts as having no sitting, so callers need no null check of
// their own.
bool sittingActive() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr && handler->IsStartSitting();
}

bool productionStation() {
    return getMyAdvanced2Prefs()->productionStation != 0;
}

// The command is posted, not run on the spot, so the click or key being handled can finish first.
// The command object is handed to the application and is not deleted here.
void postToApplication(CommandNumber command) {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TPostMenuCommand(command, 0));
}

} // namespace

// Turns a key code into a package number by its place in the table, counted from 1. Code 122 is at
// index 0 and gives 1, 99 is at index 2 and gives 3, 111 gives 12. A code not in the table gives
// 0, which DoKeyEvent() reads as "not a function key".
SInt16 TPreviewImageWindow::PackageOfFunctionKey(UInt8 keyCode) {
    const auto at = std::find(kFunctionKeyCodes.begin(), kFunctionKeyCodes.end(), keyCode);
    return at == kFunctionKeyCodes.end() ? 0 : SInt16(at - kFunctionKeyCodes.begin() + 1);
}

// Null in the page modes and in the side by side mode, and also when the window has no 'cpic' view
// of the right type. Callers use the null result to tell image modes from page modes, and have to
// test it before each use.
TPreviewImage* TPreviewImageWindow::CurrentImageView() {
    if (fMode != kPreviewModeSingleImage && fMode != kPreviewModeOneUpOverlay)
        return nullptr;
    return dynamic_cast<TPreviewImage*>(FindSubView(FOUR_CHAR_CODE("cpic")));
}

// The search goes in two steps, first to '3vue' and then to 'view' inside it, so that a 'view'
// elsewhere in the window is not taken by mistake. Null outside the page modes.
TView* TPreviewImageWindow::PageView() {
    if (!IsPageMode(fMode))
        return nullptr;
    TView* mainView = FindSubView(FOUR_CHAR_CODE("3vue"));
    return mainView != nullptr ? mainView->FindSubView(FOUR_CHAR_CODE("view")) : nullptr;
}

// Can be null while PageView() is not, when the view found there is of another type. This is why
// some callers test both.
TPreviewPageView* TPreviewImageWindow::PreviewPage() {
    return dynamic_cast<TPreviewPageView*>(PageView());
}

// The picture that an editing command acts on. With exactly one image object on the page no
// selection is needed; with any other number it is the selected picture, and the result is null if
// there is none.
TPreviewPictureView* TPreviewImageWindow::PageImage() {
    TPreviewPageView* page = PreviewPage();
    if (page == nullptr)
        return nullptr;
    if (page->GetNumberOfImageObjects() == 1)
        return dynamic_cast<TPreviewPictureView*>(PageView()->FindSubView(FOUR_CHAR_CODE("pict")));
    return page->SelectedPictureView();
}

// 0 stands for "no image view". A result above 0 therefore proves that CurrentImageView() is not
// null, and the key handling relies on that when it calls ResetView() without a further test.
SInt16 TPreviewImageWindow::CurrentImageNumber() {
    TPreviewImage* view = CurrentImageView();
    return view != nullptr ? view->GetImageNumber() : 0;
}

// Controls

void TPreviewImageWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (source == nullptr)
        return;
    switch (source->GetIdentifier()) {
    case FOUR_CHAR_CODE("pmod"):
        if (auto* popup = dynamic_cast<TPopup*>(source)) {
            // The item number of the pop-up is passed on as the mode, so the order of the menu
            // items has to match the mode numbers.
            DoModeChange(popup->GetCurrentItem(), false);
            SetTarget();
        }
        break;
    case FOUR_CHAR_CODE("rtrn"):
        postToApplication(kBackToStartCommand);
        break;
    case FOUR_CHAR_CODE("crop"):
        // Here too the item number is the value itself, passed straight to SetCropping(). In the
        // page modes CurrentImageView() is null and the choice changes nothing.
        if (auto* popup = dynamic_cast<TPopup*>(source))
            if (TPreviewImage* view = CurrentImageView())
                view->SetCropping(popup->GetCurrentItem(), true);
        break;
    case FOUR_CHAR_CODE("rset"):
        // The page pop-up's items act on the page view while its arrow tool is chosen; the pop-up shows its
        // title again afterwards.
        if (auto* popup = dynamic_cast<TPopup*>(source)) {
            TPreviewPageView* drop = PreviewPage();
            // With no page the tool is taken to be the arrow, so the test below then depends on
            // PageView() alone. Any other tool on a real page gives a beep and leaves the page as
            // it is.
            const OSType tool = drop != nullptr ? drop->GetCurrentTool() : FOUR_CHAR_CODE("mous");
            if (PageView() == nullptr || tool != FOUR_CHAR_CODE("mous")) {
                Beep();
            } else if (drop != nullptr) {
                switch (popup->GetCurrentItem()) {
                case 3:
                    drop->ResetTemplate();
                    break;
                case 4:
                    drop->FillAsDefault();
                    break;
                case 5:
                    drop->LoadPreviousPage();
                    break;
                case 6:
                    drop->LoadNextPage();
                    break;
                default:
                    break;
                }
            }
            // Runs after a refused choice as well, so the pop-up never stays on an action. Item 1,
            // the title, has no case in the switch above.
            popup->SetCurrentItem(1, true);
        }
        break;
    case FOUR_CHAR_CODE("colr"):
        if (getMyNewOneUpPrefs()->newColorAdjust == 0) {
            ShowMessage("Preference NOT Turned ON!");
            break;
        }
        // The request for an image appears when there is a view but no file to be had from it. In
        // a mode with neither an image view nor a page view the click passes without a message.
        if (std::optional<FSSpec> file = ColorPanelFile(CurrentImageView(), PreviewPage())) {
            if (previewwindow::Calls().openColorPanel)
                previewwindow::Calls().openColorPanel(*file);
        } else if (CurrentImageView() != nullptr || PageView() != nullptr)
            ShowMessage("Please Select an Image to Edit\xC9");
        break;
    case FOUR_CHAR_CODE("edit"):
        if (TPreviewImage* view = CurrentImageView()) {
            view->StartEdit();
        } else if (IsTemplateMode(fMode)) {
            // The page's picture is selected again and edited; several image objects need one selected.
            TPreviewPageView* page = PreviewPage();
            // Decides whether a missing picture is worth a message. With three image objects and
            // none selected, the operator is asked to select one; with a single object there is
            // nothing to select, so no message is shown.
            const bool single = page != nullptr && page->GetNumberOfImageObjects() == 1;
            if (TPreviewPictureView* picture = PageImage()) {
                picture->EditPictureAgain();
            } else if (!single) {
                ShowMessage("Please Select an Image to Edit\xC9");
            }
        }
        break;
    case FOUR_CHAR_CODE("chtm"):
        if (!IsTemplateMode(fMode))
            break;
        CloseWindowWithIdentifier(FOUR_CHAR_CODE("ckto"), true);
        // A chooser that is already open is brought forward instead of making a second one. This
        // path leaves fImagesUsed as it was, since the earlier choice is still going on.
        if (TWindow* templates = FindWindowWithIdentifier(FOUR_CHAR_CODE("cktw"))) {
            templates->Select();
            break;
        }
        // A visible tool window holds unfinished work on the page, so the chooser is refused until
        // that is done. The test comes before fImagesUsed is replaced, so a refusal loses nothing.
        for (IDType id : {kOneUpOverlayWindowID, FOUR_CHAR_CODE("horo"), FOUR_CHAR_CODE("shzo")})
            if (TWindow* tool = FindWindowWithIdentifier(id); tool != nullptr && tool->IsShown()) {
                Beep();
                ShowMessage("Please Click 'DONE' First.");
                return;
            }
        // A new template starts with an empty list of used images. Assigning the pointer frees the
        // list before it, so no reference into the old one may be kept across this line.
        fImagesUsed = std::make_unique<std::vector<SInt32>>();
        if (TWindow* chooser = gViewServer->NewTemplateWindow(
                fMode == kPreviewModeChromaKeyTemplate ? kChromaKeyTemplateWindow : kTemplateWindow, nullptr))
            chooser->Open();
        break;
    case FOUR_CHAR_CODE("2upb"):
        ShowTwoSideBySide(getMyPreviewPrefs()->zoomFullResolution != 0);
        break;
    case FOUR_CHAR_CODE("quic"):
    case FOUR_CHAR_CODE("qck2"):
        if (IsTemplateMode(fMode))
            QuickPreview(source->GetIdentifier() == FOUR_CHAR_CODE("qck2"));
        break;
    case FOUR_CHAR_CODE("save"):
        if (IsTemplateMode(fMode)) {
            TPreviewPageView* page = PreviewPage();
            if (TPreviewPictureView* selected = page != nullptr ? page->SelectedPictureView() : nullptr)
                selected->SaveCKPropertiesToFile();
        }
        break;
    case FOUR_CHAR_CODE("addg"):
        // In the one-up mode the graphic belongs to the image view, and the click ends here. In
        // other modes an open 'horo' window comes forward, and without one the template page is
        // asked to get a graphic.
        if (fMode == kPreviewModeOneUpOverlay) {
            if (auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(CurrentImageView()))
                oneUp->ChangeGraphic();
            break;
        }
        if (TWindow* graphics = FindWindowWithIdentifier(FOUR_CHAR_CODE("horo")))
            graphics->Select();
        else if (TPreviewPageView* page = PreviewPage(); IsTemplateMode(fMode) && page != nullptr)
            page->GetGraphicToChange();
        break;
    default:
        // 'prnt' is the print toolbar's.
        break;
    }
}

// Shows the template page in the slide window in one of two ways. Unkeyed ('quic'), it copies what
// the page has drawn on screen; keyed ('qck2'), it has the page rendered anew at the ckZoomDpi
// preference. If no image results, the slide window is not opened.
void TPreviewImageWindow::QuickPreview(bool keyed) {
    TView* page = PageView();
    TPreviewPageView* drop = PreviewPage();
    if (page == nullptr)
        return;
    GWorldPtr shown = nullptr;
    if (!keyed) {
        SetTarget();
        // The page is marked for redrawing and then drawn at once, so that the offscreen image
        // copied below holds its present state and not an earlier one.
        page->ForceRedraw();
        page->Update();
        // The slide window is given a duplicate, so it does not share the image that the page
        // itself goes on drawing into.
        if (GWorldPtr drawn = drop != nullptr ? drop->GetDrawOffscreen() : nullptr)
            shown = myDuplicateGWorld(drawn);
    } else {
        // The settings on screen are saved before the page is rendered, ahead of the progress
        // display and the drawing.
        SaveCurrentImageSettings();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Start(-1, kQuickPreviewProgressView,
                                      CStr255_AC("Please Wait - Preparing CK Template For Preview"), 0);
        if (drop != nullptr)
            shown = drop->Draw4CKPrintingNew(getMyNewOneUpPrefs()->ckZoomDpi);
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
    }
    if (shown != nullptr)
        ShowInSlideWindow(shown, nullptr, 1, 1, nullptr, nullptr);
    // The 'natw' window is hidden after a keyed preview whether or not an image came out of it.
    if (keyed)
        if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
            tools->Show(false, true);
}

// Keys

bool TPreviewImageWindow::PrintPackageKey(SInt16 package) {
    // A refusal beeps, tells the reason and returns false, and DoKeyEvent() then lets the key go
    // on to the framework. A true result means that PrintPackage() was called, not that it
    // succeeded.
    if (fMode == kPreviewModeDragAndDrop) {
        Beep();
        ShowMessage("Printing Packages not supported in Drag & Drop mode!");
        return false;
    }
    // Packages are numbered from 1, so the count is also the highest valid number. With five
    // packages F5 prints and F6 is refused.
    if (GetNumberOfPackages() < package) {
        Beep();
        ShowMessage("Package does not exist!");
        return false;
    }
    // Keeps the toolbar's pop-up in step with the key. Its items are numbered like the packages,
    // and printing goes on without it when the toolbar is not there.
    if (fPrintToolbar != nullptr)
        if (auto* popup = dynamic_cast<TPopup*>(fPrintToolbar->FindSubView(FOUR_CHAR_CODE("pack"))))
            popup->SetCurrentItem(package, true);
    // The key prints a package whatever the window's present setting is. The flag is set for the
    // length of the call and then put back, so one key press does not leave the window in package
    // mode.
    const bool packageMode = fPackageMode;
    fPackageMode = true;
    PrintPackage(package, BackgroundPrinting(), false, false);
    fPackageMode = packageMode;
    return true;
}

// The tests below depend on their order. Some keys are dealt with and return at once; others fall
// through to later tests, and at the end the base class gets the key unless it was marked as
// handled. A new key has to be placed before any return that would stop it.
void TPreviewImageWindow::DoKeyEvent(TToolboxEvent* event) {
    // While the slide show runs its behaviour takes the keys.
    if (isSlideShowActive()) {
        TWindow::DoKeyEvent(event);
        return;
    }
    const unsigned char ch = event->GetCharacter();
    const UInt8 keyCode = event->GetKeyCode();
    // Repeats of a held key come as autoKey events, for which this is false. The function keys and
    // keypad Enter require it, so holding one of them down prints once.
    const bool isKeyDown = event->GetWhat() == keyDown;
    bool handled = false;

    // Taking the picture does not end the handling: the same space goes on to the input handler
    // further down.
    if (ch == ' ' && productionStation() && sittingActive())
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->GrabImage();
    // The tests are ordered so that the alert comes up for the Clear key alone, and just when an
    // image is shown. The key is not used up here; the drag and drop page below has its own
    // meaning for it.
    if (ch == chClearOrEscape && keyCode == kClearKeyCode && CurrentImageNumber() > 0 && Alert(kResetViewAlert) == 1)
        CurrentImageView()->ResetView();
    // P and L differ only in the flag passed on. In the school photography mode these letters are
    // let through to the tests below.
    if ((ch == 'p' || ch == 'P' || ch == 'l' || ch == 'L') && !IsSchoolPhotographyMode()) {
        RotateSelectedImage(ch == 'p' || ch == 'P');
        return;
    }
    // These keys belong to the framework and the views behind it, so they leave here, before the
    // input handler and the page can see them.
    if (ch == chLeft || ch == chRight || ch == chUp || ch == chDown || ch == '+' || ch == '-') {
        TWindow::DoKeyEvent(event);
        return;
    }
    // Unlike Clear, the Delete key ends here in any case, also when no image is shown or the alert
    // is declined.
    if (ch == chBackspace && keyCode == kDeleteKeyCode) {
        if (CurrentImageNumber() > 0 && Alert(kResetViewAlert) == 1)
            CurrentImageView()->ResetView();
        return;
    }
    if (ch == chClearOrEscape && keyCode == kEscapeKeyCode) {
        postToApplication(kBackToStartCommand);
        return;
    }
    if (ch == chTab) {
        // Tab works as a toggle: the floating windows are shown if some are hidden, and hidden
        // otherwise.
        ShowFloatWindows(HasHiddenFloatWindows(), true);
        return;
    }
    if (ch == ' ')
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handled = handler->DoHandleMyKeys(event);
    // This return also lies before the function keys and keypad Enter, so neither prints from a
    // template page on a production station. Page Down needs an active sitting; Page Up does not.
    if (IsTemplateMode(fMode) && productionStation()) {
        // The production station takes every key here: none goes on to the framework.
        if (ch == chPageUp)
            DoNewPageUpStuff();
        else if (ch == chPageDown && sittingActive())
            DoNewPageDownStuff();
        return;
    }
    // The key is not marked as handled, so the framework receives it after the page has changed.
    if (IsTemplateMode(fMode) && (ch == chPageUp || ch == chPageDown))
        PageOneUp(ch == chPageUp, event->IsOptionKeyPressed());
    // Home fills the page, Page Up and Page Down change it, and the two keys left over, End and
    // Clear, both reach the last branch and reset the template.
    if (fMode == kPreviewModeDragAndDrop && PageView() != nullptr &&
        (ch == chHome || ch == chEnd || ch == chPageUp || ch == chPageDown ||
         (ch == chClearOrEscape && keyCode == kClearKeyCode))) {
        if (TPreviewPageView* page = PreviewPage()) {
            if (ch == chHome)
                page->FillAsDefault();
            else if (ch == chPageUp)
                page->LoadPreviousPage();
            else if (ch == chPageDown)
                page->LoadNextPage();
            else
                page->ResetTemplate();
        }
        // Repeats of a held key stop here. The first press goes on through the tests below and may
        // reach the base class.
        if (!isKeyDown)
            return;
    }
    // PrintPackageKey() stands to the left of the "or" so that it is called even when the key
    // already counts as handled; the other way round the package could be skipped.
    if (isKeyDown)
        if (const SInt16 package = PackageOfFunctionKey(keyCode); package > 0)
            handled = PrintPackageKey(package) || handled;
    // Prints the school order, which is possible only with no sitting active and the preference
    // on. The key counts as handled even when no order view could be opened.
    if (isKeyDown && keyCode == kKeypadEnterKeyCode && !sittingActive() && getMyInputPrefs()->schoolPhotography != 0) {
        if (TSchoolPhotographyView* school = openSchoolPhotographyView())
            school->PrintOrder();
        handled = true;
    }
    if (!handled)
        TWindow::DoKeyEvent(event);
}

// Page Up starts the page again from the first image not yet processed; Page Down goes on to the next one. With
// the option key held the production station's processed images are not skipped.
void TPreviewImageWindow::PageOneUp(bool up, bool optionKey) {
    TView* page = PageView();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (page == nullptr || handler == nullptr)
        return;
    // Page Up sets the number to 0 before the test for a negative one, so it works even when there
    // is no current image. With image 4 current, Page Down starts looking at 5 and Page Up at 1.
    SInt16 n = GetCurrentImageToPrint();
    if (up)
        n = 0;
    if (n < 0)
        return;
    ++n;
    // The wanted number lies past the list, so the folder is read for more pictures before the
    // search starts.
    if (handler->GetNumberOfFiles() < n)
        handler->AddFilesFromCurrentFolder();
    // Steps over processed images and stops at the first unprocessed one, or at an entry without
    // an image or file. The count is read again on each pass because the list can grow meanwhile.
    if (!optionKey)
        while (n <= handler->GetNumberOfFiles()) {
            TImageFileObject* image = handler->ImageAt(n);
            if (image == nullptr || image->GetFile() == nullptr)
                break;
            FSSpec spec{};
            image->GetFile()->GetFileSpec(spec);
            if (!IsProcessed(spec))
                break;
            // With six images, of which 5 and 6 are processed, n reaches 7. If the folder brings
            // new pictures, LoadNextImage() takes over; if not, the loop ends with n still at 7.
            if (++n > handler->GetNumberOfFiles()) {
                // Past the list: more pictures from the folder, and the next unprocessed one of them.
                const SInt16 before = handler->GetNumberOfFiles();
                handler->AddFilesFromCurrentFolder();
                if (handler->GetNumberOfFiles() > before) {
                    LoadNextImage();
                    return;
                }
            }
        }
    // The number may be one past the end of the list here, when the folder had nothing more to
    // add.
    ShowOnFirstPicture(n);
}

void TPreviewImageWindow::DoKeyUp(TToolboxEvent* event) {
    TWindow::DoKeyUp(event);
}

void TPreviewImageWindow::DoCommandKeyEvent(TToolboxEvent* event) {
    // Command-Delete moves the current image to the trash, taken from the image view or, in the
    // page modes, from the image to be printed. The base class gets the key afterwards in every
    // case.
    if (event->GetCharacter() == chBackspace && event->GetKeyCode() == kDeleteKeyCode) {
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (CurrentImageView() != nullptr) {
            if (const SInt16 n = CurrentImageNumber(); n > 0 && handler != nullptr)
                handler->MoveImageToTrash(n, false);
        } else if (PageView() != nullptr) {
            const SInt16 n = GetCurrentImageToPrint();
            if (n > 0 && handler != nullptr)
                handler->MoveImageToTrash(n, false);
            else
                ShowMessage("Please Click to Select an Image to Delete\xC9");
        }
    }
    TWindow::DoCommandKeyEvent(event);
}

// Menu commands

void TPreviewImageWindow::OpenWindowOf(IDType id, SInt16 view, bool modeless) {
    // Looks for the window by its identifier and builds it from the view resource if it is not
    // there. The window in that resource has to carry the same identifier, or the next call would
    // not find it and would make another.
    TWindow* window = FindWindowWithIdentifier(id);
    if (window == nullptr && gViewServer != nullptr)
        window = gViewServer->NewTemplateWindow(view, nullptr);
    if (window == nullptr)
        return;
    if (modeless)
        window->Open();
    window->Select();
    window->Show(true, true);
}

void TPreviewImageWindow::MarkRangeDialog() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || gViewServer == nullptr)
        return;
    TWindow* dialog = gViewServer->NewTemplateWindow(kMarkRangeView, nullptr);
    if (dialog == nullptr)
        return;
    // Also the upper limit for both fields and for the clamping below, which needs it to be at
    // least 1. DoSetupMenus() keeps to this by enabling command 1227 only when the list holds
    // files.
    const SInt16 count = handler->GetNumberOfFiles();
    // The range offered runs from the shown image to the end: with image 5 of 12 on screen it is 5
    // to 12. In the page modes the number is 0, so the range starts at 1.
    SInt16 from = CurrentImageNumber();
    if (from < 1 || from > count)
        from = 1;
    auto* fromField = dynamic_cast<TNumberText*>(dialog->FindSubView(FOUR_CHAR_CODE("from")));
    auto* toField = dynamic_cast<TNumberText*>(dialog->FindSubView(FOUR_CHAR_CODE("toim")));
    for (TNumberText* field : {fromField, toField})
        if (field != nullptr)
            field->SetMaximum(count);
    if (fromField != nullptr)
        fromField->SetValue(from, false);
    if (toField != nullptr)
        toField->SetValue(count, false);
    if (dialog->PoseModally() == FOUR_CHAR_CODE("ok  ") && fromField != nullptr && toField != nullptr) {
        // The fields' limits are the list's: a number typed past them is cut to the list.
        const SInt16 first = SInt16(std::clamp<long>(fromField->GetValue(), 1, count));
        const SInt16 last = SInt16(std::clamp<long>(toField->GetValue(), 1, count));
        handler->MarkRange(true, first, last, true);
    }
    // Set before Close(), so that closing also frees the dialog. The fields belong to it and must
    // be read before this point.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}

// The customer commands get the first look. After that a case that returns has used up its
// command, while a break or an unknown number leads to the framework at the end.
void TPreviewImageWindow::DoMenuCommand(CommandNumber command) {
    if (DoCustomerMenuCommand(command))
        return;
    TNELVFileHandler* handler = getCurrentInputHandler();
    switch (command) {
    case 177:
    case 178:
        // Printers of any other kind are served by the window's own Print(), without the template
        // check that follows.
        if (getMyPrinterType() != kSystemPrinterKind) {
            Print(fMode, false, false, BackgroundPrinting(), false);
            return;
        }
        // The system print dialog prints the canvas's template page: the framework's print, which the window's
        // redirecting print handler takes when there is one.
        if (!CanvasTemplateExists()) {
            ShowListMessage(kPrintMessages, kTemplateMissingMessage);
            return;
        }
        if (fRedirectedPrintHandler != nullptr && Calls().systemPrintCommand) {
            Calls().systemPrintCommand(fRedirectedPrintHandler, command);
            return;
        }
        // With no redirecting handler, or no hook to call it, the command goes on to the
        // framework's own print at the end of this method.
        break;
    case 1165:
        OpenWindowOf(FOUR_CHAR_CODE("rgbw"), kRGBValuesView, true);
        return;
    case 1184:
        if (auto* view = dynamic_cast<TCameraPreviewImage*>(FindSubView(FOUR_CHAR_CODE("cpic"))))
            if (view->GetImage() != nullptr)
                view->OpenColorAdjustWindow();
        return;
    case 1198:
        if (handler != nullptr)
            handler->CustomRotation(0);
        return;
    case 1199:
        OpenWindowOf(FOUR_CHAR_CODE("slid"), kSlideShowView, true);
        return;
    case 1211:
        OpenWindowOf(FOUR_CHAR_CODE("fiin"), kFileInfoView, true);
        // The information window is opened first, and then the shown view is asked to fill in its
        // file. Side by side, the picture inside 'ctr1' is the one used; the page modes pass no
        // file on.
        if (fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay) {
            if (auto* view = dynamic_cast<TPreviewImage*>(FindSubView(FOUR_CHAR_CODE("cpic"))))
                view->SetFileSpecs();
        } else if (fMode == kPreviewModeSideBySide) {
            if (TView* left = FindSubView(FOUR_CHAR_CODE("ctr1")))
                if (auto* view = dynamic_cast<TPreviewImage*>(left->FindSubView(FOUR_CHAR_CODE("pvim"))))
                    view->SetFileSpecs();
        }
        if (TWindow* info = FindWindowWithIdentifier(FOUR_CHAR_CODE("fiin")))
            info->Select();
        return;
    case 1213:
        OpenKioskPackageWindow(this, getMyPreviewPrefs()->palettesOverPreview != 0 ? SInt16(kKioskPackageView)
                                                                                   : SInt16(kKioskPackageSmallView));
        return;
    case 1227:
        MarkRangeDialog();
        return;
    case 1247:
    case 1248:
    case 1249:
        // The three commands share one call. The command number is passed along, so SaveMask() can
        // tell them apart.
        if (TPreviewPictureView* picture = PageImage())
            picture->SaveMask(command);
        return;
    case 1226:
        TestImportFileWindow();
        return;
    case 1215:
        if (TWindow* overlays = FindWindowWithIdentifier(FOUR_CHAR_CODE("slow"))) {
            overlays->Select();
            overlays->Show(true, true);
        } else if (TWindow* made = CreateSelectOverlayFolderWindow()) {
            made->Open();
        }
        return;
    case 1223:
        if (fMode == kPreviewModeOneUpOverlay) {
            if (const SInt16 n = CurrentImageNumber(); n > 0 && handler != nullptr)
                WriteDefaultProperties(handler->ImageAt(n));
            else
                ShowMessage("Please select an image first\xC9");
        }
        return;
    case 1224:
    case 1225:
        // 1224 covers the whole list and 1225 just the marked images. Entries without a file are
        // passed over in WriteDefaultProperties().
        if (fMode == kPreviewModeOneUpOverlay && handler != nullptr)
            for (SInt16 n = handler->GetNumberOfFiles(); n >= 1; --n)
                if (TImageFileObject* image = handler->ImageAt(n);
                    image != nullptr && (command == 1224 || image->IsImageMarked()))
                    WriteDefaultProperties(image);
        return;
    case 1241:
        if (fMode == kPreviewModeOneUpOverlay) {
            auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(CurrentImageView());
            if (const SInt16 n = CurrentImageNumber(); oneUp != nullptr && n > 0 && handler != nullptr) {
                // The settings are saved to this image first, because the next call names the same
                // image as the source for the others.
                oneUp->SavePropertiesToFile(handler->ImageAt(n));
                handler->ApplyZoomShiftColorSettingsToAllImages(handler->ImageAt(n));
            }
        } else if (IsTemplateMode(fMode)) {
            TPreviewPictureView* picture = PageImage();
            if (picture == nullptr) {
                ShowMessage("Please select an image first\xC9");
            } else if (picture->GetImageNumber() > 0) {
                // The same order holds on a template page: the picture's own settings are saved,
                // then applied to the other files. A picture without an image number is left
                // alone.
                picture->SaveCKPropertiesToFile();
                picture->ApplyCKPropertiesToAllFiles();
            }
        }
        return;
    case 1244:
        if (handler != nullptr)
            handler->SaveMarkedFilesAsCK();
        return;
    case 1260: {
        // As a press of the template chooser button.
        TControl standIn;
        // DoEvent() chooses its action by identifier, so a bare control with the right one can
        // stand in when the window has no such button. It lives on the stack and must not be kept
        // after the call. Outside the template modes DoEvent() does nothing with it.
        standIn.SetIdentifier(FOUR_CHAR_CODE("chtm"));
        TEventHandler* chooser = FindSubView(FOUR_CHAR_CODE("chtm"));
        DoEvent(mButtonHit, chooser != nullptr ? chooser : &standIn, nullptr);
        return;
    }
    case 1316:
        OpenSittingDatabase();
        return;
    case 1230:
    case 1250:
    case 1358:
        return;
    case 1246:
        // The camera's control window: the Canon camera's, the Nikon camera's, or the Kodak professional camera's
        // utility window (view 2145, its clock).
        if (getMyInputPrefs()->inputType == 18) {
            OpenCanonCameraControlWindow();
        } else if (getMyInputPrefs()->inputType == 17) {
            OpenNikonCameraControlWindow();
        } else if (getMyInputPrefs()->inputType == kKodakCameraInput && gViewServer != nullptr &&
                   GetResourcePlist(TViewServer::kViewDescriptionType, kCameraControlView)) {
            // PoseModally() returns once the operator is finished with the window, which is then
            // closed and freed.
            if (TWindow* control = gViewServer->NewTemplateWindow(kCameraControlView, nullptr)) {
                control->PoseModally();
                control->SetFreeOnClosing(true);
                control->Close();
            }
        }
        return;
    case 1240:
        if (Alert(kDeleteAllPicturesAlert) == 1)
            if (TCameraHandler* camera = getCurrentCameraHandler())
                camera->DeleteAllandRestartSitting();
        return;
    case 1338:
        if (handler != nullptr) {
            // Marking every image first makes the removal of the marked ones empty the whole list.
            // Any choice of marked images the operator had made is lost.
            handler->MarkAllImages(true, true);
            handler->RemoveMarkedImages(kRemoveMarkedCommand);
        }
        if (TView* folder = FindSubView(FOUR_CHAR_CODE("fold")))
            if (auto* text = dynamic_cast<TStaticText*>(folder))
                text->SetText(CStr255_AC(), true);
        return;
    case 2222:
        if (CurrentImageView() != nullptr) {
            if (const SInt16 n = CurrentImageNumber(); n > 0 && handler != nullptr)
                handler->ApplyNewColorAdjustSettingsToAllImages(handler->ImageAt(n), true);
        } else if (PageView() != nullptr) {
            // On a page the image comes from the picture, and its number is checked against the
            // list from 1 to the count before it is used as an index. A picture with a number
            // outside that range is skipped without a message.
            TPreviewPictureView* picture = PageImage();
            const SInt16 n = picture != nullptr ? picture->GetImageNumber() : SInt16(0);
            if (picture == nullptr)
                ShowMessage("Please select an image first\xC9");
            else if (n >= 1 && handler != nullptr && n <= handler->GetNumberOfFiles())
                handler->ApplyNewColorAdjustSettingsToAllImages(handler->ImageAt(n), true);
        }
        return;
    case 6101:
        DoModeChange(kPreviewModeDragAndDrop, true);
        return;
    case 9999:
        DoNewPageUpStuff();
        return;
    case 1170:
    case 1171:
    case 1172:
    case 1174:
    case 1176:
    case 1177:
    case 1178:
        ChoosePrintOption(command);
        return;
    default:
        break;
    }
    TWindow::DoMenuCommand(command);
}

// The preview settings' properties and turn, written into the picture's file; the picture takes the turn and its
// list tells the views.
void TPreviewImageWindow::WriteDefaultProperties(TImageFileObject* image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (image == nullptr || image->GetFile() == nullptr || handler == nullptr)
        return;
    // The record starts zeroed and is filled with the default settings. The file is written and
    // the image turned before the list reports the change, so views that react to it find the new
    // state.
    tImageProperties record{};
    getDefaultPropsAndRotation(&record);
    savePropertiesToFile(image->GetFile(), &record);
    image->SetRotation(record.rotation);
    if (TImageFileList* list = handler->GetFileList())
        list->Changed(kColorSettingsApplied, image);
}

// Having no canvas counts as having no template, which makes the print commands show a message and
// stop.
bool TPreviewImageWindow::CanvasTemplateExists() {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    if (canvas == nullptr)
        return false;
    FSSpec file = canvas->templateFile;
    return IsExistingTemplateFile(file);
}

// The database window, when open, takes the database of the sitting folder; a sitting folder without records asks
// whether the school database is to be chosen from instead, and the palettes are redrawn afterwards.
void TPreviewImageWindow::OpenSittingDatabase() {
    if (getMyDatabasePrefs()->useDatabase == 0)
        return;
    TWindow* database = FindWindowWithIdentifier(FOUR_CHAR_CODE("ipwd"));
    // A result above 0 means that records were found, and the method ends without redrawing the
    // palettes.
    if (database == nullptr || OpenDatabaseForThisSittingFolder(database) > 0)
        return;
    if (Alert(kNoSittingDatabaseAlert) == 1) {
        if (auto* tabs = dynamic_cast<TCtlMgr*>(database->FindSubView(FOUR_CHAR_CODE("tab1")))) {
            // The tab is switched before the school database handler runs, and both happen before
            // the window is posed. The window is already open at this point; it is made modal for
            // the choice and hidden afterwards.
            tabs->SetValue(kSchoolDatabaseTab, true);
            tabs->ForceRedraw();
        }
        HandleSchoolDatabaseEvent(database);
        database->PoseModally();
        database->Show(false, true);
    }
    // Posted after a declined alert too, since the alert itself may have disturbed the floating
    // windows.
    postToApplication(kReactivateFloatingWindowsCommand);
}

void TPreviewImageWindow::DoSetupMenus() {
    // The framework sets up its menus first, so the settings below win for any command number that
    // both of them touch.
    TWindow::DoSetupMenus();
    TNELVFileHandler* handler = getCurrentInputHandler();
    const bool single = fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay;
    const bool school = IsSchoolPhotographyMode();
    const bool sitting = sittingActive();
    const bool templates = IsTemplateMode(fMode);
    const SInt16 marked = handler != nullptr ? handler->GetNumberOfMarkedImages() : 0;
    const tInputPrefs* input = getMyInputPrefs();
    // True in the one-up mode with the preference on, so the commands that write properties into
    // files need no separate test of the mode.
    const bool keepProperties = fMode == kPreviewModeOneUpOverlay && input->keepImageProperties != 0;
    for (CommandNumber c : {1165, 1198, 1199, 1211, 1215, 1240, 1246, 1358, 3333})
        Enable(c, true);
    for (CommandNumber c : {1184, 1196})
        Enable(c, single);
    // Barcode mode is enough by itself. Otherwise it takes the school mode together with either an
    // active sitting or the special database mode.
    Enable(1197, (school && (sitting || gIsSpecialDbMode)) || fBarcodeMode);
    for (CommandNumber c : {1231, 1232})
        Enable(c, school && !sitting && gIsSpecialDbMode && input->acceptAllFiles == 0);
    Enable(1212, sitting && marked > 0);
    // Always disabled in the menu, although DoMenuCommand() carries the command out when it
    // arrives by another way.
    Enable(1338, false);
    for (CommandNumber c : {1213, 1228})
        Enable(c, fMode != kPreviewModeDragAndDrop);
    for (CommandNumber c : {1219, 1221, 1230, 1234})
        Enable(c, school);
    for (CommandNumber c : {1222, 1223, 1224, 1225})
        Enable(c, keepProperties);
    Enable(1226, getMyDatabasePrefs()->useDatabase != 0);
    Enable(1227, handler != nullptr && handler->GetNumberOfFiles() > 0);
    Enable(1233, school && input->acceptAllFiles == 0);
    // Follows the two branches of command 1241: the one-up mode goes by keepImageProperties, the
    // template modes by keepCKPropertiesInFiles.
    Enable(1241, keepProperties || (templates && getMyNewOneUpPrefs()->keepCKPropertiesInFiles != 0));
    Enable(1244, templates && marked > 0);
    for (CommandNumber c : {1245, 1247, 1248, 1249, 1260})
        Enable(c, templates);
    // 18 is the input type for which command 1246 opens the Canon control window.
    Enable(1250, input->inputType == 18);
    Enable(2222, getMyNewOneUpPrefs()->newColorAdjust != 0);
}

// Path clicks and title bar clicks share one method. That method calls the base class version by
// its qualified name; an unqualified call would come back here and never end.
bool TPreviewImageWindow::HandlePathSelect(TToolboxEvent* event) {
    return HandleTitleBarClick(event);
}

bool TPreviewImageWindow::HandleTitleBarClick(TToolboxEvent* event) {
    // A command-click shows the path menu of the shown picture (a folder chosen there opens in the file manager).
    if (!TWindow::HandlePathSelect(event))
        if (auto* view = dynamic_cast<TPreviewImage*>(FindSubView(FOUR_CHAR_CODE("cpic"))))
            view->ChangeCropping();
    // The click counts as taken whether the path menu, the change of cropping or neither of them
    // used it.
    return true;
}
