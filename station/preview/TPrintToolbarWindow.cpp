/*
 * Turns the controls of the print toolbar into actions on the preview window it belongs to, and
 * keeps the package quantities of the school layout in step with the picture shown. Control events
 * arrive in DoEvent, which acts on the source's identifier and then, for popup hits, hands the
 * chosen item to one method per menu. Work that belongs to other parts of the program goes through
 * a shared table of hooks, where an entry may be empty and is tested before it is called. The
 * toolbar needs its preview window set before its controls do anything. For the school layout,
 * BeginPreview loads a picture's order into the fields and EndPreview writes it back, and the two
 * share the memory of an order that could not be read.
 */
#include "station/preview/TPrintToolbarWindow.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <utility>

namespace {

// The table lives inside the function so that it is constructed at its first use. The registration
// just below runs during static initialisation and needs it to exist by then.
PrintToolbarCalls& calls() {
    static PrintToolbarCalls installed;
    return installed;
}
// The constant is never read; it exists so that its initialiser registers the hooks by name before
// the program proper starts.
[[maybe_unused]] const bool kPrintToolbarCallsRegistered = RegisterHookTable(
    "PrintToolbarCalls", calls(), HookMemberOf("bringProcessorToFront", &PrintToolbarCalls::bringProcessorToFront),
    HookMemberOf("launchProcessor", &PrintToolbarCalls::launchProcessor),
    HookMemberOf("openInImageEditor", &PrintToolbarCalls::openInImageEditor),
    HookMemberOf("enterEmail", &PrintToolbarCalls::enterEmail),
    HookMemberOf("editCanvas", &PrintToolbarCalls::editCanvas),
    HookMemberOf("resetPageTemplate", &PrintToolbarCalls::resetPageTemplate),
    HookMemberOf("resetPageEditTexts", &PrintToolbarCalls::resetPageEditTexts),
    HookMemberOf("editPredefinedStrings", &PrintToolbarCalls::editPredefinedStrings),
    HookMemberOf("openTemplateEditor", &PrintToolbarCalls::openTemplateEditor),
    HookMemberOf("canvasTemplate", &PrintToolbarCalls::canvasTemplate),
    HookMemberOf("canvasPrintsSelectedPicture", &PrintToolbarCalls::canvasPrintsSelectedPicture),
    HookMemberOf("addToPrintQueue", &PrintToolbarCalls::addToPrintQueue),
    HookMemberOf("printAllOrders", &PrintToolbarCalls::printAllOrders),
    HookMemberOf("studentOrderExists", &PrintToolbarCalls::studentOrderExists),
    HookMemberOf("readStudentOrder", &PrintToolbarCalls::readStudentOrder),
    HookMemberOf("writeStudentOrder", &PrintToolbarCalls::writeStudentOrder),
    HookMemberOf("optionKeyDown", &PrintToolbarCalls::optionKeyDown),
    HookMemberOf("makePrinterCanvasView", &PrintToolbarCalls::makePrinterCanvasView),
    HookMemberOf("drawCanvasThumbnail", &PrintToolbarCalls::drawCanvasThumbnail));

constexpr EventNumber kPopupEvent = mPopupHit;
// These numbers are posted as commands or used to find windows, so they have to agree with
// whatever handles the commands and with the identifiers of those windows.
constexpr CommandNumber kReturnToStartCommand = 1000;
constexpr CommandNumber kEditCustomerCommand = 1234;
constexpr CommandNumber kRedoPageModeCommand = 6101;
constexpr CommandNumber kReactivateFloatingWindowsCommand = 1235;
constexpr SInt16 kReturnTitleList = 4010;
constexpr SInt16 kToolbarMessages = 4600;
constexpr IDType kChromaKeyTools = FOUR_CHAR_CODE("ckto");
constexpr IDType kThumbnailInfo = FOUR_CHAR_CODE("tivw");

// An empty name counts as missing without asking the File Manager, which covers a zeroed FSSpec.
// Otherwise any error from reading the file's Finder information counts as missing.
bool templateMissing(const FSSpec& file) {
    FInfo info{};
    return file.name[0] == 0 || FSpGetFInfo(&file, &info) != noErr;
}

// The window 'tivw', when open, gets the same event.
void passToThumbnailInfo(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (TWindow* info = FindWindowWithIdentifier(kThumbnailInfo))
        info->DoEvent(eventNumber, source, event);
}

// A source that is not a popup yields 0, which none of the menu methods below has a case for.
SInt16 popupItem(TEventHandler* source) {
    auto* popup = dynamic_cast<TPopup*>(source);
    return popup != nullptr ? popup->GetCurrentItem() : SInt16(0);
}

} // namespace

