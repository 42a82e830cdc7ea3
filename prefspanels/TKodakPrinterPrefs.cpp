/*
 * Edits the settings of four Kodak printer families through one set of views. fModel names the
 * family on show: SetSettings fills the views from that family's record and GetSettings writes
 * them back to it, so the views must be stored before fModel changes. The 86xx family also has a
 * KodakSettings record, which GetSettings keeps in step with its slots and from which fSnapshot is
 * taken for Revert and IsChanged. Closing the panel stores the family on show.
 */
#include "prefspanels/TKodakPrinterPrefs.h"

#include "prefs/ColorAdjustValues.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"

MA_DEFINE_CLASS(TKodakPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kSharpness = FOUR_CHAR_CODE("shrp");
constexpr IDType kLaminate = FOUR_CHAR_CODE("lami");
constexpr IDType kLamination = FOUR_CHAR_CODE("lamn");
constexpr IDType kRotate = FOUR_CHAR_CODE("rota");
constexpr IDType kGroupShla = FOUR_CHAR_CODE("shla");
constexpr IDType kGroupShl2 = FOUR_CHAR_CODE("shl2");
constexpr IDType kCopies = FOUR_CHAR_CODE("num8");
constexpr IDType kCopiesArrow = FOUR_CHAR_CODE("arr8");
// The values are the item numbers of the 'prtr' pop-up, from which DoEvent takes fModel directly.
constexpr SInt16 kModel86xx = 1, kModel6800 = 2, kModel8500 = 3, kModel9810 = 4;

struct FieldSlot {
    IDType field;
    // Counted from 1, while the record's array counts from 0: slot 7 of 'num6' is slots[6]. Slots
    // 6, 8 and 9, which the code below writes as slots[5], slots[7] and slots[8], are not in the
    // table because their views depend on the family.
    int slot;
};
// Every family: slots 1-5, 7 and 10.
constexpr FieldSlot kCommonFields[] = {{FOUR_CHAR_CODE("num1"), 1},
                                       {FOUR_CHAR_CODE("num2"), 2},
                                       {FOUR_CHAR_CODE("num3"), 3},
                                       {FOUR_CHAR_CODE("num4"), 4},
                                       {FOUR_CHAR_CODE("num5"), 5},
                                       {FOUR_CHAR_CODE("num6"), 7},
                                       {kCopies, 10}};

// The item the sharpness pop-up shows for a stored level; a level without an item shows the factory level's.
SInt16 sharpnessItem(SInt32 stored) {
    const SInt16 item = KodakSharpnessItemOf(stored);
    return item != 0 ? item : KodakSharpnessItemOf(kKodakFactorySharpness);
}

} // namespace

TKodakPrinterPrefs::~TKodakPrinterPrefs() {
    GetSettings();
}

void TKodakPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    EnableView(this, kLamination, true);
    KodakSettings* options = getMyKodakPrinterPrefs();
    // Raised before the snapshot is taken, so that the correction itself does not count as a
    // change and Revert cannot bring back a count below 1.
    if (options->copies < 1)
        options->copies = 1;
    fSnapshot = *options;
    fModel = kModel86xx;
    SetItem(this, kPrinterPopup, fModel);
    SetSettings();
}

// Shows the group of views that fits the family, then fills it. The 86xx and the 9810 choose
// sharpness and laminate from pop-ups, the 8500 uses number fields and the 'lamn' pop-up, and the
// 6800 has neither group.
void TKodakPrinterPrefs::SetSettings() {
    const myUpdColorAdjustInfo2* record = getMyKodakPrinterPrefsOfModel(fModel);
    if (record == nullptr)
        return;
    const myValueRec* slots = record->slots;
    const bool sharpnessPopup = fModel == kModel86xx || fModel == kModel9810;
    ShowView(this, kGroupShla, fModel == kModel8500);
    ShowView(this, kGroupShl2, sharpnessPopup);
    if (sharpnessPopup) {
        EnableItem(this, kSharpness, 1, fModel == kModel86xx);
        SetItem(this, kSharpness, sharpnessItem(slots[5].value));
        // For these two families slots[7] is a switch: 0 shows item 1 and anything else item 2.
        // For the 8500 the same slot holds the item number of 'lamn' itself.
        SetItem(this, kLaminate, slots[7].value != 0 ? 2 : 1);
    }
    if (fModel == kModel86xx)
        SetBox(this, kRotate, getMyKodakPrinterPrefs()->rotate);
    if (fModel == kModel8500) {
        SetNumber(this, FOUR_CHAR_CODE("num7"), slots[5].value);
        SetItem(this, kLamination, slots[7].value);
        SetNumber(this, FOUR_CHAR_CODE("num9"), slots[8].value);
    }
    for (const FieldSlot& f : kCommonFields)
        SetNumber(this, f.field, slots[f.slot - 1].value);
}

