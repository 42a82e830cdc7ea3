/*
 * Builds the preview window, switches it between its six modes and takes it down together with the
 * palettes and tool windows around it. A mode change is the central path: it destroys the old main
 * view, creates the new one from tables indexed by mode, sizes and centres it, loads pictures or a
 * template page into it, and then brings menus, toolbar and buttons into line. The mode, the
 * template spec, the package flag and the list of hidden floating windows are the state these
 * steps share. Calls to other parts of the station go through a table of hooks, wrapped by small
 * functions that give a fallback for an unset hook. The print toolbar has to be open before the
 * first mode change, because that change also sets the toolbar's tabs and buttons.
 */
#include "station/preview/TPreviewImageWindow.h"

#include "foundation/DayFolders.h"
#include "foundation/FileLookup.h"
#include "foundation/MenuHelpers.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentIdentification.h"
#include "station/orders/TImportFileWindow.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/SlideShow.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewPageView.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/preview/TShiftAndZoomWindow.h"
#include "station/preview/TTestWindowBarView.h"
#include "station/preview/TThumbNailWindow.h"
#include "station/preview/ThumbnailTools.h"
#include "widgets/TClickStaticText.h"
#include "widgets/TPopupCommand.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

SInt16 gAccessIOState = 0;
bool gIsSpecialDbMode = false;
// Read by Show: when it is set while a window 'tmpd' exists, a page mode loads its template again
// as the window is shown.
bool gReloadTemplate = false;

namespace {

// A member can be unset, so the code below tests a hook before calling it; a new use has to do the
// same or it would call an empty function.
PreviewWindowCalls gCalls;
// The registration is a side effect of initialising this constant during static initialisation.
// Its value is not read, hence the maybe_unused. The strings are the names under which the members
// are registered, so renaming a member does not by itself change its registered name.
[[maybe_unused]] const bool kPreviewWindowCallsRegistered = RegisterHookTable(
    "PreviewWindowCalls", gCalls, HookMemberOf("chooseChromaKeyTemplate", &PreviewWindowCalls::chooseChromaKeyTemplate),
    HookMemberOf("showMessage", &PreviewWindowCalls::showMessage),
    HookMemberOf("askAlert", &PreviewWindowCalls::askAlert), HookMemberOf("print", &PreviewWindowCalls::print),
    HookMemberOf("backgroundPrinting", &PreviewWindowCalls::backgroundPrinting),
    HookMemberOf("sessionPrinting", &PreviewWindowCalls::sessionPrinting),
    HookMemberOf("choosePackage", &PreviewWindowCalls::choosePackage),
    HookMemberOf("newSchoolSitting", &PreviewWindowCalls::newSchoolSitting),
    HookMemberOf("slideShowMarkedOnly", &PreviewWindowCalls::slideShowMarkedOnly),
    HookMemberOf("wait", &PreviewWindowCalls::wait), HookMemberOf("beep", &PreviewWindowCalls::beep),
    HookMemberOf("workingFileMenu", &PreviewWindowCalls::workingFileMenu),
    HookMemberOf("menu", &PreviewWindowCalls::menu),
    HookMemberOf("openColorPanel", &PreviewWindowCalls::openColorPanel),
    HookMemberOf("composePrintPage", &PreviewWindowCalls::composePrintPage),
    HookMemberOf("printPageToFile", &PreviewWindowCalls::printPageToFile),
    HookMemberOf("printPreviewWithSlideWindow", &PreviewWindowCalls::printPreviewWithSlideWindow),
    HookMemberOf("attachPrintHandlers", &PreviewWindowCalls::attachPrintHandlers),
    HookMemberOf("openInImageEditor", &PreviewWindowCalls::openInImageEditor),
    HookMemberOf("bindEditingPalette", &PreviewWindowCalls::bindEditingPalette),
    HookMemberOf("systemPrintCommand", &PreviewWindowCalls::systemPrintCommand),
    HookMemberOf("saveSystemPrintSettings", &PreviewWindowCalls::saveSystemPrintSettings),
    HookMemberOf("saveEditingPaletteSettings", &PreviewWindowCalls::saveEditingPaletteSettings),
    HookMemberOf("makeSelectOverlayFolderWindow", &PreviewWindowCalls::makeSelectOverlayFolderWindow));

constexpr const char* kWindowTitle = "Image Preview Window";
// Answer 1 to this alert makes the template just chosen the stored default.
constexpr SInt16 kUseTemplateAsDefaultAlert = 1083;
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCancel = FOUR_CHAR_CODE("canc");
// The volume of a template spec that marks that no chroma-key template was chosen.
constexpr SInt16 kNoTemplateVolume = -99;

// Menus of the mode change (the menu bar's) and their items.
enum : SInt16 { kImageMenu = 2003, kTemplateMenu = 2011, kPackageMenu = 2020, kEditMenu = 2021 };
// Deferred commands of the window's construction.
// 9999 brings up the production station's next customer.
enum : CommandNumber {
    kSittingStartCommand = 1086,
    kOpenCustomerDatabaseCommand = 1316,
    kNextProductionCustomerCommand = 9999
};

// Indexed by mode - 1. Modes 3, 5 and 6 share the identifier '3vue', so looking up the view of any
// one of them finds the page view that another one created. Code that needs to tell them apart has
// to look at fMode, not at the view.
constexpr IDType kMainViewIDs[] = {FOUR_CHAR_CODE("1vue"), FOUR_CHAR_CODE("2vue"), FOUR_CHAR_CODE("3vue"),
                                   FOUR_CHAR_CODE("4vue"), FOUR_CHAR_CODE("3vue"), FOUR_CHAR_CODE("3vue")};
// Runs parallel to the table above: both need one entry for each mode that validMode accepts, in
// the same order, or a view would be created under one identifier and looked up under another.
constexpr SInt16 kMainViewDescriptions[] = {kSingleImageView,  kSideBySideView, kPageView,
                                            kOneUpOverlayView, kPageView,       kPageView};

// Guards the mode - 1 index into the two tables; a number outside the range would read past their
// ends.
bool validMode(SInt16 mode) {
    return mode >= kPreviewModeSingleImage && mode <= kPreviewModeChromaKeyTemplate;
}
bool pageMode(SInt16 mode) {
    return previewwindow::IsPageMode(mode);
}
bool templateMode(SInt16 mode) {
    return previewwindow::IsTemplateMode(mode);
}

// A menu that GetMenuHandle does not find is passed over, so a mode change can set its items
// without knowing which menus are installed at the moment.
void enableMenuItem(SInt16 menuID, SInt16 item, bool enable) {
    if (MenuHandle menu = GetMenuHandle(menuID)) {
        if (enable)
            EnableMenuItem(menu, MenuItemIndex(item));
        else
            DisableMenuItem(menu, MenuItemIndex(item));
    }
}

// A null root and an absent subview are both passed over. Callers rely on this to name controls
// that exist in just some of the layouts and main views.
void showView(TView* root, IDType id, bool show) {
    if (root != nullptr)
        if (TView* view = root->FindSubView(id))
            view->Show(show, true);
}
void enableView(TView* root, IDType id, bool enable) {
    if (root != nullptr)
        if (TView* view = root->FindSubView(id))
            view->ViewEnable(enable, true);
}

// The print toolbar's canvas-and-package tabs: only the plain and the tabbed layouts switch them with the mode.
TSmallTabbedView* toolbarTabs(TWindow* toolbar) {
    const SInt16 layout = getMyPreviewPrefs()->printToolbarKind;
    if (toolbar == nullptr || (layout != 1 && layout != 3))
        return nullptr;
    // The cast also gives null when 'tab1' is absent or of another class, so callers have a single
    // test for a toolbar without switchable tabs.
    return dynamic_cast<TSmallTabbedView*>(toolbar->FindSubView(FOUR_CHAR_CODE("tab1")));
}

void closeWindow(IDType id, bool freeOnClosing) {
    previewwindow::CloseWindowWithIdentifier(id, freeOnClosing);
}

// Stores the text, cut to what the field holds.
void setPascalText(UInt8* field, size_t size, const CStr255_AC& text) {
    // One byte of the field goes to the Pascal length, so a 64-byte field takes at most 63
    // characters: a text of 70 is stored as length 63 and its first 63 characters. Bytes behind
    // the stored text keep their old contents.
    const size_t length = std::min<size_t>(text.Length(), size - 1);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.Ptr() + 1, length);
}

