/*
 * Edits one record per printer model through a single set of views. fModel ties the two together:
 * it picks the control group, the record and the branch taken in SetSettings (record to views) and
 * GetSettings (views to record). The views are therefore stored before fModel changes and loaded
 * after it, and the destructor stores the model shown last. Copies and colour adjustments are
 * looked up on the panel itself, the other settings inside the shown group.
 */
#include "prefspanels/TMitsubishiPrinterPrefs.h"

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/TPreferencesWindow.h"
#include "prefspanels/ValueRecEditing.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TPostMenuCommand.h"

MA_DEFINE_CLASS(TMitsubishiPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr SInt16 kColorSyncArea = 17;

// Models: 1 9550, 2 3020DAU, 3 3020, 4 9000/9500, 5 8000, 6 9800, 7 3800, 8 CP-D70DW.
constexpr SInt16 k9550 = 1, k3020DAU = 2, k3020 = 3, k9000 = 4, k8000 = 5, k9800 = 6, k3800 = 7, kCPD70DW = 8;

// Every model number gets a group: those without a case of their own, even numbers out of range,
// fall to '9000'.
IDType groupOf(SInt16 model) {
    switch (model) {
    case k3020DAU:
        return FOUR_CHAR_CODE("3dau");
    case k3020:
        return FOUR_CHAR_CODE("3020");
    case k8000:
        return FOUR_CHAR_CODE("8000");
    case k3800:
        return FOUR_CHAR_CODE("3800");
    case kCPD70DW:
        return FOUR_CHAR_CODE("70DW");
    default: // the 9550, the 9000/9500 and the 9800
        return FOUR_CHAR_CODE("9000");
    }
}
// Must hold every ID groupOf can return. ShowGroupOf moves only the groups listed here, so one
// left out would neither come into place nor leave it.
constexpr IDType kGroups[] = {FOUR_CHAR_CODE("8000"), FOUR_CHAR_CODE("9000"), FOUR_CHAR_CODE("3020"),
                              FOUR_CHAR_CODE("3dau"), FOUR_CHAR_CODE("3800"), FOUR_CHAR_CODE("70DW")};

// The three models that share the '9000' group. The 8000 runs through the same branches of
// SetSettings and GetSettings but has its own group and fewer settings, which is what this test
// separates.
bool isNineThousandFamily(SInt16 model) {
    return model == k9550 || model == k9000 || model == k9800;
}

struct FieldSlot {
    IDType field;
    int slot;
};
// Slots count from 1 and the field numbers don't run in step with them: 'num6' shows slot 7, which
// is slots[6]. Slots not listed here keep their stored values.
constexpr FieldSlot kColourFields[] = {{FOUR_CHAR_CODE("num1"), 1}, {FOUR_CHAR_CODE("num2"), 2},
                                       {FOUR_CHAR_CODE("num3"), 3}, {FOUR_CHAR_CODE("num4"), 4},
                                       {FOUR_CHAR_CODE("num5"), 5}, {FOUR_CHAR_CODE("num6"), 7}};

// A pop-up of the group that shows its menu anew.
void setMenu(TView* group, IDType id, SInt16 menuID, SInt16 item) {
    if (auto* popup = group != nullptr ? dynamic_cast<TPopup*>(group->FindSubView(id)) : nullptr) {
        // The menu goes in before the item, because the item number counts within the new menu.
        popup->SetMenuID(menuID);
        popup->SetCurrentItem(item, true);
    }
}

} // namespace

TMitsubishiPrinterPrefs::~TMitsubishiPrinterPrefs() {
    // Edits to the model on show reach its record here, unless choosing another model has already
    // stored them.
    GetSettings();
}

TView* TMitsubishiPrinterPrefs::GetShownGroup() {
    // IDs such as 'shrp' and 'lam1' occur in more than one group, so controls are searched for
    // inside this view and not from the panel. It is null when the panel lacks the group;
    // SetSettings and GetSettings then do nothing.
    return FindSubView(groupOf(fModel));
}

