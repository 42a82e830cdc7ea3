/*
 * Edits the settings of two printer models through a single set of views. fModel names the record
 * that the views stand for: SetSettings copies that record to the views, and GetSettings copies
 * the views back. The table of sliders ties each control to a field and a range, and drives the
 * loops that set up, show and read the sliders.
 */
#include "prefspanels/TDNPPrinterPrefs.h"

#include "platform/macapp/TControl.h"
#include "prefs/DNPPrinterPrefs.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PrinterPanelViews.h"
#include "prefspanels/ValueRecEditing.h"

MA_DEFINE_CLASS(TDNPPrinterPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kSharpness = FOUR_CHAR_CODE("shar");
constexpr IDType kResolution = FOUR_CHAR_CODE("reso");

// The sliders, their factors and the ranges the panel gives them.
struct SliderFactor {
    IDType slider;
    // A pointer to member lets one loop read and write this field in whichever record is shown.
    Float32 tDNPPrinterSettings::*factor;
    SInt32 minimum, maximum;
};
// The ranges are in slider units, a hundred times the factor: 70 to 130 stands for 0.70 to 1.30,
// and -10 to 10 for -0.10 to 0.10.
constexpr SliderFactor kSliders[] = {
    {FOUR_CHAR_CODE("satu"), &tDNPPrinterSettings::saturation, 70, 130},
    {FOUR_CHAR_CODE("brig"), &tDNPPrinterSettings::brightness, -10, 10},
    {FOUR_CHAR_CODE("cont"), &tDNPPrinterSettings::contrast, 90, 110},
    {FOUR_CHAR_CODE("red "), &tDNPPrinterSettings::red, 70, 130},
    {FOUR_CHAR_CODE("gree"), &tDNPPrinterSettings::green, 70, 130},
    {FOUR_CHAR_CODE("blue"), &tDNPPrinterSettings::blue, 70, 130},
    {FOUR_CHAR_CODE("shrp"), &tDNPPrinterSettings::sharpen, 0, 100},
    {FOUR_CHAR_CODE("gamm"), &tDNPPrinterSettings::gamma, 70, 130},
    {FOUR_CHAR_CODE("expo"), &tDNPPrinterSettings::exposure, -50, 50},
    {FOUR_CHAR_CODE("hue "), &tDNPPrinterSettings::hue, -10, 10},
};

TCtlMgr* slider(TView* panel, IDType id) {
    return dynamic_cast<TCtlMgr*>(panel->FindSubView(id));
}

} // namespace

TDNPPrinterPrefs::~TDNPPrinterPrefs() {
    // Saves the model shown; the other one was saved when the pop-up last left it.
    GetSettings();
}

void TDNPPrinterPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    for (const SliderFactor& s : kSliders)
        if (TCtlMgr* control = slider(this, s.slider)) {
            // The limits go in before SetSettings sets the values, so that each value meets the
            // panel's own range.
            control->SetMinimum(s.minimum, false);
            control->SetMaximum(s.maximum, false);
        }
    fModel = 1;
    SetItem(this, kPrinterPopup, fModel);
    SetSettings();
}

void TDNPPrinterPrefs::SetSettings() {
    const tDNPPrinterSettings* record = getMyDNPPrinterPrefsOfModel(fModel);
    SetItem(this, kSharpness, record->sharpnessMode);
    SetItem(this, kResolution, record->resolutionMode);
    for (const SliderFactor& s : kSliders)
        if (TCtlMgr* control = slider(this, s.slider)) {
            control->SetValue(DNPSliderValueOf(record->*s.factor), true);
            HandleValueRecEvent(mControlHit, control); // its number beside it
        }
}

void TDNPPrinterPrefs::GetSettings() {
    tDNPPrinterSettings* record = getMyDNPPrinterPrefsOfModel(fModel);
    record->resolutionMode = GetItem(this, kResolution, record->resolutionMode);
    record->sharpnessMode = GetItem(this, kSharpness, record->sharpnessMode);
    // A slider the panel does not have leaves its factor as stored.
    for (const SliderFactor& s : kSliders)
        if (TCtlMgr* control = slider(this, s.slider))
            record->*s.factor = DNPFactorOfSlider(SInt32(control->GetValue()));
}

void TDNPPrinterPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (HandleValueRecEvent(eventNumber, source)) {
        if (eventNumber != mControlHit)
            CheckIfChanged();
        return;
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mPopupHit && id == kPrinterPopup) {
        // Must run while fModel still names the old model, or the old model's values would land in
        // the new model's record.
        GetSettings();
        // Item 2 gives model 2 and any other item gives 1, so fModel stays within 1 and 2.
        fModel = GetItem(this, kPrinterPopup, fModel) == 2 ? 2 : 1;
        SetSettings();
    }
}

void TDNPPrinterPrefs::SetFactorySettings() {
    setMyDNPPrinterPrefToFactoryDefaults(getMyDNPPrinterPrefsOfModel(fModel));
    // Without this refill the destructor would write the old slider positions over the factory
    // values.
    SetSettings();
}