// Without an input handler the name comes back empty. GetFolderInfo delivers the volume as well,
// which is dropped here.
CStr255_AC folderName() {
    CStr255_AC name;
    Str63 volume = {};
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetFolderInfo(name, volume);
    return name;
}

// The working windows' menus are in the menu bar while the window shows: their file menu in place of the start's,
// and menus 5 and 11.
void showWorkingMenus(bool show) {
    if (gCalls.workingFileMenu)
        gCalls.workingFileMenu(show);
    if (gCalls.menu)
        for (SInt16 id : {SInt16(5), SInt16(11)})
            gCalls.menu(id, show);
}

// The camera's menu of a sitting, by the input type: menu 8 the Kodak camera's, 16 the Nikon or Canon camera's
// (titled by its maker), 15 the camera hot folder's (titled with the camera's name when the settings give one).
// Other inputs, and the station outside a sitting, have none.
void showCameraMenu(const TNELVFileHandler* handler, bool show) {
    if (handler == nullptr || !handler->IsStartSitting() || !gCalls.menu)
        return;
    // The menu is worked out from the current settings each time and not remembered from when it
    // was shown. Hiding therefore takes away the right menu only while the input type is still the
    // one it was shown for.
    const tInputPrefs& input = *getMyInputPrefs();
    SInt16 menuID = 0;
    CStr255_AC title;
    switch (input.inputType) {
    case 7:
        menuID = 8;
        break;
    case 15:
        menuID = 15;
        title = CStr255_AC(ConstStr255Param(input.cameraName));
        break;
    case 17:
        menuID = 16;
        title = CStr255_AC("Nikon Camera");
        break;
    case 18:
        menuID = 16;
        title = CStr255_AC("Canon Camera");
        break;
    default:
        return;
    }
    gCalls.menu(menuID, show);
    // The title is set after the hook has shown the menu, because GetMenuHandle looks for the ID
    // among the installed menus. An empty title, as for menu 8 or a camera without a name, leaves
    // the menu's own title in place.
    if (show && !title.IsEmpty())
        if (MenuHandle menu = GetMenuHandle(menuID))
            menu->title = title.ToString();
}

} // namespace

void FillPathMenuWithCurrentPicture(SInt16 menuID) {
    // The menu takes the path with colons between its names, the handler's path name is the file system's.
    TNELVFileHandler* handler = getCurrentInputHandler();
    FSSpec current{};
    // The tests run in this order because the file spec is filled in by the second one, where 0
    // means success. If one of them fails, the menu keeps its present contents.
    if (handler != nullptr && handler->GetCurrentFile(&current) == 0 && IsExistingFile(current))
        PathToMenu(FullPathOfFile(TFile(current)), menuID);
}

// Swaps the tables and hands back the previous one, so a caller can put it back later. The whole
// table is replaced: hooks left unset in the argument are unset afterwards.
PreviewWindowCalls SetPreviewWindowCalls(PreviewWindowCalls calls) {
    std::swap(gCalls, calls);
    return calls;
}

namespace previewwindow {

// These modes show a page with picture frames instead of one or two plain pictures; they share one
// main view and go through LoadPage.
bool IsPageMode(SInt16 mode) {
    return mode == kPreviewModeDragAndDrop || mode == kPreviewModeTemplateOneUp ||
           mode == kPreviewModeChromaKeyTemplate;
}
// A subset of the page modes. Drag and drop is left out because its template comes from the
// current canvas, while these two take theirs from the one-up templates folder or the chooser.
bool IsTemplateMode(SInt16 mode) {
    return mode == kPreviewModeTemplateOneUp || mode == kPreviewModeChromaKeyTemplate;
}

void CloseWindowWithIdentifier(IDType id, bool freeOnClosing) {
    if (TWindow* window = FindWindowWithIdentifier(id)) {
        // The flag has to be set before Close, which acts on it. With false the window's own
        // setting stands, so a window made to be kept is merely closed.
        if (freeOnClosing)
            window->SetFreeOnClosing(true);
        window->Close();
    }
}

const PreviewWindowCalls& Calls() {
    return gCalls;
}

void ShowMessage(const char* text) {
    if (gCalls.showMessage)
        gCalls.showMessage(CStr255_AC(text));
}
void ShowListMessage(SInt16 list, SInt16 index) {
    Str255 message{0};
    GetIndString(message, list, index);
    ShowMessage(CStr255_AC(ConstStr255Param(message)).ToString().c_str());
}
SInt16 Alert(SInt16 alertID) {
    // The 0 of an unset hook differs from 1, the answer that DoModeChange takes as consent, so a
    // question that could not be asked does not count as accepted.
    return gCalls.askAlert ? gCalls.askAlert(alertID) : 0;
}
void Beep() {
    if (gCalls.beep)
        gCalls.beep();
}
bool BackgroundPrinting() {
    return gCalls.backgroundPrinting && gCalls.backgroundPrinting();
}
bool SessionPrinting() {
    return gCalls.sessionPrinting && gCalls.sessionPrinting();
}
SInt16 PrintRequest(const PreviewPrintRequest& request) {
    // Without a print hook the request is answered with -1, not 0, so that the caller can tell it
    // from an answer of 0.
    return gCalls.print ? gCalls.print(request) : SInt16(-1);
}

// The production station keeps its records by the picture's POSIX path.
void MarkProcessed(const FSSpec& picture) {
    // A spec that gives no path is passed over here, and IsProcessed answers false for it. Both
    // functions have to pass the same first argument and the same form of path, or a picture
    // marked here would not be found there.
    if (const auto path = files::SpecPath(picture))
        updateProcessFile(1, path->c_str());
}
bool IsProcessed(const FSSpec& picture) {
    const auto path = files::SpecPath(picture);
    return path && processedPhotoFile(1, path->c_str());
}
void WaitTicks(UInt32 ticks) {
    if (gCalls.wait)
        gCalls.wait(ticks);
    else
        waitfor(ticks);
}
bool StartSchoolSitting() {
    return gCalls.newSchoolSitting && gCalls.newSchoolSitting(CStr255_AC());
}
bool SlideShowMarkedOnly() {
    return gCalls.slideShowMarkedOnly && gCalls.slideShowMarkedOnly();
}

SInt16 ShowInSlideWindow(GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns, TImageFileObject* firstImage,
                         TImageFileObject* secondImage) {
    // The caller gives up both offscreens: they go to the hook, or are freed below when there is
    // none, so neither may be used after this call. Either may be null, but the two must not be
    // the same offscreen, since the loop would dispose of it twice.
    if (gCalls.printPreviewWithSlideWindow)
        return gCalls.printPreviewWithSlideWindow(first, second, rows, columns, firstImage, secondImage);
    for (GWorldPtr page : {first, second})
        if (page != nullptr)
            DisposeGWorld(page);
    return 0;
}

void OpenInImageEditor(const FSSpec& picture) {
    if (gCalls.openInImageEditor)
        gCalls.openInImageEditor(picture);
}

IDType ChoosePackage(SInt16& package) {
    // The package is passed in as the first choice and comes back as the selected one. Without a
    // chooser window the result is kNoIdentifier and the package stays as it was.
    if (gCalls.choosePackage)
        return gCalls.choosePackage(package);
    constexpr SInt16 kPackageChooserView = 1385;
    TWindow* chooser = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kPackageChooserView, nullptr) : nullptr;
    if (chooser == nullptr)
        return kNoIdentifier;
    // The chooser lists the packages as the print toolbar's pop-up does.
    if (auto* popup = dynamic_cast<TPopup*>(chooser->FindSubView(FOUR_CHAR_CODE("pcsl"))); popup && gPackageMenuHandle)
        popup->SetPopup(gPackageMenuHandle, std::max<SInt16>(package, 1), false);
    // Runs until the chooser is dismissed and gives the identifier of the view that dismissed it.
    // The selection below is written back whichever view that was, so the caller has to look at
    // the returned identifier before using the package.
    const IDType dismisser = chooser->PoseModally();
    // The value has to be read before Close, which frees the chooser and its list with it. In the
    // pop-up above, a package of 0 is raised to 1 because menu items count from 1.
    if (auto* list = dynamic_cast<TCtlMgr*>(chooser->FindSubView(FOUR_CHAR_CODE("pcsl"))))
        package = SInt16(list->GetValue());
    chooser->SetFreeOnClosing(true);
    chooser->Close();
    return dismisser;
}

