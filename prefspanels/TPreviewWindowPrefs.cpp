/*
 * Moves the preview settings between one shared record, reached through getMyPreviewPrefs, and the
 * views of a panel. On creation the panel copies the record into fSnapshot and fills its views;
 * edits then stay in the views until the destructor reads them back into the record. Revert
 * refills the views from the snapshot, and IsChanged compares them with it. Crop marks, their
 * colour and the drag-and-drop switches bypass this path: their dialogs write straight to the
 * record, and readViews leaves those fields alone.
 */
#include "prefspanels/TPreviewWindowPrefs.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/ColorPicker.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/TColorControl.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TFloatText.h"

#include <initializer_list>

MA_DEFINE_CLASS(TPreviewWindowPrefs)
MA_DEFINE_CLASS(TCroppingMarkWindow)

using namespace panelviews;

namespace {

constexpr IDType kHighResPreview = ID("lowr");
constexpr IDType kZoomFull = ID("hrzi");
constexpr IDType kKiosk = ID("kios");
constexpr IDType kPalettesOver = ID("pwwi");
constexpr IDType kConfirmPackage = ID("warn");
constexpr IDType kOfferDelete = ID("wabd");  // shows the opposite of keepImagesAtEnd
constexpr IDType kAutoPreview = ID("load");  // shows the opposite of noAutoPreview
constexpr IDType kGoToLastPage = ID("gteo"); // shows the opposite of stayOnThumbnailPage
constexpr IDType kMode = ID("mode");
constexpr IDType kPackageMode = ID("ptmd");
constexpr IDType kToolbar = ID("popU");
constexpr IDType kThumbnailSize = ID("thsi");
constexpr IDType kSittingAction = ID("staf");
constexpr IDType kMemo = ID("memo");
constexpr IDType kStartAt = ID("goto");
constexpr IDType kZoomAfterSelect = ID("sone");
constexpr IDType kMatch = ID("matc");
constexpr IDType kPurge = ID("desi");
constexpr IDType kShowNames = ID("shfl");
constexpr IDType kHideExtension = ID("hiex");
constexpr IDType kRemoveFirst = ID("rmfl");
constexpr IDType kPrompt = ID("prom");
constexpr IDType kRotate = ID("rota");
// The panel and the crop-mark window both have a view with this identifier, but they edit
// different fields: printCropAnchor from the panel, cropAnchor from the window.
constexpr IDType kCropAnchor = ID("crwh");
constexpr IDType kDays = ID("days");
// The crop-mark window's radio cluster has the same identifier. The two do not clash because each
// lookup starts from its own root view.
constexpr IDType kAddAction = ID("prim");
constexpr IDType kPreviewDpi = ID("prdp");
constexpr IDType kColor = ID("clor");
constexpr IDType kSetCropping = ID("setc");
constexpr IDType kDragAndDrop = ID("drdr");

// The crop-mark window's views.
constexpr IDType kCropCluster = ID("prim");
constexpr IDType kRatioGroup = ID("clu2");
constexpr IDType kRatioWidth = ID("rat1");
constexpr IDType kRatioHeight = ID("rat2");
// Identifiers are four characters long, so shorter names are padded with spaces; the trailing
// space is part of the value.
constexpr IDType kNoMarks = ID("off ");
constexpr IDType k8x10 = ID("8x10");
constexpr IDType k5x7 = ID("5x7 ");
constexpr IDType kOtherRatio = ID("othr");

// The crop kinds the window has a radio for; 10x8 and 7x5 have none.
struct CropRadio {
    SInt16 kind;
    IDType radio;
};
// Read in both directions by ChangeCropping: from the record's kind to the radio to turn on, and
// from the chosen radio back to the kind. A new radio needs its pair here to be shown and stored.
constexpr CropRadio kCropRadios[] = {{1, kNoMarks}, {2, k8x10}, {4, k5x7}, {6, kOtherRatio}};

// Reads a check box whose meaning is the reverse of its field: ticked gives 0, unticked gives 1. A
// missing view must return the held value untouched; without the Has test, a held 0 would come
// back as 1 - 0 = 1.
SInt16 opposite(TView* root, IDType id, SInt16 held) {
    return Has(root, id) ? SInt16(1 - CheckValue(root, id, 0)) : held;
}

// The panel's views as the record holds them; `r` gives the values of views that are missing.
void readViews(TView* p, tPreviewPrefStruct& r) {
    // Each field is passed as its own fallback, so a view that the panel lacks leaves the field as
    // it was. SetSettings is the inverse of this function, and a mapping changed in one must be
    // changed in the other.
    r.highResPrintPreview = CheckValue(p, kHighResPreview, r.highResPrintPreview);
    r.zoomFullResolution = CheckValue(p, kZoomFull, r.zoomFullResolution);
    r.kioskWindow = CheckValue(p, kKiosk, r.kioskWindow);
    r.palettesOverPreview = CheckValue(p, kPalettesOver, r.palettesOverPreview);
    r.confirmPackagePrint = CheckValue(p, kConfirmPackage, r.confirmPackagePrint);
    r.keepImagesAtEnd = opposite(p, kOfferDelete, r.keepImagesAtEnd);
    r.noAutoPreview = opposite(p, kAutoPreview, r.noAutoPreview);
    r.stayOnThumbnailPage = opposite(p, kGoToLastPage, r.stayOnThumbnailPage);
    r.defaultPreviewMode = PopupItem(p, kMode, r.defaultPreviewMode);
    r.packageModeAtOpen = PopupItem(p, kPackageMode, r.packageModeAtOpen);
    r.printToolbarKind = PopupItem(p, kToolbar, r.printToolbarKind);
    r.thumbnailSize = PopupItem(p, kThumbnailSize, r.thumbnailSize);
    r.startSittingAction = PopupItem(p, kSittingAction, r.startSittingAction);
    // Item 2 stores 1 and item 1 stores 0. The Has test is needed because the fallback here is an
    // item number, not the field: a missing pop-up would read as item 1 and clear the field. The
    // same holds for startAtLastImage below.
    if (Has(p, kMemo))
        r.memoOption = PopupItem(p, kMemo, 1) == 2 ? 1 : 0;
    if (Has(p, kStartAt))
        r.startAtLastImage = PopupItem(p, kStartAt, 1) == 2 ? 1 : 0;
    r.zoomAfterSelect = CheckValue(p, kZoomAfterSelect, r.zoomAfterSelect);
    r.matchOrientation = CheckValue(p, kMatch, r.matchOrientation);
    r.purgeOldSittingFolders = CheckValue(p, kPurge, r.purgeOldSittingFolders);
    r.showFileNames = CheckValue(p, kShowNames, r.showFileNames);
    r.hideFileExtension = CheckValue(p, kHideExtension, r.hideFileExtension);
    r.removeImagesFirst = CheckValue(p, kRemoveFirst, r.removeImagesFirst);
    r.promptBeforeRemove = CheckValue(p, kPrompt, r.promptBeforeRemove);
    // The items run opposite to the stored values: item 1 stores 2 and item 2 stores 1. Without
    // the Has test a missing pop-up would store 2.
    if (Has(p, kRotate))
        r.rotateDirection = PopupItem(p, kRotate, 1) == 1 ? 2 : 1;
    r.printCropAnchor = PopupItem(p, kCropAnchor, r.printCropAnchor);
    // The first item stands for two days, so item 1 stores 2 and item 6 stores 7. SetSettings
    // subtracts the 1 again.
    if (Has(p, kDays))
        r.daysToDeleteSittingFolders = SInt16(PopupItem(p, kDays, 0) + 1);
    r.previewImagesAction = PopupItem(p, kAddAction, r.previewImagesAction);
    r.printPreviewDpi = SInt16(NumberValue(p, kPreviewDpi, r.printPreviewDpi));
}

// 'prom' is offered only while the pictures are removed first.
void offerPrompt(TView* panel, bool offer) {
    if (TView* prompt = panel->FindSubView(kPrompt))
        EnableControl(prompt, offer);
}

// Serves both the panel and the crop-mark window, since each may hold a 'clor' swatch. Nothing
// happens when the swatch is missing or is not a TColorControl.
void showColor(TView* root, const RGBColor& color) {
    if (auto* swatch = dynamic_cast<TColorControl*>(root->FindSubView(kColor)))
        swatch->SetColor(color);
}

// Reads the live record, not a panel's snapshot, so it gives a colour that a dialog has just
// stored.
RGBColor recordColor() {
    const tPreviewPrefStruct* r = getMyPreviewPrefs();
    return RGBColor{r->cropMarkColor[0], r->cropMarkColor[1], r->cropMarkColor[2]};
}

} // namespace

