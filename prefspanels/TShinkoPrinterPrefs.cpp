/*
 * Shows and edits the adjustments of one printer model at a time, working directly on that model's
 * stored record. fModel names the record that the views stand for at the moment; SetSettings fills
 * the views from it and GetSettings writes them back. Both test the model in the same way, so a
 * view that the model does not use is neither filled nor stored. A change of model must therefore
 * store the views under the old fModel before replacing it.
 */
#include "prefspanels/TShinkoPrinterPrefs.h"

#include "platform/macapp/TControl.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"

MA_DEFINE_CLASS(TShinkoPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kMatte = FOUR_CHAR_CODE("matt");
constexpr IDType kPrintMode = FOUR_CHAR_CODE("prmd");
constexpr IDType kGroupWuma = FOUR_CHAR_CODE("wuma");
constexpr IDType kGroup1245 = FOUR_CHAR_CODE("1245");

// The number fields and the slot (1-based) each shows.
struct FieldSlot {
    IDType field;
    int slot;
};
// Slots count from 1 while the array counts from 0: 'num6' has slot 7 and reaches slots[6], 'num8'
// has slot 10 and reaches slots[9].
constexpr FieldSlot kFields[] = {{FOUR_CHAR_CODE("num1"), 1}, {FOUR_CHAR_CODE("num2"), 2}, {FOUR_CHAR_CODE("num3"), 3},
                                 {FOUR_CHAR_CODE("num4"), 4}, {FOUR_CHAR_CODE("num5"), 5}, {FOUR_CHAR_CODE("num6"), 7},
                                 {FOUR_CHAR_CODE("num8"), 10}};

TCtlMgr* matteControl(TView* panel) {
    return dynamic_cast<TCtlMgr*>(panel->FindSubView(kMatte));
}

} // namespace

TShinkoPrinterPrefs::~TShinkoPrinterPrefs() {
    GetSettings();
}

void TShinkoPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    if (TCtlMgr* matte = matteControl(this)) {
        // The range has to stand before SetSettings below puts in the stored level.
        matte->SetMinimum(-25, false);
        matte->SetMaximum(25, false);
    }
    fModel = 1;
    SetItem(this, kPrinterPopup, fModel);
    SetSettings();
}

void TShinkoPrinterPrefs::SetSettings() {
    const tShinkoPrinterSettings* record = getMyShinkoPrinterPrefsOfModel(fModel);
    if (record == nullptr)
        return;
    // The CHC-S1245 has the print mode and the matte level, the CHC-S2145 the print mode, the CHC-S9045 neither.
    ShowView(this, kGroupWuma, fModel == 1);
    ShowView(this, kGroup1245, fModel != 2);
    if (fModel != 2)
        SetItem(this, kPrintMode, record->printMode);
    for (const FieldSlot& f : kFields)
        SetNumber(this, f.field, record->colorAdjust.slots[f.slot - 1].value);
    if (fModel == 1)
        if (TCtlMgr* matte = matteControl(this)) {
            matte->SetValue(record->matteLevel, true);
            HandleValueRecEvent(mControlHit, matte); // its number beside it
        }
}

void TShinkoPrinterPrefs::GetSettings() {
    tShinkoPrinterSettings* record = getMyShinkoPrinterPrefsOfModel(fModel);
    if (record == nullptr)
        return;
    // Model 2 keeps its stored print mode: SetSettings did not load the pop-up for it, so the
    // pop-up may still show another model's choice.
    if (fModel != 2)
        record->printMode = GetItem(this, kPrintMode, record->printMode);
    for (const FieldSlot& f : kFields)
        record->colorAdjust.slots[f.slot - 1].value =
            SInt32(GetNumber(this, f.field, record->colorAdjust.slots[f.slot - 1].value));
    if (fModel == 1)
        if (TCtlMgr* matte = matteControl(this))
            record->matteLevel = SInt16(matte->GetValue());
}

void TShinkoPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (HandleValueRecEvent(eventNumber, source)) {
        CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mPopupHit && id == kPrinterPopup) {
        // Has to come first: once fModel has changed, the old model's values would land in the new
        // model's record.
        GetSettings();
        const SInt16 model = GetItem(this, kPrinterPopup, fModel);
        // A choice without a record keeps the old model, and SetSettings then shows that model's
        // values again.
        if (getMyShinkoPrinterPrefsOfModel(model) != nullptr)
            fModel = model;
        SetSettings();
    }
}

void TShinkoPrinterPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The printer pop-up is left out, so the models can still be looked through while the panel is
    // locked.
    EnableControls(this, enable, kPrinterPopup);
}

void TShinkoPrinterPrefs::SetFactorySettings() {
    setMyShinkoPrinterPrefToFactoryDefaults(getMyShinkoPrinterPrefsOfModel(fModel));
    SetSettings();
}