void ReportToProductionStation() {
    // An installed hook replaces the whole procedure below. Without one, the job is reported
    // through the preview window, and nothing happens when that window is not open.
    if (HookHolds(gCalls.reportToProductionStation)) {
        gCalls.reportToProductionStation();
        return;
    }
    // The printed job is reported finished and the next one fetched; a job the server did not take is not left
    // behind for the next one (the failure is shown, and Page Up asks again).
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    if (preview != nullptr && preview->SendToServerForProductionStation() == 1)
        preview->DoNewPageUpStuffForProductionStation();
}

} // namespace previewwindow

// Construction and teardown

TPreviewImageWindow::TPreviewImageWindow() {
    // The identifier is how other code finds this window: isNewOneUpMode and
    // ReportToProductionStation look it up by kIdentifier and then cast the result.
    SetIdentifier(kIdentifier);
    gAccessIOState = 0;
}

TPreviewImageWindow::TPreviewImageWindow(const TPreviewImageWindow& other)
    : TWindow(other), fThumbnailWindow(other.fThumbnailWindow), fPrintToolbar(other.fPrintToolbar), fMode(other.fMode),
      fSmallScreen(other.fSmallScreen), fPackageMode(other.fPackageMode), fSlideShowImage(other.fSlideShowImage),
      fLastEmailAddress(other.fLastEmailAddress), fTemplateSpec(other.fTemplateSpec), fWideScreen(other.fWideScreen),
      fBarcodeMode(other.fBarcodeMode), fBarcodeBehavior(other.fBarcodeBehavior), fPrintView(other.fPrintView),
      fStdPrintHandler(other.fStdPrintHandler), fRedirectedPrintHandler(other.fRedirectedPrintHandler),
      fSittingId(other.fSittingId), fCustomerBusy(other.fCustomerBusy), fTriggerActive(other.fTriggerActive) {
    // The two lists belong to their window through unique pointers, so the copy gets lists of its
    // own. The window, view and print-handler pointers in the initialisers are copied as they are
    // and refer to the same objects in both windows.
    if (other.fHiddenFloatWindows)
        fHiddenFloatWindows = std::make_unique<std::vector<IDType>>(*other.fHiddenFloatWindows);
    if (other.fImagesUsed)
        fImagesUsed = std::make_unique<std::vector<SInt32>>(*other.fImagesUsed);
}