void TMitsubishiPrinterPrefs::ShowGroupOf(SInt16 model) {
    const IDType shown = groupOf(model);
    // Groups are moved, not removed, so the ones out of sight can still be found by FindSubView.
    // With model 7, '3800' goes to (9, 27) and the other five to (0, 400).
    for (IDType id : kGroups)
        if (TView* group = FindSubView(id))
            group->Locate(id == shown ? CLongPoint_AC(9, 27) : CLongPoint_AC(0, 400), true);
}

void TMitsubishiPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The panel opens on the 9550. fModel is set first because the group and the record below are
    // chosen by it.
    fModel = k9550;
    SetItem(this, kPrinterPopup, fModel);
    ShowGroupOf(fModel);
    fSnapshot = *getMyMitsubishiPrinterPrefs(k9550);
    SetSettings(getMyMitsubishiPrinterPrefs(fModel));
    TView* group = GetShownGroup();
    // Has to follow SetSettings, which fills 'shrp' and leaves the coefficient and offset dimmed
    // for this model; item 4 of the sharpness makes them available.
    const bool sharpFour = GetItem(group, FOUR_CHAR_CODE("shrp"), 0) == 4;
    EnableView(group, FOUR_CHAR_CODE("coef"), sharpFour);
    EnableView(group, FOUR_CHAR_CODE("offs"), sharpFour);
}

// The record must be the one for fModel, since the branch is chosen by fModel and not by anything
// in the record.
void TMitsubishiPrinterPrefs::SetSettings(const tMitsubishiSettings* record) {
    TView* group = GetShownGroup();
    if (record == nullptr || group == nullptr)
        return;
    // One record field stands behind different control IDs: the sharpness is 'shrp', 'shr2',
    // 'shr0' or 'shr1' depending on the model. Each branch has its counterpart in GetSettings, and
    // a control added to one belongs in the other, or its edits are lost or never shown.
    switch (fModel) {
    case kCPD70DW:
        SetItem(group, FOUR_CHAR_CODE("shrp"), record->sharpness);
        SetItem(group, FOUR_CHAR_CODE("dens"), record->density);
        SetItem(group, FOUR_CHAR_CODE("prmo"), record->printMode);
        SetItem(group, FOUR_CHAR_CODE("prm1"), record->printOption1);
        SetItem(group, FOUR_CHAR_CODE("prm0"), record->printOption0);
        SetItem(group, FOUR_CHAR_CODE("lam1"), record->lamination);
        break;
    case k3800:
        SetItem(group, FOUR_CHAR_CODE("shr2"), record->sharpness);
        SetItem(group, FOUR_CHAR_CODE("dpis"), record->printMode);
        SetItem(group, FOUR_CHAR_CODE("lam2"), record->lamination);
        break;
    case k3020:
        SetItem(group, FOUR_CHAR_CODE("lami"), record->lamination);
        SetItem(group, FOUR_CHAR_CODE("gamm"), record->gamma);
        SetItem(group, FOUR_CHAR_CODE("shr0"), record->sharpness);
        break;
    case k3020DAU:
        SetItem(group, FOUR_CHAR_CODE("lam0"), record->lamination);
        SetItem(group, FOUR_CHAR_CODE("gam0"), record->gamma);
        SetItem(group, FOUR_CHAR_CODE("shr1"), record->sharpness);
        SetBox(group, FOUR_CHAR_CODE("mirr"), record->mirror);
        break;
    default: { // the 8000 and the 9000 family
        // The 9800's density pop-up is its gamma, with its own menus and label.
        const bool gamma = fModel == k9800;
        // The menus and the label are set at each load, not only for the 9800: the 9550 and the
        // 9000/9500 use the same group and would otherwise keep what the 9800 left there.
        setMenu(group, FOUR_CHAR_CODE("dens"), gamma ? 1080 : 1201, record->density);
        setMenu(group, FOUR_CHAR_CODE("prm0"), gamma ? 1079 : 1046, record->printOption0);
        if (auto* label = dynamic_cast<TStaticText*>(group->FindSubView(FOUR_CHAR_CODE("str1"))))
            label->SetText(CStr255_AC(gamma ? "Gamma:" : "Density:"), true);
        SetItem(group, FOUR_CHAR_CODE("shrp"), record->sharpness);
        // The coefficient and offset are stored from 0 while pop-up items count from 1: a stored 0
        // shows item 1, a stored 3 item 4. GetSettings takes the 1 off again.
        SetItem(group, FOUR_CHAR_CODE("coef"), record->coefficient + 1);
        SetItem(group, FOUR_CHAR_CODE("offs"), record->offset + 1);
        SetItem(group, FOUR_CHAR_CODE("prmo"), record->printMode);
        EnableView(group, FOUR_CHAR_CODE("coef"), false);
        EnableView(group, FOUR_CHAR_CODE("offs"), false);
        if (isNineThousandFamily(fModel)) {
            // The 8000 is left out here, so its second print option and lamination are neither
            // shown nor read back.
            setMenu(group, FOUR_CHAR_CODE("prm1"), gamma ? 1086 : 1047, record->printOption1);
            SetItem(group, FOUR_CHAR_CODE("prm0"), record->printOption0);
            SetItem(group, FOUR_CHAR_CODE("lam1"), record->lamination);
        }
        group->ForceRedraw();
        break;
    }
    }
    // Copies and colours belong to no group, hence the search from the panel. They are loaded for
    // every model, after the switch.
    SetNumber(this, FOUR_CHAR_CODE("num8"), record->copies);
    for (const FieldSlot& f : kColourFields)
        SetNumber(this, f.field, record->colorAdjust.slots[f.slot - 1].value);
}