// Swaps the tables and returns the one that was installed before, so a caller can put it back
// later.
PrintToolbarCalls SetPrintToolbarCalls(PrintToolbarCalls installed) {
    std::swap(calls(), installed);
    return installed;
}

// The tabbed layout, kind 3, is 225 high and the others are 201; the lower value also serves when
// there are no preferences yet.
SInt16 PrintToolbarWindowHeight() {
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    return prefs != nullptr && prefs->printToolbarKind == 3 ? 225 : 201;
}

void TPrintToolbarWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    // The palette may be dragged onto any display beside or below the main one, but never above the top edge.
    SetDragBounds(CLongRect_AC(-5000, 0, 5000, 5000));
    if (auto* back = dynamic_cast<TButton*>(FindSubView(FOUR_CHAR_CODE("rtrn")))) {
        Str255 title{0};
        GetIndString(title, kReturnTitleList, 1);
        // GetIndString gives an empty string when the list or entry is not there, and the button
        // then keeps the title from its view template.
        if (title[0] != 0)
            back->SetTitle(CStr255_AC(ConstStr255Param(title)), false);
    }
    if (auto* tabs = dynamic_cast<TSmallTabbedView*>(FindSubView(FOUR_CHAR_CODE("tab1")))) {
        const bool tabbed = getMyPreviewPrefs()->printToolbarKind == 3;
        // The panels are assigned only while the first tab has none, so panels that came with the
        // tabs are not replaced. Kind 3 takes views 1702 and 1703, other kinds 1704 and 1705.
        if (tabs->CountTabs() >= 2 && tabs->GetTabPanel(1) == nullptr) {
            tabs->SetTabPanel(1, tabbed ? 1702 : 1704);
            tabs->SetTabPanel(2, tabbed ? 1703 : 1705);
        }
        // The printer and canvas are chosen in a tab of their own: the toolbar keeps its height, which the palettes
        // under it are placed by.
        if (tabs->CountTabs() == kPrinterTab - 1 && calls().makePrinterCanvasView)
            if (TView* printer = calls().makePrinterCanvasView()) {
                tabs->AddTab(CStr255_AC("Printer"));
                tabs->SetTabPanelView(kPrinterTab, printer);
            }
    }
    if (auto* packages = dynamic_cast<TPopup*>(FindSubView(FOUR_CHAR_CODE("pack")))) {
        packages->SetMinimum(1, false);
        // The popup keeps a range of at least one item even when no packages are defined, so that
        // item 1 can be made current.
        packages->SetMaximum(std::max<SInt16>(GetNumberOfPackages(), 1), false);
        packages->SetCurrentItem(1, false);
    }
}

void TPrintToolbarWindow::RedrawCanvasThumbnail() {
    // The view is found only when the printer tab was added with it; for other layouts the call
    // does nothing.
    if (TView* view = FindSubView(kPrinterCanvasViewID); view != nullptr && calls().drawCanvasThumbnail)
        calls().drawCanvasThumbnail(*view);
}

CPoint_AC TPrintToolbarWindow::GetOffset() const {
    return CPoint_AC(0, getThumbNailWindowHeight());
}