void TPreviewImageWindow::DoPostCreate(TDocument* itsDocument) {
    // The order of the steps below matters. The display is measured before the window and its
    // pattern are sized from it, the toolbar is opened before the mode change and the package
    // setting that act on it, and what needs a finished window is posted as a command instead of
    // being done here.
    TWindow::DoPostCreate(itsDocument);
    // The window cannot be dragged.
    SetDragBounds(CLongRect_AC(0, 0, 1, 1));
    // A null list means that no pictures are waiting to be put on a page; Show fills it before it
    // loads an edited template again.
    fImagesUsed.reset();
    // School photography takes its student IDs from a barcode reader, except on a production station: the
    // keystroke collector is attached (barcode mode itself stays off).
    if (getMyAdvanced2Prefs()->productionStation == 0 && IsSchoolPhotographyMode())
        SetBarcodeMode(fBarcodeMode);

    Rect display{};
    if (GetMaxIntersectedDevice(display) != nullptr) {
        // A display of 832 by 624 still counts as small, one of 1024 by 768 does not. The wide
        // test is strict: 1680 by 1050 gives 1.6 and is wide, 1440 by 960 gives exactly 1.5 and is
        // not. The height test avoids a division by zero, and without a device both flags keep
        // their initial values.
        fSmallScreen = display.bottom <= 624 && display.right <= 832;
        const double height = display.bottom - display.top;
        fWideScreen = height > 0 && double(display.right - display.left) / height > 1.5;
    }
    SetWindowToDefaultFrameSize();
    SetWindowToDefaultLocation();
    if (TView* pattern = FindSubView(FOUR_CHAR_CODE("patn"))) {
        pattern->SetFrame(CLongRect_AC(display.left, display.top, display.right, display.bottom), false);
        pattern->Locate(CLongPoint_AC(0, 0), false);
    }
    PreparePackagePopupMenu();
    AttachAPrintHandler();
    fPrintToolbar = OpenPrintToolbar(this);
    if (getMyPreviewPrefs()->kioskWindow != 0)
        OpenKioskPackageWindow(this, KioskPackageViewAtOpen());
    // The pop-up is given the shared package menu with its first item chosen, which needs both an
    // open toolbar and an existing menu.
    if (fPrintToolbar != nullptr && gPackageMenuHandle != nullptr)
        if (auto* popup = dynamic_cast<TPopup*>(fPrintToolbar->FindSubView(FOUR_CHAR_CODE("pack"))))
            popup->SetPopup(gPackageMenuHandle, 1, true);

    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr) {
        folderName();
        handler->InstallMenu();
        FillPathMenuWithCurrentPicture(kPathPopupMenu);
    }
    showCameraMenu(handler, true);

    // This is a starting value for the forced change that follows. Without the force, a default
    // mode equal to this one would take the short way out of DoModeChange, and no main view would
    // be created.
    fMode = kPreviewModeOneUpOverlay;
    DoModeChange(getMyPreviewPrefs()->defaultPreviewMode, true);
    // In school photography the floating school window shows the student and the picture's order.
    if (IsSchoolPhotographyMode())
        openSchoolPhotographyWindow();
    // This comes after the first mode change, so the toolbar's tab is switched for the mode
    // already in force. A tab other than the first is left alone.
    const bool packageModeAtOpen = getMyPreviewPrefs()->packageModeAtOpen == 2;
    if (TSmallTabbedView* tabs = toolbarTabs(fPrintToolbar); packageModeAtOpen && tabs && tabs->GetCurrentTab() == 1)
        tabs->SetValue(2, true);
    // With a toolbar the setting goes through the method that is meant for switching it; without
    // one there are no controls to bring along, and the flag is set directly.
    if (fPrintToolbar != nullptr)
        SetPrintPackageModeManual(packageModeAtOpen);
    else
        fPackageMode = packageModeAtOpen;
    // Posted instead of performed, so that the command is handled from the event loop after the
    // creation of the window has finished.
    if (handler != nullptr && handler->IsStartSitting())
        gApplication->PostCommand(new TPostMenuCommand(kSittingStartCommand, 30));
    // With the slide-show settings' "Show slides" on, the slide-show window comes up with the preview.
    if (getMySlideShowPrefs()->showSlides != 0)
        DoMenuCommand(1199);
    // The overlay-folder window is made with the window and stays up only when the settings open it at start;
    // otherwise its command brings it up later.
    if (TWindow* overlays = CreateSelectOverlayFolderWindow())
        overlays->Show(getMySelectOverlayfolderPrefs()->openOverlayWindow != 0, false);

    // The backdrop behind the window, over the whole display.
    if (TWindow* backdrop = gViewServer->NewTemplateWindow(kPreviewBackdropView, nullptr)) {
        // Placed behind the window before it opens, so that it does not first appear in front of
        // it, and again after Open, since opening can change the window order.
        backdrop->SendBehind(this);
        if (TView* pattern = backdrop->FindSubView(FOUR_CHAR_CODE("patn"))) {
            pattern->Locate(CLongPoint_AC(0, 0), false);
            pattern->SetFrame(CLongRect_AC(0, 0, display.right, display.bottom), false);
            backdrop->Open();
            backdrop->SendBehind(this);
        }
    }
    // The customer database window is made now, hidden: the sitting's database opens into it at once (command
    // 1316 below), and the customer commands and the look-ups of the layouts and jobs find their records in it.
    FindOrCreateImportFileWindow();
    gApplication->PostCommand(new TPostWindowMenuCommand(this, kOpenCustomerDatabaseCommand, 30));
    showView(this, FOUR_CHAR_CODE("colr"), false);
    // A production station fetches its first customer once the window is drawn.
    if (getMyAdvanced2Prefs()->productionStation != 0) {
        gApplication->UpdateAllWindows();
        gApplication->PostCommand(new TPostWindowMenuCommand(this, kNextProductionCustomerCommand, 60));
    }
}

// The order is part of the design. Settings are saved and the slide show ends while the window's
// parts still exist; the palettes then close, the handler leaves, and the main views go after it.
// The preferences are read back last, because earlier steps, such as finding the camera's menu by
// input type, still depend on the current ones.
TPreviewImageWindow::~TPreviewImageWindow() {
    fTriggerActive = false;
    // The system printer's settings of this window are kept for the next one.
    if (fStdPrintHandler != nullptr && gCalls.saveSystemPrintSettings)
        gCalls.saveSystemPrintSettings(fStdPrintHandler);
    // The slide show of this window's pictures ends with it.
    if (isSlideShowActive())
        startSlideShow(false);
    showCameraMenu(getCurrentInputHandler(), false);
    // Puts the camera's current student back to the placeholder, so that the last student of this
    // window does not stay set on the camera.
    if (IsSchoolPhotographyMode())
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->SetCurrentStudent(CStr255_AC("????"));
    SaveSchoolInfo();
    DisposePackagePopupMenu();
    for (IDType id : {FOUR_CHAR_CODE("nupc"), FOUR_CHAR_CODE("pabu"), FOUR_CHAR_CODE("noto")})
        closeWindow(id, true);
    closeWindow(FOUR_CHAR_CODE("tnwd"), true);
    // Cleared as soon as the window is freed, so that no later step of the teardown follows a
    // dangling pointer; the toolbar's pointer is treated the same way.
    fThumbnailWindow = nullptr;
    closeWindow(FOUR_CHAR_CODE("swmd"), true);
    fPrintToolbar = nullptr;
    closeWindow(TSchoolPhotographyView::kWindowIdentifier, true);
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr)
        handler->UnInstallMenu();
    // A window freed while shown is not hidden first: its menus leave with it.
    if (IsShown())
        showWorkingMenus(false);
    closeWindow(FOUR_CHAR_CODE("rgbw"), true);
    // These go with the window, freed, whatever their descriptions say of closing.
    for (IDType id : {FOUR_CHAR_CODE("icbw"), FOUR_CHAR_CODE("slid"), FOUR_CHAR_CODE("fiin"), FOUR_CHAR_CODE("slow"),
                      FOUR_CHAR_CODE("spho"), FOUR_CHAR_CODE("ckto"), FOUR_CHAR_CODE("cktw")})
        closeWindow(id, true);
    // Walks a copy of the window list, since hiding a window may change the list during the loop.
    // These windows are hidden, not closed, and 'vdeo' stays visible as it does in
    // ShowFloatWindows.
    if (gApplication != nullptr)
        for (TWindow* window : std::vector<TWindow*>(gApplication->GetWindows()))
            if (window != this && window->IsFloating() && window->IsShown() &&
                window->GetIdentifier() != FOUR_CHAR_CODE("vdeo"))
                window->Show(false, true);
    closeWindow(FOUR_CHAR_CODE("cams"), false);
    if (handler != nullptr)
        handler->ExitToMain();
    // Going through modes 1 to 4 is enough for all six: modes 5 and 6 use the identifier of mode
    // 3, so their page view is found and deleted under that number.
    for (SInt16 mode = kPreviewModeSingleImage; mode <= kPreviewModeOneUpOverlay; ++mode)
        DestroyPreviewMainView(mode);
    // The pictures of a sitting that were given an e-mail address go to the internet-upload folder.
    if (handler != nullptr && handler->IsStartSitting() && !fLastEmailAddress.IsEmpty())
        handler->SaveMarkedToInternetUploadFolder(false);
    // While this window was open, hiding the customer database window kept its changed records back from the
    // school's database file: they are saved now.
    if (TImportFileWindow* database = FindImportFileWindow())
        database->Backup();
    // Settings changed while the window was open (by its palettes) are dropped: the stored ones hold again.
    ReadPreferences();
}

// Modes and main views

TView* TPreviewImageWindow::GetPreviewMainView(SInt16 mode) {
    // Null means either an invalid mode or a mode whose view does not exist at the moment; callers
    // have to allow for both.
    if (!validMode(mode))
        return nullptr;
    return FindSubView(kMainViewIDs[mode - 1]);
}

