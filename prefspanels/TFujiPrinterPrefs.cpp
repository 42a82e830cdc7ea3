/*
 * Shows and edits the colour-adjust record of one Fuji printer model at a time. The model picks
 * both the global record and the view description its controls are built from, so kind, record and
 * group change together. Values go from record to controls when a group is built, on Revert and on
 * a factory reset; they go back when another model is chosen or the panel is destroyed. In
 * between, the record itself is the reference for Revert and the change check.
 */
#include "prefspanels/TFujiPrinterPrefs.h"

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"
#include "widgets/ControlHelpers.h"

MA_DEFINE_CLASS(TFujiPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kUseSettings = FOUR_CHAR_CODE("uses");
constexpr IDType kNoise = FOUR_CHAR_CODE("nois");
constexpr IDType kImage = FOUR_CHAR_CODE("imap");

// Slots count from 1, so a value sits at slots[slot - 1]: 'num9' is slot 11 and uses slots[10].
// Slots 9 and 10 have no field in the table, so GetSettings leaves them alone. The first eight
// rows stand in slot order, which IsChanged relies on when it takes kFields[slot - 1].
struct FieldSlot {
    IDType field;
    int slot;
};
// Every number field a model's group may hold, with its slot; 'num4'-'num6' only the Pictrography 3000's.
constexpr FieldSlot kFields[] = {{FOUR_CHAR_CODE("num1"), 1}, {FOUR_CHAR_CODE("num2"), 2}, {FOUR_CHAR_CODE("num3"), 3},
                                 {FOUR_CHAR_CODE("num4"), 4}, {FOUR_CHAR_CODE("num5"), 5}, {FOUR_CHAR_CODE("num6"), 6},
                                 {FOUR_CHAR_CODE("num7"), 7}, {FOUR_CHAR_CODE("num8"), 8}, {FOUR_CHAR_CODE("num9"), 11},
                                 {FOUR_CHAR_CODE("num0"), 12}};

// A kind without a case of its own gets view 1500; the Pictrography 3000 comes this way.
SInt16 viewOfKind(tPrinterType kind) {
    switch (kind) {
    case kFujiPictrography4000Kind:
        return 1501;
    case kFujiNC600Kind:
        return 1502;
    case kFujiPictrography3500Kind:
        return 1503;
    default:
        return 1500;
    }
}

bool isThreeThousandSlot(int slot) {
    return slot >= 4 && slot <= 6;
}

} // namespace

// The controls still exist here because this body runs before the base class destructors. A copy
// that never built a group has null pointers, so nothing is written for it.
TFujiPrinterPrefs::~TFujiPrinterPrefs() {
    GetSettings();
}

void TFujiPrinterPrefs::FreeGroup() {
    if (fGroup == nullptr)
        return;
    // The group must leave its parent before it is deleted, or the parent would keep a pointer to
    // a dead view.
    if (TView* super = fGroup->GetSuperView())
        super->RemoveSubView(fGroup);
    delete fGroup;
    fGroup = nullptr;
}

void TFujiPrinterPrefs::BuildGroup(tPrinterType kind) {
    FreeGroup();
    // Below the printer pop-up.
    fGroup = gViewServer->DoCreateViews(nullptr, this, viewOfKind(kind), CLongPoint_AC(0, 40));
}

void TFujiPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fKind = 12;
    BuildGroup(fKind);
    fRecord = getMyFujiPrinterPrefs(fKind);
    SetSettings();
}

void TFujiPrinterPrefs::SetSettings() {
    if (fRecord == nullptr || fGroup == nullptr)
        return;
    for (const FieldSlot& f : kFields)
        SetNumber(fGroup, f.field, fRecord->slots[f.slot - 1].value);
    SetBox(fGroup, kUseSettings, fRecord->useSettings);
    SetBox(fGroup, kNoise, fRecord->noiseOption);
    SetBox(fGroup, kImage, fRecord->imageOption);
}

void TFujiPrinterPrefs::GetSettings() {
    if (fRecord == nullptr || fGroup == nullptr)
        return;
    for (const FieldSlot& f : kFields) {
        // For the other models the stored values of slots 4 to 6 stay untouched.
        if (isThreeThousandSlot(f.slot) && fKind != kFujiPictrography3000Kind)
            continue;
        fRecord->slots[f.slot - 1].value = SInt32(GetNumber(fGroup, f.field, fRecord->slots[f.slot - 1].value));
    }
    fRecord->useSettings = GetBox(fGroup, kUseSettings, fRecord->useSettings);
    fRecord->noiseOption = GetBox(fGroup, kNoise, fRecord->noiseOption);
    fRecord->imageOption = GetBox(fGroup, kImage, fRecord->imageOption);
}

void TFujiPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (HandleValueRecEvent(eventNumber, source)) {
        CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    auto* popup = dynamic_cast<TPopup*>(source);
    if (eventNumber != mPopupHit || id != kPrinterPopup || popup == nullptr)
        return;
    // This has to come first: it needs the old kind, record and group together, and BuildGroup
    // deletes the old controls with whatever was typed in them.
    GetSettings();
    fKind = GetPrinterTypeFromMenu(popup->GetMenuID(), popup->GetCurrentItem());
    BuildGroup(fKind);
    fRecord = getMyFujiPrinterPrefs(fKind);
    SetSettings();
    // The edits were just stored and the new group shows its record unchanged, so there is nothing
    // to revert.
    EnableControl(FindWindowView(FOUR_CHAR_CODE("rvrt")), false);
    // The new controls know nothing of a lock on the panel, so it is applied to them again.
    ViewsEnable(!IsPreferenceLocked(gLastSelectedPreference));
    if (fGroup != nullptr)
        fGroup->ForceRedraw();
}

bool TFujiPrinterPrefs::IsChanged() {
    if (fRecord == nullptr || fGroup == nullptr)
        return false;
    auto differs = [this](IDType field, int slot) {
        return GetNumber(fGroup, field, fRecord->slots[slot - 1].value) != fRecord->slots[slot - 1].value;
    };
    // The stored value counts as on or off, so a stored 2 compares as 1.
    auto boxDiffers = [this](IDType box, SInt16 value) { return GetBox(fGroup, box, 0) != (value != 0 ? 1 : 0); };
    switch (fKind) {
    case kFujiPictrography3000Kind:
        for (int slot = 1; slot <= 8; ++slot)
            if (differs(kFields[slot - 1].field, slot))
                return true;
        return differs(FOUR_CHAR_CODE("num9"), 11) || boxDiffers(kUseSettings, fRecord->useSettings);
    case kFujiPictrography4000Kind:
    case kFujiPictrography3500Kind:
        for (int slot : {1, 2, 3, 7, 8})
            if (differs(kFields[slot - 1].field, slot))
                return true;
        return differs(FOUR_CHAR_CODE("num9"), 11) || boxDiffers(kUseSettings, fRecord->useSettings);
    case kFujiNC600Kind:
        for (int slot : {1, 2, 3})
            if (differs(kFields[slot - 1].field, slot))
                return true;
        return differs(FOUR_CHAR_CODE("num9"), 11) || differs(FOUR_CHAR_CODE("num0"), 12) ||
               boxDiffers(kUseSettings, fRecord->useSettings) || boxDiffers(kNoise, fRecord->noiseOption) ||
               boxDiffers(kImage, fRecord->imageOption);
    default:
        return false;
    }
}

// Typed values have not reached the record yet, so showing it again drops them.
void TFujiPrinterPrefs::Revert() {
    SetSettings();
}

void TFujiPrinterPrefs::SetFactorySettings() {
    switch (fKind) {
    case kFujiPictrography4000Kind:
        initializePictrography4000SettingToFactory(fRecord);
        break;
    case kFujiNC600Kind:
        initializeFujiNC600SettingToFactory(fRecord);
        break;
    case kFujiPictrography3500Kind:
        initializePictrography3500SettingToFactory(fRecord);
        break;
    // As in viewOfKind, a kind without a case is treated as a Pictrography 3000.
    default:
        initializePictrography3000SettingToFactory(fRecord);
        break;
    }
    SetSettings();
}

void TFujiPrinterPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {FOUR_CHAR_CODE("arr1"), FOUR_CHAR_CODE("arr2"), FOUR_CHAR_CODE("arr3"), FOUR_CHAR_CODE("arr4"),
                      FOUR_CHAR_CODE("arr5"), FOUR_CHAR_CODE("arr6"), FOUR_CHAR_CODE("arr7"), FOUR_CHAR_CODE("arr8"),
                      FOUR_CHAR_CODE("arr9"), FOUR_CHAR_CODE("arr0"), kUseSettings, kNoise, kImage})
        EnableView(fGroup, id, enable);
    // A locked panel takes no edit at all, its number fields included.
    EnableControls(fGroup, enable, kPrinterPopup);
}