// Works in two stages after the inherited handling. The first goes by the identifier of the
// source, whatever the event number is; the second goes by the event number and lets only popup
// hits through to the menu methods. Nothing is done while the progress indicator is visible or
// before a preview window has been set.
void TPrintToolbarWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TAlignWindow::DoEvent(eventNumber, source, event);
    if (gProgressIndicator != nullptr && gProgressIndicator->IsVisible())
        return;
    if (fPreviewWindow == nullptr)
        return;
    auto* view = dynamic_cast<TView*>(source);
    const IDType id = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("tab1")) {
        // Tab 2 is the package tab, so any other tab switches package mode off. The choice popup
        // 'chse' follows the same rule with its item 2.
        if (auto* tabs = dynamic_cast<TSmallTabbedView*>(source))
            fPreviewWindow->SetPrintPackageMode(tabs->GetCurrentTab() == 2);
        passToThumbnailInfo(eventNumber, source, event);
    } else if (id == FOUR_CHAR_CODE("pack")) {
        getMyPreviewPrefs()->currentPackage = popupItem(source);
        passToThumbnailInfo(eventNumber, source, event);
    } else if (id == FOUR_CHAR_CODE("mode")) {
        fPreviewWindow->DoModeChange(popupItem(source), false);
    } else if (id == FOUR_CHAR_CODE("chse")) {
        // Popups not named in this chain fall past the button branch and are dealt with in the
        // last switch. Other views with an identifier go to DoButton, which ignores those it does
        // not know.
        fPreviewWindow->SetPrintPackageMode(popupItem(source) == 2);
    } else if (id != kNoIdentifier && dynamic_cast<TPopup*>(source) == nullptr) {
        DoButton(id);
    }
    switch (eventNumber) {
    case kRedoPageEvent:
        // The page is built again once the control's change has settled (the window's own mode switch, forced).
        if (fPreviewWindow->GetMode() == kPreviewModeDragAndDrop)
            gApplication->PostCommand(new TPostWindowMenuCommand(fPreviewWindow, kRedoPageModeCommand, 60));
        return;
    case kRedrawReturnButtonEvent:
        if (TView* back = FindSubView(FOUR_CHAR_CODE("rtrn")))
            back->ForceRedraw();
        return;
    case kPopupEvent:
        break;
    default:
        return;
    }
    switch (id) {
    case FOUR_CHAR_CODE("pop4"):
        DoPrintPopup(popupItem(source));
        break;
    case FOUR_CHAR_CODE("pop5"):
        DoPreviewPopup(popupItem(source));
        break;
    case FOUR_CHAR_CODE("pop6"):
        DoEditPopup(popupItem(source));
        break;
    case FOUR_CHAR_CODE("pop7"):
        DoSetupPopup(popupItem(source));
        break;
    default:
        break;
    }
}

// Expects fPreviewWindow to be set, which DoEvent has checked. An identifier without a case does
// nothing, so plain views may be passed in as well.
void TPrintToolbarWindow::DoButton(IDType id) {
    TPreviewImageWindow& window = *fPreviewWindow;
    const SInt16 mode = window.GetMode();
    const bool background = previewwindow::BackgroundPrinting();
    const PrintToolbarCalls& call = calls();
    switch (id) {
    case FOUR_CHAR_CODE("prnt"):
    case FOUR_CHAR_CODE("prnp"):
        window.Print(mode, false, false, background, false);
        break;
    case FOUR_CHAR_CODE("prvp"):
    case FOUR_CHAR_CODE("prvw"):
        // The chroma-key tools are closed before the preview is made. The preview passes false
        // where printing passes the background setting, so that setting has no effect here.
        previewwindow::CloseWindowWithIdentifier(kChromaKeyTools, true);
        window.Print(mode, true, false, false, false);
        break;
    case FOUR_CHAR_CODE("shpk"):
        window.PrintPackage(0, background, false, false);
        break;
    case FOUR_CHAR_CODE("splr"):
        // A processor that is not running is beeped at by the look-up; the operator may start it.
        if (!call.bringProcessorToFront || !call.bringProcessorToFront()) {
            if (previewwindow::Alert(1062) == 1 && call.launchProcessor)
                call.launchProcessor();
        }
        break;
    case FOUR_CHAR_CODE("rtrn"):
        gApplication->PostCommand(new TPostMenuCommand(kReturnToStartCommand, 0));
        break;
    case FOUR_CHAR_CODE("test"):
        if (call.openInImageEditor)
            call.openInImageEditor();
        break;
    case FOUR_CHAR_CODE("emai"):
        if (call.enterEmail)
            call.enterEmail();
        break;
    case FOUR_CHAR_CODE("defn"):
        // The chain stops at the first missing hook or false result, so the page template is reset
        // only after editCanvas has returned true.
        if (call.editCanvas && call.editCanvas() && call.resetPageTemplate)
            call.resetPageTemplate();
        break;
    case FOUR_CHAR_CODE("addq"):
        AddToQueue(true);
        break;
    case FOUR_CHAR_CODE("edpr"):
        EditPredefinedStrings();
        break;
    default:
        break;
    }
}

