/*
 * Moves six slider values into a colour record and leaves the picture work to virtual methods that
 * a subclass fills in. A session start copies the picture's values into fValues and from there to
 * the sliders; applying goes the other way, from the sliders to fValues and then to
 * DrawWithNewSettings. GetOffscreenAndColorSettings guards both paths: when it returns false a
 * session starts at zero and applying does nothing.
 */
#include "station/preview/TColorAdjustView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "widgets/TMyProgressIndicator.h"

// The position here is also the index into ColorAdjustField. Reordering one list without the other
// would put a slider's value into the wrong field.
const IDType kColorAdjustSliders[6] = {FOUR_CHAR_CODE("red "), FOUR_CHAR_CODE("gree"), FOUR_CHAR_CODE("blue"),
                                       FOUR_CHAR_CODE("dark"), FOUR_CHAR_CODE("ligh"), FOUR_CHAR_CODE("gamm")};

namespace {

constexpr IDType kValueField = FOUR_CHAR_CODE("valu");
constexpr IDType kResetButton = FOUR_CHAR_CODE("rscs");
constexpr IDType kApplyButton = FOUR_CHAR_CODE("appl");
constexpr SInt16 kOneUpOverlayMode = 4;
constexpr const char* kApplyingTitle = "Applying Color Settings";

long sliderIndex(IDType id) {
    // A position from 0 to 5, or -1 for an identifier that is not a slider's.
    for (std::size_t i = 0; i < std::size(kColorAdjustSliders); ++i)
        if (kColorAdjustSliders[i] == id)
            return long(i);
    return -1;
}

} // namespace

SInt16& ColorAdjustField(myImageColorAdjustInfo& values, std::size_t slider) {
    // The index must be below 6, as it is not checked. The returned reference points into the
    // caller's record and lives only as long as that does.
    SInt16* const fields[] = {&values.red, &values.green, &values.blue, &values.dark, &values.light, &values.gamma};
    return *fields[slider];
}

bool TColorAdjustView::GetOffscreenAndColorSettings(myImageColorAdjustInfo*) {
    return false;
}

GWorldPtr TColorAdjustView::GetOriginalImage() {
    return nullptr;
}

void TColorAdjustView::DrawWithNewSettings() {}

void TColorAdjustView::ResetValuesForOffscreen() {}

void TColorAdjustView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    for (IDType id : kColorAdjustSliders)
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(id))) {
            slider->SetMaximum(kLimit, false);
            slider->SetMinimum(-kLimit, false);
        }
}

void TColorAdjustView::SetSliders() {
    for (std::size_t i = 0; i < std::size(kColorAdjustSliders); ++i)
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kColorAdjustSliders[i]))) {
            slider->SetValue(ColorAdjustField(fValues, i), true);
            // Comes after SetValue, because the number shown is read back from the control.
            ShowSliderValue(slider);
        }
}

void TColorAdjustView::ShowSliderValue(TView* slider) {
    auto* control = dynamic_cast<TCtlMgr*>(slider);
    TView* group = slider != nullptr ? slider->GetSuperView() : nullptr;
    if (control == nullptr || group == nullptr)
        return;
    // All number fields share one identifier, so the search starts at the slider's enclosing view;
    // a search from the whole view could find another slider's field.
    if (auto* field = dynamic_cast<TNumberText*>(group->FindSubView(kValueField)))
        field->SetValue(control->GetValue(), true);
}

void TColorAdjustView::StartColorAdjustSession() {
    myImageColorAdjustInfo values{};
    if (!GetOffscreenAndColorSettings(&values))
        values = myImageColorAdjustInfo{};
    fValues = values;
    SetSliders();
}

void TColorAdjustView::CalculateNewValues(bool showProgress) {
    // Only the answer matters here, that there is a picture to work on. The values received are
    // dropped, since the sliders decide.
    myImageColorAdjustInfo scratch{};
    if (!GetOffscreenAndColorSettings(&scratch))
        return;
    // One pointer stands for both wanted and available, so Start and Stop stay paired.
    TMyProgressIndicator* progress = showProgress ? gProgressIndicator : nullptr;
    if (progress != nullptr)
        progress->Start(-1, kProgressView, CStr255_AC(kApplyingTitle), 0);
    // A slider missing from the view leaves its field as it was. The cast loses nothing for values
    // within -32 to 32.
    for (std::size_t i = 0; i < std::size(kColorAdjustSliders); ++i)
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kColorAdjustSliders[i])))
            ColorAdjustField(fValues, i) = SInt16(slider->GetValue());
    DrawWithNewSettings();
    if (progress != nullptr)
        progress->Stop();
}

void TColorAdjustView::ResetAllScrollbars() {
    fValues = myImageColorAdjustInfo{};
    SetSliders();
}

void TColorAdjustView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // A slider hit ends here and is not passed to the base; neither is Reset, whereas Apply is.
    if (eventNumber == mControlHit && sliderIndex(id) >= 0) {
        ShowSliderValue(dynamic_cast<TView*>(source));
        if (getAppMode() == kOneUpOverlayMode)
            CalculateNewValues(false);
        return;
    }
    if (id == kResetButton) {
        // The sliders must be zeroed first, because CalculateNewValues reads them back into the
        // record; otherwise the old values would be applied again.
        ResetAllScrollbars();
        ResetValuesForOffscreen();
        CalculateNewValues(true);
        return;
    }
    if (id == kApplyButton)
        CalculateNewValues(true);
    TView::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TColorAdjustView)

void RegisterColorAdjustViewClass() {
    RegisterClass_TColorAdjustView();
}