// Writes to the record of fModel, whatever the printer pop-up shows by now. The switch mirrors the
// one in SetSettings: a slot must be read with the meaning it was shown with.
void TKodakPrinterPrefs::GetSettings() {
    myUpdColorAdjustInfo2* record = getMyKodakPrinterPrefsOfModel(fModel);
    if (record == nullptr)
        return;
    myValueRec* slots = record->slots;
    for (const FieldSlot& f : kCommonFields)
        slots[f.slot - 1].value = SInt32(GetNumber(this, f.field, slots[f.slot - 1].value));
    switch (fModel) {
    case kModel86xx:
    case kModel9810: {
        const SInt16 item = GetItem(this, kSharpness, 0);
        // Item 0 stands for no choice, so the stored level is kept instead of being converted.
        if (item != 0)
            slots[5].value = KodakSharpnessOfItem(item);
        slots[7].value = GetItem(this, kLaminate, 1) == 2 ? 1 : 0;
        break;
    }
    case kModel6800:
        // The 6800 layout leaves 'num7' and 'lamn' as the last family left them; they are written back all the same.
        slots[5].value = SInt32(GetNumber(this, FOUR_CHAR_CODE("num7"), slots[5].value));
        slots[7].value = GetItem(this, kLamination, SInt16(slots[7].value));
        break;
    case kModel8500:
        slots[5].value = SInt32(GetNumber(this, FOUR_CHAR_CODE("num7"), slots[5].value));
        slots[7].value = GetItem(this, kLamination, SInt16(slots[7].value));
        slots[8].value = SInt32(GetNumber(this, FOUR_CHAR_CODE("num9"), slots[8].value));
        break;
    }
    // The 86xx values live in two places. This has to follow the switch, since sharpness and
    // laminate are copied from the slots just written.
    if (fModel == kModel86xx) {
        KodakSettings* options = getMyKodakPrinterPrefs();
        options->sharpness = SInt16(slots[5].value);
        options->rotate = GetBox(this, kRotate, options->rotate);
        options->copies = SInt16(GetNumber(this, kCopies, options->copies));
        options->laminate = SInt16(slots[7].value);
    }
}

void TKodakPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    // A value record event is finished here; it cannot be a change of printer, so only the changed
    // state is checked again.
    if (HandleValueRecEvent(eventNumber, source)) {
        CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mPopupHit && id == kPrinterPopup) {
        // Must run while fModel is still the family left; after the change its values would land
        // in the new family's record.
        GetSettings();
        const SInt16 model = GetItem(this, kPrinterPopup, fModel);
        // An item without a record leaves fModel alone, so fModel keeps naming a family that can
        // be stored.
        if (getMyKodakPrinterPrefsOfModel(model) != nullptr)
            fModel = model;
        SetSettings();
    }
}

void TKodakPrinterPrefs::SetFactorySettings() {
    if (fModel == kModel86xx) {
        setMyKodakPrinterPrefToFactoryDefaults(getMyKodakPrinterPrefs());
    } else {
        const SInt16 kind = KodakStoreKindOfModel(fModel);
        // DoEvent takes a new family into fModel only when its record was found, and the reader
        // below relies on that when it dereferences the pointer.
        myUpdColorAdjustInfo2* record = getMyKodakPrinterPrefsOfModel(fModel);
        CopyFromDefaultPrefFile(SonyPrinterPrefKey(kind),
                                [record](CStream_AC& s) { TUpdColorAdjustObject().ReadFrom(s, *record); });
    }
    SetSettings();
}

// Puts back the four values that KodakSettings holds, in the views only. A stored level without a
// pop-up item gives 0, and the sharpness pop-up then stays as it is.
void TKodakPrinterPrefs::Revert() {
    const SInt16 item = KodakSharpnessItemOf(fSnapshot.sharpness);
    if (item != 0)
        SetItem(this, kSharpness, item);
    SetItem(this, kLaminate, fSnapshot.laminate != 0 ? 2 : 1);
    SetBox(this, kRotate, fSnapshot.rotate);
    SetNumber(this, kCopies, fSnapshot.copies);
}

bool TKodakPrinterPrefs::IsChanged() {
    if (GetNumber(this, kCopies, fSnapshot.copies) != fSnapshot.copies)
        return true;
    if ((GetItem(this, kLaminate, 1) == 2) != (fSnapshot.laminate != 0))
        return true;
    // Compared by way of sharpnessItem because SetSettings shows a level without an item as the
    // factory level; comparing with item 0 would report a change before anything was touched.
    return GetItem(this, kSharpness, 0) != sharpnessItem(fSnapshot.sharpness);
}

void TKodakPrinterPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kSharpness, kRotate, kLaminate, kCopiesArrow})
        EnableView(this, id, enable);
    // A locked panel takes no edit at all, its number fields included.
    EnableControls(this, enable, kPrinterPopup);
}