// The 'addq' button passes true and is turned away with a message in the drag-and-drop and one-up
// template modes. Item 8 of the print menu passes false and goes on in those modes too.
void TPrintToolbarWindow::AddToQueue(bool refuseInPageModes) {
    TPreviewImageWindow& window = *fPreviewWindow;
    const SInt16 mode = window.GetMode();
    if (refuseInPageModes && (mode == kPreviewModeDragAndDrop || mode == kPreviewModeTemplateOneUp)) {
        previewwindow::Beep();
        previewwindow::ShowMessage("Queue Printing not supported in this Mode!");
        return;
    }
    const PrintToolbarCalls& call = calls();
    const SInt16 picture = window.GetImageToPrint(false);
    // Having no picture stops the command unless the canvas hook is installed and says that the
    // canvas does not print the selected picture. In that case the queue hook is called with a
    // number below 1 and must accept it.
    if (picture < 1 && (!call.canvasPrintsSelectedPicture || call.canvasPrintsSelectedPicture())) {
        previewwindow::Beep();
        return;
    }
    if (call.addToPrintQueue)
        call.addToPrintQueue(picture);
}

void TPrintToolbarWindow::EditPredefinedStrings() {
    const PrintToolbarCalls& call = calls();
    const SInt16 mode = fPreviewWindow->GetMode();
    // The order of the conditions matters: the strings are edited first, and the page's edit texts
    // are reset only if that returned true and the window was in a page mode.
    if (call.editPredefinedStrings && call.editPredefinedStrings() && previewwindow::IsPageMode(mode) &&
        call.resetPageEditTexts)
        call.resetPageEditTexts();
}

// The case numbers are positions in the popup's menu, so inserting or removing a menu item means
// renumbering them here. Item 3 follows the background setting, while items 5 and 6 ask for
// background printing regardless of it.
void TPrintToolbarWindow::DoPrintPopup(SInt16 item) {
    TPreviewImageWindow& window = *fPreviewWindow;
    const SInt16 mode = window.GetMode();
    const bool background = previewwindow::BackgroundPrinting();
    switch (item) {
    case 3:
        window.Print(mode, false, false, background, false);
        break;
    case 5:
        window.Print(mode, false, false, true, false);
        break;
    case 6:
        window.Print(mode, false, false, true, true);
        break;
    case 8:
        AddToQueue(false);
        break;
    case 10:
        window.PrintPackage(0, background, false, false);
        break;
    case 12:
        window.Print(mode, false, true, false, false);
        break;
    case 14:
        window.PrintThisPackageForAllImages(false);
        break;
    case 15:
        window.PrintThisPackageForAllImages(true);
        break;
    case 17:
        if (calls().printAllOrders)
            calls().printAllOrders();
        // Posted whether or not the hook is installed, and only after the hook has returned, so
        // the floating windows come back after the orders are done.
        gApplication->PostCommand(new TPostMenuCommand(kReactivateFloatingWindowsCommand, 0));
        break;
    default:
        break;
    }
}

void TPrintToolbarWindow::DoPreviewPopup(SInt16 item) {
    // The tools are closed for any item, even one that starts no preview.
    previewwindow::CloseWindowWithIdentifier(kChromaKeyTools, true);
    if (item != 3 && item != 4)
        return;
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // The resolution choice is passed through the preference: item 4 sets it to 1 and item 3 to 0
    // for this one call. The operator's own value is put back afterwards, so a new exit between
    // the two assignments would have to restore it too.
    const SInt16 saved = prefs->highResPrintPreview;
    prefs->highResPrintPreview = item == 4 ? 1 : 0;
    fPreviewWindow->Print(fPreviewWindow->GetMode(), true, false, false, false);
    prefs->highResPrintPreview = saved;
}

// A missing template is reported and the preview window stays up; otherwise the window is hidden
// before the editor is called. The kind is handed to the editor unchanged.
void TPrintToolbarWindow::OpenTemplate(OSType kind, const FSSpec& file) {
    if (templateMissing(file)) {
        previewwindow::ShowListMessage(kToolbarMessages, 3);
        return;
    }
    fPreviewWindow->Show(false, true);
    if (calls().openTemplateEditor)
        calls().openTemplateEditor(kind, file);
}

