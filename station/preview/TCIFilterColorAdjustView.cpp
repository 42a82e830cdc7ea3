/*
 * Ties ten process-wide colour values, kept as doubles, to integer controls through one table that
 * gives each control its value and range. Creation, refresh and event handling all walk that
 * table, so an entry there is enough to connect a control. Values flow out to the controls through
 * SetAllValues and come back in DoEvent. The owner is reached through Notify, which a reset,
 * UpdateImage and a change of owner call; a single control's change only stores its value here.
 */
#include "station/preview/TCIFilterColorAdjustView.h"

#include "platform/imaging/ImageFilter.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TControl.h"
#include "station/input/ImageListChanges.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TPreviewImage.h"

namespace {

// The controls in the order they are set, each with its value and range (the value times 100).
struct ColorControl {
    IDType id;
    double* value;
    long minimum, maximum;
};
// The table holds addresses, not values, so each pass reads what the value is at that moment.
// Exposure's -150 to 150, for example, stands for -1.5 to 1.5.
const ColorControl kControls[] = {
    {FOUR_CHAR_CODE("satu"), &mySaturation, 50, 150}, {FOUR_CHAR_CODE("red "), &myRedness, 50, 150},
    {FOUR_CHAR_CODE("gree"), &myGreenness, 50, 150},  {FOUR_CHAR_CODE("blue"), &myBlueness, 50, 150},
    {FOUR_CHAR_CODE("brig"), &myBrightness, -50, 50}, {FOUR_CHAR_CODE("cont"), &myContrast, 50, 200},
    {FOUR_CHAR_CODE("hue "), &myHue, -50, 50},        {FOUR_CHAR_CODE("expo"), &myExposure, -150, 150},
    {FOUR_CHAR_CODE("shrp"), &mySharpness, 0, 200},   {FOUR_CHAR_CODE("gamm"), &myGamma, 50, 150},
};

// A value as its control holds it: times 100, cut toward zero.
long ControlValue(double value) {
    // The cast drops the fraction on both sides of zero: -0.129 becomes -12, not -13.
    return long(value * 100.0);
}

} // namespace

void ResetColorValuesToNeutral() {
    mySaturation = colorchain::kSaturation;
    myBrightness = colorchain::kBrightness;
    myContrast = colorchain::kContrast;
    myRedness = colorchain::kRedness;
    myGreenness = colorchain::kGreenness;
    myBlueness = colorchain::kBlueness;
    mySharpness = colorchain::kSharpness;
    myGamma = colorchain::kGamma;
    myExposure = colorchain::kExposure;
    myHue = colorchain::kHue;
}

bool ColorValuesAreNeutral() {
    // The comparison is exact. It holds after a reset because the same constants were copied in,
    // and the smallest difference in one value makes it false.
    return mySaturation == colorchain::kSaturation && myBrightness == colorchain::kBrightness &&
           myContrast == colorchain::kContrast && myRedness == colorchain::kRedness &&
           myGreenness == colorchain::kGreenness && myBlueness == colorchain::kBlueness &&
           mySharpness == colorchain::kSharpness && myGamma == colorchain::kGamma &&
           myExposure == colorchain::kExposure && myHue == colorchain::kHue;
}

void TCIFilterColorAdjustView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    for (const ColorControl& c : kControls)
        if (auto* control = dynamic_cast<TCtlMgr*>(FindSubView(c.id))) {
            // The range goes in before the value, so the value is not set against whatever range
            // the control had before.
            control->SetMaximum(c.maximum, true);
            control->SetMinimum(c.minimum, true);
            control->SetValue(ControlValue(*c.value), true);
        }
}

void TCIFilterColorAdjustView::SetAllValues() {
    for (const ColorControl& c : kControls)
        if (auto* control = dynamic_cast<TCtlMgr*>(FindSubView(c.id)))
            control->SetValue(ControlValue(*c.value), true);
}

// The event number is not looked at: what counts is the source's identifier. The value is stored
// before the base gets the event, so handlers reached from there already read the new one. A
// control at 125 stores 1.25.
void TCIFilterColorAdjustView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("rscs")) {
        ResetAllValues();
    } else {
        for (const ColorControl& c : kControls)
            if (c.id == id)
                if (auto* control = dynamic_cast<TCtlMgr*>(source))
                    *c.value = double(control->GetValue()) / 100.0;
    }
    TView::DoEvent(eventNumber, source, event);
}

void TCIFilterColorAdjustView::Notify(long change) {
    // Without an owner the values and controls still change, but nobody is told.
    if (TPreviewImage* owner = fOwner.Get())
        owner->DoUpdate(change, this, nullptr, nullptr);
}

void TCIFilterColorAdjustView::UpdateImage() {
    Notify(kShownColorAdjustChanged);
}

void TCIFilterColorAdjustView::ResetAllValues() {
    // The order matters: SetAllValues reads the values just reset, and the owner must find them
    // neutral when it is told.
    ResetColorValuesToNeutral();
    SetAllValues();
    Notify(kShownColorAdjustChanged);
}

void TCIFilterColorAdjustView::SetOwnerView(TPreviewImage* owner) {
    // The owner is stored first because Notify reaches it through fOwner.
    fOwner = CHandlerRef_AC<TPreviewImage>(owner);
    SetAllValues();
    Notify(kEnsureColorRecord);
}

MA_DEFINE_CLASS(TCIFilterColorAdjustView)

void RegisterCIFilterColorAdjustViewClass() {
    RegisterClass_TCIFilterColorAdjustView();
}