// Stores into the record of fModel, so it has to run while the views still show that model.
// Without a group nothing is written, not even the copies and colours.
void TMitsubishiPrinterPrefs::GetSettings() {
    tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(fModel);
    TView* group = GetShownGroup();
    if (group == nullptr)
        return;
    // The field's present value goes along as the fallback for the pop-up's item. The array of 5
    // admits only four-character codes with their closing zero; another length doesn't compile.
    auto item = [group](const char(&id)[5], SInt16& field) { field = GetItem(group, FOUR_CHAR_CODE(id), field); };
    switch (fModel) {
    case kCPD70DW:
        item("shrp", record->sharpness);
        item("dens", record->density);
        item("prmo", record->printMode);
        item("prm1", record->printOption1);
        item("prm0", record->printOption0);
        item("lam1", record->lamination);
        break;
    case k3800:
        item("shr2", record->sharpness);
        item("dpis", record->printMode);
        item("lam2", record->lamination);
        break;
    case k3020:
        item("lami", record->lamination);
        item("gamm", record->gamma);
        item("shr0", record->sharpness);
        break;
    case k3020DAU:
        item("lam0", record->lamination);
        item("gam0", record->gamma);
        item("shr1", record->sharpness);
        record->mirror = GetBox(group, FOUR_CHAR_CODE("mirr"), record->mirror);
        break;
    default:
        item("shrp", record->sharpness);
        item("dens", record->density);
        // The fallback gets the same shift as an item, so that it comes out unchanged: a stored 2
        // goes in as 3 and returns as 2.
        record->coefficient = SInt16(GetItem(group, FOUR_CHAR_CODE("coef"), SInt16(record->coefficient + 1)) - 1);
        record->offset = SInt16(GetItem(group, FOUR_CHAR_CODE("offs"), SInt16(record->offset + 1)) - 1);
        item("prmo", record->printMode);
        if (isNineThousandFamily(fModel)) {
            item("prm1", record->printOption1);
            item("prm0", record->printOption0);
            item("lam1", record->lamination);
        }
        break;
    }
    record->copies = SInt16(GetNumber(this, FOUR_CHAR_CODE("num8"), record->copies));
    for (const FieldSlot& f : kColourFields)
        record->colorAdjust.slots[f.slot - 1].value =
            SInt32(GetNumber(this, f.field, record->colorAdjust.slots[f.slot - 1].value));
}

void TMitsubishiPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    // A value edit such as an arrow click ends here, after the change check; the pop-up and button
    // cases below never see it.
    if (HandleValueRecEvent(eventNumber, source)) {
        CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TView* group = GetShownGroup();
    if (eventNumber == mPopupHit && id == kPrinterPopup) {
        // First the old model's views go into its record, then fModel changes. The other way
        // round, going from the 9550 to the CP-D70DW would read the new group, not yet loaded,
        // into the new record, and the 9550's edits would be lost.
        GetSettings();
        const SInt16 model = GetItem(this, kPrinterPopup, fModel);
        // An item outside 1 to kMitsubishiModelCount is taken as model 4, so fModel always names a
        // known model here.
        fModel = (model >= 1 && model <= kMitsubishiModelCount) ? model : k9000;
        ShowGroupOf(fModel);
        SetSettings(getMyMitsubishiPrinterPrefs(fModel));
    } else if (eventNumber == mPopupHit && id == FOUR_CHAR_CODE("shrp") && GetItem(this, kPrinterPopup, 0) == k8000) {
        // On the 8000 the dimming follows the sharpness at once: item 3 dims both pop-ups, item 4
        // frees them.
        const bool sharpFour = GetItem(group, FOUR_CHAR_CODE("shrp"), 0) == 4;
        EnableView(group, FOUR_CHAR_CODE("coef"), sharpFour);
        EnableView(group, FOUR_CHAR_CODE("offs"), sharpFour);
    } else if (eventNumber == mCheckBoxHit && id == FOUR_CHAR_CODE("adga")) {
        EnableView(group, FOUR_CHAR_CODE("clu2"), GetBox(group, FOUR_CHAR_CODE("adga"), 0) != 0);
    } else if (eventNumber == mPopupHit && id == FOUR_CHAR_CODE("prm0") && isNineThousandFamily(fModel)) {
        // The button that leads to the ColorSync panel shows only while the first item is chosen.
        ShowView(group, FOUR_CHAR_CODE("sett"), GetItem(group, FOUR_CHAR_CODE("prm0"), 0) == 1);
    } else if (eventNumber == mButtonHit && id == FOUR_CHAR_CODE("sett")) {
        // The preferences window builds its panel again and so shows the ColorSync panel.
        gLastSelectedPreference = getItemNumberFromConstant(kColorSyncArea);
        // Posted, not carried out here: rebuilding replaces the panel, and this handler is still
        // running in it. The area to select is set beforehand, because the rebuild reads it later.
        if (TWindow* window = GetWindow(); window != nullptr && gApplication != nullptr)
            gApplication->PostCommand(new TPostWindowMenuCommand(window, cRebuildPreferencePanel, 0));
    }
}

void TMitsubishiPrinterPrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TMitsubishiPrinterPrefs::SetFactorySettings() {
    const SInt16 model = GetItem(this, kPrinterPopup, fModel);
    // Only the shown model's record is reset, and at once; the other models keep theirs. The views
    // must be loaded again afterwards, or the next GetSettings would write the old values back
    // over the defaults.
    tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(model);
    setMyMitsubishiPrinterPrefToFactoryDefaults(record, model);
    SetSettings(record);
}

void TMitsubishiPrinterPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    TView* group = GetShownGroup();
    for (IDType id : {FOUR_CHAR_CODE("shrp"), FOUR_CHAR_CODE("dens"), FOUR_CHAR_CODE("coef"), FOUR_CHAR_CODE("offs"),
                      FOUR_CHAR_CODE("prmo"), FOUR_CHAR_CODE("adga")})
        EnableView(group, id, enable);
    EnableView(this, FOUR_CHAR_CODE("arr8"), enable);
    // A locked panel takes no edit at all; unlocked, the coefficient and offset stay dimmed unless the sharpness
    // is at item 4, and the gamma table's view unless its box is on.
    EnableControls(this, enable, kPrinterPopup);
    // Comes last because the loop above enables the coefficient and offset along with the rest;
    // here they are dimmed again where the sharpness or the box calls for it.
    if (enable) {
        const bool sharpFour = GetItem(group, FOUR_CHAR_CODE("shrp"), 0) == 4;
        EnableView(group, FOUR_CHAR_CODE("coef"), sharpFour);
        EnableView(group, FOUR_CHAR_CODE("offs"), sharpFour);
        EnableView(group, FOUR_CHAR_CODE("clu2"), GetBox(group, FOUR_CHAR_CODE("adga"), 0) != 0);
    }
}