TView* TPreviewImageWindow::CreatePreviewMainView(SInt16 mode) {
    if (!validMode(mode))
        return nullptr;
    // Clears away a view with the same identifier first, as two of them in the window would leave
    // it open which one FindSubView returns. DoCreateViews then attaches the new view to this
    // window, which DestroyPreviewMainView relies on to find it.
    DestroyPreviewMainView(mode);
    return gViewServer->DoCreateViews(nullptr, this, kMainViewDescriptions[mode - 1], CLongPoint_AC(0, 0));
}

void TPreviewImageWindow::DestroyPreviewMainView(SInt16 mode) {
    if (TView* view = GetPreviewMainView(mode)) {
        // Taken out of the window before it is deleted, so that the window does not keep a pointer
        // to a freed view. Pointers to the view or its subviews are dead after this, which is why
        // other methods look them up afresh.
        RemoveSubView(view);
        delete view;
    }
}

TView* TPreviewImageWindow::GetTestWindowBar() {
    return FindSubView(FOUR_CHAR_CODE("wbar"));
}

void TPreviewImageWindow::CreateTestWindowBar() {
    // The bar is not part of a main view and outlives a mode change, so it is created once and
    // found again on later calls.
    if (GetTestWindowBar() == nullptr)
        gViewServer->DoCreateViews(nullptr, this, kModeBarView, CLongPoint_AC(0, 0));
}

