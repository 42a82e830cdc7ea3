/*
 * Edits the colour adjustments, sharpness, copies, lamination and settings switch of one Sony
 * printer kind at a time. fKind and fRecord name the kind shown and its stored record and must
 * change together. A kind is shown in two steps: its layout method sets the ranges and the
 * enabling, then SetSettings fills in the values. GetSettings writes the views back on a change of
 * kind and in the destructor; until then the record holds the numbers to compare with and to
 * revert to. GetSettings also passes the lamination on to gSonyLamination, except for the kinds
 * that keep their own.
 */
#include "prefspanels/TSonyPrinterPrefs.h"

#include "foundation/Messages.h"
#include "platform/macapp/TPopup.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"
#include "widgets/ControlHelpers.h"

MA_DEFINE_CLASS(TSonyPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kLamination = FOUR_CHAR_CODE("type");
constexpr IDType kUseSettings = FOUR_CHAR_CODE("uses");
constexpr IDType kGamma = FOUR_CHAR_CODE("num6");
constexpr IDType kSharpness = FOUR_CHAR_CODE("num7");
constexpr IDType kCopies = FOUR_CHAR_CODE("num8");
constexpr IDType kColours[] = {FOUR_CHAR_CODE("num1"), FOUR_CHAR_CODE("num2"), FOUR_CHAR_CODE("num3"),
                               FOUR_CHAR_CODE("num4"), FOUR_CHAR_CODE("num5")};

// The record of every kind the panel shows: the store's record of the kind, else (the UP-D1500 and the UP-D8800 at
// 300 dpi, which have no key of their own) the record of getMyUpdColorAdjustInfoPtr.
myUpdColorAdjustInfo2* recordOfKind(tPrinterType kind) {
    myUpdColorAdjustInfo2* record = SonyPrinterPrefRecord(kind);
    return record != nullptr ? record : getMyUpdColorAdjustInfoPtr(kind);
}

// The 5500 and 1500 keep the lamination at item 1 (their pop-up is dimmed); the CX1, CR10L and GR700 keep their
// choice out of the Sony lamination global.
bool fixedLamination(tPrinterType kind) {
    return kind == kSony5500Kind || kind == kSony1500Kind;
}
bool ownLamination(tPrinterType kind) {
    return kind == kSonyUPCX1Kind || kind == kSonyUPCR10LKind || kind == kSonyUPGR700Kind;
}

} // namespace

TSonyPrinterPrefs::~TSonyPrinterPrefs() {
    GetSettings();
}

void TSonyPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fKind = 1;
    fRecord = recordOfKind(fKind);
    // The record has to be found first: the two shown values, and the layout set up below, are
    // taken from it.
    fShownUseSettings = fRecord->useSettings;
    fShownLamination = fRecord->laminationType;
    SetupFor8800();
    SetSettings();
}

void TSonyPrinterPrefs::SetupFields(long colourRange, bool coloursActive, long gammaMin, long gammaMax, bool gammaField,
                                    bool gammaArrow, long sharpMin, long sharpMax) {
    for (IDType field : kColours) {
        // The limit is symmetric: a colourRange of 32 allows -32 to 32, and 7 allows -7 to 7.
        SetNumberRange(this, field, -colourRange, colourRange);
        EnableNumber(this, field, coloursActive, coloursActive);
    }
    // Layouts without a usable gamma pass 0 for both limits, which leaves 0 as the only value in
    // range.
    SetNumberRange(this, kGamma, gammaMin, gammaMax);
    EnableNumber(this, kGamma, gammaField, gammaArrow);
    SetNumberRange(this, kSharpness, sharpMin, sharpMax);
    EnableNumber(this, kSharpness, true, true);
    // Each layout change thus puts the box back to the stored state.
    SetBox(this, kUseSettings, fRecord != nullptr ? fRecord->useSettings : 0);
}