// The picker writes to a separate variable, so a cancelled pick leaves the caller's colour
// untouched. The prompt is a Pascal string: its first byte, 0x0A, is the length of the ten
// characters in "Pick color".
bool PickCropMarkColor(RGBColor& color) {
    RGBColor picked = color;
    if (!GetColor(Point{-1, -1},
                  reinterpret_cast<ConstStr255Param>("\x0A"
                                                     "Pick color"),
                  &color, &picked))
        return false;
    color = picked;
    return true;
}

// This body runs before the base class is torn down, while the subviews can still be found.
// Whatever the views show then replaces the record's fields, so code that changes one of those
// fields while the panel is up must update its view as well, or the change is lost here.
TPreviewWindowPrefs::~TPreviewWindowPrefs() {
    readViews(this, *getMyPreviewPrefs());
}

void TPreviewWindowPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // Taken before any editing, as the state that Revert returns to and IsChanged measures
    // against. It is not renewed while the panel lives.
    fSnapshot = *getMyPreviewPrefs();
    SetSettings(getMyPreviewPrefs());
}

// Fills the views from any record, live or snapshot, without writing to the record. Each
// conversion mirrors readViews: a rotateDirection of 2 selects item 1, and
// daysToDeleteSittingFolders of 7 selects item 6.
void TPreviewWindowPrefs::SetSettings(const tPreviewPrefStruct* r) {
    SetCheck(this, kHighResPreview, r->highResPrintPreview);
    SetCheck(this, kZoomFull, r->zoomFullResolution);
    SetCheck(this, kKiosk, r->kioskWindow);
    SetCheck(this, kPalettesOver, r->palettesOverPreview);
    SetCheck(this, kConfirmPackage, r->confirmPackagePrint);
    SetCheck(this, kOfferDelete, SInt16(1 - r->keepImagesAtEnd));
    SetCheck(this, kAutoPreview, SInt16(1 - r->noAutoPreview));
    SetCheck(this, kGoToLastPage, SInt16(1 - r->stayOnThumbnailPage));
    SetPopupItem(this, kMode, r->defaultPreviewMode);
    SetPopupItem(this, kPackageMode, r->packageModeAtOpen);
    SetPopupItem(this, kToolbar, r->printToolbarKind);
    SetPopupItem(this, kThumbnailSize, r->thumbnailSize);
    SetPopupItem(this, kSittingAction, r->startSittingAction);
    SetPopupItem(this, kMemo, r->memoOption != 0 ? 2 : 1);
    SetPopupItem(this, kStartAt, r->startAtLastImage != 0 ? 2 : 1);
    SetCheck(this, kZoomAfterSelect, r->zoomAfterSelect);
    SetCheck(this, kMatch, r->matchOrientation);
    SetCheck(this, kPurge, r->purgeOldSittingFolders);
    SetCheck(this, kShowNames, r->showFileNames);
    SetCheck(this, kHideExtension, r->hideFileExtension);
    SetCheck(this, kRemoveFirst, r->removeImagesFirst);
    SetCheck(this, kPrompt, r->promptBeforeRemove);
    SetPopupItem(this, kRotate, r->rotateDirection == 2 ? 1 : 2);
    SetPopupItem(this, kCropAnchor, r->printCropAnchor);
    SetPopupItem(this, kDays, SInt16(r->daysToDeleteSittingFolders - 1));
    SetPopupItem(this, kAddAction, r->previewImagesAction);
    // The dependent views are set from the record here and kept in step by DoEvent afterwards;
    // both places must apply the same conditions.
    ShowView(this, kHideExtension, r->showFileNames == 1);
    offerPrompt(this, r->removeImagesFirst == 1);
    SetNumber(this, kPreviewDpi, r->printPreviewDpi);
    // The swatch takes the live record's colour, not that of r. When Revert passes the snapshot,
    // the swatch therefore still matches the colour that the record holds.
    showColor(this, recordColor());
}

void TPreviewWindowPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event may come without a source; it then gets kNoIdentifier, so the identifier can be
    // compared without testing the pointer again.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mPopupHit && id == kMode) {
        MenuHandle menu = GetMenuHandle(kPackageModeMenu);
        if (PopupItem(this, kMode, 0) == kDragAndDropMode) {
            // Item 2 must not stay selected once it is disabled, so the pop-up is moved to item 1
            // first. Going from mode 3 to another mode enables item 2 again but does not select
            // it.
            if (PopupItem(this, kPackageMode, 0) == 2)
                SetPopupItem(this, kPackageMode, 1);
            if (menu != nullptr)
                DisableMenuItem(menu, 2);
        } else if (menu != nullptr) {
            EnableMenuItem(menu, 2);
        }
    } else if (id == kColor && (eventNumber == mControlHit || eventNumber == mButtonHit)) {
        // A colour picked from the panel goes to the record at once, because readViews does not
        // collect the swatch. Revert does not bring the old colour back.
        RGBColor color = recordColor();
        if (PickCropMarkColor(color)) {
            tPreviewPrefStruct* r = getMyPreviewPrefs();
            r->cropMarkColor[0] = color.red;
            r->cropMarkColor[1] = color.green;
            r->cropMarkColor[2] = color.blue;
            showColor(this, color);
        }
    } else if (eventNumber == mButtonHit && id == kDragAndDrop) {
        GotoDragAndDropSettings();
    } else if (eventNumber == mButtonHit && id == kSetCropping) {
        ChangeCropping();
    } else if (eventNumber == mCheckBoxHit && id == kShowNames) {
        ShowView(this, kHideExtension, CheckValue(this, kShowNames, 0) == 1);
    } else if (eventNumber == mCheckBoxHit && id == kRemoveFirst) {
        const bool on = CheckValue(this, kRemoveFirst, 0) == 1;
        // Turning the removal off also clears the prompt, so a dimmed box does not keep a tick
        // that would be stored. Turning it on again leaves the prompt unticked.
        if (!on)
            SetCheck(this, kPrompt, 0);
        offerPrompt(this, on);
    }
    // The base class gets every event, including those handled above.
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TPreviewWindowPrefs::GotoDragAndDropSettings() {
    TWindow* window = gViewServer->NewTemplateWindow(kDragAndDropWindowID, nullptr);
    if (window == nullptr)
        return;
    tPreviewPrefStruct* r = getMyPreviewPrefs();
    SetCheck(window, ID("enps"), r->dropViewFollowsList);
    SetCheck(window, ID("femb"), r->fillEmptyFramesFirst);
    SetCheck(window, ID("clte"), r->clearTemplateAfterPrint);
    // PoseModally returns the identifier of the view that ended the dialog. Any other answer than
    // 'ok  ' leaves the record as it was.
    if (window->PoseModally() == ID("ok  ")) {
        r->dropViewFollowsList = CheckValue(window, ID("enps"), r->dropViewFollowsList);
        r->fillEmptyFramesFirst = CheckValue(window, ID("femb"), r->fillEmptyFramesFirst);
        r->clearTemplateAfterPrint = CheckValue(window, ID("clte"), r->clearTemplateAfterPrint);
    }
    // Set before Close so that closing also frees the window; neither the window nor its views may
    // be used afterwards.
    window->SetFreeOnClosing(true);
    window->Close();
}