void TPreviewImageWindow::DoModeChange(SInt16 newMode, bool force) {
    // Choosing the mode that is already on just refreshes the last buttons and keeps the page and
    // its pictures. A forced change rebuilds the main view, and whatever is to survive on it has
    // to be saved by the caller, as Show does.
    if (newMode == fMode && !force) {
        DoModeChangeClosingItems();
        return;
    }
    // Both controls stay off until the new mode is complete, so that an event handled meanwhile,
    // for example while the template chooser is up, does not start a second change on a half-built
    // view.
    enableView(this, FOUR_CHAR_CODE("pmod"), false);
    enableView(fPrintToolbar, FOUR_CHAR_CODE("size"), false);
    if (TView* old = GetPreviewMainView(fMode))
        old->Show(false, false);
    // Has to come before fMode changes, because the old view is looked up by the old mode. This
    // also clears the way between two page modes, whose views have the same identifier.
    DestroyPreviewMainView(fMode);
    fMode = newMode;
    TView* mainView = CreatePreviewMainView(fMode);
    // The page container stays hidden while it is empty; LoadPage shows it once the page has been
    // drawn.
    if (pageMode(fMode))
        showView(mainView, FOUR_CHAR_CODE("cont"), false);

    // Reads the new fMode, since the default size depends on the mode. The main view is fitted
    // afterwards, when the window has that size.
    SetWindowToDefaultFrameSize();
    CreateTestWindowBar();
    SetFrameSizeAndCenterViewInIt(mainView);
    ForceRedraw();

    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // Two pictures side by side need the width, so the palettes give way unless the settings let
    // them lie over the preview or the display is wide. The thumbnails stay, as pictures are
    // picked from them. In the other cases the palettes of an earlier hide come back; without one
    // the call does nothing.
    if (fMode == kPreviewModeSideBySide && fThumbnailWindow != nullptr && prefs->palettesOverPreview == 0 &&
        !fWideScreen)
        ShowFloatWindows(false, true);
    else
        ShowFloatWindows(true, true);

    enableMenuItem(kEditMenu, 5, false);
    enableMenuItem(kTemplateMenu, 23, templateMode(fMode));
    enableMenuItem(kTemplateMenu, 24, templateMode(fMode));
    closeWindow(FOUR_CHAR_CODE("cktw"), true);

    const bool packages = GetNumberOfPackages() > 0;
    bool acceptedChoice = false;
    CStr255_AC chosenName, chosenCategory;
    if (fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay) {
        enableMenuItem(kImageMenu, 8, true);
        enableMenuItem(kTemplateMenu, 26, false);
        enableMenuItem(kTemplateMenu, 27, false);
        enableMenuItem(kTemplateMenu, 29, true);
        if (packages) {
            enableMenuItem(kPackageMenu, 2, true);
            enableMenuItem(kImageMenu, 10, true);
        }
        if (auto* picture =
                dynamic_cast<TPreviewImage*>(mainView ? mainView->FindSubView(FOUR_CHAR_CODE("cpic")) : nullptr)) {
            // The crop is set before the picture is loaded, so that the picture is first shown
            // under the right crop marks.
            picture->SetCropping(prefs->cropMarkKind, true);
            // The current picture is shown in the new view at once.
            if (TNELVFileHandler* handler = getCurrentInputHandler())
                picture->PreviewImage(handler->GetCurrentFile(), true);
        }
    } else if (fMode == kPreviewModeSideBySide) {
        if (mainView != nullptr)
            if (TView* fullScreen = mainView->FindSubView(FOUR_CHAR_CODE("2upb"))) {
                // Centres the button at the bottom of the view: in a view of 800 by 500, a button
                // of 200 by 20 goes to 300, 480. One that is as large as the view is left where it
                // is.
                CLongRect_AC mainExtent, buttonExtent;
                mainView->GetExtent(mainExtent);
                fullScreen->GetExtent(buttonExtent);
                if (mainExtent != buttonExtent)
                    fullScreen->Locate(CLongPoint_AC((mainExtent.GetWidth() - buttonExtent.GetWidth()) / 2,
                                                     mainExtent.GetHeight() - buttonExtent.GetHeight()),
                                       true);
            }
        enableMenuItem(kImageMenu, 8, true);
        if (packages) {
            enableMenuItem(kPackageMenu, 2, true);
            enableMenuItem(kImageMenu, 10, true);
        }
        for (SInt16 item : {26, 27, 29})
            enableMenuItem(kTemplateMenu, item, true);
        TNELVFileHandler* handler = getCurrentInputHandler();
        // With five marked pictures the first two are shown, with one the second container stays
        // empty. Without a handler the count is 0, so the loop body, which uses the handler, is
        // not reached.
        const SInt16 marked = handler != nullptr ? handler->GetNumberOfMarkedImages() : 0;
        const IDType containers[] = {FOUR_CHAR_CODE("ctr1"), FOUR_CHAR_CODE("ctr2")};
        for (SInt16 n = 1; n <= std::min<SInt16>(marked, 2) && mainView != nullptr; ++n)
            if (TView* container = mainView->FindSubView(containers[n - 1]))
                if (auto* picture = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim"))))
                    picture->PreviewImage(handler->GetMarkedImageNumber(n), true);
        SetTitle(CStr255_AC(kWindowTitle));
    } else {
        if (templateMode(fMode))
            enableView(this, FOUR_CHAR_CODE("edit"), true);
        for (SInt16 item : {8, 10})
            enableMenuItem(kImageMenu, item, false);
        enableMenuItem(kPackageMenu, 2, false);
        for (SInt16 item : {26, 27, 29})
            enableMenuItem(kTemplateMenu, item, false);
        // Sets the plain title first; LoadPage adds the template's name to it in the template
        // modes, while drag and drop keeps it as it is.
        SetTitle(CStr255_AC(kWindowTitle));
        if (mainView != nullptr)
            LoadPage(acceptedChoice, chosenName, chosenCategory);
        if (mainView != nullptr)
            mainView->ForceRedraw();
        // Asked only about a template accepted in the chooser during this change. Saving at once
        // matters: the destructor reads the stored preferences back, and a default held just in
        // memory would be lost there.
        if (acceptedChoice && gCalls.askAlert && gCalls.askAlert(kUseTemplateAsDefaultAlert) == 1) {
            tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
            setPascalText(oneUp->ckTemplateName, sizeof oneUp->ckTemplateName, chosenName);
            setPascalText(oneUp->ckFolderName, sizeof oneUp->ckFolderName, chosenCategory);
            SavePreferences();
        }
    }

    if (!pageMode(fMode) || fMode == kPreviewModeDragAndDrop)
        closeWindow(FOUR_CHAR_CODE("cktw"), true);
    if (auto* bar = dynamic_cast<TTestWindowBarView*>(GetTestWindowBar())) {
        bar->SetMasterWindow(this);
        bar->SetDoShowRSET(fMode == kPreviewModeDragAndDrop);
        bar->AlignItems();
        // Emptied first, so that the folder of an earlier list does not remain when there is no
        // handler or its list has no files.
        bar->SetFolderText(CStr255_AC());
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (handler != nullptr && handler->GetNumberOfFiles() > 0)
            bar->SetFolderText(folderName());
        bar->SetMode(fMode);
    }
    DoModeChangeToolbar(fMode);
    enableView(this, FOUR_CHAR_CODE("pmod"), true);
    enableView(fPrintToolbar, FOUR_CHAR_CODE("size"), true);
    DoModeChangeControls(fMode);
    // Has to follow DoModeChangeControls, which shows the edit and template buttons for both
    // template modes; this call hides them again for the chroma-key mode.
    DoModeChangeClosingItems();
}

// The package tab is open to every mode but drag and drop, whose page prints no package; queueing needs a single
// picture and the canvas choice.
void TPreviewImageWindow::DoModeChangeToolbar(SInt16 mode) {
    if (fPrintToolbar == nullptr)
        return;
    if (TSmallTabbedView* tabs = toolbarTabs(fPrintToolbar)) {
        // The toolbar moves to the canvas tab before the package tab is disabled; otherwise it
        // would be left showing a tab that cannot be used.
        if (mode == kPreviewModeDragAndDrop && tabs->GetCurrentTab() == 2)
            tabs->SetValue(1, false);
        tabs->EnableTab(2, mode != kPreviewModeDragAndDrop, false);
        tabs->ForceRedraw();
    }
    // In package mode the queue button is left as it is. Otherwise its enabled and dimmed states
    // are set as opposites, so that it looks the way it behaves.
    if (!fPackageMode)
        if (TView* queue = fPrintToolbar->FindSubView(FOUR_CHAR_CODE("addq"))) {
            const bool single = !pageMode(mode);
            queue->ViewEnable(single, true);
            queue->DimState(!single, true);
        }
}

void TPreviewImageWindow::DoModeChangeControls(SInt16 mode) {
    if (mode == kPreviewModeOneUpOverlay) {
        // The picture is edited in the page composition's tool palette: without it there is nothing to edit with.
        constexpr IDType kToolPalette = FOUR_CHAR_CODE("ckto");
        showView(this, FOUR_CHAR_CODE("edit"), true);
        constexpr SInt16 kToolPaletteView = 2135;
        // The palette counts as available when it is open already or when its view description
        // exists to create it from. Otherwise the button remains visible but is disabled and
        // dimmed.
        const bool tools = FindWindowWithIdentifier(kToolPalette) != nullptr ||
                           GetResourcePlist(TViewServer::kViewDescriptionType, kToolPaletteView).has_value();
        enableView(this, FOUR_CHAR_CODE("edit"), tools);
        if (TView* edit = FindSubView(FOUR_CHAR_CODE("edit")))
            edit->DimState(!tools, true);
    } else if (templateMode(mode)) {
        enableMenuItem(kEditMenu, 5, true);
        showView(this, FOUR_CHAR_CODE("edit"), true);
        enableView(this, FOUR_CHAR_CODE("edit"), true);
    } else {
        showView(this, FOUR_CHAR_CODE("edit"), false);
    }
    showView(this, FOUR_CHAR_CODE("save"), false);
    showView(this, FOUR_CHAR_CODE("addg"), mode == kPreviewModeOneUpOverlay || templateMode(mode));
    showView(this, FOUR_CHAR_CODE("chtm"), templateMode(mode));
    if (TWindow* packages = FindWindowWithIdentifier(FOUR_CHAR_CODE("pabu"))) {
        packages->Select();
        // The package window goes with the modes whose pictures can fill a package. Side by side
        // has room for it just on a wide display, and drag and drop hides it.
        const bool show = mode == kPreviewModeSingleImage || mode == kPreviewModeOneUpOverlay || templateMode(mode) ||
                          (mode == kPreviewModeSideBySide && fWideScreen);
        packages->Show(show, true);
    }
    if (mode == kPreviewModeDragAndDrop) {
        if (TView* bar = GetTestWindowBar())
            bar->ForceRedraw();
        // Without a template the operator picks the printer and the size on the toolbar.
        FSSpec page = fTemplateSpec;
        if (fPrintToolbar != nullptr && !IsExistingTemplateFile(page)) {
            enableView(fPrintToolbar, FOUR_CHAR_CODE("prtr"), true);
            enableView(fPrintToolbar, FOUR_CHAR_CODE("size"), true);
            fPrintToolbar->ForceRedraw();
            fPrintToolbar->Update();
        }
    }
    if (IsSchoolPhotographyMode())
        if (TWindow* school = FindWindowWithIdentifier(FOUR_CHAR_CODE("spho")))
            school->Show(mode != kPreviewModeDragAndDrop, true);
}

void TPreviewImageWindow::DoModeChangeClosingItems() {
    // Takes back what DoModeChangeControls has shown for the template modes. A choice of the mode
    // already on ends here as well, so these lines must give the right result without the rest of
    // a mode change.
    if (fMode == kPreviewModeChromaKeyTemplate) {
        showView(this, FOUR_CHAR_CODE("edit"), false);
        showView(this, FOUR_CHAR_CODE("chtm"), false);
    }
    showView(this, FOUR_CHAR_CODE("quic"), templateMode(fMode));
    showView(this, FOUR_CHAR_CODE("qck2"), templateMode(fMode));
    LoadDefaultCKSettingsFromTemplate();
}

// The page of modes 3, 5 and 6 from the current canvas's template or the chroma-key template.
void TPreviewImageWindow::LoadPage(bool& acceptedChoice, CStr255_AC& chosenName, CStr255_AC& chosenCategory) {
    // Needs the main view of fMode to exist, which DoModeChange checks before the call. The page
    // size is taken from the container, or from the whole window when there is no container.
    TView* mainView = GetPreviewMainView(fMode);
    CLongRect_AC page;
    if (TView* container = mainView->FindSubView(FOUR_CHAR_CODE("cont")))
        container->GetExtent(page);
    else
        GetExtent(page);
    TView* pageView = mainView->FindSubView(FOUR_CHAR_CODE("view"));
    if (pageView == nullptr)
        return;
    if (fMode == kPreviewModeDragAndDrop) {
        // Without a current canvas the template of the previous page stays in use.
        if (const tNewCanvasSizesVersion14* canvas = getCurrentCanvas())
            fTemplateSpec = canvas->templateFile;
    } else {
        const FSSpec folder = StationOneUpTemplatesFolder();
        // Builds the spec from the folder's own directory and the stored name. The copy takes the
        // length byte along: for a name of 4 characters it moves 5 bytes.
        FSSpec defaultTemplate{};
        defaultTemplate.vRefNum = folder.vRefNum;
        defaultTemplate.parID = folder.parID; // a folder reference: the folder's own directory
        std::memcpy(defaultTemplate.name, getMyNewOneUpPrefs()->ckTemplateName,
                    getMyNewOneUpPrefs()->ckTemplateName[0] + 1u);
        const bool defaultExists = IsExistingTemplateFile2(defaultTemplate);
        // The chooser comes up when the stored default does not exist or when the volume carries
        // the mark for no choice. Cancelling empties the name but leaves the volume alone, so a
        // spec that bears the mark keeps it and the chooser appears again at the next load.
        if (!defaultExists || fTemplateSpec.vRefNum == kNoTemplateVolume) {
            FSSpec chosen = fTemplateSpec;
            if (fThumbnailWindow != nullptr)
                fThumbnailWindow->Show(false, true);
            acceptedChoice = ChooseChromaKeyTemplate(chosen, chosenName, chosenCategory);
            if (acceptedChoice)
                fTemplateSpec = chosen;
            else
                fTemplateSpec.name[0] = 0;
            if (fThumbnailWindow != nullptr)
                fThumbnailWindow->Show(true, true);
        }
        // The default applies just when nobody was asked. A fresh choice is kept, and after a
        // cancelled chooser the mark on the volume prevents the default from slipping in.
        if (defaultExists && fTemplateSpec.vRefNum != kNoTemplateVolume && !acceptedChoice)
            fTemplateSpec = defaultTemplate;
        CStr255_AC title(kWindowTitle);
        title += CStr255_AC(" - ");
        title += CStr255_AC(fTemplateSpec.name);
        SetTitle(title);
    }
    if (auto* drop = dynamic_cast<TPreviewPageView*>(pageView))
        drop->DrawViews(page, fTemplateSpec, templateMode(fMode));
    showView(mainView, FOUR_CHAR_CODE("cont"), true);
}

// The chooser is posed until it is cancelled or a template that exists is accepted.
bool TPreviewImageWindow::ChooseChromaKeyTemplate(FSSpec& chosen, CStr255_AC& chosenName, CStr255_AC& chosenCategory) {
    // Without a chooser installed (the station installs the selection window 2142), a choice is cancelled.
    if (!gCalls.chooseChromaKeyTemplate)
        return false;
    // A dismissal other than OK or Cancel, an empty name and a template whose file does not exist
    // each start another round; only the empty name brings up a message.
    for (;;) {
        CStr255_AC category, name;
        const OSType result = gCalls.chooseChromaKeyTemplate(category, name);
        if (result == kCancel)
            return false;
        if (result != kOK) {
            chosenName = CStr255_AC();
            continue;
        }
        if (name.Length() == 0) {
            if (gCalls.showMessage)
                gCalls.showMessage(CStr255_AC("Please select a CK template to open!"));
            continue;
        }
        Str255 folderName;
        // Copies the length byte and the text into a writable Pascal string for findFolder. The
        // category is the name of a folder within the templates folder, and that folder becomes
        // the parent of the file.
        std::memcpy(folderName, category.Ptr(), category.Length() + 1u);
        const FSSpec templates = StationOneUpTemplatesFolder();
        FSSpec file{};
        file.vRefNum = templates.vRefNum;
        file.parID = findFolder(templates, folderName);
        setPascalText(file.name, sizeof file.name, name);
        if (IsExistingFile(file)) {
            // The chosen spec and category are written nowhere else in this method, so after a
            // cancel the caller still has the spec it passed in.
            chosen = file;
            chosenName = name;
            chosenCategory = category;
            return true;
        }
    }
}

// Size and place

void TPreviewImageWindow::SetWindowToDefaultFrameSize() {
    Rect display{};
    GetMaxIntersectedDevice(display);
    // The size depends on the display, the height kept for the thumbnail window and the mode, so
    // it has to be computed again when fMode changes. The location is set after the size because
    // it starts from the left edge of the new frame.
    const CRect_AC r = PreviewDefaultFrame(display, getKeptThumbNailWindowHeight(), fMode);
    SetFrame(CLongRect_AC(r.left, r.top, r.right, r.bottom), true);
    SetWindowToDefaultLocation();
}

void TPreviewImageWindow::SetWindowToDefaultLocation() {
    Rect display{};
    GetMaxIntersectedDevice(display);
    CLongRect_AC frame;
    GetFrame(frame);
    const CPoint_AC at = PreviewDefaultLocation(display, getKeptThumbNailWindowHeight(), fMode, SInt16(frame.left));
    Locate(CLongPoint_AC(at.h, at.v), false);
}

void TPreviewImageWindow::ComputeMaxWindowFrameSizeForView(TView* mainView) {
    if (mainView == nullptr)
        return;
    CLongRect_AC window, view, frame;
    GetExtent(window);
    mainView->GetExtent(view);
    // Just the width follows from the view. The frame keeps its left, top and bottom edges, so the
    // window grows or shrinks at its right side.
    const SInt16 width = ComputeMaxWindowWidth(ViewToQD(window), ViewToQD(view), true);
    GetFrame(frame);
    SetFrame(CLongRect_AC(frame.left, frame.top, frame.left + width, frame.bottom), false);
}

void TPreviewImageWindow::SetFrameSizeAndCenterViewInIt(TView* mainView) {
    if (mainView == nullptr)
        return;
    // Hidden while it is resized and moved, and shown again at the end, so that the steps in
    // between are not seen.
    mainView->Show(false, false);
    ComputeMaxWindowFrameSizeForView(mainView);
    CLongRect_AC window;
    // Read after the window has got its new width; the insets and the centring below would
    // otherwise be worked out from the old one.
    GetExtent(window);
    mainView->SetFrame(CLongRect_AC(window.left + kMainViewInset, window.top + kMainViewTopInset,
                                    window.right - kMainViewInset, window.bottom - kMainViewInset),
                       false);
    const long width = mainView->GetSize().h, height = mainView->GetSize().v;
    if (mainView->GetIdentifier() == FOUR_CHAR_CODE("2vue")) {
        const IDType containers[] = {FOUR_CHAR_CODE("ctr1"), FOUR_CHAR_CODE("ctr2")};
        for (int n = 0; n < 2; ++n)
            if (TView* container = mainView->FindSubView(containers[n])) {
                // For a view of 800 by 500 the containers run from 5 to 395 and from 405 to 795
                // across, and from 5 to 495 down: a margin of 5 on the outside and a gap of 10
                // between them.
                const long shift = n * (width / 2);
                container->SetFrame(CLongRect_AC(5 + shift, 5, width / 2 - 5 + shift, height - 5), false);
                if (TView* label = container->FindSubView(FOUR_CHAR_CODE("file"))) {
                    CLongRect_AC frame;
                    label->GetFrame(frame);
                    label->SetFrame(CLongRect_AC(0, frame.top, width / 2 - 5, frame.top + 14), false);
                }
            }
    }
    CLongRect_AC view;
    mainView->GetExtent(view);
    const CPoint_AC at = CenterPreviewImageView(ViewToQD(window), ViewToQD(view), false);
    mainView->Locate(CLongPoint_AC(at.h, at.v), false);
    const IDType id = mainView->GetIdentifier();
    if (id == FOUR_CHAR_CODE("1vue") || id == FOUR_CHAR_CODE("4vue"))
        if (TView* label = mainView->FindSubView(FOUR_CHAR_CODE("file"))) {
            // A label of 200 in a view of 600 starts at 200. One wider than the view starts at 0
            // instead of at a negative position, so its beginning stays readable.
            const long h = std::max(0L, (width - label->GetSize().h) / 2);
            label->Locate(CLongPoint_AC(h, height - label->GetSize().v + 4), false);
        }
    mainView->Show(true, true);
}

void TPreviewImageWindow::ShowFloatWindows(bool show, bool keepThumbnails) {
    if (!show) {
        // A second hide replaces the list without showing the first list's windows.
        fHiddenFloatWindows = std::make_unique<std::vector<IDType>>();
        // Windows are collected first and hidden afterwards, because hiding one may change the
        // list that the loop is walking. The member keeps identifiers, which remain usable for a
        // look-up after a window has been freed; these pointers are used just within this call.
        std::vector<TWindow*> hidden;
        if (gApplication != nullptr)
            for (TWindow* window : gApplication->GetWindows()) {
                const IDType id = window->GetIdentifier();
                if (window->IsFloating() && window->IsShown() && id != FOUR_CHAR_CODE("vdeo") &&
                    !(keepThumbnails && id == FOUR_CHAR_CODE("tnwd"))) {
                    fHiddenFloatWindows->push_back(id);
                    hidden.push_back(window);
                }
            }
        for (TWindow* window : hidden)
            window->Show(false, true);
        return;
    }
    if (!fHiddenFloatWindows)
        return;
    // A palette closed in the meantime is not shown again: its identifier no longer names an open window.
    for (IDType id : *fHiddenFloatWindows)
        if (TWindow* window = FindWindowWithIdentifier(id))
            window->Show(true, true);
    // Dropping the list makes a second show do nothing until the next hide, so palettes that the
    // operator closes later are not brought back by a repeated call.
    fHiddenFloatWindows.reset();
}

void TPreviewImageWindow::Show(bool show, bool redraw) {
    // This override is what keeps menus, palettes and canvas thumbnail in step with the window's
    // visibility. The thumbnail window is hidden along with the other palettes here, unlike in the
    // side-by-side mode.
    showWorkingMenus(show);
    // The canvas may have changed while the window was hidden (the template editor, the settings).
    if (auto* toolbar = dynamic_cast<TPrintToolbarWindow*>(fPrintToolbar); show && toolbar != nullptr)
        toolbar->RedrawCanvasThumbnail();
    ShowFloatWindows(show, false);
    TWindow::Show(show, redraw);
    if (!show || !gReloadTemplate || FindWindowWithIdentifier(FOUR_CHAR_CODE("tmpd")) == nullptr)
        return;
    // The template edited meanwhile is loaded again; its page keeps the pictures it showed.
    const auto imagesOfPage = [&] {
        // Looks the page up on each call, since a mode change deletes the old page view and a
        // pointer kept across it would dangle. The list is returned by value for the same reason.
        TPreviewPageView* page = PreviewPage();
        return page != nullptr ? page->GetImagesUsed() : std::vector<SInt32>();
    };
    if (fMode == kPreviewModeDragAndDrop) {
        // Taken before the forced mode change, which destroys the page that knows its pictures,
        // and given to the new page afterwards.
        const std::vector<SInt32> images = imagesOfPage();
        DoModeChange(kPreviewModeDragAndDrop, true);
        if (TPreviewPageView* page = PreviewPage())
            page->SetImagesUsed(images);
    } else if (templateMode(fMode)) {
        // The new template's page takes them from the list.
        fImagesUsed = std::make_unique<std::vector<SInt32>>(imagesOfPage());
        SetNewCKTemplate(fTemplateSpec);
    }
}

void TPreviewImageWindow::CloseToolWindows() {
    // Acts as if the window's own 'done' button had been hit, so that each tool finishes in its
    // own way instead of being closed from outside. A tool without such a button stays open.
    for (IDType id : {FOUR_CHAR_CODE("shzo"), kOneUpOverlayWindowID, FOUR_CHAR_CODE("horo")})
        if (TWindow* window = FindWindowWithIdentifier(id); window != nullptr && window->IsShown())
            if (TView* done = window->FindSubView(FOUR_CHAR_CODE("done")))
                window->DoEvent(mControlHit, done, nullptr);
    if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto")); tools != nullptr && tools->IsShown()) {
        // The picture it edits keeps the settings made in it.
        if (gCalls.saveEditingPaletteSettings)
            gCalls.saveEditingPaletteSettings(tools);
        tools->Close();
    }
}

