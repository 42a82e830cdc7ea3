/*
 * Edits the external-monitor record through the panel's views and a modal window for a single
 * stamp. Panel values are read back in the destructor, while EditMonitorStamp writes an accepted
 * stamp into the record at once and then refreshes its box on the panel. The background colour is
 * held in fColor meanwhile: DoEvent changes it through the colour picker, Draw paints it and the
 * destructor stores it. The snapshot that Revert and IsChanged use is copied in DoPostCreate,
 * before anything can be edited.
 */
#include "prefspanels/TExternalVideoPrefs.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/ColorPicker.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/TColorControl.h"

MA_DEFINE_CLASS(TExternalVideoPrefs)
MA_DEFINE_CLASS(TVideoMonitorStampWindow)

using namespace panelviews;

namespace {

constexpr IDType kUse = ID("useA");
constexpr IDType kMatch = ID("useB");
constexpr IDType kRotation = ID("rota");
constexpr IDType kMode = ID("mode");
constexpr IDType kPrintPreview = ID("prex");
constexpr IDType kColor = ID("clor");
constexpr IDType kOK = ID("ok  ");
constexpr IDType kKind = ID("stmp");
constexpr IDType kHideExtension = ID("hiex");
constexpr RGBColor kBlack{0, 0, 0};

void Enable(TView* root, IDType id, bool enable) {
    if (TView* view = root->FindSubView(id))
        view->ViewEnable(enable, true);
}

// The pop-up lists the rotations in another order than their stored numbers: 2 is item 1, 1 is
// item 2, and any other value is shown as item 3.
SInt16 RotationItem(SInt16 rotation) {
    return rotation == 2 ? 1 : rotation == 1 ? 2 : 3;
}

// The rotation of a 'rota' item (1 -> 2, 2 -> 1, 3 -> 3); another item keeps `held`.
SInt16 RotationOfItem(SInt16 item, SInt16 held) {
    return item == 1 ? 2 : item == 2 ? 1 : item == 3 ? 3 : held;
}

// Gives `held` when the view is null or not a check box.
bool BoxOn(TView* box, bool held) {
    auto* check = dynamic_cast<TCheckBox*>(box);
    return check != nullptr ? check->IsOn() : held;
}

} // namespace

void ShowStampBox(TView* box, const tMonitorStamp& stamp) {
    if (box == nullptr)
        return;
    // The box shows two fields of the stamp: its state is inUse and its title is the text for
    // kind.
    if (auto* check = dynamic_cast<TCheckBox*>(box)) {
        check->SetState(stamp.inUse != 0, true);
        check->SetTitle(GetStampString(stamp.kind), true);
    }
}

// Poses the stamp window on `stamp` and returns true only when it ends with OK. `inUse` is the
// stamp's box on the panel and may be null. A window that cannot be made leaves the stamp and the
// box untouched.
bool EditMonitorStamp(tMonitorStamp& stamp, TView* inUse) {
    TWindow* window =
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kMonitorStampWindowView, nullptr) : nullptr;
    if (window == nullptr)
        return false;
    // What a dialog that does not end with OK leaves: the stamp as it was.
    const tMonitorStamp before = stamp;
    if (auto* kind = dynamic_cast<TPopup*>(window->FindSubView(kKind)))
        kind->SetCurrentItem(stamp.kind, false);
    SetCheck(window, ID("rlmo"), stamp.relativeToWindow);
    SetCheck(window, kHideExtension, stamp.hideExtension);
    SetCheck(window, ID("top "), stamp.top);
    // The panel's box counts over the stored flag, since a click on it reaches the record only in
    // the panel's destructor.
    if (inUse != nullptr)
        stamp.inUse = BoxOn(inUse, stamp.inUse != 0) ? 1 : 0;
    SetCheck(window, ID("use "), stamp.inUse);
    // This order differs from the panel's own rotation pop-up, so RotationItem does not fit here.
    // A stored 3 is shown as item 1, and OK turns item 1 back into 3; 2 is item 2 and 1 is item 3.
    SetPopupItem(window, kRotation, stamp.orientation == 2 ? 2 : stamp.orientation == 1 ? 3 : 1);
    // Sets the first state of the extension box, which applies to a file name stamp only. The
    // window's DoEvent keeps it right while the kind is changed.
    ShowView(window, kHideExtension, PopupItem(window, kKind, stamp.kind) == kStampFileName);
    // The result is the identifier of the view that ended the dialog; anything but 'ok  ' counts
    // as a cancel.
    const bool ok = window->PoseModally() == kOK;
    if (ok) {
        stamp.kind = PopupItem(window, kKind, stamp.kind);
        stamp.relativeToWindow = CheckValue(window, ID("rlmo"), stamp.relativeToWindow);
        stamp.hideExtension = CheckValue(window, kHideExtension, stamp.hideExtension);
        stamp.inUse = CheckValue(window, ID("use "), stamp.inUse);
        stamp.top = CheckValue(window, ID("top "), stamp.top);
        const SInt16 item = PopupItem(window, kRotation, 0);
        // An item outside 1 to 3 leaves the orientation as it was.
        if (item >= 1 && item <= 3)
            stamp.orientation = SInt16(item == 1 ? 3 : item == 2 ? 2 : 1);
    } else {
        // Needed although no view was read back, because inUse may have been overwritten from the
        // panel's box above.
        stamp = before;
    }
    // Closing now also frees the window, so its views have to be read before this point.
    window->SetFreeOnClosing(true);
    window->Close();
    ShowStampBox(inUse, stamp);
    return ok;
}

void TVideoMonitorStampWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // Any event from the kind pop-up decides anew whether the extension box is shown.
    if (auto* view = dynamic_cast<TView*>(source); view != nullptr && view->GetIdentifier() == kKind)
        ShowView(this, kHideExtension, PopupItem(this, kKind, 0) == kStampFileName);
    TWindow::DoEvent(eventNumber, source, event);
}

TExternalVideoPrefs::~TExternalVideoPrefs() {
    tExternalVideoPrefStruct* r = getMyExternalVideoPref();
    if (Has(this, kRotation))
        r->rotation = RotationOfItem(PopupItem(this, kRotation, 0), r->rotation);
    r->useExternalMonitors = CheckValue(this, kUse, r->useExternalMonitors);
    r->matchOrientation = CheckValue(this, kMatch, r->matchOrientation);
    r->printPreviewOnMonitors = CheckValue(this, kPrintPreview, r->printPreviewOnMonitors);
    // Only inUse is read here; the other fields of a stamp were stored when its window ended with
    // OK.
    for (SInt16 n = 1; n <= 4; ++n)
        r->stamps[n].inUse = CheckValue(this, Numbered("use", n), r->stamps[n].inUse);
    // A mode outside 1 to 3 is stored as 1, so item 0 or item 4 would both give 1.
    if (Has(this, kMode)) {
        const SInt16 mode = PopupItem(this, kMode, r->mode);
        r->mode = mode >= 1 && mode <= 3 ? mode : 1;
    }
    for (SInt16 n = 1; n <= 5; ++n)
        if (Has(this, Numbered("lab", n)))
            CopyToField(TextValue(this, Numbered("lab", n)), r->labels[n], sizeof r->labels[n]);
    // The colour comes from fColor and not from the swatch, so it is stored even in a panel
    // without one.
    r->backgroundRed = fColor.red;
    r->backgroundGreen = fColor.green;
    r->backgroundBlue = fColor.blue;
}

void TExternalVideoPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyExternalVideoPref();
    // Has to be loaded even if there is no swatch, because the destructor writes fColor into the
    // record in any case.
    fColor = RGBColor{fSnapshot.backgroundRed, fSnapshot.backgroundGreen, fSnapshot.backgroundBlue};
    if (auto* swatch = dynamic_cast<TColorControl*>(FindSubView(kColor)))
        swatch->SetColor(fColor);
    SetSettings(getMyExternalVideoPref());
}

void TExternalVideoPrefs::EnableGroups(bool enable) {
    for (IDType id : {ID("clsA"), ID("cls1"), ID("cls2")})
        Enable(this, id, enable);
}

void TExternalVideoPrefs::SetSettings(const tExternalVideoPrefStruct* r) {
    if (r == nullptr)
        return;
    SetPopupItem(this, kRotation, RotationItem(r->rotation));
    SetCheck(this, kUse, r->useExternalMonitors);
    SetCheck(this, kMatch, r->matchOrientation);
    SetCheck(this, kPrintPreview, r->printPreviewOnMonitors);
    // The given record may be the snapshot; comparing it with this pointer makes sure that only
    // the live record has its kinds corrected.
    tExternalVideoPrefStruct* global = getMyExternalVideoPref();
    for (SInt16 n = 1; n <= 4; ++n)
        if (TView* box = FindSubView(Numbered("use", n))) {
            // Works on a copy, as `r` is const and the corrected kind is still wanted for the box.
            tMonitorStamp stamp = r->stamps[n];
            if (stamp.kind < 1)
                stamp.kind = kStampFileName;
            // A kind below 1 is stored as the file name once it was shown.
            if (r == global)
                global->stamps[n].kind = stamp.kind;
            ShowStampBox(box, stamp);
        }
    // A mode out of range is shown as item 1, which is also what the destructor would store for
    // it.
    SetPopupItem(this, kMode, r->mode >= 1 && r->mode <= 3 ? r->mode : 1);
    for (SInt16 n = 1; n <= 4; ++n)
        if (Has(this, Numbered("lab", n)))
            SetText(this, Numbered("lab", n), ConstStr255Param(r->labels[n]));
    EnableGroups(r->useExternalMonitors != 0);
}

