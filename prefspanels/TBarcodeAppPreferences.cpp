/*
 * Drives the barcode panel from tables that pair check boxes, pop-ups and delay fields with
 * members of the settings record. SetSettings and the destructor walk the same tables, one filling
 * the views and the other reading them back. On opening, the package pop-ups get their menu and
 * range and the record is copied as the snapshot before the views are filled. DoEvent writes
 * nothing to the record, while the factory reset changes it at once.
 */
#include "prefspanels/TBarcodeAppPreferences.h"

#include "platform/macapp/TPopup.h"
#include "prefs/CanvasCodec.h"
#include "prefs/PrintPackages.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TFloatText.h"

MA_DEFINE_CLASS(TBarcodeAppPreferences)

using namespace panelviews;

namespace {

constexpr IDType kThree = ID("thre");
constexpr IDType kSelectAll = ID("ause");
constexpr IDType kPrintSecond = ID("prs2");
constexpr IDType kConfirmSecond = ID("prom");
constexpr IDType kSecondBeforeLeaving = ID("befq");
constexpr IDType kLocationName = ID("lcnm");
constexpr IDType kDelay1 = ID("val1");
constexpr IDType kDelay2 = ID("val2");
constexpr IDType kPackage = ID("pack");
constexpr IDType kSecondPackage = ID("pac2");

// The check boxes in record order with their fields, and whether a missing view writes 0 into its field.
struct CheckField {
    IDType id;
    // A pointer to member, so one row serves whichever record is at hand: the live one when
    // writing back, the snapshot on Revert.
    SInt16 tBarcodeAppPrefs::*field;
    bool zeroWhenMissing;
};
constexpr CheckField kChecks[] = {
    {ID("thre"), &tBarcodeAppPrefs::threeBarcodes, false},
    {ID("ause"), &tBarcodeAppPrefs::selectAllOnOpening, false},
    {ID("uloc"), &tBarcodeAppPrefs::optionULoc, false},
    {ID("corv"), &tBarcodeAppPrefs::lookForPictures, true},
    {ID("dem0"), &tBarcodeAppPrefs::optionDem0, true},
    {ID("dem1"), &tBarcodeAppPrefs::optionDem1, true},
    {ID("dem2"), &tBarcodeAppPrefs::idFromTimeAndDate, false},
    {ID("swed"), &tBarcodeAppPrefs::setLocationText, true},
    {ID("negq"), &tBarcodeAppPrefs::stopOnNegative, false},
    {ID("dses"), &tBarcodeAppPrefs::optionDses, false},
    {ID("dem4"), &tBarcodeAppPrefs::optionDem4, true},
    {ID("dem5"), &tBarcodeAppPrefs::optionDem5, true},
    {ID("prsp"), &tBarcodeAppPrefs::printSpecialPackage, false},
    {ID("prs2"), &tBarcodeAppPrefs::printSecondPackage, false},
    {ID("prom"), &tBarcodeAppPrefs::confirmSecond, false},
    {ID("befq"), &tBarcodeAppPrefs::secondBeforeLeaving, false},
};

// Pop-ups need no rule for a missing view: the destructor passes the field's own value as the
// fallback.
struct PopupField {
    IDType id;
    SInt16 tBarcodeAppPrefs::*field;
};
constexpr PopupField kPopups[] = {
    {ID("chc1"), &tBarcodeAppPrefs::choice1},
    {ID("chc2"), &tBarcodeAppPrefs::choice2},
    {ID("pack"), &tBarcodeAppPrefs::specialPackage},
    {ID("pac2"), &tBarcodeAppPrefs::secondPackage},
};

constexpr struct {
    IDType id;
    Float32 tBarcodeAppPrefs::*field;
} kDelays[] = {{kDelay1, &tBarcodeAppPrefs::firstGrabDelay}, {kDelay2, &tBarcodeAppPrefs::secondGrabDelay}};

} // namespace

