/*
 * Passes the output settings between their record and the panel's views. SetSettings shows a
 * record, the destructor reads the views back, and a snapshot taken at creation serves IsChanged
 * and Revert. The small helpers find a view by identifier and do nothing, or answer with the value
 * handed in, when it is missing. The quality slider is the exception to writing late: DoEvent puts
 * its value into the record while the panel is still open and updates the number beside it.
 */
#include "prefspanels/TOutputPreferences.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "widgets/ControlHelpers.h"

MA_DEFINE_CLASS(TOutputPreferences)

namespace {

constexpr IDType kQualitySlider = FOUR_CHAR_CODE("scqu");
constexpr IDType kQualityShown = FOUR_CHAR_CODE("qual");
constexpr IDType kSecondBox = FOUR_CHAR_CODE("siqd");
constexpr IDType kPanelType = FOUR_CHAR_CODE("type");
constexpr IDType kSaveAllType = FOUR_CHAR_CODE("typ1");
constexpr IDType kSaveAsType = FOUR_CHAR_CODE("typ2");
constexpr IDType kPrintToFileType = FOUR_CHAR_CODE("typ3");
constexpr IDType kAskBox = FOUR_CHAR_CODE("show");
constexpr IDType kCropBox = FOUR_CHAR_CODE("crop");
constexpr IDType kCropHeight = FOUR_CHAR_CODE("vsiz");
constexpr IDType kCropWidth = FOUR_CHAR_CODE("hsiz");

// The cast gives null both for a missing view and for one of another class, and the helpers below
// treat the two alike.
TCtlMgr* control(TView* panel, IDType id) {
    return dynamic_cast<TCtlMgr*>(panel->FindSubView(id));
}
TCheckBox* checkBox(TView* panel, IDType id) {
    return dynamic_cast<TCheckBox*>(panel->FindSubView(id));
}
TNumberText* number(TView* panel, IDType id) {
    return dynamic_cast<TNumberText*>(panel->FindSubView(id));
}

// The number view may be a number field or plain static text. A number field is itself static text
// in MacApp, so it has to be tried first.
void showQuality(TView* panel, long quality) {
    if (TNumberText* shown = number(panel, kQualityShown))
        shown->SetValue(quality, true);
    else if (auto* text = dynamic_cast<TStaticText*>(panel->FindSubView(kQualityShown)))
        text->SetText(CStr255_AC(std::to_string(quality).c_str()), true);
}
void setControl(TView* panel, IDType id, SInt16 value) {
    if (TCtlMgr* c = control(panel, id))
        c->SetValue(value, true);
}
// Any nonzero value turns the box on, while checkValue gives back just 1 or 0; a stored 5 is shown
// as on and returns as 1.
void setCheck(TView* panel, IDType id, SInt16 value) {
    if (TCheckBox* box = checkBox(panel, id))
        box->SetState(value != 0, true);
}
void setNumber(TView* panel, IDType id, SInt16 value) {
    if (TNumberText* field = number(panel, id))
        field->SetValue(value, true);
}

// The value a view shows, or `held` when the panel has no such view.
SInt16 controlValue(TView* panel, IDType id, SInt16 held) {
    TCtlMgr* c = control(panel, id);
    return c != nullptr ? SInt16(c->GetValue()) : held;
}
SInt16 checkValue(TView* panel, IDType id, SInt16 held) {
    TCheckBox* box = checkBox(panel, id);
    return box != nullptr ? SInt16(box->IsOn() ? 1 : 0) : held;
}
SInt16 numberValue(TView* panel, IDType id, SInt16 held) {
    TNumberText* field = number(panel, id);
    return field != nullptr ? SInt16(field->GetValue()) : held;
}

} // namespace

// Handing in the record's own value as the fallback means that a field without a view is written
// back unchanged. The views can still be found here because the base class destructors run after
// this body.
TOutputPreferences::~TOutputPreferences() {
    tOutputPrefStruct* prefs = getMyOutputPrefs();
    prefs->jpegQuality = controlValue(this, kQualitySlider, prefs->jpegQuality);
    prefs->secondCheckBox = checkValue(this, kSecondBox, prefs->secondCheckBox);
    prefs->askBeforeSaving = checkValue(this, kAskBox, prefs->askBeforeSaving);
    prefs->crop = checkValue(this, kCropBox, prefs->crop);
    prefs->panelFileType = controlValue(this, kPanelType, prefs->panelFileType);
    prefs->cropWidth = numberValue(this, kCropWidth, prefs->cropWidth);
    prefs->cropHeight = numberValue(this, kCropHeight, prefs->cropHeight);
    prefs->saveAllFileType = controlValue(this, kSaveAllType, prefs->saveAllFileType);
    prefs->saveAsFileType = controlValue(this, kSaveAsType, prefs->saveAsFileType);
    prefs->printToFileType = controlValue(this, kPrintToFileType, prefs->printToFileType);
}