void TPreviewWindowPrefs::ChangeCropping() {
    auto* window = dynamic_cast<TCroppingMarkWindow*>(gViewServer->NewTemplateWindow(kCropMarkWindowID, nullptr));
    if (window == nullptr)
        return;
    tPreviewPrefStruct* r = getMyPreviewPrefs();
    window->SetCropMarkColor(recordColor());
    // A kind without a radio, such as 3, matches no entry, so the cluster keeps the choice it came
    // with.
    for (const CropRadio& c : kCropRadios)
        if (c.kind == r->cropMarkKind)
            SetChoice(window, kCropCluster, c.radio);
    // The ratio fields belong to 'othr' alone, so their group is shown or hidden to suit the
    // initial choice; the window's DoEvent does this for later clicks.
    ShowView(window, kRatioGroup, ChoiceOf(window, kCropCluster) == kOtherRatio);
    auto* width = dynamic_cast<TFloatText*>(window->FindSubView(kRatioWidth));
    auto* height = dynamic_cast<TFloatText*>(window->FindSubView(kRatioHeight));
    if (width != nullptr)
        width->SetValue(r->customCropWidth, false);
    if (height != nullptr)
        height->SetValue(r->customCropHeight, false);
    SetPopupItem(window, kCropAnchor, r->cropAnchor);
    if (window->PoseModally() == ID("ok  ")) {
        // Through a double of its own: the record's floats are not aligned for a reference.
        double value = 0;
        if (width != nullptr) {
            width->GetValue(value);
            r->customCropWidth = value;
        }
        if (height != nullptr) {
            height->GetValue(value);
            r->customCropHeight = value;
        }
        const IDType chosen = ChoiceOf(window, kCropCluster);
        // A choice that matches no entry leaves cropMarkKind unchanged.
        for (const CropRadio& c : kCropRadios)
            if (c.radio == chosen)
                r->cropMarkKind = c.kind;
        // The window holds its picked colour in fColor until this point, so cancelling discards
        // it, unlike a colour picked from the panel's own swatch.
        const CRGBColor_AC color = window->GetCropMarkColor();
        r->cropMarkColor[0] = color.red;
        r->cropMarkColor[1] = color.green;
        r->cropMarkColor[2] = color.blue;
        r->cropAnchor = PopupItem(window, kCropAnchor, r->cropAnchor);
        showColor(this, color);
        ForceRedraw();
    }
    window->SetFreeOnClosing(true);
    window->Close();
}