void TSonyPrinterPrefs::SetupFor8800() {
    SetupFields(32, true, -32, 32, true, true, 0, 3);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, true);
    // Only this layout offers lamination item 3; the R100, D50 and CX1 layouts dim it. The pop-up
    // is shared by the kinds, so each layout with a usable pop-up has to set the item anew.
    EnableItem(this, kLamination, 3, true);
    if (fRecord != nullptr)
        gSonyLamination = fRecord->laminationType;
}
void TSonyPrinterPrefs::SetupForR100() {
    SetupFields(32, true, -32, 32, true, true, 0, 3);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, true);
    EnableItem(this, kLamination, 3, false);
    if (fRecord != nullptr)
        gSonyLamination = fRecord->laminationType;
}
void TSonyPrinterPrefs::SetupForR150() {
    SetupForR100();
}
void TSonyPrinterPrefs::SetupForD50() {
    // The gamma cannot leave 0; its arrow stays enabled and does nothing visible.
    SetupFields(32, true, 0, 0, false, true, 0, 14);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, true);
    EnableItem(this, kLamination, 3, false);
    if (fRecord != nullptr)
        gSonyLamination = fRecord->laminationType;
}
void TSonyPrinterPrefs::SetupFor5500() {
    SetupFields(7, true, 0, 0, false, false, 0, 7);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, false);
    // Goes with fixedLamination: GetSettings reads item 1 back from the dimmed pop-up and stores
    // it.
    SetItem(this, kLamination, 1);
}
void TSonyPrinterPrefs::SetupFor1500() {
    // The colours keep a range but are dimmed, and the sharpness may go below zero, from -7 to 7,
    // where the other layouts start at 0.
    SetupFields(32, false, 0, 0, false, false, -7, 7);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, false);
    SetItem(this, kLamination, 1);
}
void TSonyPrinterPrefs::SetupForCX1() {
    SetupFields(32, true, -32, 32, true, true, 0, 3);
    ShowView(this, kLamination, true);
    EnableView(this, kLamination, true);
    // gSonyLamination stays untouched here, because both kinds with this layout are listed in
    // ownLamination.
    EnableItem(this, kLamination, 3, false);
}
void TSonyPrinterPrefs::SetupForUPGR700() {
    SetupFields(32, true, -32, 32, true, true, 0, 3);
    // The hidden pop-up still carries data: SetSettings loads the record's lamination into it and
    // GetSettings reads it back, so the stored type survives.
    ShowView(this, kLamination, false);
}

void TSonyPrinterPrefs::SetupForKind(tPrinterType kind) {
    // There is no default: a kind not listed keeps the layout of the kind shown before.
    switch (kind) {
    case kSonyUPD8800Kind:
    case kSonyUPD8800At300dpiKind:
        SetupFor8800();
        break;
    case kSonyUPDR100Kind:
        SetupForR100();
        break;
    case kSonyUPDR150Kind:
    case kSonyUPDR200Kind:
        SetupForR150();
        break;
    case kSonyD50Kind:
        SetupForD50();
        break;
    case kSony5500Kind:
        SetupFor5500();
        break;
    case kSony1500Kind:
        SetupFor1500();
        break;
    case kSonyUPCX1Kind:
    case kSonyUPCR10LKind:
        SetupForCX1();
        break;
    case kSonyUPGR700Kind:
        SetupForUPGR700();
        break;
    }
}

void TSonyPrinterPrefs::SetSettings() {
    if (fRecord == nullptr)
        return;
    const myValueRec* slots = fRecord->slots;
    for (int i = 0; i < 5; ++i)
        SetNumber(this, kColours[i], slots[i].value);
    // The array order differs from the field order: gamma, 'num6', is at index 6 and sharpness,
    // 'num7', at index 5. GetSettings and IsChanged must use the same pairing.
    SetNumber(this, kGamma, slots[6].value);
    SetNumber(this, kSharpness, slots[5].value);
    SetNumber(this, kCopies, slots[9].value);
    SetBox(this, kUseSettings, fRecord->useSettings);
    SetItem(this, kLamination, fixedLamination(fKind) ? 1 : fRecord->laminationType);
}

void TSonyPrinterPrefs::GetSettings() {
    if (fRecord == nullptr)
        return;
    myValueRec* slots = fRecord->slots;
    for (int i = 0; i < 5; ++i)
        slots[i].value = SInt32(GetNumber(this, kColours[i], slots[i].value));
    slots[6].value = SInt32(GetNumber(this, kGamma, slots[6].value));
    slots[5].value = SInt32(GetNumber(this, kSharpness, slots[5].value));
    slots[9].value = SInt32(GetNumber(this, kCopies, slots[9].value));
    fRecord->laminationType = GetItem(this, kLamination, fRecord->laminationType);
    if (!ownLamination(fKind))
        gSonyLamination = fRecord->laminationType;
    fRecord->useSettings = GetBox(this, kUseSettings, fRecord->useSettings);
}

void TSonyPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (HandleValueRecEvent(eventNumber, source)) {
        CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber != mPopupHit || id != kPrinterPopup)
        return;
    auto* popup = dynamic_cast<TPopup*>(source);
    if (popup == nullptr)
        return;
    // Stores the fields while fRecord is still the old one; after the switch the old kind's
    // numbers would go into the new kind's record.
    GetSettings();
    const tPrinterType kind = GetPrinterTypeFromMenu(popup->GetMenuID(), popup->GetCurrentItem());
    myUpdColorAdjustInfo2* record = recordOfKind(kind);
    // Leaving before fKind and fRecord are touched keeps them a matching pair.
    if (record == nullptr) {
        DisplayNormalMessage("Unable to Find Corresponding Sony Printer in List!");
        return;
    }
    fKind = kind;
    fRecord = record;
    fShownUseSettings = record->useSettings;
    fShownLamination = record->laminationType;
    // The layout comes first, so that the values meet the ranges of the new kind and not those of
    // the old one.
    SetupForKind(kind);
    SetSettings();
    // The fields have just been loaded from the record, so there is no edit to revert yet.
    EnableControl(FindWindowView(FOUR_CHAR_CODE("rvrt")), false);
    // The model's layout enables its fields; a locked panel keeps them dimmed.
    if (IsPreferenceLocked(gLastSelectedPreference))
        EnableControls(this, false, kPrinterPopup);
}

bool TSonyPrinterPrefs::IsChanged() {
    if (fRecord == nullptr)
        return false;
    const myValueRec* slots = fRecord->slots;
    for (int i = 0; i < 5; ++i)
        if (GetNumber(this, kColours[i], slots[i].value) != slots[i].value)
            return true;
    if (GetNumber(this, kGamma, slots[6].value) != slots[6].value ||
        GetNumber(this, kSharpness, slots[5].value) != slots[5].value ||
        GetNumber(this, kCopies, slots[9].value) != slots[9].value)
        return true;
    // Any nonzero stored switch counts as on: a stored 2 is compared as 1, the value of a ticked
    // box.
    if (GetBox(this, kUseSettings, 0) != (fShownUseSettings != 0 ? 1 : 0))
        return true;
    return GetItem(this, kLamination, fShownLamination) != fShownLamination;
}

void TSonyPrinterPrefs::Revert() {
    // Loads from the record, which edits in the fields do not reach before GetSettings, so the
    // numbers need no separate snapshot.
    SetSettings();
}

void TSonyPrinterPrefs::SetFactorySettings() {
    if (fRecord == nullptr)
        return;
    const std::string key = SonyPrinterPrefKey(fKind);
    // A kind without a key of its own has no defaults to read here, so its record stays as it is
    // and is just shown again.
    if (!key.empty()) {
        myUpdColorAdjustInfo2* record = fRecord;
        // The defaults are read straight into the stored record; the views follow from it through
        // SetSettings.
        CopyFromDefaultPrefFile(key, [record](CStream_AC& s) { TUpdColorAdjustObject().ReadFrom(s, *record); });
    }
    SetSettings();
}

void TSonyPrinterPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {FOUR_CHAR_CODE("arr1"), FOUR_CHAR_CODE("arr2"), FOUR_CHAR_CODE("arr3"), FOUR_CHAR_CODE("arr4"),
                      FOUR_CHAR_CODE("arr5"), FOUR_CHAR_CODE("arr6"), FOUR_CHAR_CODE("arr7"), FOUR_CHAR_CODE("arr8"),
                      kUseSettings, kLamination})
        EnableView(this, id, enable);
    // A locked panel takes no edit at all, its number fields included; unlocked, the model's layout dims again what
    // it dims.
    EnableControls(this, enable, kPrinterPopup);
    if (enable) {
        // SetupForKind loads this box from the record, which would lose a click not stored yet, so
        // the box's state is kept here and put back afterwards.
        const SInt16 uses = GetBox(this, kUseSettings, 0);
        SetupForKind(fKind);
        SetBox(this, kUseSettings, uses);
    }
}