void TOutputPreferences::DoPostCreate(TDocument* itsDocument) {
    // The base disables the view 'type', which in this panel is kPanelType. Its value is still
    // shown, compared and written back.
    TPreferencesView::DoPostCreate(itsDocument);
    if (TCtlMgr* slider = control(this, kQualitySlider)) {
        // The range is set before SetSettings because a control holds its value within its range;
        // a quality of 80 would be cut down if the maximum were still lower.
        slider->SetMaximum(100, true);
        slider->SetMinimum(1, true);
    }
    // Taken from the record rather than from the views, so it holds the values from before any
    // edit in this panel.
    fSnapshot = *getMyOutputPrefs();
    SetSettings(getMyOutputPrefs());
}

void TOutputPreferences::SetSettings(const tOutputPrefStruct* record) {
    setControl(this, kQualitySlider, record->jpegQuality);
    // The number has to be set here as well, since DoEvent updates it only when a control hit
    // comes from the slider.
    showQuality(this, record->jpegQuality);
    setCheck(this, kSecondBox, record->secondCheckBox);
    setCheck(this, kAskBox, record->askBeforeSaving);
    setCheck(this, kCropBox, record->crop);
    setControl(this, kPanelType, record->panelFileType);
    setControl(this, kSaveAllType, record->saveAllFileType);
    setControl(this, kSaveAsType, record->saveAsFileType);
    setControl(this, kPrintToFileType, record->printToFileType);
    setNumber(this, kCropWidth, record->cropWidth);
    setNumber(this, kCropHeight, record->cropHeight);
}

void TOutputPreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // Handled before the event is passed on, so the record and the number already match the slider
    // when the window checks the panel for changes.
    if (eventNumber == mControlHit && source != nullptr && source->GetIdentifier() == kQualitySlider)
        if (auto* slider = dynamic_cast<TCtlMgr*>(source)) {
            // This changes the record ahead of the destructor. A later Revert only moves the
            // slider back, and the destructor then stores the reverted value.
            getMyOutputPrefs()->jpegQuality = SInt16(slider->GetValue());
            showQuality(this, slider->GetValue());
        }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

// The snapshot's value is the fallback, so a missing view compares equal and never counts as a
// change. With a snapshot quality of 80, a slider at 75 answers true and moving it back to 80
// answers false again. The shown number is left out because it follows the slider.
bool TOutputPreferences::IsChanged() {
    const tOutputPrefStruct& s = fSnapshot;
    return controlValue(this, kQualitySlider, s.jpegQuality) != s.jpegQuality ||
           checkValue(this, kSecondBox, s.secondCheckBox) != s.secondCheckBox ||
           controlValue(this, kPanelType, s.panelFileType) != s.panelFileType ||
           controlValue(this, kSaveAllType, s.saveAllFileType) != s.saveAllFileType ||
           controlValue(this, kSaveAsType, s.saveAsFileType) != s.saveAsFileType ||
           controlValue(this, kPrintToFileType, s.printToFileType) != s.printToFileType ||
           checkValue(this, kAskBox, s.askBeforeSaving) != s.askBeforeSaving ||
           checkValue(this, kCropBox, s.crop) != s.crop ||
           numberValue(this, kCropHeight, s.cropHeight) != s.cropHeight ||
           numberValue(this, kCropWidth, s.cropWidth) != s.cropWidth;
}

// Only the views and the number go back; the other fields of the record follow when the panel is
// destroyed.
void TOutputPreferences::Revert() {
    SetSettings(&fSnapshot);
}

// Uses the code's values without looking in the bundle. The views must be refreshed, or the
// destructor would write the old ones back over the record. The snapshot stays as it was, so
// Revert can still return to the earlier values.
void TOutputPreferences::SetFactorySettings() {
    setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
    SetSettings(getMyOutputPrefs());
}

void TOutputPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The number view is in the list too, so that it is dimmed together with its slider.
    // Identifiers the panel does not have are skipped.
    for (IDType id : {kQualitySlider, kQualityShown, kSecondBox, kPanelType, kCropBox, kCropWidth, kCropHeight, kAskBox,
                      kSaveAllType, kSaveAsType, kPrintToFileType})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}