void TExternalVideoPrefs::GotoVideoMonitorStampWindow(SInt16 n) {
    // The bounds protect the index into stamps. DoEvent also passes 5, which ends here without a
    // window.
    if (n < 1 || n > 4)
        return;
    EditMonitorStamp(getMyExternalVideoPref()->stamps[n], FindSubView(Numbered("use", n)));
}

void TExternalVideoPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const auto* view = dynamic_cast<TView*>(source);
    const IDType id = view != nullptr ? view->GetIdentifier() : kNoIdentifier;
    for (SInt16 n = 1; n <= 5; ++n)
        if (id == Numbered("stp", n)) {
            GotoVideoMonitorStampWindow(n);
            // Events from the stamp buttons stop here and do not reach the base class.
            return;
        }
    if (id == kUse) {
        TPreferencesView::DoEvent(eventNumber, source, event);
        // Dims by the box itself, as the record's flag is not written until the destructor runs.
        EnableGroups(CheckValue(this, kUse, 0) != 0);
        return;
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (id == kColor) {
        // The picker writes to a separate variable, so a cancelled choice leaves fColor alone.
        RGBColor picked = fColor;
        // The prompt is a Pascal string whose first byte is its length: 0x0B is 11, the line break
        // and the ten characters of "Pick color". A new text needs a new length byte.
        if (GetColor(Point{0, 0}, reinterpret_cast<ConstStr255Param>("\x0B\nPick color"), &fColor, &picked)) {
            fColor = picked;
            if (auto* swatch = dynamic_cast<TColorControl*>(FindSubView(kColor)))
                swatch->SetColor(fColor);
        }
    }
}

void TExternalVideoPrefs::Draw(const CLongRect_AC& area) {
    TPreferencesView::Draw(area);
    TView* swatch = FindSubView(kColor);
    // Focus makes the swatch the view that is drawn in, which the conversion and the painting
    // below rely on; if it fails, nothing is painted.
    if (swatch == nullptr || !swatch->Focus())
        return;
    CLongRect_AC extent;
    swatch->GetExtent(extent);
    const Rect r = swatch->ViewToQD(extent);
    RGBForeColor(&fColor);
    PaintRect(&r);
    // Puts the drawing colour back to black so that later drawing does not take on the swatch's
    // colour.
    RGBForeColor(&kBlack);
}

bool TExternalVideoPrefs::IsChanged() {
    const tExternalVideoPrefStruct& s = fSnapshot;
    // Item numbers are turned back into stored rotations before comparing: a stored 2 is shown as
    // item 1, which maps back to 2 and counts as unchanged.
    if (RotationOfItem(PopupItem(this, kRotation, RotationItem(s.rotation)), s.rotation) != s.rotation ||
        CheckValue(this, kUse, s.useExternalMonitors) != s.useExternalMonitors ||
        CheckValue(this, kPrintPreview, s.printPreviewOnMonitors) != s.printPreviewOnMonitors ||
        CheckValue(this, kMatch, s.matchOrientation) != s.matchOrientation || PopupItem(this, kMode, s.mode) != s.mode)
        return true;
    for (SInt16 n = 1; n <= 3; ++n)
        if (Has(this, Numbered("lab", n)) &&
            TextValue(this, Numbered("lab", n)).ToString() != CStr255_AC(ConstStr255Param(s.labels[n])).ToString())
            return true;
    // A stamp switched on or off is a change too.
    for (SInt16 n = 1; n <= 4; ++n)
        if (CheckValue(this, Numbered("use", n), s.stamps[n].inUse) != s.stamps[n].inUse)
            return true;
    return false;
}

void TExternalVideoPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {ID("useA"), ID("clsA"), ID("cls1"), ID("cls2"), ID("cls3"), ID("lab1"), ID("lab2"), ID("lab3")})
        Enable(this, id, enable);
}

void TExternalVideoPrefs::SetFactorySettings() {
    setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref());
    // Refills the views, or the destructor would put their old values over the defaults.
    SetSettings(getMyExternalVideoPref());
}

void TExternalVideoPrefs::Revert() {
    // The snapshot is not the live record, so this call changes views only.
    SetSettings(&fSnapshot);
}