void TPrintToolbarWindow::DoEditPopup(SInt16 item) {
    const PrintToolbarCalls& call = calls();
    switch (item) {
    case 3:
        if (call.editCanvas)
            call.editCanvas();
        break;
    case 4:
        // Without a canvas hook an empty FSSpec is passed, and its zero name length makes
        // OpenTemplate report the template as missing.
        OpenTemplate(FOUR_CHAR_CODE("tmpl"), call.canvasTemplate ? call.canvasTemplate() : FSSpec{});
        break;
    case 5:
        previewwindow::CloseWindowWithIdentifier(kChromaKeyTools, true);
        OpenTemplate(FOUR_CHAR_CODE("tmp2"), fPreviewWindow->GetTemplateSpec());
        break;
    default:
        break;
    }
}

void TPrintToolbarWindow::DoSetupPopup(SInt16 item) {
    if (item == 3)
        EditPredefinedStrings();
    else if (item == 4)
        gApplication->PostCommand(new TPostWindowMenuCommand(fPreviewWindow, kEditCustomerCommand, 0));
}

// The school toolbar

SInt16 TPrintToolbarSchoolWindow::PackagesShown() const {
    return std::clamp<SInt16>(GetNumberOfPackages(), 1, kMaximumPackages);
}

// Names the buttons of the packages in use and shuts off the rest. Hiding the unused fields has a
// further effect: Reset, DoFKeyEvent and BeginPreview test IsShown and so leave them alone.
void TPrintToolbarSchoolWindow::Setup() {
    const SInt16 packages = PackagesShown();
    for (SInt16 i = 1; i <= kMaximumPackages; ++i) {
        auto* button = dynamic_cast<TButton*>(FindSubView(PackageButtonID(i)));
        TView* field = FindSubView(PackageFieldID(i));
        if (i <= packages) {
            Str255 name{0};
            GetPackageName(i, name);
            if (button != nullptr)
                button->SetTitle(CStr255_AC(ConstStr255Param(name)), false);
            continue;
        }
        if (button != nullptr) {
            button->SetTitle(CStr255_AC("Unavailable"), false);
            button->ViewEnable(false, false);
            button->DimState(true, false);
        }
        if (field != nullptr)
            field->Show(false, false);
    }
}

void TPrintToolbarSchoolWindow::Reset() {
    for (SInt16 i = 1; i <= PackagesShown(); ++i)
        if (auto* field = dynamic_cast<TNumberText*>(FindSubView(PackageFieldID(i))); field != nullptr)
            if (field->IsShown())
                field->SetValue(0, true);
}

// Function key n changes the quantity of package n by one, up normally and down with Option held.
// The sum is floored at 0, so Option on a field holding 0 leaves it at 0. Keys out of range or
// without a visible field change nothing.
SInt16 TPrintToolbarSchoolWindow::DoFKeyEvent(SInt16 key) {
    if (key <= 0 || key > kMaximumPackages)
        return key;
    auto* field = dynamic_cast<TNumberText*>(FindSubView(PackageFieldID(key)));
    if (field == nullptr || !field->IsShown())
        return key;
    const bool down = calls().optionKeyDown && calls().optionKeyDown();
    field->SetValue(std::max<long>(field->GetValue() + (down ? -1 : 1), 0), true);
    return key;
}

void TPrintToolbarSchoolWindow::EndPreview(const FSSpec& picture) {
    // An order file that was there but could not be read is left as it is: the fields do not hold its order.
    if (fHasUnreadableOrder && picture.vRefNum == fUnreadableOrder.vRefNum && picture.parID == fUnreadableOrder.parID &&
        std::equal(picture.name, picture.name + 1 + picture.name[0], fUnreadableOrder.name))
        return;
    // The whole table is filled before writing: packages are numbered from 1, and entries beyond
    // the packages shown, or without a field, get quantity 0. With three packages shown, entries 0
    // to 2 hold the fields' values.
    tStudentOrderStruct order{};
    for (SInt16 k = 0; k < kOrderEntries; ++k) {
        order.entries[k].package = SInt16(k + 1);
        order.entries[k].quantity = 0;
        if (k < PackagesShown())
            if (auto* field = dynamic_cast<TNumberText*>(FindSubView(PackageFieldID(SInt16(k + 1)))))
                order.entries[k].quantity = SInt16(field->GetValue());
    }
    if (calls().writeStudentOrder)
        calls().writeStudentOrder(picture, order);
}