TBarcodeAppPreferences::~TBarcodeAppPreferences() {
    tBarcodeAppPrefs& r = *getMyBarcodeAppPrefs();
    // Three cases: a view that exists gives its value, a missing 'corv' writes 0, and a missing
    // 'thre' keeps what the record holds.
    for (const CheckField& c : kChecks)
        r.*c.field = Has(this, c.id) ? CheckValue(this, c.id, r.*c.field) : c.zeroWhenMissing ? 0 : r.*c.field;
    for (const PopupField& p : kPopups)
        r.*p.field = PopupItem(this, p.id, r.*p.field);
    if (Has(this, kLocationName))
        CopyToField(TextValue(this, kLocationName), r.locationName, sizeof r.locationName);
    for (const auto& d : kDelays)
        if (auto* field = dynamic_cast<TFloatText*>(FindSubView(d.id))) {
            // The field hands its number over as a double, which is narrowed to the record's
            // Float32. Without the view the stored delay stays.
            double value = 0;
            field->GetValue(value);
            r.*d.field = Float32(value);
        }
}

void TBarcodeAppPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    const tBarcodeAppPrefs& r = *getMyBarcodeAppPrefs();
    // While a preview window is open the package menu is not prepared again, and the loop below
    // uses gPackageMenuHandle as it finds it.
    if (!IsPreviewWindowOpen())
        PreparePackagePopupMenu();
    for (IDType id : {kPackage, kSecondPackage})
        if (auto* popup = dynamic_cast<TPopup*>(FindSubView(id))) {
            if (gPackageMenuHandle != nullptr)
                popup->SetPopup(gPackageMenuHandle, id == kPackage ? r.specialPackage : r.secondPackage, false);
            // The range is set before the item, so the item meets the new bounds: with 7 packages,
            // 1 to 7. Only the last call asks for a redraw, which spares drawing the half-prepared
            // pop-up.
            popup->SetMinimum(1, false);
            popup->SetMaximum(GetNumberOfPackages(), false);
            popup->SetCurrentItem(id == kPackage ? r.specialPackage : r.secondPackage, true);
        }
    fSnapshot = r;
    for (const auto& d : kDelays)
        if (auto* field = dynamic_cast<TFloatText*>(FindSubView(d.id))) {
            // The format and limits are in place before SetSettings puts in the values. 999.99 is
            // the largest number that "##0.00" has digits for, and a delay of 0.5 shows as 0.50.
            field->SetFormat(CStr255_AC("##0.00"), false);
            field->SetMin(0, false);
            field->SetMax(999.99, false);
        }
    SetSettings(&r);
}

void TBarcodeAppPreferences::SetSettings(const tBarcodeAppPrefs* record) {
    for (const CheckField& c : kChecks)
        SetCheck(this, c.id, record->*c.field);
    for (const PopupField& p : kPopups)
        SetPopupItem(this, p.id, record->*p.field);
    SetText(this, kLocationName, ConstStr255Param(record->locationName));
    for (const auto& d : kDelays)
        if (auto* field = dynamic_cast<TFloatText*>(FindSubView(d.id)))
            field->SetValue(record->*d.field, true);
    // Done here as well as in DoEvent, so the dependent options agree with 'prs2' on opening,
    // after Revert and after a factory reset.
    EnableSecondPackage(record->printSecondPackage != 0);
}

void TBarcodeAppPreferences::EnableSecondPackage(bool enable) {
    // Both boxes keep their rows in kChecks, so the destructor still reads their values while they
    // are disabled.
    for (IDType id : {kConfirmSecond, kSecondBeforeLeaving})
        EnableControl(FindSubView(id), enable);
}

void TBarcodeAppPreferences::DoEvent(EventNumber, TEventHandler* source, TEvent*) {
    if (source != nullptr && source->GetIdentifier() == kPrintSecond)
        EnableSecondPackage(CheckValue(this, kPrintSecond, 0) != 0);
}

void TBarcodeAppPreferences::SetFactorySettings() {
    // The record changes first and the views must follow; otherwise the destructor would write the
    // old view values over the factory ones.
    setMyBarcodeAppPrefToFactoryDefaults(getMyBarcodeAppPrefs());
    SetSettings(getMyBarcodeAppPrefs());
}

void TBarcodeAppPreferences::Revert() {
    SetSettings(&fSnapshot);
}

bool TBarcodeAppPreferences::IsChanged() {
    // The snapshot's value is also the fallback, so a layout without the box reports no change.
    return CheckValue(this, kThree, fSnapshot.threeBarcodes) != fSnapshot.threeBarcodes;
}

void TBarcodeAppPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kThree, kSelectAll})
        EnableControl(FindSubView(id), enable);
}