// Framework overrides

void TPreviewImageWindow::Activate(bool on) {
    TWindow::Activate(on);
    if (on) {
        SetTarget();
        ForceRedraw();
    }
    // Done on activation and deactivation alike, so that a window 'flwi' is brought forward again
    // whenever the activation of this window changes.
    if (TWindow* front = FindWindowWithIdentifier(FOUR_CHAR_CODE("flwi")))
        front->Select();
}

void TPreviewImageWindow::RegainControl() {
    Select();
    // Goes through the override above, so the menus and the hidden palettes return along with the
    // window before the base class takes over.
    Show(true, true);
    TWindow::RegainControl();
}

void TPreviewImageWindow::DoInitForCarbonEvents() {
    TWindow::DoInitForCarbonEvents();
    // A click in the title bar reaches the window through HandlePathSelect, which the framework asks before it would
    // drag a window: nothing more is registered here.
}

bool isNewOneUpMode() {
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    // False without an open preview window, and false in drag and drop, which shows a page but is
    // not a template mode.
    return preview != nullptr && templateMode(preview->GetMode());
}

MA_DEFINE_CLASS(TPreviewImageWindow)

void RegisterPreviewClasses() {
    // Has to run before windows and views of these classes are created from their descriptions,
    // since the framework finds a class by its registered name.
    RegisterClass_TPreviewImageWindow();
    RegisterPreviewImageClasses();
    RegisterOneUpPreviewImageClass();
    RegisterTestWindowBarViewClass();
    RegisterPreviewContainerClass();
    RegisterThumbnailClasses();
    RegisterThumbnailWindowClasses();
    RegisterPrintPreviewWindowClass();
    RegisterExternalMonitorClasses();
    RegisterSlideShowClasses();
    RegisterPrintToolbarClasses();
    RegisterShiftAndZoomWindowClass();
    RegisterThumbnailToolsClasses();
    RegisterCIFilterColorAdjustViewClass();
    // The school picture day's windows, which the preview window opens.
    RegisterStudentIdentificationClasses();
    RegisterSchoolPhotographyClasses();
}