// Belongs before EndPreview for the same picture, since it decides whether EndPreview may write.
// The flag is cleared first, so a failure with an earlier picture does not carry over.
void TPrintToolbarSchoolWindow::BeginPreview(const FSSpec& picture) {
    const PrintToolbarCalls& call = calls();
    tStudentOrderStruct order{};
    fHasUnreadableOrder = false;
    const bool exists = call.studentOrderExists && call.studentOrderExists(picture);
    if (!exists || !call.readStudentOrder || !call.readStudentOrder(picture, order)) {
        // Only an order that exists but was not read sets the flag, and a missing read hook counts
        // as such a failure. A picture without an order just starts from zero and may be written
        // later.
        fHasUnreadableOrder = exists;
        fUnreadableOrder = picture;
        Reset();
        return;
    }
    for (SInt16 i = 1; i <= PackagesShown(); ++i)
        if (auto* field = dynamic_cast<TNumberText*>(FindSubView(PackageFieldID(i))); field != nullptr)
            if (field->IsShown())
                field->SetValue(order.entries[i - 1].quantity, true);
}

// Returns null when the preference names a layout other than 1, 3 or 4, or when the view does not
// produce a print toolbar. Callers have to expect that.
TPrintToolbarWindow* OpenPrintToolbar(TPreviewImageWindow* window) {
    const SInt16 layout = getMyPreviewPrefs()->printToolbarKind;
    SInt16 view = 0;
    if (layout == 1)
        view = kPrintToolbarView;
    else if (layout == 3)
        view = kPrintToolbarTabsView;
    else if (layout == 4)
        view = kPrintToolbarSchoolView;
    if (view == 0)
        return nullptr;
    auto* toolbar = dynamic_cast<TPrintToolbarWindow*>(gViewServer->NewTemplateWindow(view, nullptr));
    if (toolbar == nullptr)
        return nullptr;
    // Setup comes before Open, so the controls are titled, and unused ones shut off, by the time
    // the window opens. The preview window is set in between, as events do nothing without it.
    toolbar->Setup();
    toolbar->SetPreviewImagesWindow(window);
    toolbar->Open();
    return toolbar;
}

// The small view is used when the palettes are not laid over the preview, or when the default mode
// is the chroma-key template mode; otherwise the full view is taken. The preferences must already
// be loaded.
SInt16 KioskPackageViewAtOpen() {
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    return prefs->palettesOverPreview == 0 || prefs->defaultPreviewMode == kPreviewModeChromaKeyTemplate
               ? SInt16(kKioskPackageSmallView)
               : SInt16(kKioskPackageView);
}

TWindow* OpenKioskPackageWindow(TPreviewImageWindow* window, SInt16 view) {
    // A package window that is already open is used again, and the view argument is then ignored.
    // Null comes back only when there is none and none can be created.
    TWindow* packages = FindWindowWithIdentifier(kKioskPackageWindowID);
    if (packages == nullptr && gViewServer != nullptr)
        packages = gViewServer->NewTemplateWindow(view, nullptr);
    if (packages == nullptr)
        return nullptr;
    // A window of another class is still opened and returned, but gets neither the preview window
    // nor the package menu. The menu is attached with item 1 chosen, also when the window is being
    // reused.
    if (auto* toolbar = dynamic_cast<TPrintToolbarWindow*>(packages)) {
        toolbar->SetPreviewImagesWindow(window);
        if (gPackageMenuHandle != nullptr)
            if (auto* popup = dynamic_cast<TPopup*>(toolbar->FindSubView(FOUR_CHAR_CODE("pack"))))
                popup->SetPopup(gPackageMenuHandle, 1, true);
    }
    packages->Open();
    packages->Select();
    packages->Show(true, true);
    return packages;
}

MA_DEFINE_CLASS(TPrintToolbarWindow)
MA_DEFINE_CLASS(TPrintToolbarSchoolWindow)

void RegisterPrintToolbarClasses() {
    RegisterClass_TPrintToolbarWindow();
    RegisterClass_TPrintToolbarSchoolWindow();
}
