/*
 * Runs the small dialogs that adjust one group of a raw picture's settings. Each window gets its
 * handler through SetHandler and then works from DoEvent, where the source's type and identifier
 * tell a slider from a preset button. The noise and sharpening windows only bring handler defaults
 * into sliders and fields. The balance and tone windows write to the handler and then have the
 * view reload its image, so the handler must change first.
 */
#include "station/camera/kodak/KodakFineTuning.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TScrollBar.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"
#include "station/camera/kodak/TClickBalanceWindow.h"
#include "widgets/TFloatText.h"

#include <cmath>
#include <string>

MA_DEFINE_CLASS(TNoiseThresholdWindow)
MA_DEFINE_CLASS(TSharpeningWindow)
MA_DEFINE_CLASS(TFineBalanceWindow)
MA_DEFINE_CLASS(TToneSliderWindow)

namespace {

// The 'nois' and 'numb' identifiers recur in each of the three sharpening groups, so a search for
// them must start from the group and not from the window.
constexpr IDType kNoiseSlider = ID("nois");
constexpr IDType kNoiseNumber = ID("numb");
constexpr IDType kRadiusSlider = ID("sldr");
constexpr IDType kRadiusPairNumber = ID("nmbr");
constexpr IDType kStrengthGroup = ID("stre");
constexpr IDType kRadiusPair = ID("radi");
constexpr IDType kWithRadius = ID("nora");
constexpr EventNumber kButtonPressed = 3;

constexpr IDType kBalanceSliders[3] = {ID("sli1"), ID("sli2"), ID("sli3")};
constexpr IDType kBalanceTexts[3] = {ID("str1"), ID("str2"), ID("str3")};
constexpr IDType kLevelNumbers[3] = {ID("ton1"), ID("ton2"), ID("ton3")};
constexpr IDType kMinimumNumbers[3] = {ID("min1"), ID("min2"), ID("min3")};
constexpr IDType kMaximumNumbers[3] = {ID("max1"), ID("max2"), ID("max3")};

// The number beside a slider, in the slider's own group.
void CopyToNumber(TCtlMgr* slider, IDType number) {
    // Starting from the slider's parent finds the field of that group and not the same identifier
    // in another one.
    TView* group = slider->GetSuperView();
    TView* field = group != nullptr ? group->FindSubView(number) : nullptr;
    // In MacApp a TNumberText is a TStaticText too, so the more special class has to be tested
    // first.
    if (auto* text = dynamic_cast<TNumberText*>(field))
        text->SetValue(slider->GetValue(), true);
    else if (auto* plain = dynamic_cast<TStaticText*>(field))
        plain->SetText(CStr255_AC(std::to_string(slider->GetValue())), true);
}

void SetFloat(TView* window, IDType id, double value) {
    if (auto* field = dynamic_cast<TFloatText*>(window->FindSubView(id)))
        field->SetValue(value, true);
    else if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(id))) {
        // Plain text has no number format of its own, so the value is written with one decimal: 2
        // becomes 2.0.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        text->SetText(CStr255_AC(buffer), true);
    }
}

// The position found also indexes the handler's default arrays, so the order of the buttons must
// match theirs; -1 means no preset button.
int PresetOf(IDType id, const IDType (&buttons)[4]) {
    for (int n = 0; n < 4; ++n)
        if (buttons[n] == id)
            return n;
    return -1;
}

} // namespace

// Noise

void TNoiseThresholdWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (source == nullptr)
        return;
    const IDType id = source->GetIdentifier();
    if (auto* slider = dynamic_cast<TCtlMgr*>(source)) {
        if (id == kNoiseSlider)
            CopyToNumber(slider, kNoiseNumber);
        else if (id == kRadiusSlider)
            CopyToNumber(slider, kRadiusPairNumber);
        return;
    }
    static constexpr IDType kPresets[4] = {ID("low "), ID("medi"), ID("high"), ID("atca")};
    const int preset = PresetOf(id, kPresets);
    if (eventNumber != kButtonPressed || preset < 0 || fHandler == nullptr)
        return;
    // This layout names two groups, so radius and strength are looked up and set separately. With
    // 'high' pressed, preset is 2, and radius[2] and strength[2] are shown.
    if (GetIdentifier() == kWithRadius) {
        long radius[5] = {};
        fHandler->GetDefaultRadiusSettings(radius);
        if (FindSubView(kRadiusPair) != nullptr)
            SetSliderAndNumber(this, kRadiusPair, kRadiusPairNumber, kRadiusSlider, radius[preset]);
        else
            SysBeep(1);
        long strength[5] = {};
        fHandler->GetDefaultNoiseStrengthSettings(strength);
        SetSliderAndNumber(this, kStrengthGroup, kNoiseNumber, kNoiseSlider, strength[preset]);
        return;
    }
    long strength[5] = {};
    fHandler->GetDefaultNoiseStrengthSettings(strength);
    SetSliderAndNumber(this, kNoIdentifier, kNoiseNumber, kNoiseSlider, strength[preset]);
}

// Sharpening

void TSharpeningWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (source == nullptr)
        return;
    const IDType id = source->GetIdentifier();
    if (auto* slider = dynamic_cast<TCtlMgr*>(source)) {
        if (id == kNoiseSlider)
            CopyToNumber(slider, kNoiseNumber);
        return;
    }
    // Each button carries the code that the handler gives defaults for, so the order of this table
    // is free: 'pmed' asks for 1864.
    static constexpr std::pair<IDType, short> kPresets[5] = {
        {ID("atca"), 1861}, {ID("none"), 1862}, {ID("plow"), 1863}, {ID("pmed"), 1864}, {ID("phig"), 1865}};
    if (eventNumber != kButtonPressed || fHandler == nullptr)
        return;
    for (const auto& [button, code] : kPresets) {
        if (button != id)
            continue;
        long values[3] = {};
        fHandler->GetDefaultSharpenSettings(code, values);
        const IDType groups[3] = {ID("sha1"), ID("sha2"), ID("sha3")};
        for (int i = 0; i < 3; ++i)
            SetSliderAndNumber(this, groups[i], kNoiseNumber, kNoiseSlider, values[i]);
    }
}

// Fine colour balance

void TFineBalanceWindow::SetHandler(TBaseKodakProCameraHandler* handler, TClickBalanceView* view) {
    fHandler = handler;
    fView = view;
    short balance[3] = {};
    if (handler != nullptr)
        handler->GetColorBalance(balance);
    for (int i = 0; i < 3; ++i) {
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kBalanceSliders[i]))) {
            // The range is set before the value, since a control keeps its value within its
            // current limits.
            slider->SetMinimum(-100, false);
            slider->SetMaximum(100, false);
            slider->SetValue(balance[i], true);
        }
        if (auto* text = dynamic_cast<TStaticText*>(FindSubView(kBalanceTexts[i])))
            text->SetText(CStr255_AC(std::to_string(balance[i])), true);
    }
}

void TFineBalanceWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (source == nullptr)
        return;
    for (int n = 0; n < 3; ++n) {
        auto* slider = dynamic_cast<TCtlMgr*>(source);
        if (slider == nullptr || source->GetIdentifier() != kBalanceSliders[n])
            continue;
        if (auto* text = dynamic_cast<TStaticText*>(FindSubView(kBalanceTexts[n])))
            text->SetText(CStr255_AC(std::to_string(slider->GetValue())), true);
        // While the mouse button is down only the text follows the slider. The handler change and
        // the new rendering wait for the release, as they would otherwise run at each step of a
        // drag.
        if (Button() || fHandler == nullptr)
            return;
        // The handler takes all three values at once, so the two sliders that did not move are
        // read as well; one that is not found counts as 0.
        short balance[3] = {};
        for (int i = 0; i < 3; ++i)
            if (auto* each = dynamic_cast<TCtlMgr*>(FindSubView(kBalanceSliders[i])))
                balance[i] = short(each->GetValue());
        fHandler->SetColorBalance(balance);
        if (fView != nullptr)
            fView->ReloadImage();
    }
}

// Tone levels

void TToneSliderWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // Format and limits go on once, when the window is created, so SetSliders only has to set
    // values.
    for (const auto* ids : {kLevelNumbers, kMinimumNumbers, kMaximumNumbers})
        for (int i = 0; i < 3; ++i)
            if (auto* field = dynamic_cast<TFloatText*>(FindSubView(ids[i]))) {
                field->SetFormat(CStr255_AC("##0.#"), false);
                field->SetMin(-10.0, false);
                field->SetMax(6.0, false);
            }
}

void TToneSliderWindow::SetHandler(TBaseKodakProCameraHandler* handler, TClickBalanceView* view) {
    fHandler = handler;
    fView = view;
    SetSliders();
}

void TToneSliderWindow::SetSliders() {
    if (fHandler == nullptr)
        return;
    fHandler->GetMaxMinMidToneValues(fLimits, &fGap);
    float levels[3] = {};
    fHandler->GetExposureLevelsID(levels);
    // With levels -4, 0 and 2 and a gap of 0.5, the middle slider runs from -3.5 to 1.5, the first
    // ends at -0.5 and the last starts at 0.5. The two outer ends come from the handler's limits.
    const float minimum[3] = {fLimits[0], levels[0] + fGap, levels[1] + fGap};
    const float maximum[3] = {levels[1] - fGap, levels[2] - fGap, fLimits[2]};
    for (int i = 0; i < 3; ++i) {
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kBalanceSliders[i]))) {
            // Ten times the values, truncated toward zero.
            slider->SetMinimum(long(std::trunc(10 * minimum[i])), false);
            slider->SetMaximum(long(std::trunc(10 * maximum[i])), false);
            slider->SetValue(long(std::trunc(10 * levels[i])), true);
        }
        SetFloat(this, kMinimumNumbers[i], minimum[i]);
        SetFloat(this, kMaximumNumbers[i], maximum[i]);
        SetFloat(this, kLevelNumbers[i], levels[i]);
    }
}

void TToneSliderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    // Nothing more happens until the mouse button is up, so the level's number also stays as it
    // was during a drag.
    if (source == nullptr || fHandler == nullptr || Button())
        return;
    for (int n = 0; n < 3; ++n) {
        auto* slider = dynamic_cast<TCtlMgr*>(source);
        if (slider == nullptr || source->GetIdentifier() != kBalanceSliders[n])
            continue;
        // The other two levels come from the handler and not from their sliders, whose tenths are
        // truncated, so they keep their exact values. A slider at 35 gives 3.5.
        float levels[3] = {};
        fHandler->GetExposureLevelsID(levels);
        levels[n] = float(slider->GetValue()) / 10.0f;
        SetFloat(this, kLevelNumbers[n], levels[n]);
        fHandler->SetExposureLevelsID(levels);
        // A moved level shifts its neighbours' limits, so all three sliders are set anew before
        // the image is reloaded.
        SetSliders();
        if (fView != nullptr)
            fView->ReloadImage();
    }
}

void SetSliderAndNumber(TView* window, IDType group, IDType number, IDType slider, long value) {
    TView* root = group != kNoIdentifier && window->FindSubView(group) != nullptr ? window->FindSubView(group) : window;
    // The two lookups are independent: a group without the number field still gets its slider set,
    // and the other way round.
    if (auto* text = dynamic_cast<TNumberText*>(root->FindSubView(number)))
        text->SetValue(value, true);
    if (auto* control = dynamic_cast<TCtlMgr*>(root->FindSubView(slider)))
        control->SetValue(value, true);
}

long NumberInGroup(TView* window, IDType group, IDType number) {
    TView* root = window->FindSubView(group) != nullptr ? window->FindSubView(group) : window;
    if (auto* text = dynamic_cast<TNumberText*>(root->FindSubView(number)))
        return text->GetValue();
    return 0;
}

void RegisterKodakFineTuningClasses() {
    RegisterClass_TNoiseThresholdWindow();
    RegisterClass_TSharpeningWindow();
    RegisterClass_TFineBalanceWindow();
    RegisterClass_TToneSliderWindow();
}