// Reads the views into a copy of the snapshot, so the record is not touched and a missing view
// compares as unchanged. Only the fields listed here count: ticking the purge box alone gives
// false, though the destructor still stores it. A new setting has to be added to the comparison to
// count as a change.
bool TPreviewWindowPrefs::IsChanged() {
    tPreviewPrefStruct shown = fSnapshot;
    readViews(this, shown);
    const tPreviewPrefStruct& s = fSnapshot;
    return shown.highResPrintPreview != s.highResPrintPreview || shown.defaultPreviewMode != s.defaultPreviewMode ||
           shown.printToolbarKind != s.printToolbarKind || shown.zoomFullResolution != s.zoomFullResolution ||
           shown.packageModeAtOpen != s.packageModeAtOpen || shown.thumbnailSize != s.thumbnailSize ||
           shown.palettesOverPreview != s.palettesOverPreview || shown.confirmPackagePrint != s.confirmPackagePrint ||
           shown.kioskWindow != s.kioskWindow || shown.memoOption != s.memoOption ||
           shown.startAtLastImage != s.startAtLastImage || shown.keepImagesAtEnd != s.keepImagesAtEnd ||
           shown.startSittingAction != s.startSittingAction || shown.noAutoPreview != s.noAutoPreview ||
           shown.zoomAfterSelect != s.zoomAfterSelect || shown.stayOnThumbnailPage != s.stayOnThumbnailPage ||
           shown.matchOrientation != s.matchOrientation;
}

// Changes the views alone; the record follows when the destructor reads them back. Fields without
// a view in readViews, such as the crop marks, keep what their dialogs stored.
void TPreviewWindowPrefs::Revert() {
    SetSettings(&fSnapshot);
}

// Writes the record at once and then refills the views, since the destructor would otherwise put
// the old view values back over the factory ones. The snapshot stays as it was, so Revert can
// still return the views to their state at opening.
void TPreviewWindowPrefs::SetFactorySettings() {
    // The bundle's value is validated as a value read from the store is.
    if (CopyFromDefaultPrefFile([](CStream_AC& s) { TPreviewWindowPrefClass().ReadFrom(s); }))
        validatePreviewPrefs(getMyPreviewPrefs());
    else
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
    SetSettings(getMyPreviewPrefs());
}

void TPreviewWindowPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // Identifiers with no view in this panel are skipped. 'prom' is not in the list, so this loop
    // does not override the state that offerPrompt gave it.
    for (IDType id :
         {kHighResPreview, kMode,    kZoomFull,      kPackageMode,   ID("allm"),      ID("onem"),       kColor,
          kToolbar,        kKiosk,   kThumbnailSize, kPalettesOver,  kConfirmPackage, kSetCropping,     kDragAndDrop,
          kMemo,           kStartAt, kOfferDelete,   kSittingAction, kAutoPreview,    kZoomAfterSelect, kGoToLastPage,
          kCropAnchor})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}

void TCroppingMarkWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    for (IDType id : {kRatioWidth, kRatioHeight})
        if (auto* field = dynamic_cast<TFloatText*>(FindSubView(id))) {
            // The format has room for four digits and one decimal, and the limits match it: 9999.9
            // is the largest value it can show and 0.1 the smallest above zero, which keeps zero
            // out of a ratio.
            field->SetFormat(CStr255_AC("####.#"), false);
            field->SetMin(0.1, false);
            field->SetMax(9999.9, false);
        }
    SetCropMarkColor(recordColor());
}

// Keeps fColor and the swatch in step. ChangeCropping reads fColor after OK, so a colour set only
// on the swatch would not be stored.
void TCroppingMarkWindow::SetCropMarkColor(const CRGBColor_AC& color) {
    fColor = color;
    showColor(this, color);
}

void TCroppingMarkWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kColor && (eventNumber == mControlHit || eventNumber == mButtonHit)) {
        // The picker works on a copy, and the result reaches fColor only on OK. The record is not
        // written here.
        RGBColor color = fColor;
        if (PickCropMarkColor(color))
            SetCropMarkColor(color);
    } else if (eventNumber == mRadioHit) {
        // Runs for any radio event, so it asks the cluster for the current choice instead of
        // relying on which radio sent it.
        ShowView(this, kRatioGroup, ChoiceOf(this, kCropCluster) == kOtherRatio);
    }
    TWindow::DoEvent(eventNumber, source, event);
}
